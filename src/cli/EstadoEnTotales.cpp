#include "cli/EstadoEnTotales.h"

#include "cli/Comandos.h"
#include "estado/FiltroEstado.h"
#include "shell/Ayudas.h"

std::optional<int> FiltraPorEstado(QStringList &rutas, bool quita, int ejercicio, QStringList &notas)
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
    o.alAvanzar = [](const AvanceTabla &) { return !Interrumpido; };
    FiltroCancelados f;
    try {
        f = FiltraCancelados(rutas, cache.get(), o);
    } catch (const ErrorCacheEstado &e) {
        notas << QStringLiteral("no se pudo leer la caché de estados: %1").arg(TextoError(e));
        return std::nullopt;
    }
    if (f.cancelado)
        return 130;
    if (quita) {
        for (const ReciboCancelado &c : f.cancelados)
            notas << TextoCancelado(c);
        if (f.sinEstado > 0)
            notas << TextoSinEstado(f.sinEstado);
    } else if (!f.cancelados.empty()) {
        notas << QStringLiteral("%1 (según la caché de estados del SAT; --sin-cancelados los deja fuera)")
                     .arg(Cuenta(qint64(f.cancelados.size()), u"cancelado incluido", u"cancelados incluidos"));
    }
    rutas = std::move(f.restantes);
    return std::nullopt;
}
