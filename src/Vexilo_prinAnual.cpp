// " Resumen anual ": the annual totals and the annual ISR calculation of the
// selected receipts with the page's settings, run through Fondo_ with
// Panel25's bar and Cancel; a double-click on a row selects that employee's
// receipts in the list, and the result goes to a workbook or to one PDF page
// per employee.  The settings load from and save to the file that
// `vexilo anual --opciones` reads.

#include "Vexilo_prin.h"
#include "anual/OpcionesAnual.h"
#include "anual/SalidasAnual.h"
#include "estado/FiltroEstado.h"
#include "pdf/HtmlPdf.h"
#include "shell/ArchivoClaves.h"
#include "shell/Ayudas.h"
#include "tables/LibroXlsx.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/ResumenAnualPagina.h"
#include "ventana/TrabajoFondo.h"

#include <QAction>
#include <QHash>
#include <QItemSelection>
#include <QListView>
#include <QMenu>
#include <QTabWidget>

namespace {

// What the PDF job hands back.  A failure never gets here: the job runner
// shows its reason in a box.
struct FinPdf
{
    int hechos = 0;
    bool cancelado = false;
};

}  // namespace

void TForm11::ConectaAnual()
{
    Anual_ = new TResumenAnualPagina(AdvPageControl2);
    AdvPageControl2->insertTab(AdvPageControl2->indexOf(AdvTabSheet20) + 1, Anual_, QStringLiteral(" Resumen anual "));
    mnResumenAnual = PopupMenu1->addAction(QStringLiteral("Resumen anual"));
    connect(mnResumenAnual, &QAction::triggered, this, &TForm11::ResumenAnualClick);
    connect(Anual_, &TResumenAnualPagina::calcular, this, &TForm11::ResumenAnualClick);
    connect(Anual_, &TResumenAnualPagina::recibosDe, this, &TForm11::SeleccionaRecibos);
    connect(Anual_, &TResumenAnualPagina::exportarXlsx, this, &TForm11::ExportaAnualXlsx);
    connect(Anual_, &TResumenAnualPagina::generarPdf, this, &TForm11::GeneraPdfAnual);
    const QString filtro = QStringLiteral("Ajustes del cálculo anual (*.txt);;Todos los archivos (*)");
    connect(Anual_, &TResumenAnualPagina::cargarAjustes, this, [this, filtro] {
        const QString ruta = dialogos::AbrirArchivo(this, QStringLiteral("Cargar ajustes del cálculo anual"), filtro);
        if (ruta.isEmpty())
            return;
        OpcionesCalculoAnual op;
        const QStringList errores = CargaOpcionesCalculoAnual(ruta, op);
        if (!errores.isEmpty()) {
            dialogos::Error(this, ruta + QStringLiteral(":\n") + errores.join(QLatin1Char('\n')));
            return;
        }
        Anual_->ponOpciones(op);
    });
    connect(Anual_, &TResumenAnualPagina::guardarAjustes, this, [this, filtro] {
        OpcionesCalculoAnual op;
        const QStringList errores = Anual_->opciones(op);
        if (!errores.isEmpty()) {
            dialogos::Error(this, QStringLiteral("Ajustes del cálculo:\n") + errores.join(QLatin1Char('\n')));
            return;
        }
        const QString ruta = dialogos::GuardarArchivo(this, QStringLiteral("Guardar ajustes del cálculo anual"), filtro,
                                                      QStringLiteral("ajustes_anual.txt"));
        if (ruta.isEmpty())
            return;
        QString error;
        if (!ClavesCalculoAnual(op).guarda(ruta, &error))
            dialogos::Error(this, error.isEmpty() ? QStringLiteral("No se pudo escribir ") + ruta : error);
    });
}

namespace {

// The annual totals of the receipts the status cache does not know as
// cancelled; those are listed among the files left out.
struct AnualSinCancelados
{
    std::shared_ptr<ResultadoAnual> resultado;
    QStringList rutas;  // what was totalled, for the page's rows
    QString sinEstado;  // how many of the year have no known status
};

std::shared_ptr<AnualSinCancelados> CalculaSinCancelados(const QStringList &rutas, OpcionesResumenAnual op,
                                                         const AlAvanzar &sigue)
{
    auto a = std::make_shared<AnualSinCancelados>();
    a->rutas = rutas;
    const std::unique_ptr<CacheEstado> cache = CacheEstado::AbreSiExiste();
    OpcionesFiltro filtro;
    filtro.ejercicio = op.ejercicio;
    const std::unique_ptr<JuezEstado> juez = JuezPara(cache.get(), filtro);
    op.estados = juez.get();
    a->resultado = std::make_shared<ResultadoAnual>(ResumenAnual(rutas, op, sigue));
    // Without a cache nothing is known, and nothing is said: "Estado SAT" makes it.
    if (!juez)
        return a;
    if (!juez->falla().isEmpty()) {
        a->sinEstado = QStringLiteral("No se pudo leer la caché de estados: %1").arg(juez->falla());
        return a;
    }
    const FiltroCancelados &f = juez->resultado();
    for (const ReciboCancelado &c : f.cancelados) {
        const QString texto = TextoCancelado(c);
        a->resultado->omitidos.push_back(ReciboOmitido{-1, c.ruta, texto.mid(c.ruta.size() + 2)});
    }
    a->sinEstado = TextoSinEstado(f.sinEstado);
    return a;
}

}  // namespace

