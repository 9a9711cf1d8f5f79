/*
 * Judges payroll vouchers against a table of rules, one document at a time or a whole list of
 * files on several threads. AuditaDocumento gathers a voucher's nodes into a Contexto, settles its
 * version, date and structural failures, and then runs the rules of TablaReglas that apply, whose
 * findings reach the receipt through Contexto::informa. AuditaArchivos does this on reading
 * threads, into a ring of slots, and on the calling thread adds in list order the findings that
 * need earlier receipts or the status cache. The tables are function statics built on first use
 * and only read afterwards, so the threads share them without locks.
 */
#include "auditoria/Auditoria.h"

#include "auditoria/Reglas_p.h"
#include "cfdi/ClaveUuid.h"
#include "cfdi/NodosNomina.h"
#include "cfdi/XML1.h"
#include "estado/ConsultaEstado.h"
#include "tables/Recorrido.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <optional>

namespace auditoria {

namespace {

bool esNodoNomina(Nodo n)
{
    return VersionNodoNomina(n.crudo()) != VersionNomina::Ninguna;
}

// Payroll nodes anywhere but directly under Complemento (AUD-001).
void buscaNominasFuera(xmlNode *n, bool enComplemento, std::vector<Nodo> &fuera)
{
    for (xmlNode *h = n->children; h; h = h->next) {
        // Text, comments and the like between elements are children too in libxml2.
        if (h->type != XML_ELEMENT_NODE)
            continue;
        const Nodo nodo(h);
        if (esNodoNomina(nodo)) {
            if (!enComplemento)
                fuera.push_back(nodo);
            // A payroll node is not entered, so one nested inside another is not collected.
            continue;
        }
        // Below the first level each payroll node is collected, even one under Complemento;
        // AuditaDocumento then drops those it already holds in nominas.
        buscaNominasFuera(h, false, fuera);
    }
}

}  // namespace

// Reads the first ten characters as yyyy-mm-dd and ignores the rest, so "2026-01-15T10:00:00"
// gives 15 January 2026. Absent, short or ill-formed text gives a null date, and an impossible day
// such as 2026-02-30 an invalid one; callers test isValid().
QDate Fecha(std::optional<std::string_view> v)
{
    if (!v || v->size() < 10)
        return {};
    const std::string_view t = v->substr(0, 10);
    for (size_t i = 0; i < 10; ++i) {
        // Positions 4 and 7 must be hyphens and the other eight ASCII digits, which lets num
        // subtract '0' without a check of its own.
        const bool guion = i == 4 || i == 7;
        if (guion ? t[i] != '-' : (t[i] < '0' || t[i] > '9'))
            return {};
    }
    // Takes n digits from position desde: num(5, 2) on "2026-01-15" reads "01" and gives 1.
    auto num = [&](size_t desde, size_t n) {
        int r = 0;
        for (size_t i = desde; i < desde + n; ++i)
            r = r * 10 + (t[i] - '0');
        return r;
    };
    return QDate(num(0, 4), num(5, 2), num(8, 2));
}

// Reports at the severity of the rule being run, so regla must be set; the longer form lets a rule
// choose another severity for one finding.
void Contexto::informa(const QString &mensaje, const QString &esperado, const QString &encontrado)
{
    informa(regla->severidad, mensaje, esperado, encontrado);
}

void Contexto::informa(Severidad severidad, const QString &mensaje, const QString &esperado, const QString &encontrado)
{
    // The rules' ids made into text once (a batch has millions of
    // findings), and handed out as raw data: copies share no counter
    // between the reading threads.
    static const std::vector<QString> propias = [] {
        // Filled in table order, so that a rule's position in TablaReglas is also the position of
        // its text here.
        std::vector<QString> v;
        for (const Regla &g : TablaReglas())
            v.push_back(QString::fromLatin1(g.id));
        return v;
    }();
    const std::vector<Regla> &tabla = TablaReglas();
    // std::less orders pointers even when they belong to different arrays, where the plain <
    // promises nothing; regla may point outside the table.
    const std::less<const Regla *> antes;
    QString id;
    if (!antes(regla, tabla.data()) && antes(regla, tabla.data() + tabla.size())) {
        // The pointer difference is the index: the third row of the table gives 2.
        const QString &p = propias[size_t(regla - tabla.data())];
        // The characters stay in propias, which is never changed once built and lives until the
        // program ends.
        id = QString::fromRawData(p.constData(), p.size());
    } else {
        // A rule from outside the table has no prepared text, so its id is converted on each
        // finding.
        id = QString::fromLatin1(regla->id);
    }
    // salida must already point to the receipt's list. The two amounts stay empty here;
    // comparaImporte fills them in.
    salida->push_back(Hallazgo{id, severidad, conjunto, esperado, encontrado, mensaje});
}

// True when the amounts agree by IgualImporte, with nothing reported. Otherwise it adds one
// finding: 1,761.92 found against 1,800.14 expected gives a difference of 38.22, shown without
// sign whichever is larger.
bool Contexto::comparaImporte(const QString &etiqueta, Importe encontrado, const QString &descripcion, Importe esperado)
{
    if (IgualImporte(encontrado, esperado))
        return true;
    informa(QStringLiteral("%1 %2; %3 = %4 (diferencia %5)")
                .arg(etiqueta, encontrado.textoExacto(), descripcion, esperado.textoExacto(),
                     (encontrado - esperado).abs().textoExacto()),
            esperado.textoExacto(), encontrado.textoExacto());
    // informa has just appended the finding, so back() is that one; nothing may be added to the
    // list between the two steps.
    salida->back().esperadoImporte = esperado;
    salida->back().encontradoImporte = encontrado;
    return false;
}

namespace {

// The rules each structural failure silences: they read the node at fault.
struct Dependientes
{
    Falla falla;
    // The name NotaOmitidas puts in its sentence, in UTF-8.
    const char *nodo;
    std::vector<const char *> reglas;
};

// Read both ways: DependeDe goes from a rule to its failures and NotaOmitidas from a failure to
// its rules, so the rules skipped and the rules named in the message come from the same rows.
const std::vector<Dependientes> &TablaDependientes()
{
    static const std::vector<Dependientes> t = {
        {FallaNomina, "la nómina", {"AUD-033", "AUD-034", "AUD-036", "AUD-037", "AUD-038", "AUD-039"}},
        {FallaTipoPercepcion,
         "TipoPercepcion",
         {"AUD-048", "AUD-049", "AUD-050", "AUD-053", "AUD-060", "AUD-062", "AUD-064", "AUD-065", "AUD-066", "AUD-067",
          "AUD-068", "AUD-069", "AUD-089", "AUD-090"}},
        {FallaTipoDeduccion, "TipoDeduccion", {"AUD-054", "AUD-055", "AUD-056", "AUD-063"}},
        {FallaTipoOtroPago,
         "TipoOtroPago",
         {"AUD-059", "AUD-070", "AUD-071", "AUD-072", "AUD-082", "AUD-083", "AUD-084"}},
    };
    return t;
}

// The failures of the voucher that silence rules (computed before any rule runs).
unsigned Fallas(const Contexto &c, bool tipoN)
{
    // One bit per kind of failure; several can be set at once.
    unsigned f = 0;
    // A misplaced payroll node also counts as present here, so this failure means that neither
    // list holds one.
    if (tipoN && (c.version & V3x) && c.nominas.empty() && c.nominasFuera.empty())
        f |= FallaNomina;
    if (!(c.version & N12))
        return f;
    // Each group pairs the function that lists the rows of a payroll node with the attribute that
    // holds their type and the failure an unknown type raises.
    const std::pair<Lineas, std::pair<const char *, Falla>> grupos[] = {
        {Percepciones, {"TipoPercepcion", FallaTipoPercepcion}},
        {Deducciones, {"TipoDeduccion", FallaTipoDeduccion}},
        {OtrosPagos, {"TipoOtroPago", FallaTipoOtroPago}}};
    for (Nodo n : c.nominas) {
        for (const auto &[lineas, tipo] : grupos) {
            for (Nodo x : lineas(n)) {
                const auto v = x.at(tipo.first);
                // An absent attribute raises no failure here; only a value that is present and not
                // in the catalogue does.
                if (v && !EnCatalogoDeTipos(tipo.first, *v))
                    f |= tipo.second;
            }
        }
    }
    return f;
}

}  // namespace

// The failures that silence a rule, as a mask: AUD-054 gives FallaTipoDeduccion, and an id in no
// row gives 0, so that rule is never skipped for a failure.
unsigned DependeDe(const char *id)
{
    unsigned m = 0;
    for (const Dependientes &d : TablaDependientes()) {
        // The ids are separate literals, so their text is compared and not their pointers.
        if (std::any_of(d.reglas.begin(), d.reglas.end(), [&](const char *r) { return std::strcmp(r, id) == 0; }))
            m |= d.falla;
    }
    return m;
}

// The tail for a finding's message, which is why it starts with a semicolon. FallaTipoDeduccion
// gives "; se omiten las reglas que dependen de TipoDeduccion (AUD-054, AUD-055, AUD-056,
// AUD-063)". It takes one failure at a time: a mix of bits equals no row and gives an empty
// string.
QString NotaOmitidas(Falla falla)
{
    for (const Dependientes &d : TablaDependientes()) {
        if (d.falla != falla)
            continue;
        QStringList ids;
        for (const char *r : d.reglas)
            ids << QString::fromLatin1(r);
        return QStringLiteral("; se omiten las reglas que dependen de %1 (%2)")
            .arg(QString::fromUtf8(d.nodo), ids.join(QStringLiteral(", ")));
    }
    return {};
}

// Built once, on the first call, and never changed. Contexto::regla points into it, and the id
// texts and the dependency masks go by its positions, so rows must not be added or moved later.
const std::vector<Regla> &TablaReglas()
{
    static const std::vector<Regla> tabla = [] {
        std::vector<Regla> t;
        AgregaReglasComprobante(t);
        AgregaReglasTotales(t);
        AgregaReglasNodos(t);
        AgregaReglasSubsidio(t);
        AgregaReglasPatronEmpleado(t);
        AgregaReglasFechas(t);
        AgregaReglasFormatos(t);
        // Text order is number order as long as the ids keep three digits: AUD-048 comes before
        // AUD-125. Rules run in this order, so a receipt's findings follow it too.
        std::sort(t.begin(), t.end(), [](const Regla &a, const Regla &b) { return std::strcmp(a.id, b.id) < 0; });
        return t;
    }();
    return tabla;
}

}  // namespace auditoria

