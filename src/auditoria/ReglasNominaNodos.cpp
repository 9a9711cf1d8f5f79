// The nodes each type code of a line requires, and the amounts they carry (AUD-060 ... AUD-078).
// Each rule's row follows its function.

#include "auditoria/ReglasNomina_p.h"

namespace auditoria {

namespace {

using namespace nomina;

// Finding when the line of type `tipo` lacks the child `hijo` (`falta`),
// or a line of another type carries it (`sobra`, %1 the type).
void hijoDelTipo(Contexto &c, Lineas lineas, const char *atributo, const char *tipo, const char *hijo,
                 const QString &falta, const QString &sobra)
{
    // Each line gives at most one finding. A line without the type attribute does not equal
    // `tipo`, so it counts as another type and is reported if it carries the child.
    for (Nodo n : c.nominas) {
        for (Nodo x : lineas(n)) {
            const bool lleva = bool(x.hijo(hijo));
            const bool es = x.at(atributo) == Vista(tipo);
            if (es && !lleva)
                c.informa(falta);
            else if (!es && lleva)
                c.informa(sobra.arg(x.texto(atributo)));
        }
    }
}

// The same check serves AUD-069 and AUD-072, which change only the line list, the type code, the
// child and the texts. `Percepciones` is passed as a function, to be called for each payroll.
void r060(Contexto &c)
{
    hijoDelTipo(c, Percepciones, "TipoPercepcion", "019", "HorasExtra",
                QStringLiteral("la percepción 019 (horas extra) no tiene nodo HorasExtra"),
                QStringLiteral("la percepción %1 tiene HorasExtra; sólo la 019 las lleva"));
}

const Regla R060 = {"AUD-060",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM204 / NOM205",
                    "[M17]",
                    "HorasExtra sólo y QDate() en la percepción 019",
                    r060};

void r061(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo p : Percepciones(n)) {
            // A 019 line without the node is already reported by AUD-060; comparing it here would
            // add a second finding for the same omission.
            if (p.at("TipoPercepcion") != Vista("019") || !p.hijo("HorasExtra"))
                continue;
            // The comparison is made line by line, not over the payroll: two 019 lines must each
            // agree with their own HorasExtra nodes. Several nodes under one line are added
            // together.
            c.comparaImporte(QStringLiteral("suma de HorasExtra@ImportePagado"),
                             Suma(p.hijos("HorasExtra"), "ImportePagado"),
                             QStringLiteral("gravado + exento de la percepción 019"), monto(p));
        }
    }
}

const Regla R061 = {
    "AUD-061", Severidad::Aviso, N12, QDate(), "—", "heurística", "HorasExtra@ImportePagado = percepción 019", r061};

// The lines of incapacity (`s`, their sum) against the Incapacidades node.
void incapacidades(Contexto &c, Nodo n, std::optional<Importe> s, const char *lineas, const QString &falta)
{
    // The test is for a value, not for a nonzero amount: a sum of zero still requires the node,
    // while an empty one ends the check.
    if (!s)
        return;
    // A missing node is reported as such and not compared, so it does not also produce a
    // difference in amounts.
    if (!n.hijo("Incapacidades"))
        c.informa(falta);
    else
        c.comparaImporte(QStringLiteral("suma de Incapacidad@ImporteMonetario"),
                         Suma(n.hijo("Incapacidades").hijos("Incapacidad"), "ImporteMonetario"),
                         QString::fromUtf8(lineas), *s);
}

void r062(Contexto &c)
{
    for (Nodo n : c.nominas)
        incapacidades(c, n, sumaSi(Percepciones(n), "TipoPercepcion", Es{"014"}, monto), "percepciones 014",
                      QStringLiteral("hay percepción 014 (incapacidad) y no hay nodo Incapacidades"));
}

const Regla R062 = {"AUD-062",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM206 / NOM207",
                    "[M17], [PAC-B]",
                    "Incapacidades = percepciones 014",
                    r062};

void r063(Contexto &c)
{
    for (Nodo n : c.nominas)
        incapacidades(c, n, sumaSi(Deducciones(n), "TipoDeduccion", Es{"006"}, importe), "deducciones 006",
                      QStringLiteral("hay deducción 006 (incapacidad) y no hay nodo Incapacidades"));
}

const Regla R063 = {
    "AUD-063", Severidad::Error, N12, QDate(), "M17 NOM214 / NOM215", "[M17]", "Incapacidades = deducciones 006", r063};

