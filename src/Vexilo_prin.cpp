// Start-up, first showing, activation and shutdown of the main window.

#include "Vexilo_prin.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "shell/ArchivoClaves.h"
#include "shell/Rutas.h"
#include "ventana/CbbPagina.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/PaginaCorreo.h"
#include "ventana/TrabajoFondo.h"
#include "ventana/VistaXmlTexto.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace {

// Shown in both the window title and the footer text, which Arranque builds from this one value.
const QString VersionTexto = QStringLiteral("6.10");
// Opened in the desktop's browser by eventFilter when Image10 is clicked.
const QString Pagina = QStringLiteral("https://www.sat.gob.mx/");

// A missing picture leaves its image empty; start-up goes on.
bool CargaImagen(QLabel *imagen, const QString &relativa)
{
    QPixmap p;
    if (!p.load(RutaDatos(relativa))) {
        // Shrinking the label to 0x0 matters as much as clearing it: CargaImagenes positions the
        // second picture from the first one's height, so a picture that did not load must count as
        // zero.
        imagen->clear();
        imagen->resize(0, 0);
        return false;
    }
    imagen->setPixmap(p);
    // The label is sized by hand because CargaImagenes reads its width and height straight
    // afterwards to place the pictures and size their canvas.
    imagen->resize(p.size());
    return true;
}

}  // namespace

// The order of the four steps matters. CreaControles builds the widgets that Arranque fills in,
// and ConectaControles comes only after that, so the boxes, pages and texts set during start-up do
// not run the handlers it wires.
TForm11::TForm11(const OpcionesInicio &opciones, QWidget *padre)
    : QMainWindow(padre)
    , DatosCfdi_(std::make_unique<DatosCfdi>())
{
    setObjectName(QStringLiteral("Form11"));
    CreaControles();
    Arranque(opciones);
    ConectaControles();
    ConectaPdf();
}

// After a normal close, closeEvent has already called cierra(), so that call has to tolerate being
// made twice. This one covers a window that is destroyed without having been closed.
TForm11::~TForm11()
{
    // The running job may use the window's members: it must be over before
    // they go.
    Fondo_->cierra();
}

