#pragma once
// The on-screen invoice: a CFDI without payroll complement as a short HTML
// page (head block, concept lines, subtotal, discount, transferred taxes,
// total), one template line per list line.

#include "cfdi/DatosCfdi.h"
#include "presentation/HtmlRecibo.h"

#include <QStringList>

// Appends the invoice page to `lineas` (the caller empties it first).  Uses
// UUID, Fecha_Timbrado, RFC_Emisor, Nombre_Emisor, RFC_Receptor and Nombre of
// `encabezado`.  An empty amount (no "TotalImpuestosTrasladados", no
// "Descuento") shows as 0.00; an amount that is not a number throws
// ErrorImporte before anything is appended.  Also runs datos.CalculaTotales(),
// whose totals this page does not show.  Local taxes (complement "implocal")
// get a row of their own before the total.  A payment receipt (type "P")
// shows, under the head block, "RECIBO ELECTRÓNICO DE PAGO" and its payments
// in place of concepts and totals.
void HtmlFactura(DatosCfdi &datos, const EncabezadoRecibo &encabezado, QStringList &lineas);

// The same with the head texts of the record itself.
void HtmlFactura(DatosCfdi &datos, QStringList &lineas);
