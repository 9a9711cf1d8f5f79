/*
 * Checks the two directions between amounts and text: FormatoImporte writes a double as the pages
 * print it, and ImporteDeTexto reads a field's text into a double. Each direction has a table of
 * named cases run by a parameterized test, and separate tests cover values out of range and the
 * desktop locale. Both functions report a bad value by throwing ErrorImporte.
 */
#include "presentation/FormatoImporte.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

struct CasoFormato
{
    const char *nombre;
    double importe;
    const char *esperado;
};

const CasoFormato casosFormato[] = {
    {"millones_agrupados", 1234567.891, "1,234,567.89"},
    {"cero_con_cinco_blancos", 0, "     0.00"},
    {"cero_negativo_sin_signo", -0.0, "     0.00"},
    {"negativo_redondeado_a_cero_sin_signo", -0.004, "     0.00"},
    {"negativo_agrupado", -1234.5, "-1,234.50"},
    {"negativo_corto_alineado", -5, "    -5.00"},
    {"centavo_por_medio_centavo", 0.005, "     0.01"},
    {"empate_exacto_lejos_de_cero", 0.125, "     0.13"},
    {"empate_exacto_negativo", -0.375, "    -0.38"},
    {"empate_del_texto_no_del_binario", 2.675, "     2.68"},  // the decimal 2.675 the file wrote
    {"acarreo_cruza_grupos", 999999.996, "1,000,000.00"},
    {"mil_exacto", 1000, " 1,000.00"},
    {"nueve_caracteres_sin_blancos", 99999.99, "99,999.99"},
    {"grande", 9223372036854.77, "9,223,372,036,854.77"},
    {"diminuto", 1e-300, "     0.00"},
};

void PrintTo(const CasoFormato &c, std::ostream *os)
{
    *os << c.nombre;
}

class FormatoImporteCasos : public testing::TestWithParam<CasoFormato>
{
};

TEST_P(FormatoImporteCasos, EscribeComoLaPagina)
{
    EXPECT_EQ(FormatoImporte(GetParam().importe).toStdString(), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Importes, FormatoImporteCasos, testing::ValuesIn(casosFormato),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST(FormatoImporte, FueraDeRangoEsUnError)
{
    // NaN and infinity have no digits to print, and 1e20 is beyond the accepted range in either
    // sign.
    for (double v : {1e20, -1e20, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(FormatoImporte(v), ErrorImporte) << v;
}

TEST(FormatoImporte, NoUsaElLocaleDelEscritorio)
{
    // The default locale is shared by the whole process. It is restored before the check, so a
    // failed comparison does not leave German separators, "1.234,50", to the tests that follow.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString texto = FormatoImporte(1234.5);
    QLocale::setDefault(antes);
    EXPECT_EQ(texto, QStringLiteral(" 1,234.50"));
}

// valor counts only when valido is true; the rejected texts carry a 0 that is not compared.
struct CasoTexto
{
    const char *nombre;
    const char *texto;
    bool valido;
    double valor;
};

const CasoTexto casosTexto[] = {
    {"vacio_es_cero", "", true, 0},
    {"blancos_es_cero", "   ", true, 0},
    {"decimal", "1500.25", true, 1500.25},
    {"con_blancos_alrededor", " 7 ", true, 7},
    {"negativo", "-3.5", true, -3.5},
    {"letras", "abc", false, 0},
    {"separador_de_miles", "1,234.5", false, 0},
    {"coma_decimal", "12,5", false, 0},
    {"nan", "nan", false, 0},
    {"infinito", "inf", false, 0},
    {"desborda", "1e400", false, 0},
};

void PrintTo(const CasoTexto &c, std::ostream *os)
{
    *os << c.nombre;
}

class ImporteDeTextoCasos : public testing::TestWithParam<CasoTexto>
{
};

TEST_P(ImporteDeTextoCasos, ConvierteOFalla)
{
    const auto &c = GetParam();
    if (c.valido) {
        EXPECT_DOUBLE_EQ(ImporteDeTexto(QString::fromUtf8(c.texto), QStringLiteral("Total")), c.valor);
        return;
    }
    // The exception must name the field it was given and keep the text exactly as it came, so that
    // the message can point to the faulty value. An exception of another type escapes the catch
    // and fails the test too.
    try {
        ImporteDeTexto(QString::fromUtf8(c.texto), QStringLiteral("Total"));
        FAIL() << "se esperaba ErrorImporte";
    } catch (const ErrorImporte &e) {
        EXPECT_EQ(e.campo(), QStringLiteral("Total"));
        EXPECT_EQ(e.texto(), QString::fromUtf8(c.texto));
    }
}

INSTANTIATE_TEST_SUITE_P(Textos, ImporteDeTextoCasos, testing::ValuesIn(casosTexto),
                         [](const auto &info) { return std::string(info.param.nombre); });

}  // namespace
