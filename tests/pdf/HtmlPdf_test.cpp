/*
 * Checks the PDF output from end to end: generated receipts go through LeeCfdi and GeneraUnPdf,
 * small pages straight through HTML_PDF, and the files are read back with poppler's tools, zbarimg
 * and DocumentoPdf. ReciboEnDisco prepares the receipt tests, each with its own temporary folder,
 * so they share no files. The last test draws an existing PDF onto a new one and measures where
 * the ink falls.
 */
#include "pdf/HtmlPdf.h"

#include "Herramientas.h"
#include "Utilidades.h"
#include "cfdi/SacaDatosXML.h"
#include "pdf/GeneraPdf.h"
#include "pdf/VistaPdf.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace prueba_pdf;

namespace {

// Has to be the folio the generator writes into its default case, as the tests look for it in the
// page's text and in the QR link.
const QString Uuid = QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F");

// The receipt case of the generator, with its PDF written beside it as
// "Generar PDF" does.
struct ReciboEnDisco
{
    // Removed together with the object, so the three paths hold only while the ReciboEnDisco
    // lives.
    QTemporaryDir dir;
    QString xml, pdf, jpg;
    std::unique_ptr<DatosCfdi> datos = std::make_unique<DatosCfdi>();

    explicit ReciboEnDisco(const char *caso = "n12_cfdi33", const OpcionesPdf &op = {},
                           const QStringList &opciones = {})
    {
        // The _T ending is dropped from the companions' names: recibo_T.xml gives recibo.pdf.
        xml = dir.filePath(QStringLiteral("recibo_T.xml"));
        Caso(QLatin1String(caso), xml, opciones);
        XML1 doc;
        LeeCfdi(doc, xml, *datos);
        const NombresCompaneros n = NombresArchivos(xml);
        pdf = n.rutaPdf();
        jpg = n.rutaJpg();
        Catalogos c;
        c.carga(pruebas::Binarios());
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor. After a failure the test goes on, perhaps without a PDF.
        EXPECT_EQ(GeneraUnPdf(*datos, n, op, c), EstadoUnPdf::Generado);
    }
};

TEST(HtmlPdf, ElReciboSeLeeComoTexto)
{
    ReciboEnDisco r;
    ASSERT_TRUE(QFile::exists(r.pdf)) << r.pdf.toStdString();
    EXPECT_TRUE(r.pdf.endsWith(QLatin1String("/recibo.pdf")));
    // Texto gives the empty text on failure, so a missing tool or an unreadable PDF fails at the
    // first expected piece instead of passing unseen.
    const QString texto = Texto(r.pdf);
    for (const char *esperado :
         {"RECIBO DE NOMINA", "MANUFACTURAS LERMA DEL CENTRO SA DE CV", "GOMEZ MARQUEZ ANA LUCIA", "MLC090415KR2",
          "GOMA850312JD4", "Folio Fiscal:", "Sello Digital del CFDI:", "Cadena Original del complemento",
          "Impreso con Vexilo XML Tolvek."})
        EXPECT_TRUE(texto.contains(QLatin1String(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(Uuid));
    // The stamp's original string, its first piece as printed.
    EXPECT_TRUE(texto.contains(QStringLiteral("||1.1|") + Uuid + QLatin1Char('|')));
    // The net amount, formatted as on the page.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Neto:\\s+[0-9,]+\\.[0-9]{2}"))));
}

TEST(HtmlPdf, CartaConFuentesIncrustadasYTextoDentroDeLosMargenes)
{
    ReciboEnDisco r;
    const QString info = QString::fromUtf8(Herramienta(QStringLiteral("pdfinfo"), {r.pdf}));
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts (letter)"))) << info.toStdString();
    // The first two lines of pdffonts are the column names and a rule of dashes; one font per line
    // follows.
    const QStringList fuentes =
        QString::fromUtf8(Herramienta(QStringLiteral("pdffonts"), {r.pdf})).split(QLatin1Char('\n')).mid(2);
    int incrustadas = 0;
    for (const QString &f : fuentes) {
        if (f.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(f.contains(QRegularExpression(QStringLiteral("\\byes\\b")))) << f.toStdString();
        ++incrustadas;
    }
    // Without this an empty font list would pass, as the loop would have nothing to check.
    EXPECT_GT(incrustadas, 0);

    // Every word lies inside the 2 cm margins (56.7 points), seals and
    // original string included.
    const QString cajas = QString::fromUtf8(
        Herramienta(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), r.pdf, QStringLiteral("-")}));
    // Captures 1 to 4 are the word's left, top, right and bottom in points, measured from the top
    // left corner of the page; capture 5 is the word, used in the failure messages.
    static const QRegularExpression palabra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<"));
    int palabras = 0;
    for (auto it = palabra.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        ++palabras;
        // The limit of 56.0 leaves 0.7 points of slack for rounding: words may reach from 56 to
        // 556 across and down to 736.
        EXPECT_GE(m.captured(1).toDouble(), 56.0) << m.captured(5).toStdString();
        EXPECT_LE(m.captured(3).toDouble(), 612 - 56.0) << m.captured(5).toStdString();
        EXPECT_LE(m.captured(4).toDouble(), 792 - 56.0) << m.captured(5).toStdString();
    }
    // If pdftotext failed or wrote its boxes in another form, nothing would match and the loop
    // would check nothing; the count catches that.
    EXPECT_GT(palabras, 100);
}

TEST(HtmlPdf, QrDe120PixelesYJpegRealJuntoAlXml)
{
    ReciboEnDisco r;
    QFile f(r.jpg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The opening bytes of a JPEG, so the format is judged by the content and not by the file's
    // extension.
    EXPECT_TRUE(f.read(3).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage(r.jpg).size(), QSize(1200, 1200));
    // The page draws the symbol's modules as squares: no picture goes into
    // the PDF, and the symbol on the rendered page reads back as the
    // verification link.
    const QString lista = QString::fromUtf8(Herramienta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), r.pdf}));
    EXPECT_EQ(lista.count(QLatin1Char('\n')), 2) << lista.toStdString();  // the heading lines only
    const auto doc = DocumentoPdf::Abre(r.pdf);
    ASSERT_TRUE(doc);
    const QString png = r.dir.filePath(QStringLiteral("pagina.png"));
    // zbarimg reads picture files, so the page is saved first; 200 dots per inch must be enough
    // for it to make out the modules.
    ASSERT_TRUE(doc->Imagen(1, 200).save(png));
    const QString leido =
        QString::fromUtf8(Herramienta(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}));
    EXPECT_TRUE(
        leido.startsWith(QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=") + Uuid))
        << leido.toStdString();
}

TEST(HtmlPdf, UnaPaginaPorCadaPaginaDelTexto)
{
    QTemporaryDir dir;
    const QString corto = QStringLiteral("<html><body><p>Hola</p></body></html>");
    QString largo = QStringLiteral("<html><body>");
    for (int i = 0; i < 200; ++i)
        largo += QStringLiteral("<p>Renglón %1</p>").arg(i);
    largo += QStringLiteral("</body></html>");
    HTML_PDF(corto, dir.filePath(QStringLiteral("a.pdf")));
    HTML_PDF(largo, dir.filePath(QStringLiteral("b.pdf")));
    EXPECT_EQ(Paginas(dir.filePath(QStringLiteral("a.pdf"))), 1);
    const int paginas = Paginas(dir.filePath(QStringLiteral("b.pdf")));
    EXPECT_GT(paginas, 1);
    // PaginasHtml has to agree with the pages really written, and the last paragraph, number 199,
    // shows that the end of the text was not cut off.
    EXPECT_EQ(paginas, PaginasHtml(largo));
    EXPECT_TRUE(Texto(dir.filePath(QStringLiteral("b.pdf"))).contains(QStringLiteral("Renglón 199")));
}

// A receipt a quarter longer than the page (the longest of the generated
// batches: 13 perceptions and 6 deductions) is shrunk onto one, whole (the
// scale's rounding must not leave its last line a page of its own); a much
// longer one goes at full size onto more pages, with their footers.
TEST(HtmlPdf, ReciboLargoEnUnaPaginaHastaCiertoLargo)
{
    const QStringList cortas = {QStringLiteral("001"), QStringLiteral("005"), QStringLiteral("010"),
                                QStringLiteral("016"), QStringLiteral("020"), QStringLiteral("021"),
                                QStringLiteral("024"), QStringLiteral("028"), QStringLiteral("030"),
                                QStringLiteral("038"), QStringLiteral("047"), QStringLiteral("048"),
                                QStringLiteral("049")};
    const QStringList deducciones = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("004"),
                                     QStringLiteral("010"), QStringLiteral("012"), QStringLiteral("019")};
    const struct
    {
        int percepciones, paginas;
    } casos[] = {{13, 1}, {40, 2}};
    for (const auto &c : casos) {
        QStringList opciones;
        for (int i = 0; i < c.percepciones; ++i) {
            // The first 13 rows take the listed codes and the others get 100 + i, from 113 for i =
            // 13 to 139 for i = 39, so no code repeats within a receipt.
            const QString tipo = i < cortas.size() ? cortas.at(i) : QStringLiteral("%1").arg(100 + i);
            opciones << QStringLiteral("--percepcion") << tipo + QStringLiteral(":100.00:10.00");
        }
        for (const QString &tipo : deducciones)
            opciones << QStringLiteral("--deduccion") << tipo + QStringLiteral(":5.00");
        ReciboEnDisco r("n12_cfdi33", {}, opciones);
        const int paginas = Paginas(r.pdf);
        EXPECT_EQ(paginas, c.paginas) << c.percepciones << " percepciones";
        const QString texto = Texto(r.pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("Cadena Original del complemento"))) << c.percepciones;
        // Compares two truths: the footer must be there when the receipt takes several pages and
        // must be absent when it fits on one.
        EXPECT_EQ(texto.contains(QStringLiteral("Página 1 de")), paginas > 1) << c.percepciones;
    }
}

