// The payroll's totals against its lines, and the lines above zero (AUD-041 ... AUD-059).
// Each rule's row follows its function.

#include "auditoria/ReglasNomina_p.h"

namespace auditoria {

namespace {

using namespace nomina;

void r041(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Only presence is tested, so a total written as 0.00 counts. Either one is enough: a
        // payroll made up of other payments alone passes without TotalPercepciones.
        if (!n.tiene("TotalPercepciones") && !n.tiene("TotalOtrosPagos"))
            c.informa(QStringLiteral("Nomina no tiene TotalPercepciones ni TotalOtrosPagos"));
    }
}

const Regla R041 = {
    "AUD-041", Severidad::Error, N12, QDate(), "M17 NOM151", "[M17]", "TotalPercepciones o TotalOtrosPagos", r041};

// Finding when the group node and its total attribute do not come together.
void nodoConTotal(Contexto &c, const char *grupo, const char *total)
{
    for (Nodo n : c.nominas) {
        // Compares presence only; both or neither passes. The amounts are left to r043 for
        // perceptions and r045 for deductions, which look only at payrolls that have the node, so
        // a total standing alone is reported here and not there.
        const bool nodo = bool(n.hijo(grupo)), hayTotal = n.tiene(total);
        if (nodo && !hayTotal)
            c.informa(QStringLiteral("hay %1 y falta %2").arg(QString::fromUtf8(grupo), QString::fromUtf8(total)));
        else if (!nodo && hayTotal)
            c.informa(
                QStringLiteral("hay %1 y no hay nodo %2").arg(QString::fromUtf8(total), QString::fromUtf8(grupo)));
    }
}

void r042(Contexto &c)
{
    nodoConTotal(c, "Percepciones", "TotalPercepciones");
}

const Regla R042 = {"AUD-042",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM156",
                    "[M17], [PAC-B]",
                    "TotalPercepciones con nodo Percepciones",
                    r042};

void r043(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        // Without the node there are no subtotals to add, and r042 already reports a total left
        // alone. With TotalSueldos 8000.00 and TotalSeparacionIndemnizacion 2000.00,
        // TotalPercepciones has to be 10000.00. r048 to r050 then check those subtotals against
        // the lines.
        if (p)
            c.comparaImporte(
                QStringLiteral("TotalPercepciones"), Imp(n, "TotalPercepciones"),
                QStringLiteral("TotalSueldos + TotalSeparacionIndemnizacion + TotalJubilacionPensionRetiro"),
                Imp(p, "TotalSueldos") + Imp(p, "TotalSeparacionIndemnizacion")
                    + Imp(p, "TotalJubilacionPensionRetiro"));
    }
}

const Regla R043 = {"AUD-043",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM157",
                    "[M17]",
                    "TotalPercepciones = sueldos + separación + jubilación",
                    r043};

void r044(Contexto &c)
{
    nodoConTotal(c, "Deducciones", "TotalDeducciones");
}

const Regla R044 = {
    "AUD-044", Severidad::Error, N12, QDate(), "M17 NOM158", "[M17]", "TotalDeducciones con nodo Deducciones", r044};

void r045(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Same arrangement as r043: r044 answers for a missing node or total, this rule for the
        // sum. The two subtotals added here are themselves checked against the deduction lines by
        // r054 and r056.
        if (const Nodo d = n.hijo("Deducciones"))
            c.comparaImporte(QStringLiteral("TotalDeducciones"), Imp(n, "TotalDeducciones"),
                             QStringLiteral("TotalOtrasDeducciones + TotalImpuestosRetenidos"),
                             Imp(d, "TotalOtrasDeducciones") + Imp(d, "TotalImpuestosRetenidos"));
    }
}

const Regla R045 = {"AUD-045",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM159",
                    "[M17]",
                    "TotalDeducciones = otras deducciones + impuestos retenidos",
                    r045};

// A total written without the lines it adds up (`faltan`): the filling
// rules constrain the total when the lines exist, so a zero there is only
// a notice.
void sinNodo(Contexto &c, const QString &total, Importe valor, const QString &faltan)
{
    // The severity for a total other than zero is read from c.regla, so r046 and r056 share this
    // helper and each follows its own row. TotalOtrosPagos 0.00 without the node gives a notice;
    // 150.00 gets the row's severity.
    c.informa(valor == Importe() ? Severidad::Aviso : c.regla->severidad,
              QStringLiteral("hay %1 %2 y no hay %3").arg(total, valor.textoExacto(), faltan),
              QStringLiteral("sin %1").arg(total), valor.textoExacto());
}

