/*
 * Builds the printable HTML of a payroll receipt and of an invoice or payment receipt, for a page
 * with a QR image, certification data and seals. The receipt first gathers its figures and flags
 * in one Recibo, then passes it through the block functions from Cabeza to Sellos, which append to
 * one shared list. Their order is fixed, because the table Cabeza opens stays open across the
 * blocks until Sellos closes it. The invoice writes its blocks in line but shares the title,
 * certification and seal helpers. Both convert their amounts before writing and hand the finished
 * page to the caller in one step.
 */
#include "presentation/HtmlReciboPDF.h"

#include "presentation/HtmlRecibo.h"
#include "presentation/HtmlRecibo_p.h"

#include "presentation/CantidadEnLetra.h"
#include "presentation/EscapaHtml.h"
#include "presentation/FormatoImporte.h"
#include "presentation/HtmlPago.h"
#include "shell/Ayudas.h"
#include "shell/Catalogos.h"
#include "shell/Configuracion.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using html_recibo::Linea;
using html_recibo::NombreIncapacidad;
using html_recibo::PrefijoHoras;
using html_recibo::Usadas;

using html_recibo::Texto;

// Receipts open their tables with this and invoices with AbreFactura. All tables of one page
// should use the same one, or their edges no longer line up.
const QString Abre = QStringLiteral("<table border=0 cellspacing=2 cellpading=4 width=98% align=\"center\">");
const QString AbreFactura = QStringLiteral("<table border=0 cellspacing=2 cellpading=4 width=95% align=\"center\">");
// Plain blanks in a row collapse to one in HTML, so the padding is made of non-breaking ones.
// Detalle uses it to stretch two headings of the v33 layout.
const QString S34 = QStringLiteral("&nbsp;").repeated(34);
const QString Vacia = QStringLiteral("<tr><td></td></tr>");
const QString Separa = QStringLiteral("<tr></tr><tr></tr>");
// A cell without its row: the callers write the <tr> around it, and colspan 6 covers the full
// width of the main table.
const QString Representacion = QStringLiteral(
    "<td colspan=6 bgcolor=\"#e2e9ee\"><b>ESTE DOCUMENTO ES UNA REPRESENTACION IMPRESA DE UN CFDI</b></td>");
const QString PieTexto = QStringLiteral("<td colspan=2 align=right><font size=1>Impreso con Vexilo XML Tolvek.</td>");

QString CeldaE(double importe)
{
    return QStringLiteral("<td bgcolor=\"#e2e9ee\" align=right><b>") + FormatoImporte(importe)
           + QStringLiteral("&nbsp;</b></td>");
}

// "Serie Folio: H 11541" over the three left columns, so that a short value
// never breaks and a long folio takes one or two lines; no grey bar at all
// when the voucher has neither.
QString CeldaSerieFolio(const DatosCfdi &d)
{
    // The filler keeps the three columns occupied, so the title cell stays at the right of the
    // row.
    if (d.Serie.isEmpty() && d.Folio.isEmpty())
        return QStringLiteral("<td colspan=3>&nbsp;</td>");
    // The blank goes in only between two present parts: "H" and "11541" give "H 11541", while a
    // lone folio has no leading blank.
    QString valor = Texto(d.Serie);
    if (!d.Serie.isEmpty() && !d.Folio.isEmpty())
        valor += QLatin1Char(' ');
    valor += Texto(d.Folio);
    return QStringLiteral("<td colspan=3 bgcolor=\"#e2e9ee\" align=\"center\"><b>Serie Folio: ") + valor
           + QStringLiteral("</b></td>");
}

// The cells span 3 + 1 + 2 columns, the six of the main table. titulo is inserted as HTML and must
// not be escaped, since html_pago::Titulo carries an entity for its accented letter.
void Titulo(QStringList &l, const DatosCfdi &d, const QString &titulo)
{
    l << QStringLiteral("<tr>") << CeldaSerieFolio(d) << QStringLiteral("<td colspan=1>&nbsp;</td>")
      << QStringLiteral("<td colspan=2 bgcolor=\"#e2e9ee\" align=\"center\"><font size=5><b>") + titulo
             + QStringLiteral("</b></font></td>")
      << QStringLiteral("</tr>");
}

// Writes into a table the caller has open. Titles and headings go in as they are and the row texts
// are escaped here, so pass those raw. The title spans four columns, so encabezados and each row
// should hold four texts.
void TablaOpcional(QStringList &l, const QString &titulo, const QStringList &encabezados,
                   const std::vector<QStringList> &filas)
{
    l << QStringLiteral("<tr>")
      << QStringLiteral("<td bgcolor=\"#e2e9ee\" colspan=4 align=center><b>") + titulo + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>");
    for (const QString &e : encabezados)
        l << QStringLiteral("<td bgcolor=\"#e2e9ee\" align=right>") + e + QStringLiteral("</td>");
    l << QStringLiteral("</tr>");
    for (const QStringList &f : filas) {
        l << QStringLiteral("<tr>");
        for (const QString &t : f)
            l << QStringLiteral("<td bgcolor=\"#f5f7f9\" align=right>") + EscapaHtml(t) + QStringLiteral("</td>");
        l << QStringLiteral("</tr>");
    }
}