// Puts the window in its initial state and decides, without scanning yet, what the first showing
// will scan. It leaves the answer in CarpetaInicio_, the two RFC parameters and
// escanearAlMostrar_, which PrimeraMuestra reads later.
void TForm11::Arranque(const OpcionesInicio &opciones)
{
    Desglosar = false;
    chDesglosa->setChecked(false);
    ListaLlena = false;
    RfcEmisorParam.clear();
    RfcReceptorParam.clear();

    // Answering no leaves both RFC parameters empty, so the fixed folder is not chosen below; a
    // folder given on the command line is still scanned.
    if (!opciones.rfcs.isEmpty()) {
        if (dialogos::Pregunta(this,
                               QStringLiteral("Desea buscar directamente los archivos\rdel Emisor / Receptor ?"))) {
            // A lone "-" means no filter for that side, and value() gives an empty string when the
            // second RFC was omitted. For example, the arguments "-" and "abc" leave the issuer
            // empty and set the receiver to "ABC".
            auto param = [](const QString &a) { return a == QLatin1String("-") ? QString() : a.trimmed().toUpper(); };
            RfcEmisorParam = param(opciones.rfcs.value(0));
            RfcReceptorParam = param(opciones.rfcs.value(1));
        }
    }
    ArchivoInicio_ = opciones.archivo;
    if (!opciones.carpeta.isEmpty())
        CarpetaInicio_ = opciones.carpeta;
    else if (!RfcEmisorParam.isEmpty() || !RfcReceptorParam.isEmpty())
        CarpetaInicio_ = CarpetaFija();
    // An explicit folder wins over the fixed one, which is used only when an RFC filter was
    // accepted. With neither, the path stays empty and the window opens on its welcome text
    // without scanning.
    escanearAlMostrar_ = !CarpetaInicio_.isEmpty();

    AdvPageControl1->setCurrentIndex(0);
    AdvPageControl5->setTabVisible(AdvPageControl5->indexOf(AdvTabSheet21), false);
    AdvPageControl2->setCurrentWidget(AdvTabSheet5);
    AdvPageControl3->setCurrentWidget(HojaFiltros);
    AdvPageControl4->setCurrentWidget(AdvTabSheet12);
    Correo_->reinicia();
    AdvPageControl5->setCurrentWidget(AdvTabSheet13);

    Raiz_.clear();
    FiltroFechaPago.clear();
    FiltroFechaIni.clear();
    FiltroFechaFin.clear();

    AbrePanel8(false);
    AbreBarraTexto(false);

    DirPrograma_ = DirPrograma();
    setWindowTitle(QStringLiteral("Vexilo XML Tolvek") + QLatin1Char(' ') + VersionTexto);
    Pie->setText(QStringLiteral("© Tolvek · Vexilo XML %1").arg(VersionTexto));

    CargaCatalogos();

    DatosCfdi_->NumTiposPercepcion = 200;
    DatosCfdi_->NumTiposDeduccion = 200;
    DatosCfdi_->ReiniciaAcumulados();
    DatosCfdi_->ReiniciaSumas();

    CargaConfiguracion();
    cmbZoom->setCurrentIndex(1);

    // The document pages stay hidden and disabled until MuestraPaginasDocumento opens them, which
    // EligeRaiz arranges once a root folder has been accepted.
    AdvPageControl2->setEnabled(false);
    AdvPageControl2->hide();
    Label19->hide();

    CargaImagenes();
    CargaHojasCadena();

    // Left for last because it measures the widgets: tabs shown or hidden and texts loaded above
    // can change the size hints it relies on.
    AjustaTamano();
}

// Every tab shows whole (no scroll arrows), so the window's minimum holds
// every caption at the desktop's font; it opens where the clerk left it, or
// at a size with room for the receipt's columns.
void TForm11::AjustaTamano()
{
    for (QTabWidget *t : findChildren<QTabWidget *>())
        t->setUsesScrollButtons(false);
    // Style and font are normally applied when a widget is first shown. Forcing it now makes the
    // size hints read below match what will appear on screen.
    for (QWidget *w : findChildren<QWidget *>())
        w->ensurePolished();
    // 220 pixels is a floor, not a target: a hint of 180 gives 220, while a hint of 260 is kept.
    Panel1->setFixedWidth(std::max(220, Panel1->sizeHint().width()));
    // expandedTo takes the larger value in each dimension separately, so a hint of 900x480 becomes
    // 900x520. The same rule below turns a minimum of 1400x600 into an opening size of 1400x720.
    const QSize minimo = minimumSizeHint().expandedTo(QSize(760, 520));
    setMinimumSize(minimo);
    resize(QSize(1280, 720).expandedTo(minimo));
    ArchivoClaves cfg;
    // Restored after the default resize, so that size remains when the file cannot be loaded or
    // when restoreGeometry rejects the stored bytes.
    if (cfg.carga(RutaConfiguracion(QStringLiteral("ventana_cfg.txt"))))
        restoreGeometry(QByteArray::fromBase64(cfg.valor(QStringLiteral("geometria")).toLatin1()));
}

// Stores Qt's binary geometry as base64 so that it fits in a text value; AjustaTamano decodes it
// under the same file name and key. A failed write is only logged, as it costs no more than the
// remembered position.
void TForm11::GuardaGeometria()
{
    ArchivoClaves cfg;
    cfg.agrega(QStringLiteral("geometria"), QString::fromLatin1(saveGeometry().toBase64()));
    QString error;
    // The message goes through "%s" so that a percent sign in it, perhaps from a path, is not
    // taken as a format directive.
    if (!cfg.guarda(RutaConfiguracion(QStringLiteral("ventana_cfg.txt")), &error))
        qWarning("%s", qPrintable(error));
}

