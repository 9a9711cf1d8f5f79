#include "cli/EstadoEnTotales.h"

#include "cli/Comandos.h"
#include "estado/FiltroEstado.h"

std::optional<Desenlace> FiltraPorEstado(QStringList &rutas, bool quita, int ejercicio, QStringList &notas)
{
    std::unique_ptr<CacheEstado> cache;
    try {
        cache = CacheEstado::AbreSiExiste();
    } catch (const ErrorCacheEstado &e) {
        notas << QStringLiteral("no se pudo abrir la caché de estados: %1").arg(TextoError(e));
        return std::nullopt;
    }
    if (!cache) {
        if (quita)
            notas << QStringLiteral("no hay caché de estados del SAT (vexilo estado la crea): no se sabe qué recibos "
                                    "están cancelados");
        return std::nullopt;
    }
    if (!cache->aviso().isEmpty())
        Avisa(cache->aviso());
    OpcionesFiltro o;
    o.quita = quita;
    o.ejercicio = ejercicio;
    o.alAvanzar = [](const Avance &) { return !Interrumpido; };
    FiltroCancelados f;
    try {
        f = FiltraCancelados(rutas, cache.get(), o);
    } catch (const ErrorCacheEstado &e) {
        notas << QStringLiteral("no se pudo leer la caché de estados: %1").arg(TextoError(e));
        return std::nullopt;
    }
    if (f.cancelado)
        return Desenlace::Interrupcion();
    notas << NotasFiltro(f, quita);
    rutas = std::move(f.restantes);
    return std::nullopt;
}
