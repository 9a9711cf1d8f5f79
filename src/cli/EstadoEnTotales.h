#pragma once
// The status cache in `vexilo anual` and `vexilo sumar`: the receipts it
// knows as cancelled at the SAT are left out of the totals (`quita`) or only
// counted, and the notices for the end of the run are gathered.

#include "estado/FiltroEstado.h"

#include <QStringList>

#include <memory>

// The cache opened for a totals run and its judge: no cache when there is
// none or it cannot be opened (`notas` then says so where it matters), no
// judge when it has nothing to judge.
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