// The node (and its total) that the percepciones `tipos` (`lista` in
// words) require; a node without them is reported at `sobra`.
void nodoDeTipos(Contexto &c, std::initializer_list<const char *> tipos, const char *lista, const char *nodo,
                 const char *total, Severidad sobra)
{
    // The three outcomes exclude one another, so a payroll gives at most one finding. The node is
    // looked for before its total: if both are missing, only the node is reported.
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        const bool hayTipo = hayPercepcion(n, tipos);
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

// Lines without the node or its total are reported under the rule's own row, but a node without
// lines is lowered to a notice.
void r064(Contexto &c)
{
    nodoDeTipos(c, {"022", "023", "025"}, "022, 023 o 025", "SeparacionIndemnizacion", "TotalSeparacionIndemnizacion",
                Severidad::Aviso);
}

const Regla R064 = {
    "AUD-064", Severidad::Error, N12, QDate(), "M17 NOM198", "[M17]", "SeparacionIndemnizacion con 022, 023 o 025",
    r064};

void r065(Contexto &c)
{
    // Passes on the severity of the running rule, so the reverse case follows the row below if
    // that is changed, unlike the fixed notice in AUD-064.
    nodoDeTipos(c, {"039", "044"}, "039 o 044", "JubilacionPensionRetiro", "TotalJubilacionPensionRetiro",
                c.regla->severidad);
}

const Regla R065 = {
    "AUD-065", Severidad::Error, N12, QDate(), "M17 NOM199", "[M17]", "JubilacionPensionRetiro con 039 o 044", r065};

// With percepciones `tipo` and none `otro`, JubilacionPensionRetiro
// carries TotalUnaExhibicion (`unaExhibicion`) or else TotalParcialidad
// and MontoDiario, never both forms.
void formaJubilacion(Contexto &c, const char *tipo, const char *otro, bool unaExhibicion, const QString &mensaje)
{
    for (Nodo n : c.nominas) {
        // A payroll with both types is left out because the two forms contradict each other;
        // AUD-068 reports it.
        if (!hayPercepcion(n, {tipo}) || hayPercepcion(n, {otro}))
            continue;
        const Nodo j = n.hijo("Percepciones").hijo("JubilacionPensionRetiro");
        // One flag covers both forms: TotalUnaExhibicion must be present exactly when it is true,
        // the other two exactly when it is false. With true, a node carrying TotalUnaExhibicion
        // and MontoDiario fails on the last test. Several deviations still give one finding, and
        // an absent node is left to AUD-065.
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

const Regla R066 = {"AUD-066",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM200 / NOM209",
                    "[M17]",
                    "039: TotalUnaExhibicion, sin parcialidad ni monto diario",
                    r066};

void r067(Contexto &c)
{
    formaJubilacion(c, "044", "039", false,
                    QStringLiteral("percepción 044 (parcialidades): JubilacionPensionRetiro debe llevar "
                                   "TotalParcialidad y MontoDiario y no TotalUnaExhibicion"));
}

const Regla R067 = {
    "AUD-067", Severidad::Error, N12, QDate(), "M17 NOM201 / NOM210", "[M17]", "044: TotalParcialidad y MontoDiario",
    r067};

// AUD-066 and AUD-067 each skip a payroll that has both types, so without this rule the mixture
// would go by in silence. It is reported from the lines alone, whether or not the node exists.
void r068(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (hayPercepcion(n, {"039"}) && hayPercepcion(n, {"044"}))
            c.informa(QStringLiteral("hay percepciones 039 y 044 en la misma nómina; un solo nodo "
                                     "JubilacionPensionRetiro no puede cumplir con ambas"));
    }
}

const Regla R068 = {"AUD-068", Severidad::Error, N12, QDate(), "—", "derivada de [M17]", "039 y 044 en la misma nómina",
                    r068};

void r069(Contexto &c)
{
    hijoDelTipo(c, Percepciones, "TipoPercepcion", "045", "AccionesOTitulos",
                QStringLiteral("la percepción 045 no tiene nodo AccionesOTitulos"),
                QStringLiteral("la percepción %1 tiene AccionesOTitulos; sólo la 045 lo lleva"));
}

const Regla R069 = {"AUD-069",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM202 / NOM203",
                    "[M17]",
                    "AccionesOTitulos sólo y QDate() en la 045",
                    r069};

// Covers one direction only, so hijoDelTipo does not fit: other types may carry the node too, and
// AUD-071 limits which.
void r070(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            if (o.at("TipoOtroPago") == Vista("002") && !o.hijo("SubsidioAlEmpleo"))
                c.informa(QStringLiteral("el otro pago 002 no tiene nodo SubsidioAlEmpleo"));
        }
    }
}

const Regla R070 = {
    "AUD-070", Severidad::Error, N12, QDate(), "M17 NOM219", "[M17]", "SubsidioAlEmpleo en el otro pago 002", r070};

void r071(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            // Types 007 and 008 may carry the node but are not obliged to, while 002 must under
            // AUD-070. A line without a type that has the node is reported as well.
            if (o.hijo("SubsidioAlEmpleo") && !en(o.at("TipoOtroPago"), {"002", "007", "008"}))
                c.informa(QStringLiteral("el otro pago %1 tiene SubsidioAlEmpleo; sólo 002, 007 y 008 lo llevan")
                              .arg(o.texto("TipoOtroPago")));
        }
    }
}

