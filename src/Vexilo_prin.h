#pragma once
// The main window: every control of the program, the record of the current
// document and the moments of the window's life.  The methods live in one
// file per facet:
//   Vexilo_prin.cpp          start-up, first showing, activation, shutdown, settings
//   Vexilo_prinDiseno.cpp    the controls and their layout
//   Vexilo_prinLista.cpp     list refresh with the background scan, filters, select all / invert
//   Vexilo_prinSeleccion.cpp selection refresh, page change, receipt view, "Guardar HTML"
//   Vexilo_prinPdf.cpp       companion names, "Generar PDF", "Re-generar", the batch
//                            "Genera PDF", the " PDF " preview, "Imprimir", the logo
//   Vexilo_prinPaginas.cpp   the pages' hooks: XML views, QR, original strings, the two
//                            tables and their exports, and those filled by later work
//                            (PDF preview, mail)
//   Vexilo_prinCfdi40.cpp    the filter box of CFDI 4.0
//   Vexilo_prinAnual.cpp     the page " Resumen anual "

#include "cfdi/CadenaOriginal.h"
#include "cfdi/DatosCfdi.h"
#include "cfdi/SacaDatosXML.h"
#include "cfdi/XML1.h"
#include "discovery/FindDocs.h"
#include "pdf/GeneraPdf.h"
#include "pdf/NombresArchivos.h"
#include "pdf/VistaPdf.h"
#include "presentation/HtmlRecibo.h"
#include "shell/Catalogos.h"
#include "shell/Configuracion.h"
#include "tables/TablaResumen.h"
#include "ventana/LineaOrdenes.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CacheEstado;
class CbbPagina;
class ImagenCbb;
class ModeloRutas;
class QAction;
class TResumenAnualPagina;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QShortcut;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QWidget;
class TTablaGrid;
class TTrabajoFondo;
struct ResultadoRelacionados;
class PaginaAuditoria;
class PaginaCorreo;
struct ResultadoSuma;
class VistaXmlDiagramas;
class VistaXmlEstructura;
class VistaXmlTexto;

class TForm11 : public QMainWindow
{
    Q_OBJECT
public:
    // Start-up.  Asks the command line's question when RFCs were given; the
    // scan it asks for runs once the window is first shown.
    explicit TForm11(const OpcionesInicio &opciones = {}, QWidget *padre = nullptr);
    ~TForm11() override;

    // The record of the current document and its HTML page, as the last
    // selection refresh left them.
    const DatosCfdi &Datos() const { return *DatosCfdi_; }
    const QStringList &LineasHtml() const { return LineasHtml_; }
    const QString &Actual() const { return ArchivoActual; }
    // True from the start of a list refresh until its list is complete.
    bool BuscandoArchivos() const { return enBusqueda_; }

    // The root folder, as "Selecciona Directorio" or the command line set it.
    QString Raiz() const { return Raiz_; }
    // Sets the root and refreshes the list, as "Selecciona Directorio" does
    // after the dialog.  False with a Spanish message when it does not exist.
    bool EligeRaiz(const QString &carpeta);

    // The list refresh: runs the scan with the current filters unless a
    // refresh has completed since ListaLlena was last cleared.
    void LlenaLista();
    // The selection refresh and the page change.
    void RefrescaSeleccion();
    void CambioPagina();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    // Vexilo_prinDiseno.cpp
    void CreaControles();
    QWidget *CreaColumnaIzquierda();
    QWidget *CreaBarraSuperior();
    QWidget *CreaPaginaRecibo();
    QWidget *CreaPaginaXml();
    QWidget *CreaPaginaCbb();
    QWidget *CreaPaginaTabla();
    QWidget *CreaPaginaTablaExpandida();
    QWidget *CreaPaginaVexilo();
    QWidget *CreaPaginaOpcionesPdf();
    void ConectaControles();

    // Vexilo_prin.cpp
    void Arranque(const OpcionesInicio &opciones);
    void AjustaTamano();
    void GuardaGeometria();
    void CargaImagenes();
    void CargaHojasCadena();
    void CargaCatalogos();
    void CargaConfiguracion();
    void GuardaConfiguracion();
    void PrimeraMuestra();
    void MuestraPaginasDocumento();
    void AbrePanel8(bool abierto);

