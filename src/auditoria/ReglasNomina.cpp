// Rules inside the payroll complement: its totals against the lines, the
// nodes each type code requires, subsidy and regime, employer and employee
// conditions, dates and seniority (AUD-041 ... AUD-113).

#include "auditoria/Digitos.h"
#include "auditoria/Reglas_p.h"

#include <initializer_list>

namespace auditoria {

namespace {

using Vista = std::optional<std::string_view>;

// Compares whole strings exactly, so "2" does not match "002". An absent attribute matches no
// list, which is why callers that must report a missing code negate the result instead of testing
// for presence first.
bool en(Vista v, std::initializer_list<const char *> codigos)
{
    if (!v)
        return false;
    for (const char *k : codigos) {
        if (*v == k)
            return true;
    }
    return false;
}

// esSeparacion, esJubilacion and esSueldo split the percepciones into three groups with no
// overlap, so each line counts towards exactly one of the subtotals checked by r048, r049 and
// r050. A code added here leaves esSueldo without further edits.
bool esSeparacion(Vista t)
{
    return en(t, {"022", "023", "025"});
}
bool esJubilacion(Vista t)
{
    return en(t, {"039", "044"});
}
// Defined by exclusion: any code outside the other two groups counts as salary, including an
// unknown code and a line with no type at all, because en() is false for an absent value.
bool esSueldo(Vista t)
{
    return !esSeparacion(t) && !esJubilacion(t);
}

// The full amount of a percepción, taxed plus exempt: 1000.00 taxed and 250.00 exempt give
// 1250.00. Deducciones and otros pagos hold a single Importe and go through importe() instead.
Importe monto(Nodo p)
{
    return Imp(p, "ImporteGravado") + Imp(p, "ImporteExento");
}

Importe importe(Nodo x)
{
    return Imp(x, "Importe");
}

// A filter of lines: the type code is `codigo`.
struct Es
{
    // Kept as a bare pointer, not a copy, so the text must outlive the filter. The uses here pass
    // string literals.
    const char *codigo;
    // The right side always holds a value, so a line with no type compares unequal and is left out
    // of the sum.
    bool operator()(Vista t) const { return t == Vista(codigo); }
};

// True at the first line whose type is in the list; an empty list of lines gives false. Lines
// without the attribute do not count, since en() rejects an absent value.
bool hay(Nodo::Hijos lineas, const char *atributo, std::initializer_list<const char *> tipos)
{
    for (Nodo x : lineas) {
        if (en(x.at(atributo), tipos))
            return true;
    }
    return false;
}

bool hayPercepcion(Nodo n, std::initializer_list<const char *> tipos)
{
    return hay(Percepciones(n), "TipoPercepcion", tipos);
}

bool hayOtroPago(Nodo n, std::initializer_list<const char *> tipos)
{
    return hay(OtrosPagos(n), "TipoOtroPago", tipos);
}

// Sum of `cuanto` over the lines whose type (`atributo`) passes `filtro`;
// nullopt when none does.
template <class Filtro, class Cuanto>
std::optional<Importe> sumaSi(Nodo::Hijos lineas, const char *atributo, Filtro filtro, Cuanto cuanto)
{
    // Starts empty rather than at zero so that callers can tell "no line of this type" from "lines
    // that add up to 0.00". r054, r056 and incapacidades() depend on that difference to decide
    // whether there is anything to compare.
    std::optional<Importe> s;
    for (Nodo x : lineas) {
        // The first match starts from a zero amount and later ones add to it. The filter also sees
        // lines without the attribute, so each filter decides for itself whether an absent type
        // counts.
        if (filtro(x.at(atributo)))
            s = s.value_or(Importe()) + cuanto(x);
    }
    return s;
}

// The value, or "ausente".
QString oAusente(Vista v)
{
    return v ? Q(*v) : QStringLiteral("ausente");
}

// Nomina 1.2's receptor; Nomina 1.1 carries the same attributes on the node.
Nodo receptorN(const Contexto &c, Nodo n)
{
    // Needed by r113, which is registered for all versions. The other rules that read the receptor
    // go to the Receptor child directly and are registered for narrower sets of versions.
    return c.version == V11 ? n : n.hijo("Receptor");
}

void r041(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (!n.tiene("TotalPercepciones") && !n.tiene("TotalOtrosPagos"))
            c.informa(QStringLiteral("Nomina no tiene TotalPercepciones ni TotalOtrosPagos"));
    }
}

// Finding when the group node and its total attribute do not come together.
void nodoConTotal(Contexto &c, const char *grupo, const char *total)
{
    for (Nodo n : c.nominas) {
        // Both sides are tested for presence only, so an empty group node still asks for its
        // total. When both are there or both are missing nothing is reported; the amounts are left
        // to r043 and r045.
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

// Checks the total on the Nomina node against the three subtotals on its Percepciones child. With
// subtotals of 8000.00, 2000.00 and 0.00 the total is compared with 10000.00. A payroll without
// the child is skipped here, since r042 already reports a total that has no node.
void r043(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        if (p)
            c.comparaImporte(
                QStringLiteral("TotalPercepciones"), Imp(n, "TotalPercepciones"),
                QStringLiteral("TotalSueldos + TotalSeparacionIndemnizacion + TotalJubilacionPensionRetiro"),
                Imp(p, "TotalSueldos") + Imp(p, "TotalSeparacionIndemnizacion")
                    + Imp(p, "TotalJubilacionPensionRetiro"));
    }
}

void r044(Contexto &c)
{
    nodoConTotal(c, "Deducciones", "TotalDeducciones");
}

// The counterpart of r043 for deductions, with two subtotals instead of three. It takes the
// subtotals as written; r054 and r056 are the ones that check them against the lines.
void r045(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (const Nodo d = n.hijo("Deducciones"))
            c.comparaImporte(QStringLiteral("TotalDeducciones"), Imp(n, "TotalDeducciones"),
                             QStringLiteral("TotalOtrasDeducciones + TotalImpuestosRetenidos"),
                             Imp(d, "TotalOtrasDeducciones") + Imp(d, "TotalImpuestosRetenidos"));
    }
}

// Does by itself what r042 and r043 do as a pair, but starts from the OtroPago lines rather than
// the node. A node with no lines therefore asks for no total, and a total beside such an empty
// node is accepted without comparison.
void r046(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const auto otros = OtrosPagos(n);
        const bool total = n.tiene("TotalOtrosPagos");
        // The order of the branches matters: once this one has failed, a payroll with lines is
        // known to have the total, so the last branch can compare without testing for it again.
        if (!otros.empty() && !total)
            c.informa(QStringLiteral("hay OtroPago y falta TotalOtrosPagos"));
        else if (!n.hijo("OtrosPagos") && total)
            c.informa(QStringLiteral("hay TotalOtrosPagos y no hay nodo OtrosPagos"));
        else if (!otros.empty())
            c.comparaImporte(QStringLiteral("TotalOtrosPagos"), Imp(n, "TotalOtrosPagos"),
                             QStringLiteral("suma de OtroPago@Importe"), Suma(otros, "Importe"));
    }
}

// Two breakdowns of the same money, by kind of payment and by tax treatment, must agree. Subtotals
// of 9000.00, 0.00 and 0.00 are compared, for example, with 7500.00 taxed plus 1500.00 exempt. No
// line is read here; r048 to r052 tie each figure to the lines.
void r047(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (const Nodo p = n.hijo("Percepciones"))
            c.comparaImporte(
                QStringLiteral("TotalSueldos + TotalSeparacionIndemnizacion + TotalJubilacionPensionRetiro"),
                Imp(p, "TotalSueldos") + Imp(p, "TotalSeparacionIndemnizacion")
                    + Imp(p, "TotalJubilacionPensionRetiro"),
                QStringLiteral("TotalGravado + TotalExento"), Imp(p, "TotalGravado") + Imp(p, "TotalExento"));
    }
}

// Shared by r048, r049 and r050: sums the percepciones that `filtro` accepts and compares the
// result with one subtotal attribute of the Percepciones node. The descripcion only names the
// second figure in the finding, so it must be kept in step with the filter.
template <class Filtro>
void comparaSubtotal(Contexto &c, const char *atributo, const QString &descripcion, Filtro filtro)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        if (!p)
            continue;
        const auto s = sumaSi(p.hijos("Percepcion"), "TipoPercepcion", filtro, monto);
        // Compares when either side exists. A subtotal with no matching line is held against zero,
        // and matching lines without the subtotal are still compared. Only when both are missing
        // is there nothing to say.
        if (s || p.tiene(atributo))
            c.comparaImporte(QString::fromUtf8(atributo), Imp(p, atributo), descripcion, s.value_or(Importe()));
    }
}

// Covers every line that is neither separation nor retirement, so a percepción with an unknown or
// missing type is counted in TotalSueldos.
void r048(Contexto &c)
{
    comparaSubtotal(c, "TotalSueldos", QStringLiteral("suma de percepciones de sueldos"), esSueldo);
}

void r049(Contexto &c)
{
    comparaSubtotal(c, "TotalSeparacionIndemnizacion", QStringLiteral("suma de percepciones 022, 023 y 025"),
                    esSeparacion);
}

void r050(Contexto &c)
{
    comparaSubtotal(c, "TotalJubilacionPensionRetiro", QStringLiteral("suma de percepciones 039 y 044"), esJubilacion);
}

