#include "estado/FiltroEstado.h"

#include "cfdi/ClaveUuid.h"
#include "shell/Ayudas.h"
#include "tables/Recorrido.h"

namespace {

struct Identidad
{
    QString uuid, clave;
    int ejercicio = 0;  // of the payment date (of the voucher's date when not payroll)
};

}  // namespace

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
    // 128 files at a time, looked up together.
    struct Pendiente
    {
        qsizetype i;
        Identidad id;
    };
    std::vector<Pendiente> pendientes;
    auto entrega = [&] {
        QStringList claves;
        for (const Pendiente &p : pendientes)
            claves << p.id.clave;
        std::vector<std::optional<RegistroEstado>> conocidos(pendientes.size());
        cache->buscaVarios(claves, [&](qsizetype k, RegistroEstado &&r) { conocidos[size_t(k)] = std::move(r); });
        for (size_t k = 0; k < pendientes.size(); ++k) {
            const Pendiente &p = pendientes[k];
            const bool delAnio = opciones.ejercicio == 0 || p.id.ejercicio == opciones.ejercicio;
            const std::optional<RegistroEstado> &r = conocidos[k];
            if (r && r->respuesta.estadoCfdi() == EstadoCfdi::Cancelado && delAnio) {
                f.cancelados.push_back(
                    ReciboCancelado{rutas[p.i], p.id.uuid, r->respuesta.estatusCancelacion, r->consultado});
                if (opciones.quita)
                    continue;
            } else if (!r && !p.id.clave.isEmpty() && delAnio) {
                ++f.sinEstado;
            }
            f.restantes << rutas[p.i];
        }
        pendientes.clear();
    };
    recorrido::Opciones ro;
    ro.alAvanzar = opciones.alAvanzar;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, ro,
        [](const XML1 &, const DatosCfdi &d, const QString &) {
            const QString fecha = d.EsNomina && !d.Fecha_Pago.isEmpty() ? d.Fecha_Pago : d.Fecha_XML;
            return Identidad{d.UUID.trimmed(), ClaveUuid(d.UUID), fecha.left(4).toInt()};
        },
        [&](qsizetype i, recorrido::Lectura<Identidad> &&l) {
            pendientes.push_back(Pendiente{i, std::move(l.producto)});
            if (pendientes.size() >= 128)
                entrega();
        });
    entrega();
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
