// The employer and the employee: person type, social security, public
// entities, subcontracting, bank and payment frequency (AUD-091 ... AUD-104).
// Each rule's row follows its function.

#include "auditoria/Digitos.h"
#include "auditoria/ReglasNomina_p.h"
#include "shell/Ayudas.h"
#include "shell/CatalogoSat.h"

#include <QStringList>

namespace auditoria {

namespace {

using namespace nomina;

// Twelve characters make the RFC that of a legal entity, which has no CURP of its own. The length
// belongs to the voucher's issuer and is tested once; Curp is then looked for in each payroll, so
// one voucher can give several findings.
void r091(Contexto &c)
{
    if (Rfc(c, c.emisor).size() != 12)
        return;
    for (Nodo n : c.nominas) {
        if (n.hijo("Emisor").tiene("Curp"))
            c.informa(QStringLiteral("el emisor es persona moral (RFC de 12) y Nomina/Emisor lleva Curp"));
    }
}

const Regla R091 = {
    "AUD-091", Severidad::Error, N12, QDate(), "M17 NOM113 / NOM135", "[M17]", "sin Curp del emisor persona moral",
    r091};

void r092(Contexto &c)
{
    // Generic RFCs have 13 characters too and must be ruled out, or they would pass for a natural
    // person who owes a Curp. r091 needs no such test because it looks for a length of 12.
    if (Rfc(c, c.emisor).size() != 13 || RfcGenerico(Rfc(c, c.emisor)))
        return;
    for (Nodo n : c.nominas) {
        if (!n.hijo("Emisor").tiene("Curp"))
            c.informa(QStringLiteral("el emisor es persona física (RFC de 13) y Nomina/Emisor no lleva Curp"));
    }
}

const Regla R092 = {
    "AUD-092", Severidad::Error, N12, QDate(), "M17 NOM114 / NOM136", "[M17]", "Curp del emisor persona física", r092};

// The employer's RegistroPatronal: required (`debe`) or refused for the
// contracts `contrato` accepts; `mensaje`'s %1 is the contract.
void registroDeContrato(Contexto &c, bool (*contrato)(Vista), bool debe, const QString &mensaje)
{
    for (Nodo n : c.nominas) {
        const Vista t = n.hijo("Receptor").at("TipoContrato");
        // `contrato` runs first, so a contract it refuses yields nothing, whatever
        // RegistroPatronal says. The dereference in the message relies on the same test: a
        // predicate passed in must refuse an absent TipoContrato. With `debe` true the finding is
        // a missing attribute, with false a present one.
        if (contrato(t) && n.hijo("Emisor").tiene("RegistroPatronal") != debe)
            c.informa(mensaje.arg(Q(*t)));
    }
}

void r093(Contexto &c)
{
    // r094 uses the same helper with `debe` reversed. The two predicates must not accept the same
    // contract, or a payroll with it would break one rule or the other.
    registroDeContrato(c, contratoLaboral, true, QStringLiteral("TipoContrato %1 pide RegistroPatronal del emisor"));
}

const Regla R093 = {"AUD-093",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM162",
                    "[M17], [PAC-B]",
                    "RegistroPatronal con TipoContrato 01–08",
                    r093};

void r094(Contexto &c)
{
    registroDeContrato(c, contratoNoLaboral, false,
                       QStringLiteral("TipoContrato %1 no admite RegistroPatronal del emisor"));
}

const Regla R094 = {"AUD-094",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM163",
                    "[M17], [PAC-B]",
                    "sin RegistroPatronal con TipoContrato 09, 10, 99",
                    r094};

void r095(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (!n.hijo("Emisor").tiene("RegistroPatronal"))
            continue;
        const Nodo r = n.hijo("Receptor");
        // Gathers the missing attributes first, so a payroll gets a single finding. A receptor
        // with only NumSeguridadSocial and RiesgoPuesto is told "FechaInicioRelLaboral,
        // Antigüedad, SalarioDiarioIntegrado", in the order of the list below.
        QStringList faltan;
        for (const char *a :
             {"NumSeguridadSocial", "FechaInicioRelLaboral", "Antigüedad", "RiesgoPuesto", "SalarioDiarioIntegrado"}) {
            // fromUtf8 matters for Antigüedad: its ü takes two bytes in UTF-8, which read as
            // Latin-1 would come out as two characters.
            if (!r.tiene(a))
                faltan << QString::fromUtf8(a);
        }
        if (!faltan.isEmpty())
            c.informa(QStringLiteral("hay RegistroPatronal y al receptor le falta %1")
                          .arg(faltan.join(QStringLiteral(", "))));
    }
}

const Regla R095 = {
    "AUD-095", Severidad::Error, N12, QDate(), "M17 NOM164", "[M17]", "datos de seguridad social con RegistroPatronal",
    r095};

void r096(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        // Asks only that the attribute be there; r098 judges its amount.
        if (e.at("OrigenRecurso") == Vista("IM") && !e.tiene("MontoRecursoPropio"))
            c.informa(QStringLiteral("OrigenRecurso IM (mixto) y falta MontoRecursoPropio"));
    }
}

