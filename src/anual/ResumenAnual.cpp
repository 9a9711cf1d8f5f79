#include "anual/ResumenAnual.h"

#include "cfdi/ClaveUuid.h"
#include "cfdi/NodosNomina.h"

#include "cfdi/SacaDatosXML.h"
#include "cfdi/XML1.h"
#include "estado/FiltroEstado.h"
#include "shell/ErrorMotivo.h"
#include "tables/Recorrido.h"

#include <QHash>

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// ---- What one file gives -------------------------------------------------

enum class Clase : uint8_t { Percepcion, Deduccion, OtroPago };

struct Linea
{
    Clase clase;
    int tipo = 0;
    Importe gravado, exento;  // other payments: the amount as gravado
};

struct NodoNomina
{
    QDate fechaPago, fechaFinal;
    Importe dias;
    QString curp, numEmpleado;  // the CURP trimmed and in capitals
    bool asimilado = false;     // TipoRegimen 05-11
    bool separacion = false;    // a perception 022, 023 or 025, or TipoRegimen 13 (indemnización o separación)
    QDate inicioRelacion;
    // One list for the three kinds: one allocation per node.
    std::vector<Linea> lineas;
    Importe subsidioCausado;
};

// When the voucher is not payroll, or holds no payroll node of a known version, nominas stays
// empty and the consumer leaves the receipt out.
struct ReciboAnual
{
    bool esNomina = false;
    QString uuid, rfcEmisor, nombreEmisor, rfc, nombre;
    QStringList sustituye;  // UUIDs this receipt replaces (relation 04)
    std::vector<NodoNomina> nominas;
};

// A fault of the document that keeps its amounts out of the totals.
class ErrorAnual : public ErrorMotivo
{
public:
    explicit ErrorAnual(const QString &motivo)
        : ErrorMotivo(QString(), motivo)
    {
    }
};

QString atributo(NodoXml n, std::string_view nombre)
{
    return n.atributo(nombre).value_or(QString());
}

// An unprefixed attribute's bytes as the parser holds them, without making
// a QString of every amount of every receipt; nullopt when it is missing.
// The rare value split by an entity reference goes through NodoXml.
std::optional<std::string_view> bytes(NodoXml n, std::string_view nombre, QByteArray &reserva)
{
    // The views returned point into the document or into reserva, so they are good only while both
    // live unchanged; that is why the caller supplies the buffer.
    const xmlNode *x = n.crudo();
    for (const xmlAttr *a = x->properties; a; a = a->next) {
        if (a->ns || std::string_view(reinterpret_cast<const char *>(a->name)) != nombre)
            continue;
        // libxml2 gives an attribute written as "" no child node. It is returned as an empty view,
        // distinct from the nullopt of a missing attribute.
        if (!a->children)
            return std::string_view();
        if (!a->children->next && a->children->type == XML_TEXT_NODE)
            return std::string_view(reinterpret_cast<const char *>(a->children->content));
        reserva = n.atributo(nombre).value_or(QString()).toUtf8();
        return std::string_view(reserva.constData(), size_t(reserva.size()));
    }
    return std::nullopt;
}