// Writes rows only; the caller opens and closes the table around them. etiquetaFolio is a complete
// <td> cell, like the labels in the array below, not a bare text.
void Certificacion(QStringList &l, const DatosCfdi &d, const QString &etiquetaFolio)
{
    const std::pair<QString, QString> filas[] = {
        {etiquetaFolio, d.UUID},
        {QStringLiteral("<td align=right><b>No. Certificado del Emisor: </b></td>"), d.NumCertificado},
        {QStringLiteral("<td align=right><b>No. Certificado del SAT: </b></td>"), d.NoCertificadoSAT},
        {QStringLiteral("<td align=right><b>Fecha y hora de certificaci&oacute;n: </b></td>"), d.Fecha_Timbrado},
    };
    for (const auto &[etiqueta, valor] : filas)
        l << QStringLiteral("<tr>") << etiqueta
          << QStringLiteral("<td align=left>") + Texto(valor) + QStringLiteral("</td>") << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>")
      << QStringLiteral("<td align=right><b>Expedido en: </b></td><td align=left>") + Texto(d.LugarExpedicion)
             + QStringLiteral("</td>")
      << QStringLiteral("</tr>");
}

// The path sits inside a quoted attribute, so a quote or an ampersand in a folder name has to be
// escaped to keep the tag whole.
QString ImagenQr(const QString &rutaQR)
{
    return QStringLiteral("<td><img src=\"") + EscapaHtml(rutaQR)
           + QStringLiteral("\" width=\"120\" height=\"120\"></td>");
}

// What the blocks of the printable receipt share, worked out before the
// first line is written.
struct Recibo
{
    // These three are references, so a Recibo must not outlive the arguments of HtmlReciboPDF,
    // where it is a local. That function fills the struct by position: moving a member here means
    // moving its value there, and two swapped doubles or flags would still compile.
    const DatosCfdi &datos;
    const EntradaImpresion &e;
    const OpcionesPdf &op;
    std::vector<Linea> percepciones, deducciones;
    bool v33 = false;
    // P and D are the perception and deduction totals that Resumen prints above the net amount.
    double otrosPagos = 0, P = 0, D = 0, neto = 0;
    // U tells that the voucher has a UUID; I, H and O that there are incapacities, overtime or
    // other payments to list; Opt that at least one option line is switched on.
    bool U = false, I = false, H = false, O = false, Opt = false;
};

// Head, logo, title row, issuer and employee.
void Cabeza(const Recibo &r, QStringList &l)
{
    const DatosCfdi &datos = r.datos;
    const OpcionesPdf &op = r.op;
    // The table opened here is left open on purpose: the following blocks add rows to it and
    // Sellos writes its closing tag.
    l << QStringLiteral("<html><body>") << Abre << QStringLiteral("<font size=2>");
    // Without a logo file the whole row is left out, so no empty band is printed. Alignment and
    // sizes are configuration texts placed inside quoted attributes, hence the escaping.
    if (!op.LogoArchivo.isEmpty()) {
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td colspan=6 align=\"") + EscapaHtml(op.LogoAlinea) + QStringLiteral("\">")
          << QStringLiteral("<img src=\"") + EscapaHtml(op.LogoArchivo) + QStringLiteral("\" width=\"")
                 + EscapaHtml(op.LogoAncho) + QStringLiteral("\" height=\"") + EscapaHtml(op.LogoAltura)
                 + QStringLiteral("\"/></td>")
          << QStringLiteral("</tr>");
    }
    Titulo(l, datos, QStringLiteral("RECIBO DE NOMINA"));

    // A configured name, street or RFC replaces the voucher's own on the printout. The three are
    // decided one by one, so a configured name can stand beside the RFC of the record.
    const QString nombreEmisor = op.PdfNombre.isEmpty() ? datos.Nombre_Emisor : op.PdfNombre;
    const QString calleEmisor = op.PdfCalle.isEmpty() ? datos.Domicilio_Emisor : op.PdfCalle;
    const QString rfcEmisor = op.PdfRfc.isEmpty() ? datos.RFC_Emisor : op.PdfRfc;
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1 align=\"right\">Emisor:</td>")
      << QStringLiteral("<td colspan=5 align=\"left\"><b>") + Texto(nombreEmisor) + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1 align=\"right\"></td>")
      << QStringLiteral("<td colspan=5 align=\"left\">") + Texto(calleEmisor) + QStringLiteral("</td>")
      << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1 align=\"right\">RFC:</td>")
      << QStringLiteral("<td colspan=2 align=\"left\">") + Texto(rfcEmisor) + QStringLiteral("</td>")
      << QStringLiteral("<td colspan=3 align=\"right\"></td>") << QStringLiteral("</tr>") << Vacia;

    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1  align=\"right\">Receptor:</td>")
      << QStringLiteral("<td colspan=5  align=\"left\"><b>") + Texto(datos.Nombre) + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>");
    // Each entry is one printed row holding a left and a right pair of label and value. The cells
    // take 1 + 2 + 1 + 2 columns, so a new row needs both pairs to keep the grid of six.
    const std::pair<QString, QString> empleado[][2] = {
        {{QStringLiteral("RFC:"), datos.RFC_Receptor}, {QStringLiteral("No Trab:"), datos.NumEmpleado}},
        {{QStringLiteral("CURP:"), datos.CURP}, {QStringLiteral("Depto:"), datos.Depto}},
        {{QStringLiteral("R.IMSS:"), datos.NumeroSeguridadSocial}, {QStringLiteral("Puesto:"), datos.Puesto}},
        {{QStringLiteral("Registro Patronal:"), datos.RegistroPatronal},
         {QStringLiteral("Dias trabajados:"), datos.Dias_pagados}},
    };
    for (const auto &fila : empleado) {
        l << QStringLiteral("<tr>")
          << QStringLiteral("<td colspan=1  align=\"right\">") + fila[0].first + QStringLiteral("</td>")
          << QStringLiteral("<td colspan=2  align=\"left\">") + Texto(fila[0].second) + QStringLiteral("</td>")
          << QStringLiteral("<td align=\"right\">") + fila[1].first + QStringLiteral("</td>")
          << QStringLiteral("<td colspan=2 align=\"left\">") + Texto(fila[1].second) + QStringLiteral("</td>")
          << QStringLiteral("</tr>");
    }
    l << Vacia << Vacia;
}

