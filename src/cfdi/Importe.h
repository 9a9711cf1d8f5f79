#pragma once
// Whether an amount read from a file can be used as one.  "NaN" and "inf"
// parse as numbers, and so do amounts too large for a double to hold their
// cents exactly (past 2^53 hundredths, about 90 trillion); none of them is
// an amount, and each is refused like any other text that is not a number.

#include <cmath>

inline constexpr double MaxImporte = 9007199254740992.0 / 100;  // 2^53 cents

inline bool ImporteRepresentable(double v)
{
    return std::isfinite(v) && std::fabs(v) < MaxImporte;
}
