// vexilo pdf: the batch from the command line, its log on standard error and
// its exit statuses.

#include "Herramientas.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace prueba_pdf;

namespace {

TEST(ComandoPdf, CarpetaYUnionComoElLote)
{
    // One receipt and several: the merged file is named once, by the log line.
    for (const auto &[n, linea] :
         {std::pair{1, "Archivo con 1 PDF: "}, std::pair{3, "Archivo con los 3 PDF juntos: "}}) {
        // A new folder for each round keeps the PDFs of one count out of the other's checks.
        QTemporaryDir dir;
        const QStringList xml = Recibos(dir.filePath(QStringLiteral("xml")), n);
        const QString salida = dir.filePath(QStringLiteral("pdf"));
        QDir().mkpath(salida);
        QByteArray errores;
        EXPECT_EQ(
            pruebas::Vexilo(
                QStringList{QStringLiteral("pdf"), QStringLiteral("--carpeta"), salida, QStringLiteral("--unir")} + xml,
                nullptr, &errores),
            0)
            << errores.constData();
        const QString err = QString::fromUtf8(errores);
        // The expected name is the XML's complete base name, which fits names without a _T ending;
        // that ending is dropped, as the next test expects when bueno_T.xml gives bueno.pdf.
        for (const QString &x : xml)
            EXPECT_TRUE(err.contains(QStringLiteral("Generando: ") + salida + QLatin1Char('/')
                                     + QFileInfo(x).completeBaseName() + QStringLiteral(".pdf\n")));
        const QString unido = salida + QStringLiteral("/Recibos_%1.pdf").arg(n);
        // The newline in front pins the label to the start of a line, and the one behind pins the
        // path to its end, so neither a prefix nor a trailing remark passes.
        EXPECT_TRUE(err.contains(QLatin1Char('\n') + QLatin1String(linea) + unido + QLatin1Char('\n')))
            << errores.constData();
        EXPECT_EQ(err.count(QLatin1String(linea)), 1) << errores.constData();
        EXPECT_GT(Paginas(unido), 0);
    }
}

TEST(ComandoPdf, SinCarpetaJuntoAlXmlYEstados)
{
    // The statuses told apart here are 1, when the run went ahead but some receipt got no new PDF,
    // and 2, when nothing could be done or the arguments were refused.
    QTemporaryDir dir;
    const QString bueno = dir.filePath(QStringLiteral("bueno_T.xml"));
    const QString sinTimbre = dir.filePath(QStringLiteral("sin_timbre.xml"));
    Caso(QStringLiteral("n12_cfdi33"), bueno);
    Caso(QStringLiteral("sin_timbre"), sinTimbre);
    QByteArray errores;
    // One file skipped: done, with a failure.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), bueno, sinTimbre}, nullptr, &errores), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("bueno.pdf"))));
    EXPECT_TRUE(QString::fromUtf8(errores).contains(QStringLiteral("El recibo no esta timbrado. sin_timbre.xml")));
    // Again: the PDF is there and is left alone.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), bueno}, nullptr, &errores), 1);
    // A lone receipt whose PDF already exists ends with 1, whereas a lone unstamped one, next,
    // ends with 2.
    EXPECT_TRUE(QString::fromUtf8(errores).contains(QStringLiteral("El archivo PDF ya existe. ")));
    // Nothing could be done.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), sinTimbre}, nullptr, &errores), 2);
    // Usage errors.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf")}, nullptr, &errores), 2);
    // bueno.pdf exists by now, so a run that merely ignored the option would end with 1; the 2
    // shows that the arguments themselves were refused.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), QStringLiteral("--unir"), bueno}, nullptr, &errores), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), QStringLiteral("--nada"), bueno}, nullptr, &errores), 2);
}

TEST(ComandoPdf, ListaDeArchivos)
{
    QTemporaryDir dir;
    const QStringList xml = Recibos(dir.filePath(QStringLiteral("xml")), 2);
    const QString lista = dir.filePath(QStringLiteral("lista.txt"));
    // One path to a line, in UTF-8; the newline at the end must not count as a further receipt.
    pruebas::Escribe(lista, xml.join(QLatin1Char('\n')).toUtf8() + '\n');
    const QString salida = dir.filePath(QStringLiteral("pdf"));
    QDir().mkpath(salida);
    QByteArray errores;
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("pdf"), QStringLiteral("--carpeta"), salida, QStringLiteral("--lista"), lista},
                        nullptr, &errores),
        0)
        << errores.constData();
    EXPECT_EQ(QDir(salida).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
}

}  // namespace