QString nombreDe(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Importe monto(NodoXml n, std::string_view nombre, bool requerido = true)
{
    QByteArray reserva;
    const auto v = bytes(n, nombre, reserva);
    if (!v) {
        if (!requerido)
            return {};
        throw ErrorAnual(FaltaAtributo(n.nombre(), nombreDe(nombre)));
    }
    const auto m = Importe::Lee(*v);
    if (!m)
        throw ErrorAnual(ErrorImporte(nombreDe(nombre), nombreDe(*v)).motivo());
    return *m;
}

// Turns the code into a number, so "002" and "2" share one map key. Apart from outer spaces the
// whole text must be a number not below zero; a missing attribute reads as empty text and throws
// too.
int tipo(NodoXml n, std::string_view nombre)
{
    QByteArray reserva;
    const std::string_view v = bytes(n, nombre, reserva).value_or(std::string_view());
    size_t i = 0, f = v.size();
    while (i < f && v[i] == ' ')
        ++i;
    while (f > i && v[f - 1] == ' ')
        --f;
    int t = -1;
    const auto r = std::from_chars(v.data() + i, v.data() + f, t);
    if (r.ec != std::errc() || r.ptr != v.data() + f || t < 0)
        throw ErrorAnual(QStringLiteral("el tipo \"%1\" del nodo \"%2\" no es un número").arg(nombreDe(v), n.nombre()));
    return t;
}

QDate fecha(NodoXml n, std::string_view nombre, bool requerida)
{
    QByteArray reserva;
    const std::string_view v = bytes(n, nombre, reserva).value_or(std::string_view());
    // "AAAA-MM-DD", perhaps followed by a time.
    int a = 0, m = 0, d = 0;
    QDate r;
    // The length is tested first because the fixed positions are read right after. Each from_chars
    // must end exactly where its field does, so "2024-1x-05" is refused; "2024-02-30" has the
    // right shape, but QDate makes it invalid.
    if (v.size() >= 10 && v[4] == '-' && v[7] == '-' && std::from_chars(v.data(), v.data() + 4, a).ptr == v.data() + 4
        && std::from_chars(v.data() + 5, v.data() + 7, m).ptr == v.data() + 7
        && std::from_chars(v.data() + 8, v.data() + 10, d).ptr == v.data() + 10)
        r = QDate(a, m, d);
    // An optional date that is missing or malformed comes back as a null QDate, which later steps
    // take as unknown.
    if (!r.isValid() && requerida)
        throw ErrorAnual(QStringLiteral("la fecha \"%1\" del atributo \"%2\" del nodo \"%3\" no es válida")
                             .arg(nombreDe(v), nombreDe(nombre), n.nombre()));
    return r;
}

bool esSeparacion(int t)
{
    return t == 22 || t == 23 || t == 25;
}

// TipoRegimen: 05-11 asimilados, 13 indemnización o separación.
void regimen(NodoNomina &r, const QString &texto)
{
    bool ok = false;
    const int t = texto.trimmed().toInt(&ok);
    r.asimilado = ok && t >= 5 && t <= 11;
    if (ok && t == 13)
        r.separacion = true;
}

void percepcion(NodoNomina &r, int tipo, Importe gravado, Importe exento)
{
    r.lineas.push_back({Clase::Percepcion, tipo, gravado, exento});
    if (esSeparacion(tipo))
        r.separacion = true;
}

// An element of local name `local` in the namespace of `referencia`.
bool como(NodoXml n, NodoXml referencia, std::string_view local)
{
    return EsElementoComo(n.crudo(), referencia.crudo(), local);
}

void leeNomina12(NodoXml n, NodoNomina &r)
{
    r.lineas.reserve(32);
    r.fechaPago = fecha(n, "FechaPago", true);
    r.fechaFinal = fecha(n, "FechaFinalPago", false);
    r.dias = monto(n, "NumDiasPagados", false);
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        if (como(h, n, "Receptor")) {
            r.curp = atributo(h, "Curp").trimmed().toUpper();
            r.numEmpleado = atributo(h, "NumEmpleado");
            regimen(r, atributo(h, "TipoRegimen"));
            r.inicioRelacion = fecha(h, "FechaInicioRelLaboral", false);
        } else if (como(h, n, "Percepciones")) {
            for (NodoXml p = h.primerHijo(); p; p = p.siguiente()) {
                if (como(p, n, "Percepcion"))
                    percepcion(r, tipo(p, "TipoPercepcion"), monto(p, "ImporteGravado"), monto(p, "ImporteExento"));
            }
        } else if (como(h, n, "Deducciones")) {
            for (NodoXml d = h.primerHijo(); d; d = d.siguiente()) {
                if (como(d, n, "Deduccion"))
                    r.lineas.push_back({Clase::Deduccion, tipo(d, "TipoDeduccion"), monto(d, "Importe"), {}});
            }
        } else if (como(h, n, "OtrosPagos")) {
            for (NodoXml o = h.primerHijo(); o; o = o.siguiente()) {
                if (!como(o, n, "OtroPago"))
                    continue;
                r.lineas.push_back({Clase::OtroPago, tipo(o, "TipoOtroPago"), monto(o, "Importe"), {}});
                for (NodoXml s = o.primerHijo(); s; s = s.siguiente()) {
                    if (como(s, n, "SubsidioAlEmpleo"))
                        r.subsidioCausado += monto(s, "SubsidioCausado");
                }
            }
        }
    }
}

