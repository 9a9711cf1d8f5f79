/*
 * Reads, rounds, multiplies, divides and prints decimal amounts with integers alone, so no step
 * goes through binary floating point. A number of places is turned into a step of 10^(6 - places)
 * millionths, to which results are rounded. Products and quotients are worked out in 128 bits and
 * then narrowed, so the caller must keep the final result within 64 bits.
 */
#include "auditoria/Decimal.h"

namespace {

constexpr int64_t Tope = int64_t(1000000000000) * Decimal::Escala;  // a trillion

int64_t potencia10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Needs a positive divisor. Division drops toward zero and the remainder keeps the sign of valor:
// -15 by 10 gives -1 and -5, and the half moves it to -2.
int64_t redondeaEntre(int64_t valor, int64_t divisor)
{
    const int64_t q = valor / divisor, r = valor % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return valor < 0 ? q - 1 : q + 1;
    return q;
}

}  // namespace

std::optional<Decimal> Decimal::Lee(std::string_view t)
{
    size_t i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negativo = t[i++] == '-';
    int64_t entero = 0;
    int digitos = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digitos) {
        entero = entero * 10 + (t[i] - '0');
        // Tested after each digit, so a long run of digits is refused before entero can overflow.
        if (entero > Tope / Escala)
            return std::nullopt;
    }
    int64_t fraccion = 0;
    int decimales = 0;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            if (decimales < 6) {
                fraccion = fraccion * 10 + (t[i] - '0');
                ++decimales;
            } else if (t[i] != '0') {
                return std::nullopt;
            }
            ++digitos;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (i != t.size() || digitos == 0)
        return std::nullopt;
    // For "1.25", fraccion is 25 with two decimals, so 25 * 10^4 gives 250000 and m is 1250000.
    const int64_t m = entero * Escala + fraccion * potencia10(6 - decimales);
    return DeMillonesimas(negativo ? -m : m);
}

Decimal Decimal::redondea(int decimales) const
{
    const int64_t paso = potencia10(6 - decimales);
    return DeMillonesimas(redondeaEntre(m_, paso) * paso);
}

Decimal Decimal::por(Decimal o, int decimales) const
{
    // Millionths times millionths overflows past 3,037 pesos squared; go
    // through 128 bits.
    const __int128 p = static_cast<__int128>(m_) * o.m_;
    // For 2.5 by 0.33 to two places, p is 825000000000 and paso 10^10; q is 82 with exactly half
    // left over, so it becomes 83, that is 0.83.
    const __int128 paso = static_cast<__int128>(Escala) * potencia10(6 - decimales);
    __int128 q = p / paso, r = p % paso;
    if (2 * (r < 0 ? -r : r) >= paso)
        q += p < 0 ? -1 : 1;
    return DeMillonesimas(static_cast<int64_t>(q * potencia10(6 - decimales)));
}

Decimal Decimal::entre(Decimal o) const
{
    const __int128 n = static_cast<__int128>(m_) * Escala;
    __int128 q = n / o.m_, r = n % o.m_;
    const __int128 d = o.m_ < 0 ? -static_cast<__int128>(o.m_) : o.m_;
    // The sign comes from the operands because q may be zero. 2 by 3 leaves 666666 and a remainder
    // over half, giving 0.666667.
    if (2 * (r < 0 ? -r : r) >= d)
        q += ((n < 0) != (o.m_ < 0)) ? -1 : 1;
    return DeMillonesimas(static_cast<int64_t>(q));
}

QString Decimal::texto() const
{
    const int64_t a = m_ < 0 ? -m_ : m_;
    QString entero = QString::number(a / Escala);
    // Going from the right keeps the positions still to come valid: 1234567 takes commas at 4 and
    // then at 1.
    for (qsizetype k = entero.size() - 3; k > 0; k -= 3)
        entero.insert(k, QLatin1Char(','));
    QString fraccion = QStringLiteral("%1").arg(a % Escala, 6, 10, QLatin1Char('0'));
    while (fraccion.size() > 2 && fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    return (m_ < 0 ? QStringLiteral("-") : QString()) + entero + QLatin1Char('.') + fraccion;
}