// Both catalogue tabs are hidden first, and each comes back only if its own list was loaded.
// Hiding a tab does not remove it, so the two indexes taken at the top stay valid throughout.
void TForm11::CargaCatalogos()
{
    const int p = AdvPageControl5->indexOf(AdvTabSheet17);
    const int d = AdvPageControl5->indexOf(AdvTabSheet18);
    AdvPageControl5->setTabVisible(p, false);
    AdvPageControl5->setTabVisible(d, false);
    Catalogos_.carga();
    if (Catalogos_.hayPercepciones()) {
        Memo1->setPlainText(Catalogos_.percepciones().join(QLatin1Char('\n')));
        AdvPageControl5->setTabVisible(p, true);
    }
    if (Catalogos_.hayDeducciones()) {
        Memo2->setPlainText(Catalogos_.deducciones().join(QLatin1Char('\n')));
        AdvPageControl5->setTabVisible(d, true);
    }
}

void TForm11::CargaConfiguracion()
{
    // The host "Verificar" may open; the tax authority's unless configured.
    const QString aviso = CargaBaseVerificacion(RutaConfiguracion(QStringLiteral("cbb_cfg.txt")));
    if (!aviso.isEmpty())
        dialogos::Aviso(this, aviso);
    // The mail settings are read into a temporary and reach the page only if the load succeeds;
    // otherwise the page keeps what it already shows.
    if (ConfigCorreo correo; CargaCorreo(RutaConfiguracion(QStringLiteral("mail_cfg.txt")), correo))
        Correo_->muestraConfig(correo);
    if (CargaPdf(RutaConfiguracion(QStringLiteral("pdf_cfg.txt")), ConfigPdf_)) {
        Edit3->setText(ConfigPdf_.logo);
        // Alignment, height and width describe the logo, so they are shown only when one is
        // configured.
        if (!ConfigPdf_.logo.isEmpty()) {
            // button() returns null for an id that is not in the group, so an unexpected alignment
            // value in the file leaves the current choice as it is.
            if (QAbstractButton *b = grupoAlinea_->button(ConfigPdf_.alinear))
                b->setChecked(true);
            Edit4->setText(ConfigPdf_.altura);
            Edit5->setText(ConfigPdf_.ancho);
        }
        chRegimen->setChecked(ConfigPdf_.regimen);
        chFormaPago->setChecked(ConfigPdf_.formapago);
        chMetodoPago->setChecked(ConfigPdf_.metodopago);
        chCantidadLetra->setChecked(ConfigPdf_.cantidad_con_letra);
        chSDiario->setChecked(ConfigPdf_.sbase);
        chSDI->setChecked(ConfigPdf_.sdi);
        chFecIniRel->setChecked(ConfigPdf_.fecini);
    }
}

// The reverse of CargaConfiguracion, called from closeEvent. The mail and PDF files are each
// written only if their own flag asks for it, and a failure in the first does not stop the second.
void TForm11::GuardaConfiguracion()
{
    QString error;
    if (Correo_->guardarConfig()
        && !GuardaCorreo(RutaConfiguracion(QStringLiteral("mail_cfg.txt")), Correo_->config(), &error))
        dialogos::Error(this, error);
    if (GuardarCfgPDF) {
        ConfigPdf_.regimen = chRegimen->isChecked();
        ConfigPdf_.formapago = chFormaPago->isChecked();
        ConfigPdf_.metodopago = chMetodoPago->isChecked();
        ConfigPdf_.cantidad_con_letra = chCantidadLetra->isChecked();
        ConfigPdf_.sbase = chSDiario->isChecked();
        ConfigPdf_.sdi = chSDI->isChecked();
        ConfigPdf_.fecini = chFecIniRel->isChecked();
        ConfigPdf_.logo = Edit3->text();
        ConfigPdf_.altura = Edit4->text();
        ConfigPdf_.ancho = Edit5->text();
        // checkedId() is -1 when no alignment is selected; it is stored as 0.
        ConfigPdf_.alinear = std::max(0, grupoAlinea_->checkedId());
        if (!GuardaPdf(RutaConfiguracion(QStringLiteral("pdf_cfg.txt")), ConfigPdf_, &error))
            dialogos::Error(this, error);
    }
}

