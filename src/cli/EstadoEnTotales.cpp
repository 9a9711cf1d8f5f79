/*
 * Opens the status cache before a totals run and words its notices afterwards. AbreEstadoEnTotales
 * builds the judge that the caller lends to the sum; NotasDeEstado has to follow that sum, since
 * it reports the result the judge holds by then.
 */
#include "cli/EstadoEnTotales.h"

#include "cli/Comandos.h"

EstadoEnTotales AbreEstadoEnTotales(bool quita, int ejercicio, QStringList &notas)
{
    EstadoEnTotales e;
    try {
        e.cache = CacheEstado::AbreSiExiste();
    } catch (const ErrorCacheEstado &error) {
        notas << QStringLiteral("no se pudo abrir la caché de estados: %1").arg(TextoError(error));
        return e;
    }
    if (!e.cache) {
        // When cancelled receipts were not to be left out, a missing cache goes unmentioned.
        if (quita)
            notas << QStringLiteral("no hay caché de estados del SAT (vexilo estado la crea): no se sabe qué recibos "
                                    "están cancelados");
        return e;
    }
    if (!e.cache->aviso().isEmpty())
        Avisa(e.cache->aviso());
    OpcionesFiltro o;
    o.quita = quita;
    o.ejercicio = ejercicio;
    try {
        // The judge is given a bare pointer; `cache` is declared before `juez`, so it is destroyed
        // after it.
        e.juez = JuezPara(e.cache.get(), o);
    } catch (const ErrorCacheEstado &error) {
        notas << QStringLiteral("no se pudo leer la caché de estados: %1").arg(TextoError(error));
    }
    return e;
}

QStringList NotasDeEstado(const EstadoEnTotales &e, bool quita)
{
    // No judge: whatever had to be said is already in the `notas` filled on opening.
    if (!e.juez)
        return {};
    if (!e.juez->falla().isEmpty())
        return {QStringLiteral("no se pudo leer la caché de estados: %1").arg(e.juez->falla())};
    return NotasFiltro(e.juez->resultado(), quita);
}
