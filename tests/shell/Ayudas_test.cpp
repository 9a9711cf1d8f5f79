#include "shell/Ayudas.h"

#include "Utilidades.h"
#include "shell/Rutas.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(Ayudas, RellenaCeros)
{
    const std::tuple<int, int, const char *> casos[] = {
        {1, 3, "001"}, {1234, 3, "1234"}, {0, 3, "000"}, {12, 0, "12"}, {-5, 4, "00-5"},
    };
    for (const auto &[valor, ancho, esperado] : casos)
        EXPECT_EQ(RellenaCeros(valor, ancho), QLatin1String(esperado)) << valor << " " << ancho;
}

TEST(Ayudas, FechaYHora)
{
    EXPECT_EQ(DameFecha(QDate(2014, 3, 24)), QStringLiteral("2014-03-24"));
    EXPECT_EQ(DameFecha(QDate(987, 12, 1)), QStringLiteral("0987-12-01"));
    EXPECT_EQ(DameFecha(QDate()), QString());
    EXPECT_EQ(DameHora(QTime(9, 5, 3, 999)), QStringLiteral("09:05:03"));
    EXPECT_EQ(DameHora(QTime(23, 59, 0)), QStringLiteral("23:59:00"));
    EXPECT_EQ(DameHora(QTime()), QString());
}

TEST(Rutas, DirProgramaConYSinAplicacion)
{
    const QString esperado = QFileInfo(pruebas::Binarios()).canonicalFilePath() + u'/';
    const QString sin = DirPrograma();
    EXPECT_EQ(QFileInfo(sin).canonicalFilePath() + u'/', esperado);
    EXPECT_TRUE(sin.endsWith(u'/'));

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
    EXPECT_EQ(RutaDatos(QStringLiteral("no/existe.png")), DirPrograma() + QStringLiteral("no/existe.png"));
}

}  // namespace
