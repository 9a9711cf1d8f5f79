#pragma once
// What the invoice pages (on screen and printed) share beyond the concept
// table: the payment block of a payment receipt (voucher type "P") and the
// net local taxes of the complement "implocal".

#include "cfdi/DatosCfdi.h"
#include "cfdi/Importe.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace html_pago {

// The title of a payment receipt, as HTML.
inline constexpr const char *Titulo = "RECIBO ELECTR&Oacute;NICO DE PAGO";

// The amounts of one payment and of its related documents, in their order.
struct ImportesPago
{
    Importe monto;
    struct Documento
    {
        Importe saldoAnterior, pagado, saldoInsoluto;
    };
    std::vector<Documento> documentos;
};

// Every amount of datos.Pagos converted; an absent optional one is 0.  Throws
// ErrorImporte naming the attribute and the payment.
std::vector<ImportesPago> ImportesDePagos(const DatosCfdi &datos);

// The rows of the payment block in a table of six columns: per payment its
// date, form, currency, exchange rate, operation number and amount, then
// one row per related document with its UUID, serie / folio, installment,
// previous balance, amount paid and remaining balance.  Texts are escaped.
void FilasDePagos(const DatosCfdi &datos, const std::vector<ImportesPago> &importes, const QString &fondoEncabezado,
                  const QString &fondo, QStringList &lineas);

// Transferred minus withheld local taxes from the totals of "implocal"
// (absent attributes count as 0).  Throws ErrorImporte.
Importe ImpuestosLocalesNetos(const DatosCfdi &datos);

}  // namespace html_pago
