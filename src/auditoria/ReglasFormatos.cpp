// Rules on forms and identifiers, catalogue codes by their validity on the
// voucher's date, and the legacy Nómina 1.1 receipts (AUD-114 ... AUD-150).

#include "auditoria/Digitos.h"
#include "auditoria/Reglas_p.h"
#include "shell/Ayudas.h"
#include "shell/CatalogoSat.h"

#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>
#include <deque>
#include <initializer_list>

namespace auditoria {

namespace {

using Vista = std::optional<std::string_view>;

// Every RFC of the receipt with its label.
std::vector<std::pair<QString, QString>> haceRfcs(const Contexto &c)
{
    // An attribute that is missing adds no entry, so the rules that read this list pass over it in
    // silence. One that is present but empty does get an entry and goes on to be judged by its
    // form.
    std::vector<std::pair<QString, QString>> r;
    if (c.atC(c.emisor, "Rfc", "rfc"))
        r.push_back({QStringLiteral("RFC del emisor"), Rfc(c, c.emisor)});
    if (c.atC(c.receptor, "Rfc", "rfc"))
        r.push_back({QStringLiteral("RFC del receptor"), Rfc(c, c.receptor)});
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor");
        if (e.tiene("RfcPatronOrigen"))
            r.push_back({QStringLiteral("RfcPatronOrigen"), e.texto("RfcPatronOrigen")});
        // A receptor may carry several SubContratacion nodes. Each gives its own entry under the
        // same label, and its RfcLabora is read without a test for presence, unlike
        // RfcPatronOrigen above.
        for (Nodo s : n.hijo("Receptor").hijos("SubContratacion"))
            r.push_back({QStringLiteral("RfcLabora"), s.texto("RfcLabora")});
    }
    return r;
}

// The employee's CURPs (Nomina 1.2 receptor, Nomina 1.1 node) and the
// employer's, with their labels.
std::vector<std::pair<QString, QString>> haceCurps(const Contexto &c)
{
    // The 1.1 entry is added without asking whether the attribute exists, while the two of 1.2
    // need it to be present. The `continue` matters: a 1.1 node keeps the CURP on itself, not in
    // child nodes.
    std::vector<std::pair<QString, QString>> r;
    for (Nodo n : c.nominas) {
        if (c.version == V11) {
            r.push_back({QStringLiteral("CURP del empleado"), n.texto("CURP")});
            continue;
        }
        if (n.hijo("Receptor").tiene("Curp"))
            r.push_back({QStringLiteral("Curp del receptor"), n.hijo("Receptor").texto("Curp")});
        if (n.hijo("Emisor").tiene("Curp"))
            r.push_back({QStringLiteral("Curp del emisor"), n.hijo("Emisor").texto("Curp")});
    }
    return r;
}

// The list is built on the first call and kept in the Contexto, so r114 and r115 walk the same
// one. The reference returned points into the Contexto and holds for as long as that stored list
// is neither replaced nor destroyed.
const std::vector<std::pair<QString, QString>> &rfcs(Contexto &c)
{
    if (!c.rfcsDelRecibo)
        c.rfcsDelRecibo = haceRfcs(c);
    return *c.rfcsDelRecibo;
}

// Same scheme as rfcs(): r116 and r117 share one list for each Contexto, whichever of them runs
// first.
const std::vector<std::pair<QString, QString>> &curps(Contexto &c)
{
    if (!c.curpsDelRecibo)
        c.curpsDelRecibo = haceCurps(c);
    return *c.curpsDelRecibo;
}

// Finding for each identifier of `lista` whose form `valida` rejects
// ("no tiene la forma de <que>").
void forma(Contexto &c, const std::vector<std::pair<QString, QString>> &lista, bool (*valida)(const QString &),
           const char *que)
{
    for (const auto &[etiqueta, id] : lista) {
        // The two texts after the message are the expected value and the found one. A form has no
        // single right value, so the expected one is left empty. Giving the three texts to one
        // arg() call fills them in a single pass, so a "%1" inside the identifier is not taken for
        // a place marker.
        if (!valida(id))
            c.informa(QStringLiteral("%1 \"%2\" no tiene la forma de %3").arg(etiqueta, id, QString::fromUtf8(que)),
                      QString(), id);
    }
}

void r114(Contexto &c)
{
    forma(c, rfcs(c), FormaRfc, "un RFC");
}

void r115(Contexto &c)
{
    for (const auto &[etiqueta, rfc] : rfcs(c)) {
        // A malformed RFC is already a finding of r114, and its last character would mean nothing
        // as a check digit. Generic RFCs are left out as well.
        if (!FormaRfc(rfc) || RfcGenerico(rfc))
            continue;
        // A null QChar means that no check digit could be worked out, and then nothing is
        // reported. The digit is kept as a character rather than a number because an RFC may end
        // in a letter.
        const QChar v = VerificadorRfc(rfc);
        // Two findings a receipt in a batch of made-up RFCs: the text is
        // joined in one go rather than scanned for its %n.
        if (!v.isNull() && v != rfc.back())
            c.informa(etiqueta % QStringLiteral(" \"") % rfc % QStringLiteral("\": el dígito verificador debería ser ")
                          % v,
                      QString(v), QString(rfc.back()));
    }
}

void r116(Contexto &c)
{
    forma(c, curps(c), FormaCurp, "una CURP");
}

void r117(Contexto &c)
{
    for (const auto &[etiqueta, curp] : curps(c)) {
        // The form is tested before the digit, so one bad CURP does not raise two findings. Its
        // form is reported by r116 for 1.2 receipts and by r150 for 1.1 ones.
        if (!FormaCurp(curp) || CurpGenerica(curp))
            continue;
        const int v = VerificadorCurp(curp);
        // A negative result stands for no digit to compare. Otherwise '0' + v turns the number
        // into its character: 7 becomes '7', which is set against the last character of the CURP.
        if (v >= 0 && curp.back() != QLatin1Char(char('0' + v)))
            c.informa(etiqueta % QStringLiteral(" \"") % curp % QStringLiteral("\": el dígito verificador debería ser ")
                          % QChar(QLatin1Char(char('0' + v))),
                      QString::number(v), QString(curp.back()));
    }
}

void r118(Contexto &c)
{
    // An RFC of 13 characters belongs to a natural person and has four letters before its six date
    // digits, just as a CURP does. One of 12 has three letters, so position 4 would fall inside
    // its date; it is skipped.
    const QString rfc = Rfc(c, c.receptor);
    if (rfc.size() != 13 || RfcGenerico(rfc))
        return;
    for (Nodo n : c.nominas) {
        const QString curp = c.version == V11 ? n.texto("CURP") : n.hijo("Receptor").texto("Curp");
        if (curp.size() != 18 || CurpGenerica(curp))
            continue;
        // Positions 4 to 9 hold the date as yymmdd in both identifiers. With 800101 in the RFC and
        // 800102 in the CURP the finding gives 800102 as expected and 800101 as found: the CURP is
        // taken as the reference.
        if (rfc.mid(4, 6) != curp.mid(4, 6))
            c.informa(QStringLiteral("la fecha del RFC %1 (%2) no es la de la CURP %3 (%4)")
                          .arg(rfc, rfc.mid(4, 6), curp, curp.mid(4, 6)),
                      curp.mid(4, 6), rfc.mid(4, 6));
    }
}

void r119(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        // The attribute being absent is not a fault for this rule; it judges just the text that is
        // there.
        if (!r.tiene("NumSeguridadSocial"))
            continue;
        const QString nss = r.texto("NumSeguridadSocial");
        if (!SoloDigitos(nss) || nss.size() > 15)
            c.informa(QStringLiteral("NumSeguridadSocial \"%1\" no son de 1 a 15 dígitos").arg(nss), QString(), nss);
    }
}