void r046(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const auto otros = OtrosPagos(n);
        const bool total = n.tiene("TotalOtrosPagos");
        // The order of the branches matters: the comparison at the end is reached only with lines
        // and a written total, since lines without a total stop at the first branch. The middle
        // one asks for the node, not for lines, so an OtrosPagos node with no OtroPago in it gives
        // no finding.
        if (!otros.empty() && !total)
            c.informa(QStringLiteral("hay OtroPago y falta TotalOtrosPagos"));
        else if (!n.hijo("OtrosPagos") && total)
            sinNodo(c, QStringLiteral("TotalOtrosPagos"), Imp(n, "TotalOtrosPagos"), QStringLiteral("nodo OtrosPagos"));
        else if (!otros.empty())
            c.comparaImporte(QStringLiteral("TotalOtrosPagos"), Imp(n, "TotalOtrosPagos"),
                             QStringLiteral("suma de OtroPago@Importe"), Suma(otros, "Importe"));
    }
}

const Regla R046 = {
    "AUD-046", Severidad::Error, N12, QDate(), "M17 NOM160", "[M17], [PAC-B]", "TotalOtrosPagos = suma de otros pagos",
    r046};

void r047(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Compares two splits of the same money, by kind of perception and by tax treatment. With
        // subtotals of 8000.00 and 2000.00, TotalGravado 9000.00 and TotalExento 1000.00 agree.
        // Only header attributes are read; r048 to r052 tie each of them to the lines.
        if (const Nodo p = n.hijo("Percepciones"))
            c.comparaImporte(
                QStringLiteral("TotalSueldos + TotalSeparacionIndemnizacion + TotalJubilacionPensionRetiro"),
                Imp(p, "TotalSueldos") + Imp(p, "TotalSeparacionIndemnizacion")
                    + Imp(p, "TotalJubilacionPensionRetiro"),
                QStringLiteral("TotalGravado + TotalExento"), Imp(p, "TotalGravado") + Imp(p, "TotalExento"));
    }
}

const Regla R047 = {"AUD-047",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM189",
                    "[M17]",
                    "sueldos + separación + jubilación = gravado + exento",
                    r047};

// `filtro` is called with a line's TipoPercepcion and says whether the line belongs to the
// subtotal. As a template parameter it can be a plain function, as the three callers pass, or any
// other callable.
template <class Filtro>
void comparaSubtotal(Contexto &c, const char *atributo, const QString &descripcion, Filtro filtro)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        if (!p)
            continue;
        // `s` is empty when no line matched, which is not the same as matching lines that add up
        // to zero. The next test needs that difference.
        const auto s = sumaSi(p.hijos("Percepcion"), "TipoPercepcion", filtro, monto);
        // Runs if there are matching lines or the attribute is written. A
        // TotalSeparacionIndemnizacion of 500.00 with no line of that kind is compared with zero
        // and so does not go unnoticed; with neither lines nor attribute the subtotal does not
        // concern the payroll.
        if (s || p.tiene(atributo))
            c.comparaImporte(QString::fromUtf8(atributo), Imp(p, atributo), descripcion, s.value_or(Importe()));
    }
}

void r048(Contexto &c)
{
    comparaSubtotal(c, "TotalSueldos", QStringLiteral("suma de percepciones de sueldos"), esSueldo);
}

const Regla R048 = {
    "AUD-048", Severidad::Error, N12, QDate(), "M17 NOM190", "[M17]", "TotalSueldos = suma de percepciones de sueldos",
    r048};

void r049(Contexto &c)
{
    // The codes named in the text are not taken from esSeparacion; if that predicate changes, this
    // description has to follow it.
    comparaSubtotal(c, "TotalSeparacionIndemnizacion", QStringLiteral("suma de percepciones 022, 023 y 025"),
                    esSeparacion);
}

const Regla R049 = {
    "AUD-049", Severidad::Error, N12, QDate(), "M17 NOM191", "[M17]", "TotalSeparacionIndemnizacion = 022 + 023 + 025",
    r049};