TEST(HtmlPdf, ArchivoQueNoSePuedeEscribir)
{
    QTemporaryDir dir;
    // The folders no/existe are not there, so the file cannot be created; the call must throw and
    // leave nothing behind.
    const QString ruta = dir.filePath(QStringLiteral("no/existe/a.pdf"));
    EXPECT_THROW(HTML_PDF(QStringLiteral("<p>x</p>"), ruta), ErrorPdf);
    EXPECT_FALSE(QFile::exists(ruta));

    // A destination that is a folder is refused and left as it was; one that
    // is a link is written at its target.
    const QString carpeta = dir.filePath(QStringLiteral("carpeta.pdf"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    // Written out instead of EXPECT_THROW because the reason inside the exception is checked too;
    // ADD_FAILURE is reached only if the call returns normally.
    try {
        HTML_PDF(QStringLiteral("<p>x</p>"), carpeta);
        ADD_FAILURE() << "una carpeta no es un destino";
    } catch (const ErrorPdf &e) {
        EXPECT_EQ(e.motivo(), QStringLiteral("es una carpeta"));
    }
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    const QString destino = dir.filePath(QStringLiteral("destino.pdf"));
    const QString enlace = dir.filePath(QStringLiteral("enlace.pdf"));
    // The link is made while its target does not exist, so the write has to create destino.pdf
    // through it. Putting a finished file in the link's place would turn the link into a plain
    // file, which the isSymLink check would show.
    ASSERT_TRUE(QFile::link(destino, enlace));
    HTML_PDF(QStringLiteral("<p>x</p>"), enlace);
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_TRUE(QFile(destino).size() > 0);
}

TEST(HtmlPdf, LogoDesdeArchivo)
{
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString rutaLogo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(rutaLogo));
    const QString pdf = dir.filePath(QStringLiteral("l.pdf"));
    HTML_PDF(QStringLiteral("<img src=\"%1\" width=\"80\" height=\"40\"/>").arg(rutaLogo), pdf);
    const QString lista = QString::fromUtf8(Herramienta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    // pdfimages lists the stored pixels, not the size on the page: 40 by 20 means the logo went in
    // as it was, although the page shows it at 80 by 40.
    EXPECT_TRUE(lista.contains(QRegularExpression(QStringLiteral("\\b40\\s+20\\b")))) << lista.toStdString();
}

TEST(GeneraUnPdf, SinTimbreOYaExistenteNoEscribe)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("s.xml"));
    Caso(QStringLiteral("sin_timbre"), xml);
    auto d = std::make_unique<DatosCfdi>();
    XML1 doc;
    LeeCfdi(doc, xml, *d);
    // The catalogues are left unloaded here: the missing stamp alone must decide the result,
    // before anything is written.
    EXPECT_EQ(GeneraUnPdf(*d, NombresArchivos(xml), {}, Catalogos()), EstadoUnPdf::SinTimbre);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("s.pdf"))));

    ReciboEnDisco r;
    // Taken before the second call, so that the comparison at the end shows an existing PDF is not
    // rewritten, not even with an equal page made anew.
    const QByteArray antes = [&] {
        QFile f(r.pdf);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QStringList lineas;
    EXPECT_EQ(GeneraUnPdf(*r.datos, NombresArchivos(r.xml), {}, Catalogos(), {}, HojasCadena::instaladas(), &lineas),
              EstadoUnPdf::YaExiste);
    EXPECT_GT(lineas.size(), 100);  // rendered all the same
    QFile f(r.pdf);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), antes);
}

