// The file list: the refresh with its background scan, the filter controls
// and the two selection commands.

#include "Vexilo_prin.h"
#include "shell/Ayudas.h"
#include "shell/ErrorMotivo.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/TrabajoFondo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#include <utility>

void TForm11::Refresca()
{
    if (Raiz_.isEmpty())
        return;
    ListaLlena = false;
    LlenaLista();
}

FiltrosDocs TForm11::LeeFiltros() const
{
    FiltrosDocs f;
    f.SoloCFDI = CheckBox2->isChecked();
    f.SoloCFDI33 = CheckBox16->isChecked();
    f.SoloCFDI40 = CheckBox17->isChecked();
    f.SoloSellados = CheckBox3->isChecked();
    f.SoloTimbrados = CheckBox4->isChecked();
    f.SoloEmisor = CheckBox5->isChecked();
    f.SoloReceptor = chkReceptor->isChecked();
    f.SoloNomina11 = CheckBox9->isChecked();
    f.SoloNomina12 = CheckBox15->isChecked();
    f.Emisor = Edit1->text();
    f.Receptor = Edit2->text();
    f.FiltroFechaPago = FiltroFechaPago;
    f.FiltroFechaIni = FiltroFechaIni;
    f.FiltroFechaFin = FiltroFechaFin;
    f.ExcluirWindows = CheckBox1->isChecked();
    f.ExcluirProgramas = CheckBox7->isChecked();
    return f;
}

void TForm11::LlenaLista()
{
    if (ListaLlena)
        return;
    // The filters as they stand now: a handler may change them right after
    // asking (the payroll boxes empty the date filters after their refresh).
    const FiltrosDocs filtros = LeeFiltros();
    // One click can ask for several refreshes in a row; the last one decides
    // what the list shows, so a scan still running or waiting is dropped.
    if (enBusqueda_)
        Fondo_->cancela(idBusqueda_);
    LanzaBusqueda(filtros);
}

void TForm11::LanzaBusqueda(const FiltrosDocs &filtros)
{
    LimpiaTextoXml();
    LimpiaArbol();
    ++silencio_;
    modelo_->limpia();
    --silencio_;
    ListBox1->setToolTip(QString());
    LimpiaQr(true);

    bCancelar->show();
    trabajoLista_ = TrabajoLista::Busqueda;
    AdvPageControl3->setEnabled(false);
    // Choosing another root while this one is walked would start a second scan.
    Button1->setEnabled(false);
    bCopiar->hide();
    AdvWii->show();
    Label3->clear();

    raizBusqueda_ = Raiz_;
    enBusqueda_ = true;
    // Batches and ends of an abandoned scan are dropped by their number.
    const quint64 lote = ++loteActual_;
    TTrabajoFondo::Opciones op;
    op.clave = QStringLiteral("busqueda");
    op.automatico = true;
    op.panel = false;  // AdvWii and bCancelar tell of the scan
    op.alAbandonar = [this, lote, raiz = Raiz_] {
        if (lote != loteActual_)
            return;
        ResultadoBusqueda r;
        r.raiz = raiz;
        r.cancelado = true;
        TerminaBusqueda(r);
    };
    idBusqueda_ = Fondo_->encola<ResultadoBusqueda>(
        [this, raiz = Raiz_, filtros, lote](TTrabajoFondo::Estado &e) {
            return FindDocs(raiz, filtros, [this, lote, &e](const AvanceBusqueda &a) {
                if (!a.nuevos.isEmpty()) {
                    QMetaObject::invokeMethod(
                        this, [this, lote, nuevos = a.nuevos] { RecibeAvance(lote, nuevos); }, Qt::QueuedConnection);
                }
                return e.sigue();
            });
        },
        [this, lote](ResultadoBusqueda r) {
            if (lote == loteActual_)
                TerminaBusqueda(r);
        },
        op);
}

void TForm11::RecibeAvance(quint64 lote, const QStringList &nuevos)
{
    if (lote != loteActual_)
        return;
    modelo_->agrega(nuevos);
}