// Percepciones@`total` against the sum of Percepcion@`linea`.
void comparaTotalPercepciones(Contexto &c, const char *total, const char *linea)
{
    // Built once outside the loop, as the labels depend on the attribute names and not on the
    // payroll.
    const QString etiqueta = QString::fromUtf8(total),
                  descripcion = QStringLiteral("suma de %1").arg(QString::fromUtf8(linea));
    for (Nodo n : c.nominas) {
        if (const Nodo p = n.hijo("Percepciones"))
            c.comparaImporte(etiqueta, Imp(p, total), descripcion, Suma(p.hijos("Percepcion"), linea));
    }
}

void r051(Contexto &c)
{
    comparaTotalPercepciones(c, "TotalGravado", "ImporteGravado");
}

void r052(Contexto &c)
{
    comparaTotalPercepciones(c, "TotalExento", "ImporteExento");
}

// Reports the missing attribute by name, where r048 only compares amounts. A payroll with nothing
// but separation or retirement lines, such as a single 022, needs no TotalSueldos.
void r053(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        if (!p || p.tiene("TotalSueldos"))
            continue;
        for (Nodo x : p.hijos("Percepcion")) {
            if (esSueldo(x.at("TipoPercepcion"))) {
                c.informa(QStringLiteral("hay percepciones de sueldos y falta TotalSueldos"));
                // One finding per payroll is enough, since further salary lines would repeat the
                // same message.
                break;
            }
        }
    }
}

// Runs only when there is at least one 002 line. The opposite case, a total with no such line,
// belongs to r055, so between them the two rules cover both directions.
void r054(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo d = n.hijo("Deducciones");
        if (const auto s = sumaSi(d.hijos("Deduccion"), "TipoDeduccion", Es{"002"}, importe))
            c.comparaImporte(QStringLiteral("TotalImpuestosRetenidos"), Imp(d, "TotalImpuestosRetenidos"),
                             QStringLiteral("suma de deducciones 002 (ISR)"), *s);
    }
}

// Tests presence alone, so a TotalImpuestosRetenidos of 0.00 with no 002 line is reported as well.
void r055(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo d = n.hijo("Deducciones");
        if (d.tiene("TotalImpuestosRetenidos") && !hay(d.hijos("Deduccion"), "TipoDeduccion", {"002"}))
            c.informa(QStringLiteral("hay TotalImpuestosRetenidos y ninguna deducción 002 (ISR)"));
    }
}

// Takes the deductions that r054 leaves out, so the two rules together count each line once. Here
// the missing total, the total without lines and the differing amount are three separate findings,
// of which a payroll gets at most one.
void r056(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo d = n.hijo("Deducciones");
        // The filter is "not 002", so a deduction with no type also passes and is added to the
        // other deductions.
        const auto s = sumaSi(
            d.hijos("Deduccion"), "TipoDeduccion", [](Vista t) { return t != Vista("002"); }, importe);
        const bool total = d.tiene("TotalOtrasDeducciones");
        if (s && !total)
            c.informa(QStringLiteral("hay deducciones distintas de 002 y falta TotalOtrasDeducciones"));
        else if (!s && total)
            c.informa(QStringLiteral("hay TotalOtrasDeducciones y sólo deducciones 002"));
        else if (s)
            c.comparaImporte(QStringLiteral("TotalOtrasDeducciones"), Imp(d, "TotalOtrasDeducciones"),
                             QStringLiteral("suma de deducciones distintas de 002"), *s);
    }
}

// Finding "<linea> <type> <verbo> <cuanto>; debe ser mayor que cero<nota>"
// unless the amount is positive.
void mayorQueCero(Contexto &c, const char *linea, Nodo x, const char *tipo, const char *verbo, Importe cuanto,
                  const QString &nota = QString())
{
    // Zero and negative amounts both fail. The texts go into one call of arg() so that they are
    // replaced in a single pass: a type read from the document that happened to contain "%1" would
    // not be expanded again.
    if (cuanto <= Importe())
        c.informa(
            QStringLiteral("%1 %2 %3 %4; debe ser mayor que cero%5")
                .arg(QString::fromUtf8(linea), x.texto(tipo), QString::fromUtf8(verbo), cuanto.textoExacto(), nota),
            QStringLiteral("> 0"), cuanto.textoExacto());
}

// Judges the sum of both parts, not each one: 0.00 taxed with 150.00 exempt passes, while 0.00 in
// both is reported.
void r057(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo p : Percepciones(n))
            mayorQueCero(c, "la percepción", p, "TipoPercepcion", "suma", monto(p));
    }
}

void r058(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo d : Deducciones(n))
            mayorQueCero(c, "la deducción", d, "TipoDeduccion", "es de", importe(d));
    }
}

// Follows two readings of the same rule, chosen by the date of the receipt. A receipt dated
// 2019-12-31 has its 002 line checked, and one dated 2020-01-01 does not. An invalid date falls
// back to the 2017 reading, and the finding then carries a note saying so.
void r059(Contexto &c)
{
    // Revision B lets the employment subsidy (002) carry 0.00.
    const bool revisionB = c.fecha.isValid() && c.fecha >= QDate(2020, 1, 1);
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            // Skips just this line; the other otros pagos of the payroll are still checked.
            if (revisionB && o.at("TipoOtroPago") == Vista("002"))
                continue;
            mayorQueCero(c, "el otro pago", o, "TipoOtroPago", "es de", importe(o),
                         revisionB ? QString() : QStringLiteral(" (matriz 2017, también el 002)"));
        }
    }
}

// Finding when the line of type `tipo` lacks the child `hijo` (`falta`),
// or a line of another type carries it (`sobra`, %1 the type).
void hijoDelTipo(Contexto &c, Lineas lineas, const char *atributo, const char *tipo, const char *hijo,
                 const QString &falta, const QString &sobra)
{
    // The accessor `lineas` is called for each payroll, so the same loop serves percepciones and
    // otros pagos. It suits types that match their child one to one; r070 and r071 are written
    // apart because several types may carry SubsidioAlEmpleo.
    for (Nodo n : c.nominas) {
        for (Nodo x : lineas(n)) {
            const bool lleva = bool(x.hijo(hijo));
            // A line with no type is not of the wanted type, so if it carries the child it is
            // reported through `sobra`.
            const bool es = x.at(atributo) == Vista(tipo);
            if (es && !lleva)
                c.informa(falta);
            else if (!es && lleva)
                c.informa(sobra.arg(x.texto(atributo)));
        }
    }
}

void r060(Contexto &c)
{
    hijoDelTipo(c, Percepciones, "TipoPercepcion", "019", "HorasExtra",
                QStringLiteral("la percepción 019 (horas extra) no tiene nodo HorasExtra"),
                QStringLiteral("la percepción %1 tiene HorasExtra; sólo la 019 las lleva"));
}

// The HorasExtra child can repeat within one percepción, so its ImportePagado values are added
// first. Two children of 300.00 and 200.00 are compared with a 019 line whose taxed and exempt
// parts make 500.00.
void r061(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo p : Percepciones(n)) {
            // A 019 line without the child is left to r060, which keeps one omission from giving
            // two findings.
            if (p.at("TipoPercepcion") != Vista("019") || !p.hijo("HorasExtra"))
                continue;
            c.comparaImporte(QStringLiteral("suma de HorasExtra@ImportePagado"),
                             Suma(p.hijos("HorasExtra"), "ImportePagado"),
                             QStringLiteral("gravado + exento de la percepción 019"), monto(p));
        }
    }
}

// The lines of incapacity (`s`, their sum) against the Incapacidades node.
void incapacidades(Contexto &c, Nodo n, std::optional<Importe> s, const char *lineas, const QString &falta)
{
    // No value means the payroll has no line of that type, and then an Incapacidades node on its
    // own is not questioned. Lines that add up to zero do carry a value and go on to the checks
    // below.
    if (!s)
        return;
    if (!n.hijo("Incapacidades"))
        c.informa(falta);
    else
        c.comparaImporte(QStringLiteral("suma de Incapacidad@ImporteMonetario"),
                         Suma(n.hijo("Incapacidades").hijos("Incapacidad"), "ImporteMonetario"),
                         QString::fromUtf8(lineas), *s);
}

// Uses monto because a percepción splits its amount in taxed and exempt parts; r063 uses importe
// because a deduction has one amount.
void r062(Contexto &c)
{
    for (Nodo n : c.nominas)
        incapacidades(c, n, sumaSi(Percepciones(n), "TipoPercepcion", Es{"014"}, monto), "percepciones 014",
                      QStringLiteral("hay percepción 014 (incapacidad) y no hay nodo Incapacidades"));
}

void r063(Contexto &c)
{
    for (Nodo n : c.nominas)
        incapacidades(c, n, sumaSi(Deducciones(n), "TipoDeduccion", Es{"006"}, importe), "deducciones 006",
                      QStringLiteral("hay deducción 006 (incapacidad) y no hay nodo Incapacidades"));
}

// The node (and its total) that the percepciones `tipos` (`lista` in
// words) require; a node without them is reported at `sobra`.
void nodoDeTipos(Contexto &c, std::initializer_list<const char *> tipos, const char *lista, const char *nodo,
                 const char *total, Severidad sobra)
{
    // At most one finding per payroll. The missing node is looked at before the missing total, so
    // when both are absent only the node is named.
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        const bool hayTipo = hayPercepcion(n, tipos);
        // The detail node hangs from Percepciones, and the total checked below is an attribute of
        // Percepciones itself, not of the detail node.
        if (hayTipo && !p.hijo(nodo))
            c.informa(QStringLiteral("hay percepción %1 y no hay nodo %2")
                          .arg(QString::fromUtf8(lista), QString::fromUtf8(nodo)));
        else if (hayTipo && !p.tiene(total))
            c.informa(
                QStringLiteral("hay percepción %1 y falta %2").arg(QString::fromUtf8(lista), QString::fromUtf8(total)));
        else if (!hayTipo && p.hijo(nodo))
            c.informa(sobra, QStringLiteral("hay nodo %1 y ninguna percepción %2")
                                 .arg(QString::fromUtf8(nodo), QString::fromUtf8(lista)));
    }
}