TEST(DocumentoPdf, ImagenesPorResolucionYArchivoRoto)
{
    ReciboEnDisco r;
    const auto doc = DocumentoPdf::Abre(r.pdf);
    ASSERT_TRUE(doc);
    // Letter is 612 by 792 points at 72 to the inch, so 96 dots per inch give 612 * 96 / 72 = 816
    // by 1056 pixels, and 24 give 204 by 264.
    EXPECT_EQ(doc->Imagen(1, 96).size(), QSize(816, 1056));
    EXPECT_EQ(doc->Imagen(1, 24).size(), QSize(204, 264));
    // Pages count from 1, so paginas() + 1 is the first one past the end. That page and a
    // resolution of 0 both give a null image.
    EXPECT_TRUE(doc->Imagen(1, 0).isNull());
    EXPECT_TRUE(doc->Imagen(doc->paginas() + 1, 96).isNull());

    QTemporaryDir dir;
    const QString roto = dir.filePath(QStringLiteral("roto.pdf"));
    // The heading is that of a real PDF, so the refusal has to come from the broken content and
    // not from the first bytes.
    pruebas::Escribe(roto, "%PDF-1.4\nesto no es un pdf\n");
    EXPECT_FALSE(DocumentoPdf::Abre(roto));
    EXPECT_FALSE(DocumentoPdf::Abre(dir.filePath(QStringLiteral("no.pdf"))));
}

}  // namespace

