// The pages' hooks.  The "<XML> " sub-pages and " CBB " are views of their
// own (src/ventana/VistaXml*, CbbPagina) that these hooks feed from the
// record; so are the two tables (src/ventana/TablaGrid), which read the
// selected files themselves off this thread.  Memo5 and the " PDF " sub-page
// (cmbZoom, Button2, AdvScrollBox1) are real controls; the PDF hooks
// (NombresArchivos, ExistePdfActual, RefrescaVistaPdf) live in Vexilo_prinPdf.cpp.

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "Vexilo_prin.h"
#include "cfdi/Importe.h"
#include "shell/ErrorMotivo.h"
#include "shell/Rutas.h"
#include "tables/Suma.h"
#include "ventana/CbbPagina.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/TablaGrid.h"
#include "ventana/TrabajoFondo.h"
#include "ventana/VistaXmlDiagramas.h"
#include "ventana/VistaXmlEstructura.h"
#include "ventana/VistaXmlTexto.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

// Empties the four data lines and the picture of " CBB " and hides "Verificar".
void TForm11::VaciaCbb()
{
    Cbb_->Limpia();
}

// A document the reader could not digest.
void TForm11::MarcaCbbMalFormado()
{
    Cbb_->Label4->setText(QStringLiteral("XML cfdi mal formado"));
}

// Empties the side panel's QR picture, and the one of " CBB " with it.
void TForm11::LimpiaQr(bool tambienCbb)
{
    Image2->Limpia();
    if (tambienCbb)
        Cbb_->Image3->Limpia();
}

// The four schema diagrams, each on its own: a missing file leaves its
// picture empty.
void TForm11::CargaDiagramas()
{
    Diagramas_->CargaDiagramas(RutaDatos(QStringLiteral("imagenes")));
}

// The wheel then scrolls the diagram under view.
void TForm11::EnfocaDiagrama()
{
    Diagramas_->EnfocaVisible();
}

void TForm11::ConectaTablas()
{
    ConectaFondo();
    for (TTablaGrid *g : {Grid1, Grid2}) {
        connect(g, &TTablaGrid::exportada, this,
                [this](const ResultadoExportacion &r) { MuestraResultadoExportacion(this, r, false); });
    }
    connect(Button8, &QPushButton::clicked, this, &TForm11::Button8Click);
    connect(Button14, &QPushButton::clicked, this, &TForm11::Button14Click);
    connect(Button16, &QPushButton::clicked, this, &TForm11::Button16Click);
}

// The selected entries in the order of the list, whatever order they were
// clicked in: the tables and the workbooks number their rows that way.
QStringList TForm11::RutasSeleccionadas() const
{
    QModelIndexList filas = ListBox1->selectionModel()->selectedRows();
    std::sort(filas.begin(), filas.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList rutas;
    rutas.reserve(filas.size());
    for (const QModelIndex &i : filas)
        rutas << modelo_->ruta(i.row());
    return rutas;
}

// The columns of the Sum whose totals "Ver Tabla" stands under, taken from
// that Sum's own result: reading another file since changes nothing.
ColumnasPorTipo TForm11::ColumnasDeLaSuma() const
{
    return Suma_ ? ColumnasDeTotales(*Suma_, Catalogos_) : ColumnasPorTipo{};
}

// Summary table of the selected files.  TablaPorTipo adds the Sum's columns
// to this one fill; a fill with nothing selected changes nothing and leaves
// the flag for the next one.
void TForm11::LlenaGrid()
{
    Grid1->fijaDesglosar(Desglosar);
    const ColumnasPorTipo porTipo = TablaPorTipo ? ColumnasSuma_ : ColumnasPorTipo{};
    if (Grid1->llena(RutasSeleccionadas(), porTipo) && TablaPorTipo) {
        TablaPorTipo = false;
        btnVerenTabla->hide();
    }
}

// Expanded table of the selected files.
void TForm11::LlenaGrid2()
{
    Grid2->fijaDesglosar(Desglosar);
    Grid2->llena(RutasSeleccionadas());
}

namespace {

const QString SinSeleccion = QStringLiteral("No hay archivos seleccionados para exportar.");

}  // namespace

// Asks where to write a table's workbook and starts the export; false when
// there is nothing selected or the clerk cancelled the dialog.  The workbook
// reads the files again; its outcome comes back through the grid's exportada.
bool TForm11::ExportaXlsx(TTablaGrid *grid)
{
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty()) {
        dialogos::Aviso(this, SinSeleccion);
        return false;
    }
    const QString ruta = dialogos::GuardarArchivo(this, QStringLiteral("Exportar a XLSX"),
                                                  QStringLiteral("Archivo .XLSX (*.xlsx)"), Raiz_);
    if (ruta.isEmpty())
        return false;
    if (grid == Grid1)
        ListBox1->setEnabled(true);  // "Ver Tabla" left the list disabled
    grid->exportaXlsx(rutas, ruta);
    return true;
}

// "Exportar a XLSX" under the summary.
void TForm11::Button8Click()
{
    ExportaXlsx(Grid1);
}

// "Exportar a XLSX" under the expanded table.
void TForm11::Button14Click()
{
    ExportaXlsx(Grid2);
}

