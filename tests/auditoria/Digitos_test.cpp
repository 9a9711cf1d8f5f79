// Check digits on the reference's own examples, the decimal amounts and the
// year figures file.

#include "Utilidades.h"
#include "auditoria/CifrasAnuales.h"
#include "auditoria/Digitos.h"
#include "cfdi/Importe.h"
#include "shell/ErrorMotivo.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Digitos, Clabe)
{
    // Takes 17 or 18 digits and works from the first 17. With the weights 3, 7, 1 repeated and the
    // last figure of each product kept, these add up to 60, so the check digit is 0.
    EXPECT_EQ(VerificadorClabe(QStringLiteral("00218000011835971")), 0);
    EXPECT_EQ(VerificadorClabe(QStringLiteral("002180000118359710")), 0);
    // The eighteenth digit must not leak into the answer: the result has to differ from a wrong
    // digit typed there, or comparing the two would prove nothing.
    for (char final = '1'; final <= '9'; ++final) {
        const QString c = QStringLiteral("00218000011835971") + QLatin1Char(final);
        EXPECT_NE(VerificadorClabe(c), final - '0') << c.toStdString();
    }
    EXPECT_EQ(VerificadorClabe(QStringLiteral("0021800001183597A0")), -1);
    EXPECT_EQ(VerificadorClabe(QStringLiteral("0021800")), -1);
}

TEST(Digitos, RfcDeLasPruebasDelSat)
{
    for (const char *rfc : {"EKU9003173C9", "FUNK671228PH6", "CACX7605101P8", "MISC491214B86", "IIA040805DZ4",
                            "URE180429TM6", "XIQB891116QE4"}) {
        const QString r = QString::fromLatin1(rfc);
        EXPECT_TRUE(FormaRfc(r)) << rfc;
        EXPECT_EQ(VerificadorRfc(r), r.back()) << rfc;
    }
    EXPECT_NE(VerificadorRfc(QStringLiteral("EKU9003173C8")), QLatin1Char('8'));
    EXPECT_TRUE(RfcGenerico(QStringLiteral("XAXX010101000")));
    // Form: month 13, a digit among the letters, 11 characters.
    for (const char *malo : {"EKU9013173C9", "EK19003173C9", "EKU9003173C", "eku9003173C9"})
        EXPECT_FALSE(FormaRfc(QString::fromLatin1(malo))) << malo;
    // The form ignores the check digit: by the RFC algorithm this one would end in 6, not 1, and
    // it still passes. Ñ must count as one letter.
    EXPECT_TRUE(FormaRfc(QStringLiteral("ÑAÑ900317AB1")));
}

TEST(Digitos, Curp)
{
    EXPECT_TRUE(FormaCurp(QStringLiteral("HEGG560427MVZRRL04")));
    EXPECT_EQ(VerificadorCurp(QStringLiteral("HEGG560427MVZRRL04")), 4);
    EXPECT_EQ(VerificadorCurp(QStringLiteral("XEXX010101HNEXXXA4")), 4);
    // The generic foreigner's CURP of women does not follow the algorithm.
    EXPECT_NE(VerificadorCurp(QStringLiteral("XEXX010101MNEXXXA8")), 8);
    // The check digit alone would refuse this CURP, so it has to be recognized by its own test.
    EXPECT_TRUE(CurpGenerica(QStringLiteral("XEXX010101MNEXXXA8")));
    // State "ZZ", a vowel among the internal consonants, sex "X".
    for (const char *malo : {"HEGG560427MZZRRL04", "HEGG560427MVZARL04", "HEGG560427XVZRRL04"})
        EXPECT_FALSE(FormaCurp(QString::fromLatin1(malo))) << malo;
}

