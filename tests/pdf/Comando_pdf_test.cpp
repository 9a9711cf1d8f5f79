// vexilo pdf: the batch from the command line, its log on standard error and
// its exit statuses.

#include "Herramientas.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace prueba_pdf;

namespace {

TEST(ComandoPdf, CarpetaYUnionComoElLote)
{
    QTemporaryDir dir;
    const QStringList xml = Recibos(dir.filePath(QStringLiteral("xml")), 3);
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
    for (const QString &x : xml)
        EXPECT_TRUE(err.contains(QStringLiteral("Generando: ") + salida + QLatin1Char('/')
                                 + QFileInfo(x).completeBaseName() + QStringLiteral(".pdf\n")));
    EXPECT_TRUE(
        err.contains(QStringLiteral("\nArchivo con los 3 PDF juntos: ") + salida + QStringLiteral("/Recibos_3.pdf\n")));
    EXPECT_TRUE(err.contains(QStringLiteral("vexilo: Archivo con los 3 PDF juntos: ")));
    EXPECT_EQ(Paginas(salida + QStringLiteral("/Recibos_3.pdf")) > 0, true);
}

TEST(ComandoPdf, SinCarpetaJuntoAlXmlYEstados)
{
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
    EXPECT_TRUE(QString::fromUtf8(errores).contains(QStringLiteral("El archivo PDF ya existe. ")));
    // Nothing could be done.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), sinTimbre}, nullptr, &errores), 2);
    // Usage errors.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf")}, nullptr, &errores), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), QStringLiteral("--unir"), bueno}, nullptr, &errores), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), QStringLiteral("--nada"), bueno}, nullptr, &errores), 2);
}

TEST(ComandoPdf, ListaDeArchivos)
{
    QTemporaryDir dir;
    const QStringList xml = Recibos(dir.filePath(QStringLiteral("xml")), 2);
    const QString lista = dir.filePath(QStringLiteral("lista.txt"));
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
