// Dates, seniority and days paid (AUD-105 ... AUD-113).
// Each rule's row follows its function.

#include "auditoria/ReglasNomina_p.h"
#include "shell/Ayudas.h"

namespace auditoria {

namespace {

using namespace nomina;

// Finding when the date `antes` (of node `a`) is after `despues` (of `b`).
void noPosterior(Contexto &c, Nodo a, const char *antes, Nodo b, const char *despues)
{
    // Both dates have to be valid before they are compared, so a missing or malformed one gives no
    // finding here; AUD-113 reports the malformed ones. Equal dates pass, since a period of one
    // day starts and ends on the same date.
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

const Regla R105 = {
    "AUD-105", Severidad::Error, Todas, QDate(), "M17 NOM155", "[M17]", "FechaInicialPago ≤ FechaFinalPago", r105};

// The start of employment hangs from the Receptor child and the end of the period from the payroll
// node itself, which is why noPosterior takes a node for each date.
void r106(Contexto &c)
{
    for (Nodo n : c.nominas)
        noPosterior(c, n.hijo("Receptor"), "FechaInicioRelLaboral", n, "FechaFinalPago");
}

const Regla R106 = {
    "AUD-106", Severidad::Error, N12, QDate(), "M17 NOM173", "[M17]", "FechaInicioRelLaboral ≤ FechaFinalPago", r106};

// Antigüedad in one of its two forms: weeks "P#W" (up to four digits) or
// "P[yY][mM]dD" (years 1-99, months 1-12, days 0-31, days required).
struct Antiguedad
{
    // Selects the form: when true only `semanas` has meaning, when false only `anios`, `meses` and
    // `dias`. AUD-107 handles the first form and AUD-108 the second, each skipping the other.
    bool enSemanas = false;
    int semanas = 0, anios = 0, meses = 0, dias = 0;
};

// Cuts the text after the P into pairs of number and letter, then checks the letters and ranges. A
// missing value and a malformed one both give nullopt, so a caller that must tell them apart tests
// the attribute first, as r109 does.
std::optional<Antiguedad> LeeAntiguedad(std::optional<std::string_view> v)
{
    // The shortest values, such as P1D or P0W, have three characters. This test also makes the
    // loop below run at least once, so `grupos` is not empty when back() is called.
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
        // The end of the text was ruled out just above, so there is a character to read. It is
        // taken whatever it is and judged later. P1Y2M3D gives (1, Y), (2, M), (3, D).
        grupos.push_back({valor, (*v)[i++]});
    }
    Antiguedad a;
    // Weeks stand alone: in P1Y2W the W reaches the loop below, which does not find it in `orden`
    // and rejects the value.
    if (grupos.size() == 1 && grupos[0].letra == 'W') {
        a.enSemanas = true;
        a.semanas = grupos[0].valor;
        return a;
    }
    const char orden[] = {'Y', 'M', 'D'};
    size_t k = 0;
    // `k` only moves forward through `orden`, which enforces the order and forbids repeats while
    // letting units be skipped. P1Y5D passes over M; in P2M1Y the Y is sought from D onwards, `k`
    // reaches 3 and the value is rejected, as is the second D of P1D2D.
    for (const Grupo &g : grupos) {
        while (k < 3 && orden[k] != g.letra)
            ++k;
        if (k == 3)
            return std::nullopt;
        if (g.letra == 'Y' && (g.valor < 1 || g.valor > 99))
            return std::nullopt;
        if (g.letra == 'M' && (g.valor < 1 || g.valor > 12))
            return std::nullopt;
        if (g.letra == 'D' && g.valor > 31)
            return std::nullopt;
        (g.letra == 'Y' ? a.anios : g.letra == 'M' ? a.meses : a.dias) = g.valor;
        ++k;
    }
    // Days are required even when zero: P1Y2M is rejected and P1Y2M0D accepted.
    if (grupos.back().letra != 'D')
        return std::nullopt;
    return a;
}

// Only an excess of weeks is reported; a figure below the limit passes. Values that LeeAntiguedad
// rejects are left to AUD-109.
void r107(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const auto a = LeeAntiguedad(r.at("Antigüedad"));
        const QDate inicio = Fecha(r.at("FechaInicioRelLaboral")), fin = Fecha(n.at("FechaFinalPago"));
        if (!a || !a->enSemanas || !inicio.isValid() || !fin.isValid())
            continue;
        const qint64 semanas = a->semanas;
        // Both end days count, hence the + 1, and a started week does not. From 2017-01-01 to
        // 2017-01-31 there are 31 days, 31 / 7 = 4, so P4W passes and P5W is reported.
        const qint64 tope = (inicio.daysTo(fin) + 1) / 7;
        if (semanas > tope)
            c.informa(QStringLiteral("Antigüedad %1 pasa de las %2 entre %3 y %4")
                          .arg(r.texto("Antigüedad"), Cuenta(tope, u"semana", u"semanas"), inicio.toString(Qt::ISODate),
                               fin.toString(Qt::ISODate)),
                      QStringLiteral("≤ P%1W").arg(tope), r.texto("Antigüedad"));
    }
}

const Regla R107 = {"AUD-107",        Severidad::Error,        N12, QDate(), "M17 NOM174",
                    "[M17], [PAC-B]", "Antigüedad en semanas", r107};

// Subtracts the dates field by field, borrowing from the larger unit as in a written subtraction,
// and compares the result with the declared years, months and days. Unlike AUD-107, it reports a
// shortfall as well as an excess.
void r108(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const Nodo r = n.hijo("Receptor");
        const auto a = LeeAntiguedad(r.at("Antigüedad"));
        const QDate inicio = Fecha(r.at("FechaInicioRelLaboral")), fin = Fecha(n.at("FechaFinalPago"));
        // With the start after the end there is no seniority to calculate, and AUD-106 already
        // reports that order.
        if (!a || a->enSemanas || !inicio.isValid() || !fin.isValid() || inicio > fin)
            continue;
        int y = fin.year() - inicio.year(), mes = fin.month() - inicio.month(), d = fin.day() - inicio.day();
        // The borrowed month is the one before that of `fin`. From 2015-03-20 to 2017-01-10 the
        // differences are 2, -2 and -10; December lends 31 days, which leaves 21 days and -3
        // months.
        if (d < 0) {
            --mes;
            d += QDate(fin.year(), fin.month(), 1).addDays(-1).day();
        }
        // This must come after the borrowing of days, which can itself turn the months negative.
        // In the same example -3 months become 9 and 2 years become 1: P1Y9M21D.
        if (mes < 0) {
            --y;
            mes += 12;
        }
        const int ay = a->anios, am = a->meses, ad = a->dias;
        // The days may or may not count the last day of the period, so `d` and `d + 1` both pass:
        // P1Y9M21D and P1Y9M22D in the example. Years and months must match exactly.
        if (ay != y || am != mes || (ad != d && ad != d + 1))
            c.informa(QStringLiteral("Antigüedad %1; de %2 a %3 van %4, %5 y %6")
                          .arg(r.texto("Antigüedad"), inicio.toString(Qt::ISODate), fin.toString(Qt::ISODate),
                               Cuenta(y, u"año", u"años"), Cuenta(mes, u"mes", u"meses"), Cuenta(d, u"día", u"días")),
                      QStringLiteral("P%1Y%2M%3D").arg(y).arg(mes).arg(d), r.texto("Antigüedad"));
    }
}

