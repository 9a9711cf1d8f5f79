#pragma once
// The two-dimensional bar code (CBB) of a stamped CFDI: its text, its QR
// image, and the verification link that "Verificar" opens.

#include "shell/ErrorMotivo.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

// A currency amount in ten-thousandths of a peso: the totals travel with four
// decimals, as the verification text expects them rounded.
using Moneda = qint64;

// The voucher's Total as a currency amount: the text read by the one amount
// rule (Importe::Lee) and rounded half away from zero to four decimals.
// nullopt for any text that rule refuses.
std::optional<Moneda> TextoAMoneda(const QString &texto);

// The "tt" value: six decimals, left-padded with "0" to 17 characters
// (1234.5 -> "0000001234.500000"); longer totals are not cut.
QString TextoTotalCbb(Moneda total);

// A UUID of the wrong length, a text too long for any QR symbol, or a JPEG
// that could not be written.  what() is the Spanish sentence for the user.
class ErrorCbb : public ErrorMotivo
{
public:
    explicit ErrorCbb(const QString &mensaje);
    const QString &mensaje() const { return motivo(); }
};

// The tax authority's CFDI verification service, used unless the settings
// file names another host (see CargaBaseVerificacion).
inline constexpr char BaseVerificacionSat[] = "https://verificacfdi.facturaelectronica.sat.gob.mx";

// The base address in force for this process ("https://host", no trailing
// "/").  Set once at start-up; safe to read from any thread.
QString BaseVerificacion();

// Replaces the base address.  Only "https://host" or "https://host:port"
// (an optional final "/" is dropped) is accepted; anything else returns false
// and leaves the base as it was.
bool FijaBaseVerificacion(const QString &base);

// Reads the key "verificacion" of a key=value file (key without regard to
// letter case, value trimmed) and makes it the base address.  An absent file
// or key keeps the default and returns the empty text; an unusable value keeps
// the default too and returns a Spanish notice naming the file.
QString CargaBaseVerificacion(const QString &rutaArchivo);

// The QR text.  With an empty `sello` (CFDI 3.2) the bare query
// "?re=..&rr=..&tt=..&id=.."; otherwise (CFDI 3.3) `base` +
// "/default.aspx?id=..&re=..&rr=..&tt=..&fe=" + the seal's last 8 characters.
// Values go in as the document gives them, except that an RFC's "&" is
// written "&amp;" (RfcCbb), as the tax authority's expression has it: a bare
// "&" would end the value.  Throws ErrorCbb when `uuid` is not 36 characters.
// An RFC as the QR text carries it: every "&" written "&amp;" ("H&E951128469"
// -> "H&amp;E951128469").  The one rule of the window, `vexilo qr`, the PDF
// and the mailing run, which all build their text with TextoCbb.
QString RfcCbb(const QString &rfc);

QString TextoCbb(const QString &emisor, const QString &receptor, Moneda total, const QString &uuid,
                 const QString &sello, const QString &base = BaseVerificacion());

// The `sello` a voucher of `version` passes to TextoCbb and GenerarImagen:
// `selloCfd` (its stamp's SelloCFD) for CFDI 3.3 and 4.0, whose QR holds the
// verification link; the empty text for 3.2 and any other version.
QString SelloCbb(const QString &version, const QString &selloCfd);

// Whether "Verificar" serves a voucher of `version`: one whose QR holds the
// verification link (3.3 and 4.0).
bool TieneLigaVerificacion(const QString &version);

// The address "Verificar" may open for a link made by TextoCbb with the same
// `base`: the five values are taken back out of the link and percent-encoded
// one by one, so nothing inside a document can change the scheme, the host,
// the path or the set of query keys.  nullopt for a CFDI 3.2 text, a link of
// another host or anything that is not such a link.
std::optional<QUrl> UrlVerificacion(const QString &liga, const QString &base = BaseVerificacion());

// Side of the square image, in pixels.
inline constexpr int LadoImagenCbb = 1200;
// Preferred module sizes: the 3.2 query text and the 3.3 link.
inline constexpr int ModuloCbb32 = 32;
inline constexpr int ModuloCbb33 = 24;

struct SimboloQr
{
    QImage imagen;         // LadoImagenCbb square, RGB32, black on white
    int modulos = 0;       // modules per side
    int tamanoModulo = 0;  // pixels per module actually used
};

// Draws the QR symbol of `texto` (UTF-8, error correction L, no quiet zone)
// from the top-left corner of a white LadoImagenCbb square.  A symbol that
// would not fit at `tamanoModulo` gets the largest module size that fits, so
// it is never cut.  Throws ErrorCbb when the text is too long for any symbol.
SimboloQr DibujaQr(const QString &texto, int tamanoModulo);

// The same symbol as DibujaQr draws, one pixel per module (Format_Mono, black
// on white), for a page that draws the modules as squares where the picture
// would go: the picture's geometry comes with it as the image's texts "lado"
// (LadoImagenCbb) and "modulo" (pixels per module of the picture, from its
// top-left corner).  A few hundred bytes where the picture is 1.4 million
// pixels to convert and compress.
QImage ModulosQr(const QString &texto, int tamanoModulo);

// The picture DibujaQr draws, in one grey channel (Format_Grayscale8, 0 on
// 255), from the symbol `modulos` that ModulosQr made: what the JPEG beside
// the XML holds, without the four channels of the window's picture to draw
// and convert.  A null image for anything ModulosQr did not make.
QImage GrisQr(const QImage &modulos);

// The picture as JPEG bytes (default quality), the same bytes GenerarImagen
// writes, for a file sent or drawn without being written to disk.  Throws
// ErrorCbb when it cannot be encoded.
QByteArray JpegCbb(const QImage &imagen);

class TGeneradorCBB
{
public:
    TGeneradorCBB();  // uses BaseVerificacion()
    explicit TGeneradorCBB(QString baseVerificacion);

    // Builds the QR text (see TextoCbb; an empty aSello chooses CFDI 3.2),
    // draws it with 32-pixel modules for 3.2 and 24-pixel modules for 3.3,
    // writes it as a JPEG at aRutaAGuardar when that is not empty (default
    // quality, replacing any file there) and hands the picture over in
    // *imagen when that is given.  Returns the QR text.  Throws ErrorCbb for a UUID that
    // is not 36 characters long (before anything else happens) and when the
    // JPEG cannot be written (the file at aRutaAGuardar is then unchanged).
    QString GenerarImagen(const QString &aEmisor, const QString &aReceptor, Moneda aTotal, const QString &aUUID,
                          const QString &aRutaAGuardar, const QString &aSello, QImage *imagen = nullptr) const;

private:
    QString base_;
};