void r120(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        if (!r.tiene("NumSeguridadSocial"))
            continue;
        const QString nss = r.texto("NumSeguridadSocial");
        // The same test as in r119, turned round: a value reported there is left out here. It also
        // ensures that the verifier below receives nothing but digits.
        if (!SoloDigitos(nss) || nss.size() > 15)
            continue;
        // The length is settled first, since the check digit has a meaning only in a number of 11
        // digits. A number of 10 digits gives one finding, with 11 expected and 10 found, and its
        // last digit is not examined.
        if (nss.size() != 11)
            c.informa(QStringLiteral("NumSeguridadSocial \"%1\" tiene %2; el del IMSS tiene 11")
                          .arg(nss, Cuenta(nss.size(), u"dígito", u"dígitos")),
                      QStringLiteral("11"), QString::number(nss.size()));
        else if (const int v = VerificadorNss(nss); v != nss.back().unicode() - '0')
            c.informa(QStringLiteral("NumSeguridadSocial \"") % nss
                          % QStringLiteral("\": el dígito verificador debería ser ")
                          % QChar(QLatin1Char(char('0' + v))),
                      QString::number(v), QString(nss.back()));
    }
}

void r121(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        if (!r.tiene("CuentaBancaria"))
            continue;
        const QString cuenta = r.texto("CuentaBancaria");
        const auto k = cuenta.size();
        // Only the length and the digits are judged here. An account of 18 digits passes and is
        // then checked by r122 as a CLABE.
        if (!SoloDigitos(cuenta) || (k != 10 && k != 11 && k != 16 && k != 18))
            c.informa(QStringLiteral("CuentaBancaria \"%1\" no son 10, 11, 16 o 18 dígitos").arg(cuenta), QString(),
                      cuenta);
    }
}

void r122(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Nómina 1.1 has an attribute of its own for the CLABE. In 1.2 it shares CuentaBancaria
        // with other kinds of account, so the length of 18 is what tells it apart, and any other
        // length is passed over without a finding.
        const QString clabe = c.version == V11 ? n.texto("CLABE") : n.hijo("Receptor").texto("CuentaBancaria");
        if (clabe.size() != 18 || !SoloDigitos(clabe))
            continue;
        const int v = VerificadorClabe(clabe);
        // The subtraction gives the digit's value because the text was already found to be all
        // digits. For the same reason the first arg() cannot bring in a "%" that the second one
        // would take for a place marker.
        if (clabe.back().unicode() - '0' != v)
            c.informa(QStringLiteral("CLABE %1: el dígito de control debería ser %2").arg(clabe).arg(v),
                      QString::number(v), QString(clabe.back()));
    }
}

void r123(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor");
        if (!e.tiene("RegistroPatronal"))
            continue;
        const QString r = e.texto("RegistroPatronal");
        // An attribute that is present but empty is a finding, while an absent one was skipped
        // above. The length is that of a QString, counted in UTF-16 units, so an accented letter
        // counts as one.
        if (r.isEmpty() || r.size() > 20 || r.contains(QLatin1Char('|')))
            c.informa(QStringLiteral("RegistroPatronal \"%1\" vacío, de más de 20 caracteres o con \"|\"").arg(r),
                      QString(), r);
    }
}

void largo(Contexto &c, Nodo n, const char *nombre, int minimo, int maximo)
{
    // A missing attribute passes whatever the minimum is: the limits apply to a text that exists.
    // An empty text has zero characters and fails a minimum of 1.
    const Vista t = n.at(nombre);
    if (!t)
        return;
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    int caracteres = 0;
    bool barra = false;
    for (char ch : *t) {
        // The top two bits of a continuation byte are 10, which the mask turns into 0x80. "Año"
        // takes four bytes, 41 C3 B1 6F; B1 gives 0x80 and is not counted, so the result is 3.
        caracteres += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        barra = barra || ch == '|';
    }
    if (caracteres >= minimo && caracteres <= maximo && !barra)
        return;
    // The text is turned into a QString only once it is known to be at fault; the values that pass
    // are judged on their raw bytes.
    const QString v = Q(*t);
    c.informa(QStringLiteral("%1 \"%2\" debe tener de %3 a %4 caracteres, sin \"|\"")
                  .arg(QString::fromUtf8(nombre), v)
                  .arg(minimo)
                  .arg(maximo),
              QString(), v);
}

void r124(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        largo(c, r, "NumEmpleado", 1, 15);
        largo(c, r, "Departamento", 1, 100);
        largo(c, r, "Puesto", 1, 100);
        // Each pair joins a group with the name of its lines, because the three kinds of line
        // share the limits of Clave and Concepto. A further group needs just one more pair here.
        for (const auto &[grupo, linea] :
             {std::pair{"Percepciones", "Percepcion"}, std::pair{"Deducciones", "Deduccion"},
              std::pair{"OtrosPagos", "OtroPago"}}) {
            for (Nodo x : n.hijo(grupo).hijos(linea)) {
                largo(c, x, "Clave", 3, 15);
                largo(c, x, "Concepto", 1, 100);
            }
        }
    }
}