    // Vexilo_prinLista.cpp
    void Refresca();
    FiltrosDocs LeeFiltros() const;
    void LanzaBusqueda(const FiltrosDocs &filtros);
    void RecibeAvance(quint64 lote, const QStringList &nuevos);
    void TerminaBusqueda(const ResultadoBusqueda &r);
    void TablasTrasBusqueda();
    void SeleccionaArchivoInicio();
    void LlenaTablaVisible(bool avisa);
    void CheckBox2Cambia(bool marcado);
    void CheckBox3Cambia(bool marcado);
    void CheckBox4Cambia(bool marcado);
    void CheckBoxNominaCambia(QCheckBox *propia, QCheckBox *otra, bool marcado);
    void CheckBoxRfcCambia(bool marcado, QLabel *etiqueta, QLineEdit *edicion, QPushButton *buscar);
    void FechaMarcada(int cual, bool marcado);
    void FechaCambia(int cual);
    void bSeleccTodosClick();
    void Button15Click();
    void Button1Click();
    void bCancelarClick();
    void ProgramaRefresco();
    int Seleccionados() const;
    void ComandosPorSeleccion(int n);
    void VaciaVistasDocumento();

    // Vexilo_prinSeleccion.cpp
    void MuestraRecibo();
    void MuestraLineas();
    void PestanaPdfSegunArchivo();
    void bGuardaHTMLClick();
    void chDesglosaClick(bool marcado);
    void btnVerenTablaClick();
    void Panel14DobleClic();
    void MuestraAvisos(const AvisosLectura &avisos);
    void FijaPagina(QTabWidget *paginas, QWidget *pagina);

    // Vexilo_prinPaginas.cpp: the pages' hooks, the tables and their exports
    void VaciaCbb();
    void MarcaCbbMalFormado();
    void LimpiaQr(bool tambienCbb);
    void CargaDiagramas();
    void EnfocaDiagrama();
    void LlenaGrid();
    void LlenaGrid2();
    void ConectaTablas();
    QStringList RutasSeleccionadas() const;
    ColumnasPorTipo ColumnasDeLaSuma() const;
    bool ExportaXlsx(TTablaGrid *grid);
    void Button8Click();
    void Button14Click();
    void Button16Click();
    void TrasLlenado(TTablaGrid *grid, std::function<void()> despues);
    void AbreBarraTexto(bool abierta);
    void LimpiaTextoXml();
    void LimpiaArbol();
    void FijaPistaTextoXml(const QString &pista);
    void RefrescaTextoXml();
    void RefrescaArbol();
    void RefrescaCadena();
    void GeneraQr();
    bool ExistePdfActual() const;
    void RefrescaVistaPdf();
    void NombresArchivos();
    void VerificarClick();

    // CFDI 4.0 (Vexilo_prinCfdi40.cpp): the version boxes "CFDI 3.3" and
    // "CFDI 4.0" exclude each other.
    QCheckBox *CheckBox17 = nullptr;  // "Incluir solo XML CFDI 4.0"
    void CheckBoxVersionCambia(QCheckBox *otra, bool marcado);

    // ---- E-mail (ventana/PaginaCorreo): directory, connection, mailing run --
public:
    // True while a connection test, a mailing run or the log mail is going on.
    bool OcupadoCorreo() const;
    // The run's missing-PDF hook: when set, a receipt without its PDF gets one
    // (called on the run's thread) before its message is built.
    void FijaGeneradorPdfCorreo(std::function<bool(const QString &rutaXml, const QString &rutaPdf)> f);

private:
    PaginaCorreo *Correo_ = nullptr;  // AdvTabSheet14

    // Vexilo_prinCancelar.cpp: the one runner of the window's long work
    // (Fondo_), its Cancel and Esc; export buttons held while an export runs.
    void ConectaFondo();
    void TablasTrabajando();
    TTrabajoFondo *Fondo_ = nullptr;  // every background run of the window, one at a time

    // ---- PDF facet (Vexilo_prinPdf.cpp) --------------------------------------
    void ConectaPdf();
    OpcionesPdf OpcionesDeLaPagina() const;
    PaginaPdf PaginaDeImpresora() const;
    void bGeneraUnPDFClick();
    // The current document's PDF, written on the job runner; `despues` runs
    // on this thread once it is written.
    void GeneraUnPdfEnFondo(std::function<void()> despues);
    void Button6Click();
    void bGeneraPDFClick();
    void MuestraAvancePdf(const Avance &a);
    void TerminaLotePdf(const ResultadoLotePdf &r);
    void MuestraPdf();
    void DibujaPdf();
    void LimpiaPdf();
    void Button2Click();
    void SeleccionaLogoClick();
    void LimpiarLogoClick();
    NombresCompaneros Companeros_;  // CarpetaXml, NombrePdf, ... of ArchivoActual
    std::unique_ptr<DocumentoPdf> ViewPrintQP;
    int ViewPrintPageNum = 1;
    // The batch runs on Fondo_; a click on "Cancelar" holds it at the next
    // entry until "Desea Cancelar ?" is answered.
    qsizetype lineasLotePdf_ = 0;  // log lines already in the text view
    QWidget *Panel22 = nullptr;
    QWidget *lienzoPdf_ = nullptr;
    QLabel *imgPreview = nullptr, *imgPreview2 = nullptr;
    QPushButton *bLogo = nullptr, *bLimpiarLogo = nullptr;

