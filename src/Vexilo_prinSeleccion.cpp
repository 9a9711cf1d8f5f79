// The selection refresh and the page change: they keep the visible document
// page in step with the list.  Also the receipt view and its button bar.

#include "Vexilo_prin.h"
#include "pdf/HtmlPdf.h"
#include "presentation/HtmlFactura.h"
#include "presentation/HtmlRecibo.h"
#include "shell/Ayudas.h"
#include "shell/ErrorMotivo.h"
#include "shell/TextoArchivo.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/PaginaAuditoria.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

// The receipt gives four cells of a six-column row 25 % each.  A browser
// shrinks them to fit; QTextDocument takes them literally and leaves the
// deductions one digit wide.  Only the view drops them: the HTML lines list,
// which is what gets saved and mailed, stays as written.
QString HtmlParaVista(const QStringList &lineas)
{
    return SinAnchosDeCelda(lineas.join(QLatin1Char('\n')));
}
}  // namespace

void TForm11::MuestraLineas()
{
    HtmlViewer2->setHtml(HtmlParaVista(LineasHtml_));
}

void TForm11::FijaPagina(QTabWidget *paginas, QWidget *pagina)
{
    // A page chosen by the program is not a page change of the user's.
    const QSignalBlocker bloqueo(paginas);
    paginas->setCurrentWidget(pagina);
}

void TForm11::MuestraAvisos(const AvisosLectura &avisos)
{
    // One box for the whole read, however many entries it could not take.
    if (!avisos.avisos.isEmpty())
        dialogos::Aviso(this, avisos.avisos.join(QLatin1Char('\n')));
    // The versions panel speaks of the last payroll node met: an invoice
    // leaves it as it was.
    if (!avisos.estado.isEmpty())
        Panel24->setText(avisos.estado);
}

void TForm11::RefrescaSeleccion()
{
    // A scan or a batch PDF run is in progress.
    if (trabajoLista_ != TrabajoLista::Ninguno)
        return;

    FijaPistaTextoXml(QString());
    AbreBarraTexto(true);
    VaciaCbb();

    // Like the list box it stands for, the list always has a current entry
    // once it holds any: the first one until the clerk picks another.
    QModelIndex actual = ListBox1->currentIndex();
    if (!actual.isValid() && modelo_->rowCount() > 0)
        actual = modelo_->index(0);

    if (actual.isValid()) {
        ArchivoActual = modelo_->ruta(actual.row());
        ListBox1->setToolTip(ArchivoActual);
        NombresArchivos();
        LimpiaQr(false);

        bool ok = true;
        DatosCfdi_->UUID.clear();
        DatosCfdi_->Desglosar = Desglosar;
        AvisosLectura avisos;
        try {
            XML1_.cargaArchivo(ArchivoActual);
        } catch (const ErrorXml &e) {
            // Not XML, or not readable: say why and show no stale document
            // under the new file's name.
            dialogos::Error(this, TextoError(e));
            ok = false;
            VaciaVistasDocumento();
            ListBox1->setToolTip(ArchivoActual);
            bGeneraUnPDF->hide();
            Panel24->clear();
        }
        if (ok) {
            try {
                SacaDatosXML(XML1_, *DatosCfdi_, &avisos);
            } catch (const std::exception &e) {
                if (CheckBox2->isChecked())
                    dialogos::Aviso(this, dialogos::ConMotivo(QStringLiteral("XML cfdi mal formado."), e));
                VaciaVistasDocumento();
                MarcaCbbMalFormado();
                bGeneraUnPDF->hide();
                ok = false;
            }
            XML1_.libera();
            MuestraAvisos(avisos);
        }

        // A stamp read before a later part failed still gets its QR.
        const QString &uuid = DatosCfdi_->UUID;
        if (!uuid.isEmpty()) {
            FijaPistaTextoXml(uuid);
            if (uuid.size() == 36)
                GeneraQr();
        }

        if (ok) {
            QWidget *pagina = AdvPageControl2->currentWidget();
            QWidget *subXml = AdvPageControl4->currentWidget();
            if (pagina == AdvTabSheet2) {
                if (subXml == AdvTabSheet11) {
                    RefrescaTextoXml();
                } else if (subXml == AdvTabSheet24) {
                    EnfocaDiagrama();
                } else if (subXml == AdvTabSheet12) {
                    RefrescaArbol();
                }
            }
            if (pagina == AdvTabSheet5) {
                if (AdvPageControl5->currentWidget() == AdvTabSheet13)
                    MuestraRecibo();
                PestanaPdfSegunArchivo();
            }
            if (pagina == AdvTabSheet2 && subXml == AdvTabSheet8) {
                // Without a payroll-version filter the strings are not built;
                // the page must not go on showing another document's.
                if (CheckBox9->isChecked() || CheckBox15->isChecked())
                    RefrescaCadena();
                else
                    Memo5->clear();
            }
        }
    }

    LlenaTablaVisible(false);

    const int n = Seleccionados();
    Label19->clear();
    if (n > 1) {
        Label19->setText(QStringLiteral("Archivos seleccionados: %1").arg(n));
        Label3->clear();
        VaciaVistasDocumento();
        bGeneraUnPDF->hide();
        // The empty view says why it is empty.
        HtmlViewer2->setPlaceholderText(
            QStringLiteral("%1: haga clic en uno solo para ver su recibo. Los botones de arriba (Copiar, Sumar, "
                           "Genera PDF...) trabajan con toda la selección.")
                .arg(Cuenta(n, u"archivo seleccionado", u"archivos seleccionados")));
    }
    ComandosPorSeleccion(n);
    if (n > 0)
        Label3->clear();
}

