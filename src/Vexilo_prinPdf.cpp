// The PDF facet of the window: the companion names of the current document,
// "Generar PDF" and "Re-generar", the batch "Genera PDF" (also the list's
// "Generar archivos .PDF"), the " PDF " preview with its zoom and
// "Imprimir", and the logo controls of " Datos Opcionales PDF ".  The work
// itself is the core's (src/pdf); the batch runs off this thread.

#include "Vexilo_prin.h"
#include "shell/ErrorMotivo.h"
#include "ventana/DialogoImpresion.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/TrabajoFondo.h"
#include "ventana/VistaXmlTexto.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// One scroll step per wheel event, whatever its size: towards the user
// scrolls down by the bar's step, away from the user up.
class RuedaPorPasos : public QObject
{
public:
    RuedaPorPasos(QScrollArea *caja, QObject *padre)
        : QObject(padre)
        , caja_(caja)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Wheel)
            return false;
        const auto *w = static_cast<QWheelEvent *>(e);
        QScrollBar *barra = caja_->verticalScrollBar();
        const int delta = w->angleDelta().y();
        if (delta < 0)
            barra->setValue(barra->value() + barra->singleStep());
        else if (delta > 0)
            barra->setValue(barra->value() - barra->singleStep());
        return true;
    }

private:
    QScrollArea *caja_;
};

class DobleClic : public QObject
{
public:
    DobleClic(std::function<void()> accion, QObject *padre)
        : QObject(padre)
        , accion_(std::move(accion))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        accion_();
        return true;
    }

private:
    std::function<void()> accion_;
};

QString Nativa(const QString &ruta)
{
    return QDir::toNativeSeparators(ruta);
}

}  // namespace

void TForm11::ConectaPdf()
{
    // The preview: two pictures on a canvas, placed by DibujaPdf.
    lienzoPdf_ = new QWidget;
    lienzoPdf_->setObjectName(QStringLiteral("lienzoPdf"));
    imgPreview = new QLabel(lienzoPdf_);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview2 = new QLabel(lienzoPdf_);
    imgPreview2->setObjectName(QStringLiteral("imgPreview2"));
    imgPreview2->hide();
    AdvScrollBox1->setWidget(lienzoPdf_);
    AdvScrollBox1->setWidgetResizable(false);
    AdvScrollBox1->verticalScrollBar()->setSingleStep(16);
    AdvScrollBox1->horizontalScrollBar()->setSingleStep(16);
    AdvScrollBox1->viewport()->installEventFilter(new RuedaPorPasos(AdvScrollBox1, this));
    Panel22->installEventFilter(new DobleClic([this] { Button6Click(); }, this));

    // The logo's buttons, under its file name.
    auto *formulario = qobject_cast<QFormLayout *>(Edit3->parentWidget()->layout());
    auto *botones = new QWidget(Edit3->parentWidget());
    auto *lb = new QHBoxLayout(botones);
    lb->setContentsMargins(0, 0, 0, 0);
    bLogo = new QPushButton(QStringLiteral("Selecciona Imagen Logo"), botones);
    bLogo->setObjectName(QStringLiteral("bLogo"));
    bLimpiarLogo = new QPushButton(QStringLiteral("Limipiar"), botones);
    bLimpiarLogo->setObjectName(QStringLiteral("bLimpiarLogo"));
    lb->addWidget(bLogo);
    lb->addWidget(bLimpiarLogo);
    lb->addStretch();
    if (formulario)
        formulario->insertRow(1, QString(), botones);

    connect(bLogo, &QPushButton::clicked, this, &TForm11::SeleccionaLogoClick);
    connect(bLimpiarLogo, &QPushButton::clicked, this, &TForm11::LimpiarLogoClick);
    connect(grupoAlinea_, &QButtonGroup::idClicked, this, [this](int id) { ConfigPdf_.alinear = id; });
    connect(Edit4, &QLineEdit::editingFinished, this, [this] { ConfigPdf_.altura = Edit4->text(); });
    connect(Edit5, &QLineEdit::editingFinished, this, [this] { ConfigPdf_.ancho = Edit5->text(); });

    connect(bGeneraUnPDF, &QPushButton::clicked, this, &TForm11::bGeneraUnPDFClick);
    connect(Button6, &QPushButton::clicked, this, &TForm11::Button6Click);
    connect(bGeneraPDF, &QPushButton::clicked, this, &TForm11::bGeneraPDFClick);
    connect(mnGeneraPdf, &QAction::triggered, this, &TForm11::bGeneraPDFClick);
    connect(cmbZoom, &QComboBox::currentIndexChanged, this, [this] {
        DibujaPdf();
        AdvScrollBox1->setFocus();
    });
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
}

