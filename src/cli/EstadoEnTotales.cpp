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
    o.alAvanzar = [](const Avance &) { return !Interrumpido; };
    e.juez = std::make_unique<JuezEstado>(*e.cache, o);
    return e;
}

QStringList NotasDeEstado(const EstadoEnTotales &e, bool quita)
{
    if (!e.juez)
        return {};
    if (!e.juez->falla().isEmpty())
        return {QStringLiteral("no se pudo leer la caché de estados: %1").arg(e.juez->falla())};
    return NotasFiltro(e.juez->resultado(), quita);
}

std::optional<Desenlace> FiltraPorEstado(QStringList &rutas, bool quita, int ejercicio, QStringList &notas)
{
    const EstadoEnTotales e = AbreEstadoEnTotales(quita, ejercicio, notas);
    if (!e.cache)
        return std::nullopt;
    OpcionesFiltro o;
    o.quita = quita;
    o.ejercicio = ejercicio;
    o.alAvanzar = [](const Avance &) { return !Interrumpido; };
    FiltroCancelados f;
    try {
        f = FiltraCancelados(rutas, e.cache.get(), o);
    } catch (const ErrorCacheEstado &error) {
        notas << QStringLiteral("no se pudo leer la caché de estados: %1").arg(TextoError(error));
        return std::nullopt;
    }
    if (f.cancelado)
        return Desenlace::Interrupcion();
    notas << NotasFiltro(f, quita);
    rutas = std::move(f.restantes);
    return std::nullopt;
}