// The list and its wording are passed separately, so a change to one needs the same change in the
// other, and in esSeparacion, which feeds the subtotal of r049.
void r064(Contexto &c)
{
    nodoDeTipos(c, {"022", "023", "025"}, "022, 023 o 025", "SeparacionIndemnizacion", "TotalSeparacionIndemnizacion",
                Severidad::Aviso);
}

// Differs from r064 in how it treats a node with no matching line: the finding keeps the severity
// this rule has in the table instead of dropping to a notice.
void r065(Contexto &c)
{
    nodoDeTipos(c, {"039", "044"}, "039 o 044", "JubilacionPensionRetiro", "TotalJubilacionPensionRetiro",
                c.regla->severidad);
}

// With percepciones `tipo` and none `otro`, JubilacionPensionRetiro
// carries TotalUnaExhibicion (`unaExhibicion`) or else TotalParcialidad
// and MontoDiario, never both forms.
void formaJubilacion(Contexto &c, const char *tipo, const char *otro, bool unaExhibicion, const QString &mensaje)
{
    // The two rules that share this function use it in opposite directions, swapping `tipo` with
    // `otro` and inverting the flag.
    for (Nodo n : c.nominas) {
        // A payroll with both types would have to satisfy two forms that exclude each other, so it
        // is skipped here and reported once by r068.
        if (!hayPercepcion(n, {tipo}) || hayPercepcion(n, {otro}))
            continue;
        const Nodo j = n.hijo("Percepciones").hijo("JubilacionPensionRetiro");
        // Each attribute is compared with the flag. With it true, TotalUnaExhibicion must be
        // present and the other two absent; with it false, the reverse. A 044 payroll with
        // TotalParcialidad but no MontoDiario fails on the last test. A missing node is left to
        // r065.
        if (j
            && (j.tiene("TotalUnaExhibicion") != unaExhibicion || j.tiene("TotalParcialidad") == unaExhibicion
                || j.tiene("MontoDiario") == unaExhibicion))
            c.informa(mensaje);
    }
}

void r066(Contexto &c)
{
    formaJubilacion(c, "039", "044", true,
                    QStringLiteral("percepción 039 (una exhibición): JubilacionPensionRetiro debe llevar "
                                   "TotalUnaExhibicion y no TotalParcialidad ni MontoDiario"));
}

void r067(Contexto &c)
{
    formaJubilacion(c, "044", "039", false,
                    QStringLiteral("percepción 044 (parcialidades): JubilacionPensionRetiro debe llevar "
                                   "TotalParcialidad y MontoDiario y no TotalUnaExhibicion"));
}

// Covers the case that formaJubilacion() skips, so that mixed payrolls do not go unreported.
void r068(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (hayPercepcion(n, {"039"}) && hayPercepcion(n, {"044"}))
            c.informa(QStringLiteral("hay percepciones 039 y 044 en la misma nómina; un solo nodo "
                                     "JubilacionPensionRetiro no puede cumplir con ambas"));
    }
}

void r069(Contexto &c)
{
    hijoDelTipo(c, Percepciones, "TipoPercepcion", "045", "AccionesOTitulos",
                QStringLiteral("la percepción 045 no tiene nodo AccionesOTitulos"),
                QStringLiteral("la percepción %1 tiene AccionesOTitulos; sólo la 045 lo lleva"));
}

// Checks one direction only, the 002 line that lacks the child. The other direction is r071, which
// allows more types and is registered with a start date of 2020.
void r070(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            if (o.at("TipoOtroPago") == Vista("002") && !o.hijo("SubsidioAlEmpleo"))
                c.informa(QStringLiteral("el otro pago 002 no tiene nodo SubsidioAlEmpleo"));
        }
    }
}

// A line that has the child but no type is reported too, because en() is false for an absent
// value.
void r071(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            if (o.hijo("SubsidioAlEmpleo") && !en(o.at("TipoOtroPago"), {"002", "007", "008"}))
                c.informa(QStringLiteral("el otro pago %1 tiene SubsidioAlEmpleo; sólo 002, 007 y 008 lo llevan")
                              .arg(o.texto("TipoOtroPago")));
        }
    }
}

void r072(Contexto &c)
{
    hijoDelTipo(c, OtrosPagos, "TipoOtroPago", "004", "CompensacionSaldosAFavor",
                QStringLiteral("el otro pago 004 no tiene nodo CompensacionSaldosAFavor"),
                QStringLiteral("el otro pago %1 tiene CompensacionSaldosAFavor; sólo el 004 lo lleva"));
}

// Equal amounts pass. A SaldoAFavor of 500.00 with a RemanenteSalFav of 800.00 is reported, with
// 800.00 as the lowest value expected.
void r073(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            const Nodo k = o.hijo("CompensacionSaldosAFavor");
            if (k && Imp(k, "SaldoAFavor") < Imp(k, "RemanenteSalFav"))
                c.informa(QStringLiteral("SaldoAFavor %1 es menor que RemanenteSalFav %2")
                              .arg(Imp(k, "SaldoAFavor").textoExacto(), Imp(k, "RemanenteSalFav").textoExacto()),
                          QStringLiteral("≥ %1").arg(Imp(k, "RemanenteSalFav").textoExacto()),
                          Imp(k, "SaldoAFavor").textoExacto());
        }
    }
}

// Gives -1 when the attribute is missing, empty or not a whole number. r074 uses the negative
// value to skip the line, while in r075 it falls below 2016 and is reported.
int anioDe(Vista v)
{
    bool ok = false;
    const int a = v ? Q(*v).toInt(&ok) : 0;
    return ok ? a : -1;
}

// Receipts before 2020 need a year earlier than that of the receipt. From 2020 the year is
// measured against FechaPago: the year before it, or the same year for a payment in December. A
// payment of 2023-12-15 accepts 2022 and 2023; one of 2023-06-30 accepts only 2022.
void r074(Contexto &c)
{
    if (!c.fecha.isValid())
        return;
    const bool revisionB = c.fecha >= QDate(2020, 1, 1);
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        for (Nodo o : OtrosPagos(n)) {
            const Nodo k = o.hijo("CompensacionSaldosAFavor");
            const int anio = anioDe(k.at("Año"));
            // An unreadable year stops here because r075 reports it, and there is no number to
            // compare.
            if (!k || anio < 0)
                continue;
            // The 2017 test is worked out for both revisions: before 2020 it decides the finding,
            // and afterwards it only sets the severity.
            const bool falla17 = anio >= c.fecha.year();
            if (!revisionB) {
                if (falla17)
                    c.informa(QStringLiteral("CompensacionSaldosAFavor@Año %1 no es anterior al año del comprobante %2")
                                  .arg(anio)
                                  .arg(c.fecha.year()),
                              QStringLiteral("< %1").arg(c.fecha.year()), QString::number(anio));
                continue;
            }
            // Under the later reading there is no reference year without a valid payment date.
            // r113 reports a FechaPago that is present but malformed.
            if (!pago.isValid())
                continue;
            const int y = pago.year();
            // For a payment of 2023-06-30, the year 2023 is not accepted here; if the receipt is
            // also of 2023 it fails the older test too and is an error. The year 2021 passes the
            // older test and gives only a notice.
            if (anio == y - 1 || (anio == y && pago.month() == 12))
                continue;
            // Providers read the revision-B wording differently: a year the
            // 2017 reading accepts is only a notice.
            c.informa(falla17 ? Severidad::Error : Severidad::Aviso,
                      QStringLiteral("CompensacionSaldosAFavor@Año %1: con FechaPago %2 debe ser %3%4")
                          .arg(anio)
                          .arg(pago.toString(Qt::ISODate))
                          .arg(y - 1)
                          .arg(pago.month() == 12 ? QStringLiteral(" o %1").arg(y) : QString()),
                      QString::number(y - 1), QString::number(anio));
        }
    }
}

void r075(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            const Nodo k = o.hijo("CompensacionSaldosAFavor");
            const int anio = anioDe(k.at("Año"));
            // The presence test is needed because anioDe() returns -1 for a missing attribute as
            // well, which would otherwise be reported as a year before 2016. Text that is not a
            // number does get reported, with the original text in the message.
            if (k && k.tiene("Año") && anio < 2016)
                c.informa(QStringLiteral("CompensacionSaldosAFavor@Año %1 es anterior a 2016").arg(k.texto("Año")),
                          QStringLiteral("≥ 2016"), k.texto("Año"));
        }
    }
}

// Ties the detail node to the subtotal beside it, while r049 ties that same subtotal to the lines.
void r076(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        if (const Nodo s = p.hijo("SeparacionIndemnizacion"))
            c.comparaImporte(QStringLiteral("SeparacionIndemnizacion@TotalPagado"), Imp(s, "TotalPagado"),
                             QStringLiteral("TotalSeparacionIndemnizacion"), Imp(p, "TotalSeparacionIndemnizacion"));
    }
}

