#include "anual/Monto.h"

bool Monto::Lee(QStringView s, Monto &m)
{
    s = s.trimmed();
    bool negativo = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negativo = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    int64_t entero = 0, fraccion = 0;
    int digitosEnteros = 0, decimales = 0;
    bool punto = false;
    for (QChar c : s) {
        if (c == QLatin1Char('.') && !punto) {
            punto = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        const int d = c.unicode() - '0';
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
    if (digitosEnteros == 0 && decimales == 0)
        return false;
    for (int i = decimales; i < 6; ++i)
        fraccion *= 10;
    const int64_t v = entero * Unidad + fraccion;
    m = Monto(negativo ? -v : v);
    return true;
}

int64_t Monto::centavos() const
{
    constexpr int64_t paso = Unidad / 100;
    const int64_t a = m_ < 0 ? -m_ : m_;
    const int64_t c = (a + paso / 2) / paso;
    return m_ < 0 ? -c : c;
}

QString Monto::texto() const
{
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
    for (qsizetype i = enteros.size() - 3; i > 0; i -= 3)
        enteros.insert(i, QLatin1Char(','));
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString(), enteros)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}
