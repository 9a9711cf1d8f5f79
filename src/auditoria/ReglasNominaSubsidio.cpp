// The employment subsidy and the regime of the employee (AUD-079 ... AUD-090).
// Each rule's row follows its function.

#include "auditoria/ReglasNomina_p.h"

namespace auditoria {

namespace {

using namespace nomina;

void r079(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            const Nodo s = o.hijo("SubsidioAlEmpleo");
            // Both conditions come before the comparison: another payment type is not the subsidy,
            // and without the SubsidioAlEmpleo child there is no SubsidioCausado to hold the
            // payment against.
            if (o.at("TipoOtroPago") != Vista("002") || !s)
                continue;
            const Importe importe = Imp(o, "Importe"), causado = Imp(s, "SubsidioCausado");
            // The tolerance is added to the caused amount, so an excess up to and including it
            // passes. Only the upper side is bounded: paying less than was caused is no finding.
            if (importe > causado + ToleranciaImporte)
                c.informa(QStringLiteral("subsidio pagado %1 mayor que SubsidioCausado %2 (diferencia %3)")
                              .arg(importe.textoExacto(), causado.textoExacto(), (importe - causado).textoExacto()),
                          QStringLiteral("≤ %1").arg(causado.textoExacto()), importe.textoExacto());
        }
    }
}

const Regla R079 = {"AUD-079",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM221; MB NOM228",
                    "[M17], [PAC-A], [PAC-B]",
                    "subsidio pagado ≤ SubsidioCausado",
                    r079};

// The legal cap of the subsidy for a payroll of `dias` paid on `pago`:
// the month's maximum, prorated below 28 days.
std::optional<Importe> topeLegal(const Contexto &c, QDate pago, Importe dias)
{
    const auto mensual = c.cifras.valor(u"subsidio_tope_mensual", pago);
    // An empty result means there is no figure for that payment date, not a cap of zero. Callers
    // must keep the two apart: r080 then leaves its error as it is, and r081 skips the payroll.
    if (!mensual)
        return std::nullopt;
    // Zero or negative days get the whole month's cap. Prorating them would give a cap of zero or
    // less, and any subsidy above the tolerance would become a finding.
    if (dias >= Importe::DeEntero(28) || dias <= Importe())
        return *mensual;
    // 30400000 millionths are 30.4, the average days of a month. With a monthly cap of 304.00,
    // 15.2 days give a factor of 0.5 and a cap of 152.00. There is a step at the threshold: 27
    // days are prorated and 28 take the full amount.
    return mensual->por(dias.entre(Importe::DeMillonesimas(30400000)), 2);
}

void r080(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Importe dias = Imp(n, "NumDiasPagados");
        const QDate pago = Fecha(n.at("FechaPago"));
        // The matrix figures are looked up by the voucher's date, whereas topeLegal goes by the
        // payment date, so the two caps of one payroll can come from different periods.
        const auto tope = c.cifras.valor(u"matriz_subsidio_tope", c.fecha);
        const auto diario = c.cifras.valor(u"matriz_subsidio_tope_diario", c.fecha);
        if (!tope || !diario)
            continue;
        // Up to 31 days the monthly cap applies whole, even to a payroll of 7 days; 40 days get 40
        // times the daily cap. Short periods are prorated only in topeLegal.
        const Importe limite = dias > Importe::DeEntero(31) ? diario->por(dias, 2) : *tope;
        for (Nodo o : OtrosPagos(n)) {
            const Nodo s = o.hijo("SubsidioAlEmpleo");
            if (!s)
                continue;
            const Importe causado = Imp(s, "SubsidioCausado");
            // This comparison is exact, while the legal one below allows ToleranciaImporte.
            if (causado <= limite)
                continue;
            Severidad sev = Severidad::Error;
            QString nota;
            // The amount is already over the matrix cap here. If it still fits the legal cap for
            // the payment date, the finding drops to a notice and `nota` says why; with no legal
            // figure it stays an error. Only payments of 2025 and 2026 get this second look.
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

// Unlike R079 and R081, this row carries a date, the start of revision B.
const Regla R080 = {"AUD-080",
                    Severidad::Error,
                    V3x,
                    InicioDe(Revision::B),
                    "MB NOM221 & NOM229; M40 NOM101 & NOM108",
                    "[PAC-A], [PAC-B], [M40], [SUB25]",
                    "SubsidioCausado ≤ tope de la matriz",
                    r080};

void r081(Contexto &c)
{
    // Before the decree of May 2024 the subsidy came from period tables, not
    // from a monthly amount prorated by days: no cap can be derived then.
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        // The payment date also selects the figure in topeLegal, so a payroll without a valid one
        // cannot be judged and is skipped.
        if (!pago.isValid() || pago < QDate(2024, 5, 1))
            continue;
        const auto tope = topeLegal(c, pago, Imp(n, "NumDiasPagados"));
        if (!tope)
            continue;
        for (Nodo o : OtrosPagos(n)) {
            const Importe causado = Imp(o.hijo("SubsidioAlEmpleo"), "SubsidioCausado");
            // Measured against the legal cap alone, without regard to the matrix. An amount above
            // both caps can therefore be reported by r080 and again here.
            if (causado > *tope + ToleranciaImporte)
                c.informa(QStringLiteral("SubsidioCausado %1 mayor que el subsidio legal de %2 para %3 (diferencia %4)")
                              .arg(causado.textoExacto(), tope->textoExacto(), pago.toString(QStringLiteral("yyyy-MM")),
                                   (causado - *tope).textoExacto()),
                          QStringLiteral("≤ %1").arg(tope->textoExacto()), causado.textoExacto());
        }
    }
}

const Regla R081 = {
    "AUD-081", Severidad::Aviso, V3x, QDate(), "—", "[SUB25], [SUB26]", "SubsidioCausado ≤ subsidio legal del mes",
    r081};

void r082(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (n.hijo("Receptor").at("TipoRegimen") != Vista("02"))
            continue;
        // The first branch wants at least one of the three codes, the second refuses 002 beside
        // either of the others. They exclude each other, so a payroll gets one finding at most:
        // 002 with 007 falls into the second, and 007 with 008 passes.
        if (!hayOtroPago(n, {"002", "007", "008"}))
            c.informa(QStringLiteral("TipoRegimen 02 sin otro pago 002, 007 u 008 (subsidio para el empleo)"));
        else if (hayOtroPago(n, {"002"}) && hayOtroPago(n, {"007", "008"}))
            c.informa(QStringLiteral("el otro pago 002 no puede ir junto con el 007 o el 008"));
    }
}

