/*
 * Checks amounts held as a signed 64-bit count of millionths: how text becomes an Importe, how
 * sums, products and quotients stay within range, and how values are rounded and printed. Later
 * expectations build their operands with Lee, so the parsing table in the first test underpins the
 * arithmetic. The last test covers the normalised text that ClaveUuid returns for comparing
 * identifiers.
 */
#include "cfdi/ClaveUuid.h"
#include "cfdi/Importe.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Importe, TextosDeXsDecimal)
{
    struct Caso
    {
        const char *texto;
        // Empty when Lee must refuse the text; otherwise the value times 1,000,000, so 1234.56 is
        // 1234560000.
        std::optional<int64_t> millonesimas;
    };
    // More than six decimals pass only if the extra digits are zeros: 0.1234560000 is exact,
    // 0.0000001 would lose its digit. The int64_t limits are accepted at both ends, and one
    // millionth above the maximum is refused.
    const Caso casos[] = {
        {"1234.56", 1234560000},
        {"  -0.01\t", -10000},
        {"+7", 7000000},
        {".5", 500000},
        {"5.", 5000000},
        {"0.1234560000", 123456},
        {"9223372036854.775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854.775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854.775808", std::nullopt},
        {"0.0000001", std::nullopt},
        {"0e0", std::nullopt},
        {"1e308", std::nullopt},
        {"NaN", std::nullopt},
        {"INF", std::nullopt},
        {"0x10", std::nullopt},
        {"1,234.00", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto &c : casos) {
        const auto i = Importe::Lee(std::string_view(c.texto));
        // Must stop the test on a mismatch, because the next check dereferences the expected value
        // whenever Lee returned one.
        ASSERT_EQ(i.has_value(), c.millonesimas.has_value()) << c.texto;
        if (i) {
            EXPECT_EQ(i->millonesimas(), *c.millonesimas) << c.texto;
        }
        // The QString overload has to agree with the string_view one, on refusals as well as
        // values.
        const auto q = Importe::Lee(QString::fromUtf8(c.texto));
        EXPECT_EQ(q, i) << c.texto;
    }
    // Digits of other scripts are not ASCII digits.
    EXPECT_FALSE(Importe::Lee(QStringView(u"５２６１.３８")));
    try {
        Importe::DeTexto(u"abc", QStringLiteral("Total"));
        FAIL();
    } catch (const ErrorImporte &e) {
        EXPECT_EQ(e.motivo(), QStringLiteral("Total: no es un importe válido: «abc»"));
    }
}

TEST(Importe, AritmeticaVerificadaYTextos)
{
    // Nine of these add up to 8999999999999.91, which fits; a tenth passes 9223372036854.775807,
    // so twelve rounds are enough to force the throw.
    const Importe maximo = *Importe::Lee("999999999999.99");
    Importe suma;
    EXPECT_THROW(
        {
            for (int i = 0; i < 12; ++i)
                suma += maximo;
        },
        ErrorImporte);
    // Halves away from zero.
    EXPECT_EQ(Importe::Lee("0.005")->centavos(), 1);
    EXPECT_EQ(Importe::Lee("-0.005")->centavos(), -1);
    EXPECT_EQ(Importe::Lee("0.004999")->centavos(), 0);
    EXPECT_EQ(Importe::Lee("0.125")->redondea(2), *Importe::Lee("0.13"));
    EXPECT_EQ(Importe::Lee("-0.125")->redondea(2), *Importe::Lee("-0.13"));
    EXPECT_EQ(Importe::Lee("1234567.891")->conComas(), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(Importe::Lee("-1234.5")->texto(), QStringLiteral("-1234.50"));
    EXPECT_EQ(Importe::Lee("100.001")->textoExacto(), QStringLiteral("100.001"));
    EXPECT_EQ(Importe::Lee("1234.500")->textoCanonico(), QStringLiteral("1234.5"));
    EXPECT_EQ(Importe::Lee("-3.000000")->textoCanonico(), QStringLiteral("-3"));
    EXPECT_EQ(Importe::Lee("10")->por(*Importe::Lee("0.16")), *Importe::Lee("1.6"));
    // One third is 333333.33 millionths, so the quotient comes back as 333333.
    EXPECT_EQ(Importe::Lee("1")->entre(*Importe::Lee("3")), Importe::DeMillonesimas(333333));
    // The tolerance includes exactly one cent: 10000 millionths apart is equal, 11000 is not.
    EXPECT_TRUE(IgualImporte(*Importe::Lee("1.00"), *Importe::Lee("1.01")));
    EXPECT_FALSE(IgualImporte(*Importe::Lee("1.00"), *Importe::Lee("1.011")));
}

TEST(ClaveUuid, RecortaYPasaAMayusculas)
{
    EXPECT_EQ(ClaveUuid(u" 6d4a3f1e-aaaa-bbbb-cccc-0123456789ab\n"),
              QStringLiteral("6D4A3F1E-AAAA-BBBB-CCCC-0123456789AB"));
    EXPECT_EQ(ClaveUuid(u"abc-1"), ClaveUuid(u"ABC-1 "));
    EXPECT_TRUE(ClaveUuid(u" ").isEmpty());
    EXPECT_NE(ClaveUuid(u"abc-1"), ClaveUuid(u"abc-2"));
}
