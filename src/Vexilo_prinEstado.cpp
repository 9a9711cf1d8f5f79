// "Estado SAT": the selected entries asked of the tax authority's status
// service (or answered from the status cache) on the window's job runner
// (Fondo_: its bar, Cancelar and Esc); the cancelled ones shown grey and
// struck through in the list, "Ocultar cancelados" hiding them, and the
// receipt page's "Estado en el SAT" line from the cache.

#include "Vexilo_prin.h"
#include "estado/ConsultaEstado.h"
#include "shell/Ayudas.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/TrabajoFondo.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

namespace {

struct ResultadoEstadoVentana
{
    QHash<QString, QString> cancelados;  // path -> tip
    qint64 vigentes = 0, cancelados_ = 0, noEncontrados = 0, sinRespuesta = 0, otros = 0, deCache = 0;
    QStringList motivos;  // the first few files without an answer
    QString aviso;        // settings or cache notice
    bool cancelado = false;
};

// A cache that cannot be opened throws: the job runner shows why.
ResultadoEstadoVentana ConsultaVentana(const QStringList &rutas, TTrabajoFondo::Estado &e)
{
    ResultadoEstadoVentana r;
    OpcionesConsulta op;
    r.aviso = CargaConfigEstado(RutaConfigEstado(), op.config);
    CacheEstado cache;
    if (!cache.aviso().isEmpty())
        r.aviso += (r.aviso.isEmpty() ? QString() : QStringLiteral("\n")) + cache.aviso();
    op.alAvanzar = [&e](qsizetype hechos, qsizetype total) { return e.sigue(hechos, total); };
    const ResultadoConsulta c = ConsultaArchivos(rutas, cache, op, [&r](EntradaEstado &&x) {
        if (x.clase == ClaseEstado::DeCache)
            ++r.deCache;
        if (!x.respondida()) {
            if (x.clase == ClaseEstado::SinRespuesta)
                ++r.sinRespuesta;
            else
                ++r.otros;
            if (r.motivos.size() < 10)
                r.motivos << QStringLiteral("%1: %2").arg(x.ruta, x.motivo);
            return;
        }
        switch (x.respuesta.estadoCfdi()) {
        case EstadoCfdi::Vigente:
            ++r.vigentes;
            break;
        case EstadoCfdi::Cancelado:
            ++r.cancelados_;
            r.cancelados.insert(x.ruta, QStringLiteral("Estado en el SAT: %1, consultado el %2")
                                            .arg(TextoRespuesta(x.respuesta), TextoConsultado(x.consultado)));
            break;
        case EstadoCfdi::NoEncontrado:
            ++r.noEncontrados;
            break;
        }
    });
    r.cancelado = c.cancelado;
    return r;
}

}  // namespace

void TForm11::ConectaEstado()
{
    connect(bEstadoSat, &QPushButton::clicked, this, &TForm11::bEstadoSatClick);
    connect(chOcultarCancelados, &QCheckBox::toggled, this, &TForm11::AplicaOcultarCancelados);
}

void TForm11::bEstadoSatClick()
{
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty() || Fondo_->ocupado())
        return;
    Fondo_->corre<std::shared_ptr<ResultadoEstadoVentana>>(
        [rutas](TTrabajoFondo::Estado &e) {
            return std::make_shared<ResultadoEstadoVentana>(ConsultaVentana(rutas, e));
        },
        [this](std::shared_ptr<ResultadoEstadoVentana> r) {
            if (r->cancelado)
                return;
            modelo_->marcaCancelados(r->cancelados);
            AplicaOcultarCancelados();
            if (Seleccionados() == 1)
                MuestraRecibo();
            QString texto = QStringLiteral("Estado en el SAT: %1, %2, %3")
                                .arg(Cuenta(r->vigentes, u"vigente", u"vigentes"),
                                     Cuenta(r->cancelados_, u"cancelado", u"cancelados"),
                                     Cuenta(r->noEncontrados, u"no encontrado", u"no encontrados"));
            if (r->sinRespuesta)
                texto += QStringLiteral(", %1").arg(Cuenta(r->sinRespuesta, u"sin respuesta", u"sin respuesta"));
            if (r->otros)
                texto +=
                    QStringLiteral(", %1").arg(Cuenta(r->otros, u"sin timbre o no leído", u"sin timbre o no leídos"));
            texto += QStringLiteral(" (%1 de la caché).").arg(r->deCache);
            if (!r->motivos.isEmpty())
                texto += QStringLiteral("\n\n") + r->motivos.join(QLatin1Char('\n'));
            if (!r->aviso.isEmpty())
                texto += QStringLiteral("\n\n") + r->aviso;
            dialogos::Aviso(this, texto);
        });
}

void TForm11::AplicaOcultarCancelados()
{
    const bool ocultar = chOcultarCancelados->isChecked();
    QItemSelectionModel *seleccion = ListBox1->selectionModel();
    for (int fila = 0; fila < modelo_->rowCount(); ++fila) {
        const bool oculta = ocultar && modelo_->cancelado(modelo_->ruta(fila));
        if (ListBox1->isRowHidden(fila) == oculta)
            continue;
        ListBox1->setRowHidden(fila, oculta);
        // What cannot be seen is not worked on.
        if (oculta)
            seleccion->select(modelo_->index(fila), QItemSelectionModel::Deselect);
    }
}

QString TForm11::LineaEstadoSat(const QString &uuid)
{
    try {
        if (!EstadoSat_)
            EstadoSat_ = CacheEstado::AbreSiExiste();
        const std::optional<RegistroEstado> r = EstadoConocido(EstadoSat_.get(), uuid);
        if (!r)
            return QString();
        return QStringLiteral("Estado en el SAT: %1, consultado el %2")
            .arg(TextoRespuesta(r->respuesta), TextoConsultado(r->consultado));
    } catch (const ErrorCacheEstado &) {
        // The page shows the receipt without it; "Estado SAT" says why.
        return QString();
    }
}