// Column headings and the perception and deduction lines.
void Detalle(const Recibo &r, QStringList &l)
{
    const bool v33 = r.v33;
    const std::vector<Linea> &percepciones = r.percepciones, &deducciones = r.deducciones;
    l << QStringLiteral("<tr bgcolor=\"#e2e9ee\">");
    // Both layouts fill six columns. In v33 a deduction has a single amount, so its heading spans
    // two columns and the last one has no title; otherwise deductions show Gravable and Exento
    // like perceptions.
    if (v33) {
        l << QStringLiteral("<td align=right>") + S34 + QStringLiteral("Percepciones</td>")
          << QStringLiteral("<td align=right>Gravable</td>") << QStringLiteral("<td align=right>Exento</td>")
          << QStringLiteral("<td colspan=2 align=right>") + S34 + QStringLiteral("Deducciones</td>")
          << QStringLiteral("<td align=right></td>");
    } else {
        l << QStringLiteral("<td align=right>Percepciones</td>") << QStringLiteral("<td align=right>Gravable</td>")
          << QStringLiteral("<td align=right>Exento</td>") << QStringLiteral("<td align=right>Deducciones</td>")
          << QStringLiteral("<td align=right>Gravable</td>") << QStringLiteral("<td align=right>Exento</td>");
    }
    l << QStringLiteral("</tr>");

    // A side with fewer lines leaves its cells blank, not 0.00.
    const QString etiquetaAbre = QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>");
    const QString importeAbre = QStringLiteral("<td bgcolor=\"#e2e9ee\" width=\"20%\" align=right>");
    const QString fin = QStringLiteral("&nbsp;</td>");
    // The longer side sets the number of rows: 5 perceptions and 2 deductions give 5 rows, the
    // last 3 with an empty right half.
    const std::size_t filas = std::max(percepciones.size(), deducciones.size());
    for (std::size_t n = 0; n < filas; ++n) {
        const bool hayP = n < percepciones.size();
        const bool hayD = n < deducciones.size();
        // An empty Linea stands in past the end of a side. Its amounts must not be formatted,
        // which is why the cells below test hayP and hayD.
        const Linea p = hayP ? percepciones[n] : Linea{};
        const Linea d = hayD ? deducciones[n] : Linea{};
        l << QStringLiteral("<tr>") << etiquetaAbre + p.etiqueta + fin
          << importeAbre + (hayP ? FormatoImporte(p.primero) : QString()) + fin
          << importeAbre + (hayP ? FormatoImporte(p.segundo) : QString()) + fin;
        // The label takes the two columns that the v33 heading reserved, and the second amount is
        // then skipped below, so both layouts end at column six.
        if (v33)
            l << QStringLiteral("<td colspan=2 bgcolor=\"#f5f7f9\" align=right>") + d.etiqueta + fin;
        else
            l << etiquetaAbre + d.etiqueta + fin;
        l << importeAbre + (hayD ? FormatoImporte(d.primero) : QString()) + fin;
        if (!v33)
            l << importeAbre + (hayD ? FormatoImporte(d.segundo) : QString()) + fin;
        l << QStringLiteral("</tr>");
    }
}

// The totals row of both sides.
void Totales(const Recibo &r, QStringList &l)
{
    const DatosCfdi &datos = r.datos;
    const bool v33 = r.v33;
    l << Separa << QStringLiteral("<tr>") << QStringLiteral("<td align=right>Percepciones:&nbsp;</td>")
      << CeldaE(datos.TotalPercepcionesGravado) << CeldaE(datos.TotalPercepcionesExento);
    // The cells mirror the split used in Detalle, so that the totals stand under their own
    // columns.
    if (v33) {
        l << QStringLiteral("<td colspan=2 align=right>Deducciones:&nbsp;</td>")
          << CeldaE(datos.TotalDeduccionesGravado);
    } else {
        l << QStringLiteral("<td align=right>Deducciones:&nbsp;</td>") << CeldaE(datos.TotalDeduccionesGravado)
          << CeldaE(datos.TotalDeduccionesExento);
    }
    l << QStringLiteral("</tr>") << Separa << Separa;
}

