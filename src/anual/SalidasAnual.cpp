/*
 * Turns the annual totals of a list of receipts into an Excel workbook and into one printable PDF
 * page per employee and year. The workbook is built in two stages: the rows are laid out in
 * memory, with columns for each payment type met, and only then are the widths set and the cells
 * written, followed by a sheet of omissions and notices and one of settings. The page is composed
 * as a single HTML string, with the texts of the receipts escaped, which the PDF run renders for
 * each employee in turn. Both outputs take their tax figures from the calculation already made.
 */
#include "anual/SalidasAnual.h"

#include "anual/OpcionesAnual.h"

#include "pdf/HtmlPdf.h"
#include "presentation/EscapaHtml.h"
#include "shell/Ayudas.h"
#include "shell/Catalogos.h"
#include "tables/LibroXlsx.h"

#include <QDir>

#include <cmath>
#include <set>
#include <vector>

namespace {

// An invalid date becomes the empty text. Only the page uses this; the workbook stores dates as
// day numbers through DiaExcel.
QString fecha(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QString siNo(bool v)
{
    return v ? QStringLiteral("Sí") : QStringLiteral("No");
}

// A cell of the annual sheet, kept until every row is known: the columns'
// widths come from their contents and go before the sheet's first cell.
struct CeldaAnual
{
    // Vacia is the default, so a cell created just to fill a gap in a row counts as blank and is
    // not written.
    enum Tipo { Vacia, Texto, Numero, Pesos, Fecha } tipo = Vacia;
    QString texto;
    double valor = 0;

    // The characters the cell shows.
    qsizetype largo() const
    {
        switch (tipo) {
        case Texto:
            return texto.size();
        case Numero:
            // Fifteen significant digits without trailing zeros: 15.5 counts as four characters.
            return QString::number(valor, 'g', 15).size();
        case Pesos: {
            // Counts what the money format shows: the whole digits, a comma for each further group
            // of three, three more for the point and cents, and one for a minus sign. For
            // -1234567.89 the rounded whole part is 1234568, seven digits, so 7 + 2 + 3 + 1 = 13,
            // the length of -1,234,567.89.
            const qsizetype digitos = QString::number(std::abs(valor), 'f', 0).size();
            return digitos + (digitos - 1) / 3 + 3 + (valor < 0);
        }
        case Fecha:
            return 10;
        case Vacia:
            break;
        }
        return 0;
    }
};

// Excel's day number of a date (1900 date system).
double DiaExcel(const QDate &d)
{
    // Counting from 30 December 1899 makes up for the 29 February 1900 that Excel counts although
    // it never existed. 1 March 1900 gives 61 and 1 January 2024 gives 45292, as in Excel; the
    // match holds from March 1900 on.
    return double(QDate(1899, 12, 30).daysTo(d));
}

}  // namespace

// The names are held here, so other payments are named even when no catalogue is given, unlike
// perceptions and deductions.
QString NombreOtroPago(int tipo)
{
    switch (tipo) {
    case 1:
        return QStringLiteral("Reintegro de ISR pagado en exceso");
    case 2:
        return QStringLiteral("Subsidio para el empleo (efectivamente entregado al trabajador)");
    case 3:
        return QStringLiteral("Viáticos");
    case 4:
        return QStringLiteral("Aplicación de saldo a favor por compensación anual");
    case 5:
        return QStringLiteral("Reintegro de ISR retenido en exceso de ejercicio anterior");
    case 6:
        return QStringLiteral("Alimentos en bienes");
    case 7:
        return QStringLiteral("ISR ajustado por subsidio");
    case 8:
        return QStringLiteral("Subsidio efectivamente entregado que no correspondía");
    case 9:
        return QStringLiteral("Reembolso de descuentos efectuados para el crédito de vivienda");
    case 999:
        return QStringLiteral("Pagos distintos a los listados");
    default:
        // An unknown type has no name, and the callers then show its code alone.
        return {};
    }
}

// Titles and cells are laid out by separate code that must agree: the titles are appended first,
// and each row then places its cells in the same order. A column added to one needs its
// counterpart at the same place in the other, or the figures to its right land under the wrong
// titles.
void EscribeLibroAnual(const ResultadoAnual &r, const QString &ruta, const Catalogos *catalogos)
{
    // The union of the types of all employees, since each may have different ones. A set keeps
    // them ascending and without repeats, and walking it in that order for the titles and again
    // for each row keeps both aligned.
    std::set<int> tiposP, tiposD, tiposO;
    for (const TotalesEmpleado &t : r.empleados) {
        for (const auto &[k, v] : t.percepciones)
            tiposP.insert(k);
        for (const auto &[k, v] : t.deducciones)
            tiposD.insert(k);
        for (const auto &[k, v] : t.otrosPagos)
            tiposO.insert(k);
    }

    LibroXlsx libro(ruta, QStringLiteral("Resumen anual"));
    // The second section applies to negative amounts. Excel drops the automatic sign there, so the
    // minus is written out in the format.
    FormatoXlsx *pesos = libro.formatoNumero("#,##0.00;[Red]-#,##0.00");
    QStringList titulos = {QStringLiteral("RFC patrón"),
                           QStringLiteral("Patrón"),
                           QStringLiteral("RFC"),
                           QStringLiteral("CURP"),
                           QStringLiteral("Núm. empleado"),
                           QStringLiteral("Nombre"),
                           QStringLiteral("Año"),
                           QStringLiteral("Recibos"),
                           QStringLiteral("Meses con pago"),
                           QStringLiteral("Primer pago"),
                           QStringLiteral("Último pago"),
                           QStringLiteral("Días pagados"),
                           QStringLiteral("Total gravado"),
                           QStringLiteral("Total exento"),
                           QStringLiteral("Total deducciones"),
                           QStringLiteral("Total otros pagos"),
                           QStringLiteral("ISR retenido (002)"),
                           QStringLiteral("ISR de ejercicio anterior (101)"),
                           QStringLiteral("Subsidio causado"),
                           QStringLiteral("Subsidio pagado (002)"),
                           QStringLiteral("Compensación de saldos a favor (004)"),
                           QStringLiteral("Cálculo anual"),
                           QStringLiteral("Motivo"),
                           QStringLiteral("Ingresos para el límite"),
                           QStringLiteral("Impuesto local"),
                           QStringLiteral("Base gravable"),
                           QStringLiteral("ISR según tarifa"),
                           QStringLiteral("ISR del ejercicio"),
                           QStringLiteral("Diferencia (+ a cargo, - a favor)"),
                           QStringLiteral("Estimado"),
                           QStringLiteral("Por qué estimado"),
                           QStringLiteral("Avisos")};
    // Without a catalogue the name is empty, and conNombre then leaves the title as the bare code,
    // with no trailing space.
    auto nombreP = [&](int k) { return catalogos ? catalogos->BuscaTipoPercepcion(k) : QString(); };
    auto nombreD = [&](int k) { return catalogos ? catalogos->BuscaTipoDeduccion(k) : QString(); };
    auto conNombre = [](const QString &base, const QString &nombre) {
        return nombre.isEmpty() ? base : base + QLatin1Char(' ') + nombre;
    };
    // A perception type takes two columns, taxed and exempt; deductions and other payments take
    // one each. With perception types 1 and 19 in the list, four columns follow the fixed ones.
    for (int k : tiposP) {
        titulos << conNombre(QStringLiteral("P") + ClaveTipo(k) + QStringLiteral(" gravado"), nombreP(k));
        titulos << conNombre(QStringLiteral("P") + ClaveTipo(k) + QStringLiteral(" exento"), nombreP(k));
    }
    for (int k : tiposD)
        titulos << conNombre(QStringLiteral("D") + ClaveTipo(k), nombreD(k));
    for (int k : tiposO)
        titulos << conNombre(QStringLiteral("O") + ClaveTipo(k), NombreOtroPago(k));
    std::vector<std::vector<CeldaAnual>> filas;
    filas.reserve(r.empleados.size());
    for (const TotalesEmpleado &t : r.empleados) {
        const CalculoAnual &k = t.calculo;
        std::vector<CeldaAnual> &celdas = filas.emplace_back();
        celdas.reserve(titulos.size());
        // The next column of this row. A cell is left blank by advancing c without calling pon.
        int c = 0;
        // Grows the row up to column c before storing, so that columns skipped since the last cell
        // become Vacia cells. Skips at the end of a row are not filled in, which can leave it
        // shorter than the titles; the loops that read the rows therefore go by each row's own
        // size.
        auto pon = [&](CeldaAnual celda) {
            if (int(celdas.size()) <= c)
                celdas.resize(std::size_t(c) + 1);
            celdas[std::size_t(c++)] = std::move(celda);
        };
        auto texto = [&](const QString &v) { pon({CeldaAnual::Texto, v, 0}); };
        auto numero = [&](double v) { pon({CeldaAnual::Numero, QString(), v}); };
        auto monto = [&](Importe m) { pon({CeldaAnual::Pesos, QString(), m.aDouble()}); };
        auto diaDe = [&](const QDate &d) {
            if (d.isValid())
                pon({CeldaAnual::Fecha, QString(), DiaExcel(d)});
            else
                ++c;
        };
        // When the employer makes no annual calculation these cells stay blank, because 0.00 would
        // read as a computed result. The income for the limit goes through monto and is written in
        // either case.
        auto montoSi = [&](Importe m) {
            if (k.calcula)
                monto(m);
            else
                ++c;
        };
        texto(t.rfcEmisor);
        texto(t.nombreEmisor);
        texto(t.rfc);
        texto(t.curp);
        texto(t.numEmpleado);
        texto(t.nombre);
        numero(t.ejercicio);
        numero(t.recibos);
        numero(t.mesesConPago());
        diaDe(t.primerPago);
        diaDe(t.ultimoPago);
        // The days are held in millionths, like the amounts: 15.5 days is 15,500,000. The cast
        // comes before the division so that the fraction of a day is not cut off.
        numero(double(t.diasPagados.millonesimas()) / Importe::Escala);
        monto(t.totalGravado());
        monto(t.totalExento());
        monto(t.totalDeducciones());
        monto(t.totalOtrosPagos());
        // Deductions and other payments number their types separately: deduction 2 is the ISR
        // withheld, while other payment 2 is the subsidy paid.
        monto(t.deduccion(2));
        monto(t.deduccion(101));
        monto(t.subsidioCausado);
        monto(t.otroPago(2));
        monto(t.otroPago(4));
        texto(siNo(k.calcula));
        texto(k.motivo);
        monto(k.ingresos);
        montoSi(k.impuestoLocal);
        montoSi(k.tarifa.base);
        montoSi(k.tarifa.isr);
        montoSi(k.isrEjercicio);
        montoSi(k.diferencia);
        texto(k.estimado ? QStringLiteral("estimado") : QString());
        texto(k.porQueEstimado.join(QStringLiteral("; ")));
        texto(t.avisos.join(QStringLiteral("; ")));
        // Walks the types of the whole list, not those of this employee, so a type the employee
        // lacks still uses up its columns: two here, one in each of the loops below.
        for (int tipo : tiposP) {
            auto it = t.percepciones.find(tipo);
            if (it == t.percepciones.end()) {
                c += 2;
                continue;
            }
            monto(it->second.gravado);
            monto(it->second.exento);
        }
        for (int tipo : tiposD) {
            auto it = t.deducciones.find(tipo);
            if (it == t.deducciones.end())
                ++c;
            else
                monto(it->second.total());
        }
        for (int tipo : tiposO) {
            auto it = t.otrosPagos.find(tipo);
            if (it == t.otrosPagos.end())
                ++c;
            else
                monto(it->second);
        }
    }

    // Widths from the contents: the title (and its filter button) or the
    // widest cell, up to a limit that keeps free texts from taking the screen.
    FormatoXlsx *dia = libro.formatoNumero("yyyy-mm-dd");
    for (int c = 0; c < int(titulos.size()); ++c) {
        // Starts from the title plus three and grows to the longest cell plus one. An 18-character
        // CURP gives its column 19, while a notice of 200 characters is held to 60.
        qsizetype largo = titulos[c].size() + 3;
        for (const auto &f : filas)
            if (c < int(f.size()))
                largo = std::max(largo, f[std::size_t(c)].largo() + 1);
        libro.ancho(c, double(std::clamp<qsizetype>(largo, 8, 60)));
    }
    libro.encabezado(0);
    for (int c = 0; c < int(titulos.size()); ++c)
        libro.texto(0, c, titulos[c]);
    int fila = 1;
    for (const auto &f : filas) {
        for (int c = 0; c < int(f.size()); ++c) {
            const CeldaAnual &x = f[std::size_t(c)];
            // Vacia matches no branch, so nothing is written for it. Amounts and dates go in as
            // numbers that differ only in their format, which lets Excel add and sort them.
            if (x.tipo == CeldaAnual::Texto)
                libro.texto(fila, c, x.texto);
            else if (x.tipo == CeldaAnual::Numero)
                libro.numero(fila, c, x.valor);
            else if (x.tipo == CeldaAnual::Pesos)
                libro.numero(fila, c, x.valor, pesos);
            else if (x.tipo == CeldaAnual::Fecha)
                libro.numero(fila, c, x.valor, dia);
        }
        ++fila;
    }

    libro.agregaHoja(QStringLiteral("Omitidos y avisos"));
    libro.ancho(0, 60);
    libro.ancho(1, 16);
    libro.ancho(2, 8);
    libro.ancho(3, 80);
    libro.encabezado(0);
    libro.texto(0, 0, QStringLiteral("Archivo o RFC"));
    libro.texto(0, 1, QStringLiteral("RFC patrón"));
    libro.texto(0, 2, QStringLiteral("Año"));
    libro.texto(0, 3, QStringLiteral("Motivo o aviso"));
    fila = 1;
    // Omitted files come first and fill only the first and last columns, since a ReciboOmitido
    // carries no RFC or year.
    for (const ReciboOmitido &o : r.omitidos) {
        libro.texto(fila, 0, o.ruta);
        libro.texto(fila, 3, o.motivo);
        ++fila;
    }
    for (const TotalesEmpleado &t : r.empleados) {
        // A copy, because the reasons for an estimate are added for this sheet only. Each notice
        // gets a row of its own, with the RFCs and the year repeated.
        QStringList avisos = t.avisos;
        for (const QString &p : t.calculo.porQueEstimado)
            avisos << QStringLiteral("Estimado: ") + p;
        for (const QString &a : avisos) {
            libro.texto(fila, 0, t.rfc);
            libro.texto(fila, 1, t.rfcEmisor);
            libro.numero(fila, 2, t.ejercicio);
            libro.texto(fila, 3, a);
            ++fila;
        }
    }

    // The settings the calculation used, with the keys of the settings file.
    libro.agregaHoja(QStringLiteral("Ajustes del cálculo"));
    libro.ancho(0, 22);
    libro.ancho(1, 30);
    libro.ancho(2, 80);
    libro.texto(0, 0, QStringLiteral("Clave"));
    libro.texto(0, 1, QStringLiteral("Valor"));
    libro.texto(0, 2, QStringLiteral("Ajuste"));
    fila = 1;
    // Taken from the result and not from the settings in force now, so the sheet matches the
    // figures beside it.
    for (const AjusteAnual &a : AjustesCalculoAnual(r.opciones)) {
        libro.texto(fila, 0, a.clave);
        libro.texto(fila, 1, a.valor);
        libro.texto(fila, 2, a.descripcion);
        ++fila;
    }
    libro.cierra();
}

// Builds the page from top to bottom by appending to h, so the order of the calls is the order on
// paper. The lambdas write to that same string, and tabla leaves its table open: each use needs
// its rows and then the closing tag.
QString HtmlResumenAnual(const TotalesEmpleado &t, const Catalogos *catalogos, const OpcionesCalculoAnual *opciones,
                         const QDate &emision)
{
    const CalculoAnual &k = t.calculo;
    // Names and notices may hold & or <, which would break the markup. Each text passes through
    // here once; a second pass would print the entities themselves.
    auto e = [](const QString &s) { return EscapaHtml(s); };
    QString h;
    h += QStringLiteral("<html><body style=\"font-family: Verdana, 'DejaVu Sans'; font-size: 8pt\">");
    h += QStringLiteral("<h2 style=\"text-align: center\">Resumen anual de percepciones y retenciones</h2>");
    h += QStringLiteral("<p style=\"text-align: center\"><b>Ejercicio %1</b></p>").arg(t.ejercicio);
    h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    auto dato = [&](const QString &etiqueta, const QString &valor) {
        // One arg call with both texts fills both places at once, so a value containing %2 is not
        // taken for a place marker, as it could be with chained calls.
        h += QStringLiteral("<tr><td width=\"30%\"><b>%1</b></td><td>%2</td></tr>").arg(e(etiqueta), e(valor));
    };
    dato(QStringLiteral("Patrón"), t.nombreEmisor + QStringLiteral("  (RFC ") + t.rfcEmisor + QLatin1Char(')'));
    dato(QStringLiteral("Trabajador"), t.nombre);
    dato(QStringLiteral("RFC"), t.rfc);
    // Every CURP in the list is shown here, while the workbook has a single one per row.
    dato(QStringLiteral("CURP"), t.curps.join(QStringLiteral(", ")));
    dato(QStringLiteral("Núm. empleado"), t.numEmpleado);
    dato(QStringLiteral("Recibos"),
         QStringLiteral("%1 en %2, del %3 al %4")
             .arg(t.recibos)
             .arg(Cuenta(t.mesesConPago(), u"mes", u"meses"), fecha(t.primerPago), fecha(t.ultimoPago)));
    dato(QStringLiteral("Días pagados"),
         QString::number(double(t.diasPagados.millonesimas()) / Importe::Escala, 'f', 3));
    h += QStringLiteral("</table>");

    // Every table has the same widths for its code and amount columns, so
    // that "Tipo" and the figures line up from table to table.
    auto tabla = [&](const QString &titulo, const QStringList &columnas) {
        h += QStringLiteral("<h3>%1</h3><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>")
                 .arg(e(titulo));
        // Amounts take 15 percent each, Tipo 8 and the concept the rest: 100 - 45 - 8 = 47 for the
        // perceptions and 100 - 15 - 8 = 77 for the deductions. The calculation table has no Tipo,
        // so its concept gets 85, which is 8 + 77, and its amounts stay under the others.
        const bool conTipo = columnas.first() == QLatin1String("Tipo");
        const int importes = int(columnas.size()) - (conTipo ? 2 : 1);
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            const bool esTipo = conTipo && i == 0;
            const bool esConcepto = i == (conTipo ? 1 : 0);
            const int ancho = esTipo ? 8 : esConcepto ? 100 - 15 * importes - (conTipo ? 8 : 0) : 15;
            h += QStringLiteral("<th width=\"%1%\">%2</th>").arg(ancho).arg(e(columnas[i]));
        }
        h += QStringLiteral("</tr>");
    };
    auto fila = [&](const QStringList &celdas) {
        h += QStringLiteral("<tr>");
        // Expects a Tipo column: the first two cells are text and the rest amounts, aligned to the
        // right. The calculation table uses renglon instead, because its amount is the second
        // cell.
        for (qsizetype i = 0; i < celdas.size(); ++i)
            h += (i < 2 ? QStringLiteral("<td>%1</td>") : QStringLiteral("<td align=\"right\">%1</td>"))
                     .arg(e(celdas[i]));
        h += QStringLiteral("</tr>");
    };
    tabla(QStringLiteral("Percepciones"),
          {QStringLiteral("Tipo"), QStringLiteral("Concepto"), QStringLiteral("Gravado"), QStringLiteral("Exento"),
           QStringLiteral("Total")});
    for (const auto &[tipo, v] : t.percepciones)
        fila({ClaveTipo(tipo), catalogos ? catalogos->BuscaTipoPercepcion(tipo) : QString(), v.gravado.conComas(),
              v.exento.conComas(), v.total().conComas()});
    fila({QString(), QStringLiteral("Totales"), t.totalGravado().conComas(), t.totalExento().conComas(),
          (t.totalGravado() + t.totalExento()).conComas()});
    h += QStringLiteral("</table>");
    tabla(QStringLiteral("Deducciones"),
          {QStringLiteral("Tipo"), QStringLiteral("Concepto"), QStringLiteral("Importe")});
    for (const auto &[tipo, v] : t.deducciones)
        fila({ClaveTipo(tipo), catalogos ? catalogos->BuscaTipoDeduccion(tipo) : QString(), v.total().conComas()});
    fila({QString(), QStringLiteral("Total"), t.totalDeducciones().conComas()});
    h += QStringLiteral("</table>");
    // Left out when there are none, whereas perceptions and deductions get their table even if it
    // holds only the totals.
    if (!t.otrosPagos.empty()) {
        tabla(QStringLiteral("Otros pagos"),
              {QStringLiteral("Tipo"), QStringLiteral("Concepto"), QStringLiteral("Importe")});
        for (const auto &[tipo, v] : t.otrosPagos)
            fila({ClaveTipo(tipo), NombreOtroPago(tipo), v.conComas()});
        fila({QString(), QStringLiteral("Total"), t.totalOtrosPagos().conComas()});
        h += QStringLiteral("</table>");
    }