// Accepts 1 to 18 whole digits, alone or followed by a point and one or two decimals, with no
// sign, exponent or blanks. "1234.50" passes with 4 whole digits and 7 - 4 - 1 = 2 decimals. ".5"
// and "-1" fail for having no leading digit, "5." for having no decimals and "1.234" for having
// three.
bool esImporte(std::string_view v)
{
    size_t i = 0, enteros = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
        ++i;
        ++enteros;
    }
    if (enteros < 1 || enteros > 18)
        return false;
    if (i == v.size())
        return true;
    if (v[i] != '.')
        return false;
    // This counts whatever follows the point, digits or not. "1.2x" yields 2 and gets past the
    // length test, and the loop below then refuses it for the x. There is no underflow, as i is
    // known to be inside the text.
    const size_t decimales = v.size() - i - 1;
    if (decimales < 1 || decimales > 2)
        return false;
    for (++i; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9')
            return false;
    }
    return true;
}

// Walks the whole tree under `n`, beginning with the attributes of `n` itself, and picks the
// amounts by attribute name wherever they appear. The position of an element therefore has no
// bearing on the check.
void revisaImportes(Contexto &c, xmlNode *n)
{
    // An attribute that is not in this list is not checked by the walk, so a new amount must be
    // added here. The names are matched in full and with their case.
    static const char *const nombres[] = {"TotalPercepciones",
                                          "TotalDeducciones",
                                          "TotalOtrosPagos",
                                          "TotalSueldos",
                                          "TotalSeparacionIndemnizacion",
                                          "TotalJubilacionPensionRetiro",
                                          "TotalGravado",
                                          "TotalExento",
                                          "TotalOtrasDeducciones",
                                          "TotalImpuestosRetenidos",
                                          "ImporteGravado",
                                          "ImporteExento",
                                          "Importe",
                                          "SalarioBaseCotApor",
                                          "SalarioDiarioIntegrado",
                                          "SubsidioCausado",
                                          "SaldoAFavor",
                                          "RemanenteSalFav",
                                          "MontoRecursoPropio",
                                          "TotalPagado",
                                          "UltimoSueldoMensOrd",
                                          "IngresoAcumulable",
                                          "IngresoNoAcumulable",
                                          "MontoDiario",
                                          "ImportePagado",
                                          "ImporteMonetario",
                                          "TotalUnaExhibicion",
                                          "TotalParcialidad"};
    // Built once, on the first call, since the function runs for each element of the payroll and
    // looks up each of its attributes.
    static const ConjuntoTextos importes(std::begin(nombres), std::end(nombres));
    for (xmlAttr *a = n->properties; a; a = a->next) {
        const char *nombre = reinterpret_cast<const char *>(a->name);
        if (!importes.contiene(nombre))
            continue;
        // xs:decimal collapses whitespace: blanks around the figure are no fault.
        const std::string_view v =
            SinBlancos(a->children && a->children->content ? reinterpret_cast<const char *>(a->children->content) : "");
        // Twelve whole digits or fewer always fit an Importe: only a longer
        // figure needs reading to be judged.
        const size_t enteros = std::min(v.find('.'), v.size());
        // The shape comes first, as it guarantees that `enteros` really counts digits. A text with
        // no point makes find() return npos, which min() cuts to the length: "1500" gives 4 and
        // needs no reading. A figure of 13 to 18 whole digits has a valid shape but must also be
        // one that Importe can read.
        if (esImporte(v) && (enteros <= 12 || Importe::Lee(v)))
            continue;
        c.informa(QStringLiteral("%1@%2: %3 (hasta 18 enteros y 2 decimales, sin signo)")
                      .arg(QString::fromUtf8(reinterpret_cast<const char *>(n->name)), QString::fromUtf8(nombre),
                           MotivoImporteInvalido(Q(v))),
                  QString(), Q(v));
    }
    for (xmlNode *h = n->children; h; h = h->next) {
        // Text and comment nodes among the children have no attributes to look at, so the
        // recursion enters elements only.
        if (h->type == XML_ELEMENT_NODE)
            revisaImportes(c, h);
    }
}

void r125(Contexto &c)
{
    // The voucher's own amounts carry up to six decimals: only their being
    // amounts at all is judged here.
    for (const auto &[n33, n32] : {std::pair{"SubTotal", "subTotal"}, {"Descuento", "descuento"}, {"Total", "total"}}) {
        // The attribute's spelling depends on the voucher's version, so both are given to atC. If
        // it is absent there is nothing to judge here.
        const Vista v = c.atC(c.comprobante, n33, n32);
        if (v && !Importe::Lee(*v))
            c.informa(QStringLiteral("Comprobante@%1: %2")
                          .arg(QLatin1String(c.es32() ? n32 : n33), MotivoImporteInvalido(Q(*v))),
                      QString(), Q(*v));
    }
    // The walk starts at the payroll node and not at its children, because totals such as
    // TotalPercepciones sit on that node. The rule here is stricter than the one above: 10.123456
    // is refused in the payroll for its number of decimals.
    for (Nodo n : c.nominas)
        revisaImportes(c, n.crudo());
}

void rango(Contexto &c, Nodo n, const char *nombre, Importe minimo, Importe maximo, int decimales)
{
    const Vista v = n.at(nombre);
    if (!v)
        return;
    // The amount says whether the value is in range, and the text says how many decimals were
    // written. Both are needed: with `decimales` at 0, "5.0" is in range as a number but has 3 - 1
    // - 1 = 1 decimal, and is reported.
    const auto d = Importe::Lee(*v);
    const size_t punto = v->find('.');
    // Without the npos test a text with no point would count its whole length as decimals, because
    // the unsigned subtraction wraps round: "12" would seem to have two.
    const bool sobran = punto != std::string_view::npos && v->size() - punto - 1 > size_t(decimales);
    // `!d` must stay first, since the two comparisons after it read the value of `d`. Both ends of
    // the range are accepted.
    if (!d || *d < minimo || *d > maximo || sobran)
        c.informa(QStringLiteral("%1@%2 \"%3\" fuera de %4 a %5")
                      .arg(QString::fromUtf8(reinterpret_cast<const char *>(n.crudo()->name)),
                           QString::fromUtf8(nombre), Q(*v), minimo.textoExacto(), maximo.textoExacto()),
                  QString(), Q(*v));
}