// Splits the separation payment at the last ordinary monthly salary. With 90000.00 paid and a
// salary of 30000.00, 30000.00 is accumulable and 60000.00 is not. With 20000.00 paid, all of it
// is accumulable and the rest is zero.
void r077(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo s = n.hijo("Percepciones").hijo("SeparacionIndemnizacion");
        if (!s)
            continue;
        const Importe pagado = Imp(s, "TotalPagado"), sueldo = Imp(s, "UltimoSueldoMensOrd");
        const Importe acumulable = std::min(pagado, sueldo);
        // The floor at zero covers payments below the salary. With it, the two expected parts add
        // up to the amount paid in both cases.
        const Importe noAcumulable = std::max(Importe(), pagado - sueldo);
        // The second figure is compared only if the first comparison returns true, so a payroll
        // gets no second comparison built on a split that already failed.
        if (c.comparaImporte(QStringLiteral("IngresoAcumulable"), Imp(s, "IngresoAcumulable"),
                             QStringLiteral("menor de TotalPagado y UltimoSueldoMensOrd"), acumulable))
            c.comparaImporte(QStringLiteral("IngresoNoAcumulable"), Imp(s, "IngresoNoAcumulable"),
                             QStringLiteral("TotalPagado − UltimoSueldoMensOrd"), noAcumulable);
    }
}

// Compares each total of JubilacionPensionRetiro with its own type of percepción, so unlike r066
// and r067 it also works on a payroll that mixes 039 and 044.
void r078(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo j = n.hijo("Percepciones").hijo("JubilacionPensionRetiro");
        if (!j)
            continue;
        Importe s039, s044;
        for (Nodo p : Percepciones(n)) {
            if (p.at("TipoPercepcion") == Vista("039"))
                s039 += monto(p);
            else if (p.at("TipoPercepcion") == Vista("044"))
                s044 += monto(p);
        }
        // The sums are plain amounts and cannot tell "no lines" from zero, hence the separate test
        // for the type. A missing total is left to r066 and r067.
        if (hayPercepcion(n, {"039"}) && j.tiene("TotalUnaExhibicion"))
            c.comparaImporte(QStringLiteral("TotalUnaExhibicion"), Imp(j, "TotalUnaExhibicion"),
                             QStringLiteral("percepciones 039"), s039);
        if (hayPercepcion(n, {"044"}) && j.tiene("TotalParcialidad"))
            c.comparaImporte(QStringLiteral("TotalParcialidad"), Imp(j, "TotalParcialidad"),
                             QStringLiteral("percepciones 044"), s044);
    }
}

// ---- subsidy and regime ---------------------------------------------------

void r079(Contexto &c)
{
    // Only 002 lines are compared. A 002 without SubsidioAlEmpleo has no SubsidioCausado to
    // compare with, and r070 reports it.
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            const Nodo s = o.hijo("SubsidioAlEmpleo");
            if (o.at("TipoOtroPago") != Vista("002") || !s)
                continue;
            const Importe importe = Imp(o, "Importe"), causado = Imp(s, "SubsidioCausado");
            // Only an excess beyond the tolerance is reported; paying less than the subsidy caused
            // is accepted.
            if (importe > causado + ToleranciaImporte)
                c.informa(QStringLiteral("subsidio pagado %1 mayor que SubsidioCausado %2 (diferencia %3)")
                              .arg(importe.textoExacto(), causado.textoExacto(), (importe - causado).textoExacto()),
                          QStringLiteral("≤ %1").arg(causado.textoExacto()), importe.textoExacto());
        }
    }
}

// The legal cap of the subsidy for a payroll of `dias` paid on `pago`:
// the month's maximum, prorated below 28 days.
std::optional<Importe> topeLegal(const Contexto &c, QDate pago, Importe dias)
{
    // The figure in force is looked up by payment date, not by the date of the receipt. Without a
    // figure there is no cap, and both callers then do without this check instead of assuming
    // zero.
    const auto mensual = c.cifras.valor(u"subsidio_tope_mensual", pago);
    if (!mensual)
        return std::nullopt;
    // Zero or negative days cannot be prorated, so they get the full monthly amount, the same as
    // 28 days or more.
    if (dias >= Importe::DeEntero(28) || dias <= Importe())
        return *mensual;
    // The constant is 30.4 written in millionths, the length of an average month. With a monthly
    // cap of 600.00, a payroll of 15 days gets 600 × 15 / 30.4, about 296.05. r085 uses the same
    // constant the other way round.
    return mensual->por(dias.entre(Importe::DeMillonesimas(30400000)), 2);
}

// Two caps meet here. The matrix cap, taken at the date of the receipt, decides whether there is a
// finding; the legal cap, taken at the payment date, can only soften it to a notice.
void r080(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Importe dias = Imp(n, "NumDiasPagados");
        const QDate pago = Fecha(n.at("FechaPago"));
        const auto tope = c.cifras.valor(u"matriz_subsidio_tope", c.fecha);
        const auto diario = c.cifras.valor(u"matriz_subsidio_tope_diario", c.fecha);
        // Both figures are required although a payroll uses just one of them, so a date with only
        // one on record is not checked.
        if (!tope || !diario)
            continue;
        // Up to 31 days the cap is one flat amount with no proration, so 7 days and 30 days share
        // it. Beyond that it grows by day: with a daily figure of 13.00, 40 days allow 520.00.
        const Importe limite = dias > Importe::DeEntero(31) ? diario->por(dias, 2) : *tope;
        for (Nodo o : OtrosPagos(n)) {
            const Nodo s = o.hijo("SubsidioAlEmpleo");
            if (!s)
                continue;
            const Importe causado = Imp(s, "SubsidioCausado");
            // No tolerance is applied to the matrix cap, in contrast with the legal cap below, so
            // one cent over it is enough.
            if (causado <= limite)
                continue;
            Severidad sev = Severidad::Error;
            QString nota;
            // Only payments of 2025 and 2026 can be softened. In other years, or with no valid
            // payment date, exceeding the matrix cap stays an error even if the amount is within
            // the legal cap.
            if (pago.isValid() && (pago.year() == 2025 || pago.year() == 2026)) {
                const auto legal = topeLegal(c, pago, dias);
                if (legal && causado <= *legal + ToleranciaImporte) {
                    sev = Severidad::Aviso;
                    nota = QStringLiteral("; no pasa del subsidio legal de %1").arg(legal->textoExacto());
                }
            }
            c.informa(sev,
                      QStringLiteral("SubsidioCausado %1 mayor que el tope de la matriz %2 (diferencia %3)%4")
                          .arg(causado.textoExacto(), limite.textoExacto(), (causado - limite).textoExacto(), nota),
                      QStringLiteral("≤ %1").arg(limite.textoExacto()), causado.textoExacto());
        }
    }
}

void r081(Contexto &c)
{
    // Before the decree of May 2024 the subsidy came from period tables, not
    // from a monthly amount prorated by days: no cap can be derived then.
    for (Nodo n : c.nominas) {
        // Judged by the payment date, so a payroll paid in April 2024 is skipped even if its
        // receipt was issued later.
        const QDate pago = Fecha(n.at("FechaPago"));
        if (!pago.isValid() || pago < QDate(2024, 5, 1))
            continue;
        // Computed once per payroll and held against each otro pago separately; amounts in several
        // lines are not added together here, as r085 does.
        const auto tope = topeLegal(c, pago, Imp(n, "NumDiasPagados"));
        if (!tope)
            continue;
        for (Nodo o : OtrosPagos(n)) {
            const Importe causado = Imp(o.hijo("SubsidioAlEmpleo"), "SubsidioCausado");
            if (causado > *tope + ToleranciaImporte)
                c.informa(QStringLiteral("SubsidioCausado %1 mayor que el subsidio legal de %2 para %3 (diferencia %4)")
                              .arg(causado.textoExacto(), tope->textoExacto(), pago.toString(QStringLiteral("yyyy-MM")),
                                   (causado - *tope).textoExacto()),
                          QStringLiteral("≤ %1").arg(tope->textoExacto()), causado.textoExacto());
        }
    }
}

// Regime 02 calls for at least one subsidy line, and 002 excludes the other two. A payroll with
// 007 and 008 together passes; 002 with 007 does not.
void r082(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (n.hijo("Receptor").at("TipoRegimen") != Vista("02"))
            continue;
        if (!hayOtroPago(n, {"002", "007", "008"}))
            c.informa(QStringLiteral("TipoRegimen 02 sin otro pago 002, 007 u 008 (subsidio para el empleo)"));
        else if (hayOtroPago(n, {"002"}) && hayOtroPago(n, {"007", "008"}))
            c.informa(QStringLiteral("el otro pago 002 no puede ir junto con el 007 o el 008"));
    }
}

// The converse of r082. A missing TipoRegimen also differs from 02, so such a payroll is reported
// when it has a subsidy line, with "ausente" in place of the code.
void r083(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista regimen = n.hijo("Receptor").at("TipoRegimen");
        if (regimen != Vista("02") && hayOtroPago(n, {"002", "007", "008"}))
            c.informa(QStringLiteral("otro pago de subsidio (002, 007 u 008) con TipoRegimen %1; sólo el 02 lo lleva")
                          .arg(oAusente(regimen)));
    }
}

// Looks for subsidy actually paid: a 002 line of 0.00 beside withheld tax is not reported.
void r084(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Importe isr = Imp(n.hijo("Deducciones"), "TotalImpuestosRetenidos");
        if (isr <= Importe())
            continue;
        for (Nodo o : OtrosPagos(n)) {
            if (o.at("TipoOtroPago") == Vista("002") && Imp(o, "Importe") > Importe()) {
                c.informa(QStringLiteral("se entrega subsidio %1 y se retiene ISR %2 en la misma nómina")
                              .arg(Imp(o, "Importe").textoExacto(), isr.textoExacto()));
                // The first paid 002 line is enough, so the finding appears once per payroll and
                // quotes that line's amount.
                break;
            }
        }
    }
}

