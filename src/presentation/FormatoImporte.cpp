/*
 * Formats amounts for the pages and reads record texts, with Importe doing both the rounding and
 * the parsing throughout.
 */
#include "presentation/FormatoImporte.h"

#include "cfdi/Importe.h"

QString FormatoImporte(Importe importe)
{
    return importe.conComas().rightJustified(9, QLatin1Char(' '));
}

QString FormatoImporte(double importe)
{
    return FormatoImporte(Importe::Aproxima(importe));
}

double ImporteDeTexto(const QString &texto, const QString &campo)
{
    return Importe::DeTextoOpcional(texto, campo).valorExacto();
}
