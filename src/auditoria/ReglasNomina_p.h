#pragma once
// What the payroll complement's rules (ReglasNomina*.cpp) share: the
// classes of type codes and the sums over lines by type.

#include "auditoria/Reglas_p.h"

#include <initializer_list>

namespace auditoria::nomina {

using Vista = std::optional<std::string_view>;

inline bool en(Vista v, std::initializer_list<const char *> codigos)
{
    if (!v)
        return false;
    for (const char *k : codigos) {
        if (*v == k)
            return true;
    }
    return false;
}

inline bool esSeparacion(Vista t)
{
    return en(t, {"022", "023", "025"});
}
inline bool esJubilacion(Vista t)
{
    return en(t, {"039", "044"});
}
inline bool esSueldo(Vista t)
{
    return !esSeparacion(t) && !esJubilacion(t);
}

inline Importe monto(Nodo p)
{
    return Imp(p, "ImporteGravado") + Imp(p, "ImporteExento");
}

inline Importe importe(Nodo x)
{
    return Imp(x, "Importe");
}

// A filter of lines: the type code is `codigo`.
struct Es
{
    const char *codigo;
    bool operator()(Vista t) const { return t == Vista(codigo); }
};

inline bool hay(Nodo::Hijos lineas, const char *atributo, std::initializer_list<const char *> tipos)
{
    for (Nodo x : lineas) {
        if (en(x.at(atributo), tipos))
            return true;
    }
    return false;
}

inline bool hayPercepcion(Nodo n, std::initializer_list<const char *> tipos)
{
    return hay(Percepciones(n), "TipoPercepcion", tipos);
}

inline bool hayOtroPago(Nodo n, std::initializer_list<const char *> tipos)
{
    return hay(OtrosPagos(n), "TipoOtroPago", tipos);
}

// Sum of `cuanto` over the lines whose type (`atributo`) passes `filtro`;
// nullopt when none does.
template <class Filtro, class Cuanto>
std::optional<Importe> sumaSi(Nodo::Hijos lineas, const char *atributo, Filtro filtro, Cuanto cuanto)
{
    std::optional<Importe> s;
    for (Nodo x : lineas) {
        if (filtro(x.at(atributo)))
            s = s.value_or(Importe()) + cuanto(x);
    }
    return s;
}

// "con <nombre> <valor>", or "sin <nombre>" when absent.
inline QString conValor(const char *nombre, Vista v)
{
    return v ? QStringLiteral("con %1 %2").arg(QString::fromUtf8(nombre), Q(*v))
             : QStringLiteral("sin %1").arg(QString::fromUtf8(nombre));
}

// Nomina 1.2's receptor; Nomina 1.1 carries the same attributes on the node.
inline Nodo receptorN(const Contexto &c, Nodo n)
{
    return c.version == V11 ? n : n.hijo("Receptor");
}

inline bool contratoLaboral(Vista t)
{
    return en(t, {"01", "02", "03", "04", "05", "06", "07", "08"});
}
inline bool contratoNoLaboral(Vista t)
{
    return en(t, {"09", "10", "99"});
}

}  // namespace auditoria::nomina