void TForm11::MuestraRecibo()
{
    HtmlViewer2->setPlaceholderText(QString());
    btnVerenTabla->hide();
    LineasHtml_.clear();
    HtmlViewer2->clear();
    try {
        if (DatosCfdi_->EsNomina)
            HtmlRecibo(*DatosCfdi_, Catalogos_, LineasHtml_, &Listas_);
        else
            HtmlFactura(*DatosCfdi_, LineasHtml_);
    } catch (const std::exception &e) {
        // An amount that is not a number: the view stays empty.
        LineasHtml_.clear();
        dialogos::Error(this, TextoError(e));
        return;
    }
    // What the status cache knows, before the closing tags.
    const QString estado = LineaEstadoSat(DatosCfdi_->UUID);
    if (!estado.isEmpty())
        LineasHtml_.insert(std::max<qsizetype>(0, LineasHtml_.size() - 1),
                           QStringLiteral("<p>%1</p>").arg(estado.toHtmlEscaped()));
    MuestraLineas();
}

void TForm11::PestanaPdfSegunArchivo()
{
    const bool pdf = ExistePdfActual();
    const int indice = AdvPageControl5->indexOf(AdvTabSheet21);
    const bool enPdf = AdvPageControl5->currentWidget() == AdvTabSheet21;
    {
        const QSignalBlocker bloqueo(AdvPageControl5);
        if (enPdf && !pdf)
            AdvPageControl5->setCurrentWidget(AdvTabSheet13);
        AdvPageControl5->setTabVisible(indice, pdf);
    }
    bGeneraUnPDF->setVisible(!pdf);
    if (enPdf && !pdf) {
        // Back on " HTML " it shows this document, not the one before.
        MuestraRecibo();
    } else if (enPdf) {
        RefrescaVistaPdf();
        AdvScrollBox1->setFocus();
    }
}

void TForm11::CambioPagina()
{
    QWidget *pagina = AdvPageControl2->currentWidget();
    if (pagina == AdvTabSheet29) {
        AdvScrollBox6->setFocus();
    } else if (pagina == AdvTabSheet5) {
        ListBox1->setEnabled(true);
        RefrescaSeleccion();
        if (AdvPageControl5->currentWidget() == AdvTabSheet23) {
            GuardarCfgPDF = true;
            Button6->show();
        }
    } else if (pagina == AdvTabSheet2) {
        ListBox1->setEnabled(true);
        RefrescaSeleccion();
    } else if (pagina == PaginaAuditoria_) {
        // The findings stay as the audit left them.
    } else {
        LlenaTablaVisible(true);
    }
}

void TForm11::bGuardaHTMLClick()
{
    // 20 lines or fewer is no page (a failed read leaves at most a stub).
    if (LineasHtml_.size() <= 20)
        return;
    const QFileInfo xml(ArchivoActual);
    const QString sugerido = ArchivoActual.isEmpty() ? QString()
                                                     : xml.absolutePath() + QLatin1Char('/') + xml.completeBaseName()
                                                           + QStringLiteral(".html");
    const QString ruta = dialogos::GuardarArchivo(this, QStringLiteral("Guardar HTML"),
                                                  QStringLiteral("Archivo HTML (*.html)"), sugerido);
    if (ruta.isEmpty())
        return;
    QString error;
    if (!EscribeLineas(ruta, LineasHtml_, &error))
        dialogos::Error(this, error);
}

void TForm11::chDesglosaClick(bool marcado)
{
    Desglosar = marcado;
    DatosCfdi_->Desglosar = marcado;
    RefrescaSeleccion();
}

void TForm11::btnVerenTablaClick()
{
    // Taken now: the refresh below reads the current file into the record.
    ColumnasSuma_ = ColumnasDeLaSuma();
    TablaPorTipo = true;
    btnVerenTabla->hide();
    FijaPagina(AdvPageControl2, AdvTabSheet3);
    RefrescaSeleccion();
    ListBox1->setEnabled(false);
}

void TForm11::Panel14DobleClic()
{
    QFont elegida = HtmlViewer2->document()->defaultFont();
    if (!dialogos::Fuente(this, elegida))
        return;
    // Only the name and the size are taken; the look-alike stays behind it.
    QFont fuente = HtmlViewer2->document()->defaultFont();
    fuente.setFamilies({elegida.family(), QStringLiteral("DejaVu Sans")});
    fuente.setPointSizeF(elegida.pointSizeF());
    HtmlViewer2->setFont(fuente);
    HtmlViewer2->document()->setDefaultFont(fuente);
    if (!LineasHtml_.isEmpty())
        MuestraLineas();
}