void leeNomina11(NodoXml n, NodoNomina &r)
{
    r.lineas.reserve(32);
    r.fechaPago = fecha(n, "FechaPago", true);
    r.fechaFinal = fecha(n, "FechaFinalPago", false);
    r.dias = monto(n, "NumDiasPagados", false);
    r.curp = atributo(n, "CURP").trimmed().toUpper();
    r.numEmpleado = atributo(n, "NumEmpleado");
    regimen(r, atributo(n, "TipoRegimen"));
    r.inicioRelacion = fecha(n, "FechaInicioRelLaboral", false);
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        if (como(h, n, "Percepciones")) {
            for (NodoXml p = h.primerHijo(); p; p = p.siguiente()) {
                if (como(p, n, "Percepcion"))
                    percepcion(r, tipo(p, "TipoPercepcion"), monto(p, "ImporteGravado"), monto(p, "ImporteExento"));
            }
        } else if (como(h, n, "Deducciones")) {
            for (NodoXml d = h.primerHijo(); d; d = d.siguiente()) {
                if (como(d, n, "Deduccion"))
                    r.lineas.push_back({Clase::Deduccion, tipo(d, "TipoDeduccion"), monto(d, "ImporteGravado"),
                                        monto(d, "ImporteExento")});
            }
        }
    }
}

// The attribute of 3.3/4.0 or, failing it, of 3.2 ("Rfc", "rfc").
QString atributoC(NodoXml n, std::string_view n33, std::string_view n32)
{
    return n.atributo(n33).value_or(atributo(n, n32));
}

// The receipt as the annual totals need it, read from the document by
// namespace like the audit (a payroll complement under any prefix counts),
// amounts as exact decimals.
ReciboAnual leeRecibo(const XML1 &doc, const DatosCfdi &)
{
    ReciboAnual r;
    const NodoXml raiz = doc.documentElement();
    const std::vector<_xmlNode *> nominas = NominasDelComprobante(raiz.crudo());
    r.esNomina = !nominas.empty();
    if (!r.esNomina)
        return r;
    for (NodoXml h = raiz.primerHijo(); h; h = h.siguiente()) {
        if (como(h, raiz, "Emisor")) {
            r.rfcEmisor = atributoC(h, "Rfc", "rfc").trimmed().toUpper();
            r.nombreEmisor = atributoC(h, "Nombre", "nombre");
        } else if (como(h, raiz, "Receptor")) {
            r.rfc = atributoC(h, "Rfc", "rfc").trimmed().toUpper();
            r.nombre = atributoC(h, "Nombre", "nombre");
        } else if (como(h, raiz, "Complemento")) {
            for (NodoXml t = h.primerHijo(); t; t = t.siguiente()) {
                if (t.esElemento() && r.uuid.isEmpty()
                    && std::string_view(reinterpret_cast<const char *>(t.crudo()->name)) == "TimbreFiscalDigital")
                    r.uuid = ClaveUuid(atributo(t, "UUID"));
            }
        }
    }
    for (NodoXml h = raiz.primerHijo(); h; h = h.siguiente()) {
        if (!como(h, raiz, "CfdiRelacionados") || atributo(h, "TipoRelacion").trimmed() != QLatin1String("04"))
            continue;
        for (NodoXml u = h.primerHijo(); u; u = u.siguiente()) {
            if (como(u, raiz, "CfdiRelacionado"))
                r.sustituye << ClaveUuid(atributo(u, "UUID"));
        }
    }
    for (_xmlNode *c : nominas) {
        if (VersionNodoNomina(c) == VersionNomina::V12)
            leeNomina12(NodoXml(c), r.nominas.emplace_back());
        else
            leeNomina11(NodoXml(c), r.nominas.emplace_back());
    }
    return r;
}