void r050(Contexto &c)
{
    comparaSubtotal(c, "TotalJubilacionPensionRetiro", QStringLiteral("suma de percepciones 039 y 044"), esJubilacion);
}

const Regla R050 = {
    "AUD-050", Severidad::Error, N12, QDate(), "M17 NOM192", "[M17]", "TotalJubilacionPensionRetiro = 039 + 044", r050};

// Percepciones@`total` against the sum of Percepcion@`linea`.
void comparaTotalPercepciones(Contexto &c, const char *total, const char *linea)
{
    // The labels are the same for the whole voucher and are built once, before the loop.
    const QString etiqueta = QString::fromUtf8(total),
                  descripcion = QStringLiteral("suma de %1").arg(QString::fromUtf8(linea));
    for (Nodo n : c.nominas) {
        // Unlike comparaSubtotal, this compares whenever the Percepciones node exists, without
        // asking whether the total is written or there are lines to add up.
        if (const Nodo p = n.hijo("Percepciones"))
            c.comparaImporte(etiqueta, Imp(p, total), descripcion, Suma(p.hijos("Percepcion"), linea));
    }
}

void r051(Contexto &c)
{
    comparaTotalPercepciones(c, "TotalGravado", "ImporteGravado");
}

const Regla R051 = {
    "AUD-051", Severidad::Error, N12, QDate(), "M17 NOM193", "[M17]", "TotalGravado = suma de ImporteGravado", r051};

void r052(Contexto &c)
{
    comparaTotalPercepciones(c, "TotalExento", "ImporteExento");
}

const Regla R052 = {
    "AUD-052", Severidad::Error, N12, QDate(), "M17 NOM194", "[M17]", "TotalExento = suma de ImporteExento", r052};

void r053(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        // Handles only the missing attribute; once TotalSueldos is written, r048 checks its
        // amount.
        if (!p || p.tiene("TotalSueldos"))
            continue;
        for (Nodo x : p.hijos("Percepcion")) {
            if (esSueldo(x.at("TipoPercepcion"))) {
                c.informa(QStringLiteral("hay percepciones de sueldos y falta TotalSueldos"));
                // The first salary line proves the point. Without the break, ten such lines would
                // give the same finding ten times.
                break;
            }
        }
    }
}

const Regla R053 = {"AUD-053",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM197",
                    "[M17]",
                    "TotalSueldos presente con percepciones de sueldos",
                    r053};

void r054(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo d = n.hijo("Deducciones");
        // The sum is empty when there is no 002 line, and then nothing is compared; a total
        // written without such a line belongs to r055. Two lines of 300.00 and 200.00 call for a
        // total of 500.00.
        if (const auto s = sumaSi(d.hijos("Deduccion"), "TipoDeduccion", Es{"002"}, importe))
            c.comparaImporte(QStringLiteral("TotalImpuestosRetenidos"), Imp(d, "TotalImpuestosRetenidos"),
                             QStringLiteral("suma de deducciones 002 (ISR)"), *s);
    }
}

const Regla R054 = {
    "AUD-054", Severidad::Error, N12, QDate(), "M17 NOM211", "[M17]", "TotalImpuestosRetenidos = deducciones 002",
    r054};

void r055(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo d = n.hijo("Deducciones");
        // Complement of r054: there the lines lead to the total, here the total asks for a line.
        // Only presence is looked at, so a total of 0.00 without a 002 deduction is also a
        // finding.
        if (d.tiene("TotalImpuestosRetenidos") && !hay(d.hijos("Deduccion"), "TipoDeduccion", {"002"}))
            c.informa(QStringLiteral("hay TotalImpuestosRetenidos y ninguna deducción 002 (ISR)"));
    }
}

const Regla R055 = {
    "AUD-055", Severidad::Error, N12, QDate(), "M17 NOM212", "[M17]", "TotalImpuestosRetenidos sólo con deducción 002",
    r055};