void r126(Contexto &c)
{
    // Upper end for the fields that have just a lower limit of their own. It is still applied, so
    // a larger value is reported as out of range.
    const Importe sinTope = Importe::DeEntero(999999999);
    for (Nodo n : c.nominas) {
        for (Nodo p : Percepciones(n)) {
            for (Nodo h : p.hijos("HorasExtra")) {
                rango(c, h, "Dias", Importe::DeEntero(1), sinTope, 0);
                rango(c, h, "HorasExtra", Importe::DeEntero(1), sinTope, 0);
            }
            if (Nodo a = p.hijo("AccionesOTitulos")) {
                // One millionth, 0.000001, is the smallest value that six decimals can write, so
                // this lower end amounts to asking for more than zero.
                rango(c, a, "ValorMercado", Importe::DeMillonesimas(1), sinTope, 6);
                rango(c, a, "PrecioAlOtorgarse", Importe::DeMillonesimas(1), sinTope, 6);
            }
        }
        for (Nodo i : n.hijo("Incapacidades").hijos("Incapacidad"))
            rango(c, i, "DiasIncapacidad", Importe::DeEntero(1), sinTope, 0);
        // The lower end is an Importe by default, zero, so 0 years are accepted, while days and
        // hours start at 1.
        if (Nodo s = n.hijo("Percepciones").hijo("SeparacionIndemnizacion"))
            rango(c, s, "NumAñosServicio", Importe(), Importe::DeEntero(99), 0);
        // 1000 millionths are 0.001, the smallest percentage that three decimals can write. 100 is
        // accepted and 100.001 is not.
        for (Nodo s : n.hijo("Receptor").hijos("SubContratacion"))
            rango(c, s, "PorcentajeTiempo", Importe::DeMillonesimas(1000), Importe::DeEntero(100), 3);
    }
}

void r127(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista v = n.hijo("Receptor").at("Sindicalizado");
        // The comparison is exact, byte by byte, so "Si" without its accent and "sí" in lower case
        // are findings. It needs the literals here to be in UTF-8, like the text of the receipt.
        if (v && *v != "Sí" && *v != "No")
            c.informa(QStringLiteral("Sindicalizado \"%1\" debe ser \"Sí\" o \"No\"").arg(Q(*v)), QStringLiteral("Sí"),
                      Q(*v));
    }
}

void r128(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        // The UMA is looked up for the day of payment, not for the voucher's date. With no salary,
        // no valid payment date or no figure for that day there is no ceiling to compare with, and
        // the rule says nothing.
        const QDate pago = Fecha(n.at("FechaPago"));
        if (!r.tiene("SalarioBaseCotApor") || !pago.isValid())
            continue;
        const auto uma = c.cifras.valor(u"uma_diaria", pago);
        if (!uma)
            continue;
        // With a UMA of 100.00 the ceiling is 2500.00. A salary of 2500.00 passes, and one of
        // 2500.01 is reported with a difference of 0.01.
        const Importe tope = uma->por(Importe::DeEntero(25), 2);
        const Importe salario = Imp(r, "SalarioBaseCotApor");
        if (salario > tope)
            c.informa(QStringLiteral("SalarioBaseCotApor %1 pasa del tope de 25 UMA (%2) (diferencia %3)")
                          .arg(salario.textoExacto(), tope.textoExacto(), (salario - tope).textoExacto()),
                      QStringLiteral("≤ %1").arg(tope.textoExacto()), salario.textoExacto());
    }
}

// ---- catalogues -----------------------------------------------------------

// A catalogue code and the dates it is valid (both included).
struct Codigo
{
    // The view does not own its text, which must outlive the table. The tables here point either
    // to string literals or to the texts that codigosDe() keeps.
    std::string_view clave;  // its length known: compared without strlen
    // A null date leaves that side open, so a code written with {} for both has no limit in time.
    QDate desde, hasta;
};

bool vigente(const Codigo &k, QDate fecha)
{
    // With no readable voucher date a code cannot be called expired, so it is taken as valid and
    // only its presence in the catalogue counts.
    if (!fecha.isValid())
        return true;
    return (!k.desde.isValid() || fecha >= k.desde) && (!k.hasta.isValid() || fecha <= k.hasta);
}

// Finding unless `valor` is in `catalogo` and valid on the voucher's date;
// the note of the rules `falla` silences (if any) ends the finding of a code
// outside it, worded only then.
void catalogo(Contexto &c, const QString &etiqueta, Vista valor, const std::vector<Codigo> &catalogo,
              Falla falla = Falla(0))
{
    // An absent attribute is not a finding, which lets the callers pass on the result of at()
    // without testing it.
    if (!valor)
        return;
    const std::string_view v = *valor;
    // The comparison is of texts, not numbers: "1" does not match "01". An empty value gets no
    // further than the length test against a code that has text, and ends as being outside the
    // catalogue.
    for (const Codigo &k : catalogo) {
        // Codes of one catalogue mostly share their length and first digits:
        // the last character rules most of them out without a call.
        if (k.clave.size() != v.size() || (!v.empty() && k.clave.back() != v.back()) || k.clave != v)
            continue;
        if (!vigente(k, c.fecha))
            c.informa(QStringLiteral("%1 \"%2\" no está vigente el %3 (vigencia %4 a %5)")
                          .arg(etiqueta, Q(*valor), c.fecha.toString(Qt::ISODate),
                               k.desde.isValid() ? k.desde.toString(Qt::ISODate) : QStringLiteral("—"),
                               k.hasta.isValid() ? k.hasta.toString(Qt::ISODate) : QStringLiteral("—")),
                      QString(), Q(*valor));
        // The first entry with the same code decides, whether it was valid or not. This keeps an
        // expired code from also being reported as unknown, and means that a code listed twice
        // would be judged by its first dates.
        return;
    }
    const QString nota = falla ? NotaOmitidas(falla) : QString();
    c.informa(QStringLiteral("%1 \"%2\" no está en el catálogo%3").arg(etiqueta, Q(*valor), nota), QString(),
              Q(*valor));
}

// A catalogue of catalogos/ (CatalogoSat) as the rules' table; the texts of
// the codes live as long as the program.
std::vector<Codigo> codigosDe(const QString &nombre)
{
    // A deque adds at its end without moving the elements it already holds, so the views handed
    // out earlier stay good when another catalogue is loaded. Nothing may be removed from it,
    // since the tables go on pointing to these texts.
    static std::deque<QByteArray> claves;
    std::vector<Codigo> t;
    for (const CodigoSat &k : CatalogoSat::DelPrograma(nombre).codigos()) {
        // The text is stored first and the view is taken from the stored copy. A view of the
        // result of toUtf8() itself would dangle as soon as the statement ended.
        claves.push_back(k.clave.toUtf8());
        t.push_back({claves.back().constData(), k.desde, k.hasta});
    }
    return t;
}

// The table is read on the first use and then kept. EnCatalogoDeTipos also relies on each call
// returning the same object, as it tells the three tables apart by their address.
const std::vector<Codigo> &tiposPercepcion()
{
    static const std::vector<Codigo> t = codigosDe(QStringLiteral("TipoPercepcion"));
    return t;
}