// ---- Grouping ------------------------------------------------------------

struct Clave
{
    QString emisor, rfc;
    int ejercicio = 0;
    bool operator<(const Clave &o) const
    {
        if (emisor != o.emisor)
            return emisor < o.emisor;
        if (rfc != o.rfc)
            return rfc < o.rfc;
        return ejercicio < o.ejercicio;
    }
    bool operator==(const Clave &o) const = default;
};

size_t qHash(const Clave &c, size_t semilla)
{
    return qHashMulti(semilla, c.emisor, c.rfc, c.ejercicio);
}

// Adds (signo 1) or takes out (signo -1) one payroll node.
void acumula(TotalesEmpleado &t, const NodoNomina &n, int signo)
{
    auto s = [signo](Importe m) { return signo > 0 ? m : -m; };
    for (const Linea &c : n.lineas) {
        switch (c.clase) {
        case Clase::Percepcion: {
            ImporteGravadoExento &e = t.percepciones[c.tipo];
            e.gravado += s(c.gravado);
            e.exento += s(c.exento);
            if (esSeparacion(c.tipo))
                t.separacion += s(c.gravado + c.exento);
            break;
        }
        case Clase::Deduccion: {
            ImporteGravadoExento &e = t.deducciones[c.tipo];
            e.gravado += s(c.gravado);
            e.exento += s(c.exento);
            break;
        }
        case Clase::OtroPago:
            t.otrosPagos[c.tipo] += s(c.gravado);
            break;
        }
    }
    t.subsidioCausado += s(n.subsidioCausado);
    if (n.fechaPago.month() == 1)
        t.subsidioCausadoEnero += s(n.subsidioCausado);
    t.diasPagados += s(n.dias);
}

// What only goes one way: names, CURPs and dates met.  A receipt taken out
// again leaves them (its CURP may have been the notice's reason).
// The texts are made on the reading threads: one equal to what the group
// holds already is not taken, so that the copy dropped is not freed here
// but by the thread that made it.
void anota(TotalesEmpleado &t, const ReciboAnual &r, const NodoNomina &n)
{
    auto toma = [](QString &destino, const QString &valor) {
        if (destino != valor)
            destino = valor;
    };
    toma(t.rfcEmisor, r.rfcEmisor);
    toma(t.rfc, r.rfc);
    if (!r.nombreEmisor.isEmpty())
        toma(t.nombreEmisor, r.nombreEmisor);
    if (!r.nombre.isEmpty())
        toma(t.nombre, r.nombre);
    if (!n.numEmpleado.isEmpty())
        toma(t.numEmpleado, n.numEmpleado);
    const QString &curp = n.curp;
    if (!curp.isEmpty()) {
        toma(t.curp, curp);
        if (!t.curps.contains(curp))
            t.curps << curp;
    }
    if (n.inicioRelacion.isValid())
        t.inicioRelacion = n.inicioRelacion;
    if (n.asimilado)
        t.regimenAsimilados = true;
    else
        t.regimenSalarios = true;
}

// One payroll node that went in, in 16 bytes: what is kept of every receipt
// to the end.  All of them sit in one flat list, in list order, rather than
// in a growing list per employee: fewer, larger blocks leave the heap to the
// reader.  Dates as Julian days, 0 for none.
struct Pago
{
    // The largest value 31 bits can hold, so it fits in grupo and stays clear of real group
    // indexes.
    static constexpr uint32_t Fuera = 0x7fffffff;  // grupo of a node taken out again

    int32_t archivo;
    uint32_t grupo : 31;
    uint32_t separacion : 1;
    int32_t fecha, finPeriodo;
};
// The two bit fields share one 32-bit word, which makes four words in all.
static_assert(sizeof(Pago) == 16);

int32_t dia(const QDate &d)
{
    return d.isValid() ? int32_t(d.toJulianDay()) : 0;
}

