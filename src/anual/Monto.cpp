/*
 * Parses decimal text into whole millionths and writes amounts back as text in cents. Both Lee
 * overloads go through one template, so QString text and raw bytes obey the same rules, and both
 * writers round through centavos, so they agree on every figure.
 */
#include "anual/Monto.h"

namespace {

// Sets salida only on success. Twelve integer digits and six decimals stay below 10^18, which fits
// in 64 bits; leading zeros count as digits.
template <class Caracter>
bool lee(const Caracter *p, const Caracter *fin, int64_t &salida)
{
    auto blanco = [](Caracter c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (p < fin && blanco(*p))
        ++p;
    while (fin > p && blanco(fin[-1]))
        --fin;
    bool negativo = false;
    if (p < fin && (*p == '-' || *p == '+')) {
        negativo = *p == '-';
        ++p;
    }
    int64_t entero = 0, fraccion = 0;
    int digitosEnteros = 0, decimales = 0;
    bool punto = false;
    for (; p < fin; ++p) {
        const Caracter c = *p;
        if (c == '.' && !punto) {
            punto = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        const int d = int(c - '0');
        if (punto) {
            if (++decimales > 6)
                return false;
            fraccion = fraccion * 10 + d;
        } else {
            if (++digitosEnteros > 12)
                return false;
            entero = entero * 10 + d;
        }
    }
    // A lone sign or point fails here, while ".5" and "5." pass.
    if (digitosEnteros == 0 && decimales == 0)
        return false;
    // Pads to six places: "1234.5" has fraccion 5, which becomes 500000, so v is 1234500000.
    for (int i = decimales; i < 6; ++i)
        fraccion *= 10;
    const int64_t v = entero * Monto::Unidad + fraccion;
    salida = negativo ? -v : v;
    return true;
}

}  // namespace

bool Monto::Lee(QStringView s, Monto &m)
{
    int64_t v = 0;
    if (!lee(s.utf16(), s.utf16() + s.size(), v))
        return false;
    m = Monto(v);
    return true;
}

bool Monto::Lee(std::string_view s, Monto &m)
{
    int64_t v = 0;
    if (!lee(s.data(), s.data() + s.size(), v))
        return false;
    m = Monto(v);
    return true;
}

int64_t Monto::centavos() const
{
    constexpr int64_t paso = Unidad / 100;
    const int64_t a = m_ < 0 ? -m_ : m_;
    // Rounds the magnitude: for -1.005, (1005000 + 5000) / 10000 is 101, returned as -101.
    const int64_t c = (a + paso / 2) / paso;
    return m_ < 0 ? -c : c;
}

QString Monto::texto() const
{
    // The sign is taken after rounding, so -0.004 prints as "0.00".
    const int64_t c = centavos();
    const int64_t a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString Monto::conComas() const
{
    const int64_t c = centavos();
    const int64_t a = c < 0 ? -c : c;
    QString enteros = QString::number(a / 100);
    // For "1234567" commas go in at 4 and then at 1, giving "1,234,567".
    for (qsizetype i = enteros.size() - 3; i > 0; i -= 3)
        enteros.insert(i, QLatin1Char(','));
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString(), enteros)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}
