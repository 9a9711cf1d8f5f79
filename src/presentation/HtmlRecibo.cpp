/*
 * Turns a payroll record into the receipt page: the figures are worked out first, then the
 * perception and deduction lines are laid side by side, followed by totals, dates, net amount and
 * optional detail tables. CifrasDelRecibo does the work that can throw on a bad amount and
 * recalculates the record's totals, which the markup then reads. One version flag picks between
 * two layouts: a deduction with a single amount, or with a taxable and an exempt one. Markup is
 * gathered in a local list and appended to the caller's when finished. The head block is also used
 * by the invoice page.
 */
#include "presentation/HtmlRecibo.h"

#include "presentation/EscapaHtml.h"
#include "presentation/FormatoImporte.h"
#include "presentation/HtmlRecibo_p.h"
#include "shell/Ayudas.h"
#include "shell/Catalogos.h"

#include <algorithm>

namespace {

using html_recibo::Linea;
using html_recibo::NombreIncapacidad;
using html_recibo::PrefijoHoras;
using html_recibo::Usadas;

using html_recibo::Texto;

// The clave's name field holds at most 64 characters; " <b>" follows it so
// the bold code always opens, whatever the reader stored.
constexpr int LargoNombreClave = 64;

// Non-breaking spaces, because a browser would collapse ordinary ones. They widen the Percepciones
// and Deducciones headings of the single-amount layout.
const QString S = QStringLiteral("&nbsp;").repeated(38);

// FormatoImporte pads with ordinary blanks, which HTML collapses, so the right alignment comes
// from the cell attribute and not from the padding.
QString Celda(double importe)
{
    return QStringLiteral("<td bgcolor=\"#a0b8c8\" align=right><b>") + FormatoImporte(importe)
           + QStringLiteral("&nbsp;</b></td>");
}

// The name is cut before it is escaped; the other way round the cut could fall inside an entity
// such as &amp; and leave a broken piece of it on the page.
QString EtiquetaPorClave(const ImportePorClave &e)
{
    return EscapaHtml(e.Nombre.left(LargoNombreClave)) + QStringLiteral(" <b>") + RellenaCeros(e.Tipo, 3)
           + QStringLiteral("</b>");
}

// Same label shape as EtiquetaPorClave, but the catalogue description is used at full length.
QString EtiquetaPorTipo(const QString &descripcion, int tipo)
{
    return EscapaHtml(descripcion) + QStringLiteral(" <b>") + RellenaCeros(tipo, 3) + QStringLiteral("</b>");
}

// Two empty cells come first, so the content sits in the last four of the page's six columns. Pass
// either four cells or one that spans four.
void AnadeFila(QStringList &l, const QStringList &celdas)
{
    l << QStringLiteral("<tr>") << QStringLiteral("<td></td>") << QStringLiteral("<td></td>");
    l << celdas;
    l << QStringLiteral("</tr>");
}

// Writes a spacer row, a title across the four content columns and a row of headings. Title and
// headings go in unescaped, so they must be fixed texts; an empty heading still produces its cell
// and keeps the columns aligned.
void AnadeTituloOpcional(QStringList &l, const QString &titulo, const QStringList &encabezados)
{
    l << QStringLiteral("<tr><td>&nbsp;</td></tr>");
    AnadeFila(l, {QStringLiteral("<td bgcolor=\"#a0b8c8\" colspan=4 align=center><b>") + titulo
                  + QStringLiteral("</b></td>")});
    QStringList celdas;
    for (const QString &e : encabezados)
        celdas << QStringLiteral("<td bgcolor=\"#a0b8c8\" align=right>") + e + QStringLiteral("</td>");
    AnadeFila(l, celdas);
}

// Escapes each text itself, so callers pass raw record values; escaping them beforehand would show
// entities on the page. Amounts in these rows appear as written in the record, without parsing, so
// nothing here throws ErrorImporte while the page is being built.
void AnadeDatosOpcionales(QStringList &l, const QStringList &textos)
{
    QStringList celdas;
    for (const QString &t : textos)
        celdas << QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>") + EscapaHtml(t) + QStringLiteral("</td>");
    AnadeFila(l, celdas);
}

// Appends up to three detail tables, for incapacities, overtime and other payments. Usadas
// supplies how many entries to read from the front of each table; a count of 0 leaves out the
// title and headings as well as the rows.
void AnadeTablasOpcionales(const DatosCfdi &datos, QStringList &l)
{
    if (const std::size_t n = Usadas(datos.Incapacidades, &Incapacidad::DiasIncapacidad)) {
        AnadeTituloOpcional(l, QStringLiteral("Incapacidades"),
                            {QStringLiteral("Dias"), QStringLiteral("Tipo"), QString(), QStringLiteral("Descuento")});
        for (std::size_t i = 0; i < n; ++i) {
            const auto &e = datos.Incapacidades[i];
            // The third cell belongs to the column with the empty heading and holds the name
            // looked up from the type code.
            AnadeDatosOpcionales(
                l, {e.DiasIncapacidad, e.TipoIncapacidad, NombreIncapacidad(e.TipoIncapacidad), e.ImporteMonetario});
        }
    }
    if (const std::size_t n = Usadas(datos.HorasExtras, &HoraExtra::Dias)) {
        AnadeTituloOpcional(
            l, QStringLiteral("Horas Extras"),
            {QStringLiteral("Dias"), QStringLiteral("Tipo"), QStringLiteral("# Horas"), QStringLiteral("Importe")});
        for (std::size_t i = 0; i < n; ++i) {
            const auto &e = datos.HorasExtras[i];
            // The prefix for the type of hours and the number of hours share one cell, under "#
            // Horas".
            AnadeDatosOpcionales(l, {e.Dias, e.TipoHoras, PrefijoHoras(e.TipoHoras) + e.HorasExtra, e.ImportePagado});
        }
    }
    if (const std::size_t n = Usadas(datos.OtrosPagos, &OtroPago::TipoOtroPago)) {
        AnadeTituloOpcional(
            l, QStringLiteral("Otros Pagos"),
            {QStringLiteral("Tipo"), QStringLiteral("Clave"), QStringLiteral("Concepto"), QStringLiteral("Importe")});
        for (std::size_t i = 0; i < n; ++i) {
            const auto &e = datos.OtrosPagos[i];
            AnadeDatosOpcionales(l, {e.TipoOtroPago, e.Clave, e.Concepto, e.Importe});
        }
    }
}

}  // namespace