void TForm11::TerminaBusqueda(const ResultadoBusqueda &r)
{
    // The batches already shown are a prefix of the result: queued batches
    // may still be on their way, so the result completes the list and the
    // stale ones are dropped by their batch number.
    const int tenemos = modelo_->rowCount();
    if (tenemos < r.archivos.size())
        modelo_->agrega(r.archivos.mid(tenemos));
    ++loteActual_;

    if (r.cancelado)
        ListBox1->setEnabled(true);
    Label3->setText(TextoCuenta(modelo_->rowCount(), raizBusqueda_));
    if (r.avisos.isEmpty()) {
        Label3->setToolTip(QString());
    } else {
        // Unreadable files are skipped and the walk goes on; the clerk can
        // still see which ones.
        QStringList primeros = r.avisos.mid(0, 30);
        if (r.avisos.size() > 30)
            primeros << QStringLiteral("… y %1 más").arg(r.avisos.size() - 30);
        const QString titulo = r.notas == 0                 ? QStringLiteral("No se pudieron leer:\n")
                               : r.notas == r.avisos.size() ? QStringLiteral("Avisos al leer:\n")
                                                            : QStringLiteral("No se pudieron leer o dieron avisos:\n");
        Label3->setToolTip(titulo + primeros.join(QLatin1Char('\n')));
    }
    bCopiar->hide();
    AbrePanel8(modelo_->rowCount() >= 2);

    bCancelar->hide();
    trabajoLista_ = TrabajoLista::Ninguno;
    AdvPageControl3->setEnabled(true);
    Button1->setEnabled(true);
    AdvWii->hide();
    ListaLlena = true;
    enBusqueda_ = false;

    if (paginasTrasBusqueda_) {
        paginasTrasBusqueda_ = false;
        MuestraPaginasDocumento();
    }
    TablasTrasBusqueda();
    SeleccionaArchivoInicio();
}

// The file the desktop opened with the window becomes the list's current
// entry once its folder is listed (a file the filters leave out is not).
void TForm11::SeleccionaArchivoInicio()
{
    const QString buscado = std::exchange(ArchivoInicio_, QString());
    if (buscado.isEmpty())
        return;
    const QFileInfo info(buscado);
    const QString canonico = info.canonicalFilePath();
    const QStringList &rutas = modelo_->rutas();
    for (int fila = 0; fila < rutas.size(); ++fila) {
        const QFileInfo candidato(rutas.at(fila));
        if (candidato.fileName() != info.fileName() || candidato.canonicalFilePath() != canonico)
            continue;
        const QModelIndex indice = modelo_->index(fila);
        ListBox1->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect);
        ListBox1->scrollTo(indice);
        return;
    }
}

void TForm11::TablasTrasBusqueda()
{
    if (paginasAbiertas_)
        LlenaTablaVisible(true);
}

// The table page on view is filled from the selection while the list has
// entries and "Incluir solo XML CFDI" is checked; otherwise, when `avisa`,
// the clerk is told why it stays as it is.
void TForm11::LlenaTablaVisible(bool avisa)
{
    QWidget *pagina = AdvPageControl2->currentWidget();
    const bool resumen = pagina == AdvTabSheet3;
    if (!resumen && pagina != AdvTabSheet20)
        return;
    if (modelo_->rowCount() > 0 && CheckBox2->isChecked()) {
        if (resumen)
            LlenaGrid();
        else
            LlenaGrid2();
    } else if (avisa) {
        dialogos::Aviso(this, resumen ? QStringLiteral("Seleccione XML timbrados para esta tabla")
                                      : QStringLiteral("Seleccione XML timbrados para esta tabla."));
    }
}

// "Cancelar" at the top: shown while the list is refreshed or a batch PDF
// runs; like the runner's own, it stops whatever runs.
void TForm11::bCancelarClick()
{
    const bool busqueda = trabajoLista_ == TrabajoLista::Busqueda;
    Fondo_->cancela();
    if (busqueda) {
        bCancelar->hide();
        trabajoLista_ = TrabajoLista::Ninguno;
        AdvWii->hide();
    }
}

void TForm11::Button1Click()
{
    const QString carpeta = dialogos::Carpeta(this, QStringLiteral("Selecciona Directorio"), Raiz_);
    if (carpeta.isEmpty())
        return;
    EligeRaiz(carpeta);
}

// ---- Filter handlers --------------------------------------------------------

void TForm11::CheckBox2Cambia(bool marcado)
{
    if (!marcado) {
        CheckBox16->setChecked(false);
        CheckBox17->setChecked(false);
    }
    Refresca();
}

void TForm11::CheckBox3Cambia(bool marcado)
{
    if (marcado)
        CheckBox2->setChecked(true);
    else
        CheckBox4->setChecked(false);
    Refresca();
}

void TForm11::CheckBox4Cambia(bool marcado)
{
    if (marcado) {
        CheckBox3->setChecked(true);
        CheckBox2->setChecked(true);
    }
    Refresca();
}