    tabla(QStringLiteral("Cálculo anual del ISR (art. 97)"), {QStringLiteral("Concepto"), QStringLiteral("Importe")});
    auto renglon = [&](const QString &c, const QString &v) {
        h += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(e(c), e(v));
    };
    // These five rows are printed whether or not the employer makes the calculation; without it,
    // the rest of the table is just the reason.
    renglon(QStringLiteral("ISR retenido en el año (002)"), t.deduccion(2).conComas());
    renglon(QStringLiteral("Subsidio para el empleo causado"), t.subsidioCausado.conComas());
    renglon(QStringLiteral("Subsidio para el empleo pagado (002)"), t.otroPago(2).conComas());
    renglon(QStringLiteral("ISR de ejercicio anterior (101)"), t.deduccion(101).conComas());
    renglon(QStringLiteral("Compensación de saldos a favor (004)"), t.otroPago(4).conComas());
    if (!k.calcula) {
        renglon(QStringLiteral("El patrón no hace el cálculo anual"), k.motivo);
    } else {
        renglon(QStringLiteral("Ingresos gravados"), t.totalGravado().conComas());
        renglon(QStringLiteral("Impuesto local sobre salarios"), k.impuestoLocal.conComas());
        renglon(QStringLiteral("Base gravable"), k.tarifa.base.conComas());
        renglon(QStringLiteral("ISR según tarifa anual (art. 152)"), k.tarifa.isr.conComas());
        renglon(QStringLiteral("ISR del ejercicio (menos subsidio causado)"), k.isrEjercicio.conComas());
        // With no subsidy delivered, the subtraction would only repeat the amount withheld.
        if (!k.subsidioEntregado.esCero())
            renglon(QStringLiteral("ISR retenido menos subsidio pagado en efectivo"),
                    (k.retenido - k.subsidioEntregado).conComas());
        // The sign picks the label and is then dropped: a difference of -1250.50 appears as
        // 1250.50 in the worker's favour. Zero is labelled as ISR a cargo.
        renglon(k.diferencia < Importe() ? QStringLiteral("Saldo a favor del trabajador")
                                         : QStringLiteral("ISR a cargo del trabajador"),
                (k.diferencia < Importe() ? -k.diferencia : k.diferencia).conComas());
    }
    h += QStringLiteral("</table>");
    QStringList notas;
    for (const QString &p : k.porQueEstimado)
        notas << QStringLiteral("Estimado: ") + p;
    notas << t.avisos;
    if (!notas.isEmpty()) {
        h += QStringLiteral("<ul>");
        for (const QString &n : notas)
            h += QStringLiteral("<li>%1</li>").arg(e(n));
        h += QStringLiteral("</ul>");
    }
    // The descriptions are escaped one by one before joining, so the joined text goes in as it is.
    // A null pointer leaves the paragraph out.
    if (opciones) {
        QStringList ajustes;
        for (const AjusteAnual &a : AjustesCalculoAnual(*opciones))
            ajustes << e(a.descripcion);
        h += QStringLiteral("<p style=\"font-size: 7pt\"><b>Ajustes del cálculo:</b> %1.</p>")
                 .arg(ajustes.join(QStringLiteral("; ")));
    }
    // What makes it the document an employer hands out: the date and both signatures.
    h += QStringLiteral("<p>Fecha de emisi&oacute;n: %1</p>").arg(fecha(emision));
    // %1 appears twice in the text below and this one argument fills both, giving each signature
    // its line.
    const QString raya = QStringLiteral("_").repeated(40);
    h += QStringLiteral(
             "<br><br><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
             "<td width=\"45%\" align=\"center\">%1<br>%2<br>Patr&oacute;n (RFC %3)</td><td width=\"10%\"></td>"
             "<td width=\"45%\" align=\"center\">%1<br>%4<br>Trabajador (RFC %5)</td></tr></table>")
             .arg(raya, e(t.nombreEmisor), e(t.rfcEmisor), e(t.nombre), e(t.rfc));
    h += QStringLiteral("</body></html>");
    return h;
}

