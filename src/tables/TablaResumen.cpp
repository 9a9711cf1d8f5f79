/*
 * Supplies the captions and cells of the summary table: fixed columns with one receipt's own
 * fields, and further columns for the concepts found in a Sum. ColumnasDeSuma chooses those
 * concept columns once from the totals record, and CeldasPorTipo then fills them for a given
 * record through ImportesPorTipo. Both sides go through perceptions first and deductions second,
 * and that shared order is what keeps an amount under its header. EncabezadosDe serves the
 * expanded table as well.
 */
#include "tables/TablaResumen.h"

#include "presentation/FormatoImporte.h"
#include "presentation/HtmlRecibo.h"
#include "shell/Ayudas.h"
#include "shell/Catalogos.h"

// The order here is the contract with FilaResumen, which writes its 39 cells after the row number
// in the same sequence. A column added or moved in one must be added or moved in the other.
const std::vector<ColumnaTabla> &ColumnasDeResumen()
{
    // The workbook writes blanks for the underscores of the first 27 and has
    // a few names of its own.
    static const std::vector<ColumnaTabla> c = {
        {QStringLiteral("UUID")},
        {QStringLiteral("Fecha_Timbrado"), QStringLiteral("Fecha Timbrado")},
        {QStringLiteral("RFC_Emisor"), QStringLiteral("RFC Emisor")},
        {QStringLiteral("RFC_Receptor"), QStringLiteral("RFC Receptor")},
        {QStringLiteral("Fecha_XML"), QStringLiteral("Fecha XML")},
        {QStringLiteral("NumCertificado")},
        {QStringLiteral("NumEmpleado")},
        {QStringLiteral("CURP")},
        {QStringLiteral("Fecha_Pago"), QStringLiteral("Fecha Pago")},
        {QStringLiteral("Fecha_Inicio"), QStringLiteral("Fecha Inicio")},
        {QStringLiteral("Fecha_Fin"), QStringLiteral("Fecha Fin")},
        {QStringLiteral("Dias_pagados"), QStringLiteral("Dias Pagados")},
        {QStringLiteral("Periodicidad")},
        {QStringLiteral("Nombre")},
        {QStringLiteral("Tot_Per_Gr"), QStringLiteral("Tot Per Gr")},
        {QStringLiteral("Tot_Per_Ex"), QStringLiteral("Tot Per Ex")},
        {QStringLiteral("Tot_Ded_Gr"), QStringLiteral("Tot Ded Gr")},
        {QStringLiteral("Tot_Ded_Ex"), QStringLiteral("Tot Ded Ex")},
        {QStringLiteral("Subtotal"), QStringLiteral("SubTotal")},
        {QStringLiteral("Descuento")},
        {QStringLiteral("Total")},
        {QStringLiteral("Impuestos_Transladados"), QStringLiteral("Impuestos Transladados")},
        {QStringLiteral("Impuestos_Retenidos"), QStringLiteral("Impuestos Retenidos")},
        {QStringLiteral("Otros_Pagos"), QStringLiteral("Otros Pagos")},
        {QStringLiteral("Version")},
        {QStringLiteral("RFC_Labora"), QStringLiteral("RFC Labora")},
        {QStringLiteral("CFDI Relacionado")},
        {QStringLiteral("Depto"), QStringLiteral("Departamento")},
        {QStringLiteral("Puesto")},
        {QStringLiteral("RiesgoPuesto")},
        {QStringLiteral("SalarioBaseCotApor")},
        {QStringLiteral("SalarioDiarioIntegrado")},
        {QStringLiteral("ClaveEntFed"), QStringLiteral("ClaveFedEnt")},
        {QStringLiteral("NumeroSeguridadSocial")},
        {QStringLiteral("FechaInicioRelLaboral")},
        {QStringLiteral("TipoContrato")},
        {QStringLiteral("Sindicalizado")},
        {QStringLiteral("TipoJornada")},
        {QStringLiteral("RegistroPatronal")},
    };
    return c;
}

// A caption missing on one side means different things: without a workbook text the screen caption
// is used, while without a screen text the column is left off the screen. The workbook list has no
// entry for the row number, so its first caption is column 1 of the grid.
QStringList EncabezadosDe(const std::vector<ColumnaTabla> &columnas, bool libro)
{
    QStringList e;
    if (!libro)
        e << QString();  // column 0, the row number
    for (const ColumnaTabla &c : columnas) {
        // Tests for null, not for empty, so a workbook caption given as an empty text would be
        // kept as it is.
        if (libro)
            e << (c.libro.isNull() ? c.pantalla : c.libro);
        else if (!c.pantalla.isEmpty())
            e << c.pantalla;
    }
    return e;
}

const QStringList &EncabezadosResumen()
{
    static const QStringList e = EncabezadosDe(ColumnasDeResumen(), false);
    return e;
}

// Puts the RFC and the time percentage of the subcontracting entries in one cell, alternating: two
// entries give "RFC1,50,RFC2,50". With no entries the cell is empty.
QString RfcLabora(const DatosCfdi &datos)
{
    QStringList partes;
    const int n = datos.numSubContratacion();
    for (int i = 0; i < n; ++i) {
        partes << datos.SubContratacion[size_t(i)].RfcLabora << datos.SubContratacion[size_t(i)].PorcentajeTiempo;
    }
    return partes.join(QLatin1Char(','));
}