void r056(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo d = n.hijo("Deducciones");
        // Whatever is not 002 counts here, so this sum and r054's split the Deduccion lines
        // between them with no overlap. A new deduction code falls on this side without any
        // change.
        const auto s = sumaSi(
            d.hijos("Deduccion"), "TipoDeduccion", [](Vista t) { return t != Vista("002"); }, importe);
        const bool total = d.tiene("TotalOtrasDeducciones");
        // Same three outcomes as r046, but decided by the lines and not by the node. Deducciones
        // holding only 002 lines together with a TotalOtrasDeducciones goes to sinNodo, where a
        // zero total is only a notice. The comparison is left for lines and total both present.
        if (s && !total)
            c.informa(QStringLiteral("hay deducciones distintas de 002 y falta TotalOtrasDeducciones"));
        else if (!s && total)
            sinNodo(c, QStringLiteral("TotalOtrasDeducciones"), Imp(d, "TotalOtrasDeducciones"),
                    QStringLiteral("deducciones distintas de 002"));
        else if (s)
            c.comparaImporte(QStringLiteral("TotalOtrasDeducciones"), Imp(d, "TotalOtrasDeducciones"),
                             QStringLiteral("suma de deducciones distintas de 002"), *s);
    }
}

const Regla R056 = {
    "AUD-056", Severidad::Error, N12, QDate(), "—", "[G33]", "TotalOtrasDeducciones = deducciones distintas de 002",
    r056};

// Finding "<linea> <type> <verbo> <cuanto>; debe ser mayor que cero<nota>"
// unless the amount is positive.
void mayorQueCero(Contexto &c, const char *linea, Nodo x, const char *tipo, const char *verbo, Importe cuanto,
                  const QString &nota = QString())
{
    // Zero and negative amounts both fail. `tipo` is the name of an attribute, and its value in
    // `x` goes into the text: "la deducción 001 es de 0.00; debe ser mayor que cero". Passing the
    // strings in one arg() call fills the places in a single pass, so a percent sign inside a
    // value is not taken for a placeholder.
    if (cuanto <= Importe())
        c.informa(
            QStringLiteral("%1 %2 %3 %4; debe ser mayor que cero%5")
                .arg(QString::fromUtf8(linea), x.texto(tipo), QString::fromUtf8(verbo), cuanto.textoExacto(), nota),
            QStringLiteral("> 0"), cuanto.textoExacto());
}

void r057(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Judged by monto(p), the same figure per line that comparaSubtotal adds up, whereas
        // deductions and other payments go by importe().
        for (Nodo p : Percepciones(n))
            mayorQueCero(c, "la percepción", p, "TipoPercepcion", "suma", monto(p));
    }
}

const Regla R057 = {"AUD-057", Severidad::Error, N12, QDate(), "M17 NOM195", "[M17]", "percepción mayor que cero",
                    r057};

void r058(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Each line is judged alone: a deduction of -50.00 is reported even if the others leave
        // the total positive.
        for (Nodo d : Deducciones(n))
            mayorQueCero(c, "la deducción", d, "TipoDeduccion", "es de", importe(d));
    }
}

const Regla R058 = {"AUD-058", Severidad::Error, N12, QDate(), "M17 NOM216", "[M17]", "deducción mayor que cero", r058};

void r059(Contexto &c)
{
    // Revision B lets the employment subsidy (002) carry 0.00.
    const bool revisionB = c.rige(Revision::B);
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            // Under revision B the 002 has to leave before the amount is tested. A 002 of 0.00
            // gives no finding then, but under the 2017 matrix it does.
            if (revisionB && o.at("TipoOtroPago") == Vista("002"))
                continue;
            // Before revision B the note tells the reader that 002 is held to the rule as well;
            // from B on it is empty, because no 002 line gets this far.
            mayorQueCero(c, "el otro pago", o, "TipoOtroPago", "es de", importe(o),
                         revisionB ? QString() : QStringLiteral(" (matriz 2017, también el 002)"));
        }
    }
}

// No start date in the row, as the rule holds under both revisions and r059 chooses how to treat
// 002.
const Regla R059 = {"AUD-059",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM220; MB NOM220",
                    "[M17], [PAC-B]",
                    "otro pago mayor que cero (002 puede ser 0 desde 2020)",
                    r059};

}  // namespace

void AgregaReglasTotales(std::vector<Regla> &t)
{
    // Leaves the caller's earlier rows in place and adds these after them. A rule defined above
    // but not named here would never enter the table.
    t.insert(t.end(), {R041, R042, R043, R044, R045, R046, R047, R048, R049, R050, R051, R052, R053, R054, R055, R056,
                       R057, R058, R059});
}

}  // namespace auditoria