// ---- Companion names ----------------------------------------------------------

void TForm11::NombresArchivos()
{
    Companeros_ = ::NombresArchivos(ArchivoActual);
}

bool TForm11::ExistePdfActual() const
{
    return !ArchivoActual.isEmpty() && QFileInfo::exists(Companeros_.rutaPdf());
}

void TForm11::RefrescaVistaPdf()
{
    MuestraPdf();
}

// ---- Options ------------------------------------------------------------------

// The options as the page shows them now.  The logo's file is LogoArchivo
// (the settings file's, or Edit3's as "Re-generar" took it); its size and
// alignment are those the boxes show.
OpcionesPdf TForm11::OpcionesDeLaPagina() const
{
    ConfigPdf c = ConfigPdf_;
    c.regimen = chRegimen->isChecked();
    c.formapago = chFormaPago->isChecked();
    c.metodopago = chMetodoPago->isChecked();
    c.cantidad_con_letra = chCantidadLetra->isChecked();
    c.sbase = chSDiario->isChecked();
    c.sdi = chSDI->isChecked();
    c.fecini = chFecIniRel->isChecked();
    c.altura = Edit4->text();
    c.ancho = Edit5->text();
    c.alinear = std::max(0, grupoAlinea_->checkedId());
    return OpcionesPdf::DeConfig(c);
}

// Letter, unless the system's default printer has a paper of its own.
PaginaPdf TForm11::PaginaDeImpresora() const
{
    PaginaPdf p;
    const QPrinterInfo impresora = QPrinterInfo::defaultPrinter();
    if (!impresora.isNull() && impresora.defaultPageSize().isValid())
        p.tamano = impresora.defaultPageSize();
    return p;
}

void TForm11::SeleccionaLogoClick()
{
    const QString ruta = dialogos::AbrirArchivo(this, QStringLiteral("Selecciona Imagen Logo"),
                                                QStringLiteral("Imágenes (*.jpg *.jpeg *.png *.bmp *.gif)"));
    if (!ruta.isEmpty())
        Edit3->setText(ruta);
}

void TForm11::LimpiarLogoClick()
{
    Edit3->clear();
    ConfigPdf_.logo.clear();
}

// ---- One document -------------------------------------------------------------

// "Generar PDF": the current document's PDF beside its XML.
void TForm11::bGeneraUnPDFClick()
{
    GeneraUnPdfEnFondo({});
}

void TForm11::GeneraUnPdfEnFondo(std::function<void()> despues)
{
    if (DatosCfdi_->UUID.isEmpty()) {
        dialogos::Aviso(this, QStringLiteral("El recibo no esta timbrado."));
        return;
    }
    if (Fondo_->ocupado())
        return;
    LineasHtml_.clear();
    // What the job reads is its own copy: the clerk may pick another
    // document meanwhile.
    struct Pedido
    {
        DatosCfdi datos;
        NombresCompaneros nombres;
        OpcionesPdf opciones;
        Catalogos catalogos;
        PaginaPdf pagina;
        HojasCadena hojas;
    };
    auto pedido = std::make_shared<Pedido>(
        Pedido{*DatosCfdi_, Companeros_, OpcionesDeLaPagina(), Catalogos_, PaginaDeImpresora(), Hojas_});
    struct Hecho
    {
        EstadoUnPdf estado = EstadoUnPdf::SinTimbre;
        QStringList lineas;
    };
    TTrabajoFondo::Opciones opciones;
    opciones.clave = QStringLiteral("un-pdf");
    Fondo_->corre<Hecho>(
        [pedido](TTrabajoFondo::Estado &) {
            Hecho h;
            h.estado = GeneraUnPdf(pedido->datos, pedido->nombres, pedido->opciones, pedido->catalogos, pedido->pagina,
                                   pedido->hojas, &h.lineas);
            return h;
        },
        [this, despues = std::move(despues)](Hecho h) {
            LineasHtml_ = std::move(h.lineas);
            if (h.estado == EstadoUnPdf::Generado) {
                NombresArchivos();
                {
                    const QSignalBlocker bloqueo(AdvPageControl5);
                    AdvPageControl5->setTabVisible(AdvPageControl5->indexOf(AdvTabSheet21), true);
                    AdvPageControl5->setCurrentWidget(AdvTabSheet21);
                }
                CambioPagina();
            }
            if (despues)
                despues();
        },
        opciones);
}