using namespace auditoria;

QString TextoSeveridad(Severidad s)
{
    return s == Severidad::Error ? QStringLiteral("error") : QStringLiteral("aviso");
}

// Notices do not count: a receipt with nothing but Aviso findings has no errors.
bool ReciboAuditado::tieneErrores() const
{
    return std::any_of(hallazgos.begin(), hallazgos.end(),
                       [](const Hallazgo &h) { return h.severidad == Severidad::Error; });
}

namespace {

// The revisions that start on a date: the one table of their start dates.
struct InicioRevision
{
    Revision revision;
    const char *nombre;
    // The first day in force, itself included.
    QDate desde;
};

const std::vector<InicioRevision> &Revisiones()
{
    static const std::vector<InicioRevision> t = {
        {Revision::B, "Revisión B (2020)", QDate(2020, 1, 1)},
        {Revision::E, "Revisión E (2026)", QDate(2026, 1, 1)},
    };
    return t;
}

// The search result is used unchecked, so each Revision asked for must have its row in
// Revisiones(); a new one needs the row first.
const InicioRevision &Inicio(Revision r)
{
    const auto &t = Revisiones();
    return *std::find_if(t.begin(), t.end(), [&](const InicioRevision &i) { return i.revision == r; });
}

}  // namespace

QDate auditoria::InicioDe(Revision r)
{
    return Inicio(r).desde;
}

