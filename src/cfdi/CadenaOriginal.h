#pragma once
// The original strings (cadena original) of a voucher and of its digital
// stamp: the values the seals are computed over, rebuilt for the " Cadena "
// page and the printable receipts.
//
// CFDI 3.3 and 4.0 strings come from the stylesheets
// xslt/cadenaoriginal33.xslt and xslt/cadenaoriginal40.xslt, which share the
// complements' templates of xslt/complementos.xslt; CFDI 3.2 strings are
// built by hand, with the Nómina 1.2 part taken from xslt/cadenomina12.xslt.
// Stylesheets are compiled once per process and may be used from any thread
// (transforms are serialised).

#include "cfdi/DatosCfdi.h"
#include "cfdi/XML1.h"

#include <QString>

// Appends `valor` and a "|" to `cadena`, after replacing each pair of blanks
// by one blank four times over (a run of up to sixteen blanks becomes one)
// and trimming characters up to U+0020 at both ends.  A value that ends up
// empty appends nothing, so no empty field stands between two separators.
void AgregaCampo(const QString &valor, QString &cadena);

// Transforms the XML file at `rutaXml` with the stylesheet at `rutaHoja` and
// returns the text result without its first character.  Returns "error"
// when the file cannot be read or parsed, the stylesheet cannot be compiled
// or the transform fails.  The file is parsed with XML1's safe options; the
// transform may not write files, create folders, read files or use the
// network.  Compiler and transform messages are swallowed, never printed.
QString TransformaXSLT(const QString &rutaXml, const QString &rutaHoja);
// The same, telling in `ok` whether the transform succeeded.
QString TransformaXSLT(const QString &rutaXml, const QString &rutaHoja, bool *ok);

// Compiles the stylesheet into the per-process cache unless it is already
// there.  On failure returns false and, when asked, the reason in Spanish.
// Lets start-up tell the user early about a missing stylesheet file.
bool CompilaHojaXslt(const QString &rutaHoja, QString *motivo = nullptr);

// Where the stylesheets are.  complementos.xslt, which the voucher
// stylesheets import, lies beside them.
struct HojasCadena
{
    QString cfdi33;    // cadenaoriginal33.xslt
    QString nomina12;  // cadenomina12.xslt
    QString cfdi40;    // cadenaoriginal40.xslt

    // The ones shipped with the program (RutaDatos("xslt/...")).
    static HojasCadena instaladas();
};

// Builds the voucher's original string into `cadena` (replacing what it
// held) from the document loaded in `doc`, whose file is `ruta`.  `datos` is
// the record SacaDatosXML read from the same document; its Version and
// VersionNomina choose the way:
// - "3.3": "|" + TransformaXSLT(ruta, hojas.cfdi33), so "|error" when the
//   transform fails.  Never throws.
// - "4.0": the same with hojas.cfdi40.
// - anything else, the CFDI 3.2 rules: voucher, issuer, receiver, first
//   concept, first tax line and Nómina 1.1 fields by hand, then for Nómina
//   1.2 the stylesheet's part (or "error" in its place), and a final "|".
//   A missing required attribute throws ErrorCfdi and leaves in `cadena`
//   the string built up to that point.
// `completa`, when given, is set to whether the stylesheet transforms
// succeeded (the "error" above is data of the string, not a signal).
void SacaCadenaXML(const XML1 &doc, const QString &ruta, const DatosCfdi &datos, QString &cadena,
                   const HojasCadena &hojas = HojasCadena::instaladas(), bool *completa = nullptr);

// Sets `cadenaTFD` to the stamp's original string, "||" + the fields of
// every tfd:TimbreFiscalDigital in the complements + "|".  `datos.Version`
// chooses the spelling: "3.3" and "4.0" read the TFD 1.1 fields Version, UUID,
// FechaTimbrado, RfcProvCertif, Leyenda (optional), SelloCFD and
// NoCertificadoSAT; otherwise the TFD 1.0 fields version, UUID,
// FechaTimbrado, selloCFD and noCertificadoSAT.  Values are added with
// AgregaCampo, except on a "4.0" voucher, where each value is written as
// the tax authority's stylesheet writes it (blanks normalised, a present but
// empty value as an empty field).  A missing field throws ErrorCfdi and
// leaves the partial string.
void SacaCadena2XML(const XML1 &doc, const DatosCfdi &datos, QString &cadenaTFD);

// The two strings as the " Cadena " page shows them.
struct CadenasOriginales
{
    QString CadenaOriginal;     // with " ... error al formar la cadena." when it broke off
    QString CadenaOriginalTFD;  // empty without a UUID or when the voucher's string broke off
    bool Completa = true;       // false when the voucher's string broke off or a transform failed
};

// Builds both strings for a document read by SacaDatosXML: the voucher's,
// completed by the error note when it throws, and, when it succeeded and
// `datos.UUID` is not empty, the stamp's, keeping what was built if that
// throws.  Never throws.
CadenasOriginales ArmaCadenas(const XML1 &doc, const QString &ruta, const DatosCfdi &datos,
                              const HojasCadena &hojas = HojasCadena::instaladas());