const std::vector<Codigo> &tiposDeduccion()
{
    static const std::vector<Codigo> t = codigosDe(QStringLiteral("TipoDeduccion"));
    return t;
}

const std::vector<Codigo> &tiposOtroPago()
{
    static const std::vector<Codigo> t = codigosDe(QStringLiteral("TipoOtroPago"));
    return t;
}

// The catalogue of an attribute of the payroll's receptor.
void catalogoReceptor(Contexto &c, const char *atributo, const std::vector<Codigo> &t)
{
    const QString etiqueta = QString::fromUtf8(atributo);
    // The attribute's name serves both to read the value and to label the finding, so a table is
    // the only other thing a rule has to supply.
    for (Nodo n : c.nominas)
        catalogo(c, etiqueta, n.hijo("Receptor").at(atributo), t);
}

// The catalogue of the type of every line of a group; a code outside it
// silences the rules that read the type (`falla`).
void catalogoLineas(Contexto &c, Lineas lineas, const char *atributo, const std::vector<Codigo> &t, Falla falla)
{
    const QString etiqueta = QString::fromUtf8(atributo);
    for (Nodo n : c.nominas) {
        // `lineas` is the function that picks the lines of the group, for example Percepciones.
        // Each line is judged by itself, so the same unknown code on two lines gives two findings.
        for (Nodo x : lineas(n))
            catalogo(c, etiqueta, x.at(atributo), t, falla);
    }
}

// A null pointer means that the attribute has no table here, which EnCatalogoDeTipos takes as
// nothing to object to. The names are compared as text, so any pointer to an equal string will do.
const std::vector<Codigo> *tiposDe(const char *atributo)
{
    if (std::strcmp(atributo, "TipoPercepcion") == 0)
        return &tiposPercepcion();
    if (std::strcmp(atributo, "TipoDeduccion") == 0)
        return &tiposDeduccion();
    if (std::strcmp(atributo, "TipoOtroPago") == 0)
        return &tiposOtroPago();
    return nullptr;
}

void r129(Contexto &c)
{
    // This short table is built anew for each payroll and lasts until the call ends, which is long
    // enough because catalogo() keeps nothing of it. The longer tables below are static so that
    // they are built once.
    for (Nodo n : c.nominas)
        catalogo(c, QStringLiteral("TipoNomina"), n.at("TipoNomina"), {{"O", {}, {}}, {"E", {}, {}}});
}

void r130(Contexto &c)
{
    // Code 10 has a first day: a voucher dated 2017-01-18 that uses it is reported as not yet
    // valid, and one dated 2017-01-19 passes. The others are open on both sides.
    static const std::vector<Codigo> t = {
        {"01", {}, {}}, {"02", {}, {}}, {"03", {}, {}}, {"04", {}, {}}, {"05", {}, {}},
        {"06", {}, {}}, {"07", {}, {}}, {"08", {}, {}}, {"09", {}, {}}, {"10", QDate(2017, 1, 19), {}},
        {"99", {}, {}}};
    catalogoReceptor(c, "PeriodicidadPago", t);
}

void r131(Contexto &c)
{
    // The codes do not run on from 10 to 99, so "11" is reported as outside the catalogue.
    static const std::vector<Codigo> t = {{"01", {}, {}}, {"02", {}, {}}, {"03", {}, {}}, {"04", {}, {}},
                                          {"05", {}, {}}, {"06", {}, {}}, {"07", {}, {}}, {"08", {}, {}},
                                          {"09", {}, {}}, {"10", {}, {}}, {"99", {}, {}}};
    catalogoReceptor(c, "TipoContrato", t);
}

void r132(Contexto &c)
{
    static const std::vector<Codigo> t = {{"01", {}, {}}, {"02", {}, {}}, {"03", {}, {}},
                                          {"04", {}, {}}, {"05", {}, {}}, {"06", {}, {}},
                                          {"07", {}, {}}, {"08", {}, {}}, {"99", {}, {}}};
    catalogoReceptor(c, "TipoJornada", t);
}

void r133(Contexto &c)
{
    // There is no 01 in this table, and two codes came in later. A voucher of 2018-10-14 with code
    // 13 gets the finding of validity, with 2018-10-15 as the start and a dash for the open end,
    // not the one of an unknown code.
    static const std::vector<Codigo> t = {{"02", {}, {}},
                                          {"03", {}, {}},
                                          {"04", {}, {}},
                                          {"05", {}, {}},
                                          {"06", {}, {}},
                                          {"07", {}, {}},
                                          {"08", {}, {}},
                                          {"09", {}, {}},
                                          {"10", {}, {}},
                                          {"11", {}, {}},
                                          {"12", QDate(2017, 3, 27), {}},
                                          {"13", QDate(2018, 10, 15), {}},
                                          {"99", {}, {}}};
    catalogoReceptor(c, "TipoRegimen", t);
}

void r134(Contexto &c)
{
    // These codes have a single digit, apart from 99, so "01" is unknown here. 99 is accepted from
    // 2017-08-13 on.
    static const std::vector<Codigo> t = {{"1", {}, {}}, {"2", {}, {}}, {"3", {}, {}},
                                          {"4", {}, {}}, {"5", {}, {}}, {"99", QDate(2017, 8, 13), {}}};
    catalogoReceptor(c, "RiesgoPuesto", t);
}

void r135(Contexto &c)
{
    // The form, and the validity of the codes of catalogos/c_Banco.txt; a
    // code outside it is AUD-102's.
    static const CatalogoSat &bancos = CatalogoSat::DelPrograma(QStringLiteral("c_Banco"));
    for (Nodo n : c.nominas) {
        const Vista v = n.hijo("Receptor").at("Banco");
        if (!v)
            continue;
        const QString b = Q(*v);
        // The form is settled before the lookup, and the `continue` keeps a malformed code from
        // going any further.
        if (b.size() != 3 || !SoloDigitos(b)) {
            c.informa(QStringLiteral("Banco \"%1\" no es una clave de tres dígitos").arg(b), QString(), b);
            continue;
        }
        const CodigoSat *k = bancos.busca(b);
        if (!k || k->vigente(c.fecha))
            continue;
        // Once a code is known and not valid, the date decides which side it fell on. `hasta` is
        // the last valid day, so the message gives the day after: with 2020-03-31 it says the code
        // stopped being valid on 2020-04-01. The remaining case is worded as a code whose first
        // day is still to come.
        if (k->hasta.isValid() && c.fecha > k->hasta)
            c.informa(QStringLiteral("Banco \"%1\" dejó de estar vigente el %2")
                          .arg(b, k->hasta.addDays(1).toString(Qt::ISODate)),
                      QString(), b);
        else
            c.informa(QStringLiteral("Banco \"%1\" está vigente desde el %2").arg(b, k->desde.toString(Qt::ISODate)),
                      QString(), b);
    }
}

