/*
 * Builds the on-screen page of an invoice or a payment receipt as a list of HTML lines. Both kinds
 * follow the same path: convert the amount texts, run CalculaTotales, write the page into a local
 * list, then append that list to the caller's. The conversions can throw, so they come before any
 * writing. The concept functions live in html_recibo because the printed invoice uses them too,
 * with its own colours. ImportesDeConceptos must run first, since FilasDeConceptos takes its
 * result and pairs it with the concepts by index.
 */
#include "presentation/HtmlFactura.h"

#include "presentation/EscapaHtml.h"
#include "presentation/FormatoImporte.h"
#include "presentation/HtmlPago.h"
#include "presentation/HtmlRecibo_p.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Four blank cells push the label and the amount into columns five and six, under P.Unitario and
// Importe of the concept table. The label goes in as HTML, unescaped, so pass fixed text.
void AnadeTotal(QStringList &l, const QString &etiqueta, double importe)
{
    l << QStringLiteral("<tr>");
    for (int i = 0; i < 4; ++i)
        l << QStringLiteral("<td>&nbsp;</td>");
    l << QStringLiteral("<td align=right>") + etiqueta + QStringLiteral(".&nbsp;</td>")
      << QStringLiteral("<td bgcolor=\"#a0b8c8\" align=right><b>") + FormatoImporte(importe)
             + QStringLiteral("&nbsp;</b></td>")
      << QStringLiteral("</tr>");
}

}  // namespace

// Gives one pair per concept, unit price first and line amount second, in the order of
// datos.Conceptos. A text that is not an amount ends the whole conversion with ErrorImporte.
std::vector<std::pair<double, double>> html_recibo::ImportesDeConceptos(const DatosCfdi &datos)
{
    // The declared count is held to what is really stored: 5 declared with 3 stored gives 3, and
    // -1 gives 0, so the index below stays inside the vector.
    const int n = std::clamp(datos.NumConceptos, 0, static_cast<int>(datos.Conceptos.size()));
    std::vector<std::pair<double, double>> importes;
    importes.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Concepto &c = datos.Conceptos[static_cast<std::size_t>(i)];
        // People count from 1, so a bad price in Conceptos[1] is reported as "ValorUnitario del
        // concepto 2".
        const QString cual = QStringLiteral(" del concepto %1").arg(i + 1);
        importes.emplace_back(ImporteDeTexto(c.ValorUnitario, QStringLiteral("ValorUnitario") + cual),
                              ImporteDeTexto(c.Importe, QStringLiteral("Importe") + cual));
    }
    return importes;
}

// The caller must have opened a table; six cells per row are written into it.
void html_recibo::FilasDeConceptos(const DatosCfdi &datos, const std::vector<std::pair<double, double>> &importes,
                                   const QString &fondoEncabezado, const QString &fondo, QStringList &l)
{
    l << QStringLiteral("<tr bgcolor=\"%1\">").arg(fondoEncabezado) << QStringLiteral("<td align=center>Cantidad</td>")
      << QStringLiteral("<td align=center>Codigo</td>") << QStringLiteral("<td align=center>Unidad</td>")
      << QStringLiteral("<td align=center>Descripcion</td>") << QStringLiteral("<td align=center>P.Unitario</td>")
      << QStringLiteral("<td align=center>Importe</td>") << QStringLiteral("</tr>");
    const QString celda = QStringLiteral("<td bgcolor=\"%1\"").arg(fondo);
    // The row count comes from importes, not from datos, so the pairs must be those
    // ImportesDeConceptos made from this same record; a longer vector would read past Conceptos.
    for (std::size_t i = 0; i < importes.size(); ++i) {
        const Concepto &c = datos.Conceptos[i];
        const auto &[valorUnitario, importe] = importes[i];
        l << QStringLiteral("<tr>")
          << celda + QStringLiteral(" align=right>") + EscapaHtml(c.Cantidad) + QStringLiteral("&nbsp;</td>")
          << celda + QStringLiteral(">&nbsp;") + EscapaHtml(c.NoIdentificacion) + QStringLiteral("&nbsp;</td>")
          << celda + QStringLiteral(" align=center>") + EscapaHtml(c.Unidad) + QStringLiteral("&nbsp;</td>")
          << celda + QStringLiteral(">") + EscapaHtml(c.Descripcion) + QStringLiteral("&nbsp;</td>")
          << celda + QStringLiteral(" align=right>") + FormatoImporte(valorUnitario) + QStringLiteral("&nbsp;</td>")
          << celda + QStringLiteral(" align=right>") + FormatoImporte(importe) + QStringLiteral("&nbsp;</td>")
          << QStringLiteral("</tr>");
    }
}

