#pragma once
// Shared by the on-screen receipt and invoice pages.

#include "presentation/HtmlRecibo.h"

#include <QStringList>

namespace html_recibo {
// Lines 1 to 19 of the head block (UUID and stamp date, issuer, receiver),
// the table left open; a CFDI 4.0 voucher has five more lines before the
// last one (the receiver's regime and postal code).  Texts are cut to 255
// characters and escaped here.
void Cabecera(const EncabezadoRecibo &encabezado, QStringList &lineas);
}  // namespace html_recibo
