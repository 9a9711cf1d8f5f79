// The printed receipts and invoices of the real corpus, read back with
// poppler: one page when they fit, the stamp block whole, the UUID on every
// page, figures that add up, a QR that scans, plain letters in the text layer.

#include "Herramientas.h"
#include "Utilidades.h"
#include "cfdi/SacaDatosXML.h"
#include "pdf/GeneraPdf.h"
#include "pdf/VistaPdf.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <unistd.h>

using namespace prueba_pdf;

namespace {

// The text of page `n` (from 1), layout kept.
QString TextoPagina(const QString &pdf, int n)
{
    return QString::fromUtf8(
        Herramienta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(n),
                                                  QStringLiteral("-l"), QString::number(n), pdf, QStringLiteral("-")}));
}

struct Documento
{
    QString xml, uuid, retenidos, version;
    bool nomina = false;
    bool cuadra = false;  // the voucher's own Subtotal, Descuento, taxes and Total add up
};

// The stamped, readable documents of the corpus.
std::vector<Documento> Corpus()
{
    std::vector<Documento> docs;
    const QString carpeta = pruebas::Shared(QStringLiteral("corpus/real"));
    if (carpeta.isEmpty())
        return docs;
    QDirIterator it(carpeta, {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext()) {
        const QString ruta = it.next();
        auto d = std::make_unique<DatosCfdi>();
        XML1 doc;
        try {
            LeeCfdi(doc, ruta, *d);
        } catch (const std::exception &) {
            continue;
        }
        if (d->UUID.size() != 36)
            continue;
        const double suma = d->Subtotal.toDouble() - d->Descuento.toDouble() + d->Impuestos_Transladados.toDouble()
                            - d->Impuestos_Retenidos.toDouble();
        docs.push_back({ruta, d->UUID, d->Impuestos_Retenidos, d->Version, d->EsNomina,
                        std::abs(suma - d->Total.toDouble()) < 0.005});
    }
    std::sort(docs.begin(), docs.end(), [](const Documento &a, const Documento &b) { return a.xml < b.xml; });
    return docs;
}

// The batch over `docs` into `salida`; the PDF of each, in order.
QStringList Imprime(const std::vector<Documento> &docs, const QString &salida, const OpcionesPdf &opciones = {})
{
    OpcionesLotePdf op;
    for (const Documento &d : docs)
        op.archivos << d.xml;
    QDir().mkpath(salida);
    op.carpeta = salida;
    op.unir = false;
    op.guardarQr = false;
    op.opciones = opciones;
    op.catalogos.carga(pruebas::Binarios());
    const ResultadoLotePdf r = GeneraPdfLote(op);
    EXPECT_EQ(r.generados.size(), qsizetype(docs.size())) << r.bitacora.join(QLatin1Char('\n')).toStdString();
    return r.generados;
}

// Every page carries the UUID; the page with "Folio Fiscal:" has the whole
// stamp block; no ligature in the text layer.  Returns the page count.
int RevisaPaginas(const QString &pdf, const QString &uuid)
{
    const int paginas = Paginas(pdf);
    bool sello = false;
    for (int i = 1; i <= paginas; ++i) {
        const QString t = TextoPagina(pdf, i);
        EXPECT_TRUE(t.contains(uuid, Qt::CaseInsensitive)) << pdf.toStdString() << " pagina " << i;
        EXPECT_FALSE(t.contains(QChar(0xFB01)) || t.contains(QChar(0xFB02))) << pdf.toStdString();
        if (paginas > 1) {
            EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %2").arg(i).arg(paginas))) << pdf.toStdString();
        }
        if (t.contains(QStringLiteral("Folio Fiscal:"))) {
            sello = true;
            for (const char *parte : {"No. Certificado del SAT:", "Sello Digital del CFDI:", "Sello del SAT:",
                                      "Cadena Original del complemento", "Impreso con Vexilo XML"})
                EXPECT_TRUE(t.contains(QLatin1String(parte))) << pdf.toStdString() << ": " << parte;
            EXPECT_TRUE(t.contains(QStringLiteral("Certificado"))) << pdf.toStdString();
        }
    }
    EXPECT_TRUE(sello) << pdf.toStdString();
    return paginas;
}

class ImpresionCorpus : public testing::Test
{
protected:
    void SetUp() override
    {
        docs = Corpus();
        if (docs.empty())
            GTEST_SKIP() << "sin ../shared/corpus/real";
    }
    std::vector<Documento> docs;
    QTemporaryDir dir;
};

TEST_F(ImpresionCorpus, UnaPaginaConLasOpcionesDeFabrica)
{
    const QStringList pdf = Imprime(docs, dir.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdf.size(), qsizetype(docs.size()));
    for (std::size_t i = 0; i < docs.size(); ++i)
        EXPECT_EQ(RevisaPaginas(pdf.at(qsizetype(i)), docs[i].uuid), 1) << docs[i].xml.toStdString();
}

// Where the right edge of the headings "Percepciones" and "Deducciones" sits,
// measured from the middle of the page in heights of the word: the same on
// every receipt when the columns keep their widths, whatever a receipt was
// shrunk by to fit its page.
std::pair<double, double> BordesDeEncabezados(const QString &pdf)
{
    const QString cajas = QString::fromUtf8(
        Herramienta(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression pagina(QStringLiteral("<page width=\"([0-9.]+)\""));
    static const QRegularExpression palabra(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">(Percepciones|Deducciones)</word>"));
    const double medio = pagina.match(cajas).captured(1).toDouble() / 2;
    double p = 0, d = 0;
    for (auto it = palabra.globalMatch(cajas); it.hasNext();) {
        const auto m = it.next();
        const double borde = (m.captured(2).toDouble() - medio) / (m.captured(3).toDouble() - m.captured(1).toDouble());
        double &destino = m.captured(4) == QLatin1String("Percepciones") ? p : d;
        if (destino == 0)
            destino = borde;
    }
    return {p, d};
}

TEST_F(ImpresionCorpus, LasColumnasDelReciboSonLasMismasEnTodoElLote)
{
    std::vector<Documento> recibos;
    for (const Documento &d : docs)
        if (d.nomina && d.version != QLatin1String("3.2"))
            recibos.push_back(d);
    ASSERT_GE(recibos.size(), 5u);
    const QStringList pdf = Imprime(recibos, dir.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdf.size(), qsizetype(recibos.size()));
    const auto primero = BordesDeEncabezados(pdf.first());
    ASSERT_NE(primero.first, 0);
    ASSERT_NE(primero.second, 0);
    for (const QString &f : pdf) {
        const auto [p, d] = BordesDeEncabezados(f);
        EXPECT_NEAR(p, primero.first, 0.05) << f.toStdString();
        EXPECT_NEAR(d, primero.second, 0.05) << f.toStdString();
    }
}

// The words of a PDF with their page and box, as pdftotext -bbox gives them.
struct Palabra
{
    int pagina;
    double x0, y0, x1, y1;
    QString texto;
};

struct Cajas
{
    double ancho = 0;  // of the page
    std::vector<Palabra> palabras;

    // The first word `texto` at or after `desde`, or -1.
    qsizetype busca(const QString &texto, qsizetype desde = 0) const
    {
        for (qsizetype i = desde; i < qsizetype(palabras.size()); ++i)
            if (palabras[std::size_t(i)].texto == texto)
                return i;
        return -1;
    }
    const Palabra &at(qsizetype i) const { return palabras[std::size_t(i)]; }
    // Two words on one printed line.
    bool mismaLinea(qsizetype a, qsizetype b) const
    {
        return at(a).pagina == at(b).pagina && std::abs(at(a).y0 - at(b).y0) < 1;
    }
};

Cajas LeeCajas(const QString &pdf)
{
    const QString xml = QString::fromUtf8(
        Herramienta(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression pieza(
        QStringLiteral("<page width=\"([0-9.]+)\"|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    Cajas c;
    int pagina = 0;
    for (auto it = pieza.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++pagina;
            c.ancho = m.captured(1).toDouble();
            continue;
        }
        c.palabras.push_back({pagina, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                              m.captured(5).toDouble(), m.captured(6)});
    }
    return c;
}

// What the clerk saw go wrong on paper: the banner that names the page
// stays with the stamp block, the title stays on one line under a logo, a
// short serie and folio stay on one line, and the invoice's original string
// uses the width of the page as the receipt's does.
void RevisaMaqueta(const QString &pdf, bool nomina)
{
    SCOPED_TRACE(pdf.toStdString());
    const Cajas c = LeeCajas(pdf);
    const qsizetype aviso = c.busca(QStringLiteral("REPRESENTACION"));
    // "Fecha y hora de certificación:" is in the stamp block only (the page
    // footer names the Folio Fiscal too).
    const qsizetype folio = c.busca(QStringLiteral("certificación:"));
    ASSERT_GE(aviso, 0);
    ASSERT_GE(folio, 0);
    EXPECT_EQ(c.at(aviso).pagina, c.at(folio).pagina);

    if (nomina) {
        const qsizetype recibo = c.busca(QStringLiteral("RECIBO"));
        const qsizetype titulo = c.busca(QStringLiteral("NOMINA"), recibo);
        ASSERT_GE(titulo, 0);
        EXPECT_TRUE(c.mismaLinea(recibo, titulo));
    }
    const qsizetype serie = c.busca(QStringLiteral("Serie"));
    if (serie >= 0 && serie + 3 < qsizetype(c.palabras.size())) {
        // "Serie Folio: H 11541": the label and the first value on one line.
        EXPECT_TRUE(c.mismaLinea(serie, serie + 2)) << c.at(serie + 2).texto.toStdString();
        const bool dos = c.at(serie + 3).texto != QLatin1String("Emisor:");  // serie and folio
        if (dos && c.at(serie + 2).texto.size() + c.at(serie + 3).texto.size() <= 12) {
            EXPECT_TRUE(c.mismaLinea(serie, serie + 3)) << c.at(serie + 3).texto.toStdString();
        }
    }

    // The original string: between its heading's "SAT:" and the footer.
    qsizetype cadena = c.busca(QStringLiteral("Cadena"));
    cadena = c.busca(QStringLiteral("SAT:"), cadena);
    const qsizetype pie = c.busca(QStringLiteral("Impreso"), cadena);
    ASSERT_GT(cadena, 0);
    ASSERT_GT(pie, cadena);
    double izquierda = c.ancho, derecha = 0;
    int renglones = 0;
    qsizetype letras = 0;
    for (qsizetype i = cadena + 1; i < pie; ++i) {
        izquierda = std::min(izquierda, c.at(i).x0);
        derecha = std::max(derecha, c.at(i).x1);
        renglones += !c.mismaLinea(i, i - 1);
        letras += c.at(i).texto.size();
    }
    // Five lines of 108 characters (a string of two stamps takes more).
    if (letras <= 5 * 108) {
        EXPECT_LE(renglones, 5) << "renglones de la cadena original";
    }
    EXPECT_GT(derecha - izquierda, 0.45 * c.ancho);
}

TEST_F(ImpresionCorpus, ConTodasLasOpcionesYLogoAlMasDos)
{
    QImage logo(300, 120, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString rutaLogo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(rutaLogo));
    OpcionesPdf op;
    op.PdfRegimen = op.PdfFormaPago = op.PdfMetodoPago = op.PdfCantidadLetra = true;
    op.PdfSalarioBase = op.PdfSDI = op.PdfFecIniRel = true;
    op.LogoArchivo = rutaLogo;
    op.LogoAltura = QStringLiteral("100");
    op.LogoAncho = QStringLiteral("250");
    op.LogoAlinea = QStringLiteral("center");
    const QStringList pdf = Imprime(docs, dir.filePath(QStringLiteral("pdf")), op);
    ASSERT_EQ(pdf.size(), qsizetype(docs.size()));
    for (std::size_t i = 0; i < docs.size(); ++i) {
        EXPECT_LE(RevisaPaginas(pdf.at(qsizetype(i)), docs[i].uuid), 2) << docs[i].xml.toStdString();
        RevisaMaqueta(pdf.at(qsizetype(i)), docs[i].nomina);
    }
}

// The PDF's metadata name the document: its kind, serie-folio and receiver
// in the title, the UUID in the subject as well.
TEST_F(ImpresionCorpus, ElTituloNombraAlDocumento)
{
    std::vector<Documento> uno;
    for (const Documento &d : docs)
        if (d.xml.endsWith(QLatin1String("fact-cfdi33-cfdiutils-real.xml")))
            uno.push_back(d);
    ASSERT_EQ(uno.size(), 1u);
    const QStringList pdf = Imprime(uno, dir.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdf.size(), 1);
    const QString info = QString::fromUtf8(Herramienta(QStringLiteral("pdfinfo"), {pdf.first()}));
    EXPECT_TRUE(info.contains(
        QStringLiteral("Title:           Factura H-11541 — DAY INTERNATIONAL DE MEXICO SA DE CV (DIM8701081LA)")))
        << info.toStdString();
    const QString meta =
        QString::fromUtf8(Herramienta(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf.first()}));
    EXPECT_TRUE(meta.contains(QStringLiteral("(DIM8701081LA), UUID ") + uno.front().uuid)) << meta.toStdString();
}

// Subtotal - Descuento + IVA - Retenciones = Total, as read off the paper.
TEST_F(ImpresionCorpus, FacturaConRetencionesCuadra)
{
    std::vector<Documento> conRetenciones;
    for (const Documento &d : docs)
        if (!d.nomina && d.cuadra && d.retenidos.toDouble() > 0)
            conRetenciones.push_back(d);
    ASSERT_FALSE(conRetenciones.empty());
    const QStringList pdf = Imprime(conRetenciones, dir.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdf.size(), qsizetype(conRetenciones.size()));
    for (const QString &p : pdf) {
        const QString t = Texto(p);
        auto importe = [&t, &p](const char *etiqueta) {
            const QRegularExpressionMatch m =
                QRegularExpression(QLatin1String(etiqueta) + QStringLiteral("\\.\\s+([0-9,]+\\.[0-9]{2})")).match(t);
            EXPECT_TRUE(m.hasMatch()) << p.toStdString() << ": " << etiqueta;
            return m.captured(1).remove(QLatin1Char(',')).toDouble();
        };
        const double total = importe("Total");
        EXPECT_NEAR(importe("Subtotal") - importe("Descuento") + importe("IVA") - importe("Retenciones"), total, 0.005)
            << p.toStdString();
    }
}

// An issuer RFC with "&": the symbol drawn on the page holds "&amp;".
TEST_F(ImpresionCorpus, QrConAmpersandSeLeeDelPapel)
{
    std::vector<Documento> conAmpersand;
    for (const Documento &d : docs) {
        auto datos = std::make_unique<DatosCfdi>();
        XML1 doc;
        LeeCfdi(doc, d.xml, *datos);
        if (datos->RFC_Emisor.contains(QLatin1Char('&')) && datos->EsNomina) {
            conAmpersand.push_back(d);
            break;
        }
    }
    ASSERT_FALSE(conAmpersand.empty());
    const QStringList pdf = Imprime(conAmpersand, dir.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdf.size(), 1);
    const auto doc = DocumentoPdf::Abre(pdf.at(0));
    ASSERT_TRUE(doc);
    const QString png = dir.filePath(QStringLiteral("pagina.png"));
    ASSERT_TRUE(doc->Imagen(1, 200).save(png));
    const QString leido =
        QString::fromUtf8(Herramienta(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}));
    EXPECT_TRUE(leido.contains(QStringLiteral("&re=H&amp;E951128469&rr="))) << leido.toStdString();
}

}  // namespace

// Long content: cut only between table rows, the footer on every page.
TEST(ImpresionLarga, CortaEntreRenglonesConPieEnCadaPagina)
{
    QString html = QStringLiteral("<html><body><table border=0 cellspacing=2 width=98%>");
    for (int i = 0; i < 120; ++i)
        html += QStringLiteral("<tr><td>Renglon %1 arriba<br>Renglon %1 abajo</td><td>x</td></tr>").arg(i);
    html += QStringLiteral("</table><table><tr><td align=right><b>Folio Fiscal: </b></td>"
                           "<td align=left>6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F</td></tr></table></body></html>");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    HTML_PDF(html, pdf);
    const int paginas = Paginas(pdf);
    ASSERT_GT(paginas, 1);
    EXPECT_EQ(paginas, PaginasHtml(html));
    for (int i = 1; i <= paginas; ++i) {
        const QString t = TextoPagina(pdf, i);
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %2").arg(i).arg(paginas))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F"))) << i;
        // Both lines of a row on the same page.
        static const QRegularExpression arriba(QStringLiteral("Renglon (\\d+) arriba"));
        for (auto it = arriba.globalMatch(t); it.hasNext();) {
            const QString n = it.next().captured(1);
            EXPECT_TRUE(t.contains(QStringLiteral("Renglon %1 abajo").arg(n)))
                << "pagina " << i << " renglon " << n.toStdString();
        }
    }
}

// "Re-generar" writes the new PDF whole before it replaces the old one: a
// failed regeneration leaves the old file byte for byte.
TEST(Regenera, FallaDejaElPdfAnterior)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("r.xml"));
    Caso(QStringLiteral("n12_cfdi33"), xml);
    auto d = std::make_unique<DatosCfdi>();
    XML1 doc;
    LeeCfdi(doc, xml, *d);
    NombresCompaneros n = NombresArchivos(xml);
    Catalogos c;
    c.carga(pruebas::Binarios());
    ASSERT_EQ(GeneraUnPdf(*d, n, {}, c), EstadoUnPdf::Generado);
    QFile f(n.rutaPdf());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();

    // Regenerating over it (ExistePdf cleared, as "Re-generar" does) with an
    // amount that cannot be printed.
    n.ExistePdf = false;
    d->Otros_Pagos = QStringLiteral("abc");
    EXPECT_ANY_THROW(GeneraUnPdf(*d, n, {}, c));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    f.close();

    // A folder that cannot be written (not for root, who writes anyway).
    if (geteuid() != 0) {
        LeeCfdi(doc, xml, *d);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_THROW(GeneraUnPdf(*d, n, {}, c), ErrorPdf);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes);
    }
}