const Regla R096 = {
    "AUD-096", Severidad::Error, N12, QDate(), "M17 NOM168", "[M17]", "MontoRecursoPropio con OrigenRecurso IM", r096};

void r097(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        // Reverse of r096: it names no other origin codes, so whatever is not IM refuses the
        // attribute. Testing `e` first leaves out employers with no EntidadSNCF.
        if (e && e.at("OrigenRecurso") != Vista("IM") && e.tiene("MontoRecursoPropio"))
            c.informa(QStringLiteral("OrigenRecurso %1 no admite MontoRecursoPropio").arg(e.texto("OrigenRecurso")));
    }
}

const Regla R097 = {
    "AUD-097", Severidad::Error, N12, QDate(), "M17 NOM169", "[M17]", "MontoRecursoPropio sólo con OrigenRecurso IM",
    r097};

void r098(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo e = n.hijo("Emisor").hijo("EntidadSNCF");
        if (!e.tiene("MontoRecursoPropio"))
            continue;
        const Importe monto = Imp(e, "MontoRecursoPropio");
        const Importe tope = Imp(n, "TotalPercepciones") + Imp(n, "TotalOtrosPagos");
        // Reaching the sum is already a finding, with no tolerance: against 900.00 of perceptions
        // and 100.00 of other payments, 1000.00 is reported and 999.99 passes. OrigenRecurso plays
        // no part, so the amount is checked even where r097 refuses it.
        if (monto >= tope)
            c.informa(QStringLiteral("MontoRecursoPropio %1 no es menor que percepciones + otros pagos %2")
                          .arg(monto.textoExacto(), tope.textoExacto()),
                      QStringLiteral("< %1").arg(tope.textoExacto()), monto.textoExacto());
    }
}

const Regla R098 = {
    "AUD-098", Severidad::Error, N12, QDate(), "M17 NOM170", "[M17]", "MontoRecursoPropio < percepciones + otros pagos",
    r098};

void r099(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const auto subs = n.hijo("Receptor").hijos("SubContratacion");
        // A payroll without subcontracting has no shares to add up and must leave before the
        // comparison with 100.
        if (subs.empty())
            continue;
        const Importe s = Suma(subs, "PorcentajeTiempo");
        // The comparison is exact: three shares of 33.33 make 99.99 and are reported, while 33.33
        // + 33.33 + 33.34 passes.
        if (s != Importe::DeEntero(100))
            c.informa(
                QStringLiteral("la suma de SubContratacion@PorcentajeTiempo es %1; debe ser 100").arg(s.textoExacto()),
                QStringLiteral("100.00"), s.textoExacto());
    }
}

const Regla R099 = {"AUD-099", Severidad::Error, N12, QDate(), "M17 NOM188", "[M17]", "PorcentajeTiempo suma 100",
                    r099};

void r100(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        // Length alone decides that the account is a CLABE; its characters are not looked at. A
        // CLABE already names its bank in the first three digits, which r102 looks up.
        if (r.texto("CuentaBancaria").size() == 18 && r.tiene("Banco"))
            c.informa(QStringLiteral("la cuenta es una CLABE (18 dígitos) y el receptor lleva Banco %1")
                          .arg(r.texto("Banco")));
    }
}

const Regla R100 = {"AUD-100", Severidad::Error, N12, QDate(), "M17 NOM183", "[M17]", "sin Banco con CLABE", r100};

void r101(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const auto largo = r.texto("CuentaBancaria").size();
        // Other lengths give no finding here. 18 has to stay out of this list: r100 refuses Banco
        // for such accounts, and no payroll could then satisfy both rules.
        if ((largo == 10 || largo == 11 || largo == 16) && !r.tiene("Banco"))
            c.informa(
                QStringLiteral("la cuenta de %1 pide el atributo Banco").arg(Cuenta(largo, u"dígito", u"dígitos")));
    }
}

const Regla R101 = {
    "AUD-101", Severidad::Error, N12, QDate(), "M17 NOM185", "[M17]", "Banco con cuenta de 10, 11 o 16 dígitos", r101};