// Projects the payroll's income to a full month and compares it with the income limit for the
// subsidy. It applies from May 2024, the same start as r081, and only to payrolls that declare
// some subsidy caused.
void r085(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        if (!pago.isValid() || pago < QDate(2024, 5, 1))
            continue;
        Importe causado;
        for (Nodo o : OtrosPagos(n))
            causado += Imp(o.hijo("SubsidioAlEmpleo"), "SubsidioCausado");
        const auto limite = c.cifras.valor(u"subsidio_limite_ingreso", pago);
        // A payroll whose subsidy adds up to zero claims nothing, so its income does not matter
        // here.
        if (causado <= Importe() || !limite)
            continue;
        Importe ingreso;
        for (Nodo p : Percepciones(n)) {
            // Separation payments are left out of the monthly income. Retirement lines and the
            // exempt part of each percepción do count.
            if (!esSeparacion(p.at("TipoPercepcion")))
                ingreso += monto(p);
        }
        const Importe dias = Imp(n, "NumDiasPagados");
        // The inverse of the proration in topeLegal(): 5000.00 for 15 days become 5000 × 30.4 /
        // 15, about 10133.33 a month. The test above zero also prevents a division by zero, and
        // from 28 days on the income is taken as it is.
        if (dias < Importe::DeEntero(28) && dias > Importe())
            ingreso = ingreso.por(Importe::DeMillonesimas(30400000).entre(dias), 2);
        if (ingreso > *limite)
            c.informa(QStringLiteral("ingreso mensual %1 mayor que el límite del subsidio %2 y SubsidioCausado %3")
                          .arg(ingreso.textoExacto(), limite->textoExacto(), causado.textoExacto()),
                      QStringLiteral("≤ %1").arg(limite->textoExacto()), ingreso.textoExacto());
    }
}

// The change is tied to the payment date, so a payment of 2025-12-31 keeps its exempt part even on
// a receipt issued in 2026.
void r086(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        if (!pago.isValid() || pago < QDate(2026, 1, 1))
            continue;
        for (Nodo p : Percepciones(n)) {
            if (p.at("TipoPercepcion") == Vista("038") && Imp(p, "ImporteExento") > Importe())
                c.informa(QStringLiteral("la percepción 038 tiene ImporteExento %1; desde 2026 sólo es gravada")
                              .arg(Imp(p, "ImporteExento").textoExacto()),
                          QStringLiteral("0.00"), Imp(p, "ImporteExento").textoExacto());
        }
    }
}

// This list and contratoNoLaboral share no code. A contract that is missing or in neither list is
// passed over by r087, r088, r093 and r094 alike.
bool contratoLaboral(Vista t)
{
    return en(t, {"01", "02", "03", "04", "05", "06", "07", "08"});
}
bool contratoNoLaboral(Vista t)
{
    return en(t, {"09", "10", "99"});
}

// The regimes (`permitidos` in words) that the contracts `contrato` accepts call for.
void regimenDeContrato(Contexto &c, bool (*contrato)(Vista), std::initializer_list<const char *> regimenes,
                       const QString &permitidos)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        // A missing TipoRegimen is not in the list either, so it is reported when the contract is
        // one of those selected. `permitidos` is only the wording of `regimenes` and has to change
        // with it.
        if (contrato(r.at("TipoContrato")) && !en(r.at("TipoRegimen"), regimenes))
            c.informa(QStringLiteral("TipoContrato %1 pide TipoRegimen %2; es %3")
                          .arg(r.texto("TipoContrato"), permitidos, r.texto("TipoRegimen")),
                      permitidos, r.texto("TipoRegimen"));
    }
}

void r087(Contexto &c)
{
    regimenDeContrato(c, contratoLaboral, {"02", "03", "04"}, QStringLiteral("02, 03 o 04"));
}

void r088(Contexto &c)
{
    regimenDeContrato(c, contratoNoLaboral, {"05", "06", "07", "08", "09", "10", "11", "12", "13", "99"},
                      QStringLiteral("05 a 13 o 99"));
}

// Asks for one separation line at least; the converse, separation lines under another regime, is
// not reported here.
void r089(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (n.hijo("Receptor").at("TipoRegimen") == Vista("13") && !hayPercepcion(n, {"022", "023", "025"}))
            c.informa(QStringLiteral("TipoRegimen 13 (indemnización o separación) sin percepción 022, 023 o 025"));
    }
}

void r090(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista t = n.hijo("Receptor").at("TipoRegimen");
        // en() is false for an absent regime, so the value is known to exist when it is read for
        // the message.
        if (en(t, {"03", "04", "12"}) && !hayPercepcion(n, {"039", "044"}))
            c.informa(QStringLiteral("TipoRegimen %1 (jubilados o pensionados) sin percepción 039 o 044").arg(Q(*t)));
    }
}

// ---- employer and employee ------------------------------------------------

void r091(Contexto &c)
{
    // The length of the issuer's RFC tells the two kinds of taxpayer apart: 12 characters for a
    // company, 13 for an individual. It is the same for the whole receipt, so it is tested once
    // before the loop.
    if (Rfc(c, c.emisor).size() != 12)
        return;
    for (Nodo n : c.nominas) {
        if (n.hijo("Emisor").tiene("Curp"))
            c.informa(QStringLiteral("el emisor es persona moral (RFC de 12) y Nomina/Emisor lleva Curp"));
    }
}

void r092(Contexto &c)
{
    // The exact opposite of r091, except that a generic RFC is left out although it has 13
    // characters. An RFC of any other length triggers neither rule.
    if (Rfc(c, c.emisor).size() != 13 || RfcGenerico(Rfc(c, c.emisor)))
        return;
    for (Nodo n : c.nominas) {
        if (!n.hijo("Emisor").tiene("Curp"))
            c.informa(QStringLiteral("el emisor es persona física (RFC de 13) y Nomina/Emisor no lleva Curp"));
    }
}

// The employer's RegistroPatronal: required (`debe`) or refused for the
// contracts `contrato` accepts; `mensaje`'s %1 is the contract.
void registroDeContrato(Contexto &c, bool (*contrato)(Vista), bool debe, const QString &mensaje)
{
    for (Nodo n : c.nominas) {
        const Vista t = n.hijo("Receptor").at("TipoContrato");
        // One comparison serves both uses: with `debe` true a missing RegistroPatronal is
        // reported, with it false a present one. Reading the contract afterwards is sound because
        // both predicates passed in reject an absent value.
        if (contrato(t) && n.hijo("Emisor").tiene("RegistroPatronal") != debe)
            c.informa(mensaje.arg(Q(*t)));
    }
}

void r093(Contexto &c)
{
    registroDeContrato(c, contratoLaboral, true, QStringLiteral("TipoContrato %1 pide RegistroPatronal del emisor"));
}

void r094(Contexto &c)
{
    registroDeContrato(c, contratoNoLaboral, false,
                       QStringLiteral("TipoContrato %1 no admite RegistroPatronal del emisor"));
}

// Here the RegistroPatronal itself, not the contract, makes the employee data mandatory. Only
// presence is checked; the values of Antigüedad and FechaInicioRelLaboral are examined by r106 to
// r109 and r113.
void r095(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (!n.hijo("Emisor").tiene("RegistroPatronal"))
            continue;
        const Nodo r = n.hijo("Receptor");
        // Gathers the missing names so that they come out as one finding, for example
        // "RiesgoPuesto, SalarioDiarioIntegrado", in the order of the list below.
        QStringList faltan;
        for (const char *a :
             {"NumSeguridadSocial", "FechaInicioRelLaboral", "Antigüedad", "RiesgoPuesto", "SalarioDiarioIntegrado"}) {
            if (!r.tiene(a))
                faltan << QString::fromUtf8(a);
        }
        if (!faltan.isEmpty())
            c.informa(QStringLiteral("hay RegistroPatronal y al receptor le falta %1")
                          .arg(faltan.join(QStringLiteral(", "))));
    }
}

// Together with r097 makes MontoRecursoPropio present exactly when the origin is IM, for payrolls
// that have an EntidadSNCF node.
void r096(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        if (e.at("OrigenRecurso") == Vista("IM") && !e.tiene("MontoRecursoPropio"))
            c.informa(QStringLiteral("OrigenRecurso IM (mixto) y falta MontoRecursoPropio"));
    }
}

void r097(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        // The comparison also holds when OrigenRecurso is missing, so an own-resources amount
        // without any stated origin is reported too.
        if (e && e.at("OrigenRecurso") != Vista("IM") && e.tiene("MontoRecursoPropio"))
            c.informa(QStringLiteral("OrigenRecurso %1 no admite MontoRecursoPropio").arg(e.texto("OrigenRecurso")));
    }
}

// The amount must be strictly lower than the payments: 5000.00 against 4000.00 of percepciones
// plus 1000.00 of otros pagos is reported. Deductions are not part of the ceiling.
void r098(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        if (!e.tiene("MontoRecursoPropio"))
            continue;
        const Importe monto = Imp(e, "MontoRecursoPropio");
        const Importe tope = Imp(n, "TotalPercepciones") + Imp(n, "TotalOtrosPagos");
        if (monto >= tope)
            c.informa(QStringLiteral("MontoRecursoPropio %1 no es menor que percepciones + otros pagos %2")
                          .arg(monto.textoExacto(), tope.textoExacto()),
                      QStringLiteral("< %1").arg(tope.textoExacto()), monto.textoExacto());
    }
}