// Copies the record's fields as they stand, so the totals shown are those already in the record
// and nothing is added up here. The certificate number gets a "C" in front, even when it is empty.
QStringList FilaResumen(const DatosCfdi &d, qint64 numero)
{
    QStringList f;
    f.reserve(ColumnasResumen);
    f << QString::number(numero) << d.UUID << d.Fecha_Timbrado << d.RFC_Emisor << d.RFC_Receptor << d.Fecha_XML
      << QLatin1Char('C') + d.NumCertificado << d.NumEmpleado << d.CURP << d.Fecha_Pago << d.Fecha_Inicio << d.Fecha_Fin
      << d.Dias_pagados << d.Periodicidad << d.Nombre << d.Tot_Per_Gr << d.Tot_Per_Ex << d.Tot_Ded_Gr << d.Tot_Ded_Ex
      << d.Subtotal << d.Descuento << d.Total << d.Impuestos_Transladados << d.Impuestos_Retenidos << d.Otros_Pagos
      << d.Version << RfcLabora(d) << d.CFDI_Relacionado << d.Depto << d.Puesto << d.RiesgoPuesto
      << d.SalarioBaseCotApor << d.SalarioDiarioIntegrado << d.ClaveEntFed << d.NumeroSeguridadSocial
      << d.FechaInicioRelLaboral << d.TipoContrato << d.Sindicalizado << d.TipoJornada << d.RegistroPatronal;
    return f;
}

namespace {

// The description comes first and the code follows in brackets, so two concepts with the same name
// but different codes still have different headers.
QString encabezado(const QString &descripcion, int codigo)
{
    return descripcion + QStringLiteral(" [") + RellenaCeros(codigo, 3) + QLatin1Char(']');
}

}  // namespace

// Fills either the key lists or the type lists, never both, according to the record's Desglosar. A
// column and its header are added in the same step, so the headers run in the order of the
// perception list followed by the deduction list.
ColumnasPorTipo ColumnasDeSuma(const DatosCfdi &suma, const ListasConceptos &listas, const Catalogos &catalogos)
{
    ColumnasPorTipo c;
    c.desglosar = suma.Desglosar;
    if (c.desglosar) {
        // Perceptions first, then deductions, each in key order.
        for (const ClaveConcepto &k : listas.ClavesPercepciones) {
            // A key without an entry in the totals gets neither column nor header, since the name
            // and type for the header come from that entry.
            if (const ImportePorClave *e = suma.PercepcionesPorClave.busca(k)) {
                c.clavesPercepciones.push_back(k);
                c.encabezados << encabezado(e->Nombre, e->Tipo);
            }
        }
        for (const ClaveConcepto &k : listas.ClavesDeducciones) {
            if (const ImportePorClave *e = suma.DeduccionesPorClave.busca(k)) {
                c.clavesDeducciones.push_back(k);
                c.encabezados << encabezado(e->Nombre, e->Tipo);
            }
        }
        return c;
    }
    for (int k : listas.ListaPercepciones) {
        // Types outside 1 to MaxTipos are dropped here because ImportesPorTipo later uses the
        // stored numbers as table indexes without checking them again.
        if (k < 1 || k > MaxTipos)
            continue;
        c.percepciones.push_back(k);
        c.encabezados << encabezado(catalogos.BuscaTipoPercepcion(k), k);
    }
    for (int k : listas.ListaDeducciones) {
        if (k < 1 || k > MaxTipos)
            continue;
        c.deducciones.push_back(k);
        c.encabezados << encabezado(catalogos.BuscaTipoDeduccion(k), k);
    }
    return c;
}

namespace {

// A receipt without this key counts as 0, so its row keeps a cell for the column. An entry with
// 100 taxed and 50 exempt gives 150.
double importeDe(const TablaPorClave &t, const ClaveConcepto &k)
{
    const ImportePorClave *e = t.busca(k);
    return e ? e->Gravado + e->Exento : 0;
}

}  // namespace

// Returns one amount per column, in header order. All four loops can run in either mode, because
// ColumnasDeSuma leaves the lists of the other mode empty. The record must have been read with the
// same Desglosar as the columns, since the two modes look in different tables.
std::vector<double> ImportesPorTipo(const ColumnasPorTipo &c, const DatosCfdi &d)
{
    std::vector<double> v;
    v.reserve(size_t(c.cuenta()));
    for (int k : c.percepciones)
        v.push_back(d.PercepcionesPorTipo[size_t(k)].Gravado + d.PercepcionesPorTipo[size_t(k)].Exento);
    for (const ClaveConcepto &k : c.clavesPercepciones)
        v.push_back(importeDe(d.PercepcionesPorClave, k));
    for (int k : c.deducciones)
        v.push_back(d.DeduccionesPorTipo[size_t(k)].Gravado + d.DeduccionesPorTipo[size_t(k)].Exento);
    for (const ClaveConcepto &k : c.clavesDeducciones)
        v.push_back(importeDe(d.DeduccionesPorClave, k));
    return v;
}

// Formats the amounts in the order received, zeros included, so the cells can be appended to a row
// and still line up with the headers.
QStringList CeldasPorTipo(const ColumnasPorTipo &c, const DatosCfdi &d)
{
    QStringList celdas;
    for (double v : ImportesPorTipo(c, d))
        celdas << FormatoImporte(v);
    return celdas;
}