double OtrosPagosValor(const DatosCfdi &datos)
{
    // Blank text ends the search with 0, and SumaOtrosPagos is not consulted even if it holds an
    // amount. Only a written zero, such as "0" or "0.00", goes on to the sum.
    if (datos.Otros_Pagos.trimmed().isEmpty())
        return 0;
    const double valor = ImporteDeTexto(datos.Otros_Pagos, QStringLiteral("Otros_Pagos"));
    if (valor != 0)
        return valor;
    // Some issuers write TotalOtrosPagos="0" and still list other payments
    // (the employment subsidy); the sum of their amounts is what was paid.
    return ImporteDeTexto(datos.SumaOtrosPagos, QStringLiteral("SumaOtrosPagos"));
}

// Converts the listed keys into printable lines, appended in list order. ListasDeConceptos fills
// either the clave lists or the type lists, so for its result only one of the two loops per side
// adds anything.
void html_recibo::LineasDeConceptos(const DatosCfdi &datos, const ListasConceptos &lc, const Catalogos &catalogos,
                                    std::vector<Linea> &percepciones, std::vector<Linea> &deducciones)
{
    for (const ClaveConcepto &k : lc.ClavesPercepciones) {
        // The lookup gives a pointer that may be null; a key absent from the table is skipped
        // instead of dereferenced.
        if (const ImportePorClave *p = datos.PercepcionesPorClave.busca(k))
            percepciones.push_back({EtiquetaPorClave(*p), p->Gravado, p->Exento});
    }
    for (int k : lc.ListaPercepciones) {
        // The type code itself is the index, without an offset, so a list passed in must hold only
        // codes within the table. ListasDeConceptos keeps them between 1 and MaxTipos.
        const auto &p = datos.PercepcionesPorTipo[std::size_t(k)];
        percepciones.push_back({EtiquetaPorTipo(catalogos.BuscaTipoPercepcion(k), k), p.Gravado, p.Exento});
    }
    for (const ClaveConcepto &k : lc.ClavesDeducciones) {
        if (const ImportePorClave *d = datos.DeduccionesPorClave.busca(k))
            deducciones.push_back({EtiquetaPorClave(*d), d->Gravado, d->Exento});
    }
    for (int k : lc.ListaDeducciones) {
        const auto &d = datos.DeduccionesPorTipo[std::size_t(k)];
        deducciones.push_back({EtiquetaPorTipo(catalogos.BuscaTipoDeduccion(k), k), d.Gravado, d.Exento});
    }
}

