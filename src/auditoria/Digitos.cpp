/*
 * Tests the written form of identifiers and computes check digits from weighted sums of their
 * leading characters. The form tests and the verifiers do not call each other: a caller compares
 * the computed digit with the one in the text. A verifier that cannot work returns a null QChar or
 * -1, which has to be told apart from a digit before comparing.
 */
#include "auditoria/Digitos.h"

#include <QRegularExpression>

namespace {

// The schema's state list written out.
const QRegularExpression &expresionCurp()
{
    static const QRegularExpression e(QStringLiteral(
        "^[A-Z][AEIOUX][A-Z]{2}[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[HM]"
        "(AS|BC|BS|CC|CL|CM|CS|CH|DF|DG|GT|GR|HG|JC|MC|MN|MS|NT|NL|OC|PL|QT|QR|SP|SL|SR|TC|TS|TL|VZ|YN|ZS|NE)"
        "[B-DF-HJ-NP-TV-Z]{3}[0-9A-Z][0-9]$"));
    return e;
}

// Month and day are limited separately, so 0231 fits as a date. The expression is built on the
// first call and reused, as in expresionCurp.
const QRegularExpression &expresionRfc()
{
    static const QRegularExpression e(
        QStringLiteral("^[A-ZÑ&]{3,4}[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[A-Z0-9]{2}[0-9A]$"));
    return e;
}

// The & takes 24, between N (23) and O (25), which is why the letters are split into two ranges.
// Lower-case letters give -1.
int valorRfc(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('N'))
        return 10 + (c.unicode() - 'A');
    if (c == QLatin1Char('&'))
        return 24;
    if (c >= QLatin1Char('O') && c <= QLatin1Char('Z'))
        return 25 + (c.unicode() - 'O');
    if (c == QLatin1Char(' '))
        return 37;
    if (c == QChar(0x00D1))
        return 38;
    return -1;
}

}  // namespace

bool SoloDigitos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool FormaRfc(const QString &rfc)
{
    return expresionRfc().match(rfc).hasMatch();
}

bool RfcGenerico(const QString &rfc)
{
    return rfc == QLatin1String("XAXX010101000") || rfc == QLatin1String("XEXX010101000");
}

QChar VerificadorRfc(const QString &rfc)
{
    if (rfc.size() != 12 && rfc.size() != 13)
        return {};
    // A 12-character RFC gets a leading space, worth 37, so both lengths weigh twelve characters
    // by 13 down to 2. left(12) leaves the verifier itself out of the sum.
    const QString base = (rfc.size() == 12 ? QStringLiteral(" ") + rfc : rfc).left(12);
    int suma = 0;
    for (int i = 0; i < 12; ++i) {
        const int v = valorRfc(base[i]);
        if (v < 0)
            return {};
        suma += v * (13 - i);
    }
    const int r = suma % 11;
    if (r == 0)
        return QLatin1Char('0');
    // A remainder of 4 gives 7; a remainder of 1 gives 10, written "A".
    const int v = 11 - r;
    return v == 10 ? QLatin1Char('A') : QChar(QLatin1Char(char('0' + v)));
}

bool FormaCurp(const QString &curp)
{
    return expresionCurp().match(curp).hasMatch();
}

bool CurpGenerica(const QString &curp)
{
    return curp == QLatin1String("XEXX010101HNEXXXA4") || curp == QLatin1String("XEXX010101MNEXXXA8");
}

int VerificadorCurp(const QString &curp)
{
    // The position in this text is the character's value, so its order must not change: Ñ at 24
    // moves O to 25.
    static const QString alfabeto = QStringLiteral("0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    if (curp.size() < 17)
        return -1;
    int suma = 0;
    for (int i = 0; i < 17; ++i) {
        const qsizetype v = alfabeto.indexOf(curp[i]);
        if (v < 0)
            return -1;
        suma += int(v) * (18 - i);
    }
    // The outer % 10 turns 10 into 0: a sum of 47 gives 3, a sum of 50 gives 0.
    return (10 - suma % 10) % 10;
}

int VerificadorClabe(const QString &clabe)
{
    if ((clabe.size() != 17 && clabe.size() != 18) || !SoloDigitos(clabe))
        return -1;
    static const int pesos[3] = {3, 7, 1};
    int suma = 0;
    // Each product keeps its last digit only: 8 by 7 is 56 and adds 6.
    for (int i = 0; i < 17; ++i)
        suma += ((clabe[i].unicode() - '0') * pesos[i % 3]) % 10;
    return (10 - suma % 10) % 10;
}

int VerificadorNss(const QString &nss)
{
    if (nss.size() < 10 || !SoloDigitos(nss.left(10)))
        return -1;
    int suma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = nss[i].unicode() - '0';
        if (i % 2 == 1) {
            d *= 2;
            // Subtracting 9 equals adding the two digits: 7 doubled is 14, which counts as 5.
            if (d > 9)
                d -= 9;
        }
        suma += d;
    }
    return (10 - suma % 10) % 10;
}
