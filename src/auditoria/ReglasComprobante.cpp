// Rules on the voucher that carries the payroll: its fixed values and its
// arithmetic against the payroll totals (AUD-001 ... AUD-040).

#include "auditoria/Reglas_p.h"
#include "shell/Ayudas.h"

#include <QRegularExpression>

namespace auditoria {

namespace {

using Vista = std::optional<std::string_view>;

// Quotes keep an empty value apart from a missing one: the first shows as "" and the second as the
// word ausente.
QString muestra(Vista v)
{
    return v ? QStringLiteral("\"%1\"").arg(Q(*v)) : QStringLiteral("ausente");
}

// Finding when the attribute (required) is not `valor`.
void exige(Contexto &c, Nodo n, const char *nombre, const char *valor, const QString &etiqueta)
{
    // The comparison is exact, upper and lower case included, so "Egreso" is not "egreso". A
    // missing attribute gets its own message and an empty found value, so one call gives at most
    // one finding.
    const Vista v = n.at(nombre);
    if (!v)
        c.informa(QStringLiteral("falta %1; debe ser \"%2\"").arg(etiqueta, QString::fromUtf8(valor)),
                  QString::fromUtf8(valor), QString());
    else if (v != Vista(valor))
        c.informa(QStringLiteral("%1 es %2; debe ser \"%3\"").arg(etiqueta, muestra(v), QString::fromUtf8(valor)),
                  QString::fromUtf8(valor), Texto(v));
}

// Counterpart of exige: the finding is that the attribute exists. The test is on the optional, not
// on its text, so an empty value that is present counts as well.
void prohibe(Contexto &c, Nodo n, const char *nombre, const QString &etiqueta)
{
    if (const Vista v = n.at(nombre))
        c.informa(QStringLiteral("%1 está presente (%2); debe omitirse").arg(etiqueta, muestra(v)), QString(), Q(*v));
}

// Finding `mensaje` (its %1 the value shown) for a value of the wrong form;
// "falta <nombre>" when there is none.
void malFormado(Contexto &c, Vista v, const char *nombre, const QString &mensaje)
{
    // The caller has already decided that the form is wrong; this only tells a missing value from
    // a bad one. `mensaje` therefore needs exactly one place marker, which muestra fills with the
    // quoted value.
    if (!v)
        c.informa(QStringLiteral("falta %1").arg(QString::fromUtf8(nombre)));
    else
        c.informa(mensaje.arg(muestra(v)), QString(), Texto(v));
}

// A missing value never matches, so callers can pass it straight on to malFormado. A match
// anywhere in the text is enough here, which is why the patterns below have to carry ^ and $
// themselves.
bool casa(const QRegularExpression &e, Vista v)
{
    return v && e.match(Q(*v)).hasMatch();
}

// Used for postal codes. Leading zeros count as digits, so "01000" passes, while "1000" fails on
// its length. The length test also guards against dereferencing a missing value.
bool cincoDigitos(Vista v)
{
    if (!v || v->size() != 5)
        return false;
    for (char ch : *v) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

// The result may be empty, and the rules that use it then return without a finding: a missing
// concept is reported by r016, once, instead of by each rule on its attributes.
Nodo concepto(const Contexto &c)
{
    return c.conceptos.hijo("Concepto");
}

// The expected gross amount for r033, r036, r037 and r038. It adds up the nodes in c.nominas, so a
// voucher with two payrolls of 5,000.00 and 3,000.00 is held to 8,000.00. Nodes in nominasFuera
// are not included.
Importe sumaPercepcionesYOtros(const Contexto &c)
{
    Importe s;
    for (Nodo n : c.nominas)
        s += Imp(n, "TotalPercepciones") + Imp(n, "TotalOtrosPagos");
    return s;
}

// Kept apart from the gross sum because r034 and r039 compare it alone, while r036 subtracts it.
Importe sumaDeducciones(const Contexto &c)
{
    Importe s;
    for (Nodo n : c.nominas)
        s += Imp(n, "TotalDeducciones");
    return s;
}

// XML attribute names are case-sensitive and CFDI 3.2 writes them with a small initial, so the
// name has to follow the version. The later name comes first: swapping the two would look up
// "subTotal" in a 3.3 voucher.
Importe importeC(const Contexto &c, Nodo n, const char *n33, const char *n32)
{
    return Imp(n, c.es32() ? n32 : n33);
}

// One finding for the whole voucher, with the number of misplaced nodes. A voucher with no payroll
// node at all passes here; r004 deals with that case.
void r001(Contexto &c)
{
    if (!c.nominasFuera.empty())
        c.informa(QStringLiteral("el nodo Nomina no está directamente en cfdi:Complemento (%1 fuera de lugar)")
                      .arg(c.nominasFuera.size()));
}

void r002(Contexto &c)
{
    // Misplaced nodes are checked as well, so a wrong position does not hide a wrong version.
    // There is one finding per node.
    for (const auto *lista : {&c.nominas, &c.nominasFuera}) {
        for (Nodo n : *lista) {
            // The namespace decides which version is expected, not the attribute itself: a node in
            // the nomina12 namespace that says "1.1" is reported as needing "1.2".
            const char *esperada = n.espacio() == "http://www.sat.gob.mx/nomina12" ? "1.2" : "1.1";
            exige(c, n, "Version", esperada, QStringLiteral("Nomina@Version"));
        }
    }
}

void r003(Contexto &c)
{
    exige(c, c.comprobante, "tipoDeComprobante", "egreso", QStringLiteral("tipoDeComprobante"));
}

// Either there is no payroll node, or the voucher type has to be N. A misplaced node is enough for
// the second case, since its position is the concern of r001.
void r004(Contexto &c)
{
    if (c.nominas.empty() && c.nominasFuera.empty())
        c.informa(QStringLiteral("TipoDeComprobante es \"N\" y no hay complemento de nómina")
                  + NotaOmitidas(FallaNomina));
    else
        exige(c, c.comprobante, "TipoDeComprobante", "N", QStringLiteral("TipoDeComprobante"));
}

void r005(Contexto &c)
{
    // In 3.2 the currency may be left out, but one that is given must still be MXN. In other
    // versions exige reports its absence too.
    if (c.es32() && !c.comprobante.tiene("Moneda"))
        return;
    exige(c, c.comprobante, "Moneda", "MXN", QStringLiteral("Moneda"));
}

void r006(Contexto &c)
{
    const Vista v = c.comprobante.at("TipoCambio");
    // Omission is allowed, so a missing value ends the test. The value is compared as an amount,
    // not as text; one that Lee cannot read gives nullopt, which differs from an optional holding
    // 1 and so is reported.
    if (v && Importe::Lee(*v) != std::optional<Importe>(Importe::DeEntero(1)))
        c.informa(QStringLiteral("TipoCambio es %1; debe ser 1 u omitirse").arg(muestra(v)), QStringLiteral("1"),
                  Q(*v));
}

// This is the 3.2 attribute; the later MetodoPago has its own rule, r010, with another fixed
// value.
void r007(Contexto &c)
{
    exige(c, c.comprobante, "metodoDePago", "NA", QStringLiteral("metodoDePago"));
}

void r008(Contexto &c)
{
    exige(c, c.comprobante, "FormaPago", "99", QStringLiteral("FormaPago"));
}

// Opposite of r008 on the same attribute: the table gives r008 to V33, where "99" is required, and
// this rule to V40, where the attribute has to be absent. Their version masks must not overlap, or
// no voucher could satisfy both.
void r009(Contexto &c)
{
    prohibe(c, c.comprobante, "FormaPago", QStringLiteral("FormaPago"));
}

void r010(Contexto &c)
{
    exige(c, c.comprobante, "MetodoPago", "PUE", QStringLiteral("MetodoPago"));
}

void r011(Contexto &c)
{
    exige(c, c.comprobante, "Exportacion", "01", QStringLiteral("Exportacion"));
}

void r012(Contexto &c)
{
    // Only 4.0 expects CN01; any other version that reaches this rule is held to P01.
    exige(c, c.receptor, "UsoCFDI", c.version == V40 ? "CN01" : "P01", QStringLiteral("Receptor@UsoCFDI"));
}

void r013(Contexto &c)
{
    exige(c, c.receptor, "RegimenFiscalReceptor", "605", QStringLiteral("Receptor@RegimenFiscalReceptor"));
}

void r014(Contexto &c)
{
    const Vista v = c.receptor.at("DomicilioFiscalReceptor");
    if (!cincoDigitos(v))
        malFormado(c, v, "Receptor@DomicilioFiscalReceptor",
                   QStringLiteral("Receptor@DomicilioFiscalReceptor es %1; debe ser un código postal de 5 dígitos"));
}

void r015(Contexto &c)
{
    const Vista v = c.atC(c.receptor, "Rfc", "rfc");
    // The length is taken from the QString, where Ñ is one character; the raw UTF-8 view would
    // count it as two and make a correct 13-character RFC look like 14.
    const QString rfc = Texto(v);
    if (rfc.size() != 13)
        c.informa(QStringLiteral("el RFC del receptor %1 tiene %2; el de una persona física tiene 13")
                      .arg(muestra(v), Cuenta(rfc.size(), u"carácter", u"caracteres")),
                  QStringLiteral("13"), QString::number(rfc.size()));
}

// Children are looked at only when there is exactly one concept, which also guarantees that
// front() has an element. With none or several, the count is the finding.
void r016(Contexto &c)
{
    const auto lista = c.conceptos.hijos("Concepto");
    if (lista.size() != 1)
        c.informa(QStringLiteral("hay %1 conceptos; debe haber uno").arg(lista.size()), QStringLiteral("1"),
                  QString::number(lista.size()));
    else if (lista.front().elementos() > 0)
        c.informa(QStringLiteral("el concepto tiene nodos hijos; no debe tenerlos"));
}

void r017(Contexto &c)
{
    if (Nodo k = concepto(c))
        exige(c, k, "ClaveProdServ", "84111505", QStringLiteral("Concepto@ClaveProdServ"));
}

void r018(Contexto &c)
{
    // The attribute name follows the version, but the message uses the later spelling for both.
    if (Nodo k = concepto(c))
        prohibe(c, k, c.es32() ? "noIdentificacion" : "NoIdentificacion", QStringLiteral("Concepto@NoIdentificacion"));
}

void r019(Contexto &c)
{
    Nodo k = concepto(c);
    if (!k)
        return;
    const Vista v = c.atC(k, "Cantidad", "cantidad");
    // Unlike TipoCambio in r006, the quantity may not be omitted: a missing value is a finding and
    // is shown as ausente. The number is compared as an amount here too.
    if (!v || Importe::Lee(*v) != std::optional<Importe>(Importe::DeEntero(1)))
        c.informa(QStringLiteral("Concepto@Cantidad es %1; debe ser 1").arg(muestra(v)), QStringLiteral("1"), Texto(v));
}

void r020(Contexto &c)
{
    if (Nodo k = concepto(c)) {
        // 3.2 carries the unit in `unidad` and later versions in `ClaveUnidad`. Name and label
        // change together, so the message names the attribute the receipt really uses.
        if (c.es32())
            exige(c, k, "unidad", "ACT", QStringLiteral("Concepto@unidad"));
        else
            exige(c, k, "ClaveUnidad", "ACT", QStringLiteral("Concepto@ClaveUnidad"));
    }
}

// Does not clash with r020, which requires the lower-case `unidad` in 3.2: the table runs this
// rule for V3x only.
void r021(Contexto &c)
{
    if (Nodo k = concepto(c))
        prohibe(c, k, "Unidad", QStringLiteral("Concepto@Unidad"));
}

void r022(Contexto &c)
{
    Nodo k = concepto(c);
    if (!k)
        return;
    const Vista v = c.atC(k, "Descripcion", "descripcion");
    const QString esperada = QStringLiteral("Pago de nómina");
    // An accented letter can be stored as one character or as a plain letter plus a combining
    // accent. Form C joins them, so "o" followed by U+0301 equals the "ó" of the expected text.
    // Case and spacing still have to match exactly.
    if (!v || Q(*v).normalized(QString::NormalizationForm_C) != esperada)
        c.informa(QStringLiteral("Concepto@Descripcion es %1; debe ser \"%2\"").arg(muestra(v), esperada), esperada,
                  Texto(v));
}

void r023(Contexto &c)
{
    if (Nodo k = concepto(c))
        exige(c, k, "ObjetoImp", "01", QStringLiteral("Concepto@ObjetoImp"));
}

void r024(Contexto &c)
{
    const Nodo i = c.impuestos;
    if (!i)
        return;
    // The version decides what is allowed: outside 3.2 the node's mere presence is the finding,
    // while in 3.2 it may stay if it has no attributes and no child elements. `properties` is the
    // node's attribute list and is null when there are none.
    if (!c.es32())
        c.informa(QStringLiteral("el comprobante tiene el nodo Impuestos; debe omitirse"));
    else if (i.crudo()->properties || i.elementos() > 0)
        c.informa(QStringLiteral("el nodo Impuestos no está vacío; en CFDI 3.2 sólo se admite <Impuestos/>"));
}

void r025(Contexto &c)
{
    // Each attribute present gives its own finding, so one voucher can yield several under this
    // rule. The attribute name also serves as the label.
    for (const char *a : {"motivoDescuento", "NumCtaPago", "condicionesDePago", "SerieFolioFiscalOrig",
                          "FechaFolioFiscalOrig", "MontoFolioFiscalOrig"})
        prohibe(c, c.comprobante, a, QString::fromLatin1(a));
}

void r026(Contexto &c)
{
    for (const char *n : {"DomicilioFiscal", "ExpedidoEn"}) {
        if (c.emisor.hijo(n))
            c.informa(QStringLiteral("el emisor tiene el nodo %1; debe omitirse").arg(QString::fromLatin1(n)));
    }
}

// Zero nodes is as much a finding as two or more.
void r027(Contexto &c)
{
    const auto k = c.emisor.hijos("RegimenFiscal").size();
    if (k != 1)
        c.informa(QStringLiteral("el emisor tiene %1 nodos RegimenFiscal; debe tener uno").arg(k), QStringLiteral("1"),
                  QString::number(k));
}

void r028(Contexto &c)
{
    if (c.receptor.hijo("Domicilio"))
        c.informa(QStringLiteral("el receptor tiene el nodo Domicilio; debe omitirse"));
}

void r029(Contexto &c)
{
    // Static, so the pattern is compiled once and not for each receipt. It accepts years 2010 to
    // 2099 and hours 00 to 23, and checks the form only: day 31 is accepted for any month.
    static const QRegularExpression e(QStringLiteral(
        "^20[1-9][0-9]-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    const Vista v = c.comprobante.at("fecha");
    if (!casa(e, v))
        malFormado(c, v, "fecha", QStringLiteral("fecha %1 no tiene la forma AAAA-MM-DDThh:mm:ss"));
}

void r030(Contexto &c)
{
    const Vista v = c.comprobante.at("noCertificado");
    // The test for a missing value comes first because the size and the characters are read
    // through the optional.
    if (!v || v->size() != 20 || !std::all_of(v->begin(), v->end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        malFormado(c, v, "noCertificado", QStringLiteral("noCertificado %1 no son 20 dígitos"));
}

void r031(Contexto &c)
{
    const Vista v = c.comprobante.at("LugarExpedicion");
    if (!cincoDigitos(v))
        malFormado(c, v, "LugarExpedicion",
                   QStringLiteral("LugarExpedicion es %1; debe ser un código postal de 5 dígitos"));
}

// "AAAA-MM-DDThh:mm:ss" as seconds from an epoch; nullopt when it is not
// one.  No time zone: both dates of a receipt are in the issuer's.
std::optional<qint64> segundos(Vista v)
{
    const QDate dia = Fecha(v);
    // The order matters: the view is dereferenced only once Fecha has accepted the date, and
    // indexed only once 19 characters are known to exist. Text after the 19th character is
    // ignored.
    if (!dia.isValid() || v->size() < 19 || (*v)[10] != 'T' || (*v)[13] != ':' || (*v)[16] != ':')
        return std::nullopt;
    // Days become seconds here; the starting point is arbitrary, so only the difference between
    // two results means something.
    qint64 s = dia.toJulianDay() * 86400;
    // Each pair is the position of a two-digit field and its weight in seconds: 01:02:03 adds 3600
    // + 120 + 3 = 3723.
    for (const auto &[desde, factor] : {std::pair{11, 3600}, std::pair{14, 60}, std::pair{17, 1}}) {
        const char a = (*v)[size_t(desde)], b = (*v)[size_t(desde) + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return std::nullopt;
        s += qint64((a - '0') * 10 + (b - '0')) * factor;
    }
    return s;
}

void r032(Contexto &c)
{
    const Vista ft = c.timbre.at("FechaTimbrado");
    const Vista fe = c.atC(c.comprobante, "Fecha", "fecha");
    const auto timbrado = segundos(ft), emitido = segundos(fe);
    // A date that is missing or cannot be read gives no finding here, as there is nothing to
    // subtract; this rule judges only the interval.
    if (!timbrado || !emitido)
        return;
    // Positive when the stamp comes after the issue date. The limit is 72 * 3600 = 259200 seconds
    // and is itself allowed: 259200 passes and 259201 is reported, as is -1.
    const qint64 diferencia = *timbrado - *emitido;
    if (diferencia < 0)
        c.informa(QStringLiteral("FechaTimbrado %1 es anterior a la Fecha del comprobante %2").arg(Q(*ft), Q(*fe)),
                  QString(), Q(*ft));
    else if (diferencia > 72 * 3600)
        c.informa(QStringLiteral("FechaTimbrado %1 es más de 72 horas posterior a la Fecha %2").arg(Q(*ft), Q(*fe)),
                  QString(), Q(*ft));
}

// Holds the voucher to its payroll: perceptions of 8,000.00 and other payments of 500.00 call for
// a SubTotal of 8,500.00. The comparison and its finding are left to comparaImporte.
void r033(Contexto &c)
{
    c.comparaImporte(QStringLiteral("SubTotal"), importeC(c, c.comprobante, "SubTotal", "subTotal"),
                     QStringLiteral("percepciones + otros pagos"), sumaPercepcionesYOtros(c));
}

void r034(Contexto &c)
{
    c.comparaImporte(QStringLiteral("Descuento"), importeC(c, c.comprobante, "Descuento", "descuento"),
                     QStringLiteral("deducciones"), sumaDeducciones(c));
}

void r035(Contexto &c)
{
    // Checks the text and not the amount, since the number of decimals written is lost once it is
    // read. "1500", "1500.5" and "1500.50" pass; "1500.500", ".50" and "-1.00" do not.
    static const QRegularExpression e(QStringLiteral("^[0-9]{1,18}(\\.[0-9]{1,2})?$"));
    const Vista v = c.comprobante.at("total");
    if (!casa(e, v))
        malFormado(c, v, "total", QStringLiteral("total %1 no es un importe con a lo más dos decimales"));
}

// The expected total comes from the payroll nodes and not from the voucher's own SubTotal and
// Descuento, so an error in one of those does not carry over. With 8,500.00 gross and 1,200.00 in
// deductions it is 7,300.00.
void r036(Contexto &c)
{
    c.comparaImporte(QStringLiteral("Total"), importeC(c, c.comprobante, "Total", "total"),
                     QStringLiteral("percepciones + otros pagos − deducciones"),
                     sumaPercepcionesYOtros(c) - sumaDeducciones(c));
}

// Same expected sum as r038: with the quantity of 1 that r019 demands, unit value and amount are
// the same figure.
void r037(Contexto &c)
{
    if (Nodo k = concepto(c))
        c.comparaImporte(QStringLiteral("Concepto@ValorUnitario"), importeC(c, k, "ValorUnitario", "valorUnitario"),
                         QStringLiteral("percepciones + otros pagos"), sumaPercepcionesYOtros(c));
}

void r038(Contexto &c)
{
    if (Nodo k = concepto(c))
        c.comparaImporte(QStringLiteral("Concepto@Importe"), importeC(c, k, "Importe", "importe"),
                         QStringLiteral("percepciones + otros pagos"), sumaPercepcionesYOtros(c));
}

void r039(Contexto &c)
{
    // Reads a single attribute name, without importeC, because the table does not run this rule
    // for 3.2.
    if (Nodo k = concepto(c))
        c.comparaImporte(QStringLiteral("Concepto@Descuento"), Imp(k, "Descuento"), QStringLiteral("deducciones"),
                         sumaDeducciones(c));
}

// Compares the voucher's figures with each other and not with the payroll, so it also suits the
// versions that the sums above leave out.
void r040(Contexto &c)
{
    const Importe total = importeC(c, c.comprobante, "Total", "total");
    const Importe subtotal = importeC(c, c.comprobante, "SubTotal", "subTotal");
    const Importe descuento = importeC(c, c.comprobante, "Descuento", "descuento");
    // A total of zero and a discount equal to the subtotal both pass. A negative total ends the
    // rule, so the discount is then not judged. A Descuento of 900.00 on a SubTotal of 850.00 is
    // reported with a difference of 50.00.
    if (total < Importe())
        c.informa(QStringLiteral("Total %1 es negativo").arg(total.textoExacto()), QStringLiteral("≥ 0"),
                  total.textoExacto());
    else if (descuento > subtotal)
        c.informa(QStringLiteral("Descuento %1 es mayor que SubTotal %2 (diferencia %3)")
                      .arg(descuento.textoExacto(), subtotal.textoExacto(), (descuento - subtotal).textoExacto()),
                  QStringLiteral("≤ %1").arg(subtotal.textoExacto()), descuento.textoExacto());
}

}  // namespace

// Binds each function to its id, severity, version mask, references and description, and appends
// the rows after those already in `t`. Before widening a mask, check that the function reads the
// attribute names of the added version: r010, for one, knows only MetodoPago, which 3.2 calls
// metodoDePago.
void AgregaReglasComprobante(std::vector<Regla> &t)
{
    // A default QDate is null, so the rows here carry no date of their own.
    const QDate siempre;
    t.insert(
        t.end(),
        {
            {"AUD-001", Severidad::Error, N12, siempre, "M17 NOM150", "[M17]",
             "Nomina directamente en cfdi:Complemento", r001},
            {"AUD-002", Severidad::Error, Todas, siempre, "—", "[XSD12], [N11]",
             "Nomina@Version 1.2 (nomina12) o 1.1 (nomina)", r002},
            {"AUD-003", Severidad::Error, V32 | V11, siempre, "M17 NOM110", "[M17], [N11g]",
             "tipoDeComprobante \"egreso\"", r003},
            {"AUD-004", Severidad::Error, V3x, siempre, "M17 NOM134", "[M17], [PAC-B]",
             "TipoDeComprobante \"N\" con complemento de nómina", r004},
            {"AUD-005", Severidad::Error, N12, siempre, "M17 NOM104 / NOM132", "[M17]", "Moneda MXN", r005},
            {"AUD-006", Severidad::Error, N12, siempre, "M17 NOM105", "[M17]", "TipoCambio 1 u omitido", r006},
            {"AUD-007", Severidad::Error, V32, siempre, "M17 NOM102", "[M17]", "metodoDePago \"NA\"", r007},
            {"AUD-008", Severidad::Error, V33, siempre, "M17 NOM133", "[M17], [FACTURAMA]", "FormaPago \"99\"", r008},
            {"AUD-009", Severidad::Aviso, V40, siempre, "—", "[TOTVS]", "FormaPago omitida en CFDI 4.0", r009},
            {"AUD-010", Severidad::Error, V3x, siempre, "—", "[G33], [FACTURAMA], [FAPI-EX]", "MetodoPago \"PUE\"",
             r010},
            {"AUD-011", Severidad::Error, V40, siempre, "—", "[TOTVS], [FAPI-EX]", "Exportacion \"01\"", r011},
            {"AUD-012", Severidad::Error, V3x, siempre, "—", "[TOTVS], [FACTURAMA], [FAPI-EX]",
             "UsoCFDI P01 (3.3) o CN01 (4.0)", r012},
            {"AUD-013", Severidad::Error, V40, siempre, "—", "[CQ-RF], [FAPI-EX]", "RegimenFiscalReceptor 605", r013},
            {"AUD-014", Severidad::Error, V40, siempre, "—", "[TOTVS], [CQ-RF]", "DomicilioFiscalReceptor de 5 dígitos",
             r014},
            {"AUD-015", Severidad::Error, N12, siempre, "M17 NOM121 / NOM137", "[M17]",
             "RFC del receptor de 13 caracteres", r015},
            {"AUD-016", Severidad::Error, N12, siempre, "M17 NOM124 / NOM139", "[M17]",
             "un solo concepto, sin nodos hijos", r016},
            {"AUD-017", Severidad::Error, V3x, siempre, "M17 NOM140", "[M17]", "ClaveProdServ 84111505", r017},
            {"AUD-018", Severidad::Error, N12, siempre, "M17 NOM125 / NOM141", "[M17]", "NoIdentificacion omitido",
             r018},
            {"AUD-019", Severidad::Error, N12, siempre, "M17 NOM126 / NOM142", "[M17]", "Cantidad 1", r019},
            {"AUD-020", Severidad::Error, N12, siempre, "M17 NOM143 (NOM127)", "[M17]", "ClaveUnidad (unidad) ACT",
             r020},
            {"AUD-021", Severidad::Error, V3x, siempre, "M17 NOM144", "[M17]", "Unidad omitida", r021},
            {"AUD-022", Severidad::Error, N12, siempre, "M17 NOM128 / NOM145", "[M17]",
             "Descripcion \"Pago de nómina\"", r022},
            {"AUD-023", Severidad::Aviso, V40, siempre, "—", "[TOTVS], [G40]", "ObjetoImp \"01\"", r023},
            {"AUD-024", Severidad::Error, N12, siempre, "M17 NOM131 / NOM149", "[M17]",
             "sin nodo Impuestos (vacío en 3.2)", r024},
            {"AUD-025", Severidad::Error, V32, siempre, "M17 NOM112", "[M17]", "atributos 3.2 que deben omitirse",
             r025},
            {"AUD-026", Severidad::Error, V32, siempre, "M17 NOM116", "[M17]", "sin DomicilioFiscal ni ExpedidoEn",
             r026},
            {"AUD-027", Severidad::Error, V32, siempre, "M17 NOM117", "[M17]", "un RegimenFiscal del emisor", r027},
            {"AUD-028", Severidad::Error, V32, siempre, "M17 NOM123", "[M17]", "sin Domicilio del receptor", r028},
            {"AUD-029", Severidad::Error, V32, siempre, "M17 NOM101", "[M17]", "fecha AAAA-MM-DDThh:mm:ss", r029},
            {"AUD-030", Severidad::Error, V32, siempre, "M17 NOM103", "[M17]", "noCertificado de 20 dígitos", r030},
            {"AUD-031", Severidad::Error, N12, siempre, "M17 NOM111", "[M17]", "LugarExpedicion de 5 dígitos", r031},
            {"AUD-032", Severidad::Aviso, N12, siempre, "—", "[PAC-T]", "FechaTimbrado dentro de 72 horas de la Fecha",
             r032},
            {"AUD-033", Severidad::Error, N12, siempre, "M17 NOM106", "[M17], [PAC-B]",
             "SubTotal = percepciones + otros pagos", r033},
            {"AUD-034", Severidad::Error, N12, siempre, "M17 NOM107", "[M17]", "Descuento = deducciones", r034},
            {"AUD-035", Severidad::Error, V32, siempre, "M17 NOM108", "[M17]", "total con a lo más dos decimales",
             r035},
            {"AUD-036", Severidad::Error, N12, siempre, "M17 NOM109", "[M17]",
             "Total = percepciones + otros pagos − deducciones", r036},
            {"AUD-037", Severidad::Error, N12, siempre, "M17 NOM129 / NOM146", "[M17]",
             "ValorUnitario = percepciones + otros pagos", r037},
            {"AUD-038", Severidad::Error, N12, siempre, "M17 NOM130 / NOM147", "[M17]",
             "Importe = percepciones + otros pagos", r038},
            {"AUD-039", Severidad::Error, V3x, siempre, "M17 NOM148", "[M17]", "Concepto@Descuento = deducciones",
             r039},
            {"AUD-040", Severidad::Error, Todas, siempre, "—", "[XSD-TD]", "Total no negativo, Descuento ≤ SubTotal",
             r040},
        });
}

}  // namespace auditoria