void TForm11::ResumenAnualClick()
{
    const QStringList rutas = RutasSeleccionadas();
    if (Fondo_->ocupado())
        return;
    if (rutas.isEmpty()) {
        dialogos::Aviso(this, QStringLiteral("Seleccione los recibos de nómina del año."));
        return;
    }
    OpcionesResumenAnual op;
    const QStringList errores = Anual_->opciones(op.calculo);
    if (!errores.isEmpty()) {
        AdvPageControl2->setCurrentWidget(Anual_);
        dialogos::Error(this, QStringLiteral("Ajustes del cálculo:\n") + errores.join(QLatin1Char('\n')));
        return;
    }
    Fondo_->corre<std::shared_ptr<AnualSinCancelados>>(
        [rutas, op](TTrabajoFondo::Estado &e) {
            const AlAvanzar sigue = [&e](const Avance &a) { return e.sigue(a.hechos, a.total); };
            return CalculaSinCancelados(rutas, op, sigue);
        },
        [this](std::shared_ptr<AnualSinCancelados> a) {
            if (a->resultado->cancelado)
                return;
            AdvPageControl2->setCurrentWidget(Anual_);
            Anual_->muestra(a->resultado, a->rutas);
            if (!a->sinEstado.isEmpty())
                dialogos::Aviso(this, a->sinEstado);
        });
}

// Selects the receipts given in the list, as far as the list still holds them.
void TForm11::SeleccionaRecibos(const QStringList &rutas)
{
    QHash<QString, bool> buscadas;
    for (const QString &r : rutas)
        buscadas.insert(r, true);
    QItemSelection seleccion;
    int primera = -1;
    for (int i = 0; i < modelo_->rowCount(); ++i) {
        if (buscadas.contains(modelo_->ruta(i))) {
            seleccion.select(modelo_->index(i), modelo_->index(i));
            if (primera < 0)
                primera = i;
        }
    }
    if (primera < 0) {
        dialogos::Aviso(this, QStringLiteral("Los recibos de ese renglón ya no están en la lista."));
        return;
    }
    ListBox1->selectionModel()->select(seleccion, QItemSelectionModel::ClearAndSelect);
    ListBox1->scrollTo(modelo_->index(primera));
}

void TForm11::ExportaAnualXlsx()
{
    auto r = Anual_->resultado();
    if (!r || Fondo_->ocupado())
        return;
    const QString ruta =
        dialogos::GuardarArchivo(this, QStringLiteral("Exportar a XLSX"), QStringLiteral("Libro de Excel (*.xlsx)"),
                                 QStringLiteral("Resumen anual.xlsx"));
    if (ruta.isEmpty())
        return;
    const Catalogos catalogos = Catalogos_;
    Fondo_->corre<bool>(
        [r, ruta, catalogos](TTrabajoFondo::Estado &) {
            EscribeLibroAnual(*r, ruta, &catalogos);
            return true;
        },
        [this, ruta](bool) { dialogos::Aviso(this, QStringLiteral("Ha sido exportado: ") + ruta); });
}

void TForm11::GeneraPdfAnual()
{
    auto r = Anual_->resultado();
    if (!r || r->empleados.empty() || Fondo_->ocupado())
        return;
    const QString carpeta = dialogos::Carpeta(this, QStringLiteral("Carpeta para los PDF del resumen anual"));
    if (carpeta.isEmpty())
        return;
    const Catalogos catalogos = Catalogos_;
    Fondo_->corre<FinPdf>(
        [r, carpeta, catalogos](TTrabajoFondo::Estado &e) {
            FinPdf f;
            f.hechos = int(GeneraPdfsAnuales(*r, carpeta, &catalogos, [&e](const Avance &a) {
                               return e.sigue(a.hechos, a.total);
                           }).size());
            f.cancelado = e.cancelado();
            return f;
        },
        [this, carpeta](FinPdf f) {
            if (!f.cancelado)
                dialogos::Aviso(
                    this, SegunCuenta(f.hechos, u"Se generó %1 PDF en %2", u"Se generaron %1 PDF en %2").arg(carpeta));
        });
}