void r136(Contexto &c)
{
    // CMX begins on 2022-01-01 and DIF ends on 2023-06-30, both days included, so a voucher dated
    // between them may use either. Before that period CMX is reported, and after it DIF is.
    static const std::vector<Codigo> t = {{"AGU", {}, {}},
                                          {"BCN", {}, {}},
                                          {"BCS", {}, {}},
                                          {"CAM", {}, {}},
                                          {"CHP", {}, {}},
                                          {"CHH", {}, {}},
                                          {"COA", {}, {}},
                                          {"COL", {}, {}},
                                          {"CMX", QDate(2022, 1, 1), {}},
                                          {"DIF", {}, QDate(2023, 6, 30)},
                                          {"DUR", {}, {}},
                                          {"GUA", {}, {}},
                                          {"GRO", {}, {}},
                                          {"HID", {}, {}},
                                          {"JAL", {}, {}},
                                          {"MEX", {}, {}},
                                          {"MIC", {}, {}},
                                          {"MOR", {}, {}},
                                          {"NAY", {}, {}},
                                          {"NLE", {}, {}},
                                          {"OAX", {}, {}},
                                          {"PUE", {}, {}},
                                          {"QUE", {}, {}},
                                          {"ROO", {}, {}},
                                          {"SLP", {}, {}},
                                          {"SIN", {}, {}},
                                          {"SON", {}, {}},
                                          {"TAB", {}, {}},
                                          {"TAM", {}, {}},
                                          {"TLA", {}, {}},
                                          {"VER", {}, {}},
                                          {"YUC", {}, {}},
                                          {"ZAC", {}, {}}};
    for (Nodo n : c.nominas) {
        const Vista v = n.hijo("Receptor").at("ClaveEntFed");
        // The catalogue's United States and Canada rows use two letters.
        if (v && v->size() == 2) {
            // The severity given here takes the place of the rule's own, which is Error. The
            // `continue` that follows is needed because two letters are not in the table, and the
            // same value would be reported again as unknown.
            c.informa(Severidad::Aviso,
                      QStringLiteral("ClaveEntFed \"%1\" no es un estado de México (la matriz 2017 pide país MEX)")
                          .arg(Q(*v)),
                      QString(), Q(*v));
            continue;
        }
        catalogo(c, QStringLiteral("ClaveEntFed"), v, t);
    }
}

void r137(Contexto &c)
{
    // The flag names the rules that go silent when a type is unknown, so the finding can say which
    // checks were left out. A code that is known but out of its dates gets no such note.
    catalogoLineas(c, Percepciones, "TipoPercepcion", tiposPercepcion(), FallaTipoPercepcion);
}

void r138(Contexto &c)
{
    catalogoLineas(c, Deducciones, "TipoDeduccion", tiposDeduccion(), FallaTipoDeduccion);
}

void r139(Contexto &c)
{
    catalogoLineas(c, OtrosPagos, "TipoOtroPago", tiposOtroPago(), FallaTipoOtroPago);
}

void r140(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo p : Percepciones(n)) {
            // The hours hang from a perception and not from the payroll, hence the extra loop. A
            // perception without HorasExtra adds nothing.
            for (Nodo h : p.hijos("HorasExtra"))
                catalogo(c, QStringLiteral("TipoHoras"), h.at("TipoHoras"),
                         {{"01", {}, {}}, {"02", {}, {}}, {"03", {}, {}}});
        }
    }
}

void r141(Contexto &c)
{
    for (Nodo n : c.nominas) {
        for (Nodo i : n.hijo("Incapacidades").hijos("Incapacidad"))
            catalogo(c, QStringLiteral("TipoIncapacidad"), i.at("TipoIncapacidad"),
                     {{"01", {}, {}}, {"02", {}, {}}, {"03", {}, {}}, {"04", {}, {}}});
    }
}

void r142(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // Neither level is tested for presence. The rule relies on a missing node answering at()
        // with no value, which catalogo() then passes over.
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        catalogo(c, QStringLiteral("OrigenRecurso"), e.at("OrigenRecurso"),
                 {{"IP", {}, {}}, {"IF", {}, {}}, {"IM", {}, {}}});
    }
}

void r143(Contexto &c)
{
    const Vista v = c.emisor.at("RegimenFiscal");
    if (!v)
        return;
    // The two lists overlap: 610, 622 and 626 are in both and so pass with an RFC of either
    // length. A code shared by both kinds of taxpayer has to be written twice.
    static const char *const morales[] = {"601", "603", "609", "610", "620", "622", "623", "624", "626", "628"};
    static const char *const fisicas[] = {"605", "606", "607", "608", "610", "611", "612", "614",
                                          "615", "616", "621", "622", "625", "626", "629", "630"};
    const bool moral = std::any_of(std::begin(morales), std::end(morales), [&](const char *k) { return *v == k; });
    const bool fisica = std::any_of(std::begin(fisicas), std::end(fisicas), [&](const char *k) { return *v == k; });
    const QString rfc = Rfc(c, c.emisor);
    // A generic RFC does not tell the kind of taxpayer. Its length is set to 0 so that neither of
    // the two length tests applies, and only the presence of the code in some list is judged.
    const auto largo = RfcGenerico(rfc) ? 0 : rfc.size();
    // An unknown code is in neither list, so it would also fail the tests of length; asking this
    // first gives it the right message. For example, 601 with an RFC of 13 characters is known but
    // not for a natural person, and ends in the last branch.
    if (!moral && !fisica)
        c.informa(QStringLiteral("RegimenFiscal del emisor \"%1\" no está en el catálogo").arg(Q(*v)), QString(),
                  Q(*v));
    else if (largo == 12 && !moral)
        c.informa(QStringLiteral("RegimenFiscal \"%1\" no es de persona moral (RFC de 12)").arg(Q(*v)), QString(),
                  Q(*v));
    else if (largo == 13 && !fisica)
        c.informa(QStringLiteral("RegimenFiscal \"%1\" no es de persona física (RFC de 13)").arg(Q(*v)), QString(),
                  Q(*v));
}

// ---- Nómina 1.1 -----------------------------------------------------------

