/*
 * Spells the whole part of an amount in Spanish words, without currency or cents. The number is
 * split into decimal digits, lowest first, and these are taken three at a time, from millions down
 * to units, through the word tables. Each table word carries its own trailing blank, so pieces are
 * simply joined and the result ends in a blank.
 */
#include "presentation/CantidadEnLetra.h"

#include <array>
#include <cmath>

namespace {

// Index 0 stands for a zero digit.
const std::array<const char *, 10> Unidades{"",       "Un ",   "Dos ",   "Tres ", "Cuatro ",
                                            "Cinco ", "Seis ", "Siete ", "Ocho ", "Nueve "};
const std::array<const char *, 10> Decenas{"",           "Diez ",    "Veinte ",  "Treinta ", "Cuarenta ",
                                           "Cincuenta ", "Sesenta ", "Setenta ", "Ochenta ", "Noventa "};
// Tens followed by a units digit; "Veinti" takes the units word without a blank.
const std::array<const char *, 10> DecenasY{
    "",           "",           "Veinti",     "Treinta y ", "Cuarenta y ", "Cincuenta y ",
    "Sesenta y ", "Setenta y ", "Ochenta y ", "Noventa y "};
// Indexed by the units digit for 11 to 19; 10 itself comes from Decenas.
const std::array<const char *, 10> Dieces{"",        "Once ",      "Doce ",       "Trece ",     "Catorce ",
                                          "Quince ", "Dieciseis ", "Diecisiete ", "Dieciocho ", "Diecinueve "};
const std::array<const char *, 10> Centenas{"",
                                            "Ciento ",
                                            "Doscientos ",
                                            "Trescientos ",
                                            "Cuatrocientos ",
                                            "Quinientos ",
                                            "Seiscientos ",
                                            "Setecientos ",
                                            "Ochocientos ",
                                            "Novecientos "};

bool EsDigito(int d)
{
    return d >= 0 && d <= 9;
}

}  // namespace

QString GrupoEnLetra(int h, int t, int u)
{
    // The digits index the tables directly, so one out of range gives an empty text.
    if (!EsDigito(h) || !EsDigito(t) || !EsDigito(u))
        return QString();
    // Exactly 100 is "Cien "; 101 to 199 take "Ciento " from the table.
    if (h == 1 && t == 0 && u == 0)
        return QStringLiteral("Cien ");
    QString r = QLatin1String(Centenas[std::size_t(h)]);
    if (u == 0)
        r += QLatin1String(Decenas[std::size_t(t)]);
    else if (t == 1)
        r += QLatin1String(Dieces[std::size_t(u)]);
    else
        r += QLatin1String(DecenasY[std::size_t(t)]) + QLatin1String(Unidades[std::size_t(u)]);
    return r;
}

QString CantidadEnLetra(double importe)
{
    if (!std::isfinite(importe))
        return QString();
    // The fraction never reaches a digit; a negative net is written by its
    // size, never indexing the tables with a negative digit.
    double v = std::floor(std::fabs(importe));
    // Digits never reached stay 0, so the groups below can read all three places. Zero, or 0.75,
    // leaves every digit 0 and gives an empty text.
    std::array<int, 9> d{};  // d[0] units, d[1] tens, ... d[8] hundreds of millions
    int tomados = 0;
    while (v > 0 && tomados < 9) {
        // The last digit: 47 - 10 * 4 = 7, and 4 goes on to the next turn.
        const double resto = v - 10 * std::floor(v / 10);
        d[std::size_t(tomados)] = static_cast<int>(resto);
        v = std::floor(v / 10);
        ++tomados;
    }
    // Groups begun: an amount of 10^9 or more still counts as three.
    const int grupos = tomados == 0 ? 1 : (tomados + 2) / 3;

    QString r;
    if (grupos == 3) {
        r += GrupoEnLetra(d[8], d[7], d[6]);
        const bool unMillon = d[8] == 0 && d[7] == 0 && d[6] == 1;
        r += unMillon ? QStringLiteral("Millon ") : QStringLiteral("Millones ");
    }
    if (grupos >= 2) {
        r += GrupoEnLetra(d[5], d[4], d[3]);
        // An empty thousands group adds no "Mil ": 2,000,115 reads "Dos Millones Ciento Quince ".
        if (d[5] != 0 || d[4] != 0 || d[3] != 0)
            r += QStringLiteral("Mil ");
    }
    r += GrupoEnLetra(d[2], d[1], d[0]);
    // "de " is added only when no words follow the millions: 1,000,000 gives "Un Millon de ", but
    // 1,000,500 gives "Un Millon Quinientos ".
    if (r.endsWith(QLatin1String("Millon ")))
        r += QStringLiteral("de ");
    if (r.endsWith(QLatin1String("Millones ")))
        r += QStringLiteral("de ");
    return r;
}