// The prohibition has its own row because its scope differs from that of AUD-070: other versions,
// and a date taken from revision B instead of an empty one.
const Regla R071 = {"AUD-071",
                    Severidad::Error,
                    V3x,
                    InicioDe(Revision::B),
                    "MB NOM219",
                    "[PAC-A], [PAC-B]",
                    "SubsidioAlEmpleo sólo en 002, 007 y 008",
                    r071};

void r072(Contexto &c)
{
    hijoDelTipo(c, OtrosPagos, "TipoOtroPago", "004", "CompensacionSaldosAFavor",
                QStringLiteral("el otro pago 004 no tiene nodo CompensacionSaldosAFavor"),
                QStringLiteral("el otro pago %1 tiene CompensacionSaldosAFavor; sólo el 004 lo lleva"));
}

const Regla R072 = {"AUD-072",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM218",
                    "[M17], [PAC-B]",
                    "CompensacionSaldosAFavor sólo y QDate() en el 004",
                    r072};

void r073(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            const Nodo k = o.hijo("CompensacionSaldosAFavor");
            // Equal amounts pass. The test on `k` comes first, so lines without the node are not
            // compared.
            if (k && Imp(k, "SaldoAFavor") < Imp(k, "RemanenteSalFav"))
                c.informa(QStringLiteral("SaldoAFavor %1 es menor que RemanenteSalFav %2")
                              .arg(Imp(k, "SaldoAFavor").textoExacto(), Imp(k, "RemanenteSalFav").textoExacto()),
                          QStringLiteral("≥ %1").arg(Imp(k, "RemanenteSalFav").textoExacto()),
                          Imp(k, "SaldoAFavor").textoExacto());
        }
    }
}

const Regla R073 = {"AUD-073", Severidad::Error, N12, QDate(), "M17 NOM222", "[M17]", "SaldoAFavor ≥ RemanenteSalFav",
                    r073};

// Returns -1 for a missing value or one that is not a whole number, because toInt gives 0 on
// failure and that could be mistaken for a year. AUD-074 skips negative results, while AUD-075
// lets them fall below its minimum.
int anioDe(Vista v)
{
    bool ok = false;
    const int a = v ? Q(*v).toInt(&ok) : 0;
    return ok ? a : -1;
}

// Applies one of two readings. Before revision B the year must be earlier than that of the
// comprobante; from it on, the year is measured against FechaPago, and the older reading only
// decides the severity.
void r074(Contexto &c)
{
    // Both readings use the year of this date, the second one for its severity, so nothing can be
    // judged without it.
    if (!c.fecha.isValid())
        return;
    const bool revisionB = c.rige(Revision::B);
    for (Nodo n : c.nominas) {
        const QDate pago = Fecha(n.at("FechaPago"));
        for (Nodo o : OtrosPagos(n)) {
            const Nodo k = o.hijo("CompensacionSaldosAFavor");
            const int anio = anioDe(k.at("Año"));
            // `k` is tested only after its attribute has been read, so at() has to work on an
            // absent node. Text that is not a number is left to AUD-075.
            if (!k || anio < 0)
                continue;
            // The same year already fails: for a comprobante of 2018, 2017 passes and 2018 does
            // not.
            const bool falla17 = anio >= c.fecha.year();
            if (!revisionB) {
                if (falla17)
                    c.informa(QStringLiteral("CompensacionSaldosAFavor@Año %1 no es anterior al año del comprobante %2")
                                  .arg(anio)
                                  .arg(c.fecha.year()),
                              QStringLiteral("< %1").arg(c.fecha.year()), QString::number(anio));
                continue;
            }
            if (!pago.isValid())
                continue;
            const int y = pago.year();
            // The year before the payment is accepted, and in December the year of the payment
            // too. With FechaPago 2023-12-15 both 2022 and 2023 pass; with 2023-06-15 only 2022
            // does. A pass here ends the check even if `falla17` is true.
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

const Regla R074 = {"AUD-074",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM223; MB NOM223",
                    "[M17], [PAC-A], [PAC-B]",
                    "CompensacionSaldosAFavor@Año",
                    r074};

void r075(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo o : OtrosPagos(n)) {
            const Nodo k = o.hijo("CompensacionSaldosAFavor");
            const int anio = anioDe(k.at("Año"));
            // The year comes back as -1 when the text is not a number, so such text is reported
            // here too. The test on tiene keeps a missing attribute from being reported as a year
            // that is too early. The message shows the original text, not the number.
            if (k && k.tiene("Año") && anio < 2016)
                c.informa(QStringLiteral("CompensacionSaldosAFavor@Año %1 es anterior a 2016").arg(k.texto("Año")),
                          QStringLiteral("≥ 2016"), k.texto("Año"));
        }
    }
}

const Regla R075 = {
    "AUD-075", Severidad::Error, N12, QDate(), "—", "[XSD12]", "CompensacionSaldosAFavor@Año desde 2016", r075};

void r076(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        // The total sits on Percepciones and the amount paid on its child. Without the child there
        // is nothing to compare; AUD-064 reports its absence when the lines require it.
        if (const Nodo s = p.hijo("SeparacionIndemnizacion"))
            c.comparaImporte(QStringLiteral("SeparacionIndemnizacion@TotalPagado"), Imp(s, "TotalPagado"),
                             QStringLiteral("TotalSeparacionIndemnizacion"), Imp(p, "TotalSeparacionIndemnizacion"));
    }
}