// Dates, months and counts from the nodes of one group that stayed in
// (`indices` into `pagos`, in list order).
void cierra(TotalesEmpleado &t, const std::vector<Pago> &pagos, const int32_t *indices, size_t n)
{
    t.recibos = 0;
    t.recibosPorMes = {};
    t.archivos.clear();
    int32_t primero = 0, ultimo = 0, fin = 0, separacion = 0;
    for (size_t k = 0; k < n; ++k) {
        const Pago &p = pagos[size_t(indices[k])];
        // Nodes of one file are adjacent, so comparing with the last entry is enough to count the
        // receipt once. Two nodes of file 7 give one entry in archivos and one receipt, but two
        // counts in recibosPorMes.
        if (t.archivos.empty() || t.archivos.back() != p.archivo) {
            t.archivos.push_back(p.archivo);
            ++t.recibos;
        }
        // The date is never 0 here, because both payroll readers demand a valid FechaPago.
        ++t.recibosPorMes[size_t(QDate::fromJulianDay(p.fecha).month() - 1)];
        // Since 0 stands for none, the minimum needs its own test for the first date; the maxima
        // below do not, as any real day exceeds 0.
        if (!primero || p.fecha < primero)
            primero = p.fecha;
        ultimo = std::max(ultimo, p.fecha);
        fin = std::max(fin, p.finPeriodo);
        if (p.separacion)
            separacion = std::max(separacion, p.fecha);
    }
    // Turns 0 back into a null date, which CalculaAnual reads as no separation or no known period
    // end.
    auto fecha = [](int32_t d) { return d ? QDate::fromJulianDay(d) : QDate(); };
    t.primerPago = fecha(primero);
    t.ultimoPago = fecha(ultimo);
    t.finUltimoPeriodo = fecha(fin);
    t.pagoSeparacion = fecha(separacion);
}

// UUIDs of the usual 36 characters as 128 bits: 100,000 of them kept to the
// end cost little and never scatter the heap.
struct Uuid128
{
    uint64_t alto = 0, bajo = 0;
    bool operator==(const Uuid128 &o) const { return alto == o.alto && bajo == o.bajo; }
};
// The table takes its position from the low bits of the hash, so the last shift folds high bits
// down into them.
struct HashUuid
{
    size_t operator()(const Uuid128 &u) const
    {
        const uint64_t h = (u.alto ^ (u.bajo * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h ^ (h >> 31));
    }
};

// Accepts upper case only, which is how leeRecibo leaves UUIDs. Text of another shape gives
// nullopt and is kept as a string instead.
std::optional<Uuid128> comoBits(const QString &u)
{
    if (u.size() != 36)
        return std::nullopt;
    Uuid128 r;
    int n = 0;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = u.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        int v;
        if (c >= u'0' && c <= u'9')
            v = c - u'0';
        else if (c >= u'A' && c <= u'F')
            v = c - u'A' + 10;
        else
            return std::nullopt;
        // The first 16 hex digits fill alto and the other 16 bajo, each digit pushing the earlier
        // ones 4 bits up.
        uint64_t &dest = n < 16 ? r.alto : r.bajo;
        dest = (dest << 4) | uint64_t(v);
        ++n;
    }
    return r;
}

