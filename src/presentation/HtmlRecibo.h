#pragma once
// The on-screen payroll receipt: the record of a payroll CFDI as an HTML page,
// one template line per list line.

#include "cfdi/DatosCfdi.h"

#include <QString>
#include <QStringList>

#include <vector>

class Catalogos;

// The texts of the page's head block and summary dates.  The window's
// selection refresh and the mailing run take them from the record
// (DelRegistro); the Sum command passes empty texts except Nombre, which it
// sets to " TOTALES ".  Each is cut to 255 characters and escaped for HTML by
// the renderers; callers pass them raw.
struct EncabezadoRecibo
{
    QString UUID, RFC_Emisor, Nombre_Emisor, RFC_Receptor, Nombre;
    QString Fecha_Timbrado, Fecha_Pago, Fecha_Inicio, Fecha_Fin;
    // A CFDI 4.0 voucher ("4.0") adds a line with the receiver's fiscal
    // regime and postal code under the receiver; any other text, none.
    QString Version = {}, RegimenFiscalReceptor = {}, DomicilioFiscalReceptor = {};

    static EncabezadoRecibo DelRegistro(const DatosCfdi &datos);
};

// The entries with a non-zero amount, in table order: by SAT type code
// (ListaPercepciones / ListaDeducciones, the codes ascending) while Desglosar
// is off, by clave (ClavesPercepciones / ClavesDeducciones, the keys in
// their order) while it is on; the other pair stays empty.  Each receipt
// rendering rebuilds them; the summary table's per-type columns read them
// afterwards.
struct ListasConceptos
{
    std::vector<int> ListaPercepciones;
    std::vector<int> ListaDeducciones;
    std::vector<ClaveConcepto> ClavesPercepciones;
    std::vector<ClaveConcepto> ClavesDeducciones;
};

// The lists for the record as it stands (a perception is listed when Gravado
// or Exento is not 0; a deduction by clave only when Gravado is not 0).
ListasConceptos ListasDeConceptos(const DatosCfdi &datos);

// The other-payments amount of a record: 0 without Otros_Pagos; else its
// number, or SumaOtrosPagos when that number is 0 (issuers that write
// TotalOtrosPagos="0" and still list the employment subsidy).  Throws
// ErrorImporte when the value used is not a number.
double OtrosPagosValor(const DatosCfdi &datos);

// Appends the receipt page to `lineas` (the caller empties it first).  Runs
// datos.CalculaTotales() first, so the totals shown always belong to the
// tables; fills `listas` when given.  Layout follows datos.Version ("3.3" and
// "4.0" one way, any other the other) and datos.Desglosar; type descriptions
// come from `catalogos`.
// Throws ErrorImporte, before appending anything, when Otros_Pagos (or
// SumaOtrosPagos, when that is used) is not a number.
void HtmlRecibo(DatosCfdi &datos, const EncabezadoRecibo &encabezado, const Catalogos &catalogos, QStringList &lineas,
                ListasConceptos *listas = nullptr);

// The same with the head texts of the record itself (what the selection
// refresh passes).
void HtmlRecibo(DatosCfdi &datos, const Catalogos &catalogos, QStringList &lineas, ListasConceptos *listas = nullptr);