const Regla R082 = {"AUD-082",
                    Severidad::Error,
                    V3x,
                    InicioDe(Revision::B),
                    "MB NOM226",
                    "[PAC-A], [PAC-B]",
                    "TipoRegimen 02 con otro pago 002, 007 u 008",
                    r082};

void r083(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista regimen = n.hijo("Receptor").at("TipoRegimen");
        // Converse of r082, starting from the payment instead of the regime. The three codes are
        // written out in both rules and must be changed together.
        if (regimen != Vista("02") && hayOtroPago(n, {"002", "007", "008"}))
            c.informa(QStringLiteral("otro pago de subsidio (002, 007 u 008) %1; sólo el TipoRegimen 02 lo lleva")
                          .arg(conValor("TipoRegimen", regimen)));
    }
}

const Regla R083 = {"AUD-083",
                    Severidad::Error,
                    V3x,
                    InicioDe(Revision::B),
                    "MB NOM227",
                    "[PAC-A], [PAC-B]",
                    "otros pagos 002, 007, 008 sólo con TipoRegimen 02",
                    r083};

void r084(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Importe isr = Imp(n.hijo("Deducciones"), "TotalImpuestosRetenidos");
        if (isr <= Importe())
            continue;
        for (Nodo o : OtrosPagos(n)) {
            // A 002 payment of 0.00 does not count as subsidy handed over and may stand beside
            // withheld ISR.
            if (o.at("TipoOtroPago") == Vista("002") && Imp(o, "Importe") > Importe()) {
                c.informa(QStringLiteral("se entrega subsidio %1 y se retiene ISR %2 en la misma nómina")
                              .arg(Imp(o, "Importe").textoExacto(), isr.textoExacto()));
                // One finding per payroll is enough; a further 002 line would only repeat it with
                // the same ISR.
                break;
            }
        }
    }
}

const Regla R084 = {
    "AUD-084", Severidad::Aviso, V3x, QDate(), "—", "heurística", "subsidio entregado junto con ISR retenido", r084};

void r085(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        if (!pago.isValid() || pago < QDate(2024, 5, 1))
            continue;
        Importe causado;
        // Adds up the subsidy over the whole payroll, because the limit below is on the employee's
        // income and not on a single payment.
        for (Nodo o : OtrosPagos(n))
            causado += Imp(o.hijo("SubsidioAlEmpleo"), "SubsidioCausado");
        const auto limite = c.cifras.valor(u"subsidio_limite_ingreso", pago);
        // The income limit matters only when some subsidy was caused, and without a figure for the
        // payment date there is nothing to compare with.
        if (causado <= Importe() || !limite)
            continue;
        Importe ingreso;
        for (Nodo p : Percepciones(n)) {
            // Separation pay is kept out of the income; a single large severance would otherwise
            // be scaled up as if it were monthly pay.
            if (!esSeparacion(p.at("TipoPercepcion")))
                ingreso += monto(p);
        }
        const Importe dias = Imp(n, "NumDiasPagados");
        // Reverse of the proration in topeLegal: the income of a short period is raised to a month
        // of 30.4 days. 5000.00 for 15.2 days is doubled to 10000.00. The test for more than zero
        // days keeps zero from becoming the divisor; from 28 days on the income is taken as it
        // stands.
        if (dias < Importe::DeEntero(28) && dias > Importe())
            ingreso = ingreso.por(Importe::DeMillonesimas(30400000).entre(dias), 2);
        if (ingreso > *limite)
            c.informa(QStringLiteral("ingreso mensual %1 mayor que el límite del subsidio %2 y SubsidioCausado %3")
                          .arg(ingreso.textoExacto(), limite->textoExacto(), causado.textoExacto()),
                      QStringLiteral("≤ %1").arg(limite->textoExacto()), ingreso.textoExacto());
    }
}