// UUID -> the file that had it first.  Open addressing in one block that
// doubles as it fills: no allocation per UUID.
class UuidsVistos
{
public:
    // The file that had `uuid` first, or -1 when this is the first (now recorded).
    qsizetype registra(const QString &uuid, qsizetype archivo)
    {
        if (auto b = comoBits(uuid)) {
            // Grown at four fifths full: linear probing stays short.
            if ((llenas_ + 1) * 5 > tabla_.size() * 4)
                crece();
            // Looked up only after any growth, which replaces the block and would leave an earlier
            // reference dangling. The first call always grows, since the table starts empty; with
            // 1024 slots the 820th UUID doubles it, as 820 * 5 exceeds 1024 * 4.
            Hueco &h = busca(*b);
            if (h.archivo >= 0)
                return h.archivo;
            h = {*b, archivo};
            ++llenas_;
            return -1;
        }
        auto it = otros_.constFind(uuid);
        if (it != otros_.constEnd())
            return it.value();
        otros_.insert(uuid, archivo);
        return -1;
    }
    // Looks up without recording. The empty table is answered apart because probing needs at least
    // one slot; a free slot holds -1, which is already the answer for a UUID not seen.
    qsizetype busca(const QString &uuid) const
    {
        if (auto b = comoBits(uuid))
            return tabla_.empty() ? -1 : const_cast<UuidsVistos *>(this)->busca(*b).archivo;
        return otros_.value(uuid, -1);
    }

private:
    struct Hueco
    {
        Uuid128 u;
        qsizetype archivo = -1;
    };
    // Gives the slot that holds u or the free one where it belongs. The mask works only with a
    // size that is a power of two, and the loop ends for an absent UUID only because some slots
    // are always free.
    Hueco &busca(const Uuid128 &u)
    {
        const size_t mascara = tabla_.size() - 1;
        for (size_t i = HashUuid()(u) & mascara;; i = (i + 1) & mascara) {
            if (tabla_[i].archivo < 0 || tabla_[i].u == u)
                return tabla_[i];
        }
    }
    void crece()
    {
        std::vector<Hueco> vieja = std::move(tabla_);
        // Starting at 1024 and doubling keeps the size a power of two. Each entry is placed anew,
        // since its position depends on the mask; llenas_ stays the same.
        tabla_.assign(std::max<size_t>(1024, vieja.size() * 2), Hueco{});
        for (const Hueco &h : vieja) {
            if (h.archivo >= 0)
                busca(h.u) = h;
        }
    }

    std::vector<Hueco> tabla_;
    size_t llenas_ = 0;
    QHash<QString, qsizetype> otros_;
};

// An employee paid by more than one employer in a year: each of those
// employers' rows says who else paid, and when.
void otrosPatrones(std::vector<TotalesEmpleado> &empleados)
{
    std::map<std::pair<QString, int>, std::vector<size_t>> porEmpleado;
    for (size_t i = 0; i < empleados.size(); ++i)
        porEmpleado[{empleados[i].rfc, empleados[i].ejercicio}].push_back(i);
    for (const auto &[clave, filas] : porEmpleado) {
        if (filas.size() < 2)
            continue;
        for (size_t i : filas) {
            QStringList otros;
            for (size_t j : filas) {
                if (j == i)
                    continue;
                const TotalesEmpleado &o = empleados[j];
                otros << QStringLiteral("%1%2, pagos del %3 al %4")
                             .arg(o.rfcEmisor,
                                  o.nombreEmisor.isEmpty() ? QString() : QStringLiteral(" ") + o.nombreEmisor,
                                  o.primerPago.toString(Qt::ISODate), o.ultimoPago.toString(Qt::ISODate));
            }
            empleados[i].avisos << QStringLiteral("En %1 también le pagó otro patrón (%2): quien trabaja para dos "
                                                  "patrones a la vez presenta su propia declaración anual (art. 98 "
                                                  "III), y puede que no sea este patrón quien deba hacer su cálculo "
                                                  "anual")
                                       .arg(QString::number(clave.second), otros.join(QStringLiteral("; ")));
        }
    }
}

}  // namespace

// ---- The run -------------------------------------------------------------