// The forms are checked by hand; the schema's patterns are the reference.
// Every valid sample, with each of its characters changed in turn (and with
// one removed, one added, a line break after it), is judged as they judge it.
TEST(Digitos, FormasComoLosPatronesDelEsquema)
{
    const QRegularExpression rfc(
        QStringLiteral("^[A-ZÑ&]{3,4}[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[A-Z0-9]{2}[0-9A]$"));
    const QRegularExpression curp(QStringLiteral(
        "^[A-Z][AEIOUX][A-Z]{2}[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[HM]"
        "(AS|BC|BS|CC|CL|CM|CS|CH|DF|DG|GT|GR|HG|JC|MC|MN|MS|NT|NL|OC|PL|QT|QR|SP|SL|SR|TC|TS|TL|VZ|YN|ZS|NE)"
        "[B-DF-HJ-NP-TV-Z]{3}[0-9A-Z][0-9]$"));
    // Characters from inside and outside the patterns' classes, 26 in all, so a 12-character RFC
    // gives 12 × 26 + 5 = 317 variants.
    const QString cambios = QStringLiteral("0123456789AEIOUXBHMZÑ&a -\n");
    const struct
    {
        // A reference to the locals above, which must outlive this table.
        const QRegularExpression &patron;
        bool (*forma)(const QString &);
        std::vector<const char *> validos;
    } casos[] = {
        {rfc, FormaRfc, {"EKU9003173C9", "FUNK671228PH6", "ÑA&9912310AA", "XAXX010101000"}},
        {curp, FormaCurp, {"HEGG560427MVZRRL04", "XEXX010101HNEXXXA4", "BAXA991231HDFBCDZ9"}},
    };
    for (const auto &caso : casos) {
        for (const char *v : caso.validos) {
            const QString base = QString::fromUtf8(v);
            // In these patterns "$" also matches before a final line break, so the sample followed
            // by one is a match and the hand-written form has to accept it too. The empty string
            // must be refused.
            QStringList variantes = {base, base + QLatin1Char('\n'), base + QLatin1Char('0'), base.chopped(1),
                                     QString()};
            for (qsizetype i = 0; i < base.size(); ++i) {
                for (QChar c : cambios) {
                    QString t = base;
                    t[i] = c;
                    variantes << t;
                }
            }
            for (const QString &t : variantes)
                EXPECT_EQ(caso.forma(t), caso.patron.match(t).hasMatch()) << t.toStdString();
        }
    }
}

TEST(Digitos, Nss)
{
    EXPECT_EQ(VerificadorNss(QStringLiteral("04168512343")), 3);
    // Every second digit is doubled and its figures added: 1+4+3+8+5+3+7+7+9+0 = 47, and 3 are
    // missing to reach 50.
    EXPECT_EQ(VerificadorNss(QStringLiteral("12345678903")), 3);
}

TEST(Importe, SumasExactas)
{
    // In binary floating point 0.1 + 0.2 is not 0.3; the amounts must add up exactly.
    const Importe a = *Importe::Lee("0.1"), b = *Importe::Lee("0.2"), c = *Importe::Lee("0.3");
    EXPECT_EQ(a + b, c);
    EXPECT_EQ(*Importe::Lee("1761.92"), Importe::DeCentavos(176192));
    EXPECT_EQ(*Importe::Lee("-0.5"), Importe::DeCentavos(-50));
    EXPECT_EQ(*Importe::Lee("+7"), Importe::DeEntero(7));
    EXPECT_EQ(*Importe::Lee(".5"), Importe::DeCentavos(50));
    // A seventh decimal is accepted when it is zero; the list below has 1.0000001, which is
    // refused rather than rounded. A whole part of 14 digits is refused as well.
    EXPECT_EQ(*Importe::Lee("1.0000000"), Importe::DeEntero(1));
    for (const char *malo : {"", ".", "-", "1e3", "NaN", "inf", "1,000.00", "1 1", "1.0000001", "99999999999999"})
        EXPECT_FALSE(Importe::Lee(malo).has_value()) << malo;
}

