/*
 * Runs the PDF batch over generated or deliberately broken XML receipts and compares its log,
 * messages, counters and files with exact expected values. Each test makes its own temporary
 * folders, fills the input side, calls the batch through one helper and then reads the result and
 * the output folder. Expected PDF paths are worked out from the XML names, not taken from the
 * result, so a wrong name shows up as a failure. An output PDF that already exists is skipped, so
 * a test that runs the same list twice must empty the output folder in between.
 */
#include "pdf/GeneraPdf.h"

#include "Herramientas.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace prueba_pdf;

namespace {

// A batch over `archivos` into `salida`, catalogues from the build.
ResultadoLotePdf Lote(const QStringList &archivos, const QString &salida, const AlAvanzar &alAvanzar = {},
                      int hilos = 0)
{
    // unir and guardarQr keep their defaults here; the tests below count on those defaults giving
    // both the merged file and the QR pictures.
    OpcionesLotePdf op;
    op.archivos = archivos;
    op.carpeta = salida;
    op.catalogos.carga(pruebas::Binarios());
    op.hilos = hilos;
    return GeneraPdfLote(op, alAvanzar);
}

// Mirrors the batch's naming: the XML's name without its last suffix, placed in the output folder.
// Two XML files of the same name in different folders therefore map to one PDF, which the test
// with several threads uses.
QString Pdf(const QString &carpeta, const QString &xml)
{
    return carpeta + QLatin1Char('/') + QFileInfo(xml).completeBaseName() + QStringLiteral(".pdf");
}

// Takes everything after the first underscore, so it suits only names whose prefix has no
// underscore of its own: "a_b_c" would give "b_c".
QString UuidDe(const QString &xml)
{
    // The generated names end in the UUID.
    return QFileInfo(xml).completeBaseName().section(QLatin1Char('_'), 1);
}

struct Carpetas
{
    // Must stay the first member: the initialisers of xml and salida call it, and members are
    // built in declaration order. Its destructor removes the whole tree when the test ends.
    QTemporaryDir dir;
    QString xml = dir.filePath(QStringLiteral("xml"));
    QString salida = dir.filePath(QStringLiteral("pdf"));
    Carpetas() { QDir().mkpath(salida); }
};

TEST(LotePdf, TresRecibosEnCarpetaVacia)
{
    Carpetas c;
    const QStringList xml = Recibos(c.xml, 3);
    ASSERT_EQ(xml.size(), 3);
    int avances = 0;
    const ResultadoLotePdf r = Lote(xml, c.salida, [&](const Avance &a) {
        // The increment sits inside the check, so each call must report exactly one more than the
        // last: 1, 2, 3.
        EXPECT_EQ(a.hechos, ++avances);
        EXPECT_EQ(a.total, 3);
        return true;
    });
    EXPECT_EQ(avances, 3);
    const QString unido = c.salida + QStringLiteral("/Recibos_3.pdf");
    QStringList bitacora;
    for (const QString &x : xml)
        bitacora << QStringLiteral("Generando: ") + Pdf(c.salida, x);
    bitacora << QString() << QStringLiteral("Archivo con los 3 PDF juntos: ") + unido << QString();
    EXPECT_EQ(r.bitacora, bitacora);
    // The log holds the merge notice on one line, while the message breaks it before the path.
    EXPECT_EQ(r.mensajes, QStringList{QStringLiteral("Archivo con los 3 PDF juntos: \r\n") + unido});
    EXPECT_EQ(r.unido, unido);
    EXPECT_EQ(r.procesados, 3);
    EXPECT_EQ(r.juntados, 3);
    EXPECT_FALSE(r.cancelado);

    // The merged file holds the three receipts in list order.
    int paginas = 0;
    for (const QString &x : xml)
        paginas += Paginas(Pdf(c.salida, x));
    EXPECT_EQ(Paginas(unido), paginas);
    const QString texto = Texto(unido);
    // Starting at -1 lets the first UUID sit anywhere, and a UUID missing from the text also
    // fails, because indexOf then gives -1, which is never greater than antes.
    qsizetype antes = -1;
    for (const QString &x : xml) {
        const qsizetype aqui = texto.indexOf(UuidDe(x));
        EXPECT_GT(aqui, antes) << UuidDe(x).toStdString();
        antes = aqui;
    }
    // The QR pictures were written beside the XML files.
    for (const QString &x : xml)
        EXPECT_TRUE(QFile::exists(QFileInfo(x).absolutePath() + QLatin1Char('/') + QFileInfo(x).completeBaseName()
                                  + QStringLiteral(".jpg")));
}

TEST(LotePdf, UnPdfYaExistenteNoSeGeneraNiSeJuntaNiCuentaSuUuid)
{
    Carpetas c;
    QStringList xml = Recibos(c.xml, 3);
    // The third is a copy of the first under another name: same UUID.  With
    // the first already there, the UUID check never sees the twin.
    const QString gemelo = c.xml + QStringLiteral("/zz_gemelo.xml");
    ASSERT_TRUE(QFile::copy(xml.at(0), gemelo));
    // The list is now first, second, twin: one is skipped as existing and two are merged, hence
    // Recibos_2.pdf.
    xml[2] = gemelo;
    // The content is a plain marker, so reading it back at the end proves the file was not
    // overwritten.
    pruebas::Escribe(Pdf(c.salida, xml.at(0)), "viejo");
    const ResultadoLotePdf r = Lote(xml, c.salida);
    EXPECT_EQ(r.bitacora.at(0), QStringLiteral("El archivo PDF ya existe. ") + Pdf(c.salida, xml.at(0)));
    EXPECT_EQ(r.existentes, 1);
    EXPECT_EQ(r.juntados, 2);
    EXPECT_FALSE(r.duplicados);
    EXPECT_EQ(r.generados, (QStringList{Pdf(c.salida, xml.at(1)), Pdf(c.salida, gemelo)}));
    EXPECT_TRUE(QFile::exists(c.salida + QStringLiteral("/Recibos_2.pdf")));
    QFile viejo(Pdf(c.salida, xml.at(0)));
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    EXPECT_EQ(viejo.readAll(), QByteArray("viejo"));
}

// Three of the four entries share one UUID, yet the warning comes once and goes before the merge
// message. Duplicates are still generated and merged, each under its own file name.
TEST(LotePdf, UuidsDuplicadosSeAvisanUnaVez)
{
    Carpetas c;
    QStringList xml = Recibos(c.xml, 2);
    for (const char *copia : {"copia1.xml", "copia2.xml"}) {
        const QString ruta = c.xml + QLatin1Char('/') + QLatin1String(copia);
        ASSERT_TRUE(QFile::copy(xml.at(0), ruta));
        xml << ruta;
    }
    const ResultadoLotePdf r = Lote(xml, c.salida);
    EXPECT_TRUE(r.duplicados);
    EXPECT_EQ(r.generados.size(), 4);
    ASSERT_EQ(r.mensajes.size(), 2);
    EXPECT_EQ(r.mensajes.at(0), QStringLiteral("Existen UUIDs duplicados."));
    EXPECT_TRUE(r.mensajes.at(1).startsWith(QStringLiteral("Archivo con los 4 PDF juntos: ")));
}

TEST(LotePdf, CienSeJuntanCientoUnoNo)
{
    Carpetas c;
    const QStringList xml = Recibos(c.xml, 101);
    ASSERT_EQ(xml.size(), 101);

    const ResultadoLotePdf cien = Lote(xml.mid(0, 100), c.salida);
    const QString unido = c.salida + QStringLiteral("/Recibos_100.pdf");
    EXPECT_EQ(cien.juntados, 100);
    EXPECT_EQ(cien.unido, unido);
    int paginas = 0;
    for (const QString &g : cien.generados)
        paginas += Paginas(g);
    EXPECT_EQ(Paginas(unido), paginas);

    // Without this the first 100 PDFs would count as existing and the second run would generate
    // only one. The pattern removes the merged file as well.
    BorraArchivos(c.salida, QStringLiteral("*.pdf"));
    EXPECT_TRUE(QDir(c.salida).entryList(QDir::Files).isEmpty());
    const ResultadoLotePdf cientoUno = Lote(xml, c.salida);
    EXPECT_EQ(cientoUno.generados.size(), 101);
    // The window keeps its limit and says why there is no merged file.
    EXPECT_EQ(cientoUno.mensajes, QStringList{QStringLiteral("Se generaron 101 archivos pdf.\r\n"
                                                             "No se unieron en un solo archivo: son más de 100.")});
    EXPECT_TRUE(cientoUno.unido.isEmpty());
    EXPECT_TRUE(QDir(c.salida).entryList({QStringLiteral("Recibos_*")}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir(c.salida).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 101);
}

TEST(LotePdf, CancelarTrasElSegundoJuntaLoHecho)
{
    Carpetas c;
    const QStringList xml = Recibos(c.xml, 5);
    // The callback returns false when hechos reaches 3. The third entry then counts as processed
    // but is not written, and the two finished PDFs are still merged.
    const ResultadoLotePdf r = Lote(xml, c.salida, [](const Avance &a) { return a.hechos < 3; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(r.procesados, 3);
    EXPECT_EQ(r.generados, (QStringList{Pdf(c.salida, xml.at(0)), Pdf(c.salida, xml.at(1))}));
    EXPECT_EQ(r.unido, c.salida + QStringLiteral("/Recibos_2.pdf"));
    EXPECT_FALSE(QFile::exists(Pdf(c.salida, xml.at(2))));
    // Nothing of the third entry was written, its QR picture neither.
    EXPECT_FALSE(
        QFile::exists(c.xml + QLatin1Char('/') + QFileInfo(xml.at(2)).completeBaseName() + QStringLiteral(".jpg")));
}

TEST(LotePdf, IlegiblesMalFormadosYSinTimbreSeAnotanYSigue)
{
    Carpetas c;
    QDir().mkpath(c.xml);
    const QString sinTimbre = c.xml + QStringLiteral("/sin_timbre.xml");
    const QString truncado = c.xml + QStringLiteral("/truncado.xml");
    const QString malo = c.xml + QStringLiteral("/falta_curp.xml");
    const QString bueno = c.xml + QStringLiteral("/bueno.xml");
    Caso(QStringLiteral("sin_timbre"), sinTimbre);
    Caso(QStringLiteral("truncado"), truncado);
    Caso(QStringLiteral("n12_falta_curp"), malo);
    Caso(QStringLiteral("n12_cfdi33"), bueno);
    const ResultadoLotePdf r = Lote({sinTimbre, truncado, malo, bueno}, c.salida);
    // Only the first four lines are compared, one per entry in list order; the merge lines come
    // after them. The good receipt is last, which shows that the three failures before it did not
    // stop the run.
    EXPECT_EQ(
        r.bitacora.mid(0, 4),
        (QStringList{QStringLiteral("El recibo no esta timbrado. sin_timbre.xml"),
                     QStringLiteral("Error al leer: ") + truncado
                         + QStringLiteral(
                             ": XML mal formado en la línea 9: el archivo está incompleto: termina a media etiqueta"),
                     QStringLiteral("XML cfdi mal formado: ") + malo
                         + QStringLiteral(": falta el atributo requerido \"Curp\" en el nodo \"nomina12:Receptor\""),
                     QStringLiteral("Generando: ") + c.salida + QStringLiteral("/bueno.pdf")}));
    EXPECT_EQ(r.fallidos, 3);
    EXPECT_EQ(r.juntados, 1);
    EXPECT_TRUE(r.mensajes.contains(QStringLiteral("Archivo con 1 PDF: \r\n") + r.unido))
        << r.mensajes.join(u'|').toStdString();
}

TEST(LotePdf, SinNadaQueJuntarNoEscribeArchivoVacio)
{
    Carpetas c;
    const QString sinTimbre = c.xml + QStringLiteral("/sin_timbre.xml");
    Caso(QStringLiteral("sin_timbre"), sinTimbre);
    // The same unstamped file twice gives no duplicate warning: the only message is that nothing
    // was generated.
    const ResultadoLotePdf r = Lote({sinTimbre, sinTimbre}, c.salida);
    EXPECT_EQ(r.mensajes, QStringList{QStringLiteral("No se generó ningún archivo PDF.")});
    EXPECT_TRUE(QDir(c.salida).entryList(QDir::Files).isEmpty());
}

TEST(LotePdf, UnionQueNoSePuedeEscribirEsUnError)
{
    Carpetas c;
    const QStringList xml = Recibos(c.xml, 2);
    // The merged file's name leads, through a link, into a folder that is not there.
    ASSERT_TRUE(QFile::link(c.salida + QStringLiteral("/falta/x.pdf"), c.salida + QStringLiteral("/Recibos_2.pdf")));
    const ResultadoLotePdf r = Lote(xml, c.salida);
    EXPECT_TRUE(r.errorUnion);
    EXPECT_TRUE(r.unido.isEmpty());
    // The error takes the place of the usual merge notice instead of being added to it.
    ASSERT_EQ(r.mensajes.size(), 1);
    EXPECT_FALSE(r.mensajes.at(0).startsWith(QStringLiteral("Archivo con los")));
    EXPECT_TRUE(r.mensajes.at(0).contains(QStringLiteral("Recibos_2.pdf")));
}

TEST(LotePdf, TotalNoNumericoDetieneElLote)
{
    Carpetas c;
    const QStringList xml = Recibos(c.xml, 3);
    QFile f(xml.at(1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // The leading space keeps "SubTotal" from matching. The pattern is 8 characters long, so i + 8
    // is the first character of the value; for Total="150.00" fin is i + 14 and six bytes are
    // replaced.
    const qsizetype i = bytes.indexOf(" Total=\"");
    ASSERT_GT(i, 0);
    const qsizetype fin = bytes.indexOf('"', i + 8);
    bytes.replace(i + 8, fin - (i + 8), "abc");
    pruebas::Escribe(xml.at(1), bytes);
    // Unlike an unreadable or unstamped entry, this one ends the run: the first PDF stays, the
    // third receipt is not generated and nothing is merged.
    const ResultadoLotePdf r = Lote(xml, c.salida);
    EXPECT_FALSE(r.detenido.isEmpty());
    EXPECT_TRUE(r.detenido.contains(QStringLiteral("abc"))) << r.detenido.toStdString();
    EXPECT_EQ(r.generados, QStringList{Pdf(c.salida, xml.at(0))});
    EXPECT_TRUE(r.mensajes.isEmpty());
    EXPECT_TRUE(r.unido.isEmpty());
}

// Rendering ahead on several threads changes nothing of what the run writes,
// logs or merges, even with two entries of one target name and a PDF that
// only the run itself writes before a later entry looks for it.
TEST(LotePdf, VariosHilosDanLoMismoQueUno)
{
    Carpetas c;
    QStringList xml = Recibos(c.xml, 6);
    const QString otra = c.dir.filePath(QStringLiteral("otra"));
    QDir().mkpath(otra);
    const QString mismoNombre = otra + QLatin1Char('/') + QFileInfo(xml.at(1)).fileName();
    ASSERT_TRUE(QFile::copy(xml.at(4), mismoNombre));
    xml.insert(3, mismoNombre);
    const QString sinTimbre = c.xml + QStringLiteral("/sin_timbre.xml");
    Caso(QStringLiteral("sin_timbre"), sinTimbre);
    // With the receipts numbered from 0, the list is now 0, 1, unstamped, 2, namesake of 1, 3, 4,
    // 5. The namesake finds the PDF that entry 1 wrote, which is the single existing file expected
    // below.
    xml.insert(2, sinTimbre);

    const ResultadoLotePdf uno = Lote(xml, c.salida, {}, 1);
    BorraArchivos(c.salida, QStringLiteral("*.pdf"));
    const ResultadoLotePdf varios = Lote(xml, c.salida, {}, 3);
    EXPECT_EQ(varios.bitacora, uno.bitacora);
    EXPECT_EQ(varios.generados, uno.generados);
    EXPECT_EQ(varios.mensajes, uno.mensajes);
    EXPECT_EQ(varios.uuids, uno.uuids);
    EXPECT_EQ(uno.existentes, 1);
    EXPECT_TRUE(uno.bitacora.contains(QStringLiteral("El archivo PDF ya existe. ") + Pdf(c.salida, xml.at(1))));
    // Index 5 is receipt 3, the first one after both inserted entries, so its presence shows that
    // the merge went on past them.
    EXPECT_TRUE(Texto(varios.unido).contains(UuidDe(xml.at(5))));
}

}  // namespace
