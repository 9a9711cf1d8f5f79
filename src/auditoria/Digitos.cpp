/*
 * Checks the written form of payroll identifiers and computes the check digit they should carry.
 * The form functions answer yes or no and test the length before they index a position. The
 * verifier functions return the expected character or digit, or an empty or -1 result, and leave
 * the comparison with the real one to the caller. The two are separate, so a correct form says
 * nothing about the check digit.
 */
#include "auditoria/Digitos.h"

namespace {

// The schema's forms, checked character by character: as a regular
// expression they cost more than the rest of the receipt's identifier rules.
bool entre(QChar c, char desde, char hasta)
{
    return c.unicode() >= desde && c.unicode() <= hasta;
}

bool digito(QChar c)
{
    return entre(c, '0', '9');
}

bool mayuscula(QChar c)
{
    return entre(c, 'A', 'Z');
}

// YYMMDD: a month 01-12 and a day 01-31, from position `i`.
bool fechaCorta(const QString &t, qsizetype i)
{
    // The six characters must be digits before month and day are computed from them. The day is
    // not matched to the month: 0231 passes.
    for (qsizetype k = i; k < i + 6; ++k) {
        if (!digito(t[k]))
            return false;
    }
    const int mes = (t[i + 2].unicode() - '0') * 10 + (t[i + 3].unicode() - '0');
    const int dia = (t[i + 4].unicode() - '0') * 10 + (t[i + 5].unicode() - '0');
    return mes >= 1 && mes <= 12 && dia >= 1 && dia <= 31;
}

// The text without the one line break that "$" lets end a match.
qsizetype largoSinSalto(const QString &t)
{
    return t.endsWith(QLatin1Char('\n')) ? t.size() - 1 : t.size();
}

// Values for the RFC sum: digits 0-9, A-N 10-23, & 24, O-Z 25-36, blank 37, Ñ 38. The & sits
// between N and O, so the letters need two ranges; -1 marks a character outside the table.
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
    // [A-ZÑ&]{3,4} [0-9]{2} (0[1-9]|1[0-2]) (0[1-9]|[12][0-9]|3[01]) [A-Z0-9]{2} [0-9A]
    const qsizetype n = largoSinSalto(rfc);
    if (n != 12 && n != 13)
        return false;
    // What follows the letters is nine characters long, so 12 leaves 3 letters and 13 leaves 4;
    // later positions count from there.
    const qsizetype letras = n - 9;
    for (qsizetype i = 0; i < letras; ++i) {
        const QChar c = rfc[i];
        if (!mayuscula(c) && c != QChar(0x00D1) && c != QLatin1Char('&'))
            return false;
    }
    if (!fechaCorta(rfc, letras))
        return false;
    for (qsizetype i = letras + 6; i < letras + 8; ++i) {
        if (!mayuscula(rfc[i]) && !digito(rfc[i]))
            return false;
    }
    const QChar ultimo = rfc[letras + 8];
    return digito(ultimo) || ultimo == QLatin1Char('A');
}

bool RfcGenerico(const QString &rfc)
{
    return rfc == QLatin1String("XAXX010101000") || rfc == QLatin1String("XEXX010101000");
}

QChar VerificadorRfc(const QString &rfc)
{
    if (rfc.size() != 12 && rfc.size() != 13)
        return {};
    // A company's 12 characters count as a person's 13 with a blank first;
    // the last character, the verifier itself, is left out.
    const qsizetype blanco = rfc.size() == 12 ? 1 : 0;
    int suma = 0;
    for (int i = 0; i < 12; ++i) {
        const int v = valorRfc(i < blanco ? QLatin1Char(' ') : rfc[i - blanco]);
        if (v < 0)
            return {};
        // Weights run from 13 down to 2; the blank of a 12-character RFC adds 37 * 13 = 481.
        suma += v * (13 - i);
    }
    // Remainder 1 gives 11 - 1 = 10, written "A"; a sum of 24 leaves 2 and gives "9".
    const int r = suma % 11;
    if (r == 0)
        return QLatin1Char('0');
    const int v = 11 - r;
    return v == 10 ? QLatin1Char('A') : QChar(QLatin1Char(char('0' + v)));
}

bool FormaCurp(const QString &curp)
{
    // [A-Z][AEIOUX][A-Z]{2} YYMMDD [HM] state [B-DF-HJ-NP-TV-Z]{3} [0-9A-Z][0-9]
    static const char estados[] = "ASBCBSCCCLCMCSCHDFDGGTGRHGJCMCMNMSNTNLOCPLQTQRSPSLSRTCTSTLVZYNZSNE";
    auto vocal = [](QChar c) {
        return c == QLatin1Char('A') || c == QLatin1Char('E') || c == QLatin1Char('I') || c == QLatin1Char('O')
               || c == QLatin1Char('U');
    };
    if (largoSinSalto(curp) != 18)
        return false;
    if (!mayuscula(curp[0]) || !(vocal(curp[1]) || curp[1] == QLatin1Char('X')) || !mayuscula(curp[2])
        || !mayuscula(curp[3]) || !fechaCorta(curp, 4))
        return false;
    if (curp[10] != QLatin1Char('H') && curp[10] != QLatin1Char('M'))
        return false;
    bool estado = false;
    // Codes are compared in pairs from even positions, so "SB", which straddles AS and BC, does
    // not match.
    for (size_t i = 0; i + 1 < sizeof estados && !estado; i += 2)
        estado = curp[11] == QLatin1Char(estados[i]) && curp[12] == QLatin1Char(estados[i + 1]);
    if (!estado)
        return false;
    // Three consonants; Ñ fails too, as mayuscula covers just A to Z.
    for (qsizetype i = 13; i < 16; ++i) {
        if (!mayuscula(curp[i]) || vocal(curp[i]))
            return false;
    }
    return (mayuscula(curp[16]) || digito(curp[16])) && digito(curp[17]);
}

bool CurpGenerica(const QString &curp)
{
    return curp == QLatin1String("XEXX010101HNEXXXA4") || curp == QLatin1String("XEXX010101MNEXXXA8");
}

int VerificadorCurp(const QString &curp)
{
    // Each character's place in "0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ".
    auto valor = [](QChar c) {
        if (digito(c))
            return c.unicode() - '0';
        if (entre(c, 'A', 'N'))
            return 10 + (c.unicode() - 'A');
        if (c == QChar(0x00D1))
            return 24;
        if (entre(c, 'O', 'Z'))
            return 25 + (c.unicode() - 'O');
        return -1;
    };
    if (curp.size() < 17)
        return -1;
    int suma = 0;
    for (int i = 0; i < 17; ++i) {
        const int v = valor(curp[i]);
        if (v < 0)
            return -1;
        suma += v * (18 - i);
    }
    // The outer % 10 turns 10 into 0: a sum of 130 gives 0, one of 127 gives 3.
    return (10 - suma % 10) % 10;
}

int VerificadorClabe(const QString &clabe)
{
    if ((clabe.size() != 17 && clabe.size() != 18) || !SoloDigitos(clabe))
        return -1;
    static const int pesos[3] = {3, 7, 1};
    int suma = 0;
    // Each product keeps just its last digit before it is added: 8 with weight 7 is 56 and adds 6.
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
        // Every second digit is doubled, and taking 9 off a result past 9 equals adding its two
        // digits: 8 becomes 16, then 7.
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        suma += d;
    }
    return (10 - suma % 10) % 10;
}