// Summary block: dates, salaries and the net amount.
void Resumen(const Recibo &r, QStringList &l)
{
    const DatosCfdi &datos = r.datos;
    const EntradaImpresion &e = r.e;
    const OpcionesPdf &op = r.op;
    const bool v33 = r.v33;
    const QString vacias = QStringLiteral("<td></td>");
    // Four rows follow, each with four cells of dates and salaries on the left and one step of the
    // sum on the right: perceptions, plus other payments, less deductions, net. The dates come
    // from the print input, while the periodicity comes from the record, shown as code and name,
    // such as "04 - Quincenal".
    l << QStringLiteral("<tr>") << QStringLiteral("<td align=right>Fecha pago:</td>")
      << QStringLiteral("<td bgcolor=\"#f5f7f9\" align=right><b>") + Texto(e.Fecha_Pago) + QStringLiteral("</b></td>")
      << QStringLiteral("<td align=right>N&oacute;mina:</td><td align=left>") + Texto(datos.Periodicidad)
             + QStringLiteral(" - ") + NombrePeriodicidad(datos.Periodicidad) + QStringLiteral("</td>")
      << (v33 ? QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"20%\" align=right>Percepciones:&nbsp;</td>")
              : QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>Percepciones:&nbsp;</td>"))
      << CeldaE(r.P) << QStringLiteral("</tr>");

    l << QStringLiteral("<tr>")
      << QStringLiteral("<td align=right>Per&iacute;odo del:</td><td bgcolor=\"#f5f7f9\" align=right><b>")
             + Texto(e.Fecha_Inicio) + QStringLiteral("</b></td>");
    // The salary needs both a value in the voucher and its option switched on. Otherwise two empty
    // cells take its place, because without them the amounts to the right would slide into the
    // wrong columns.
    if (!datos.SalarioBaseCotApor.isEmpty() && op.PdfSalarioBase)
        l << (v33 ? QStringLiteral("<td align=right>Sal. B.C.:</td>") : QStringLiteral("<td align=right>S.B.C.:</td>"))
          << QStringLiteral("<td align=left>") + Texto(datos.SalarioBaseCotApor) + QStringLiteral("</td>");
    else
        l << vacias << vacias;
    l << (v33 ? QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right><b>+</b> Otros Pagos:&nbsp;</td>")
              : QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>+ Otros Pagos:&nbsp;</td>"))
      << CeldaE(r.otrosPagos) << QStringLiteral("</tr>");

    l << QStringLiteral("<tr>")
      << QStringLiteral("<td align=right>al:</td><td bgcolor=\"#f5f7f9\" align=right><b>") + Texto(e.Fecha_Fin)
             + QStringLiteral("</b></td>");
    // Same double condition and same filler as the row above, with its own option, so either
    // salary can be printed without the other.
    if (!datos.SalarioDiarioIntegrado.isEmpty() && op.PdfSDI)
        l << (v33 ? QStringLiteral("<td align=right>Sal. D.I.:</td>") : QStringLiteral("<td align=right>S.D.I:</td>"))
          << QStringLiteral("<td align=left>") + Texto(datos.SalarioDiarioIntegrado) + QStringLiteral("</td>");
    else
        l << vacias << vacias;
    l << (v33 ? QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right><b>-</b> Deducciones:&nbsp;</td>")
              : QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>- Deducciones:&nbsp;</td>"))
      << CeldaE(r.D) << QStringLiteral("</tr>");

    l << QStringLiteral("<tr>");
    // The start date of employment belongs to the v33 layout alone. All three branches write four
    // cells, which keeps the net amount in the last two columns.
    if (!v33) {
        l << QStringLiteral("<td></td><td></td>") << vacias << vacias;
    } else if (!e.FechaInicioRelLaboral.isEmpty() && op.PdfFecIniRel) {
        l << QStringLiteral("<td align=right>Fecha Inicio Rel. Lab.</td>")
          << QStringLiteral("<td bgcolor=\"#f5f7f9\" align=right><b>") + Texto(e.FechaInicioRelLaboral)
                 + QStringLiteral("</b></td>")
          << vacias << vacias;
    } else {
        l << vacias << vacias << vacias << vacias;
    }
    // The net amount is taken as CifrasDelRecibo worked it out and is not added up again here, so
    // the figure in words in ZonaQr agrees with this one.
    l << QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>Neto:&nbsp;</td>") << CeldaE(r.neto)
      << QStringLiteral("</tr>");
}

// QR and options area, with the incapacity, overtime and other-payment tables.
void ZonaQr(const Recibo &r, QStringList &l)
{
    const DatosCfdi &datos = r.datos;
    const EntradaImpresion &e = r.e;
    const OpcionesPdf &op = r.op;
    const bool U = r.U, I = r.I, H = r.H, O = r.O, Opt = r.Opt;
    const double neto = r.neto;
    if (U || I || H || O)
        l << Separa << Separa << QStringLiteral("<tr>");
    l << ImagenQr(e.rutaQR);
    // The inner table holds the option lines and the lists beside the QR image. It is closed
    // further down under this same condition, so a new kind of content must be added to both
    // tests.
    if (I || H || O || Opt)
        l << QStringLiteral("<td></td><td colspan=4 align=\"right\">") << QStringLiteral("<table border=0 width=90%>");
    if (Opt)
        l << Vacia;
    // Both texts are inserted as HTML. A value from the record has to pass through Texto first, as
    // the callers below do; the words of the amount bring their own bold tags.
    auto opcion = [&l](const QString &etiqueta, const QString &valor) {
        l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=2 align=right>") + etiqueta + QStringLiteral("</td>")
          << QStringLiteral("<td colspan=2 bgcolor=\"#f5f7f9\" align=left>") + valor + QStringLiteral("</td>")
          << QStringLiteral("</tr>");
    };
    // Words and cents come from two functions over the same net amount: 2021.50 gives "Dos Mil
    // VeintiUn" from CantidadEnLetra and 50 from CentavosNeto, printed as 50/100.
    if (op.PdfCantidadLetra)
        opcion(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Neto recibido: "),
               QStringLiteral("<b>") + CantidadEnLetra(neto) + QStringLiteral(" pesos ")
                   + QString::number(CentavosNeto(neto)) + QStringLiteral("/100</b>"));
    if (op.PdfRegimen)
        opcion(QStringLiteral("Regimen Fiscal: "), Texto(datos.RegimenFiscal));
    if (op.PdfFormaPago)
        opcion(QStringLiteral("Forma de pago: "), Texto(datos.FormaPago));
    if (op.PdfMetodoPago)
        opcion(QStringLiteral("Metodo de pago: "), Texto(datos.MetodoPago));
    if (Opt)
        l << Vacia;
    if (I) {
        std::vector<QStringList> f;
        // Usadas sets how many entries are listed, judged on the days field, and is called once
        // before the loop starts.
        for (std::size_t i = 0, n = Usadas(datos.Incapacidades, &Incapacidad::DiasIncapacidad); i < n; ++i) {
            const auto &x = datos.Incapacidades[i];
            f.push_back(
                {x.DiasIncapacidad, x.TipoIncapacidad, NombreIncapacidad(x.TipoIncapacidad), x.ImporteMonetario});
        }
        // The third heading is blank because that column holds the name belonging to the type code
        // at its left.
        TablaOpcional(l, QStringLiteral("Incapacidades"),
                      {QStringLiteral("Dias"), QStringLiteral("Tipo"), QString(), QStringLiteral("Descuento")}, f);
    }
    // Overtime is listed by its days field, the same one that decided H. The hours cell joins the
    // prefix for the type of hours with the number of hours.
    if (H) {
        std::vector<QStringList> f;
        for (std::size_t i = 0, n = Usadas(datos.HorasExtras, &HoraExtra::Dias); i < n; ++i) {
            const auto &x = datos.HorasExtras[i];
            f.push_back({x.Dias, x.TipoHoras, PrefijoHoras(x.TipoHoras) + x.HorasExtra, x.ImportePagado});
        }
        TablaOpcional(
            l, QStringLiteral("Horas Extras"),
            {QStringLiteral("Dias"), QStringLiteral("Tipo"), QStringLiteral("# Horas"), QStringLiteral("Importe")}, f);
    }
    // The order of the texts in each row must match the headings passed below, as nothing else
    // ties a value to its column.
    if (O) {
        std::vector<QStringList> f;
        for (std::size_t i = 0, n = Usadas(datos.OtrosPagos, &OtroPago::TipoOtroPago); i < n; ++i) {
            const auto &x = datos.OtrosPagos[i];
            f.push_back({x.TipoOtroPago, x.Clave, x.Concepto, x.Importe});
        }
        TablaOpcional(
            l, QStringLiteral("Otros Pagos"),
            {QStringLiteral("Tipo"), QStringLiteral("Clave"), QStringLiteral("Concepto"), QStringLiteral("Importe")},
            f);
    }
    if (I || H || O || Opt)
        l << QStringLiteral("</table></td>");
    if (U || I || H || O || Opt)
        l << QStringLiteral("</tr>");
}

// Both seals and the stamp's original string across the page's full width,
// one table each, as receipts and invoices print them.
void SellosYCadena(QStringList &l, const DatosCfdi &datos, const EntradaImpresion &e, const QString &abre = Abre)
{
    // Heading cell, text and characters per printed line for each block, in printing order.
    // Changing a width moves the line breaks that PartirTexto puts into that text.
    const std::tuple<QString, QString, int> bloques[] = {
        {QStringLiteral("<td><b>Sello Digital del CFDI:</b></td>"), datos.SelloCFD, 105},
        {QStringLiteral("<td><b>Sello del SAT:</b></td>"), datos.SelloSAT, 105},
        {QStringLiteral("<td colspan=2><b>Cadena Original del complemento de certificaci&oacute;n digital del "
                        "SAT:</b></td>"),
         e.CadenaOriginalTFD, 108},
    };
    // PartirTexto returns text that is already escaped and holds <br> tags, so escaping it again
    // would print the tags as text.
    for (const auto &[encabezado, texto, ancho] : bloques) {
        l << abre << QStringLiteral("<font size=2>") << QStringLiteral("<tr>") << encabezado << QStringLiteral("</tr>")
          << QStringLiteral("<tr>")
          << QStringLiteral("<td colspan=2><font size=2>") + PartirTexto(texto, ancho) + QStringLiteral("</td>")
          << QStringLiteral("</tr>") << QStringLiteral("</table>");
    }
}

// Closing rows, certification data, both seals, the original string and the footer.
void Sellos(const Recibo &r, QStringList &l)
{
    const DatosCfdi &datos = r.datos;
    const EntradaImpresion &e = r.e;
    const OpcionesPdf &op = r.op;
    // The </table> here ends the main table begun in Cabeza; the certification data and the seals
    // then get tables of their own.
    l << Vacia << Vacia << QStringLiteral("<tr>") << Representacion << QStringLiteral("</tr>") << Vacia
      << QStringLiteral("</table>");

    l << Abre << QStringLiteral("<font size=2>");
    Certificacion(l, datos, QStringLiteral("<td align=right><b>Folio Fiscal: </b></td>"));
    l << QStringLiteral("</table>");

    SellosYCadena(l, datos, e);

    l << Abre << QStringLiteral("<font size=2>") << Vacia << QStringLiteral("<tr>");
    // The footer text is printed only when no issuer name is configured for the PDF. The row
    // around it is written either way, so the tags stay balanced.
    if (op.PdfNombre.isEmpty())
        l << PieTexto;
    l << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("</body></html>");
}

}  // namespace

// Copies the settings field by field so that the rendering depends on OpcionesPdf and not on the
// configuration itself.
OpcionesPdf OpcionesPdf::DeConfig(const ConfigPdf &c)
{
    OpcionesPdf o;
    o.PdfRegimen = c.regimen;
    o.PdfFormaPago = c.formapago;
    o.PdfMetodoPago = c.metodopago;
    o.PdfCantidadLetra = c.cantidad_con_letra;
    o.PdfSalarioBase = c.sbase;
    o.PdfSDI = c.sdi;
    o.PdfFecIniRel = c.fecini;
    o.PdfNombre = c.nombre;
    o.PdfCalle = c.calle;
    o.PdfRfc = c.rfc;
    // Trimming turns a logo setting of blanks into an empty text, which Cabeza reads as no logo.
    o.LogoArchivo = c.logo.trimmed();
    o.LogoAltura = c.altura;
    o.LogoAncho = c.ancho;
    o.LogoAlinea = c.LogoAlinea();
    return o;
}

// The struct is filled by position and all the values are texts, so the order must follow its
// declaration: a swapped pair, such as the QR path and the original string, would compile and
// print in the wrong place.
EntradaImpresion EntradaImpresion::DelRegistro(const DatosCfdi &d, const QString &rutaQR, const QString &cadenaTFD)
{
    return EntradaImpresion{d.UUID, d.Fecha_Pago, d.Fecha_Inicio, d.Fecha_Fin, d.FechaInicioRelLaboral,
                            rutaQR, cadenaTFD};
}

// Cuts the text into at most five lines of n characters, the fifth taking whatever is left,
// however long. With n = 105 a text of 250 characters gives pieces of 105, 105 and 40, and two
// empty ones.
QString PartirTexto(const QString &texto, int n)
{
    // A width of zero or less would make no progress through the text, so the smallest accepted
    // width is 1.
    n = std::max(n, 1);
    const qsizetype largo = texto.size();
    QString p[5];
    p[0] = texto;
    if (n < largo)
        p[0] = texto.left(n);
    // The product is worked out as qsizetype, so a very large n cannot overflow an int.
    if (2 * qsizetype(n) < largo) {
        p[1] = texto.mid(n, n);
        p[2] = texto.mid(2 * qsizetype(n));
        // The rest beyond two widths sits in p[2] and is passed along: what exceeds n moves to
        // p[3], and what exceeds it there to p[4], which is not cut again.
        if (p[2].size() > n) {
            p[3] = p[2].mid(n);
            p[2].truncate(n);
        }
        if (p[3].size() > n) {
            p[4] = p[3].mid(n);
            p[3].truncate(n);
        }
    } else {
        // Two pieces are enough here. For a text no longer than n, mid starts at or past the end
        // and gives an empty piece.
        p[1] = texto.mid(n);
    }
    QString r;
    // Empty pieces get their break too, so the result holds four <br> whatever the length, and a
    // short or empty text takes the same number of lines as a full one.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            r += QStringLiteral("<br>");
        // Escaping comes after the cutting. The other way round, a cut could fall inside an entity
        // such as &amp; and the widths would count entity letters instead of characters.
        r += EscapaHtml(p[i]);
    }
    return r;
}

