#include "estado/FiltroEstado.h"

#include "cfdi/ClaveUuid.h"
#include "shell/Ayudas.h"
#include "tables/Recorrido.h"

JuezEstado::JuezEstado(CacheEstado &cache, const OpcionesFiltro &opciones)
    : cache_(cache)
    , opciones_(opciones)
{
}

std::vector<bool> JuezEstado::juzga(const std::vector<Recibo> &recibos)
{
    std::vector<bool> cuenta(recibos.size(), true);
    if (!falla_.isEmpty())
        return cuenta;
    QStringList claves;
    for (const Recibo &r : recibos)
        claves << ClaveUuid(r.uuid);
    std::vector<std::optional<RegistroEstado>> conocidos(recibos.size());
    try {
        cache_.buscaVarios(claves, [&](qsizetype k, RegistroEstado &&r) { conocidos[size_t(k)] = std::move(r); });
    } catch (const ErrorCacheEstado &e) {
        falla_ = TextoError(e);
        error_ = std::current_exception();
        return cuenta;
    }
    for (size_t k = 0; k < recibos.size(); ++k) {
        const Recibo &p = recibos[k];
        const bool delAnio = opciones_.ejercicio == 0 || p.ejercicio == opciones_.ejercicio;
        const std::optional<RegistroEstado> &r = conocidos[k];
        if (r && r->respuesta.estadoCfdi() == EstadoCfdi::Cancelado && delAnio) {
            f_.cancelados.push_back(
                ReciboCancelado{p.ruta, p.uuid.trimmed(), r->respuesta.estatusCancelacion, r->consultado});
            cuenta[k] = !opciones_.quita;
        } else if (!r && !claves.at(qsizetype(k)).isEmpty() && delAnio) {
            ++f_.sinEstado;
        }
    }
    return cuenta;
}

FiltroCancelados FiltraCancelados(const QStringList &rutas, CacheEstado *cache, const OpcionesFiltro &opciones)
{
    FiltroCancelados f;
    if (!cache) {
        f.restantes = rutas;
        f.sinEstado = rutas.size();
        return f;
    }
    if (!opciones.quita && !cache->hayCancelados()) {
        f.restantes = rutas;
        f.sinEstado = -1;
        return f;
    }
    JuezEstado juez(*cache, opciones);
    std::vector<qsizetype> indices;
    std::vector<JuezEstado::Recibo> pendientes;
    auto entrega = [&] {
        const std::vector<bool> cuenta = juez.juzga(pendientes);
        if (juez.error())
            std::rethrow_exception(juez.error());
        for (size_t k = 0; k < indices.size(); ++k) {
            if (cuenta[k])
                f.restantes << rutas[indices[k]];
        }
        indices.clear();
        pendientes.clear();
    };
    recorrido::Opciones ro;
    ro.alAvanzar = opciones.alAvanzar;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, ro,
        [](const XML1 &, const DatosCfdi &d, const QString &) {
            const QString fecha = d.EsNomina && !d.Fecha_Pago.isEmpty() ? d.Fecha_Pago : d.Fecha_XML;
            return std::pair<QString, int>{d.UUID, fecha.left(4).toInt()};
        },
        [&](qsizetype i, recorrido::Lectura<std::pair<QString, int>> &&l) {
            indices.push_back(i);
            pendientes.push_back({rutas[i], l.producto.first, l.producto.second});
            if (qsizetype(pendientes.size()) >= JuezEstado::Lote)
                entrega();
        });
    entrega();
    f.cancelados = juez.resultado().cancelados;
    f.sinEstado = juez.resultado().sinEstado;
    f.cancelado = fin == recorrido::Fin::Cancelado;
    return f;
}

QString TextoCancelado(const ReciboCancelado &c)
{
    QString t = c.ruta + QStringLiteral(": cancelado en el SAT");
    if (!c.estatusCancelacion.isEmpty())
        t += QStringLiteral(" (%1)").arg(c.estatusCancelacion);
    return t + QStringLiteral(", consultado el %1").arg(TextoConsultado(c.consultado));
}

QStringList NotasFiltro(const FiltroCancelados &f, bool quita)
{
    QStringList notas;
    if (quita) {
        for (const ReciboCancelado &c : f.cancelados)
            notas << TextoCancelado(c);
        if (f.sinEstado > 0)
            notas << TextoSinEstado(f.sinEstado);
    } else if (!f.cancelados.empty()) {
        notas << QStringLiteral("%1 (según la caché de estados del SAT; «sin cancelados» los deja fuera)")
                     .arg(Cuenta(qint64(f.cancelados.size()), u"cancelado incluido", u"cancelados incluidos"));
    }
    return notas;
}

QString TextoSinEstado(qsizetype n)
{
    if (n <= 0)
        return QString();
    return QStringLiteral("%1 sin estado conocido en el SAT (vexilo estado lo consulta)")
        .arg(Cuenta(n, u"recibo", u"recibos"));
}