namespace {

// Hidden entries are listed too, so a leftover dot file shows up, and the name order lets two
// listings be compared directly.
QStringList Listado(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

// A folder that is not there yet is made; the XML folder stays as it was
// (no QR picture beside the XML); Qt's platform notes stay off standard error.
TEST(ComandoPdf, CarpetaNuevaYNadaFueraDeElla)
{
    QTemporaryDir dir;
    const QString entrada = dir.filePath(QStringLiteral("xml"));
    const QStringList xml = Recibos(entrada, 2);
    // Without write permission, making a file beside the XML fails outright. Root is not bound by
    // it, and there the listings before and after still tell.
    QFile::setPermissions(entrada, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    const QStringList antes = Listado(entrada);
    // None of the three levels exists yet, so the program has to make the whole path.
    const QString salida = dir.filePath(QStringLiteral("nueva/de/pdf"));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // QStandardPaths prints a warning when this variable is missing, so unsetting it provokes the
    // very note that must not reach standard error.
    qunsetenv("XDG_RUNTIME_DIR");
    QByteArray errores;
    const int estado = pruebas::Vexilo(
        QStringList{QStringLiteral("pdf"), QStringLiteral("--carpeta"), salida, QStringLiteral("--unir")} + xml,
        nullptr, &errores);
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
    // Write permission comes back before the checks, since the last run puts a PDF in this folder
    // and the temporary folder must be able to delete its contents.
    QFile::setPermissions(entrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(estado, 0) << errores.constData();
    EXPECT_EQ(Listado(entrada), antes);
    // Two receipts and their merged file make three; a leftover work file would be a fourth.
    EXPECT_EQ(Listado(salida).size(), 3) << Listado(salida).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(errores.contains("QStandardPaths")) << errores.constData();
    // Nor any other note of Qt's ("QBasicTimer::start: ..." from a worker
    // that is not a QThread).
    static const QRegularExpression notaQt(QStringLiteral("^Q[A-Za-z]+(::\\w+)*: "),
                                           QRegularExpression::MultilineOption);
    // MultilineOption lets ^ match at the start of every line, so a note in the middle of the log
    // is found as well; the part with :: is optional, so both "QPainter::begin: " and "QFont: "
    // match.
    EXPECT_FALSE(notaQt.match(QString::fromUtf8(errores)).hasMatch()) << errores.constData();
    EXPECT_TRUE(QFile::exists(salida + QStringLiteral("/Recibos_2.pdf")));

    // Without --carpeta only the PDFs go beside the XML.
    QByteArray otra;
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), xml.at(0)}, nullptr, &otra), 0) << otra.constData();
    QStringList esperado = QStringList(antes) << QFileInfo(xml.at(0)).completeBaseName() + QStringLiteral(".pdf");
    // The new name was added at the end and has to move to its place in the listing's name order.
    esperado.sort();
    EXPECT_EQ(Listado(entrada), esperado);
}

// The command line merges any number of receipts; a second run never
// replaces the first run's merged file.
TEST(ComandoPdf, UneMasDeCienSinReemplazar)
{
    QTemporaryDir dir;
    const QStringList xml = Recibos(dir.filePath(QStringLiteral("xml")), 101);
    const QString salida = dir.filePath(QStringLiteral("pdf"));
    QByteArray errores;
    EXPECT_EQ(
        pruebas::Vexilo(
            QStringList{QStringLiteral("pdf"), QStringLiteral("--carpeta"), salida, QStringLiteral("--unir")} + xml,
            nullptr, &errores),
        0)
        << errores.constData();
    const QString unido = salida + QStringLiteral("/Recibos_101.pdf");
    // The merged file must have as many pages as the single ones together. Paginas gives -1 for a
    // PDF it cannot open, which throws the sum off.
    int paginas = 0;
    for (const QString &x : xml)
        paginas += Paginas(salida + QLatin1Char('/') + QFileInfo(x).completeBaseName() + QStringLiteral(".pdf"));
    EXPECT_GE(paginas, 101);
    EXPECT_EQ(Paginas(unido), paginas);
    EXPECT_TRUE(QString::fromUtf8(errores).contains(QStringLiteral("Archivo con los 101 PDF juntos: ") + unido));

    // The same receipts again, into the same folder, after clearing the single PDFs.
    QFile primero(unido);
    ASSERT_TRUE(primero.open(QIODevice::ReadOnly));
    const QByteArray bytes = primero.readAll();
    primero.close();
    // Single PDFs that exist are left alone and make the status 1, so they must go before the next
    // runs can end with 0.
    for (const QString &x : xml)
        QFile::remove(salida + QLatin1Char('/') + QFileInfo(x).completeBaseName() + QStringLiteral(".pdf"));
    EXPECT_EQ(pruebas::Vexilo(
                  QStringList{QStringLiteral("pdf"), QStringLiteral("--carpeta"), salida, QStringLiteral("--unir")}
                      + xml.mid(0, 3),
                  nullptr, &errores),
              0);
    QFile otra(unido);
    ASSERT_TRUE(otra.open(QIODevice::ReadOnly));
    EXPECT_EQ(otra.readAll(), bytes);
    EXPECT_GE(Paginas(salida + QStringLiteral("/Recibos_3.pdf")), 3);
    // The name carries only the count, so three other receipts ask for Recibos_3.pdf again and
    // must get the numbered name. Their single PDFs were removed above and not made since, hence
    // status 0.
    EXPECT_EQ(pruebas::Vexilo(
                  QStringList{QStringLiteral("pdf"), QStringLiteral("--carpeta"), salida, QStringLiteral("--unir")}
                      + xml.mid(3, 3),
                  nullptr, &errores),
              0);
    EXPECT_GE(Paginas(salida + QStringLiteral("/Recibos_3 (2).pdf")), 3);
}