// Codes are compared as exact text, so "4" does not match "04". An unknown or empty code gives an
// empty name, and the receipt then shows the code followed by the dash alone.
QString NombrePeriodicidad(const QString &codigo)
{
    static const std::pair<const char *, const char *> nombres[] = {
        {"01", "Diario"},    {"02", "Semanal"},     {"03", "Catorcenal"}, {"04", "Quincenal"},    {"05", "Mensual"},
        {"06", "Bimestral"}, {"07", "Unidad_obra"}, {"08", "Comision"},   {"09", "Precio_alzado"}};
    for (const auto &[clave, nombre] : nombres)
        if (codigo == QLatin1String(clave))
            return QLatin1String(nombre);
    return QString();
}

// Gives the cents, 0 to 99, of the amount rounded to two decimals; the sign is dropped.
int CentavosNeto(double neto)
{
    // Converting NaN or infinity to int is undefined in C++, so these give 0 before any
    // arithmetic.
    if (!std::isfinite(neto))
        return 0;
    // nearbyint rounds ties to even in the default rounding mode; the 0.0001
    // keeps 1000.05 (stored as 1000.04999...) at 5 cents.
    const double r = std::nearbyint(std::fabs(neto) * 100) / 100;
    // The cast drops decimals, and the fraction may lie just under a whole cent. For 123.456 the
    // rounding gives 123.46, whose fraction times 100 can come out as 45.99999; with the small
    // addition it passes 46 and the cast yields 46.
    return static_cast<int>((r - std::floor(r)) * 100 + 0.0001);
}