// The first test that holds decides. Nómina 1.1 wins whatever the date; a 4.0 voucher of
// 2026-01-01 falls under Revisión E and one of 2025-12-31 under CFDI 4.0; a 3.3 voucher of 2020
// falls under Revisión B and one of 2019 under Matriz 2017.
QString ConjuntoVigente(bool nomina11, const QString &versionCfdi, QDate fecha)
{
    // An invalid date starts no revision, so such a voucher is left with CFDI 4.0 or Matriz 2017.
    auto rige = [&](Revision r) { return fecha.isValid() && fecha >= InicioDe(r); };
    if (nomina11)
        return QStringLiteral("Nómina 1.1");
    // Must come before the 4.0 test, which would otherwise take the 4.0 vouchers of 2026 and
    // later.
    if (rige(Revision::E))
        return QString::fromUtf8(Inicio(Revision::E).nombre);
    if (versionCfdi == QLatin1String("4.0"))
        return QStringLiteral("CFDI 4.0");
    if (rige(Revision::B))
        return QString::fromUtf8(Inicio(Revision::B).nombre);
    return QStringLiteral("Matriz 2017");
}

const std::vector<FuenteRegla> &FuentesReglas()
{
    static const std::vector<FuenteRegla> f = [] {
        // Handed out in the order written, with no sort afterwards, so a new tag has to be put in
        // its alphabetical place by hand.
        const std::pair<const char *, const char *> t[] = {
            {"[CAT]", "catálogos del SAT del complemento de nómina, con sus fechas de vigencia"},
            {"[CQ-RF]", "nota de CONTPAQi sobre los datos del receptor en CFDI 4.0"},
            {"[FACTURAMA]", "ejemplo de recibo de nómina 3.3 de Facturama"},
            {"[FAPI-EX]", "ejemplo de recibo de nómina 4.0 de FiscalAPI"},
            {"[G33]", "guía de llenado del recibo de nómina del SAT, edición CFDI 3.3"},
            {"[G40]", "guía de llenado del recibo de nómina del SAT, edición CFDI 4.0"},
            {"[M17]", "matriz de errores del SAT para Nómina 1.2 (2017)"},
            {"[M40]", "matriz de Nómina 1.2 para CFDI 4.0 (nota técnica de CONTPAQi)"},
            {"[N11]", "estructura del complemento Nómina 1.1"},
            {"[N11g]", "guía de Nómina 1.1 (2014)"},
            {"[PAC-A]", "tabla de mensajes de error de un PAC con la revisión B"},
            {"[PAC-B]", "validador de un PAC con la revisión B"},
            {"[PAC-T]", "tabla de un PAC: fecha de generación fuera de rango"},
            {"[REV-E]", "revisión E del complemento de nómina (vigente desde 2026-01-01)"},
            {"[S-PT]", "validación semántica pública de Nómina 1.2 (NumDiasPagados, NumAñosServicio)"},
            {"[SINUBE]", "cambios de la guía de 2019 (TipoRegimen 13, CURP genéricas)"},
            {"[SUB25]", "subsidio para el empleo 2025 y la validación del complemento"},
            {"[SUB26]", "subsidio para el empleo 2026"},
            {"[TOTVS]", "documento técnico de TOTVS sobre la nómina en CFDI 4.0"},
            {"[XSD-TD]", "tipos de datos del SAT (tdCFDI.xsd: RFC, CURP, fechas, importes, cuentas)"},
            {"[XSD12]", "esquema nomina12.xsd del SAT"},
        };
        std::vector<FuenteRegla> v;
        for (const auto &[etiqueta, descripcion] : t)
            v.push_back({QString::fromUtf8(etiqueta), QString::fromUtf8(descripcion)});
        return v;
    }();
    return f;
}