namespace {

// A payment receipt: the head block, the title and the payments in place of
// concepts and totals (its voucher totals are 0 by rule).
void HtmlPago(DatosCfdi &datos, const EncabezadoRecibo &e, QStringList &lineas)
{
    // This may throw, so it precedes both the change to datos and the first line of the page.
    const std::vector<html_pago::ImportesPago> importes = html_pago::ImportesDePagos(datos);
    datos.CalculaTotales();
    QStringList l;
    html_recibo::Cabecera(e, l);
    l << QStringLiteral("<tr>")
      << QStringLiteral("<td colspan=6 align=center><b>") + QLatin1String(html_pago::Titulo)
             + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>");
    html_pago::FilasDePagos(datos, importes, QStringLiteral("#a0b8c8"), QStringLiteral("#dcdcdc"), l);
    l << QStringLiteral("</table>") << QStringLiteral("<br>") << QStringLiteral("</body></html>");
    lineas << l;
}

}  // namespace

void HtmlFactura(DatosCfdi &datos, const EncabezadoRecibo &e, QStringList &lineas)
{
    // Leaving here means Subtotal, Total and the other voucher amounts are not converted for a
    // payment receipt, so a bad text in them does not stop its page.
    if (datos.esReciboPago()) {
        HtmlPago(datos, e, lineas);
        return;
    }
    // Every amount is converted before the first line is appended: a bad
    // amount leaves the list untouched instead of half a page.  Absent
    // optional amounts (no discount, no transferred taxes) count as 0.
    const std::vector<std::pair<double, double>> importes = html_recibo::ImportesDeConceptos(datos);
    const double subtotal = ImporteDeTexto(datos.Subtotal, QStringLiteral("Subtotal"));
    const double descuento = ImporteDeTexto(datos.Descuento, QStringLiteral("Descuento"));
    const double impuestos = ImporteDeTexto(datos.Impuestos_Transladados, QStringLiteral("Impuestos_Transladados"));
    // Withheld taxes get their row only when the voucher declares them, so
    // the printed figures add up to the Total.
    const bool hayRetenciones = !datos.Impuestos_Retenidos.trimmed().isEmpty();
    // Blank text converts to 0 and its row is left out, while a declared "0.00" still gets a row.
    const double retenciones = ImporteDeTexto(datos.Impuestos_Retenidos, QStringLiteral("Impuestos_Retenidos"));
    // Local taxes (complement "implocal") likewise, transferred less withheld.
    const bool hayLocales = datos.ImpLocales.Presente;
    // Withheld above transferred gives a negative figure: 10 less 25 shows as -15.00.
    const Importe locales = html_pago::ImpuestosLocalesNetos(datos);
    const double total = ImporteDeTexto(datos.Total, QStringLiteral("Total"));
    // The conversions above only read datos, so a bad amount leaves the record as it came as well
    // as the list.
    datos.CalculaTotales();

    QStringList l;
    html_recibo::Cabecera(e, l);
    html_recibo::FilasDeConceptos(datos, importes, QStringLiteral("#a0b8c8"), QStringLiteral("#dcdcdc"), l);

    l << QStringLiteral("<tr></tr><tr></tr>");
    AnadeTotal(l, QStringLiteral("Subtotal"), subtotal);
    l << QStringLiteral("<tr></tr><tr></tr>");
    AnadeTotal(l, QStringLiteral("Descuento"), descuento);
    // Every transferred tax goes under this one label, IVA or not.
    AnadeTotal(l, QStringLiteral("IVA"), impuestos);
    if (hayRetenciones)
        AnadeTotal(l, QStringLiteral("Retenciones"), retenciones);
    if (hayLocales)
        AnadeTotal(l, QStringLiteral("Impuestos locales"), locales.aDouble());
    // Total is the voucher's own attribute, not a sum made here. With Subtotal 1000, Descuento 100
    // and IVA 144 a consistent voucher declares 1044.
    AnadeTotal(l, QStringLiteral("Total"), total);
    for (int i = 0; i < 3; ++i)
        l << QStringLiteral("<tr></tr><tr></tr>");
    l << QStringLiteral("</table>") << QStringLiteral("<br>") << QStringLiteral("</body></html>");

    lineas << l;
}

void HtmlFactura(DatosCfdi &datos, QStringList &lineas)
{
    HtmlFactura(datos, EncabezadoRecibo::DelRegistro(datos), lineas);
}
