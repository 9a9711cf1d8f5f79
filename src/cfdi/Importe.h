#pragma once
// The one amount type of the program: an exact count of millionths of a peso
// in 64 bits (the six decimals a CFDI amount may carry, up to about nine
// trillion pesos).  Binary floats cannot hold 0.10 exactly, so sums compared
// with totals could pass or fail by chance; millionths hold every amount, day
// count, percentage and share price of a receipt exactly, and a sum is the
// same in any order.
//
// One parser, after the schemas' xs:decimal: blanks around the text are
// ignored (the type collapses whitespace), then an optional sign, digits, an
// optional point and fraction, at least one digit in all.  Exponents, NaN and
// INF, commas, non-ASCII digits, hexadecimal and the empty text are refused,
// and so are more than six decimals that are not zeros and values past the
// range; every refusal has the one reason MotivoImporteInvalido gives.
// Arithmetic is checked: a sum or product past the range throws
// ErrorImporte, never wraps.

#include "shell/ErrorMotivo.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

// An amount text that is not an amount, or a figure past the range.  what()
// and motivo() are the Spanish reason; `campo` (the attribute, "Total") is
// put before it when known: "Total: no es un importe válido: «abc»".
class ErrorImporte : public ErrorMotivo
{
public:
    ErrorImporte(const QString &campo, const QString &texto);
    // An overflow: the reason is MotivoImporteDesborde().
    static ErrorImporte Desborde(const QString &campo = QString());
    const QString &campo() const { return campo_; }
    const QString &texto() const { return texto_; }

private:
    ErrorImporte(const QString &campo, const QString &texto, const QString &motivo);
    QString campo_, texto_;
};

// "no es un importe válido: «texto»"
QString MotivoImporteInvalido(QStringView texto);
// "el importe excede el máximo que se puede representar"
QString MotivoImporteDesborde();

class Importe
{
public:
    static constexpr int Decimales = 6;
    static constexpr int64_t Escala = 1000000;  // millionths per peso

    constexpr Importe() = default;
    static constexpr Importe DeMillonesimas(int64_t m) { return Importe(m); }
    // Throws ErrorImporte when past the range.
    static Importe DeCentavos(int64_t c);
    static Importe DeEntero(int64_t e);
    // The nearest millionth of a double that came from amounts (a page's
    // running sum): within a hundredth of a cent for every amount in range.
    // Throws ErrorImporte past the range, for NaN and for the infinities.
    static Importe Aproxima(double v);

    // The parser: nullopt for any text that is not an amount (see above).
    static std::optional<Importe> Lee(std::string_view texto);
    static std::optional<Importe> Lee(QStringView texto);
    // The same, throwing ErrorImporte(campo, texto) on a refusal.
    static Importe DeTexto(QStringView texto, const QString &campo = QString());
    // An optional attribute: blank or empty text is zero, anything else as DeTexto.
    static Importe DeTextoOpcional(QStringView texto, const QString &campo = QString());

    constexpr int64_t millonesimas() const { return m_; }
    constexpr bool esCero() const { return m_ == 0; }
    constexpr bool esNegativo() const { return m_ < 0; }

    // Rounded to cents, halves away from zero.
    int64_t centavos() const;
    // Rounded half away from zero to `decimales` places (0..6).
    Importe redondea(int decimales = 2) const;
    Importe abs() const;
    // For spreadsheets and JSON: the amount rounded to cents as a double
    // (exact to the cent within 2^53 cents).
    double aDouble() const { return double(centavos()) / 100; }
    // The exact value as a double (six decimals), for a chart or a ratio.
    double valorExacto() const { return double(m_) / Escala; }

    // Product rounded half away from zero to `decimales` places.
    Importe por(Importe o, int decimales = 2) const;
    // Quotient rounded half away from zero to six places; o must not be zero.
    Importe entre(Importe o) const;

    // Checked: throw ErrorImporte::Desborde() past the range.
    Importe &operator+=(Importe o);
    Importe &operator-=(Importe o);
    friend Importe operator+(Importe a, Importe b) { return a += b; }
    friend Importe operator-(Importe a, Importe b) { return a -= b; }
    friend Importe operator-(Importe a) { return Importe() - a; }
    friend constexpr bool operator==(Importe a, Importe b) { return a.m_ == b.m_; }
    friend constexpr auto operator<=>(Importe a, Importe b) { return a.m_ <=> b.m_; }

    // "1234.56": rounded to cents, "." as point, no grouping.
    QString texto() const;
    // "1,234.56": rounded to cents, thousands grouped with ",".
    QString conComas() const;
    // "1,761.92", "0.125": grouped, at least two decimals, more only when
    // they are not zeros (the exact value).
    QString textoExacto() const;
    // The canonical xs:decimal form of the exact value: no grouping, no
    // trailing zeros after the point, no point when whole ("1234.5", "0", "-3").
    QString textoCanonico() const;

private:
    explicit constexpr Importe(int64_t m)
        : m_(m)
    {
    }
    int64_t m_ = 0;
};

// The tolerance of every comparison of amounts between figures of a receipt:
// one cent.
inline constexpr Importe ToleranciaImporte = Importe::DeMillonesimas(10000);

// Equal within the tolerance.
inline bool IgualImporte(Importe a, Importe b)
{
    const int64_t d = a.millonesimas() - b.millonesimas();
    return d <= ToleranciaImporte.millonesimas() && d >= -ToleranciaImporte.millonesimas();
}