void sumas11(Contexto &c, const char *grupo, const char *linea)
{
    for (Nodo n : c.nominas) {
        const Nodo g = n.hijo(grupo);
        // A payroll without the group declares no totals, so there is nothing to compare, not even
        // with zero.
        if (!g)
            continue;
        // The sums start again for each payroll, since every group carries its own totals. Two
        // lines with 1000 and 200 taxed, and 0 and 50 exempt, must match a TotalGravado of 1200
        // and a TotalExento of 50.
        Importe gravado, exento;
        for (Nodo x : g.hijos(linea)) {
            gravado += Imp(x, "ImporteGravado");
            exento += Imp(x, "ImporteExento");
        }
        const QString nombre = QString::fromLatin1(grupo);
        // The result of the first comparison decides whether the exempt total is compared at all.
        if (c.comparaImporte(nombre + QStringLiteral("@TotalGravado"), Imp(g, "TotalGravado"),
                             QStringLiteral("suma de ImporteGravado"), gravado))
            c.comparaImporte(nombre + QStringLiteral("@TotalExento"), Imp(g, "TotalExento"),
                             QStringLiteral("suma de ImporteExento"), exento);
    }
}

void r144(Contexto &c)
{
    sumas11(c, "Percepciones", "Percepcion");
}

void r145(Contexto &c)
{
    sumas11(c, "Deducciones", "Deduccion");
}

void r146(Contexto &c)
{
    // The sum runs over all the payrolls because the voucher has a single subTotal. It takes the
    // totals as declared, which r144 checks against the lines: 8000 + 500 in one payroll and 1000
    // + 0 in another must give 9500.
    Importe s;
    for (Nodo n : c.nominas) {
        const Nodo p = n.hijo("Percepciones");
        s += Imp(p, "TotalGravado") + Imp(p, "TotalExento");
    }
    c.comparaImporte(QStringLiteral("subTotal"), Imp(c.comprobante, "subTotal"),
                     QStringLiteral("percepciones gravadas + exentas"), s);
}

void r147(Contexto &c)
{
    Importe deducciones, isr;
    for (Nodo n : c.nominas) {
        for (Nodo d : Deducciones(n)) {
            const Importe monto = Imp(d, "ImporteGravado") + Imp(d, "ImporteExento");
            deducciones += monto;
            // The comparison is between optionals, so a line without a type is simply not equal to
            // 002. Its amount still counts in the deductions, and so in the expected discount.
            if (d.at("TipoDeduccion") == Vista("002"))
                isr += monto;
        }
    }
    if (c.comparaImporte(QStringLiteral("descuento"), Imp(c.comprobante, "descuento"),
                         QStringLiteral("deducciones − ISR (002)"), deducciones - isr))
        c.comparaImporte(QStringLiteral("totalImpuestosRetenidos"), Imp(c.impuestos, "totalImpuestosRetenidos"),
                         QStringLiteral("deducciones 002 (ISR)"), isr);
}

void r148(Contexto &c)
{
    // Transferred taxes (the IVA of some 1.1 receipts) add to the total.
    const Importe subtotal = Imp(c.comprobante, "subTotal"), descuento = Imp(c.comprobante, "descuento"),
                  retenidos = Imp(c.impuestos, "totalImpuestosRetenidos"),
                  trasladados = Imp(c.impuestos, "totalImpuestosTrasladados");
    // The figures are the voucher's own, as declared, so this rule checks only that they agree
    // with one another. With 10000 - 300 - 900 + 0 the total must be 8800. The label carries the
    // four amounts so that the finding shows the whole sum.
    c.comparaImporte(
        QStringLiteral("total"), Imp(c.comprobante, "total"),
        QStringLiteral("subTotal %1 − descuento %2 − totalImpuestosRetenidos %3 + "
                       "totalImpuestosTrasladados %4")
            .arg(subtotal.textoExacto(), descuento.textoExacto(), retenidos.textoExacto(), trasladados.textoExacto()),
        subtotal - descuento - retenidos + trasladados);
}

void r149(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (!n.tiene("Antiguedad"))
            continue;
        bool ok = false;
        const int semanas = n.texto("Antiguedad").toInt(&ok);
        const QDate inicio = Fecha(n.at("FechaInicioRelLaboral")), fin = Fecha(n.at("FechaFinalPago"));
        // A text that is not a whole number cannot be compared and is passed over without a
        // finding.
        if (!ok)
            continue;
        // Both ends count as days worked, hence the + 1, and an unfinished week is dropped. From
        // 2013-01-01 to 2013-01-14 there are 13 + 1 = 14 days, 2 weeks; one day less gives 1. When
        // either date is missing the ceiling is the declared value itself, so the upper limit
        // cannot be exceeded.
        const qint64 tope = inicio.isValid() && fin.isValid() ? (inicio.daysTo(fin) + 1) / 7 : semanas;
        if (semanas < 0 || semanas > tope)
            c.informa(QStringLiteral("Antiguedad de %1, fuera de 0 a %2")
                          .arg(Cuenta(semanas, u"semana", u"semanas"))
                          .arg(tope),
                      QStringLiteral("≤ %1").arg(tope), QString::number(semanas));
    }
}

void r150(Contexto &c)
{
    for (Nodo n : c.nominas) {
        // r116 is registered for 1.2 receipts only, so the form of the CURP in 1.1 is judged here.
        const QString curp = n.texto("CURP");
        if (!FormaCurp(curp))
            c.informa(QStringLiteral("CURP \"%1\" no tiene la forma de una CURP").arg(curp), QString(), curp);
    }
    // This stands outside the loop because the voucher has one receptor, however many payrolls it
    // holds. Only the length is asked for, as the form of the RFC is checked by r114 in every
    // version.
    const QString rfc = Rfc(c, c.receptor);
    if (rfc.size() != 13)
        c.informa(QStringLiteral("el RFC del receptor \"%1\" tiene %2; el de una persona física tiene 13")
                      .arg(rfc, Cuenta(rfc.size(), u"carácter", u"caracteres")),
                  QStringLiteral("13"), QString::number(rfc.size()));
}

}  // namespace

// Tells whether a type code is known, whatever the date: one that has expired still counts as
// being in the catalogue. An attribute with no table of types yields true.
bool EnCatalogoDeTipos(const char *atributo, std::string_view valor)
{
    // Asked for every line of every receipt: the codes by hash.
    using Claves = ConjuntoTextos;
    auto claves = [](const std::vector<Codigo> &t) {
        // The views point to the texts that codigosDe() keeps for the life of the program, so they
        // outlast the temporary vector that gathers them here.
        std::vector<std::string_view> c;
        for (const Codigo &k : t)
            c.push_back(k.clave);
        return Claves(c.begin(), c.end());
    };
    // The three sets are built together on the first call, whichever attribute it asks about, and
    // are reused from then on.
    static const Claves percepciones = claves(tiposPercepcion()), deducciones = claves(tiposDeduccion()),
                        otrosPagos = claves(tiposOtroPago());
    const std::vector<Codigo> *t = tiposDe(atributo);
    if (!t)
        return true;
    // The addresses can be compared because each function returns its one static table. Once the
    // first two are ruled out, only the table of TipoOtroPago is left, so a fourth table in
    // tiposDe() would need its own case here.
    const Claves &c = t == &tiposPercepcion() ? percepciones : t == &tiposDeduccion() ? deducciones : otrosPagos;
    return c.contiene(valor);
}