// Gathers the figures, decides the flags, writes the blocks and delivers the page. If
// CifrasDelRecibo throws, neither lineas nor listas has been touched.
void HtmlReciboPDF(DatosCfdi &datos, const EntradaImpresion &e, const OpcionesPdf &op, const Catalogos &catalogos,
                   QStringList &lineas, ListasConceptos *listas)
{
    // Everything that can fail happens before the first line is appended.
    html_recibo::CifrasRecibo c = html_recibo::CifrasDelRecibo(datos, catalogos);

    const bool U = !e.UUID.isEmpty();
    // The first entry decides for the whole list: when its days field is empty the table is left
    // out, even if the vector has entries. H and O work the same way on their own fields.
    const bool I = !datos.Incapacidades.empty() && !datos.Incapacidades.front().DiasIncapacidad.isEmpty();
    const bool H = !datos.HorasExtras.empty() && !datos.HorasExtras.front().Dias.isEmpty();
    const bool O = !datos.OtrosPagos.empty() && !datos.OtrosPagos.front().TipoOtroPago.isEmpty();
    const bool Opt = op.PdfRegimen || op.PdfFormaPago || op.PdfMetodoPago || op.PdfCantidadLetra;

    // The values follow the order in which Recibo declares its members. The two line vectors are
    // moved out of c, so from here on they must be read through r; c.listas is left in place for
    // the end of the function.
    Recibo r{datos,
             e,
             op,
             std::move(c.percepciones),
             std::move(c.deducciones),
             c.v33,
             c.otrosPagos,
             c.totalPercepciones,
             c.totalDeducciones,
             c.neto,
             U,
             I,
             H,
             O,
             Opt};
    QStringList l;
    // The six calls follow the page from top to bottom and share one open table, so they cannot be
    // reordered or dropped one at a time.
    Cabeza(r, l);
    Detalle(r, l);
    Totales(r, l);
    Resumen(r, l);
    ZonaQr(r, l);
    Sellos(r, l);

    lineas << l;
    // The caller may pass null when it does not need the lists. They are handed over last,
    // together with a finished page.
    if (listas)
        *listas = std::move(c.listas);
}

