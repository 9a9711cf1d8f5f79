/*
 * Checks the text helpers for padding, counted nouns, dates and times, then how the program finds
 * its own folder and its data folder. The helper tests run small tables of inputs and expected
 * strings; the folder tests compare DirPrograma, CarpetasDatos, DirDatos, RutaDatos and ErrorDatos
 * with one another. The last test sets VEXILO_DIR_DATOS, which the whole process sees, so it
 * clears the variable before its first check and again at its end.
 */
#include "shell/Ayudas.h"

#include "Utilidades.h"
#include "shell/Rutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(Ayudas, RellenaCeros)
{
    // The width is a minimum: 1234 stays whole at width 3. The zeros go in front of the sign, so
    // -5 at width 4 is 00-5, not -005.
    const std::tuple<int, int, const char *> casos[] = {
        {1, 3, "001"}, {1234, 3, "1234"}, {0, 3, "000"}, {12, 0, "12"}, {-5, 4, "00-5"},
    };
    for (const auto &[valor, ancho, esperado] : casos)
        EXPECT_EQ(RellenaCeros(valor, ancho), QLatin1String(esperado)) << valor << " " << ancho;
}

TEST(Ayudas, CuentaConSuNumero)
{
    const std::tuple<qint64, const char *> casos[] = {{0, "0 meses"}, {1, "1 mes"}, {2, "2 meses"}};
    for (const auto &[n, esperado] : casos)
        EXPECT_EQ(Cuenta(n, u"mes", u"meses"), QString::fromUtf8(esperado));
}

TEST(Ayudas, SegunCuentaEligeElTextoYDejaLosDemasHuecos)
{
    // Only %1 is filled. %2 has to survive as it stands, free for a later arg().
    const std::tuple<qint64, const char *> casos[] = {
        {0, "Se copiaron 0 archivos a %2"}, {1, "Se copió 1 archivo a %2"}, {2, "Se copiaron 2 archivos a %2"}};
    for (const auto &[n, esperado] : casos)
        EXPECT_EQ(SegunCuenta(n, u"Se copió %1 archivo a %2", u"Se copiaron %1 archivos a %2"),
                  QString::fromUtf8(esperado));
}

TEST(Ayudas, FechaYHora)
{
    EXPECT_EQ(DameFecha(QDate(2014, 3, 24)), QStringLiteral("2014-03-24"));
    EXPECT_EQ(DameFecha(QDate(987, 12, 1)), QStringLiteral("0987-12-01"));
    EXPECT_EQ(DameFecha(QDate()), QString());
    // Milliseconds are dropped, not rounded: 9:05:03.999 is still 09:05:03.
    EXPECT_EQ(DameHora(QTime(9, 5, 3, 999)), QStringLiteral("09:05:03"));
    EXPECT_EQ(DameHora(QTime(23, 59, 0)), QStringLiteral("23:59:00"));
    EXPECT_EQ(DameHora(QTime()), QString());
}

TEST(Rutas, DirProgramaConYSinAplicacion)
{
    const QString esperado = QFileInfo(pruebas::Binarios()).canonicalFilePath() + u'/';
    // This call comes before the test creates its QCoreApplication and the one at the end comes
    // after; both must give the same folder.
    const QString sin = DirPrograma();
    EXPECT_EQ(QFileInfo(sin).canonicalFilePath() + u'/', esperado);
    EXPECT_TRUE(sin.endsWith(u'/'));

    // QCoreApplication keeps using argc and argv, so both must outlive app.
    int argc = 1;
    char nombre[] = "prueba_shell";
    char *argv[] = {nombre, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(DirPrograma(), sin);
}

TEST(Rutas, DatosJuntoAlPrograma)
{
    const QString catalogo = QStringLiteral("catalogos/TipoPercepcion.txt");
    EXPECT_EQ(RutaDatos(catalogo), DirPrograma() + catalogo);
    // The path is put together without asking whether the file exists.
    EXPECT_EQ(RutaDatos(QStringLiteral("no/existe.png")), DirPrograma() + QStringLiteral("no/existe.png"));
}

// Beside the program, then ../share/vexilo-xml/ from it, then the install
// path; VEXILO_DIR_DATOS replaces all three.  A folder counts only when it
// holds the three data folders, and the error names every folder tried.
TEST(Rutas, OrdenDeLasCarpetasDeDatos)
{
    qunsetenv("VEXILO_DIR_DATOS");
    const QStringList orden = CarpetasDatos();
    ASSERT_EQ(orden.size(), 3);
    EXPECT_EQ(orden.at(0), DirPrograma());
    EXPECT_EQ(orden.at(1), QDir::cleanPath(DirPrograma() + QStringLiteral("../share/vexilo-xml")) + u'/');
    EXPECT_TRUE(orden.at(2).endsWith(QStringLiteral("/share/vexilo-xml/"))) << orden.at(2).toStdString();
    EXPECT_EQ(DirDatos(), DirPrograma());  // the build folder holds them
    EXPECT_TRUE(ErrorDatos().isEmpty());

    QTemporaryDir tmp;
    const QString propia = tmp.path() + QStringLiteral("/datos/");
    for (const char *sub : {"catalogos", "imagenes"})
        ASSERT_TRUE(QDir().mkpath(propia + QLatin1String(sub)));
    // The variable is set without a final slash, yet the folder must come back with one, as in
    // propia.
    qputenv("VEXILO_DIR_DATOS", QFile::encodeName(tmp.path() + QStringLiteral("/datos")));
    EXPECT_EQ(CarpetasDatos(), QStringList{propia});
    EXPECT_EQ(DirDatos(), QString());  // xslt/ is missing
    const QString error = ErrorDatos();
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se encuentran los datos del programa"))) << error.toStdString();
    EXPECT_TRUE(error.contains(propia)) << error.toStdString();
    EXPECT_FALSE(error.contains(DirPrograma())) << error.toStdString();

    // Completing the folder is enough: DirDatos must look at the disk again and not repeat its
    // earlier empty answer.
    ASSERT_TRUE(QDir().mkpath(propia + QStringLiteral("xslt")));
    EXPECT_EQ(DirDatos(), propia);
    EXPECT_EQ(RutaDatos(QStringLiteral("xslt/cadenaoriginal33.xslt")),
              propia + QStringLiteral("xslt/cadenaoriginal33.xslt"));
    EXPECT_TRUE(ErrorDatos().isEmpty());
    qunsetenv("VEXILO_DIR_DATOS");
}

}  // namespace
