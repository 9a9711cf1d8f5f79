// The help of the command-line tool: asked for, it goes to standard output
// with status 0; as the answer to a usage error, to standard error with 2.

#include "Utilidades.h"

#include <gtest/gtest.h>

namespace {

TEST(VexiloAyuda, PedidaVaALaSalidaEstandar)
{
    const struct
    {
        QStringList argumentos;
        int estado;
        const char *enSalida;   // expected on standard output, or nullptr for none
        const char *enErrores;  // expected on standard error, or nullptr for none
    } casos[] = {
        {{QStringLiteral("--help")}, 0, "vexilo leer", nullptr},
        {{QStringLiteral("-h")}, 0, "vexilo cadena ARCHIVO", nullptr},
        {{QStringLiteral("leer"), QStringLiteral("--help")},
         0,
         "uso: vexilo leer [--desglosar] [--lista ARCHIVO",
         nullptr},
        {{QStringLiteral("qr"), QStringLiteral("x.xml"), QStringLiteral("-h")}, 0, "uso: vexilo qr", nullptr},
        {{}, 2, nullptr, "uso: vexilo COMANDO"},
        {{QStringLiteral("nada")}, 2, nullptr, "comando desconocido: nada"},
        {{QStringLiteral("cadena")}, 2, nullptr, "uso: vexilo cadena"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.argumentos.join(QLatin1Char(' ')).toStdString());
        QByteArray salida, errores;
        EXPECT_EQ(pruebas::Vexilo(c.argumentos, &salida, &errores), c.estado);
        if (c.enSalida)
            EXPECT_TRUE(salida.contains(c.enSalida)) << salida.constData();
        else
            EXPECT_TRUE(salida.isEmpty()) << salida.constData();
        if (c.enErrores)
            EXPECT_TRUE(errores.contains(c.enErrores)) << errores.constData();
        else
            EXPECT_TRUE(errores.isEmpty()) << errores.constData();
    }
}

// Every command that takes a --lista takes the other shared options too, and
// says so in its usage line.
TEST(VexiloAyuda, LasOpcionesComunesEnCadaUso)
{
    QByteArray salida;
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("--help")}, &salida), 0);
    int conLista = 0;
    for (const QByteArray &linea : salida.split('\n')) {
        if (!linea.contains("--lista"))
            continue;
        ++conLista;
        EXPECT_TRUE(linea.contains("[--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ")) << linea.constData();
    }
    EXPECT_GT(conLista, 0);
}

// Without its data folder no command runs: one message naming the folders
// tried, status 2, nothing on standard output (never "|error" lines).
TEST(VexiloAyuda, SinDatosLoDiceAlArrancar)
{
    qputenv("VEXILO_DIR_DATOS", "/no/existe/vexilo-datos");
    QByteArray salida, errores;
    const int estado =
        pruebas::Vexilo({QStringLiteral("cadena"), pruebas::Fuente(QStringLiteral("muestras"))}, &salida, &errores);
    const int ayuda = pruebas::Vexilo({QStringLiteral("--help")});
    qunsetenv("VEXILO_DIR_DATOS");
    EXPECT_EQ(estado, 2);
    EXPECT_TRUE(salida.isEmpty()) << salida.constData();
    EXPECT_TRUE(errores.startsWith("vexilo: No se encuentran los datos del programa")) << errores.constData();
    EXPECT_TRUE(errores.contains("/no/existe/vexilo-datos/")) << errores.constData();
    EXPECT_EQ(ayuda, 0);  // the help needs no data
}

}  // namespace