std::vector<DescripcionRegla> ReglasImplementadas()
{
    std::vector<DescripcionRegla> r;
    for (const Regla &g : TablaReglas()) {
        // The version bits as words in a fixed order: a rule for V33 and V40 alone reads "V33
        // V40".
        QStringList v;
        if (g.versiones & V32)
            v << QStringLiteral("V32");
        if (g.versiones & V33)
            v << QStringLiteral("V33");
        if (g.versiones & V40)
            v << QStringLiteral("V40");
        if (g.versiones & V11)
            v << QStringLiteral("V11");
        QString descripcion = QString::fromUtf8(g.descripcion);
        // A rule without a valid start date applies whatever the voucher's date and gets no
        // suffix.
        if (g.desde.isValid())
            descripcion += QStringLiteral(" (desde %1)").arg(g.desde.toString(Qt::ISODate));
        r.push_back(DescripcionRegla{QString::fromLatin1(g.id), g.severidad, v.join(QLatin1Char(' ')),
                                     QString::fromUtf8(g.codigo), QString::fromUtf8(g.fuente), descripcion});
    }
    // AUD-151 to AUD-154 are raised by AuditaArchivos and HallazgosDeEstado, not by a rule
    // function, so they are described by hand. Their severities must be kept equal to those given
    // there, and their place at the end keeps the id order.
    r.push_back(DescripcionRegla{QStringLiteral("AUD-151"), Severidad::Error, QStringLiteral("lote"),
                                 QStringLiteral("—"), QStringLiteral("Vexilo XML"),
                                 QStringLiteral("El mismo UUID en dos archivos de la selección")});
    r.push_back(DescripcionRegla{
        QStringLiteral("AUD-152"), Severidad::Aviso, QStringLiteral("lote"), QStringLiteral("—"),
        QStringLiteral("Vexilo XML"),
        QStringLiteral("El mismo empleado pagado dos veces por el mismo patrón en nóminas ordinarias de periodos "
                       "que se traslapan")});
    r.push_back(DescripcionRegla{QStringLiteral("AUD-153"), Severidad::Error, QStringLiteral("estado"),
                                 QStringLiteral("—"), QStringLiteral("Vexilo XML"),
                                 QStringLiteral("Cancelado en el SAT según la caché de estados (vexilo estado)")});
    r.push_back(DescripcionRegla{
        QStringLiteral("AUD-154"), Severidad::Aviso, QStringLiteral("estado"), QStringLiteral("—"),
        QStringLiteral("Vexilo XML"),
        QStringLiteral("Emisor en la lista de EFOS del SAT según la caché de estados (vexilo estado)")});
    return r;
}