// "Re-generar" (and a double click on the bar of " PDF "): the PDF written
// again, with the logo Edit3 names now; when that fails the error box says
// why and the old PDF stays.
void TForm11::Button6Click()
{
    if (Fondo_->ocupado() || ArchivoActual.isEmpty())
        return;
    LimpiaPdf();
    NombresArchivos();
    // The old PDF is not deleted first: the new one is written whole beside
    // it and only then takes its place, so a failed run leaves it as it was.
    Companeros_.ExistePdf = false;
    ConfigPdf_.logo = Edit3->text().trimmed();
    Button6->hide();
    GeneraUnPdfEnFondo([this] {
        if (QFileInfo::exists(Companeros_.rutaPdf()))
            MuestraPdf();
    });
}

// ---- Batch --------------------------------------------------------------------

void TForm11::bGeneraPDFClick()
{
    if (Fondo_->ocupado())
        return;
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.size() < 2)
        return;
    const QString carpeta = dialogos::Carpeta(this, QStringLiteral("Carpeta de los archivos PDF"), Raiz_);
    if (carpeta.isEmpty()) {
        ListaLlena = false;
        LlenaLista();
        return;
    }
    // The old PDFs go on the job runner, as the first step of the batch.
    const bool borrar = dialogos::Pregunta(this, QStringLiteral("Desea borrar los archivos .pdf del directorio: ")
                                                     + Nativa(carpeta) + QStringLiteral(" antes de iniciar ?"));

    FijaPagina(AdvPageControl2, AdvTabSheet2);
    FijaPagina(AdvPageControl4, AdvTabSheet11);
    LimpiaTextoXml();
    lineasLotePdf_ = 0;
    for (QPushButton *b : {bCopiar, bZip, bZipDir, bSumar, bGeneraPDF, bAuditar, bEstadoSat})
        b->hide();
    bCancelar->show();
    trabajoLista_ = TrabajoLista::LotePdf;
    AdvPageControl3->setEnabled(false);
    Button1->setEnabled(false);
    LimpiaPdf();

    OpcionesLotePdf op;
    op.archivos = rutas;
    op.carpeta = carpeta;
    op.opciones = OpcionesDeLaPagina();
    op.catalogos = Catalogos_;
    op.hojas = Hojas_;
    op.pagina = PaginaDeImpresora();
    op.desglosar = Desglosar;
    TTrabajoFondo::Opciones opciones;
    opciones.clave = QStringLiteral("pdf");
    // Asked here while the batch waits at its next entry.
    opciones.pregunta = QStringLiteral("Desea Cancelar ?");
    opciones.total = rutas.size();
    opciones.alAbandonar = [this] { TerminaLotePdf(ResultadoLotePdf{}); };
    Fondo_->corre<ResultadoLotePdf>(
        [this, op, borrar](TTrabajoFondo::Estado &e) {
            if (borrar)
                BorraArchivos(op.carpeta, QStringLiteral("*.pdf"));
            const qint64 total = op.archivos.size();
            return GeneraPdfLote(op, [this, &e, total](const Avance &a) {
                QMetaObject::invokeMethod(
                    this, [this, a] { MuestraAvancePdf(a); }, Qt::QueuedConnection);
                return e.sigue(a.hechos, total);
            });
        },
        [this](ResultadoLotePdf r) { TerminaLotePdf(r); }, opciones);
}

void TForm11::MuestraAvancePdf(const Avance &a)
{
    for (const QString &l : a.lineas)
        TextoXml_->AgregaLinea(l);
    lineasLotePdf_ += a.lineas.size();
}