void TForm11::CargaImagenes()
{
    // Each picture on its own: one missing file must not cost the others.
    CargaDiagramas();
    CargaImagen(Image8, QStringLiteral("imagenes/exp22.png"));
    const bool hay9 = CargaImagen(Image9, QStringLiteral("imagenes/exp11.png"));
    Image8->move(0, 0);
    // The children are placed by hand. With a first picture of 400x300 and a second of 500x200,
    // the second goes to (30, 301), one pixel row below the first, and the canvas becomes 530x501:
    // max(400, 30 + 500) wide and 300 + 1 + 200 high. Changing either offset means changing the
    // resize below as well.
    Image9->move(30, Image8->height() + 1);
    QWidget *lienzo = AdvScrollBox6->widget();
    lienzo->resize(std::max(Image8->width(), hay9 ? 30 + Image9->width() : 0),
                   Image8->height() + (hay9 ? 1 + Image9->height() : 0));
}

// The two stylesheets of " Cadena ", compiled once now so that a missing one
// is told at start-up rather than as "|error" on the page.  Start-up goes on
// either way; the page then shows the failed transform.
void TForm11::CargaHojasCadena()
{
    Hojas_ = HojasCadena::instaladas();
    // A sheet that fails does not end the loop, so each failing one is reported in its own
    // message.
    for (const QString &hoja : {Hojas_.nomina12, Hojas_.cfdi33, Hojas_.cfdi40}) {
        QString motivo;
        if (CompilaHojaXslt(hoja, &motivo))
            continue;
        QString texto = QStringLiteral("No se encuentra el archivo: ") + QDir::toNativeSeparators(hoja);
        // A file that is there but does not compile gets its reason too.
        if (QFileInfo::exists(hoja) && !motivo.isEmpty())
            texto += QLatin1Char('\r') + motivo;
        dialogos::Error(this, texto);
    }
}

