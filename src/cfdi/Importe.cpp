/*
 * Turns text into counts of millionths, does checked arithmetic on them and writes them back as
 * text. Both Lee overloads pass through lee, which reports a refusal as nullopt; DeTexto turns
 * that into an ErrorImporte carrying the field. Products and quotients are worked out in 128 bits
 * and narrowed only after a range check. texto and conComas start from centavos, while textoExacto
 * and textoCanonico split the stored count itself.
 */
#include "cfdi/Importe.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t Maximo = std::numeric_limits<int64_t>::max();

constexpr int64_t potencia10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Division truncates toward zero, so the direction must come from valor, not from the quotient:
// -5000 over 10000 gives quotient 0, then -1. The divisor must be positive.
int64_t redondeaEntre(int64_t valor, int64_t divisor)
{
    const int64_t q = valor / divisor, r = valor % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return valor < 0 ? q - 1 : q + 1;
    return q;
}

// Whitespace of the XML Schema collapse rule: space, tab, LF, CR.
template <class Caracter>
constexpr bool blanco(Caracter c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Digits on either side of the point are enough: "5." and ".5" pass, "." is refused.
template <class Caracter>
std::optional<int64_t> lee(const Caracter *p, const Caracter *fin)
{
    while (p < fin && blanco(*p))
        ++p;
    while (fin > p && blanco(fin[-1]))
        --fin;
    bool negativo = false;
    if (p < fin && (*p == '-' || *p == '+'))
        negativo = *p++ == '-';
    // Accumulated as a negative count, whose range is one wider.
    int64_t m = 0;
    int digitos = 0;
    auto agrega = [&m](int d, int64_t peso) {
        int64_t t;
        return !__builtin_mul_overflow(int64_t(d), peso, &t) && !__builtin_sub_overflow(m, t, &m);
    };
    int64_t entero = 0;
    for (; p < fin && *p >= '0' && *p <= '9'; ++p, ++digitos) {
        // The limit, 9223372036854, keeps the later multiplication by Escala in range.
        if (__builtin_mul_overflow(entero, 10, &entero) || __builtin_add_overflow(entero, int64_t(*p - '0'), &entero)
            || entero > Maximo / Importe::Escala)
            return std::nullopt;
    }
    m = -entero * Importe::Escala;
    if (p < fin && *p == '.') {
        int decimales = 0;
        for (++p; p < fin && *p >= '0' && *p <= '9'; ++p, ++digitos) {
            // The first decimal weighs 100000 and the sixth 1, so "1.25" takes 200000 and 50000
            // from -1000000.
            if (decimales < Importe::Decimales) {
                if (!agrega(int(*p - '0'), potencia10(Importe::Decimales - 1 - decimales)))
                    return std::nullopt;
                ++decimales;
            } else if (*p != '0') {
                return std::nullopt;
            }
        }
    }
    // A comma, an exponent or an inner blank stops the loops early and is refused here.
    if (p != fin || digitos == 0)
        return std::nullopt;
    if (negativo)
        return m;
    // The lowest count has no positive counterpart: "-9223372036854.775808" is read, but refused
    // without its sign.
    if (m == std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return -m;
}

// Expects bare digits without a sign. Inserting from the right keeps the remaining positions
// valid: "1234567" becomes "1234,567", then "1,234,567".
QString agrupa(QString digitos)
{
    for (qsizetype k = digitos.size() - 3; k > 0; k -= 3)
        digitos.insert(k, QLatin1Char(','));
    return digitos;
}

// Negating as unsigned also works for the lowest count, where -v would overflow.
uint64_t magnitud(int64_t v)
{
    return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
}

}  // namespace

QString MotivoImporteInvalido(QStringView texto)
{
    return QStringLiteral("no es un importe válido: «%1»").arg(texto);
}

QString MotivoImporteDesborde()
{
    return QStringLiteral("el importe excede el máximo que se puede representar");
}

ErrorImporte::ErrorImporte(const QString &campo, const QString &texto, const QString &motivo)
    : ErrorMotivo(QString(), campo.isEmpty() ? motivo : campo + QStringLiteral(": ") + motivo)
    , campo_(campo)
    , texto_(texto)
{
}

ErrorImporte::ErrorImporte(const QString &campo, const QString &texto)
    : ErrorImporte(campo, texto, MotivoImporteInvalido(texto))
{
}

ErrorImporte ErrorImporte::Desborde(const QString &campo)
{
    return ErrorImporte(campo, QString(), MotivoImporteDesborde());
}

Importe Importe::DeCentavos(int64_t c)
{
    int64_t m;
    if (__builtin_mul_overflow(c, Escala / 100, &m))
        throw ErrorImporte::Desborde();
    return Importe(m);
}

Importe Importe::DeEntero(int64_t e)
{
    int64_t m;
    if (__builtin_mul_overflow(e, Escala, &m))
        throw ErrorImporte::Desborde();
    return Importe(m);
}

Importe Importe::Aproxima(double v)
{
    // The range test below is negated so that NaN, which fails both comparisons, throws too.
    const double m = std::nearbyint(v * double(Escala));
    // 2^63, exactly a double: every m below it converts.
    if (!(m > -9223372036854775808.0 && m < 9223372036854775808.0))
        throw ErrorImporte::Desborde();
    return Importe(static_cast<int64_t>(m));
}

std::optional<Importe> Importe::Lee(std::string_view t)
{
    if (auto m = lee(t.data(), t.data() + t.size()))
        return Importe(*m);
    return std::nullopt;
}

std::optional<Importe> Importe::Lee(QStringView t)
{
    if (auto m = lee(t.utf16(), t.utf16() + t.size()))
        return Importe(*m);
    return std::nullopt;
}

Importe Importe::DeTexto(QStringView texto, const QString &campo)
{
    if (auto i = Lee(texto))
        return *i;
    throw ErrorImporte(campo, texto.toString());
}

Importe Importe::DeTextoOpcional(QStringView texto, const QString &campo)
{
    // trimmed removes any Unicode whitespace, so a lone no-break space is zero here, though lee
    // would refuse it.
    if (texto.trimmed().isEmpty())
        return Importe();
    return DeTexto(texto, campo);
}

int64_t Importe::centavos() const
{
    return redondeaEntre(m_, Escala / 100);
}

Importe Importe::redondea(int decimales) const
{
    // For two decimals paso is 10000: 1234567 gives 123, then 1230000. Rounding up near the limit
    // can overflow, hence the check.
    const int64_t paso = potencia10(Decimales - decimales);
    int64_t m;
    if (__builtin_mul_overflow(redondeaEntre(m_, paso), paso, &m))
        throw ErrorImporte::Desborde();
    return Importe(m);
}

Importe Importe::abs() const
{
    if (m_ == std::numeric_limits<int64_t>::min())
        throw ErrorImporte::Desborde();
    return Importe(m_ < 0 ? -m_ : m_);
}

Importe Importe::por(Importe o, int decimales) const
{
    // Millionths times millionths overflows past 3,037 pesos squared; go
    // through 128 bits.
    const __int128 p = static_cast<__int128>(m_) * o.m_;
    // One division removes the extra scale and the unwanted decimals, so rounding happens once.
    // 1.5 by 0.33 is 495000000000 over 10000000000: quotient 49, an exact half left, so 50 cents.
    const __int128 paso = static_cast<__int128>(Escala) * potencia10(Decimales - decimales);
    __int128 q = p / paso, r = p % paso;
    if (2 * (r < 0 ? -r : r) >= paso)
        q += p < 0 ? -1 : 1;
    q *= potencia10(Decimales - decimales);
    if (q > Maximo || q < std::numeric_limits<int64_t>::min())
        throw ErrorImporte::Desborde();
    return Importe(static_cast<int64_t>(q));
}

Importe Importe::entre(Importe o) const
{
    const __int128 n = static_cast<__int128>(m_) * Escala;
    __int128 q = n / o.m_, r = n % o.m_;
    // Widened before negating, so the lowest count has a magnitude too. For 2 over 3 the remainder
    // 2000000 doubled passes 3000000, and 666666 becomes 666667.
    const __int128 d = o.m_ < 0 ? -static_cast<__int128>(o.m_) : o.m_;
    if (2 * (r < 0 ? -r : r) >= d)
        q += ((n < 0) != (o.m_ < 0)) ? -1 : 1;
    if (q > Maximo || q < std::numeric_limits<int64_t>::min())
        throw ErrorImporte::Desborde();
    return Importe(static_cast<int64_t>(q));
}

Importe &Importe::operator+=(Importe o)
{
    if (__builtin_add_overflow(m_, o.m_, &m_))
        throw ErrorImporte::Desborde();
    return *this;
}

Importe &Importe::operator-=(Importe o)
{
    if (__builtin_sub_overflow(m_, o.m_, &m_))
        throw ErrorImporte::Desborde();
    return *this;
}

QString Importe::texto() const
{
    // Rounding comes before the split, so 1.999 carries into "2.00"; the sign is taken from the
    // cents, so -0.004 gives "0.00" without a minus.
    const int64_t c = centavos();
    const uint64_t a = magnitud(c);
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString Importe::conComas() const
{
    const int64_t c = centavos();
    const uint64_t a = magnitud(c);
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString(), agrupa(QString::number(a / 100)))
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString Importe::textoExacto() const
{
    const uint64_t a = magnitud(m_);
    QString fraccion = QStringLiteral("%1").arg(qulonglong(a % Escala), Decimales, 10, QLatin1Char('0'));
    // Stops at two digits, so 0.5 keeps "50" while 0.125 keeps "125".
    while (fraccion.size() > 2 && fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    return (m_ < 0 ? QStringLiteral("-") : QString()) + agrupa(QString::number(a / Escala)) + QLatin1Char('.')
           + fraccion;
}

QString Importe::textoCanonico() const
{
    const uint64_t a = magnitud(m_);
    QString s = (m_ < 0 ? QStringLiteral("-") : QString()) + QString::number(a / Escala);
    // Inside this branch some digit is not zero, so the chopping loop cannot empty the fraction.
    if (a % Escala) {
        QString fraccion = QStringLiteral("%1").arg(qulonglong(a % Escala), Decimales, 10, QLatin1Char('0'));
        while (fraccion.endsWith(QLatin1Char('0')))
            fraccion.chop(1);
        s += QLatin1Char('.') + fraccion;
    }
    return s;
}