void TForm11::TerminaLotePdf(const ResultadoLotePdf &r)
{
    // The lines after the last report: the last entries and the merge.
    for (const QString &l : r.bitacora.mid(lineasLotePdf_))
        TextoXml_->AgregaLinea(l);
    lineasLotePdf_ = r.bitacora.size();
    bCancelar->hide();
    trabajoLista_ = TrabajoLista::Ninguno;
    AdvPageControl3->setEnabled(true);
    Button1->setEnabled(true);

    if (!r.detenido.isEmpty())
        dialogos::Error(this, r.detenido);
    for (qsizetype i = 0; i < r.mensajes.size(); ++i) {
        const QString texto = QString(r.mensajes.at(i)).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        if (r.errorUnion && i == r.mensajes.size() - 1)
            dialogos::Error(this, texto);
        else
            dialogos::Aviso(this, texto);
    }
    ListaLlena = false;
    LlenaLista();
    // The refresh empties the text view; the log stays readable after the
    // run, until the clerk looks at another document.
    LimpiaTextoXml();
    for (const QString &l : r.bitacora)
        TextoXml_->AgregaLinea(l);
}

// ---- Preview ------------------------------------------------------------------

void TForm11::MuestraPdf()
{
    const QModelIndex actual = ListBox1->currentIndex();
    if (actual.isValid())
        ArchivoActual = modelo_->ruta(actual.row());
    NombresArchivos();
    ViewPrintQP.reset();
    const QString ruta = Companeros_.rutaPdf();
    if (ArchivoActual.isEmpty() || !QFileInfo::exists(ruta)) {
        LimpiaPdf();
        return;
    }
    ViewPrintQP = DocumentoPdf::Abre(ruta);
    if (!ViewPrintQP) {
        dialogos::Error(this, QStringLiteral("No se puede abrir el pdf."));
        LimpiaPdf();
        return;
    }
    ViewPrintPageNum = 1;
    DibujaPdf();
}

// The first two pages, one under the other, at 24, 48, 72 or 96 dots per
// inch by the zoom choice.
void TForm11::DibujaPdf()
{
    imgPreview->clear();
    imgPreview->resize(0, 0);
    AdvScrollBox1->horizontalScrollBar()->setValue(0);
    AdvScrollBox1->verticalScrollBar()->setValue(0);
    imgPreview->move(10, 10);
    if (!ViewPrintQP) {
        imgPreview2->hide();
        lienzoPdf_->resize(0, 0);
        return;
    }
    const int dpi = 24 * (cmbZoom->currentIndex() + 1);
    const QImage primera = ViewPrintQP->Imagen(ViewPrintPageNum, dpi);
    const QImage segunda = ViewPrintQP->paginas() > 1 ? ViewPrintQP->Imagen(2, dpi) : QImage();
    imgPreview->setPixmap(QPixmap::fromImage(primera));
    imgPreview->resize(primera.size());
    QSize lienzo(10 + primera.width() + 10, 10 + primera.height() + 10);
    if (ViewPrintQP->paginas() < 2) {
        imgPreview2->hide();
    } else {
        imgPreview2->move(10, imgPreview->height() + 16);
        imgPreview2->setPixmap(QPixmap::fromImage(segunda));
        imgPreview2->resize(segunda.size());
        imgPreview2->show();
        lienzo = lienzo.expandedTo(QSize(10 + segunda.width() + 10, imgPreview2->y() + segunda.height() + 10));
    }
    lienzoPdf_->resize(lienzo);
    AdvScrollBox1->horizontalScrollBar()->setValue(0);
    AdvScrollBox1->verticalScrollBar()->setValue(0);
}

void TForm11::LimpiaPdf()
{
    imgPreview->clear();
    imgPreview->resize(0, 0);
    imgPreview2->clear();
    imgPreview2->hide();
    ViewPrintQP.reset();
}

// "Imprimir": the dialog with the page range, then each page on its sheet,
// turned to the paper and centred, at its own size.
void TForm11::Button2Click()
{
    const std::unique_ptr<DocumentoPdf> PrintQP = DocumentoPdf::Abre(Companeros_.rutaPdf());
    if (PrintQP) {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setDocName(Companeros_.NombrePdf);
        if (dialogos::Imprimir(this, impresora, PrintQP->paginas())) {
            impresora.setFullPage(true);
            int desde = 1, hasta = PrintQP->paginas();
            if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
                desde = impresora.fromPage();
                hasta = impresora.toPage();
            }
            QPainter p;
            if (p.begin(&impresora)) {
                PrintQP->Imprime(p, impresora.paperRect(QPrinter::DevicePixel), impresora.resolution(), desde, hasta,
                                 [&impresora] { return impresora.newPage(); });
                p.end();
            }
        }
    }
    AdvScrollBox1->setFocus();
}