const Regla R108 = {
    "AUD-108", Severidad::Error, N12, QDate(), "M17 NOM175", "[M17], [PAC-B]", "Antigüedad en años, meses y días",
    r108};

// Catches the values that AUD-107 and AUD-108 pass over because they cannot be read. A missing
// attribute is not a finding here.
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

const Regla R109 = {"AUD-109", Severidad::Error, N12, QDate(), "—", "[XSD12]", "forma de la Antigüedad", r109};

void r110(Contexto &c)
{
    // (0|[1-9][0-9]{0,4})(\.[0-9]{1,3})?
    auto forma = [](std::string_view v) {
        size_t i = 0;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9')
            ++i;
        // At least one digit is needed before the point, so ".5" fails, and so do "015" for its
        // leading zero and "123456" for its length.
        if (i == 0 || i > 5 || (i > 1 && v[0] == '0'))
            return false;
        if (i == v.size())
            return true;
        // The whole-number case has returned already; otherwise this unsigned subtraction would
        // wrap round. "15." gives 0 decimals and fails.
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
        // A missing attribute is read as empty text, which fails `forma` and is reported. The
        // limits are still needed after the shape: "0.000" and "36160.001" are well formed but out
        // of range.
        if (!forma(n.at("NumDiasPagados").value_or(std::string_view())) || d < Importe::DeMillonesimas(1000)
            || d > Importe::DeEntero(36160)) {
            const QString t = n.texto("NumDiasPagados");
            c.informa(
                QStringLiteral("NumDiasPagados \"%1\" fuera de 0.001 a 36160.000 o con más de tres decimales").arg(t),
                QString(), t);
        }
    }
}

