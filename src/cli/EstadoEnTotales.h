#pragma once
// The status cache's step before `vexilo anual` and `vexilo sumar` count:
// the receipts it knows as cancelled at the SAT are taken out of the list
// (`quita`) or only counted, and the notices for the end of the run are
// gathered.

#include "cli/Desenlace.h"

#include <QStringList>

#include <optional>

// Filters `rutas` in place.  `notas` gets the lines for standard error: each
// cancelled receipt left out ("ruta: cancelado en el SAT, consultado el
// ..."), how many have no known status, or "N cancelados incluidos" when
// only counting.  Nothing when the command goes on; an interruption
// otherwise.
std::optional<Desenlace> FiltraPorEstado(QStringList &rutas, bool quita, int ejercicio, QStringList &notas);
