// Hooks of the pages that later work fills.  Each page already holds its
// controls; where a self-contained widget will do the work, the page holds an
// empty placeholder with the control's object name and a QVBoxLayout:
//
//   Grid1      " [ Tabla ] "          summary table (src/ventana/Tabla*)
//   Grid2      " [Tabla Expandida] "  expanded table (src/ventana/Tabla*)
//   TreeView1  "<XML> " / " Estructura  "  tree of the document (src/ventana/VistaXml*)
//   AdvMemo1   "<XML> " / " Texto "   coloured text (src/ventana/VistaXml*)
//   Panel6     option bar above the text, collapsed until the first refresh
//
// To wire a widget: add it to the placeholder's layout (and give it the
// placeholder's object name if tests look it up), then fill the matching
// hook below.
//
// The " CBB " page (Image3, Label4-7, labelLink, btnVerificar), the side
// panel's Image2 and the diagrams of " Diagramas XSD " (AdvPageControl7 with
// Image4-7) are plain controls built in Vexilo_prinDiseno.cpp
// (CreaPaginaCbb, CreaPaginaXml) and touched only by the hooks here, so
// putting CbbPagina / VistaXmlDiagramas in their place changes those two
// builders and these hooks and nothing else.  Memo5 and the " PDF " sub-page
// (cmbZoom, Button2, AdvScrollBox1) are real controls too; their hooks are
// RefrescaCadena, NombresArchivos / ExistePdfActual and RefrescaVistaPdf.

#include "Vexilo_prin.h"
#include "shell/Rutas.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

// Empties the four data labels and the picture of " CBB " and hides "Verificar".
void TForm11::VaciaCbb()
{
    for (QLabel *e : {Label4, Label5, Label6, Label7})
        e->clear();
    Image3->clear();
    btnVerificar->hide();
}

// A document the reader could not digest.
void TForm11::MarcaCbbMalFormado()
{
    Label4->setText(QStringLiteral("XML cfdi mal formado"));
}

// The data lines of " CBB " for a document with a 36-character UUID.
void TForm11::LlenaCbb()
{
    const DatosCfdi &d = *DatosCfdi_;
    // Four prefixes of ten characters line the values up in the fixed-pitch labels.
    Label4->setText(QStringLiteral("    UUID: ") + d.UUID);
    Label5->setText(QStringLiteral("  Emisor: ") + d.RFC_Emisor);
    Label6->setText(QStringLiteral("Receptor: ") + d.RFC_Receptor);
    Label7->setText(QStringLiteral("   Total: ") + d.Total);
    labelLink->setText(LigaVerificacion);
    btnVerificar->setVisible(d.Version == QLatin1String("3.3"));
}

// Empties the side panel's QR picture, and the one of " CBB " with it.
void TForm11::LimpiaQr(bool tambienCbb)
{
    Image2->clear();
    if (tambienCbb)
        Image3->clear();
}

// The four schema diagrams, each on its own: a missing file leaves its
// picture empty.
void TForm11::CargaDiagramas()
{
    const std::pair<QLabel *, const char *> diagramas[] = {
        {Image4, "imagenes/cfdv32.png"},
        {Image5, "imagenes/cfdv33.png"},
        {Image6, "imagenes/nomina11.png"},
        {Image7, "imagenes/nomina12.png"},
    };
    for (const auto &[imagen, archivo] : diagramas) {
        QPixmap p;
        if (p.load(RutaDatos(QLatin1String(archivo)))) {
            imagen->setPixmap(p);
            imagen->resize(p.size());
        } else {
            imagen->clear();
        }
    }
}

// The wheel then scrolls the diagram under view.
void TForm11::EnfocaDiagrama()
{
    if (QWidget *caja = AdvPageControl7->currentWidget())
        caja->setFocus();
}

// Summary table of the selected files; clears TablaPorTipo when it used it.
void TForm11::LlenaGrid()
{
    TablaPorTipo = false;
}

// Expanded table of the selected files.
void TForm11::LlenaGrid2() {}

// The option bar above the text: collapsed at start-up, opened by the first
// selection refresh.
void TForm11::AbreBarraTexto(bool abierta)
{
    Panel6->setFixedHeight(abierta ? 20 : 2);
}

// Empties the text view of "<XML> " / " Texto ".
void TForm11::LimpiaTextoXml() {}

// Empties the tree of "<XML> " / " Estructura  ".
void TForm11::LimpiaArbol() {}

// The text view's hint: the current document's UUID, or empty.
void TForm11::FijaPistaTextoXml(const QString &) {}

// Loads ArchivoActual into the text view (only while " Texto " is visible).
void TForm11::RefrescaTextoXml() {}

// Rebuilds the tree from ArchivoActual, then expands it fully when
// CheckBox11 is checked and collapses it otherwise.
void TForm11::RefrescaArbol() {}

// Original strings of the current document into Memo5 (only while
// " Cadena " is visible and a payroll-version filter is on).
void TForm11::RefrescaCadena() {}

// Draws the QR code of the record into Image2 and Image3 and sets
// LigaVerificacion.  The picture is handed over directly: the clipboard is
// never touched.
void TForm11::GeneraQr()
{
    LigaVerificacion.clear();
}

// Companion file names of ArchivoActual (PDF, HTML, QR image).
void TForm11::NombresArchivos() {}

// Whether the current document's PDF exists beside it; decides the " PDF "
// tab and "Generar PDF".
bool TForm11::ExistePdfActual() const
{
    return false;
}

// Shows the current document's PDF in AdvScrollBox1 at the zoom of cmbZoom.
void TForm11::RefrescaVistaPdf() {}

// "Verificar" and a double-click on Image2: opens LigaVerificacion.
void TForm11::VerificarClick() {}