namespace {

// The printing path of "Imprimir" drawn onto a PDF writer: every page of the
// range on its sheet, a landscape page turned, the text still text.
TEST(DocumentoPdf, ImprimeElRangoGirandoYCentrandoSinEscalar)
{
    QTemporaryDir dir;
    const QString horizontal = dir.filePath(QStringLiteral("h.pdf"));
    {
        // The block matters: the painter is destroyed first and then the writer, which completes
        // the file before it is opened below.
        QPdfWriter w(horizontal);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&w);
        // newPage goes between pages only, so three rounds give three pages with no blank one. The
        // numbered words would differ in the text but take up much the same place.
        for (int i = 1; i <= 3; ++i) {
            if (i > 1)
                w.newPage();
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
            p.drawText(QPointF(200, 800), QStringLiteral("HORIZONTAL%1").arg(i));
        }
    }
    const auto doc = DocumentoPdf::Abre(horizontal);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->paginas(), 3);

    const QString salida = dir.filePath(QStringLiteral("impreso.pdf"));
    {
        QPdfWriter w(salida);
        // At 300 dots per inch and without margins the Letter sheet measures 2550 by 3300 units,
        // and hoja covers all of it.
        w.setResolution(300);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&w);
        const QRectF hoja(QPointF(0, 0), QSizeF(w.width(), w.height()));
        // Pages 2 to 3 make two sheets, and the result is the number printed. The writer already
        // has its first page open, so a newPage call before page 2 would leave a blank sheet,
        // which the page count below would show.
        EXPECT_EQ(doc->Imprime(p, hoja, w.resolution(), 2, 3, [&w] { return w.newPage(); }), 2);
    }
    EXPECT_EQ(Paginas(salida), 2);
    // Turned a quarter: the word stands upright on the portrait sheet, and
    // the A5 page (420 x 595 points once turned) sits in the middle of the
    // Letter sheet (612 x 792): the ink lies in its right half, near its top.
    const QByteArray pgm =
        Herramienta(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-f"),
                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), salida});
    ASSERT_TRUE(pgm.startsWith("P5\n612 792\n255\n")) << pgm.left(20).toStdString();
    // The heading just checked is 3 + 8 + 4 = 15 bytes long; after it comes one byte per pixel,
    // row by row. At 72 dots per inch a pixel is a point.
    const QByteArray px = pgm.mid(15);
    // The box starts inside out, so the first dark pixel sets all four sides; with no ink x1 stays
    // at -1 and the check after the loop stops the test.
    int x0 = 612, y0 = 792, x1 = -1, y1 = -1;
    // The cast is needed where char is signed: white, 255, would otherwise read as -1 and count as
    // dark.
    for (int y = 0; y < 792; ++y)
        for (int x = 0; x < 612; ++x)
            if (static_cast<unsigned char>(px.at(y * 612 + x)) < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, 0);
    EXPECT_GT(y1 - y0, x1 - x0);  // upright
    // The centred page spans (612 - 420) / 2 = 96 to 516 across and 98.5 to 693.5 down. At the
    // writer's default 1200 dots per inch the word starts 12 points from the left and 48 from the
    // top of the landscape page; a clockwise quarter turn brings that point to about 468 across
    // and 110 down.
    EXPECT_GT(x0, 306);           // right half of the turned page
    EXPECT_LT(x1, 516 + 1);       // inside the centred A5 page
    EXPECT_GT(y0, 98 - 1);
    EXPECT_LT(y1, 300);
}

}  // namespace