namespace {

// What the status cache knows of the receipt.
void HallazgosDeEstado(CacheEstado &cache, ReciboAuditado &r)
{
    // A receipt the cache does not know gets no finding: not having been consulted is neither an
    // error nor a notice.
    const std::optional<RegistroEstado> e = EstadoConocido(&cache, r.uuid);
    if (!e)
        return;
    const QString fecha = TextoConsultado(e->consultado);
    if (e->respuesta.estadoCfdi() == EstadoCfdi::Cancelado) {
        // The cancellation status goes in parentheses, which are left out with it when it is
        // empty.
        const QString &estatus = e->respuesta.estatusCancelacion;
        r.hallazgos.push_back(
            Hallazgo{QStringLiteral("AUD-153"), Severidad::Error, QStringLiteral("Estado SAT"),
                     QStringLiteral("Vigente"), e->respuesta.estado,
                     QStringLiteral("cancelado en el SAT%1, consultado el %2")
                         .arg(estatus.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(estatus), fecha)});
    }
    // Independent of the test above: a cancelled receipt from a listed issuer gets both findings.
    if (e->respuesta.efos() == Efos::Listado)
        r.hallazgos.push_back(Hallazgo{
            QStringLiteral("AUD-154"), Severidad::Aviso, QStringLiteral("Estado SAT"), QStringLiteral("200"),
            e->respuesta.validacionEfos,
            QStringLiteral("el emisor %1 está en la lista de EFOS del SAT, consultado el %2").arg(r.rfcEmisor, fecha)});
}

}  // namespace