const Regla R110 = {
    "AUD-110", Severidad::Error, N12, QDate(), "—", "[XSD12], [S-PT]", "NumDiasPagados de 0.001 a 36160.000", r110};

void r111(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const QDate ini = Fecha(n.at("FechaInicialPago")), fin = Fecha(n.at("FechaFinalPago"));
        // Only payrolls of type O are held to the length of their period. Reversed dates would
        // give a length of zero or less, and AUD-105 reports them.
        if (n.at("TipoNomina") != Vista("O") || !ini.isValid() || !fin.isValid() || ini > fin)
            continue;
        const Importe dias = Imp(n, "NumDiasPagados");
        // Both end days count: from the 1st to the 15th is 14 + 1 = 15, so 15 days pass and 15.001
        // do not.
        const qint64 periodo = ini.daysTo(fin) + 1;
        if (dias > Importe::DeEntero(periodo))
            c.informa(QStringLiteral("NumDiasPagados %1 pasa de los %2 del periodo")
                          .arg(dias.textoCanonico(), Cuenta(periodo, u"día", u"días")),
                      QStringLiteral("≤ %1").arg(periodo), dias.textoCanonico());
    }
}

const Regla R111 = {"AUD-111", Severidad::Aviso, V3x, QDate(), "—", "heurística", "NumDiasPagados ≤ días del periodo",
                    r111};

void r112(Contexto &c)
{
    for (Nodo n : c.nominas) {
        if (n.at("TipoNomina") != Vista("O"))
            continue;
        const Vista p = n.hijo("Receptor").at("PeriodicidadPago");
        // Zero means no limit: a missing code, or one not listed below, leaves the payroll
        // unchecked.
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
        // `maximo` is positive only when `p` equalled one of the codes, so `*p` has a value to
        // read here.
        if (maximo > 0 && dias > Importe::DeEntero(maximo))
            c.informa(QStringLiteral("NumDiasPagados %1 pasa de %2 para PeriodicidadPago %3")
                          .arg(dias.textoCanonico(), Cuenta(maximo, u"día", u"días"), Q(*p)),
                      QStringLiteral("≤ %1").arg(maximo), dias.textoCanonico());
    }
}

const Regla R112 = {
    "AUD-112", Severidad::Aviso, V3x, QDate(), "—", "heurística", "NumDiasPagados ≤ días de la periodicidad", r112};

void r113(Contexto &c)
{
    for (Nodo n : c.nominas) {
        const std::pair<Nodo, const char *> fechas[] = {{n, "FechaPago"},
                                                        {n, "FechaInicialPago"},
                                                        {n, "FechaFinalPago"},
                                                        {receptorN(c, n), "FechaInicioRelLaboral"}};
        // A missing date is skipped; each present one gets its own finding, so one payroll can
        // give up to four.
        for (const auto &[nodo, nombre] : fechas) {
            const Vista v = nodo.at(nombre);
            if (!v)
                continue;
            const QDate f = Fecha(v);
            // The length is tested apart from the parsing, so a date followed by a time is
            // rejected whatever Fecha makes of it. Years outside 1900 to 2099 are reported even if
            // the date exists.
            if (v->size() != 10 || !f.isValid() || f.year() < 1900 || f.year() > 2099)
                c.informa(
                    QStringLiteral("%1 \"%2\" no es una fecha AAAA-MM-DD válida").arg(QString::fromUtf8(nombre), Q(*v)),
                    QString(), Q(*v));
        }
    }
}

const Regla R113 = {"AUD-113", Severidad::Error, Todas, QDate(), "—", "[XSD-TD]", "fechas AAAA-MM-DD válidas", r113};

}  // namespace

// Appends copies of the rows to `t` and keeps what it already holds. A new rule has to be added to
// this list too, since defining its row does not register it.
void AgregaReglasFechas(std::vector<Regla> &t)
{
    t.insert(t.end(), {R105, R106, R107, R108, R109, R110, R111, R112, R113});
}

}  // namespace auditoria