// Gathers what the page needs before any markup exists. It changes the record through
// CalculaTotales, and the sums further down read those totals, so they must stay after that call.
html_recibo::CifrasRecibo html_recibo::CifrasDelRecibo(DatosCfdi &datos, const Catalogos &catalogos)
{
    CifrasRecibo c;
    // First on purpose of order: if this amount is not a number, the exception leaves before the
    // record's totals are recalculated.
    c.otrosPagos = OtrosPagosValor(datos);
    datos.CalculaTotales();
    c.listas = ListasDeConceptos(datos);
    LineasDeConceptos(datos, c.listas, catalogos, c.percepciones, c.deducciones);

    // CFDI 4.0 carries Nómina 1.2 as 3.3 does: one amount per deduction.
    c.v33 = datos.Version == QLatin1String("3.3") || datos.Version == QLatin1String("4.0");
    c.totalPercepciones = datos.TotalPercepcionesGravado + datos.TotalPercepcionesExento;
    c.totalDeducciones = datos.TotalDeduccionesGravado + datos.TotalDeduccionesExento;
    // Perceptions of 10000, deductions of 1500 and other payments of 400 give 10000 - 1500 + 400 =
    // 8900. Other payments are not part of the perceptions total, so they are added separately.
    c.neto = c.totalPercepciones - c.totalDeducciones + c.otrosPagos;
    return c;
}

EncabezadoRecibo EncabezadoRecibo::DelRegistro(const DatosCfdi &d)
{
    // The values are matched to the members by position. They are texts throughout, so two swapped
    // entries would still compile and show, for example, the issuer's name as the receiver's; keep
    // this order equal to the declaration in the header.
    return EncabezadoRecibo{d.UUID,
                            d.RFC_Emisor,
                            d.Nombre_Emisor,
                            d.RFC_Receptor,
                            d.Nombre,
                            d.Fecha_Timbrado,
                            d.Fecha_Pago,
                            d.Fecha_Inicio,
                            d.Fecha_Fin,
                            d.Version,
                            d.RegimenFiscalReceptor,
                            d.DomicilioFiscalReceptor};
}

// Amounts are compared with exactly 0, so a negative amount is listed too. The lists hold keys and
// not amounts; whoever uses them looks the amounts up again in the same record.
ListasConceptos ListasDeConceptos(const DatosCfdi &d)
{
    ListasConceptos r;
    if (d.Desglosar) {
        for (const auto &e : d.PercepcionesPorClave) {
            if (e.importe.Gravado != 0 || e.importe.Exento != 0)
                r.ClavesPercepciones.push_back(e.clave);
        }
        // A deduction by clave carries its amount in Gravado only.
        for (const auto &e : d.DeduccionesPorClave) {
            if (e.importe.Gravado != 0)
                r.ClavesDeducciones.push_back(e.clave);
        }
        // Returning here leaves the type lists empty, so the same money is not listed both by
        // clave and by type.
        return r;
    }
    // Codes start at 1, so slot 0 is not examined. The smaller of the record's count and MaxTipos
    // bounds the loop: a count beyond MaxTipos stops at MaxTipos, and a count of 0 lists nothing.
    for (int k = 1; k <= std::min(d.NumTiposPercepcion, MaxTipos); ++k)
        if (d.PercepcionesPorTipo[k].Gravado != 0 || d.PercepcionesPorTipo[k].Exento != 0)
            r.ListaPercepciones.push_back(k);
    // By type, an exempt amount alone is enough to list a deduction, unlike the clave branch
    // above, which looks at Gravado only.
    for (int k = 1; k <= std::min(d.NumTiposDeduccion, MaxTipos); ++k)
        if (d.DeduccionesPorTipo[k].Gravado != 0 || d.DeduccionesPorTipo[k].Exento != 0)
            r.ListaDeducciones.push_back(k);
    return r;
}