// The steps build on each other: nodes, then version and date, then failures, then rules. A root
// other than Comprobante, or a voucher with neither a payroll node nor type N, returns early with
// esNomina false and no findings.
ReciboAuditado AuditaDocumento(const XML1 &doc, const CifrasAnuales &cifras)
{
    ReciboAuditado r;
    const Nodo raiz(doc.documentElement().crudo());
    if (!raiz.es("Comprobante"))
        return r;
    Contexto c(cifras);
    c.comprobante = raiz;
    c.emisor = raiz.hijo("Emisor");
    c.receptor = raiz.hijo("Receptor");
    c.conceptos = raiz.hijo("Conceptos");
    c.impuestos = raiz.hijo("Impuestos");
    c.complemento = raiz.hijo("Complemento");
    for (xmlNode *n : NominasDelComprobante(raiz.crudo()))
        c.nominas.push_back(Nodo(n));
    // A voucher may hold several Complemento nodes, and the stamp may be in any of them; the first
    // stamp found is kept.
    for (Nodo comp : raiz.hijos("Complemento")) {
        for (xmlNode *h = comp.crudo()->children; h; h = h->next) {
            if (h->type == XML_ELEMENT_NODE && Nodo(h).es("TimbreFiscalDigital") && !c.timbre)
                c.timbre = Nodo(h);
        }
    }
    buscaNominasFuera(raiz.crudo(), true, c.nominasFuera);
    // The complements themselves were taken above; look inside the rest.
    c.nominasFuera.erase(std::remove_if(c.nominasFuera.begin(), c.nominasFuera.end(),
                                        [&](Nodo n) {
                                            // Compares node addresses, so only the very same node
                                            // is dropped and not another with equal content.
                                            return std::find_if(c.nominas.begin(), c.nominas.end(),
                                                                [&](Nodo m) { return m.crudo() == n.crudo(); })
                                                   != c.nominas.end();
                                        }),
                         c.nominasFuera.end());

    // CFDI 3.2 writes this attribute in lower case; 3.3 and 4.0 write it with a capital.
    const QString versionCfdi = raiz.tiene("Version") ? raiz.texto("Version") : raiz.texto("version");
    // An absent attribute is an empty optional, which differs from "N".
    const bool tipoN = raiz.at("TipoDeComprobante") == std::optional<std::string_view>("N");
    // Misplaced nodes stand in when none is in its place, so that such a voucher is still judged
    // as payroll and not passed over.
    const std::vector<Nodo> &todas = c.nominas.empty() ? c.nominasFuera : c.nominas;
    if (todas.empty() && !tipoN)
        return r;
    r.esNomina = true;
    // The first node decides for the whole voucher.
    const bool nomina11 = !todas.empty() && todas.front().espacio() == EspacioNomina11;
    // The payroll version goes before the CFDI version: a 3.2 voucher with a Nómina 1.1 node is
    // V11, not V32. A version that is neither 3.2 nor 4.0, or is missing, is judged as V33.
    if (nomina11)
        c.version = V11;
    else if (versionCfdi == QLatin1String("3.2"))
        c.version = V32;
    else if (versionCfdi == QLatin1String("4.0"))
        c.version = V40;
    else
        c.version = V33;
    c.fecha = Fecha(c.atC(raiz, "Fecha", "fecha"));
    // Needs the date read just above; informa copies this name into each finding.
    c.conjunto = ConjuntoVigente(nomina11, versionCfdi, c.fecha);

    r.uuid = c.timbre.texto("UUID");
    r.rfcEmisor = c.atC(c.emisor, "Rfc", "rfc") ? Q(*c.atC(c.emisor, "Rfc", "rfc")) : QString();
    r.rfcEmpleado = c.atC(c.receptor, "Rfc", "rfc") ? Q(*c.atC(c.receptor, "Rfc", "rfc")) : QString();
    // With several payroll nodes the employer registration of the last one stays, as each pass
    // overwrites it.
    for (Nodo n : c.nominas) {
        if (nomina11) {
            r.registroPatronal = n.texto("RegistroPatronal");
        } else {
            r.registroPatronal = n.hijo("Emisor").texto("RegistroPatronal");
            // Only ordinary payrolls leave a period for AUD-152. The registration is taken before
            // this test, so other payrolls still supply it. Nómina 1.1 nodes are not filtered by
            // type.
            if (n.at("TipoNomina") != std::optional<std::string_view>("O"))
                continue;
        }
        const QDate ini = Fecha(n.at("FechaInicialPago")), fin = Fecha(n.at("FechaFinalPago"));
        // A period with an unreadable or reversed date is left out, because the overlap test of
        // AUD-152 takes for granted that the start is not after the end.
        if (ini.isValid() && fin.isValid() && ini <= fin)
            r.periodos.push_back({ini, fin});
    }

    c.salida = &r.hallazgos;
    // Reads version, nominas and nominasFuera, so it has to follow them, and it must come before
    // the loop that skips rules by its result.
    c.fallas = Fallas(c, tipoN);
    // What each rule depends on, in table order (looked up once).
    static const std::vector<unsigned> dependencias = [] {
        std::vector<unsigned> d;
        for (const Regla &g : TablaReglas())
            d.push_back(DependeDe(g.id));
        return d;
    }();
    const std::vector<Regla> &tabla = TablaReglas();
    for (size_t i = 0; i < tabla.size(); ++i) {
        const Regla &g = tabla[i];
        // Skipped when the rule does not cover this version or depends on a failure present. An
        // unknown TipoDeduccion silences AUD-055, while AUD-048, which depends on TipoPercepcion,
        // can still run.
        if (!(g.versiones & c.version) || (dependencias[i] & c.fallas))
            continue;
        // A dated rule needs a readable voucher date; a voucher of the start day itself is judged.
        if (g.desde.isValid() && (!c.fecha.isValid() || c.fecha < g.desde))
            continue;
        // informa takes the id and the severity from here, so it is set before the rule runs.
        c.regla = &g;
        // The catch is inside the loop, so a bad amount ends only the rule that met it: findings
        // it had already added stay, and the next rule runs. Other exceptions leave the function,
        // and AuditaArchivos then reports the file as not loaded.
        try {
            g.funcion(c);
        } catch (const ErrorImporte &) {
            // An amount the rule needs is not one: AUD-125 reports its text,
            // and no sum is judged on a zero put in its place.
        }
    }
    return r;
}