    // ---- Sum, duplicate UUIDs, related CFDI, copy and zip (Vexilo_prinSuma.cpp)
    void ConectaSuma();
    void bSumarClick();
    void MuestraSuma(const ResultadoSuma &suma);
    void Button11Click();
    void bExcluirRelacionadosClick();
    void bCopiarClick();
    void ZipClick(bool conCarpetas);
    void ExcluyeRelacionados(const ResultadoRelacionados &r);
    void AnotaEnTexto(const QStringList &lineas);

    // Vexilo_prinAuditoria.cpp: "Auditar" and its findings page.
    void ConectaAuditoria();
    void bAuditarClick();
    void AbreDesdeAuditoria(const QString &ruta);
    QPushButton *bAuditar = nullptr;
    PaginaAuditoria *PaginaAuditoria_ = nullptr;

    // Vexilo_prinEstado.cpp: "Estado SAT", the cancelled entries in the
    // list, "Ocultar cancelados" and the receipt page's status line.
    void ConectaEstado();
    void bEstadoSatClick();
    void AplicaOcultarCancelados();
    QString LineaEstadoSat(const QString &uuid);
    QPushButton *bEstadoSat = nullptr;
    QCheckBox *chOcultarCancelados = nullptr;
    QCheckBox *chSumaSinCancelados = nullptr;    // "Sumar +" leaves them out
    std::shared_ptr<CacheEstado> EstadoSat_;     // the window thread's connection, once the file exists
    std::shared_ptr<const ResultadoSuma> Suma_;  // the last Sum shown, for "Ver Tabla"
    QString CarpetaCopia_;                       // FolderDialog2: the folder last chosen

    // ---- " Resumen anual " (Vexilo_prinAnual.cpp)
    void ConectaAnual();
    void ResumenAnualClick();
    void SeleccionaRecibos(const QStringList &rutas);
    void ExportaAnualXlsx();
    void GeneraPdfAnual();
    TResumenAnualPagina *Anual_ = nullptr;
    QAction *mnResumenAnual = nullptr;

    // ---- State of the window ------------------------------------------------
    QString DirPrograma_;
    QString RfcEmisorParam, RfcReceptorParam;
    QString CarpetaInicio_;  // --carpeta or the fixed folder, scanned at first showing
    QString ArchivoInicio_;  // a file named on the command line, selected once its folder is scanned
    bool escanearAlMostrar_ = false;
    bool yaMostrada_ = false;
    bool ListaLlena = false;
    // The run that holds the "Cancelar" above the list (the scan, a batch
    // PDF), and whether the document pages were opened: kept here, never
    // read back from the widgets.
    enum class TrabajoLista { Ninguno, Busqueda, LotePdf };
    TrabajoLista trabajoLista_ = TrabajoLista::Ninguno;
    bool paginasAbiertas_ = false;
    bool Desglosar = false;
    bool TablaPorTipo = false;
    // The per-type columns of the last Sum, taken when "Ver Tabla" is clicked
    // (the refresh that follows reads the current file over the record).
    ColumnasPorTipo ColumnasSuma_;
    bool GuardarCfgPDF = false;
    QString Raiz_;
    QString FiltroFechaPago, FiltroFechaIni, FiltroFechaFin;
    QString ArchivoActual;
    QString LigaVerificacion;
    // The original strings of the current document, as " Cadena " shows them.
    QString CadenaOriginal, CadenaOriginalTFD;
    HojasCadena Hojas_;
    QStringList LineasHtml_;  // the HTML lines list
    ListasConceptos Listas_;  // ListaPercepciones / ListaDeducciones of the last receipt shown
    std::unique_ptr<DatosCfdi> DatosCfdi_;
    XML1 XML1_;
    Catalogos Catalogos_;
    ConfigPdf ConfigPdf_;

    // The background scan, a job of Fondo_.
    quint64 loteActual_ = 0;  // batches and ends of an abandoned scan are dropped
    quint64 idBusqueda_ = 0;  // the runner's number of the latest scan
    QString raizBusqueda_;
    bool enBusqueda_ = false;
    bool refrescoProgramado_ = false;
    bool paginasTrasBusqueda_ = false;  // show the document pages when the scan ends
    int silencio_ = 0;                  // >0 while the window itself changes the selection

