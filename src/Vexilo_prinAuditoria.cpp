// "Auditar": the selected entries checked against the payroll filling rules
// on the window's job runner (Fondo_: its bar, Cancelar and Esc), the findings on
// their own page, and the entries with errors marked in the list.

#include "Vexilo_prin.h"
#include "auditoria/Auditoria.h"
#include "auditoria/LibroAuditoria.h"
#include "estado/CacheEstado.h"
#include "shell/Ayudas.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/PaginaAuditoria.h"
#include "ventana/TrabajoFondo.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace {

struct ResultadoVentana
{
    std::vector<FilaHallazgo> filas;
    ResumenAuditoria resumen;
    QSet<QString> conErrores;
    bool cancelado = false;
};

// A year-figures file that cannot be read throws: the job runner shows why.
ResultadoVentana Audita(const QStringList &rutas, TTrabajoFondo::Estado &e)
{
    ResultadoVentana r;
    const CifrasAnuales cifras = CifrasAnuales::DelPrograma();
    OpcionesAuditoria op;
    op.alAvanzar = [&e](const Avance &a) { return e.sigue(a.hechos, a.total); };
    // What the status cache knows (AUD-153, AUD-154), on this thread's own connection.
    const std::unique_ptr<CacheEstado> estado = CacheEstado::AbreSiExiste();
    op.estado = estado.get();
    const ResultadoAuditoria a = AuditaArchivos(
        rutas, cifras,
        [&r](ReciboAuditado &&recibo) {
            r.resumen.cuenta(recibo);
            if (recibo.tieneErrores())
                r.conErrores.insert(recibo.ruta);
            for (Hallazgo &h : recibo.hallazgos)
                r.filas.push_back(FilaHallazgo{recibo.ruta, recibo.uuid, recibo.rfcEmpleado, std::move(h)});
        },
        op);
    r.resumen.noLeidos = a.avisos;
    r.cancelado = a.cancelado;
    return r;
}

}  // namespace

void TForm11::ConectaAuditoria()
{
    PaginaAuditoria_ = new PaginaAuditoria(AdvPageControl2);
    AdvPageControl2->addTab(PaginaAuditoria_, QStringLiteral(" Auditoría "));
    connect(bAuditar, &QPushButton::clicked, this, &TForm11::bAuditarClick);
    connect(PaginaAuditoria_, &PaginaAuditoria::abreArchivo, this, &TForm11::AbreDesdeAuditoria);
}

void TForm11::bAuditarClick()
{
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty() || Fondo_->ocupado())
        return;
    Fondo_->corre<std::shared_ptr<ResultadoVentana>>(
        [rutas](TTrabajoFondo::Estado &e) { return std::make_shared<ResultadoVentana>(Audita(rutas, e)); },
        [this](std::shared_ptr<ResultadoVentana> r) {
            if (r->cancelado)
                return;
            modelo_->marcaConErrores(r->conErrores);
            if (!r->resumen.noLeidos.isEmpty())
                dialogos::Aviso(this, SegunCuenta(r->resumen.noLeidos.size(), u"No se pudo leer %1 archivo:\n",
                                                  u"No se pudieron leer %1 archivos:\n")
                                          + r->resumen.noLeidos.mid(0, 10).join(QLatin1Char('\n')));
            PaginaAuditoria_->muestra(std::move(r->filas), std::move(r->resumen));
            FijaPagina(AdvPageControl2, PaginaAuditoria_);
        });
}

// A double-click on a finding: that entry becomes the list's one selection
// and is read as a click on it would.
void TForm11::AbreDesdeAuditoria(const QString &ruta)
{
    const qsizetype fila = modelo_->rutas().indexOf(ruta);
    if (fila < 0)
        return;
    const QModelIndex i = modelo_->index(int(fila));
    ListBox1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    FijaPagina(AdvPageControl2, AdvTabSheet5);
    ListBox1->setEnabled(true);
    RefrescaSeleccion();
}