// Runs after Arranque, so changes made from here on do reach the handlers; PrimeraMuestra ticks
// its boxes with these connections in place.
void TForm11::ConectaControles()
{
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
    connect(bCancelar, &QPushButton::clicked, this, &TForm11::bCancelarClick);
    connect(bSeleccTodos, &QPushButton::clicked, this, &TForm11::bSeleccTodosClick);
    connect(Button15, &QPushButton::clicked, this, &TForm11::Button15Click);
    connect(Button5, &QPushButton::clicked, this,
            [this] { PopupMenu1->popup(frameGeometry().topLeft() + QPoint(200, 200)); });
    // The signal's position is relative to the list's viewport, not to the list itself, hence the
    // viewport in the mapping.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(p)); });

    // A box changed by another handler runs its own handler only when its
    // state really changes: that is what toggled() gives.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { Refresca(); });
    connect(CheckBox7, &QCheckBox::toggled, this, [this] { Refresca(); });
    // Each version box passes the other one to the shared handler, which is how the pair excludes
    // each other. The payroll boxes below pass both themselves and their partner.
    connect(CheckBox16, &QCheckBox::toggled, this, [this](bool m) { CheckBoxVersionCambia(CheckBox17, m); });
    connect(CheckBox17, &QCheckBox::toggled, this, [this](bool m) { CheckBoxVersionCambia(CheckBox16, m); });
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm11::CheckBox2Cambia);
    connect(CheckBox3, &QCheckBox::toggled, this, &TForm11::CheckBox3Cambia);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm11::CheckBox4Cambia);
    connect(CheckBox9, &QCheckBox::toggled, this, [this](bool m) { CheckBoxNominaCambia(CheckBox9, CheckBox15, m); });
    connect(CheckBox15, &QCheckBox::toggled, this, [this](bool m) { CheckBoxNominaCambia(CheckBox15, CheckBox9, m); });
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool m) { CheckBoxRfcCambia(m, Label1, Edit1, Button3); });
    connect(chkReceptor, &QCheckBox::toggled, this, [this](bool m) { CheckBoxRfcCambia(m, Label2, Edit2, Button4); });
    connect(Button3, &QPushButton::clicked, this, [this] { Refresca(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Refresca(); });
    // Enter goes through the button rather than calling Refresca directly, so it does nothing
    // while the button is disabled.
    connect(Edit1, &QLineEdit::returnPressed, Button3, &QPushButton::click);
    connect(Edit2, &QLineEdit::returnPressed, Button4, &QPushButton::click);
    // The position in this array is the number handed to FechaMarcada and FechaCambia: 0 for
    // ckFecPago, 1 for ckFecIni, 2 for ckFecFin. Reordering the pairs changes what those handlers
    // receive.
    const std::array<std::pair<QCheckBox *, QDateEdit *>, 3> fechas{
        std::pair{ckFecPago, AdvDate1}, std::pair{ckFecIni, AdvDate2}, std::pair{ckFecFin, AdvDate3}};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the lambda outlives the loop.
        connect(fechas[i].first, &QCheckBox::toggled, this, [this, i](bool m) { FechaMarcada(i, m); });
        connect(fechas[i].second, &QDateEdit::dateChanged, this, [this, i] { FechaCambia(i); });
    }

    // The list's model must already be set here: setting another one gives the view a new
    // selection model, and these two connections would stay with the old one. A click on a
    // different entry can raise both signals and clicked as well, so ProgramaRefresco may be
    // called several times for one gesture.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm11::ProgramaRefresco);
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TForm11::ProgramaRefresco);
    // A click on the entry that is already current changes neither, and
    // still reads the file again.
    connect(ListBox1, &QAbstractItemView::clicked, this, &TForm11::ProgramaRefresco);
    connect(AdvPageControl2, &QTabWidget::currentChanged, this, [this] { CambioPagina(); });
    connect(AdvPageControl5, &QTabWidget::currentChanged, this, [this] { CambioPagina(); });
    connect(AdvPageControl4, &QTabWidget::currentChanged, this, [this] { RefrescaSeleccion(); });
    // The box beside the text's options opens the original strings.
    connect(TextoXml_->PanelCadena, &PanelDobleClic::dobleClic, this,
            [this] { AdvPageControl4->setCurrentWidget(AdvTabSheet8); });

    connect(bGuardaHTML, &QPushButton::clicked, this, &TForm11::bGuardaHTMLClick);
    connect(chDesglosa, &QCheckBox::clicked, this, &TForm11::chDesglosaClick);
    connect(btnVerenTabla, &QPushButton::clicked, this, &TForm11::btnVerenTablaClick);
    ConectaTablas();
    ConectaSuma();
    ConectaAnual();
    ConectaAuditoria();
    ConectaEstado();
    // "Verificar" itself is wired inside the " CBB " page.
    connect(Image2, &ImagenCbb::dobleClic, this, &TForm11::VerificarClick);
    // The mail page shares the window's single runner, so its jobs take their turn with the scan
    // and the PDF runs.
    Correo_->conecta(Fondo_);
}

bool TForm11::OcupadoCorreo() const
{
    return Correo_->ocupado();
}

void TForm11::FijaGeneradorPdfCorreo(std::function<bool(const QString &rutaXml, const QString &rutaPdf)> f)
{
    Correo_->fijaGeneradorPdf(std::move(f));
}

