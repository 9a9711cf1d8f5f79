#include "presentation/FormatoImporte.h"

#include "cfdi/Importe.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Digits of |importe| rounded half away from zero to two decimals, as
// "1234567.89".  printf rounds exact ties to even (0.125 -> 0.12), which is
// not how amounts are rounded on paper, so the rounding is done here on the
// exact decimal expansion: 60 decimals print every double >= 2^-8 exactly,
// and anything smaller rounds to 0.00 whatever happens past the third.
// to_chars, unlike printf, ignores LC_NUMERIC, which Qt sets from the
// environment at start-up.
std::string redondea(double importe)
{
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(importe), std::chars_format::fixed, 60);
    std::string s(buf, r.ptr);
    const auto punto = s.find('.');
    const bool subir = s[punto + 3] >= '5';
    s.resize(punto + 3);  // "1234567.89"
    if (subir) {
        // Carry leftwards over the point; a carry out of the first digit
        // adds a new leading one (999.995 -> 1000.00).
        bool acarreo = true;
        for (auto i = s.rbegin(); i != s.rend() && acarreo; ++i) {
            if (*i == '.')
                continue;
            acarreo = *i == '9';
            *i = acarreo ? '0' : static_cast<char>(*i + 1);
        }
        if (acarreo)
            s.insert(s.begin(), '1');
    }
    return s;
}

}  // namespace

QString FormatoImporte(double importe)
{
    QString texto;
    if (std::isnan(importe)) {
        texto = QStringLiteral("NAN");
    } else if (std::isinf(importe)) {
        texto = importe < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    } else {
        const std::string cifras = redondea(importe);
        const auto punto = cifras.find('.');
        std::string agrupado;
        for (std::size_t i = 0; i < punto; ++i) {
            if (i > 0 && (punto - i) % 3 == 0)
                agrupado += ',';
            agrupado += cifras[i];
        }
        agrupado += cifras.substr(punto);
        const bool cero = cifras.find_first_not_of("0.") == std::string::npos;
        if (importe < 0 && !cero)
            agrupado.insert(agrupado.begin(), '-');
        texto = QString::fromLatin1(agrupado);
    }
    return texto.rightJustified(9, QLatin1Char(' '));
}

double ImporteDeTexto(const QString &texto, const QString &campo)
{
    return Importe::DeTextoOpcional(texto, campo).valorExacto();
}