void TForm11::CheckBoxNominaCambia(QCheckBox *propia, QCheckBox *otra, bool marcado)
{
    if (marcado) {
        CheckBox2->setChecked(true);
        otra->setChecked(false);
    }
    Refresca();
    // After the refresh: the list keeps what it found with the date filters
    // still on.
    HojaFechas->setEnabled(propia->isChecked());
    if (!propia->isChecked()) {
        FiltroFechaPago.clear();
        FiltroFechaIni.clear();
        FiltroFechaFin.clear();
    }
}

void TForm11::CheckBoxRfcCambia(bool marcado, QLabel *etiqueta, QLineEdit *edicion, QPushButton *buscar)
{
    etiqueta->setEnabled(marcado);
    edicion->setEnabled(marcado);
    buscar->setEnabled(marcado);
    // Checking asks for no refresh: the clerk types the RFC and presses "Buscar".
    if (!marcado) {
        edicion->clear();
        Refresca();
    }
}

void TForm11::FechaMarcada(int cual, bool marcado)
{
    QDateEdit *fechas[] = {AdvDate1, AdvDate2, AdvDate3};
    QString *filtros[] = {&FiltroFechaPago, &FiltroFechaIni, &FiltroFechaFin};
    if (marcado) {
        fechas[cual]->setEnabled(true);
        // The payment date never goes with a period filter.
        if (cual == 0) {
            ckFecIni->setChecked(false);
            ckFecFin->setChecked(false);
        } else {
            ckFecPago->setChecked(false);
        }
        *filtros[cual] = DameFecha(fechas[cual]->date());
    } else {
        filtros[cual]->clear();
        fechas[cual]->setEnabled(false);
    }
    Refresca();
}

void TForm11::FechaCambia(int cual)
{
    QDateEdit *fechas[] = {AdvDate1, AdvDate2, AdvDate3};
    QString *filtros[] = {&FiltroFechaPago, &FiltroFechaIni, &FiltroFechaFin};
    *filtros[cual] = DameFecha(fechas[cual]->date());
    Refresca();
}

// ---- Selection --------------------------------------------------------------

void TForm11::ProgramaRefresco()
{
    if (silencio_ > 0 || refrescoProgramado_)
        return;
    // One refresh for the several signals a click gives (current and selection).
    refrescoProgramado_ = true;
    QTimer::singleShot(0, this, [this] {
        refrescoProgramado_ = false;
        RefrescaSeleccion();
    });
}

int TForm11::Seleccionados() const
{
    return int(ListBox1->selectionModel()->selectedRows().size());
}

void TForm11::ComandosPorSeleccion(int n)
{
    bGuardaHTML->setVisible(n == 1);
    chDesglosa->setVisible(n == 1);
    bCopiar->setVisible(n > 0);
    bAuditar->setVisible(n > 0);
    bEstadoSat->setVisible(n > 0);
    for (QPushButton *b : {bZip, bZipDir, bSumar, bGeneraPDF})
        b->setVisible(n > 1);
    for (QAction *a : {mnZip, mnZipDir, mnSumar, mnGeneraPdf})
        a->setEnabled(n > 1);
}

void TForm11::VaciaVistasDocumento()
{
    LimpiaTextoXml();
    LimpiaArbol();
    ListBox1->setToolTip(QString());
    LimpiaQr(true);
    LineasHtml_.clear();
    HtmlViewer2->clear();
    Memo5->clear();
}

void TForm11::bSeleccTodosClick()
{
    const int n = modelo_->rowCount();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++silencio_;
    ListBox1->selectAll();
    --silencio_;
    ListBox1->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (n > 0) {
        Label3->clear();
        Label19->setText(QStringLiteral("Archivos seleccionados: %1").arg(n));
    }
    bCopiar->setVisible(n > 0);
    bAuditar->setVisible(n > 0);
    bEstadoSat->setVisible(n > 0);
    for (QPushButton *b : {bZip, bZipDir, bSumar, bGeneraPDF})
        b->setVisible(n > 1);
    for (QAction *a : {mnZip, mnZipDir, mnSumar, mnGeneraPdf})
        a->setEnabled(n > 1);
    if (n > 1) {
        VaciaVistasDocumento();
        bGeneraUnPDF->hide();
        bGuardaHTML->hide();
    }
    CambioPagina();
}

void TForm11::Button15Click()
{
    const int n = modelo_->rowCount();
    if (n > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // One toggle over the whole range: flipping 100,000 entries one by one
        // would take seconds.
        const QItemSelection todo(modelo_->index(0), modelo_->index(n - 1));
        ++silencio_;
        ListBox1->selectionModel()->select(todo, QItemSelectionModel::Toggle);
        --silencio_;
        QApplication::restoreOverrideCursor();
    }
    CambioPagina();
    ListBox1->setEnabled(true);
}
