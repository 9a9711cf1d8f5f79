#pragma once
// Amounts of the annual totals as exact decimals: whole millionths of a peso
// in 64 bits (the six decimals a CFDI amount may carry, up to about nine
// trillion pesos).  Sums over a year of receipts are exact whatever their
// order, so a receipt taken out again leaves the totals as if never added.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>

class Monto
{
public:
    static constexpr int64_t Unidad = 1000000;  // millionths per peso

    constexpr Monto() = default;
    static constexpr Monto DeMillonesimas(int64_t m) { return Monto(m); }
    static constexpr Monto DeCentavos(int64_t c) { return Monto(c * (Unidad / 100)); }

    // "1234.56", "-0.5", "+7", surrounded by blanks or not; at most six
    // decimals and twelve integer digits.  False for anything else.
    static bool Lee(QStringView texto, Monto &m);
    // The same over ASCII bytes, as the XML parser holds them.
    static bool Lee(std::string_view texto, Monto &m);

    constexpr int64_t millonesimas() const { return m_; }
    // Rounded to cents, halves away from zero.
    int64_t centavos() const;
    // The amount rounded to cents.
    Monto redondeado() const { return DeCentavos(centavos()); }
    // For spreadsheets and JSON: the rounded amount as a double (exact to the cent).
    double aDouble() const { return double(centavos()) / 100; }
    // "1234.56" (rounded to cents, "." as point, no thousands separator).
    QString texto() const;
    // "1,234.56".
    QString conComas() const;

    bool esCero() const { return m_ == 0; }

    constexpr Monto &operator+=(Monto o)
    {
        m_ += o.m_;
        return *this;
    }
    constexpr Monto &operator-=(Monto o)
    {
        m_ -= o.m_;
        return *this;
    }
    friend constexpr Monto operator+(Monto a, Monto b) { return a += b; }
    friend constexpr Monto operator-(Monto a, Monto b) { return a -= b; }
    friend constexpr Monto operator-(Monto a) { return Monto(-a.m_); }
    friend constexpr bool operator==(Monto a, Monto b) { return a.m_ == b.m_; }
    friend constexpr auto operator<=>(Monto a, Monto b) { return a.m_ <=> b.m_; }

private:
    explicit constexpr Monto(int64_t m)
        : m_(m)
    {
    }
    int64_t m_ = 0;
};