// "TXT": the summary rows as shown, written by a job of the runner.  A fill
// still running is let finish first, so that the file never holds half a
// table; a cancel leaves no file.
void TForm11::Button16Click()
{
    const QString ruta =
        dialogos::GuardarArchivo(this, QStringLiteral("Exportar a TXT"), QStringLiteral("Archivo .TXT (*.txt)"), Raiz_);
    if (ruta.isEmpty())
        return;
    TrasLlenado(Grid1, [this, ruta] {
        if (Grid1->ordenando())
            Grid1->espera();
        TTrabajoFondo::Opciones op;
        op.clave = QStringLiteral("txt");
        op.total = qint64(Grid1->modelo()->filas().size());
        Button16->setEnabled(false);
        op.alAbandonar = [this] { Button16->setEnabled(true); };
        Fondo_->encola<ResultadoExportacion>(
            [filas = Grid1->modelo()->filas(), ruta](TTrabajoFondo::Estado &e) {
                TxtResumen txt;
                const qint64 n = qint64(filas.size());
                for (qint64 i = 0; i < n; ++i) {
                    if (!e.sigue(i, n)) {
                        ResultadoExportacion r;
                        r.ruta = ruta;
                        r.cancelado = true;
                        return r;
                    }
                    txt.agrega(filas[size_t(i)]);
                }
                return EscribeTxt(txt, ruta);
            },
            [this](ResultadoExportacion r) {
                Button16->setEnabled(true);
                MuestraResultadoExportacion(this, r, true);
            },
            op);
    });
}

// The option bar above the text: collapsed at start-up, opened by the first
// selection refresh.
void TForm11::AbreBarraTexto(bool abierta)
{
    if (abierta)
        TextoXml_->AbreBarra();
    else
        TextoXml_->CierraBarra();
}

void TForm11::LimpiaTextoXml()
{
    TextoXml_->Limpia();
}

void TForm11::LimpiaArbol()
{
    Estructura_->Limpia();
}

// The text view's hint: the current document's UUID, or empty.
void TForm11::FijaPistaTextoXml(const QString &pista)
{
    TextoXml_->FijaSugerencia(pista);
}

// Loads ArchivoActual into the text view (only while " Texto " is visible).
// The reader has just read the file: a failure here leaves the view empty.
void TForm11::RefrescaTextoXml()
{
    TextoXml_->CargaArchivo(ArchivoActual);
}

// Rebuilds the tree from ArchivoActual and expands or collapses it as
// "Expandir" says.
void TForm11::RefrescaArbol()
{
    try {
        Estructura_->Muestra(ArchivoActual);
    } catch (const ErrorXml &e) {
        // The file changed on disk since the reader took it.
        dialogos::Error(this, TextoError(e));
    }
}

// Original strings of the current document into Memo5 (only while
// " Cadena " is visible and a payroll-version filter is on).  The file is
// read again: XML1 was let go after the record was taken from it.
void TForm11::RefrescaCadena()
{
    CadenaOriginalTFD.clear();
    try {
        XML1_.cargaArchivo(ArchivoActual);
    } catch (const ErrorXml &e) {
        XML1_.libera();
        Memo5->clear();
        dialogos::Error(
            this, dialogos::ConMotivo(QStringLiteral("Error al leer: ") + QDir::toNativeSeparators(ArchivoActual), e));
        return;
    }
    const CadenasOriginales c = ArmaCadenas(XML1_, ArchivoActual, *DatosCfdi_, Hojas_);
    XML1_.libera();
    CadenaOriginal = c.CadenaOriginal;
    CadenaOriginalTFD = c.CadenaOriginalTFD;
    QString texto = CadenaOriginal;
    if (!CadenaOriginalTFD.isEmpty())
        texto += QStringLiteral("\n\nCadena Original del complemento de certificacion ditial del SAT:\n")
                 + CadenaOriginalTFD;
    Memo5->setPlainText(texto);
}

// Draws the QR code of the record (its UUID has 36 characters) into Image2
// and " CBB ", with the data lines, and sets LigaVerificacion.  The picture
// is handed over directly: the clipboard is never touched.
void TForm11::GeneraQr()
{
    const DatosCfdi &d = *DatosCfdi_;
    LigaVerificacion.clear();
    const std::optional<Moneda> total = TextoAMoneda(d.Total);
    if (!total) {
        dialogos::Error(this, ErrorImporte(QStringLiteral("Total"), d.Total).motivo());
        return;
    }
    QImage qr;
    try {
        LigaVerificacion = TGeneradorCBB().GenerarImagen(d.RFC_Emisor, d.RFC_Receptor, *total, d.UUID, QString(),
                                                         SelloCbb(d.Version, d.SelloCFD), &qr);
    } catch (const ErrorCbb &e) {
        // A text too long for any QR symbol: the document's values are odd,
        // the rest of the page still shows them.
        dialogos::Error(this, e.mensaje());
        return;
    }
    Image2->FijaImagen(qr);
    Cbb_->Muestra(qr, d.UUID, d.RFC_Emisor, d.RFC_Receptor, d.Total, LigaVerificacion, d.Version);
}

// "Verificar" and a double-click on Image2: opens LigaVerificacion.
void TForm11::VerificarClick()
{
    Cbb_->Verificar();
}
