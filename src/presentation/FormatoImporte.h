#pragma once
// Amounts as the receipt and invoice pages show them.

#include "cfdi/Importe.h"

#include <QString>

// Two decimals after ".", thousands grouped with ",", right-aligned with
// blanks in at least 9 characters: 1234567.891 -> "1,234,567.89",
// 0 -> "     0.00", -1234.5 -> "-1,234.50".  Halves round away from zero
// (0.125 -> "0.13"); a result that rounds to zero carries no sign.  Always
// the C locale, whatever the desktop's.  Importe::conComas, padded.
QString FormatoImporte(Importe importe);
// A page's running sum of amounts, as the nearest millionth (Importe::
// Aproxima): throws ErrorImporte past the range.
QString FormatoImporte(double importe);

// The value of an amount text of the record by the one amount rule
// (Importe).  Empty or blank text is 0 (an optional attribute that is
// absent); anything else that is not an amount throws ErrorImporte naming
// `campo`.
double ImporteDeTexto(const QString &texto, const QString &campo);