bool TForm11::EligeRaiz(const QString &carpeta)
{
    // Also false for a path that names a file. Returning here leaves the previous root and its
    // list untouched.
    if (!QFileInfo(carpeta).isDir()) {
        dialogos::Error(this, QStringLiteral("No existe la carpeta:\r%1").arg(QDir::toNativeSeparators(carpeta)));
        return false;
    }
    Raiz_ = QDir::toNativeSeparators(QDir(carpeta).absolutePath());
    // LlenaLista skips the scan while this flag says the list is complete, so it must be cleared
    // first or a new root would keep the old entries.
    ListaLlena = false;
    // The scan may still be running when this returns; enBusqueda_ then decides whether the
    // document pages open now or when the scan ends.
    LlenaLista();
    Button1->setToolTip(Raiz_);
    // The document pages appear once the first scan has ended.
    if (enBusqueda_)
        paginasTrasBusqueda_ = true;
    else
        MuestraPaginasDocumento();
    return true;
}

// The bar under the list: a 2-pixel line while it has nothing to offer.
void TForm11::AbrePanel8(bool abierto)
{
    for (QPushButton *b : {bSeleccTodos, Button15, Button5})
        b->setVisible(abierto);
    Panel8->setFixedHeight(abierto ? bSeleccTodos->sizeHint().height() : 2);
}

// Undoes, once only, the hiding done in Arranque. Later root changes find paginasAbiertas_ set and
// change nothing.
void TForm11::MuestraPaginasDocumento()
{
    if (!paginasAbiertas_) {
        paginasAbiertas_ = true;
        AdvPageControl2->show();
        AdvPageControl2->setEnabled(true);
        Label19->show();
        Bienvenida->hide();
        ListBox1->setEnabled(true);
    }
}

void TForm11::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // A window can receive several show events, for instance when it is hidden and shown again;
    // only the first one may start the command line's scan.
    if (!yaMostrada_) {
        yaMostrada_ = true;
        // After the window is on screen, so that a missing folder's message
        // has a window to sit on.
        QTimer::singleShot(0, this, &TForm11::PrimeraMuestra);
    }
}

void TForm11::PrimeraMuestra()
{
    if (!escanearAlMostrar_)
        return;
    escanearAlMostrar_ = false;
    // The filters go into the controls before EligeRaiz because the scan takes its filters from
    // there. A side without an RFC keeps its box as it was.
    if (!RfcEmisorParam.isEmpty() || !RfcReceptorParam.isEmpty()) {
        AdvPageControl3->setCurrentWidget(HojaRfcs);
        if (!RfcEmisorParam.isEmpty()) {
            // Ticked before the text is set, so that the box's handler has already run when the
            // RFC arrives.
            CheckBox5->setChecked(true);
            Edit1->setText(RfcEmisorParam);
        }
        if (!RfcReceptorParam.isEmpty()) {
            chkReceptor->setChecked(true);
            Edit2->setText(RfcReceptorParam);
        }
    }
    EligeRaiz(CarpetaInicio_);
}

void TForm11::closeEvent(QCloseEvent *e)
{
    // Whatever runs stops at its next check, a connection's wait included,
    // and is waited for; the queued jobs are dropped.
    Fondo_->cierra();
    // Saved after the runner has closed, so no background job is still at work while the controls
    // are read and the files written.
    GuardaConfiguracion();
    // A close event can also reach a window that is not on screen; the geometry saved earlier is
    // then kept.
    if (isVisible())
        GuardaGeometria();
    e->accept();
}

// Gives a click to two widgets that have no clicked signal of their own, a label and a frame.
// Returning true consumes the event, and whatever is not handled here goes on to the base class.
bool TForm11::eventFilter(QObject *objeto, QEvent *e)
{
    if (objeto == Image10 && e->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(Pagina));
        return true;
    }
    if (objeto == Panel14 && e->type() == QEvent::MouseButtonDblClick) {
        Panel14DobleClic();
        return true;
    }
    return QMainWindow::eventFilter(objeto, e);
}
