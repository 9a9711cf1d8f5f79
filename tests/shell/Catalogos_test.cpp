#include "shell/Catalogos.h"

#include "Utilidades.h"
#include "shell/Rutas.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CasoBusqueda
{
    const char *nombre;
    QStringList lineas;
    int tipo;
    QString esperado;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const CasoBusqueda &c, std::ostream *os)
{
    *os << c.nombre;
}

class Busca : public testing::TestWithParam<CasoBusqueda>
{
};

TEST_P(Busca, DaLaDescripcion)
{
    EXPECT_EQ(Catalogos::Busca(GetParam().lineas, GetParam().tipo), GetParam().esperado);
}

// The third line has two blanks where the others have ": ". Both separators take two characters,
// so after a three-digit code the text starts at index 5.
const QStringList kCatalogo{"001: Sueldos", "002: Aguinaldo", "019  Horas extra"};

// An empty result means not found. The search gives up at the first line that does not start with
// a code: the blank line hides 002, and "7", too short for a code, hides 007. Descriptions are cut
// at 255 characters, so 300 come back as 255.
INSTANTIATE_TEST_SUITE_P(
    Casos, Busca,
    testing::Values(CasoBusqueda{"Uno", kCatalogo, 1, "Sueldos"},
                    CasoBusqueda{"SeparadorDeBlancos", kCatalogo, 19, "Horas extra"},
                    CasoBusqueda{"CodigoAusente", kCatalogo, 3, ""},
                    CasoBusqueda{"CeroNoEsNingunaLinea", kCatalogo, 0, ""},
                    CasoBusqueda{"EncabezadoTapaTodo", QStringList{"Clave Descripcion"} + kCatalogo, 1, ""},
                    CasoBusqueda{"LineaVaciaCortaLaBusqueda", {"001: Sueldos", "", "002: Aguinaldo"}, 2, ""},
                    CasoBusqueda{"LineaCortaCortaLaBusqueda", {"7", "007: Siete"}, 7, ""},
                    CasoBusqueda{"SoloCodigo", {"005"}, 5, ""}, CasoBusqueda{"CatalogoVacio", {}, 1, ""},
                    CasoBusqueda{"CortaA255", {"004: " + QString(300, u'x')}, 4, QString(255, u'x')}),
    [](const testing::TestParamInfo<CasoBusqueda> &i) { return std::string(i.param.nombre); });

TEST(Catalogos, CarpetaCatalogosAntesQueJuntoAlPrograma)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    pruebas::Escribe(base + "catalogos/TipoPercepcion.txt", "001: de catalogos\r\n");
    pruebas::Escribe(base + "TipoPercepcion.txt", "001: junto\r\n");
    // Hand-edited on Windows: ANSI code page.
    pruebas::Escribe(base + "TipoDeduccion.txt", "002: Pensi\xF3n\r\n");

    Catalogos c;
    c.carga(base);
    EXPECT_EQ(c.BuscaTipoPercepcion(1), QStringLiteral("de catalogos"));
    EXPECT_EQ(c.BuscaTipoDeduccion(2), QStringLiteral("Pensión"));
    // Code 1 is present only among the perceptions, so this shows that the two lists are kept
    // apart.
    EXPECT_EQ(c.BuscaTipoDeduccion(1), QString());
}

// The program's catalogues come from the data folder VEXILO_DIR_DATOS
// names, not from the ones beside the executable.
TEST(Catalogos, LaCarpetaDeDatosDelEntornoManda)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    pruebas::Escribe(base + "catalogos/TipoPercepcion.txt", "001: de la carpeta de datos\n");
    pruebas::Escribe(base + "imagenes/.x", "");
    pruebas::Escribe(base + "xslt/.x", "");
    const QByteArray antes = qgetenv("VEXILO_DIR_DATOS");
    qputenv("VEXILO_DIR_DATOS", QFile::encodeName(base));
    Catalogos c;
    c.carga();
    if (antes.isEmpty())
        qunsetenv("VEXILO_DIR_DATOS");
    else
        qputenv("VEXILO_DIR_DATOS", antes);
    EXPECT_EQ(c.BuscaTipoPercepcion(1), QStringLiteral("de la carpeta de datos"));
    // Not in that folder: none beside the executable under the same name either.
    EXPECT_FALSE(c.hayDeducciones());
}

// The shipped layout is data (code|name|from|until, with comments); the
// look-up reads it as "code: name" lines.
TEST(Catalogos, LeeElFormatoDeDatos)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    pruebas::Escribe(base + "catalogos/TipoPercepcion.txt",
                     "# c_TipoPercepcion\n\n001|Sueldos||\n054|Nueva|2026-01-01|\n");
    Catalogos c;
    c.carga(base);
    EXPECT_EQ(c.percepciones(), QStringList({QStringLiteral("001: Sueldos"), QStringLiteral("054: Nueva")}));
    EXPECT_EQ(c.BuscaTipoPercepcion(54), QStringLiteral("Nueva"));
}

// A catalogue file that exists counts as found even when it is empty (its
// page is shown, empty); only a missing one stays hidden.
TEST(Catalogos, VacioSeDistingueDeAusente)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    pruebas::Escribe(base + "catalogos/TipoPercepcion.txt", "");
    Catalogos c;
    // Loading from a folder that does not exist records what the fallback alone supplies; the
    // second load of the same object is compared with that.
    c.carga(base + "no-existe/");
    const bool instaladas = c.hayDeducciones();  // the installed data folder may supply them
    c.carga(base);
    EXPECT_TRUE(c.hayPercepciones());
    EXPECT_TRUE(c.percepciones().isEmpty());
    EXPECT_EQ(c.BuscaTipoPercepcion(1), QString());
    EXPECT_EQ(c.hayDeducciones(), instaladas);
}

// The shipped files must be unbroken lists: a heading, a blank line or a bad
// code in the middle would hide every code after it.
TEST(Catalogos, LosArchivosEntregadosSeBuscanCompletos)
{
    Catalogos c;
    c.carga();
    ASSERT_TRUE(c.hayPercepciones());
    ASSERT_TRUE(c.hayDeducciones());
    EXPECT_EQ(c.BuscaTipoPercepcion(1), QStringLiteral("Sueldos, Salarios  Rayas y Jornales"));
    EXPECT_EQ(c.BuscaTipoPercepcion(2), QStringLiteral("Gratificación Anual (Aguinaldo)"));
    // Codes that only Nómina 1.1 receipts use.
    EXPECT_EQ(c.BuscaTipoPercepcion(16), QStringLiteral("Otros"));
    EXPECT_EQ(c.BuscaTipoPercepcion(17), QStringLiteral("Subsidio para el empleo"));
    EXPECT_EQ(c.BuscaTipoDeduccion(1), QStringLiteral("Seguridad social"));
    EXPECT_EQ(c.BuscaTipoDeduccion(2), QStringLiteral("ISR"));

    for (const QStringList *lista : {&c.percepciones(), &c.deducciones()}) {
        for (const QString &l : *lista) {
            bool ok = false;
            const int codigo = l.left(3).toInt(&ok);
            ASSERT_TRUE(ok) << l.toStdString();
            EXPECT_EQ(Catalogos::Busca(*lista, codigo), l.mid(5)) << l.toStdString();
            EXPECT_FALSE(l.mid(5).trimmed().isEmpty()) << l.toStdString();
        }
    }
}

}  // namespace
