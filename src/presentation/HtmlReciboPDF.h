#pragma once
// The printable pages: the payroll receipt "RECIBO DE NOMINA" and the invoice
// "FACTURA" as the PDF commands lay them out, one template line per list line.
// Unlike the on-screen pages they carry the logo, the employee's data, the QR
// image, the optional data of " Datos Opcionales PDF ", the certification
// data, both seals and the stamp's original string.

#include "cfdi/DatosCfdi.h"
#include "presentation/HtmlRecibo.h"

#include <QString>
#include <QStringList>

struct ConfigPdf;

// The options of " Datos Opcionales PDF " as the renderer reads them.  The
// texts go into the page escaped; an empty LogoArchivo means no logo row.
struct OpcionesPdf
{
    bool PdfRegimen = false, PdfFormaPago = false, PdfMetodoPago = false, PdfCantidadLetra = false;
    bool PdfSalarioBase = false, PdfSDI = false, PdfFecIniRel = false;
    QString PdfNombre, PdfCalle, PdfRfc;  // replace the issuer's name, address and RFC when not empty
    QString LogoArchivo, LogoAltura, LogoAncho, LogoAlinea;

    static OpcionesPdf DeConfig(const ConfigPdf &c);
};

// What the caller passes besides the record: the UUID (only tested for
// emptiness), the dates of the summary block, the QR image's path (the
// page's <img src>) and the stamp's original string.
struct EntradaImpresion
{
    QString UUID, Fecha_Pago, Fecha_Inicio, Fecha_Fin, FechaInicioRelLaboral;
    QString rutaQR;
    QString CadenaOriginalTFD;

    // The dates and UUID of `datos` with the given image path and string.
    static EntradaImpresion DelRegistro(const DatosCfdi &datos, const QString &rutaQR, const QString &cadenaTFD);
};

// Cuts `texto` into at most five pieces of `n` characters (the fifth takes
// all that is left) and joins them with "<br>", always four of them.  Each
// piece is escaped for HTML after the cut.  n < 1 counts as 1.
QString PartirTexto(const QString &texto, int n);

// "01" "Diario" ... "09" "Precio_alzado"; the empty text for any other code.
QString NombrePeriodicidad(const QString &codigo);

// The cents written after the words of a net amount: |neto| rounded to the
// cent (halves to the even cent), its cents without leading zeros
// (1234.56 -> 56, 1000.05 -> 5, 99.999 -> 0).
int CentavosNeto(double neto);

// Appends the printable receipt to `lineas` (the caller empties it first).
// Runs datos.CalculaTotales() first and fills `listas` when given, as the
// on-screen receipt does.  Throws ErrorImporte, before appending anything,
// when Otros_Pagos (or SumaOtrosPagos, when used) is not a number.
void HtmlReciboPDF(DatosCfdi &datos, const EntradaImpresion &entrada, const OpcionesPdf &opciones,
                   const Catalogos &catalogos, QStringList &lineas, ListasConceptos *listas = nullptr);

// Appends the printable invoice.  An empty amount (no transferred taxes, no
// discount) prints 0.00; an amount that is not a number throws ErrorImporte
// before anything is appended.  Runs datos.CalculaTotales().
void HtmlFacturaPDF(DatosCfdi &datos, const EntradaImpresion &entrada, QStringList &lineas);