const Regla R085 = {
    "AUD-085", Severidad::Aviso, V3x, QDate(), "—", "[SUB25], [SUB26]", "ingreso sobre el límite del subsidio", r085};

void r086(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        // The payment date decides, not the voucher's: a payment made before revision E is left
        // alone even if its voucher is dated later.
        if (!pago.isValid() || pago < InicioDe(Revision::E))
            continue;
        for (Nodo p : Percepciones(n)) {
            if (p.at("TipoPercepcion") == Vista("038") && Imp(p, "ImporteExento") > Importe())
                c.informa(QStringLiteral("la percepción 038 tiene ImporteExento %1; desde 2026 sólo es gravada")
                              .arg(Imp(p, "ImporteExento").textoExacto()),
                          QStringLiteral("0.00"), Imp(p, "ImporteExento").textoExacto());
        }
    }
}

const Regla R086 = {"AUD-086", Severidad::Error, V40, QDate(), "—", "[REV-E]", "percepción 038 sólo gravada desde 2026",
                    r086};

// The regimes (`permitidos` in words) that the contracts `contrato` accepts call for.
void regimenDeContrato(Contexto &c, bool (*contrato)(Vista), std::initializer_list<const char *> regimenes,
                       const QString &permitidos)
{
    // `regimenes` may be read only during the call: the array behind a braced list dies when the
    // caller's statement ends, so it must not be stored. Contracts that `contrato` refuses give no
    // finding, whatever their regime.
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        if (contrato(r.at("TipoContrato")) && !en(r.at("TipoRegimen"), regimenes))
            c.informa(QStringLiteral("TipoContrato %1 pide TipoRegimen %2; es %3")
                          .arg(r.texto("TipoContrato"), permitidos, r.texto("TipoRegimen")),
                      permitidos, r.texto("TipoRegimen"));
    }
}

void r087(Contexto &c)
{
    // The codes and their wording are separate arguments, and nothing checks that they agree. A
    // change to the list has to be repeated in the text, which the finding shows as the expected
    // value.
    regimenDeContrato(c, contratoLaboral, {"02", "03", "04"}, QStringLiteral("02, 03 o 04"));
}

const Regla R087 = {"AUD-087",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM177",
                    "[M17], [PAC-B]",
                    "TipoContrato 01–08 con TipoRegimen 02–04",
                    r087};

void r088(Contexto &c)
{
    // The wording "05 a 13 o 99" stands for the ten codes listed one by one. None of them is in
    // r087's list, so no regime suits both groups of contracts.
    regimenDeContrato(c, contratoNoLaboral, {"05", "06", "07", "08", "09", "10", "11", "12", "13", "99"},
                      QStringLiteral("05 a 13 o 99"));
}

const Regla R088 = {"AUD-088",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM178",
                    "[M17], [PAC-B]",
                    "TipoContrato 09, 10, 99 con TipoRegimen 05–13, 99",
                    r088};

void r089(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Works in one direction: regime 13 asks for one of these perceptions, but finding them
        // under another regime is not reported here.
        if (n.hijo("Receptor").at("TipoRegimen") == Vista("13") && !hayPercepcion(n, {"022", "023", "025"}))
            c.informa(QStringLiteral("TipoRegimen 13 (indemnización o separación) sin percepción 022, 023 o 025"));
    }
}

const Regla R089 = {
    "AUD-089", Severidad::Aviso, V3x, QDate(), "—", "[CAT], [SINUBE]", "TipoRegimen 13 con percepción de separación",
    r089};

void r090(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista t = n.hijo("Receptor").at("TipoRegimen");
        // The dereference in the message relies on en() having matched first, so `t` holds 03, 04
        // or 12 at that point.
        if (en(t, {"03", "04", "12"}) && !hayPercepcion(n, {"039", "044"}))
            c.informa(QStringLiteral("TipoRegimen %1 (jubilados o pensionados) sin percepción 039 o 044").arg(Q(*t)));
    }
}

const Regla R090 = {
    "AUD-090", Severidad::Aviso, V3x, QDate(), "—", "heurística", "TipoRegimen 03, 04, 12 con percepción 039 o 044",
    r090};

}  // namespace

void AgregaReglasSubsidio(std::vector<Regla> &t)
{
    // Only rows listed here leave the unnamed namespace. They are added behind the caller's
    // existing ones, in order of rule number.
    t.insert(t.end(), {R079, R080, R081, R082, R083, R084, R085, R086, R087, R088, R089, R090});
}

}  // namespace auditoria
