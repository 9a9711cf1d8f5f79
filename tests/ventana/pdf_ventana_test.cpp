// The PDF facet of the window: "Generar PDF", the " PDF " preview with its
// zoom and wheel, "Re-generar" with a logo, a broken PDF, "Imprimir" to a
// PDF file, and the batch "Genera PDF" with its log, messages and Cancel.

#include "Ayuda.h"
#include "pdf/VistaPdf.h"
#include "ventana/DialogoImpresion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWheelEvent>

#include <Qsci/qsciscintilla.h>

using namespace prueba_ventana;

namespace {

// Makes PDFs of receipts through the window's buttons and checks the files, the preview, the
// printed copy and the log. Each test has Carpeta() write its receipts to a folder of its own and
// opens a window there. The single-receipt tests pick an entry with Elige() and wait for its text
// before they press a button, as the PDF is made from the entry read. The batch tests select the
// whole list and run to the end, to a cancel or to a close. Work is done in the background, so
// results are waited for.
void Elige(TForm11 &w, const QString &archivo)
{
    auto *lista = Control<QListView>(&w, "ListBox1");
    const QAbstractItemModel *m = lista->model();
    // The slash makes the whole file name count: "r1.xml" matches ".../r1.xml" but not
    // ".../ar1.xml".
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString().endsWith(QLatin1Char('/') + archivo)) {
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(m->index(i, 0)).center());
            return;
        }
    // Fails the test when no entry matches, but returns from this helper alone, so the caller's
    // next wait still runs.
    QFAIL(qPrintable(archivo));
}

// Size of the picture a label holds. With no picture the pixmap is null and the size 0 x 0, so
// callers can wait on it before the page has been drawn.
QSize Tamano(TForm11 &w, const char *imagen)
{
    return Control<QLabel>(&w, imagen)->pixmap().size();
}

// Sends a wheel event to the middle of the widget. The pixel delta is left empty and delta goes in
// as the angle, where 120 is one notch and a negative value scrolls down. sendEvent() delivers it
// before returning, so the scroll bar can be read at once.
void Rueda(QWidget *destino, int delta)
{
    const QPointF centro(destino->width() / 2.0, destino->height() / 2.0);
    QWheelEvent e(centro, destino->mapToGlobal(centro), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(destino, &e);
}

// Text of the log box. It is looked up by class and name, and the box must exist, as the pointer
// is used unchecked.
QString Log(TForm11 &w)
{
    return w.findChild<QsciScintilla *>(QStringLiteral("AdvMemo1"))->text();
}

}  // namespace

class PdfVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

    // Writes receipts r1.xml, r2.xml and so on, and returns the folder, or an empty string as soon
    // as one can't be written. The number is padded to the twelve digits of the UUID's last group:
    // 7 gives 000000000007, so no two receipts of a folder share a UUID. It also ends the
    // employee's name, by which tests tell that a receipt has been read.
    QString Carpeta(const QString &nombre, int recibos)
    {
        const QString carpeta = dir_.filePath(nombre);
        for (int i = 1; i <= recibos; ++i) {
            const QString uuid = QStringLiteral("11111111-2222-3333-4444-%1").arg(i, 12, 10, QLatin1Char('0'));
            if (!Escribe(carpeta + QStringLiteral("/r%1.xml").arg(i),
                         Caso(QStringLiteral("n12_cfdi33"), {QStringLiteral("--uuid"), uuid, QStringLiteral("--nombre"),
                                                             QStringLiteral("EMPLEADO NUMERO %1").arg(i)})))
                return {};
        }
        return carpeta;
    }