void r099(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const auto subs = n.hijo("Receptor").hijos("SubContratacion");
        if (subs.empty())
            continue;
        const Importe s = Suma(subs, "PorcentajeTiempo");
        // Compared exactly, with no tolerance: three shares of 33.33 add up to 99.99 and are
        // reported, so one of them has to carry the remainder. Payrolls without subcontracting
        // were skipped above, as their sum would be zero.
        if (s != Importe::DeEntero(100))
            c.informa(
                QStringLiteral("la suma de SubContratacion@PorcentajeTiempo es %1; debe ser 100").arg(s.textoExacto()),
                QStringLiteral("100.00"), s.textoExacto());
    }
}

// Recognises a CLABE by its length alone; the characters are not examined. A receptor without an
// account falls outside both this rule and r101.
void r100(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        if (r.texto("CuentaBancaria").size() == 18 && r.tiene("Banco"))
            c.informa(QStringLiteral("la cuenta es una CLABE (18 dígitos) y el receptor lleva Banco %1")
                          .arg(r.texto("Banco")));
    }
}

void r101(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const auto largo = r.texto("CuentaBancaria").size();
        // Accounts of these lengths need the bank named. Any length other than these and the 18 of
        // r100 is not judged by either rule.
        if ((largo == 10 || largo == 11 || largo == 16) && !r.tiene("Banco"))
            c.informa(QStringLiteral("la cuenta de %1 dígitos pide el atributo Banco").arg(largo));
    }
}

// Picks the reading by the date of the receipt, as r059 does, with an invalid date going to the
// 2017 one. Only ordinary payrolls are looked at; r104 handles the extraordinary ones.
void r103(Contexto &c)
{
    const bool revisionB = c.fecha.isValid() && c.fecha >= QDate(2020, 1, 1);
    for (Nodo n : c.nominas) {
        if (n.at("TipoNomina") != Vista("O"))
            continue;
        const Vista p = n.hijo("Receptor").at("PeriodicidadPago");
        // The later reading refuses 99 and nothing else, so a missing or unknown code passes. The
        // earlier one demands a code from its list, so a missing code is reported, and so is 10.
        if (revisionB) {
            if (p == Vista("99"))
                c.informa(QStringLiteral("nómina ordinaria con PeriodicidadPago 99 (otra periodicidad)"),
                          QStringLiteral("01 a 10"), QStringLiteral("99"));
        } else if (!en(p, {"01", "02", "03", "04", "05", "06", "07", "08", "09"})) {
            c.informa(QStringLiteral("nómina ordinaria con PeriodicidadPago %1; la matriz 2017 pide 01 a 09")
                          .arg(oAusente(p)),
                      QStringLiteral("01 a 09"), Texto(p));
        }
    }
}

// Has no date condition, unlike r103. A missing PeriodicidadPago differs from 99 and is reported
// as "ausente".
void r104(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista p = n.hijo("Receptor").at("PeriodicidadPago");
        if (n.at("TipoNomina") == Vista("E") && p != Vista("99"))
            c.informa(QStringLiteral("nómina extraordinaria con PeriodicidadPago %1; debe ser 99").arg(oAusente(p)),
                      QStringLiteral("99"), Texto(p));
    }
}

// ---- dates, seniority and days paid ---------------------------------------

// Finding when the date `antes` (of node `a`) is after `despues` (of `b`).
void noPosterior(Contexto &c, Nodo a, const char *antes, Nodo b, const char *despues)
{
    // Equal dates pass, and so does a pair where either date is missing or unreadable, since there
    // is nothing to order. r113 reports the malformed ones.
    const QDate x = Fecha(a.at(antes)), y = Fecha(b.at(despues));
    if (x.isValid() && y.isValid() && x > y)
        c.informa(QStringLiteral("%1 %2 es posterior a %3 %4")
                      .arg(QString::fromUtf8(antes), x.toString(Qt::ISODate), QString::fromUtf8(despues),
                           y.toString(Qt::ISODate)));
}

void r105(Contexto &c)
{
    for (Nodo n : c.nominas)
        noPosterior(c, n, "FechaInicialPago", n, "FechaFinalPago");
}

// The two dates live on different nodes, which is why noPosterior() takes a node for each
// attribute.
void r106(Contexto &c)
{
    for (Nodo n : c.nominas)
        noPosterior(c, n.hijo("Receptor"), "FechaInicioRelLaboral", n, "FechaFinalPago");
}

// Antigüedad in one of its two forms: weeks "P#W" (up to four digits) or
// "P[yY][mM]dD" (years 1-99, months 1-12, days 0-31, days required).
struct Antiguedad
{
    // Tells which fields hold data: with true only semanas is filled, with false the other three,
    // where an omitted year or month stays at 0. r107 and r108 each take one form and skip the
    // other.
    bool enSemanas = false;
    int semanas = 0, anios = 0, meses = 0, dias = 0;
};

// Works in two passes: the text is first cut into number and letter pairs, then the letters and
// ranges are checked. "P2Y3M10D" becomes (2, Y), (3, M), (10, D). Missing and malformed text both
// give no value, so r109 has to test for presence itself.
std::optional<Antiguedad> LeeAntiguedad(std::optional<std::string_view> v)
{
    // Three characters are the shortest valid form, such as "P1W". This also ensures that the loop
    // below runs at least once.
    if (!v || v->size() < 3 || (*v)[0] != 'P')
        return std::nullopt;
    struct Grupo
    {
        int valor;
        char letra;
    };
    std::vector<Grupo> grupos;
    for (size_t i = 1; i < v->size();) {
        const size_t inicio = i;
        int valor = 0;
        while (i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9')
            valor = valor * 10 + ((*v)[i++] - '0');
        const size_t digitos = i - inicio;
        // No empty number, no leading zero but "0", no more than four digits.
        if (digitos == 0 || digitos > 4 || (digitos > 1 && (*v)[inicio] == '0') || i == v->size())
            return std::nullopt;
        // The test above rejected digits that run to the end of the text, so there is still a
        // character to read here. Any character is taken as the letter for now and judged in the
        // second pass.
        grupos.push_back({valor, (*v)[i++]});
    }
    Antiguedad a;
    // Weeks must stand alone. In "P2W3D" the W reaches the loop below, is not found in the
    // expected order and is rejected.
    if (grupos.size() == 1 && grupos[0].letra == 'W') {
        a.enSemanas = true;
        a.semanas = grupos[0].valor;
        return a;
    }
    const char orden[] = {'Y', 'M', 'D'};
    size_t k = 0;
    for (const Grupo &g : grupos) {
        // The position only moves forward, skipping letters that were omitted. A letter that is
        // repeated or comes too late runs off the end: in "P10D2M" the D uses up the last position
        // and the M finds none left.
        while (k < 3 && orden[k] != g.letra)
            ++k;
        if (k == 3)
            return std::nullopt;
        if (g.letra == 'Y' && (g.valor < 1 || g.valor > 99))
            return std::nullopt;
        if (g.letra == 'M' && (g.valor < 1 || g.valor > 12))
            return std::nullopt;
        // Zero days are accepted, unlike zero years or months, because the day group is mandatory:
        // exactly two years has to be written "P2Y0D".
        if (g.letra == 'D' && g.valor > 31)
            return std::nullopt;
        (g.letra == 'Y' ? a.anios : g.letra == 'M' ? a.meses : a.dias) = g.valor;
        // Steps past the letter just used, so that it cannot appear twice.
        ++k;
    }
    // Rejects forms without days, such as "P2Y3M". The list is not empty at this point, so reading
    // its last element is valid.
    if (grupos.back().letra != 'D')
        return std::nullopt;
    return a;
}

// Checks only the upper limit: declaring fewer weeks than have passed is accepted. Text that
// cannot be read is left to r109, and the form in years, months and days to r108.
void r107(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const auto a = LeeAntiguedad(r.at("Antigüedad"));
        const QDate inicio = Fecha(r.at("FechaInicioRelLaboral")), fin = Fecha(n.at("FechaFinalPago"));
        if (!a || !a->enSemanas || !inicio.isValid() || !fin.isValid())
            continue;
        const qint64 semanas = a->semanas;
        // Both end dates count as worked, hence the extra day, and incomplete weeks are dropped.
        // From 2024-01-01 to 2024-01-14 there are 14 days, so P2W passes and P3W is reported.
        const qint64 tope = (inicio.daysTo(fin) + 1) / 7;
        if (semanas > tope)
            c.informa(QStringLiteral("Antigüedad %1 pasa de las %2 semanas entre %3 y %4")
                          .arg(r.texto("Antigüedad"))
                          .arg(tope)
                          .arg(inicio.toString(Qt::ISODate), fin.toString(Qt::ISODate)),
                      QStringLiteral("≤ P%1W").arg(tope), r.texto("Antigüedad"));
    }
}

// Recomputes the seniority as a calendar difference and wants years and months to match exactly.
// From 2022-11-20 to 2024-03-15 the raw difference is 2 years, -8 months and -5 days, which the
// two borrows below turn into 1 year, 3 months and 24 days.
void r108(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const auto a = LeeAntiguedad(r.at("Antigüedad"));
        const QDate inicio = Fecha(r.at("FechaInicioRelLaboral")), fin = Fecha(n.at("FechaFinalPago"));
        // A start after the end has no meaningful difference; r106 reports that order.
        if (!a || a->enSemanas || !inicio.isValid() || !fin.isValid() || inicio > fin)
            continue;
        int y = fin.year() - inicio.year(), mes = fin.month() - inicio.month(), d = fin.day() - inicio.day();
        if (d < 0) {
            --mes;
            // Borrows the length of the month before the final date, found as the day before its
            // first day. In the example that is February 2024, and -5 + 29 gives 24.
            d += QDate(fin.year(), fin.month(), 1).addDays(-1).day();
        }
        // Has to come after the day borrow, which may itself take the months from 0 to -1.
        if (mes < 0) {
            --y;
            mes += 12;
        }
        const int ay = a->anios, am = a->meses, ad = a->dias;
        // One day more is accepted because the final day may or may not be counted: P1Y3M24D and
        // P1Y3M25D both pass in the example. The message gives the lower figure.
        if (ay != y || am != mes || (ad != d && ad != d + 1))
            c.informa(QStringLiteral("Antigüedad %1; de %2 a %3 van %4 años, %5 meses y %6 días")
                          .arg(r.texto("Antigüedad"), inicio.toString(Qt::ISODate), fin.toString(Qt::ISODate))
                          .arg(y)
                          .arg(mes)
                          .arg(d),
                      QStringLiteral("P%1Y%2M%3D").arg(y).arg(mes).arg(d), r.texto("Antigüedad"));
    }
}

