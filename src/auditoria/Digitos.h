#pragma once
// Forms and check digits of the identifiers a payroll receipt carries: RFC,
// CURP, CLABE and the IMSS social-security number.

#include <QString>

// 3 or 4 letters (Ñ and & allowed), a date YYMMDD, two characters and a
// digit or "A": 12 characters for a company, 13 for a person.
bool FormaRfc(const QString &rfc);
// The RFC's verifier (its last character) for a 12- or 13-character RFC
// whose form is right; QChar() when it cannot be computed.
QChar VerificadorRfc(const QString &rfc);
// The generic RFCs of the public and of foreigners, which follow no verifier.
bool RfcGenerico(const QString &rfc);

bool FormaCurp(const QString &curp);
// The CURP's 18th character as its first 17 give it; -1 for a bad character.
int VerificadorCurp(const QString &curp);
bool CurpGenerica(const QString &curp);

// The 18th digit of a CLABE from its first 17 (weights 3, 7, 1); -1 when the
// text is not 17 or 18 digits.
int VerificadorClabe(const QString &clabe);
// Luhn's digit of the first 10 digits of an 11-digit social-security number.
int VerificadorNss(const QString &nss);

bool SoloDigitos(const QString &texto);
