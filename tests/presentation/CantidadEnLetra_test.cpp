/*
 * Checks amounts written out in Spanish words, first whole amounts through a table, then single
 * groups of three digits. The words keep a trailing space, which the comparisons include.
 */
#include "presentation/CantidadEnLetra.h"

#include <gtest/gtest.h>

namespace {

struct Caso
{
    double importe;
    const char *letra;
};

class CantidadEnLetraCasos : public testing::TestWithParam<Caso>
{
};

TEST_P(CantidadEnLetraCasos, Palabras)
{
    EXPECT_EQ(CantidadEnLetra(GetParam().importe).toStdString(), GetParam().letra) << GetParam().importe;
}

// Cents are cut off, not rounded: 15.50 gives "Quince " and 0.99 gives nothing. "de" follows the
// millions only when no lower group does: 1000000 ends in "Millon de ", 1000001 in "Millon Un ".
INSTANTIATE_TEST_SUITE_P(
    Tabla, CantidadEnLetraCasos,
    testing::Values(Caso{0, ""}, Caso{0.99, ""}, Caso{1, "Un "}, Caso{15.50, "Quince "}, Caso{21, "VeintiUn "},
                    Caso{31, "Treinta y Un "}, Caso{100, "Cien "}, Caso{101, "Ciento Un "}, Caso{1000, "Un Mil "},
                    Caso{2021, "Dos Mil VeintiUn "}, Caso{1000000, "Un Millon de "}, Caso{2000000, "Dos Millones de "},
                    Caso{1000001, "Un Millon Un "}, Caso{5400000, "Cinco Millones Cuatrocientos Mil "},
                    // Every table once: teens, tens alone, hundreds.
                    Caso{1234, "Un Mil Doscientos Treinta y Cuatro "}, Caso{16, "Dieciseis "}, Caso{10, "Diez "},
                    Caso{90, "Noventa "}, Caso{999, "Novecientos Noventa y Nueve "}, Caso{110000, "Ciento Diez Mil "},
                    Caso{200100, "Doscientos Mil Cien "},
                    // Digits above the ninth are dropped; a negative net is
                    // written by its size.
                    Caso{1234567890, "Doscientos Treinta y Cuatro Millones Quinientos Sesenta y Siete Mil Ochocientos "
                                     "Noventa "},
                    Caso{-1234.56, "Un Mil Doscientos Treinta y Cuatro "}));

// The arguments are hundreds, tens and units. A hundred is "Cien " only with both others at zero;
// a group of zeros, or a negative digit, gives an empty string.
TEST(GrupoEnLetra, CienSoloSinDecenasNiUnidades)
{
    EXPECT_EQ(GrupoEnLetra(1, 0, 0), QStringLiteral("Cien "));
    EXPECT_EQ(GrupoEnLetra(1, 0, 1), QStringLiteral("Ciento Un "));
    EXPECT_EQ(GrupoEnLetra(0, 0, 0), QString());
    EXPECT_EQ(GrupoEnLetra(-1, 0, 0), QString());
}

}  // namespace