// The limit of 255 counts characters of the original text, before escaping, so no entity is cut in
// half. The result can be longer: 255 ampersands become 1275 characters.
QString html_recibo::Texto(const QString &valor)
{
    return EscapaHtml(valor.left(255));
}

// Opens the page and a table and leaves both open; the caller must close them. The cells of each
// coloured row span six columns in total, 1+3+2 in the UUID row and 1+1+4 in the others, which
// matches the six columns of the invoice's concept rows.
void html_recibo::Cabecera(const EncabezadoRecibo &e, QStringList &l)
{
    l << QStringLiteral("<html><body>")
      << QStringLiteral("<table border=0 cellspacing=1 cellpading=4 width=95% align=\"center\">")
      << QStringLiteral("<tr><td>&nbsp;</td></tr>") << QStringLiteral("<tr bgcolor=\"#a0b8c8\">")
      << QStringLiteral("<td colspan=1  align=\"right\">UUID:</td>")
      << QStringLiteral("<td colspan=3  align=\"left\"><b>") + Texto(e.UUID) + QStringLiteral("</b></td>")
      << QStringLiteral("<td colspan=2  align=\"right\"><b>") + Texto(e.Fecha_Timbrado) + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>") << QStringLiteral("<tr bgcolor=\"#a0b8c8\">")
      << QStringLiteral("<td colspan=1  align=\"right\">Emisor:</td>")
      << QStringLiteral("<td colspan=1  align=\"left\">") + Texto(e.RFC_Emisor) + QStringLiteral("</td>")
      << QStringLiteral("<td colspan=4  align=\"left\">") + Texto(e.Nombre_Emisor) + QStringLiteral("</td>")
      << QStringLiteral("</tr>") << QStringLiteral("<tr bgcolor=\"#a0b8c8\">")
      << QStringLiteral("<td colspan=1  align=\"right\">Receptor:</td>")
      << QStringLiteral("<td colspan=1  align=\"left\">") + Texto(e.RFC_Receptor) + QStringLiteral("</td>")
      << QStringLiteral("<td colspan=4  align=\"left\">") + Texto(e.Nombre) + QStringLiteral("</td>")
      << QStringLiteral("</tr>");
    // An exact comparison: "4.0" adds the row, while "4" or an empty text does not. The row
    // appears even when regime and postal code are empty.
    if (e.Version == QLatin1String("4.0")) {
        l << QStringLiteral("<tr bgcolor=\"#a0b8c8\">")
          << QStringLiteral("<td colspan=1  align=\"right\">R&eacute;gimen fiscal:</td>")
          << QStringLiteral("<td colspan=1  align=\"left\">") + Texto(e.RegimenFiscalReceptor) + QStringLiteral("</td>")
          << QStringLiteral("<td colspan=4  align=\"left\">C&oacute;digo postal: ") + Texto(e.DomicilioFiscalReceptor)
                 + QStringLiteral("</td>")
          << QStringLiteral("</tr>");
    }
    l << QStringLiteral("<tr><td>&nbsp;</td></tr>");
}

