#pragma once
// The status cache in `vexilo anual` and `vexilo sumar`: the receipts it
// knows as cancelled at the SAT are left out of the totals (`quita`) or only
// counted, and the notices for the end of the run are gathered.

#include "cli/Desenlace.h"
#include "estado/FiltroEstado.h"

#include <QStringList>

#include <memory>
#include <optional>

// The cache opened for a totals run and its judge, both null when there is
// no cache or it cannot be opened (`notas` then says so where it matters).
struct EstadoEnTotales
{
    std::unique_ptr<CacheEstado> cache;
    std::unique_ptr<JuezEstado> juez;
};
EstadoEnTotales AbreEstadoEnTotales(bool quita, int ejercicio, QStringList &notas);

// The judge's lines for standard error once the run has read everything:
// each cancelled receipt left out ("ruta: cancelado en el SAT, consultado el
// ..."), how many have no known status, "N cancelados incluidos" when only
// counting, or why the cache could not be read.
QStringList NotasDeEstado(const EstadoEnTotales &e, bool quita);

// Filters `rutas` in place before a run that cannot judge as it reads.
// Nothing when the command goes on; an interruption otherwise.
std::optional<Desenlace> FiltraPorEstado(QStringList &rutas, bool quita, int ejercicio, QStringList &notas);