// Prints an invoice, or a payment receipt when the voucher is one. The two differ in the title,
// the middle rows and the totals; head, QR image, certification and seals are the same.
void HtmlFacturaPDF(DatosCfdi &datos, const EntradaImpresion &e, QStringList &lineas)
{
    // Every amount is converted before the first line is appended.  Absent
    // optional amounts (no discount, no transferred taxes) print as 0.00.
    const std::vector<std::pair<double, double>> importes = html_recibo::ImportesDeConceptos(datos);
    // The array order is the printing order. Building it converts all six amounts at once,
    // whatever the voucher type, so a bad text in any of them throws before the page is begun.
    const std::pair<QString, double> totales[] = {
        {QStringLiteral("Subtotal"), ImporteDeTexto(datos.Subtotal, QStringLiteral("Subtotal"))},
        {QStringLiteral("Descuento"), ImporteDeTexto(datos.Descuento, QStringLiteral("Descuento"))},
        {QStringLiteral("IVA"), ImporteDeTexto(datos.Impuestos_Transladados, QStringLiteral("Impuestos_Transladados"))},
        {QStringLiteral("Retenciones"),
         ImporteDeTexto(datos.Impuestos_Retenidos, QStringLiteral("Impuestos_Retenidos"))},
        {QStringLiteral("Impuestos locales"), html_pago::ImpuestosLocalesNetos(datos).aDouble()},
        {QStringLiteral("Total"), ImporteDeTexto(datos.Total, QStringLiteral("Total"))},
    };
    // Withheld and local taxes get their rows only when the voucher declares
    // them, so the printed figures add up to the Total.
    const bool hayRetenciones = !datos.Impuestos_Retenidos.trimmed().isEmpty();
    // Presence decides, not the amount: a declared complement whose taxes cancel out still prints
    // a row of 0.00.
    const bool hayLocales = datos.ImpLocales.Presente;
    // A payment receipt prints its payments in place of concepts and totals.
    const bool pago = datos.esReciboPago();
    // Converted along with the rest, so a bad payment amount also throws while lineas is still
    // untouched.
    const std::vector<html_pago::ImportesPago> pagos = html_pago::ImportesDePagos(datos);
    // From here on datos may change. The conversions above only read it, so a failure leaves the
    // record as it was.
    datos.CalculaTotales();

    QStringList l;
    l << QStringLiteral("<html><body>") << AbreFactura << QStringLiteral("<font size=2>");
    Titulo(l, datos, pago ? QLatin1String(html_pago::Titulo) : QStringLiteral("FACTURA"));
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1 align=\"right\">Emisor:</td>")
      << QStringLiteral("<td colspan=5 align=\"left\"><b>") + Texto(datos.Nombre_Emisor) + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1 align=\"right\"></td>")
      << QStringLiteral("<td colspan=5 align=\"left\">") + Texto(datos.Domicilio_Emisor) + QStringLiteral("</td>")
      << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1 align=\"right\">RFC:</td>")
      << QStringLiteral("<td colspan=5 align=\"left\">") + Texto(datos.RFC_Emisor) + QStringLiteral("</td>")
      << QStringLiteral("</tr>") << Vacia;
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1  align=\"right\">Receptor:</td>")
      << QStringLiteral("<td colspan=5  align=\"left\"><b>") + Texto(datos.Nombre) + QStringLiteral("</b></td>")
      << QStringLiteral("</tr>");
    l << QStringLiteral("<tr>") << QStringLiteral("<td colspan=1  align=\"right\">RFC:</td>")
      << QStringLiteral("<td colspan=2  align=\"left\">") + Texto(datos.RFC_Receptor) + QStringLiteral("</td>")
      << QStringLiteral("</tr>") << Vacia << Vacia;

    // The two row writers receive the print colours here and the screen colours in HtmlFactura.
    // Their tables have six columns, like the totals below.
    if (pago)
        html_pago::FilasDePagos(datos, pagos, QStringLiteral("#e2e9ee"), QStringLiteral("#f5f7f9"), l);
    else
        html_recibo::FilasDeConceptos(datos, importes, QStringLiteral("#e2e9ee"), QStringLiteral("#e2e9ee"), l);

    l << Separa;
    // A payment receipt skips all the rows. The two optional ones are recognised by their label,
    // so renaming one in the array means renaming it in this test too, or it would be printed for
    // vouchers that do not declare it.
    for (const auto &[etiqueta, importe] : totales) {
        if (pago || (etiqueta == QLatin1String("Retenciones") && !hayRetenciones)
            || (etiqueta == QLatin1String("Impuestos locales") && !hayLocales))
            continue;
        l << QStringLiteral("<tr>");
        // Four blank cells place the label and the amount in the last two of the six columns.
        for (int i = 0; i < 4; ++i)
            l << QStringLiteral("<td>&nbsp;</td>");
        l << QStringLiteral("<td align=right>") + etiqueta + QStringLiteral(".&nbsp;</td>")
          << QStringLiteral("<td bgcolor=\"#f5f7f9\" align=right><b>") + FormatoImporte(importe)
                 + QStringLiteral("&nbsp;</b></td>")
          << QStringLiteral("</tr>");
    }

    const bool U = !e.UUID.isEmpty();
    if (U)
        l << QStringLiteral("<tr>");
    l << ImagenQr(e.rutaQR);
    if (U)
        l << QStringLiteral("</tr>");
    // This ends the main table, which has been open since the first line of the page.
    l << Vacia << Vacia << QStringLiteral("<tr>") << Representacion << QStringLiteral("</tr>") << Vacia
      << QStringLiteral("</table>");

    // The stamp block as on receipts: aligned with the tables above it, the
    // seals and the original string across the full width.
    l << AbreFactura << QStringLiteral("<font size=2>");
    Certificacion(l, datos, QStringLiteral("<td align=right><b>Folio Fiscal: </b></td>"));
    l << QStringLiteral("</table>");
    // AbreFactura replaces the default opening here; with the default the seals would be 98% wide
    // under tables of 95%.
    SellosYCadena(l, datos, e, AbreFactura);
    l << AbreFactura << QStringLiteral("<font size=2>") << Vacia << QStringLiteral("<tr>") << PieTexto
      << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("<br>")
      << QStringLiteral("</body></html>");

    // The page reaches the caller's list in this single step, after whatever the list already
    // holds.
    lineas << l;
}