const Regla R076 = {
    "AUD-076", Severidad::Aviso, N12, QDate(), "—", "[G33]", "TotalPagado = TotalSeparacionIndemnizacion", r076};

void r077(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo s = n.hijo("Percepciones").hijo("SeparacionIndemnizacion");
        if (!s)
            continue;
        // Art. 95 splits the taxable part of the payment: up to the last
        // ordinary monthly salary it is accumulated, the rest is not; the
        // exempt part is neither.
        Importe gravado;
        // Only the taxable amounts of the separation lines are added, not `monto`, which would
        // bring in the exempt part.
        for (Nodo p : Percepciones(n)) {
            if (esSeparacion(p.at("TipoPercepcion")))
                gravado += Imp(p, "ImporteGravado");
        }
        const Importe sueldo = Imp(s, "UltimoSueldoMensOrd");
        const Importe acumulable = std::min(gravado, sueldo);
        // The floor of zero covers a taxable part below the salary. With 100000 taxable and a
        // salary of 30000 the split is 30000 and 70000; with 20000 taxable it is 20000 and 0, not
        // -10000.
        const Importe noAcumulable = std::max(Importe(), gravado - sueldo);
        // The second figure is compared only when the first call returns true. Both derive from
        // the same `gravado` and `sueldo`, so one wrong base does not have to be reported twice.
        if (c.comparaImporte(QStringLiteral("IngresoAcumulable"), Imp(s, "IngresoAcumulable"),
                             QStringLiteral("menor de la parte gravada (022, 023, 025) y UltimoSueldoMensOrd"),
                             acumulable))
            c.comparaImporte(QStringLiteral("IngresoNoAcumulable"), Imp(s, "IngresoNoAcumulable"),
                             QStringLiteral("parte gravada − UltimoSueldoMensOrd"), noAcumulable);
    }
}

const Regla R077 = {
    "AUD-077", Severidad::Aviso, N12, QDate(), "—", "[G33]", "ingreso acumulable y no acumulable de la separación",
    r077};

void r078(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo j = n.hijo("Percepciones").hijo("JubilacionPensionRetiro");
        if (!j)
            continue;
        // Kept apart so that each total is checked against its own type, even in a payroll that
        // has both.
        Importe s039, s044;
        for (Nodo p : Percepciones(n)) {
            if (p.at("TipoPercepcion") == Vista("039"))
                s039 += monto(p);
            else if (p.at("TipoPercepcion") == Vista("044"))
                s044 += monto(p);
        }
        // Presence of the lines is tested, not their sum, so lines that add up to zero are still
        // compared. A missing total is skipped because AUD-066 reports it.
        if (hayPercepcion(n, {"039"}) && j.tiene("TotalUnaExhibicion"))
            c.comparaImporte(QStringLiteral("TotalUnaExhibicion"), Imp(j, "TotalUnaExhibicion"),
                             QStringLiteral("percepciones 039"), s039);
        // The same conditions for type 044, whose missing total belongs to AUD-067. MontoDiario is
        // not compared with any amount.
        if (hayPercepcion(n, {"044"}) && j.tiene("TotalParcialidad"))
            c.comparaImporte(QStringLiteral("TotalParcialidad"), Imp(j, "TotalParcialidad"),
                             QStringLiteral("percepciones 044"), s044);
    }
}

const Regla R078 = {"AUD-078",
                    Severidad::Aviso,
                    N12,
                    QDate(),
                    "—",
                    "heurística",
                    "TotalUnaExhibicion / TotalParcialidad = percepciones",
                    r078};

}  // namespace

// Appends the rows in code order after whatever `t` already holds. The list is kept by hand, so a
// rule that is defined above but not named here does not enter the table.
void AgregaReglasNodos(std::vector<Regla> &t)
{
    t.insert(t.end(), {R060, R061, R062, R063, R064, R065, R066, R067, R068, R069, R070, R071, R072, R073, R074, R075,
                       R076, R077, R078});
}

}  // namespace auditoria