ResultadoAnual ResumenAnual(const QStringList &rutas, const OpcionesResumenAnual &op, const AlAvanzar &alAvanzar)
{
    ResultadoAnual r;
    r.archivos = rutas.size();
    r.opciones = op.calculo;

    // Looked up for every payroll node by hash; put in key order once, at the end.
    QHash<Clave, size_t> indice;
    std::vector<TotalesEmpleado> grupos;
    std::vector<Pago> pagos;
    UuidsVistos vistos;
    // Replaced UUID -> the file of the first receipt that replaces it.
    QHash<QString, qsizetype> sustituidos;

    auto grupo = [&](const ReciboAnual &rec, int ejercicio) -> size_t {
        const Clave c{rec.rfcEmisor, rec.rfc, ejercicio};
        auto it = indice.constFind(c);
        if (it != indice.constEnd())
            return it.value();
        indice.insert(c, grupos.size());
        grupos.emplace_back().ejercicio = ejercicio;
        return grupos.size() - 1;
    };
    auto entra = [&](const NodoNomina &n) { return op.ejercicio == 0 || n.fechaPago.year() == op.ejercicio; };

    recorrido::Opciones opciones{.hilos = op.hilos, .alAvanzar = alAvanzar};
    auto produce = [](const XML1 &doc, const DatosCfdi &d, const QString &) { return leeRecibo(doc, d); };
    // `contado`: the status cache's verdict on a stamped payroll receipt.
    auto cuentaArchivo = [&](qsizetype i, const recorrido::Lectura<ReciboAnual> &l, bool contado) {
        auto omite = [&](Omision causa, const QString &motivo) { r.omitidos.push_back({i, rutas[i], motivo, causa}); };
        if (!l.leido()) {
            // The walk's reason names the file first; the list names it already.
            const QString prefijo = rutas[i] + QStringLiteral(": ");
            omite(Omision::Ilegible, l.motivo.startsWith(prefijo) ? l.motivo.mid(prefijo.size()) : l.motivo);
            return;
        }
        const ReciboAnual &rec = l.producto;
        if (!rec.esNomina || rec.nominas.empty()) {
            omite(Omision::NoEsNomina, QStringLiteral("no es un recibo de nómina"));
            return;
        }
        if (rec.uuid.isEmpty()) {
            omite(Omision::SinTimbre, QStringLiteral("no está timbrado (no tiene UUID)"));
            return;
        }
        if (!contado)
            return;
        for (const QString &u : rec.sustituye) {
            if (u != rec.uuid && !sustituidos.contains(u))
                sustituidos.insert(u, i);
        }
        if (!std::any_of(rec.nominas.begin(), rec.nominas.end(), entra))
            return;
        const qsizetype previo = vistos.registra(rec.uuid, i);
        if (previo >= 0) {
            omite(Omision::Duplicado, QStringLiteral("UUID %1 duplicado: ya se contó %2").arg(rec.uuid, rutas[previo]));
            return;
        }
        for (const NodoNomina &n : rec.nominas) {
            if (!entra(n))
                continue;
            const size_t g = grupo(rec, n.fechaPago.year());
            acumula(grupos[g], n, 1);
            anota(grupos[g], rec, n);
            pagos.push_back({int32_t(i), uint32_t(g), n.separacion, dia(n.fechaPago), dia(n.fechaFinal)});
        }
    };
    // With the status cache, files wait in list order until the cache has
    // judged their batch of stamped payroll receipts.
    EsperaVeredicto<ReciboAnual> espera(op.estados, cuentaArchivo);
    auto consume = [&](qsizetype i, recorrido::Lectura<ReciboAnual> &&l) {
        espera.entra(i, std::move(l),
                     [&](const recorrido::Lectura<ReciboAnual> &x) -> std::optional<JuezEstado::Recibo> {
                         const ReciboAnual &rec = x.producto;
                         if (!x.leido() || !rec.esNomina || rec.nominas.empty() || rec.uuid.isEmpty())
                             return std::nullopt;
                         return JuezEstado::Recibo{rutas[i], rec.uuid, rec.nominas.front().fechaPago.year()};
                     });
    };
    if (recorrido::Recorre(rutas, opciones, produce, consume) == recorrido::Fin::Cancelado) {
        r.cancelado = true;
        return r;
    }
    espera.termina();

    // Replaced receipts come out again: read once more and subtracted, which
    // exact sums allow.  They are few; nothing of every receipt is kept.
    std::vector<std::pair<qsizetype, qsizetype>> fuera;  // (replaced file, replacing file)
    for (auto it = sustituidos.cbegin(); it != sustituidos.cend(); ++it) {
        const qsizetype archivo = vistos.busca(it.key());
        if (archivo >= 0)
            fuera.emplace_back(archivo, it.value());
    }
    std::sort(fuera.begin(), fuera.end());
    if (!fuera.empty()) {
        XML1 doc;
        auto datos = std::make_unique<DatosCfdi>();
        for (const auto &[archivo, por] : fuera) {
            ReciboAnual rec;
            QString falla;
            try {
                doc.cargaArchivo(rutas[archivo]);
                SacaDatosXML(doc, *datos);
                rec = leeRecibo(doc, *datos);
            } catch (const std::exception &e) {
                falla = MotivoError(e);
            }
            doc.libera();
            if (!falla.isEmpty() || vistos.busca(rec.uuid) != archivo) {
                r.omitidos.push_back({archivo, rutas[archivo],
                                      QStringLiteral("sustituido por %1, pero cambió durante el cálculo: sus "
                                                     "importes siguen en los totales")
                                          .arg(rutas[por]),
                                      Omision::CambioAlRestar});
                continue;
            }
            for (const NodoNomina &n : rec.nominas) {
                if (!entra(n))
                    continue;
                acumula(grupos[grupo(rec, n.fechaPago.year())], n, -1);
            }
            // The list is in list order: the file's nodes are one run of it.
            auto p = std::lower_bound(pagos.begin(), pagos.end(), archivo,
                                      [](const Pago &x, qsizetype a) { return x.archivo < a; });
            for (; p != pagos.end() && p->archivo == archivo; ++p)
                p->grupo = Pago::Fuera;
            r.omitidos.push_back({archivo, rutas[archivo],
                                  QStringLiteral("sustituido (relación 04) por %1").arg(rutas[por]),
                                  Omision::Sustituido});
        }
        std::stable_sort(r.omitidos.begin(), r.omitidos.end(),
                         [](const ReciboOmitido &a, const ReciboOmitido &b) { return a.archivo < b.archivo; });
    }

    // The nodes by group, in list order within each: a counting sort into
    // one array of indices.
    std::vector<int32_t> desde(grupos.size() + 1, 0);
    for (const Pago &p : pagos) {
        if (p.grupo != Pago::Fuera)
            ++desde[p.grupo + 1];
    }
    for (size_t g = 0; g < grupos.size(); ++g)
        desde[g + 1] += desde[g];
    std::vector<int32_t> orden(size_t(desde.back()));
    {
        std::vector<int32_t> siguiente(desde.begin(), desde.end() - 1);
        for (size_t k = 0; k < pagos.size(); ++k) {
            if (pagos[k].grupo != Pago::Fuera)
                orden[size_t(siguiente[pagos[k].grupo]++)] = int32_t(k);
        }
    }
    // In key order; a group left without receipts goes.
    std::vector<std::pair<const Clave *, size_t>> enOrden;
    enOrden.reserve(size_t(indice.size()));
    for (auto it = indice.cbegin(); it != indice.cend(); ++it)
        enOrden.emplace_back(&it.key(), it.value());
    std::sort(enOrden.begin(), enOrden.end(), [](const auto &a, const auto &b) { return *a.first < *b.first; });
    r.empleados.reserve(grupos.size());
    for (const auto &[clave, g] : enOrden) {
        const size_t n = size_t(desde[g + 1] - desde[g]);
        if (n == 0)
            continue;
        TotalesEmpleado &t = grupos[g];
        cierra(t, pagos, orden.data() + desde[g], n);
        // Types whose amounts all went out again leave no entry.
        std::erase_if(t.percepciones,
                      [](const auto &e) { return e.second.gravado.esCero() && e.second.exento.esCero(); });
        std::erase_if(t.deducciones,
                      [](const auto &e) { return e.second.gravado.esCero() && e.second.exento.esCero(); });
        r.recibos += t.recibos;
        if (t.curps.size() > 1)
            t.avisos << QStringLiteral("La CURP cambió durante el año: %1").arg(t.curps.join(QStringLiteral(", ")));
        t.calculo = CalculaAnual(t, op.calculo);
        t.avisos << t.calculo.avisos;
        r.empleados.push_back(std::move(t));
    }
    otrosPatrones(r.empleados);
    return r;
}