private slots:
    // Follows one receipt from its page to the PDF preview. Zoom and wheel are tested in the same
    // window since they need a page on show.
    void generarPdfMuestraLaVistaConZoomYRueda()
    {
        const QString carpeta = Carpeta(QStringLiteral("uno"), 1);
        QVERIFY(!carpeta.isEmpty());
        Buzon buzon;
        TForm11 w;
        Abre(w, carpeta);
        Elige(w, QStringLiteral("r1.xml"));
        // The receipt is read after the click on the list has returned, so the button is not
        // pressed until the employee's name is there.
        QTRY_VERIFY(
            Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText().contains(QStringLiteral("EMPLEADO NUMERO 1")));
        QVERIFY(!Control<QPushButton>(&w, "bGeneraUnPDF")->isHidden());
        Control<QPushButton>(&w, "bGeneraUnPDF")->click();
        QTRY_VERIFY(!w.LineasHtml().isEmpty());  // written on the job runner
        // The text of the first message is taken when there is one; first() must not be called on
        // an empty list.
        QVERIFY2(buzon.mensajes.isEmpty(), buzon.mensajes.isEmpty() ? "" : qPrintable(buzon.mensajes.first().texto));
        QVERIFY(QFile::exists(carpeta + QStringLiteral("/r1.pdf")));
        QVERIFY(QFile::exists(carpeta + QStringLiteral("/r1.jpg")));
        auto *paginas = Control<QTabWidget>(&w, "AdvPageControl5");
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("AdvTabSheet21"));
        QVERIFY(paginas->isTabVisible(paginas->indexOf(paginas->currentWidget())));
        QVERIFY(Control<QPushButton>(&w, "bGeneraUnPDF")->isHidden());
        // The printable page is now the HTML lines list.
        QVERIFY(w.LineasHtml().join(QString()).contains(QStringLiteral("RECIBO DE NOMINA")));

        // Start-up zoom "50%": 48 dots per inch of a Letter page.
        QTRY_COMPARE(Tamano(w, "imgPreview"), QSize(408, 528));
        // The page count comes from the file, so the test holds for a receipt of one page or more.
        // The second picture shows when there is a second page.
        const int paginasPdf = DocumentoPdf::Abre(carpeta + QStringLiteral("/r1.pdf"))->paginas();
        QCOMPARE(!Control<QLabel>(&w, "imgPreview2")->isHidden(), paginasPdf > 1);
        if (paginasPdf > 1)
            QCOMPARE(Control<QLabel>(&w, "imgPreview2")->pos(), QPoint(10, 528 + 16));
        // Entry 3 draws a Letter page at 96 dots per inch: 8.5 x 96 = 816 and 11 x 96 = 1056. The
        // picture is redrawn before setCurrentIndex() returns, so there is no wait.
        Control<QComboBox>(&w, "cmbZoom")->setCurrentIndex(3);
        QCOMPARE(Tamano(w, "imgPreview"), QSize(816, 1056));
        // Entry 0 is 24 dots per inch: 8.5 x 24 = 204 and 11 x 24 = 264.
        Control<QComboBox>(&w, "cmbZoom")->setCurrentIndex(0);
        QCOMPARE(Tamano(w, "imgPreview"), QSize(204, 264));
        QCOMPARE(Control<QLabel>(&w, "imgPreview")->pos(), QPoint(10, 10));

        // One wheel event, one 16-pixel step, whatever its size.
        Control<QComboBox>(&w, "cmbZoom")->setCurrentIndex(3);
        auto *caja = Control<QScrollArea>(&w, "AdvScrollBox1");
        QCOMPARE(caja->verticalScrollBar()->value(), 0);
        // The positions go 0, 16, 32, 16. The second event is three notches in one and still moves
        // 16 pixels, where counting notches would give 64.
        Rueda(caja->viewport(), -120);
        QCOMPARE(caja->verticalScrollBar()->value(), 16);
        Rueda(caja->viewport(), -360);
        QCOMPARE(caja->verticalScrollBar()->value(), 32);
        Rueda(caja->viewport(), 120);
        QCOMPARE(caja->verticalScrollBar()->value(), 16);
    }

    // Makes the PDF three times in one window: without a logo, with one and again without. The
    // logo is looked for in the HTML lines from which the printable page is made, not in the PDF
    // itself.
    void reGenerarTomaElLogo()
    {
        const QString carpeta = Carpeta(QStringLiteral("logo"), 1);
        QImage logo(64, 32, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        const QString rutaLogo = dir_.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(rutaLogo));
        Buzon buzon;
        TForm11 w;
        Abre(w, carpeta);
        Elige(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(
            Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText().contains(QStringLiteral("EMPLEADO NUMERO 1")));
        Control<QPushButton>(&w, "bGeneraUnPDF")->click();
        QTRY_VERIFY(!w.LineasHtml().isEmpty());  // written on the job runner
        QVERIFY(QFile::exists(carpeta + QStringLiteral("/r1.pdf")));
        QVERIFY(!w.LineasHtml().join(QString()).contains(rutaLogo));

        // The path that buzon hands back when "bLogo" asks for a file.
        buzon.ruta = rutaLogo;
        Control<QPushButton>(&w, "bLogo")->click();
        QCOMPARE(Control<QLineEdit>(&w, "Edit3")->text(), rutaLogo);
        // Blanks around the path must be dropped: the check below wants it right after the opening
        // quote of src.
        Control<QLineEdit>(&w, "Edit3")->setText(QStringLiteral("  ") + rutaLogo + QStringLiteral(" "));
        Control<QPushButton>(&w, "Button6")->click();
        // The lines of the first PDF were there before this click, so the wait relies on the click
        // emptying them before it returns.
        QTRY_VERIFY(!w.LineasHtml().isEmpty());  // written on the job runner
        QVERIFY(w.LineasHtml().join(QString()).contains(QStringLiteral("<img src=\"") + rutaLogo + QLatin1Char('"')));
        QVERIFY(QFile::exists(carpeta + QStringLiteral("/r1.pdf")));
        QVERIFY(Control<QPushButton>(&w, "Button6")->isHidden());
        QTRY_COMPARE(Tamano(w, "imgPreview"), QSize(408, 528));

        // "Limipiar" empties the box and the logo of the next PDF.
        Control<QPushButton>(&w, "bLimpiarLogo")->click();
        QVERIFY(Control<QLineEdit>(&w, "Edit3")->text().isEmpty());
        // click() works on an enabled button even while it is hidden, as Button6 was seen to be
        // above.
        Control<QPushButton>(&w, "Button6")->click();
        QTRY_VERIFY(!w.LineasHtml().isEmpty());  // written on the job runner
        QVERIFY(!w.LineasHtml().join(QString()).contains(QStringLiteral("logo.png")));
    }

    // A file that starts like a PDF but holds none lies beside r2.xml before the window opens.
    // Choosing that receipt is enough to have it opened, with no button pressed.
    void pdfRotoAvisa()
    {
        const QString carpeta = Carpeta(QStringLiteral("roto"), 2);
        QVERIFY(Escribe(carpeta + QStringLiteral("/r2.pdf"), "%PDF-1.4\nno es un pdf\n"));
        Buzon buzon;
        TForm11 w;
        Abre(w, carpeta);
        Elige(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(
            Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText().contains(QStringLiteral("EMPLEADO NUMERO 1")));
        Control<QPushButton>(&w, "bGeneraUnPDF")->click();
        QTRY_VERIFY(!w.LineasHtml().isEmpty());  // written on the job runner
        // A good page has to be on show first; otherwise the empty picture checked at the end
        // would prove nothing.
        QTRY_COMPARE(Tamano(w, "imgPreview"), QSize(408, 528));
        Elige(w, QStringLiteral("r2.xml"));
        QTRY_VERIFY(buzon.textos(dialogos::Tipo::Error).contains(QStringLiteral("No se puede abrir el pdf.")));
        QVERIFY(Control<QLabel>(&w, "imgPreview")->pixmap().isNull());
    }

    void imprimirAUnArchivoPdf()
    {
        const QString carpeta = Carpeta(QStringLiteral("imprimir"), 1);
        const QString salida = dir_.filePath(QStringLiteral("impreso.pdf"));
        Buzon buzon;
        int paginasDialogo = 0;
        // The function gets the printer as the window has set it up, so toPage() read here is the
        // last page offered to the user. Returning true accepts the dialog. It holds references to
        // locals of this test, so it is taken out again right after the print.
        dialogos::FijaContestadorImpresion([&](QPrinter &impresora) {
            paginasDialogo = impresora.toPage();
            impresora.setOutputFormat(QPrinter::PdfFormat);
            impresora.setOutputFileName(salida);
            impresora.setResolution(150);
            return true;
        });
        TForm11 w;
        Abre(w, carpeta);
        Elige(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(
            Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText().contains(QStringLiteral("EMPLEADO NUMERO 1")));
        Control<QPushButton>(&w, "bGeneraUnPDF")->click();
        QTRY_VERIFY(!w.LineasHtml().isEmpty());  // written on the job runner
        // The dialog function is removed and the output opened straight after this line, so the
        // printing has to be finished when click() returns.
        Control<QPushButton>(&w, "Button2")->click();
        dialogos::FijaContestadorImpresion({});
        const int paginas = DocumentoPdf::Abre(carpeta + QStringLiteral("/r1.pdf"))->paginas();
        // Three counts must agree: the range offered in the dialog, the pages of the receipt's PDF
        // and the pages of the printed file.
        QCOMPARE(paginasDialogo, paginas);
        const auto impreso = DocumentoPdf::Abre(salida);
        QVERIFY(impreso);
        QCOMPARE(impreso->paginas(), paginas);
        // The sheet carries the page: ink where the receipt has it.
        const QImage hoja = impreso->Imagen(1, 24);
        int tinta = 0;
        // Adds 1 for each pixel darker than the middle grey. A blank sheet gives 0, so more than
        // 100 means that something was drawn.
        for (int y = 0; y < hoja.height(); ++y)
            for (int x = 0; x < hoja.width(); ++x)
                tinta += qGray(hoja.pixel(x, y)) < 128;
        QVERIFY(tinta > 100);
    }

    // Runs a batch of three to its end and checks the joined file, the question asked before the
    // start, the log and the state the window is left in.
    void loteConBitacoraYUnion()
    {
        const QString carpeta = Carpeta(QStringLiteral("lote"), 3);
        const QString salida = dir_.filePath(QStringLiteral("salida-lote"));
        QDir().mkpath(salida);
        Buzon buzon;
        buzon.ruta = salida;
        // Answer to the question whether to delete the folder's PDFs first; "no" lets the run go
        // on without deleting.
        buzon.respuesta = QStringLiteral("no");
        TForm11 w;
        Abre(w, carpeta);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        QTRY_VERIFY(!Control<QPushButton>(&w, "bGeneraPDF")->isHidden());
        Control<QPushButton>(&w, "bGeneraPDF")->click();
        // The joined file carries the number of receipts in its name: three give Recibos_3.pdf.
        const QString unido = salida + QStringLiteral("/Recibos_3.pdf");
        // The notice comes last, after the three PDFs and the joined one are written. That can
        // take longer than the five seconds Qt Test waits by default, hence the minute.
        QTRY_VERIFY_WITH_TIMEOUT(
            buzon.textos(dialogos::Tipo::Aviso).contains(QStringLiteral("Archivo con los 3 PDF juntos: \r") + unido),
            60000);
        QVERIFY(buzon.textos(dialogos::Tipo::Pregunta)
                    .contains(QStringLiteral("Desea borrar los archivos .pdf del directorio: ") + salida
                              + QStringLiteral(" antes de iniciar ?")));
        QVERIFY(QFile::exists(unido));
        const QString log = Log(w);
        QCOMPARE(log.count(QStringLiteral("Generando: ")), 3);
        QVERIFY(log.contains(QStringLiteral("Archivo con los 3 PDF juntos: ") + unido));
        QTRY_VERIFY(Control<QWidget>(&w, "Panel25")->isHidden());
        QTRY_VERIFY(!w.BuscandoArchivos());
        QVERIFY(Control<QPushButton>(&w, "bCancelar")->isHidden());
        // Read a second time on purpose: the log must outlast the end of the run and the new
        // search of the folder.
        QVERIFY(Log(w).contains(QStringLiteral("Generando: ")));
        // The bar is left at the number of receipts and not set back to zero.
        QCOMPARE(Control<QProgressBar>(&w, "ProgressBar1")->value(), 3);
    }

    // Forty receipts keep the batch busy long enough for the cancel to find work left over.
    void loteCancelado()
    {
        const QString carpeta = Carpeta(QStringLiteral("cancelar"), 40);
        const QString salida = dir_.filePath(QStringLiteral("salida-cancelar"));
        QDir().mkpath(salida);
        Buzon buzon;
        buzon.ruta = salida;
        // This one answer serves two questions, the one about deleting files and "Desea Cancelar
        // ?", where "no" would let the batch go on.
        buzon.respuesta = QStringLiteral("si");
        TForm11 w;
        Abre(w, carpeta);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        QTRY_VERIFY(!Control<QPushButton>(&w, "bGeneraPDF")->isHidden());
        Control<QPushButton>(&w, "bGeneraPDF")->click();
        // The button must be there as soon as the click returns; a wait here would let the batch
        // get ahead.
        QVERIFY(!Control<QPushButton>(&w, "bCancelar")->isHidden());
        Control<QPushButton>(&w, "bCancelar")->click();
        QVERIFY(buzon.textos(dialogos::Tipo::Pregunta).contains(QStringLiteral("Desea Cancelar ?")));
        QTRY_VERIFY_WITH_TIMEOUT(Control<QWidget>(&w, "Panel25")->isHidden(), 60000);
        const QStringList avisos = buzon.textos(dialogos::Tipo::Aviso);
        QVERIFY(!avisos.isEmpty());
        // A cancelled run still ends with a notice, but not with the one about the joined file.
        QVERIFY(!avisos.last().startsWith(QStringLiteral("Archivo con los 40 ")));
        QVERIFY(QDir(salida).entryList({QStringLiteral("r*.pdf")}, QDir::Files).size() < 40);
    }

    // Closes the window with a batch under way. The receipts are as many as in loteCancelado(),
    // for the same reason.
    void cerrarDuranteElLote()
    {
        const QString carpeta = Carpeta(QStringLiteral("cerrar"), 40);
        const QString salida = dir_.filePath(QStringLiteral("salida-cerrar"));
        QDir().mkpath(salida);
        Buzon buzon;
        buzon.ruta = salida;
        buzon.respuesta = QStringLiteral("no");
        {
            // The inner scope destroys the window as well, so the checks after it see what is left
            // on disk once the window is gone, while buzon is still alive.
            TForm11 w;
            Abre(w, carpeta);
            Control<QPushButton>(&w, "bSeleccTodos")->click();
            QTRY_VERIFY(!Control<QPushButton>(&w, "bGeneraPDF")->isHidden());
            Control<QPushButton>(&w, "bGeneraPDF")->click();
            w.close();
        }
        // Closing stopped the run at its next entry and waited for it.
        QTest::qWait(50);
        // The joined file is made from a complete run, so neither it nor the full set of forty
        // PDFs may be there.
        QVERIFY(!QFile::exists(salida + QStringLiteral("/Recibos_40.pdf")));
        QVERIFY(QDir(salida).entryList({QStringLiteral("r*.pdf")}, QDir::Files).size() < 40);
    }
};

QTEST_MAIN(PdfVentana)
#include "pdf_ventana_test.moc"