void HtmlRecibo(DatosCfdi &datos, const EncabezadoRecibo &e, const Catalogos &catalogos, QStringList &lineas,
                ListasConceptos *listas)
{
    // Everything that can fail happens before the first line is appended, so
    // a failed rendering never leaves half a page behind.
    html_recibo::CifrasRecibo c = html_recibo::CifrasDelRecibo(datos, catalogos);

    // From here on the page is built from figures already computed, and the caller's list stays
    // untouched until the end.
    QStringList l;
    html_recibo::Cabecera(e, l);
    // The head block's table is closed and a new one opened, so the receipt's column widths do not
    // depend on the head texts.
    l << QStringLiteral("</table>")
      << QStringLiteral("<table border=0 cellspacing=1 cellpading=4 width=95% align=\"center\">");

    l << QStringLiteral("<tr bgcolor=\"#a0b8c8\">");
    // Both layouts fill six columns. With a single amount the deduction heading spans two,
    // 1+1+1+2+1; otherwise there are six separate cells, the last two for the taxable and exempt
    // parts.
    if (c.v33) {
        l << QStringLiteral("<td align=right>") + S + QStringLiteral("<b>Percepciones</b></td>")
          << QStringLiteral("<td align=right>Gravable</td>") << QStringLiteral("<td align=right>Exento</td>")
          << QStringLiteral("<td colspan=2 align=right>") + S + QStringLiteral("<b>Deducciones</b></td>")
          << QStringLiteral("<td></td>");
    } else {
        l << QStringLiteral("<td align=right><b>Percepciones</b></td>")
          << QStringLiteral("<td align=right>Gravable</td>") << QStringLiteral("<td align=right>Exento</td>")
          << QStringLiteral("<td align=right><b>Deducciones</b></td>")
          << QStringLiteral("<td align=right>Gravable</td>") << QStringLiteral("<td align=right>Exento</td>");
    }
    l << QStringLiteral("</tr>");

    // A side with fewer lines leaves its cells blank, not 0.00.
    const QString celdaImporte = QStringLiteral("<td bgcolor=\"#a0b8c8\" width=\"25%\" align=right>");
    const QString finCelda = QStringLiteral("&nbsp;</td>");
    // The longer side sets the number of rows: 5 perceptions and 2 deductions give 5 rows, the
    // last 3 with blank deduction cells.
    const std::size_t filas = std::max(c.percepciones.size(), c.deducciones.size());
    for (std::size_t r = 0; r < filas; ++r) {
        const bool hayP = r < c.percepciones.size();
        const bool hayD = r < c.deducciones.size();
        // Past the end of a side a default line stands in, so the vector is not read out of range.
        // The hayP and hayD tests on the amounts are still needed, since a number passed to
        // FormatoImporte prints something even when it is zero.
        const Linea p = hayP ? c.percepciones[r] : Linea{};
        const Linea d = hayD ? c.deducciones[r] : Linea{};
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>") + p.etiqueta + finCelda
          << celdaImporte + (hayP ? FormatoImporte(p.primero) : QString()) + finCelda
          << celdaImporte + (hayP ? FormatoImporte(p.segundo) : QString()) + finCelda;
        // The colspan must agree with the heading row above and with the second amount cell left
        // out below, or the deduction columns would shift.
        if (c.v33)
            l << QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" align=right>") + d.etiqueta + finCelda;
        else
            l << QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>") + d.etiqueta + finCelda;
        l << celdaImporte + (hayD ? FormatoImporte(d.primero) : QString()) + finCelda;
        if (!c.v33)
            l << celdaImporte + (hayD ? FormatoImporte(d.segundo) : QString()) + finCelda;
        l << QStringLiteral("</tr>");
    }

    // These totals are read from the record, where CalculaTotales left them during
    // CifrasDelRecibo, and not added up from the printed lines.
    l << QStringLiteral("<tr></tr><tr></tr>") << QStringLiteral("<tr>")
      << QStringLiteral("<td align=right>Percepciones:&nbsp;</td>") << Celda(datos.TotalPercepcionesGravado)
      << Celda(datos.TotalPercepcionesExento);
    if (c.v33) {
        l << QStringLiteral("<td colspan=2 align=right>Total deducciones.&nbsp;</td>")
          << Celda(datos.TotalDeduccionesGravado);
    } else {
        l << QStringLiteral("<td align=right>Deducciones:&nbsp;</td>") << Celda(datos.TotalDeduccionesGravado)
          << Celda(datos.TotalDeduccionesExento);
    }
    l << QStringLiteral("</tr>");
    for (int i = 0; i < 3; ++i)
        l << QStringLiteral("<tr></tr><tr></tr>");

    const QString fechaAbre = QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right><b>");
    // Each summary row pairs a date on the left with one term of the net amount on the right:
    // perceptions, plus other payments, minus deductions. The last row has the net amount and no
    // date.
    if (c.v33) {
        l << QStringLiteral("<tr>") << QStringLiteral("<td align=right>Fecha pago:</td>")
          << fechaAbre + Texto(e.Fecha_Pago) + QStringLiteral("</b></td>") << QStringLiteral("<td></td>")
          << QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Percepciones:&nbsp;</td>")
          << Celda(c.totalPercepciones) << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td align=right>Fecha inicio:</td>") + fechaAbre + Texto(e.Fecha_Inicio)
                 + QStringLiteral("</b></td><td></td>")
          << QStringLiteral(
                 "<td colspan=2 bgcolor=\"#dcdcdc\" width=\"25%\" align=right><b>+</b> Otros Pagos:&nbsp;</td>")
          << Celda(c.otrosPagos) << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td align=right>Fecha fin:</td>") + fechaAbre + Texto(e.Fecha_Fin)
                 + QStringLiteral("</b></td><td></td>")
          << QStringLiteral(
                 "<td colspan=2 bgcolor=\"#dcdcdc\" width=\"25%\" align=right><b>-</b> Deducciones:&nbsp;</td>")
          << Celda(c.totalDeducciones) << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>") << QStringLiteral("<td></td><td><b></td><td></td>")
          << QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Neto:&nbsp;</td>")
          << Celda(c.neto) << QStringLiteral("</tr>");
    } else {
        // The same four rows for the two-amount layout. An extra empty cell replaces the colspan
        // of 2, which keeps the figures in the sixth column.
        l << QStringLiteral("<tr>") << QStringLiteral("<td align=right>Fecha pago:</td>")
          << fechaAbre + Texto(e.Fecha_Pago) + QStringLiteral("</b></td>") << QStringLiteral("<td></td>")
          << QStringLiteral("<td></td>")
          << QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Percepciones:&nbsp;</td>")
          << Celda(c.totalPercepciones) << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td align=right>Fecha inicio:</td>") + fechaAbre + Texto(e.Fecha_Inicio)
                 + QStringLiteral("</b></td><td></td><td></td>")
          << QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right><b>+</b> Otros Pagos:&nbsp;</td>")
          << Celda(c.otrosPagos) << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td align=right>Fecha fin:</td>") + fechaAbre + Texto(e.Fecha_Fin)
                 + QStringLiteral("</b></td><td></td><td></td>")
          << QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right><b>-</b>Deducciones:&nbsp;</td>")
          << Celda(c.totalDeducciones) << QStringLiteral("</tr>");
        l << QStringLiteral("<tr>") << QStringLiteral("<td></td><td></td><td></td><td></td>")
          << QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Neto:&nbsp;</td>") << Celda(c.neto)
          << QStringLiteral("</tr>");
    }

    // The detail rows belong to the table still open here, so they must come before its closing
    // tag.
    AnadeTablasOpcionales(datos, l);
    l << QStringLiteral("</table>") << QStringLiteral("<br>") << QStringLiteral("</body></html>");

    lineas << l;
    // The lists are handed over last, so an exception while the figures are computed leaves the
    // caller's earlier lists as they were. Moving is fine because c is not used again.
    if (listas)
        *listas = std::move(c.listas);
}

void HtmlRecibo(DatosCfdi &datos, const Catalogos &catalogos, QStringList &lineas, ListasConceptos *listas)
{
    // The head texts are copied from the record before the other overload recalculates its totals.
    HtmlRecibo(datos, EncabezadoRecibo::DelRegistro(datos), catalogos, lineas, listas);
}