ResultadoAuditoria AuditaArchivos(const QStringList &rutas, const CifrasAnuales &cifras,
                                  const std::function<void(ReciboAuditado &&)> &alRecibo,
                                  const OpcionesAuditoria &opciones)
{
    ResultadoAuditoria resultado;
    const recorrido::Plan plan = recorrido::Planea(rutas.size(), opciones.hilos);
    // What the batch rules look up, worked out on the reading thread: the
    // calling thread, which hands the receipts over in order, is left only
    // the look-ups themselves.
    struct Hueco
    {
        ReciboAuditado recibo;
        QString motivo;   // not empty: not loaded
        QString clave;    // ClaveUuid of the UUID
        QUuid uuid;       // the same in 16 bytes, when well-formed
        quint64 par = 0;  // issuer|employee hashed, when both are known
    };
    // File i uses slot i % capacidad: with a capacity of 8, files 3 and 11 share slot 3. This
    // relies on RecorreIndices delivering file 3 before file 11 is read.
    std::vector<Hueco> huecos(static_cast<size_t>(plan.capacidad));

    // Runs on the reading threads. It writes only to its own slot and its own document, and takes
    // rutas and cifras as read-only.
    auto lee = [&](qsizetype i, XML1 &doc, DatosCfdi &) {
        Hueco &h = huecos[static_cast<size_t>(i % plan.capacidad)];
        // Clears what the slot's previous file left; an old motivo would make this file look as if
        // it had failed to load.
        h = Hueco{};
        // An exception becomes the slot's motivo, so one bad file costs a notice and not the whole
        // run.
        try {
            doc.cargaArchivo(rutas[i]);
            h.recibo = AuditaDocumento(doc, cifras);
        } catch (const std::exception &e) {
            h.motivo = recorrido::Motivo(e, rutas[i]);
        }
        doc.libera();
        // Set after the audit, whose result replaces the whole receipt and carries no path.
        h.recibo.ruta = rutas[i];
        const ReciboAuditado &r = h.recibo;
        // The keys below are for the batch rules, and entrega returns before those for such files.
        if (!h.motivo.isEmpty() || !r.esNomina)
            return;
        h.clave = ClaveUuid(r.uuid);
        // 36 characters is a UUID with its hyphens and no braces. Other lengths, or text that does
        // not parse, leave uuid null, and the receipt is then looked up by its text.
        if (h.clave.size() == 36)
            h.uuid = QUuid::fromString(h.clave);
        // The bar keeps the two parts apart, so that "AB" with "C" and "A" with "BC" are hashed as
        // different texts. The fixed seed gives a pair the same value on each thread.
        if (!r.rfcEmisor.isEmpty() && !r.rfcEmpleado.isEmpty())
            h.par = quint64(qHash(QString(r.rfcEmisor + QLatin1Char('|') + r.rfcEmpleado), 0));
    };

    // What the batch rules remember of the receipts handed over so far:
    // list positions, not paths, so that memory grows by a few bytes per
    // receipt.
    QHash<QUuid, qsizetype> uuids;         // UUID -> first file
    QHash<QString, qsizetype> otrosUuids;  // the same for text that is no UUID
    struct PeriodoVisto
    {
        QDate inicio, fin;
        qsizetype archivo;
    };
    // issuer|employee, as a 64-bit hash (two pairs sharing one among a
    // million receipts: about one chance in 10^7), -> periods
    QHash<quint64, std::vector<PeriodoVisto>> periodos;
    // Runs on the calling thread, one file after another, so the maps and the counters need no
    // lock.
    auto entrega = [&](qsizetype i) {
        // Left in its slot: the reading thread that made it frees it.
        Hueco &h = huecos[static_cast<size_t>(i % plan.capacidad)];
        // Each file ends in exactly one of three groups: of 10 files with 1 unreadable and 2
        // invoices, archivos is 10, avisos has 1 entry, noNomina is 2 and recibos 7.
        ++resultado.archivos;
        // A file that did not load reaches the caller as a notice only; alRecibo is not called for
        // it.
        if (!h.motivo.isEmpty()) {
            resultado.avisos << h.motivo;
            return true;
        }
        ReciboAuditado &r = h.recibo;
        if (!r.esNomina) {
            // Read but judged by no rule: handed over to be counted.
            ++resultado.noNomina;
            alRecibo(std::move(r));
            return true;
        }
        bool duplicado = false;
        const QString &clave = h.clave;
        if (!clave.isEmpty()) {
            // The key (ClaveUuid) of a well-formed UUID is held in 16 bytes.
            const QUuid &u = h.uuid;
            // Position 0 is a real file, so -1 stands for a UUID not seen before.
            qsizetype primero = -1;
            if (!u.isNull()) {
                // The first file keeps the entry, so a third copy is also reported against the
                // first and not against the second.
                const auto it = uuids.constFind(u);
                if (it != uuids.constEnd())
                    primero = *it;
                else
                    uuids.insert(u, i);
            } else {
                const auto it = otrosUuids.constFind(clave);
                if (it != otrosUuids.constEnd())
                    primero = *it;
                else
                    otrosUuids.insert(clave, i);
            }
            if (primero >= 0) {
                duplicado = true;
                r.hallazgos.push_back(
                    Hallazgo{QStringLiteral("AUD-151"),
                             Severidad::Error,
                             QStringLiteral("Lote"),
                             QString(),
                             r.uuid,
                             QStringLiteral("UUID %1 repetido; ya está en %2").arg(r.uuid, rutas[primero]),
                             {},
                             {}});
            }
        }
        // A repeated UUID is the same receipt again: its period would overlap its own first copy
        // and raise AUD-152 on top of AUD-151. Its periods are not remembered either.
        if (!duplicado && !r.rfcEmisor.isEmpty() && !r.rfcEmpleado.isEmpty()) {
            auto &vistos = periodos[h.par];
            for (const auto &p : r.periodos) {
                for (const PeriodoVisto &v : vistos) {
                    // Both ends count as paid days: 1 to 15 January overlaps 15 to 31 January, but
                    // not 16 to 31. The same path listed twice is not held against itself.
                    if (p.inicio <= v.fin && v.inicio <= p.fin && rutas[v.archivo] != r.ruta) {
                        r.hallazgos.push_back(Hallazgo{
                            QStringLiteral("AUD-152"),
                            Severidad::Aviso,
                            QStringLiteral("Lote"),
                            QString(),
                            QString(),
                            QStringLiteral("el periodo %1 a %2 de %3 se traslapa con el de %4 (%5 a %6), mismo patrón "
                                           "%7")
                                .arg(p.inicio.toString(Qt::ISODate), p.fin.toString(Qt::ISODate), r.rfcEmpleado,
                                     rutas[v.archivo], v.inicio.toString(Qt::ISODate), v.fin.toString(Qt::ISODate),
                                     r.rfcEmisor),
                            {},
                            {}});
                        // One finding per period is enough; it names the earliest file in the list
                        // that overlaps.
                        break;
                    }
                }
            }
            // Added once the whole receipt has been tested, so its own periods are not compared
            // with each other.
            for (const auto &p : r.periodos)
                vistos.push_back({p.inicio, p.fin, i});
        }
        // Has to come before the count below, so that a receipt cancelled at the SAT counts among
        // those with errors.
        if (opciones.estado)
            HallazgosDeEstado(*opciones.estado, r);
        ++resultado.recibos;
        if (r.tieneErrores())
            ++resultado.recibosConError;
        // The receipt is given away here, so its findings must be complete and r is not read
        // afterwards.
        alRecibo(std::move(r));
        return true;
    };
    const recorrido::Fin fin = recorrido::RecorreIndices(rutas.size(), plan, false, lee, entrega, opciones.alAvanzar);
    // After a cancellation the counts cover only the files handed over until then.
    resultado.cancelado = fin == recorrido::Fin::Cancelado;
    return resultado;
}