    // ---- Controls ----------------------------------------------------------
    ModeloRutas *modelo_ = nullptr;
    QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel5 = nullptr;
    QWidget *Panel8 = nullptr, *Panel16 = nullptr, *Panel21 = nullptr, *Panel25 = nullptr;
    QWidget *Panel11 = nullptr;
    QFrame *Panel14 = nullptr;
    QLabel *Image10 = nullptr, *Image8 = nullptr, *Image9 = nullptr;
    ImagenCbb *Image2 = nullptr;  // the QR of the current document in the side panel
    QLabel *Label3 = nullptr, *Label19 = nullptr, *Panel24 = nullptr, *Pie = nullptr, *Bienvenida = nullptr;
    QPushButton *Button1 = nullptr, *bCancelar = nullptr, *bCopiar = nullptr, *bZip = nullptr;
    QPushButton *bZipDir = nullptr, *bSumar = nullptr, *bGeneraPDF = nullptr;
    QPushButton *bSeleccTodos = nullptr, *Button15 = nullptr, *Button5 = nullptr;
    QPushButton *bGuardaHTML = nullptr, *bGeneraUnPDF = nullptr, *btnVerenTabla = nullptr;
    QPushButton *Button2 = nullptr, *Button6 = nullptr;
    QPushButton *Button8 = nullptr, *Button16 = nullptr, *Button11 = nullptr, *bExcluirRelacionados = nullptr;
    QPushButton *Button14 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QCheckBox *chDesglosa = nullptr;
    QProgressBar *AdvWii = nullptr, *ProgressBar1 = nullptr;
    QTabWidget *AdvPageControl1 = nullptr, *AdvPageControl2 = nullptr, *AdvPageControl3 = nullptr;
    QTabWidget *AdvPageControl4 = nullptr, *AdvPageControl5 = nullptr;
    QWidget *AdvTabSheet5 = nullptr, *AdvTabSheet13 = nullptr, *AdvTabSheet21 = nullptr;
    QWidget *AdvTabSheet23 = nullptr, *AdvTabSheet17 = nullptr, *AdvTabSheet18 = nullptr;
    QWidget *AdvTabSheet2 = nullptr, *AdvTabSheet12 = nullptr, *AdvTabSheet11 = nullptr;
    QWidget *AdvTabSheet8 = nullptr, *AdvTabSheet24 = nullptr, *AdvTabSheet6 = nullptr;
    // The sub-pages of "<XML> " and the page " CBB " are these views themselves
    // (the same objects as AdvTabSheet12, 11, 24 and 6).
    VistaXmlEstructura *Estructura_ = nullptr;  // TreeView1, CheckBox11 "Expandir"
    VistaXmlTexto *TextoXml_ = nullptr;         // AdvMemo1, Panel6
    VistaXmlDiagramas *Diagramas_ = nullptr;    // AdvPageControl7, Image4-7
    CbbPagina *Cbb_ = nullptr;                  // Image3, Label4-7, labelLink, btnVerificar
    QWidget *AdvTabSheet3 = nullptr, *AdvTabSheet20 = nullptr, *AdvTabSheet14 = nullptr;
    QWidget *AdvTabSheet29 = nullptr;
    QWidget *HojaFiltros = nullptr, *HojaRfcs = nullptr, *HojaFechas = nullptr;
    QListView *ListBox1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *mnCopiar = nullptr, *mnZip = nullptr, *mnZipDir = nullptr, *mnSumar = nullptr, *mnGeneraPdf = nullptr;
    QTextBrowser *HtmlViewer2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr, *Memo5 = nullptr;
    QComboBox *cmbZoom = nullptr;
    QScrollArea *AdvScrollBox1 = nullptr, *AdvScrollBox6 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox7 = nullptr, *CheckBox2 = nullptr, *CheckBox16 = nullptr;
    QCheckBox *CheckBox9 = nullptr, *CheckBox15 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QCheckBox *CheckBox5 = nullptr, *chkReceptor = nullptr;
    QCheckBox *ckFecPago = nullptr, *ckFecIni = nullptr, *ckFecFin = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QDateEdit *AdvDate1 = nullptr, *AdvDate2 = nullptr, *AdvDate3 = nullptr;
    // " Datos Opcionales PDF "
    QCheckBox *chRegimen = nullptr, *chFormaPago = nullptr, *chMetodoPago = nullptr, *chCantidadLetra = nullptr;
    QCheckBox *chSDiario = nullptr, *chSDI = nullptr, *chFecIniRel = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QGroupBox *rAlinea = nullptr;
    QButtonGroup *grupoAlinea_ = nullptr;
    // " [ Tabla ] " and " [Tabla Expandida] ".
    TTablaGrid *Grid1 = nullptr, *Grid2 = nullptr;
};