void AgregaReglasFormatos(std::vector<Regla> &t)
{
    // A default QDate is null, and every row below passes it, so none of these rules is tied to a
    // particular date.
    const QDate siempre;
    // The third column says which versions a rule applies to, and the functions depend on it:
    // those from r144 on read 1.1 attributes without looking at the version. Changing a row from
    // V11 or N12 to Todas means checking first that its function can read the other layout.
    t.insert(
        t.end(),
        {
            {"AUD-114", Severidad::Error, Todas, siempre, "—", "[XSD-TD]", "forma de los RFC", r114},
            {"AUD-115", Severidad::Aviso, Todas, siempre, "—", "dígito verificador del RFC",
             "dígito verificador de los RFC", r115},
            {"AUD-116", Severidad::Error, N12, siempre, "—", "[XSD-TD]", "forma de las CURP", r116},
            {"AUD-117", Severidad::Aviso, Todas, siempre, "—", "dígito verificador de la CURP, [SINUBE]",
             "dígito verificador de las CURP", r117},
            {"AUD-118", Severidad::Aviso, Todas, siempre, "—", "heurística",
             "fecha del RFC = fecha de la CURP del empleado", r118},
            {"AUD-119", Severidad::Error, N12, siempre, "—", "[XSD12]", "NumSeguridadSocial de 1 a 15 dígitos", r119},
            {"AUD-120", Severidad::Aviso, N12, siempre, "—", "convención IMSS",
             "NumSeguridadSocial de 11 dígitos con verificador", r120},
            {"AUD-121", Severidad::Error, N12, siempre, "M17 NOM182", "[M17], [XSD-TD]",
             "CuentaBancaria de 10, 11, 16 o 18 dígitos", r121},
            {"AUD-122", Severidad::Error, Todas, siempre, "M17 NOM184", "[M17], [PAC-B]",
             "dígito de control de la CLABE", r122},
            {"AUD-123", Severidad::Error, N12, siempre, "—", "[XSD12]", "forma del RegistroPatronal", r123},
            {"AUD-124", Severidad::Error, N12, siempre, "—", "[XSD12]", "largo de textos y claves", r124},
            {"AUD-125", Severidad::Error, N12, siempre, "—", "[XSD-TD]", "forma de los importes", r125},
            {"AUD-126", Severidad::Error, N12, siempre, "—", "[XSD12]", "rangos de días, horas, años y porcentajes",
             r126},
            {"AUD-127", Severidad::Error, N12, siempre, "—", "[XSD12]", "Sindicalizado \"Sí\" o \"No\"", r127},
            {"AUD-128", Severidad::Aviso, V3x, siempre, "—", "LSS art. 28, UMA", "SalarioBaseCotApor ≤ 25 UMA", r128},
            {"AUD-129", Severidad::Error, N12, siempre, "M17 NOM152", "[M17], [CAT]", "catálogo TipoNomina", r129},
            {"AUD-130", Severidad::Error, N12, siempre, "M17 NOM180", "[M17], [CAT]", "catálogo PeriodicidadPago",
             r130},
            {"AUD-131", Severidad::Error, N12, siempre, "M17 NOM171", "[M17], [CAT]", "catálogo TipoContrato", r131},
            {"AUD-132", Severidad::Error, N12, siempre, "M17 NOM172", "[M17], [CAT]", "catálogo TipoJornada", r132},
            {"AUD-133", Severidad::Error, N12, siempre, "M17 NOM176", "[M17], [CAT]", "catálogo TipoRegimen", r133},
            {"AUD-134", Severidad::Error, N12, siempre, "M17 NOM179", "[M17], [CAT]", "catálogo RiesgoPuesto", r134},
            {"AUD-135", Severidad::Error, N12, siempre, "M17 NOM181", "[M17], [CAT]", "clave de Banco", r135},
            {"AUD-136", Severidad::Error, N12, siempre, "M17 NOM186", "[M17], [CAT]", "catálogo ClaveEntFed", r136},
            {"AUD-137", Severidad::Error, N12, siempre, "M17 NOM196", "[M17], [CAT], [REV-E]",
             "catálogo TipoPercepcion", r137},
            {"AUD-138", Severidad::Error, N12, siempre, "M17 NOM213", "[M17], [CAT], [REV-E]", "catálogo TipoDeduccion",
             r138},
            {"AUD-139", Severidad::Error, N12, siempre, "M17 NOM217", "[M17], [CAT]", "catálogo TipoOtroPago", r139},
            {"AUD-140", Severidad::Error, N12, siempre, "M17 NOM208", "[M17], [CAT]", "catálogo TipoHoras", r140},
            {"AUD-141", Severidad::Error, N12, siempre, "M17 NOM224", "[M17], [CAT]", "catálogo TipoIncapacidad", r141},
            {"AUD-142", Severidad::Error, N12, siempre, "M17 NOM167", "[M17], [CAT]", "catálogo OrigenRecurso", r142},
            {"AUD-143", Severidad::Error, V3x, siempre, "M17 NOM118–120", "[M17]", "RegimenFiscal del emisor", r143},
            {"AUD-144", Severidad::Error, V11, siempre, "—", "[N11]", "totales de las percepciones", r144},
            {"AUD-145", Severidad::Error, V11, siempre, "—", "[N11]", "totales de las deducciones", r145},
            {"AUD-146", Severidad::Aviso, V11, siempre, "—", "[N11g]", "subTotal = percepciones", r146},
            {"AUD-147", Severidad::Aviso, V11, siempre, "—", "[N11g]", "descuento y retenciones = deducciones", r147},
            {"AUD-148", Severidad::Error, V11, siempre, "—", "[N11g]",
             "total = subTotal − descuento − retenciones + traslados", r148},
            {"AUD-149", Severidad::Aviso, V11, siempre, "—", "[N11]", "Antiguedad en semanas", r149},
            {"AUD-150", Severidad::Error, V11, siempre, "—", "[N11], [XSD-TD]", "CURP y RFC del empleado", r150},
        });
}

}  // namespace auditoria