TEST(Importe, ToleranciaDeUnCentavo)
{
    EXPECT_TRUE(IgualImporte(*Importe::Lee("100.00"), *Importe::Lee("100.01")));
    EXPECT_TRUE(IgualImporte(*Importe::Lee("100.01"), *Importe::Lee("100.00")));
    // The third decimal takes part in the comparison: 0.011 apart is over a cent, and rounding
    // first would hide it.
    EXPECT_FALSE(IgualImporte(*Importe::Lee("100.00"), *Importe::Lee("100.011")));
}

TEST(Importe, TextoYRedondeo)
{
    EXPECT_EQ(Importe::Lee("1761.92")->textoExacto(), QStringLiteral("1,761.92"));
    EXPECT_EQ(Importe::Lee("1234567.5")->textoExacto(), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(Importe::Lee("-38.2")->textoExacto(), QStringLiteral("-38.20"));
    EXPECT_EQ(Importe::Lee("15.125")->textoExacto(), QStringLiteral("15.125"));
    EXPECT_EQ(Importe::Lee("0")->textoExacto(), QStringLiteral("0.00"));
    // 13.39 × 45 days; 407.02 × 15 / 30.4 = 200.83 (half away from zero).
    EXPECT_EQ(Importe::Lee("13.39")->por(Importe::DeEntero(45)), *Importe::Lee("602.55"));
    // The quotient must keep more than cents: 15 / 30.4 is 0.4934..., and a factor cut to 0.49
    // would give 199.44 instead of 200.83.
    const Importe f = Importe::DeEntero(15).entre(*Importe::Lee("30.4"));
    EXPECT_EQ(Importe::Lee("407.02")->por(f), *Importe::Lee("200.83"));
    // A tie tells the roundings apart: half to even would give 0.12 here.
    EXPECT_EQ(Importe::Lee("0.125")->redondea(2), *Importe::Lee("0.13"));
    EXPECT_EQ(Importe::Lee("-0.125")->redondea(2), *Importe::Lee("-0.13"));
}

TEST(CifrasAnuales, ArchivoDelProyecto)
{
    const CifrasAnuales c = CifrasAnuales::Carga(pruebas::Fuente(QStringLiteral("catalogos/auditoria_cifras.txt")));
    EXPECT_EQ(c.valor(u"subsidio_tope_mensual", QDate(2025, 1, 31)), Importe::Lee("474.95"));
    EXPECT_EQ(c.valor(u"subsidio_tope_mensual", QDate(2025, 2, 1)), Importe::Lee("474.65"));
    // The UMA changes on 1 February: January still has last year's.
    EXPECT_EQ(c.valor(u"uma_diaria", QDate(2024, 1, 31)), Importe::Lee("103.74"));
    EXPECT_EQ(c.valor(u"uma_diaria", QDate(2024, 2, 1)), Importe::Lee("108.57"));
    // No figure in force on the date is an empty optional, not a zero, so a rule can tell "no
    // limit yet" from a limit of 0.00.
    EXPECT_EQ(c.valor(u"matriz_subsidio_tope", QDate(2019, 12, 31)), std::nullopt);
    EXPECT_EQ(c.valor(u"matriz_subsidio_tope", QDate(2030, 1, 1)), Importe::Lee("407.02"));
    for (const CifrasAnuales::Cifra &f : c.cifras())
        EXPECT_FALSE(f.fuente.isEmpty()) << f.clave.toStdString();
}

TEST(CifrasAnuales, LineaMalaSeNombra)
{
    // FAIL() covers the case where the bad line is read without an exception.
    try {
        CifrasAnuales::DeTexto(QStringLiteral("# x\numa_diaria|2024-02-01||abc|fuente\n"), QStringLiteral("c.txt"));
        FAIL();
    } catch (const ErrorMotivo &e) {
        EXPECT_EQ(e.motivo(), QStringLiteral("línea 2 no válida: uma_diaria|2024-02-01||abc|fuente"));
    }
}

}  // namespace
