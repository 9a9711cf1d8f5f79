#pragma once
// The audit's internals: the view of a loaded document the rules read, and
// the rule table.  A rule is a row (id, severity, versions, dates, source)
// and a small function over a Contexto that calls informa() per finding.

#include "auditoria/Auditoria.h"
#include "cfdi/Importe.h"

#include <QDate>
#include <QString>

#include <libxml/tree.h>

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace auditoria {

// `v` without the XML blanks (space, tab, carriage return, line feed)
// around it.
inline std::string_view SinBlancos(std::string_view v)
{
    auto blanco = [](char k) { return k == ' ' || k == '\t' || k == '\r' || k == '\n'; };
    while (!v.empty() && blanco(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && blanco(v.back()))
        v.remove_suffix(1);
    return v;
}

// A fixed set of short texts (attribute names, catalogue codes) asked for
// many times per receipt: open addressing over a power-of-two table, so that
// a look-up costs a pass over the text and, mostly, one comparison, with
// neither the length measured first nor a division.  The texts must outlive
// the set.
class ConjuntoTextos
{
public:
    template <class It>
    ConjuntoTextos(It desde, It hasta)
    {
        size_t n = 0;
        for (It i = desde; i != hasta; ++i)
            ++n;
        size_t tamano = 8;
        while (tamano < 4 * n)
            tamano *= 2;
        tabla_.resize(tamano);
        for (It i = desde; i != hasta; ++i) {
            const std::string_view t(*i);
            tabla_[posicion(t, hash(t))] = Hueco{t.data(), t.size(), true};
        }
    }
    bool contiene(std::string_view t) const { return tabla_[posicion(t, hash(t))].usado; }
    // A NUL-terminated text, measured while it is hashed.
    bool contiene(const char *t) const
    {
        size_t h = Semilla, n = 0;
        for (; t[n]; ++n)
            h = (h ^ static_cast<unsigned char>(t[n])) * Primo;
        return tabla_[posicion(std::string_view(t, n), h)].usado;
    }

private:
    static constexpr size_t Semilla = 14695981039346656037ull, Primo = 1099511628211ull;  // FNV-1a
    struct Hueco
    {
        const char *datos = nullptr;
        size_t largo = 0;
        bool usado = false;
    };
    static size_t hash(std::string_view t)
    {
        size_t h = Semilla;
        for (char c : t)
            h = (h ^ static_cast<unsigned char>(c)) * Primo;
        return h;
    }
    // Where `t` is, or the free slot where it would go.
    size_t posicion(std::string_view t, size_t h) const
    {
        const size_t mascara = tabla_.size() - 1;
        for (size_t i = (h ^ (h >> 29)) & mascara;; i = (i + 1) & mascara) {
            const Hueco &k = tabla_[i];
            if (!k.usado || (k.largo == t.size() && std::memcmp(k.datos, t.data(), t.size()) == 0))
                return i;
        }
    }
    std::vector<Hueco> tabla_;
};

// Attributes of the voucher's free text (xs:string, whitespace preserved):
// names, descriptions, units.  Their blanks are part of the value.
inline bool EsTextoLibre(const char *nombre)
{
    static constexpr std::string_view libres[] = {"Nombre", "nombre", "Descripcion", "descripcion", "Unidad", "unidad"};
    for (std::string_view l : libres) {
        if (l == nombre)
            return true;
    }
    return false;
}

// A read-only element of the document, named by local name (the prefixes
// the files use vary: "nomina12:", "nom:", a default namespace).
class Nodo
{
public:
    Nodo() = default;
    explicit Nodo(xmlNode *n)
        : n_(n)
    {
    }
    explicit operator bool() const { return n_ != nullptr; }
    xmlNode *crudo() const { return n_; }

    bool es(const char *local) const { return n_ && std::strcmp(reinterpret_cast<const char *>(n_->name), local) == 0; }
    // Namespace URI, "" when none.
    std::string_view espacio() const
    {
        return n_ && n_->ns && n_->ns->href ? std::string_view(reinterpret_cast<const char *>(n_->ns->href))
                                            : std::string_view();
    }
    // The attribute's value as its schema type reads it: the types of
    // codes, identifiers, amounts and dates collapse whitespace, so the
    // blanks around them are not part of the value; the free texts
    // (EsTextoLibre) keep theirs.
    std::optional<std::string_view> at(const char *nombre) const
    {
        if (!n_)
            return std::nullopt;
        // The first character rules most names out without a call.
        for (xmlAttr *a = n_->properties; a; a = a->next) {
            if (a->name[0] == static_cast<unsigned char>(nombre[0])
                && std::strcmp(reinterpret_cast<const char *>(a->name), nombre) == 0) {
                if (!a->children || !a->children->content)
                    return std::string_view();
                const std::string_view v(reinterpret_cast<const char *>(a->children->content));
                // Most values have no blank at either end: no name to look up then.
                const auto blanco = [](char k) { return k == ' ' || k == '\t' || k == '\r' || k == '\n'; };
                if (v.empty() || (!blanco(v.front()) && !blanco(v.back())) || EsTextoLibre(nombre))
                    return v;
                return SinBlancos(v);
            }
        }
        return std::nullopt;
    }
    bool tiene(const char *nombre) const { return at(nombre).has_value(); }
    QString texto(const char *nombre) const
    {
        const auto v = at(nombre);
        return v ? QString::fromUtf8(v->data(), qsizetype(v->size())) : QString();
    }
    Nodo hijo(const char *local) const
    {
        for (xmlNode *h = n_ ? n_->children : nullptr; h; h = h->next) {
            if (h->type == XML_ELEMENT_NODE && h->name[0] == static_cast<unsigned char>(local[0])
                && std::strcmp(reinterpret_cast<const char *>(h->name), local) == 0)
                return Nodo(h);
        }
        return {};
    }
    // The child elements of one local name, walked in place (no list is made:
    // the rules ask for them many times per receipt).
    class Hijos
    {
    public:
        class iterator
        {
        public:
            iterator(xmlNode *n, const char *local)
                : n_(n)
                , local_(local)
            {
                salta();
            }
            Nodo operator*() const { return Nodo(n_); }
            iterator &operator++()
            {
                n_ = n_->next;
                salta();
                return *this;
            }
            bool operator!=(const iterator &o) const { return n_ != o.n_; }

        private:
            void salta()
            {
                while (n_
                       && (n_->type != XML_ELEMENT_NODE || n_->name[0] != static_cast<unsigned char>(local_[0])
                           || std::strcmp(reinterpret_cast<const char *>(n_->name), local_) != 0))
                    n_ = n_->next;
            }
            xmlNode *n_;
            const char *local_;
        };
        Hijos(xmlNode *primero, const char *local)
            : primero_(primero)
            , local_(local)
        {
        }
        iterator begin() const { return iterator(primero_, local_); }
        iterator end() const { return iterator(nullptr, local_); }
        bool empty() const { return !(begin() != end()); }
        size_t size() const
        {
            size_t k = 0;
            for (auto it = begin(); it != end(); ++it)
                ++k;
            return k;
        }
        Nodo front() const { return *begin(); }

    private:
        xmlNode *primero_;
        const char *local_;
    };
    Hijos hijos(const char *local) const { return Hijos(n_ ? n_->children : nullptr, local); }
    int elementos() const
    {
        int k = 0;
        for (xmlNode *h = n_ ? n_->children : nullptr; h; h = h->next)
            k += h->type == XML_ELEMENT_NODE;
        return k;
    }

private:
    xmlNode *n_ = nullptr;
};

enum Version : unsigned {
    V11 = 1,  // CFDI 3.2 + Nómina 1.1
    V32 = 2,  // CFDI 3.2 + Nómina 1.2
    V33 = 4,
    V40 = 8,
    N12 = V32 | V33 | V40,
    V3x = V33 | V40,
    Todas = V11 | N12,
};

struct Regla;

// The revisions of the payroll rules that start on a date.
enum class Revision { B, E };
// The day a revision comes into force, from the one table of them
// (Revisión B: 2020-01-01, Revisión E: 2026-01-01).
QDate InicioDe(Revision r);

// A node whose structural rule failed: the rules that read it stay silent,
// since their findings would only repeat the fault.
enum Falla : unsigned {
    FallaNomina = 1,          // TipoDeComprobante "N" without a payroll complement (AUD-004)
    FallaTipoPercepcion = 2,  // a TipoPercepcion outside its catalogue (AUD-137)
    FallaTipoDeduccion = 4,   // a TipoDeduccion outside its catalogue (AUD-138)
    FallaTipoOtroPago = 8,    // a TipoOtroPago outside its catalogue (AUD-139)
};

// The failures of the rules that read `id`, as a mask of Falla.
unsigned DependeDe(const char *id);
// "; se omiten las reglas que dependen de <nodo> (AUD-048, …)", the note of
// the finding that silences them.
QString NotaOmitidas(Falla falla);
// Whether `valor` is a code of the catalogue of `atributo` (TipoPercepcion,
// TipoDeduccion, TipoOtroPago) at any date.
bool EnCatalogoDeTipos(const char *atributo, std::string_view valor);

struct Contexto
{
    explicit Contexto(const CifrasAnuales &c)
        : cifras(c)
    {
    }
    const CifrasAnuales &cifras;
    unsigned version = V33;
    QString conjunto;
    QDate fecha;  // Comprobante@Fecha (date part)
    Nodo comprobante, emisor, receptor, conceptos, impuestos, complemento, timbre;
    std::vector<Nodo> nominas;       // direct children of Complemento
    std::vector<Nodo> nominasFuera;  // anywhere else
    unsigned fallas = 0;             // Falla of this voucher
    // The receipt's RFCs and CURPs with their labels, made by the first rule
    // that reads them (the form rules and the check digit rules share them).
    std::optional<std::vector<std::pair<QString, QString>>> rfcsDelRecibo, curpsDelRecibo;

    const Regla *regla = nullptr;
    std::vector<Hallazgo> *salida = nullptr;

    bool es32() const { return version & (V11 | V32); }
    // Whether the voucher's date falls under revision `r` (or a later one).
    bool rige(Revision r) const { return fecha.isValid() && fecha >= InicioDe(r); }
    // Voucher attribute by its 3.3 name, or the 3.2 spelling.
    std::optional<std::string_view> atC(Nodo n, const char *n33, const char *n32) const
    {
        return n.at(es32() ? n32 : n33);
    }

    void informa(const QString &mensaje, const QString &esperado = QString(), const QString &encontrado = QString());
    void informa(Severidad severidad, const QString &mensaje, const QString &esperado = QString(),
                 const QString &encontrado = QString());
    // Finding "etiqueta X; descripcion = Y (diferencia Z)" unless X and Y
    // are equal within a cent.  Returns whether they were.
    bool comparaImporte(const QString &etiqueta, Importe encontrado, const QString &descripcion, Importe esperado);
};

// Amount of an attribute: 0 when absent.  A text that is not an amount
// throws ErrorImporte, which ends the rule quietly: AUD-125 reports it.
inline Importe Imp(Nodo n, const char *atributo)
{
    const auto v = n.at(atributo);
    if (!v)
        return {};
    if (const auto i = Importe::Lee(*v))
        return *i;
    throw ErrorImporte(QString::fromLatin1(atributo), QString::fromUtf8(v->data(), qsizetype(v->size())));
}

inline QString Q(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// The attribute's text; empty when absent.
inline QString Texto(std::optional<std::string_view> v)
{
    return v ? Q(*v) : QString();
}

// The voucher's RFC of the issuer or the receiver (3.3 "Rfc", 3.2 "rfc").
inline QString Rfc(const Contexto &c, Nodo n)
{
    return Texto(c.atC(n, "Rfc", "rfc"));
}

// The lines of a payroll, by group.
inline Nodo::Hijos Percepciones(Nodo nomina)
{
    return nomina.hijo("Percepciones").hijos("Percepcion");
}
inline Nodo::Hijos Deducciones(Nodo nomina)
{
    return nomina.hijo("Deducciones").hijos("Deduccion");
}
inline Nodo::Hijos OtrosPagos(Nodo nomina)
{
    return nomina.hijo("OtrosPagos").hijos("OtroPago");
}
using Lineas = Nodo::Hijos (*)(Nodo nomina);

// Sum of an amount attribute over some elements.
inline Importe Suma(Nodo::Hijos nodos, const char *atributo)
{
    Importe s;
    for (Nodo x : nodos)
        s += Imp(x, atributo);
    return s;
}

// "YYYY-MM-DD" (the first ten characters) as a date; invalid otherwise.
QDate Fecha(std::optional<std::string_view> v);

using FuncionRegla = void (*)(Contexto &c);

struct Regla
{
    const char *id;
    Severidad severidad;
    unsigned versiones;
    QDate desde;  // voucher date from which it applies; invalid: always
    const char *codigo;
    const char *fuente;
    const char *descripcion;
    FuncionRegla funcion;
};

// Every rule, in id order.
const std::vector<Regla> &TablaReglas();

// The rows of each section (Reglas*.cpp).
void AgregaReglasComprobante(std::vector<Regla> &t);
// The payroll complement's, by section (ReglasNomina*.cpp).
void AgregaReglasTotales(std::vector<Regla> &t);
void AgregaReglasNodos(std::vector<Regla> &t);
void AgregaReglasSubsidio(std::vector<Regla> &t);
void AgregaReglasPatronEmpleado(std::vector<Regla> &t);
void AgregaReglasFechas(std::vector<Regla> &t);
void AgregaReglasFormatos(std::vector<Regla> &t);

}  // namespace auditoria
