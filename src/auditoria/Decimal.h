#pragma once
// Amounts of the audit as exact decimals: an integer count of millionths.
// Binary floats cannot hold 0.10 exactly, so a sum of line amounts compared
// with a total could differ by a ten-billionth and pass or fail by chance;
// six decimals hold every amount, day count, percentage and share price of
// the payroll complement exactly.

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

class Decimal
{
public:
    static constexpr int64_t Escala = 1000000;  // millionths

    constexpr Decimal() = default;
    static constexpr Decimal DeMillonesimas(int64_t m)
    {
        Decimal d;
        d.m_ = m;
        return d;
    }
    static constexpr Decimal DeCentavos(int64_t c) { return DeMillonesimas(c * 10000); }
    static constexpr Decimal DeEntero(int64_t e) { return DeMillonesimas(e * Escala); }

    // "1234.5", "-0.01", "+7", ".5": sign, digits, point, digits.  nullopt for
    // anything else, for more than six decimals that are not zeros, and for
    // values past a trillion (no payroll amount comes near).
    static std::optional<Decimal> Lee(std::string_view texto);

    int64_t millonesimas() const { return m_; }
    bool esCero() const { return m_ == 0; }

    Decimal operator+(Decimal o) const { return DeMillonesimas(m_ + o.m_); }
    Decimal operator-(Decimal o) const { return DeMillonesimas(m_ - o.m_); }
    Decimal &operator+=(Decimal o)
    {
        m_ += o.m_;
        return *this;
    }
    Decimal &operator-=(Decimal o)
    {
        m_ -= o.m_;
        return *this;
    }
    Decimal abs() const { return DeMillonesimas(m_ < 0 ? -m_ : m_); }
    // Product rounded half away from zero to `decimales` places.
    Decimal por(Decimal o, int decimales = 2) const;
    // Quotient rounded half away from zero to six places (o must not be 0).
    Decimal entre(Decimal o) const;
    Decimal redondea(int decimales) const;
    int64_t parteEntera() const { return m_ / Escala; }

    friend bool operator==(Decimal a, Decimal b) { return a.m_ == b.m_; }
    friend bool operator!=(Decimal a, Decimal b) { return a.m_ != b.m_; }
    friend bool operator<(Decimal a, Decimal b) { return a.m_ < b.m_; }
    friend bool operator<=(Decimal a, Decimal b) { return a.m_ <= b.m_; }
    friend bool operator>(Decimal a, Decimal b) { return a.m_ > b.m_; }
    friend bool operator>=(Decimal a, Decimal b) { return a.m_ >= b.m_; }

    // "1,761.92": thousands grouped with commas, at least two decimals, more
    // only when they are not zeros ("0.125", "100.001").
    QString texto() const;

private:
    int64_t m_ = 0;
};

// The tolerance of every comparison of amounts: one cent.
inline constexpr Decimal ToleranciaImporte = Decimal::DeCentavos(1);

// Equal within the tolerance.
inline bool IgualImporte(Decimal a, Decimal b)
{
    return (a - b).abs() <= ToleranciaImporte;
}