// Also catches well-shaped text with values out of range, such as "P1Y13M5D", since
// LeeAntiguedad() rejects those too. A missing attribute is not reported here but by r095, when
// there is a RegistroPatronal.
void r109(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        if (!r.tiene("Antigüedad") || LeeAntiguedad(r.at("Antigüedad")))
            continue;
        const QString a = r.texto("Antigüedad");
        c.informa(QStringLiteral("Antigüedad \"%1\" no es PnW ni PnYnMnD").arg(a), QString(), a);
    }
}

void r110(Contexto &c)
{
    // (0|[1-9][0-9]{0,4})(\.[0-9]{1,3})?
    auto forma = [](std::string_view v) {
        // After the loop, i is the number of leading digits and also the position of whatever
        // follows them.
        size_t i = 0;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9')
            ++i;
        if (i == 0 || i > 5 || (i > 1 && v[0] == '0'))
            return false;
        if (i == v.size())
            return true;
        // The text is known to go on past the digits here, so the unsigned subtraction cannot wrap
        // around. For "15." it gives 0, which the next test rejects.
        const size_t decimales = v.size() - i - 1;
        if (v[i] != '.' || decimales < 1 || decimales > 3)
            return false;
        for (++i; i < v.size(); ++i) {
            if (v[i] < '0' || v[i] > '9')
                return false;
        }
        return true;
    };
    for (Nodo n : c.nominas) {
        const Importe d = Imp(n, "NumDiasPagados");
        // Shape and value are both needed: "0.000" has a valid shape but is below 0.001, and
        // "99999" is well formed but above 36160. A missing attribute is read as empty text, which
        // has no digits and is therefore reported.
        if (!forma(n.at("NumDiasPagados").value_or(std::string_view())) || d < Importe::DeMillonesimas(1000)
            || d > Importe::DeEntero(36160)) {
            const QString t = n.texto("NumDiasPagados");
            c.informa(
                QStringLiteral("NumDiasPagados \"%1\" fuera de 0.001 a 36160.000 o con más de tres decimales").arg(t),
                QString(), t);
        }
    }
}

// Compares the days paid with the length of the pay period, for ordinary payrolls only. A period
// with its dates reversed is skipped, as r105 reports it and its length would not be usable.
void r111(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const QDate ini = Fecha(n.at("FechaInicialPago")), fin = Fecha(n.at("FechaFinalPago"));
        if (n.at("TipoNomina") != Vista("O") || !ini.isValid() || !fin.isValid() || ini > fin)
            continue;
        const Importe dias = Imp(n, "NumDiasPagados");
        // Both ends belong to the period: from 1 to 15 January the difference is 14 and the period
        // has 15 days.
        const Importe periodo = Importe::DeEntero(ini.daysTo(fin) + 1);
        if (dias > periodo)
            c.informa(QStringLiteral("NumDiasPagados %1 pasa de los %2 días del periodo")
                          .arg(dias.textoExacto(), periodo.textoExacto()),
                      QStringLiteral("≤ %1").arg(periodo.textoExacto()), dias.textoExacto());
    }
}

void r112(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (n.at("TipoNomina") != Vista("O"))
            continue;
        const Vista p = n.hijo("Receptor").at("PeriodicidadPago");
        // Zero stands for "no ceiling", which is how the remaining codes and a missing one pass
        // through unchecked. The chain below follows the number of days, so code 10 sits between
        // 03 and 04.
        int maximo = 0;
        if (p == Vista("01"))
            maximo = 1;
        else if (p == Vista("02"))
            maximo = 7;
        else if (p == Vista("03"))
            maximo = 14;
        else if (p == Vista("10"))
            maximo = 10;
        else if (p == Vista("04"))
            maximo = 16;
        else if (p == Vista("05"))
            maximo = 31;
        else if (p == Vista("06"))
            maximo = 62;
        const Importe dias = Imp(n, "NumDiasPagados");
        // A positive maximum means that one of the codes above matched, so the code is known to
        // exist when the message reads it.
        if (maximo > 0 && dias > Importe::DeEntero(maximo))
            c.informa(QStringLiteral("NumDiasPagados %1 pasa de %2 días para PeriodicidadPago %3")
                          .arg(dias.textoExacto())
                          .arg(maximo)
                          .arg(Q(*p)),
                      QStringLiteral("≤ %1").arg(maximo), dias.textoExacto());
    }
}

// Looks at the form of the dates for the rules that silently skip unreadable ones, such as r105,
// r106 and r111. A date that is absent is not reported.
void r113(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // The start of employment is looked up through receptorN() because this rule runs for all
        // versions, and its place depends on the version.
        const std::pair<Nodo, const char *> fechas[] = {{n, "FechaPago"},
                                                        {n, "FechaInicialPago"},
                                                        {n, "FechaFinalPago"},
                                                        {receptorN(c, n), "FechaInicioRelLaboral"}};
        for (const auto &[nodo, nombre] : fechas) {
            const Vista v = nodo.at(nombre);
            if (!v)
                continue;
            const QDate f = Fecha(v);
            // The length is tested as well as the date itself, so a date followed by extra text
            // such as a time is refused. The years 1900 and 2099 are both accepted.
            if (v->size() != 10 || !f.isValid() || f.year() < 1900 || f.year() > 2099)
                c.informa(
                    QStringLiteral("%1 \"%2\" no es una fecha AAAA-MM-DD válida").arg(QString::fromUtf8(nombre), Q(*v)),
                    QString(), Q(*v));
        }
    }
}

}  // namespace

