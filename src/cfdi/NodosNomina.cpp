/*
 * Identifies nodes by local name and namespace URI, never by prefix. NominasDelComprobante filters
 * the voucher's children with EsElementoComo and their children with VersionNodoNomina; the
 * pointers it returns belong to the caller's libxml2 tree and die with it.
 */
#include "cfdi/NodosNomina.h"

#include <libxml/tree.h>

#include <cstring>

namespace {

std::string_view espacio(const xmlNode *n)
{
    // No namespace reads as empty, so two elements without one count as sharing it.
    return n->ns && n->ns->href ? std::string_view(reinterpret_cast<const char *>(n->ns->href)) : std::string_view();
}

std::string_view local(const xmlNode *n)
{
    return reinterpret_cast<const char *>(n->name);
}

}  // namespace

VersionNomina VersionNodoNomina(const _xmlNode *n)
{
    // The type test must precede local(): non-element nodes such as CDATA can have a null name,
    // which string_view cannot take.
    if (!n || n->type != XML_ELEMENT_NODE || local(n) != "Nomina")
        return VersionNomina::Ninguna;
    const std::string_view e = espacio(n);
    // Compare whole URIs: the 1.1 one is a leading part of the 1.2 one.
    if (e == EspacioNomina12)
        return VersionNomina::V12;
    if (e == EspacioNomina11)
        return VersionNomina::V11;
    return VersionNomina::Ninguna;
}

bool EsElementoComo(const _xmlNode *n, const _xmlNode *referencia, std::string_view nombre)
{
    return n && referencia && n->type == XML_ELEMENT_NODE && local(n) == nombre && espacio(n) == espacio(referencia);
}

std::vector<_xmlNode *> NominasDelComprobante(const _xmlNode *comprobante)
{
    std::vector<_xmlNode *> r;
    if (!comprobante)
        return r;
    for (xmlNode *c = comprobante->children; c; c = c->next) {
        if (!EsElementoComo(c, comprobante, "Complemento"))
            continue;
        for (xmlNode *h = c->children; h; h = h->next) {
            if (VersionNodoNomina(h) != VersionNomina::Ninguna)
                r.push_back(h);
        }
    }
    return r;
}