void r102(Contexto &c)
{
    // Being a local static, the reference is set on the first call and reused by later ones.
    static const CatalogoSat &bancos = CatalogoSat::DelPrograma(QStringLiteral("c_Banco"));
    // Against an empty catalogue every code would look unknown, so the rule stays silent instead.
    if (bancos.vacio())
        return;
    // The bundled list is the 2017 edition: institutions registered since
    // may be missing from it, so a newer voucher's unknown code is a notice.
    const bool reciente = c.fecha.isValid() && c.fecha > QDate(2022, 12, 31);
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const QString banco = r.texto("Banco"), cuenta = r.texto("CuentaBancaria");
        // A Banco that is not three digits gives no finding here. The cut goes by the voucher's
        // date: 2022-12-31 still gets the row's severity, 2023-01-01 a notice. An invalid date
        // does not count as recent and keeps the row's severity.
        if (banco.size() == 3 && SoloDigitos(banco) && !bancos.busca(banco))
            c.informa(
                reciente ? Severidad::Aviso : c.regla->severidad,
                QStringLiteral("Banco \"%1\" no está en el catálogo c_Banco%2")
                    .arg(banco, reciente ? QStringLiteral(" (de 2017; puede faltarle un banco reciente)") : QString()),
                QString(), banco);
        // Independent of the Banco check, so one receptor can give both findings. The account must
        // be 18 digits before its first three are taken as a bank code, and this finding is a
        // notice whatever the date.
        if (cuenta.size() == 18 && SoloDigitos(cuenta) && !bancos.busca(cuenta.left(3)))
            c.informa(Severidad::Aviso,
                      QStringLiteral("la CLABE %1 empieza con %2, que no es un banco del catálogo c_Banco")
                          .arg(cuenta, cuenta.left(3)),
                      QString(), cuenta.left(3));
    }
}

const Regla R102 = {"AUD-102",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "—",
                    "[CAT], heurística",
                    "Banco y prefijo de la CLABE en c_Banco (aviso después de 2022 y por la CLABE)",
                    r102};

void r103(Contexto &c)
{
    const bool revisionB = c.rige(Revision::B);
    for (Nodo n : c.nominas) {
        if (n.at("TipoNomina") != Vista("O"))
            continue;
        const Vista p = n.hijo("Receptor").at("PeriodicidadPago");
        if (revisionB) {
            // Under revision B this rule refuses 99 and nothing else. Code 10 passes here, while
            // the 2017 branch reports it.
            if (p == Vista("99"))
                c.informa(QStringLiteral("nómina ordinaria con PeriodicidadPago 99 (otra periodicidad)"),
                          QStringLiteral("01 a 10"), QStringLiteral("99"));
        } else if (!en(p, {"01", "02", "03", "04", "05", "06", "07", "08", "09"})) {
            // `p` matched none of the listed codes and may hold no value, so it goes whole to
            // conValor and Texto instead of being dereferenced.
            c.informa(
                QStringLiteral("nómina ordinaria %1; la matriz 2017 pide 01 a 09").arg(conValor("PeriodicidadPago", p)),
                QStringLiteral("01 a 09"), Texto(p));
        }
    }
}

// The row names no start date: r103 covers both revisions and picks the condition itself.
const Regla R103 = {"AUD-103",
                    Severidad::Error,
                    N12,
                    QDate(),
                    "M17 NOM153; MB NOM153",
                    "[M17], [PAC-B]",
                    "PeriodicidadPago de la nómina ordinaria",
                    r103};

void r104(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Vista p = n.hijo("Receptor").at("PeriodicidadPago");
        // Counterpart of r103 for type E, with no revision to consult. The same 99 that r103
        // refuses in an ordinary payroll is the only value accepted here.
        if (n.at("TipoNomina") == Vista("E") && p != Vista("99"))
            c.informa(QStringLiteral("nómina extraordinaria %1; debe ser 99").arg(conValor("PeriodicidadPago", p)),
                      QStringLiteral("99"), Texto(p));
    }
}

const Regla R104 = {
    "AUD-104", Severidad::Error, N12, QDate(), "M17 NOM154", "[M17]", "PeriodicidadPago 99 en la nómina extraordinaria",
    r104};

}  // namespace

void AgregaReglasPatronEmpleado(std::vector<Regla> &t)
{
    // Appends in rule order after whatever the table already holds. The rows sit in the unnamed
    // namespace, so a new rule reaches the table only by being listed here.
    t.insert(t.end(), {R091, R092, R093, R094, R095, R096, R097, R098, R099, R100, R101, R102, R103, R104});
}

}  // namespace auditoria