// Appends the rules to `t` and leaves what it already holds. The severity given here is the one
// r065 reads back; r064, r074 and r080 name another for some of their findings, so changing it in
// the table does not affect those.
void AgregaReglasNomina(std::vector<Regla> &t)
{
    // `siempre` is a null date, used for rules with no starting date. r059, r074 and r103 also
    // have it although they change in 2020, because they must run before that date too and choose
    // the reading themselves.
    const QDate siempre, revisionB(2020, 1, 1);
    t.insert(
        t.end(),
        {
            {"AUD-041", Severidad::Error, N12, siempre, "M17 NOM151", "[M17]", "TotalPercepciones o TotalOtrosPagos",
             r041},
            {"AUD-042", Severidad::Error, N12, siempre, "M17 NOM156", "[M17], [PAC-B]",
             "TotalPercepciones con nodo Percepciones", r042},
            {"AUD-043", Severidad::Error, N12, siempre, "M17 NOM157", "[M17]",
             "TotalPercepciones = sueldos + separación + jubilación", r043},
            {"AUD-044", Severidad::Error, N12, siempre, "M17 NOM158", "[M17]", "TotalDeducciones con nodo Deducciones",
             r044},
            {"AUD-045", Severidad::Error, N12, siempre, "M17 NOM159", "[M17]",
             "TotalDeducciones = otras deducciones + impuestos retenidos", r045},
            {"AUD-046", Severidad::Error, N12, siempre, "M17 NOM160", "[M17], [PAC-B]",
             "TotalOtrosPagos = suma de otros pagos", r046},
            {"AUD-047", Severidad::Error, N12, siempre, "M17 NOM189", "[M17]",
             "sueldos + separación + jubilación = gravado + exento", r047},
            {"AUD-048", Severidad::Error, N12, siempre, "M17 NOM190", "[M17]",
             "TotalSueldos = suma de percepciones de sueldos", r048},
            {"AUD-049", Severidad::Error, N12, siempre, "M17 NOM191", "[M17]",
             "TotalSeparacionIndemnizacion = 022 + 023 + 025", r049},
            {"AUD-050", Severidad::Error, N12, siempre, "M17 NOM192", "[M17]",
             "TotalJubilacionPensionRetiro = 039 + 044", r050},
            {"AUD-051", Severidad::Error, N12, siempre, "M17 NOM193", "[M17]", "TotalGravado = suma de ImporteGravado",
             r051},
            {"AUD-052", Severidad::Error, N12, siempre, "M17 NOM194", "[M17]", "TotalExento = suma de ImporteExento",
             r052},
            {"AUD-053", Severidad::Error, N12, siempre, "M17 NOM197", "[M17]",
             "TotalSueldos presente con percepciones de sueldos", r053},
            {"AUD-054", Severidad::Error, N12, siempre, "M17 NOM211", "[M17]",
             "TotalImpuestosRetenidos = deducciones 002", r054},
            {"AUD-055", Severidad::Error, N12, siempre, "M17 NOM212", "[M17]",
             "TotalImpuestosRetenidos sólo con deducción 002", r055},
            {"AUD-056", Severidad::Error, N12, siempre, "—", "[G33]",
             "TotalOtrasDeducciones = deducciones distintas de 002", r056},
            {"AUD-057", Severidad::Error, N12, siempre, "M17 NOM195", "[M17]", "percepción mayor que cero", r057},
            {"AUD-058", Severidad::Error, N12, siempre, "M17 NOM216", "[M17]", "deducción mayor que cero", r058},
            {"AUD-059", Severidad::Error, N12, siempre, "M17 NOM220; MB NOM220", "[M17], [PAC-B]",
             "otro pago mayor que cero (002 puede ser 0 desde 2020)", r059},
            {"AUD-060", Severidad::Error, N12, siempre, "M17 NOM204 / NOM205", "[M17]",
             "HorasExtra sólo y siempre en la percepción 019", r060},
            {"AUD-061", Severidad::Aviso, N12, siempre, "—", "heurística", "HorasExtra@ImportePagado = percepción 019",
             r061},
            {"AUD-062", Severidad::Error, N12, siempre, "M17 NOM206 / NOM207", "[M17], [PAC-B]",
             "Incapacidades = percepciones 014", r062},
            {"AUD-063", Severidad::Error, N12, siempre, "M17 NOM214 / NOM215", "[M17]",
             "Incapacidades = deducciones 006", r063},
            {"AUD-064", Severidad::Error, N12, siempre, "M17 NOM198", "[M17]",
             "SeparacionIndemnizacion con 022, 023 o 025", r064},
            {"AUD-065", Severidad::Error, N12, siempre, "M17 NOM199", "[M17]", "JubilacionPensionRetiro con 039 o 044",
             r065},
            {"AUD-066", Severidad::Error, N12, siempre, "M17 NOM200 / NOM209", "[M17]",
             "039: TotalUnaExhibicion, sin parcialidad ni monto diario", r066},
            {"AUD-067", Severidad::Error, N12, siempre, "M17 NOM201 / NOM210", "[M17]",
             "044: TotalParcialidad y MontoDiario", r067},
            {"AUD-068", Severidad::Error, N12, siempre, "—", "derivada de [M17]", "039 y 044 en la misma nómina", r068},
            {"AUD-069", Severidad::Error, N12, siempre, "M17 NOM202 / NOM203", "[M17]",
             "AccionesOTitulos sólo y siempre en la 045", r069},
            {"AUD-070", Severidad::Error, N12, siempre, "M17 NOM219", "[M17]", "SubsidioAlEmpleo en el otro pago 002",
             r070},
            {"AUD-071", Severidad::Error, V3x, revisionB, "MB NOM219", "[PAC-A], [PAC-B]",
             "SubsidioAlEmpleo sólo en 002, 007 y 008", r071},
            {"AUD-072", Severidad::Error, N12, siempre, "M17 NOM218", "[M17], [PAC-B]",
             "CompensacionSaldosAFavor sólo y siempre en el 004", r072},
            {"AUD-073", Severidad::Error, N12, siempre, "M17 NOM222", "[M17]", "SaldoAFavor ≥ RemanenteSalFav", r073},
            {"AUD-074", Severidad::Error, N12, siempre, "M17 NOM223; MB NOM223", "[M17], [PAC-A], [PAC-B]",
             "CompensacionSaldosAFavor@Año", r074},
            {"AUD-075", Severidad::Error, N12, siempre, "—", "[XSD12]", "CompensacionSaldosAFavor@Año desde 2016",
             r075},
            {"AUD-076", Severidad::Aviso, N12, siempre, "—", "[G33]", "TotalPagado = TotalSeparacionIndemnizacion",
             r076},
            {"AUD-077", Severidad::Aviso, N12, siempre, "—", "[G33]",
             "ingreso acumulable y no acumulable de la separación", r077},
            {"AUD-078", Severidad::Aviso, N12, siempre, "—", "heurística",
             "TotalUnaExhibicion / TotalParcialidad = percepciones", r078},
            {"AUD-079", Severidad::Error, N12, siempre, "M17 NOM221; MB NOM228", "[M17], [PAC-A], [PAC-B]",
             "subsidio pagado ≤ SubsidioCausado", r079},
            {"AUD-080", Severidad::Error, V3x, revisionB, "MB NOM221 & NOM229; M40 NOM101 & NOM108",
             "[PAC-A], [PAC-B], [M40], [SUB25]", "SubsidioCausado ≤ tope de la matriz", r080},
            {"AUD-081", Severidad::Aviso, V3x, siempre, "—", "[SUB25], [SUB26]",
             "SubsidioCausado ≤ subsidio legal del mes", r081},
            {"AUD-082", Severidad::Error, V3x, revisionB, "MB NOM226", "[PAC-A], [PAC-B]",
             "TipoRegimen 02 con otro pago 002, 007 u 008", r082},
            {"AUD-083", Severidad::Error, V3x, revisionB, "MB NOM227", "[PAC-A], [PAC-B]",
             "otros pagos 002, 007, 008 sólo con TipoRegimen 02", r083},
            {"AUD-084", Severidad::Aviso, V3x, siempre, "—", "heurística", "subsidio entregado junto con ISR retenido",
             r084},
            {"AUD-085", Severidad::Aviso, V3x, siempre, "—", "[SUB25], [SUB26]", "ingreso sobre el límite del subsidio",
             r085},
            {"AUD-086", Severidad::Error, V40, siempre, "—", "[REV-E]", "percepción 038 sólo gravada desde 2026", r086},
            {"AUD-087", Severidad::Error, N12, siempre, "M17 NOM177", "[M17], [PAC-B]",
             "TipoContrato 01–08 con TipoRegimen 02–04", r087},
            {"AUD-088", Severidad::Error, N12, siempre, "M17 NOM178", "[M17], [PAC-B]",
             "TipoContrato 09, 10, 99 con TipoRegimen 05–13, 99", r088},
            {"AUD-089", Severidad::Aviso, V3x, siempre, "—", "[CAT], [SINUBE]",
             "TipoRegimen 13 con percepción de separación", r089},
            {"AUD-090", Severidad::Aviso, V3x, siempre, "—", "heurística",
             "TipoRegimen 03, 04, 12 con percepción 039 o 044", r090},
            {"AUD-091", Severidad::Error, N12, siempre, "M17 NOM113 / NOM135", "[M17]",
             "sin Curp del emisor persona moral", r091},
            {"AUD-092", Severidad::Error, N12, siempre, "M17 NOM114 / NOM136", "[M17]",
             "Curp del emisor persona física", r092},
            {"AUD-093", Severidad::Error, N12, siempre, "M17 NOM162", "[M17], [PAC-B]",
             "RegistroPatronal con TipoContrato 01–08", r093},
            {"AUD-094", Severidad::Error, N12, siempre, "M17 NOM163", "[M17], [PAC-B]",
             "sin RegistroPatronal con TipoContrato 09, 10, 99", r094},
            {"AUD-095", Severidad::Error, N12, siempre, "M17 NOM164", "[M17]",
             "datos de seguridad social con RegistroPatronal", r095},
            {"AUD-096", Severidad::Error, N12, siempre, "M17 NOM168", "[M17]",
             "MontoRecursoPropio con OrigenRecurso IM", r096},
            {"AUD-097", Severidad::Error, N12, siempre, "M17 NOM169", "[M17]",
             "MontoRecursoPropio sólo con OrigenRecurso IM", r097},
            {"AUD-098", Severidad::Error, N12, siempre, "M17 NOM170", "[M17]",
             "MontoRecursoPropio < percepciones + otros pagos", r098},
            {"AUD-099", Severidad::Error, N12, siempre, "M17 NOM188", "[M17]", "PorcentajeTiempo suma 100", r099},
            {"AUD-100", Severidad::Error, N12, siempre, "M17 NOM183", "[M17]", "sin Banco con CLABE", r100},
            {"AUD-101", Severidad::Error, N12, siempre, "M17 NOM185", "[M17]",
             "Banco con cuenta de 10, 11 o 16 dígitos", r101},
            {"AUD-103", Severidad::Error, N12, siempre, "M17 NOM153; MB NOM153", "[M17], [PAC-B]",
             "PeriodicidadPago de la nómina ordinaria", r103},
            {"AUD-104", Severidad::Error, N12, siempre, "M17 NOM154", "[M17]",
             "PeriodicidadPago 99 en la nómina extraordinaria", r104},
            {"AUD-105", Severidad::Error, Todas, siempre, "M17 NOM155", "[M17]", "FechaInicialPago ≤ FechaFinalPago",
             r105},
            {"AUD-106", Severidad::Error, N12, siempre, "M17 NOM173", "[M17]", "FechaInicioRelLaboral ≤ FechaFinalPago",
             r106},
            {"AUD-107", Severidad::Error, N12, siempre, "M17 NOM174", "[M17], [PAC-B]", "Antigüedad en semanas", r107},
            {"AUD-108", Severidad::Error, N12, siempre, "M17 NOM175", "[M17], [PAC-B]",
             "Antigüedad en años, meses y días", r108},
            {"AUD-109", Severidad::Error, N12, siempre, "—", "[XSD12]", "forma de la Antigüedad", r109},
            {"AUD-110", Severidad::Error, N12, siempre, "—", "[XSD12], [S-PT]", "NumDiasPagados de 0.001 a 36160.000",
             r110},
            {"AUD-111", Severidad::Aviso, V3x, siempre, "—", "heurística", "NumDiasPagados ≤ días del periodo", r111},
            {"AUD-112", Severidad::Aviso, V3x, siempre, "—", "heurística", "NumDiasPagados ≤ días de la periodicidad",
             r112},
            {"AUD-113", Severidad::Error, Todas, siempre, "—", "[XSD-TD]", "fechas AAAA-MM-DD válidas", r113},
        });
}

}  // namespace auditoria