// The name carries the year and both RFCs because the totals are kept per employer, employee and
// year, so one employee can have several pages in the same folder.
QString NombrePdfAnual(const TotalesEmpleado &t)
{
    auto limpio = [](QString s) {
        for (QChar &c : s) {
            // Letters, digits and & stay, since an RFC can contain & and Ñ; anything else, such as
            // a slash that would point to another folder, becomes an underscore.
            if (!c.isLetterOrNumber() && c != QLatin1Char('&'))
                c = QLatin1Char('_');
        }
        return s;
    };
    return QStringLiteral("Resumen_anual_%1_%2_%3.pdf").arg(t.ejercicio).arg(limpio(t.rfcEmisor), limpio(t.rfc));
}

QStringList GeneraPdfsAnuales(const ResultadoAnual &r, const QString &carpeta, const Catalogos *catalogos,
                              const AlAvanzar &seguir)
{
    QStringList escritos;
    // mkpath also makes missing parent folders and succeeds when the folder is already there. It
    // runs before the loop, so the folder is made even with no employees.
    if (!QDir().mkpath(carpeta))
        throw ErrorPdf(carpeta, QStringLiteral("no se pudo crear la carpeta"));
    const int total = int(r.empleados.size());
    for (int i = 0; i < total; ++i) {
        // Asked with the number of pages already written, from 0 to total - 1, so no call reports
        // the end. Stopping is not an error: the pages written so far stay on disk and their paths
        // are returned.
        if (seguir && !seguir(Avance{i, total, {}}))
            break;
        const TotalesEmpleado &t = r.empleados[size_t(i)];
        const QString ruta = QDir(carpeta).filePath(NombrePdfAnual(t));
        PaginaPdf pagina;
        pagina.titulo = QStringLiteral("Resumen anual de percepciones y retenciones %1 %2").arg(t.ejercicio).arg(t.rfc);
        // The path is added only after this call returns. An exception leaves the earlier files on
        // disk, but their list does not reach the caller. The date of issue takes its default, the
        // current day.
        HTML_PDF(HtmlResumenAnual(t, catalogos, &r.opciones), ruta, pagina);
        escritos << ruta;
    }
    return escritos;
}
