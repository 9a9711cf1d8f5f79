#pragma once
// The annual totals as a workbook (one row per employee and year with a
// column per type, and a sheet of the receipts left out and the notices) and
// as printable pages, one per employee: "Resumen anual de percepciones y
// retenciones".  Both take every figure from the same totals.

#include "anual/ResumenAnual.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Catalogos;

// The name of an other-payment type (c_TipoOtroPago), or the empty text.
QString NombreOtroPago(int tipo);

// Writes the workbook.  Throws ErrorXlsx.
void EscribeLibroAnual(const ResultadoAnual &r, const QString &ruta, const Catalogos *catalogos = nullptr);

// The page of one employee as HTML (one printed page), naming the settings
// of the calculation when given, and ending with the date of issue and the
// signature lines of employer and employee.
QString HtmlResumenAnual(const TotalesEmpleado &t, const Catalogos *catalogos = nullptr,
                         const OpcionesCalculoAnual *opciones = nullptr, const QDate &emision = QDate::currentDate());

// "Resumen_anual_AAAA_RFCPATRON_RFC.pdf".
QString NombrePdfAnual(const TotalesEmpleado &t);

// Writes one PDF per employee into `carpeta` (created when missing) and
// returns their paths; `seguir`, asked before each, false stops.  Needs a
// QGuiApplication.  Throws ErrorPdf.
QStringList GeneraPdfsAnuales(const ResultadoAnual &r, const QString &carpeta, const Catalogos *catalogos = nullptr,
                              const AlAvanzar &seguir = {});
