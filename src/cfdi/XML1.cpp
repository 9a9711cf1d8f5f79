#include "cfdi/XML1.h"

#include "shell/ArchivoEntrada.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstring>

namespace {

bool esBlanco(const xmlChar *s)
{
    if (!s)
        return true;
    for (; *s; ++s) {
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r')
            return false;
    }
    return true;
}

// Whether a raw libxml2 node is a child node as the readers see it.
bool cuenta(const xmlNode *n)
{
    switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_CDATA_SECTION_NODE:
        return true;
    case XML_TEXT_NODE:
        return !esBlanco(n->content);
    default:  // entity references, XInclude markers, DTD declarations
        return false;
    }
}

xmlNode *primeroQueCuenta(xmlNode *n)
{
    while (n && !cuenta(n))
        n = n->next;
    return n;
}

// Compares a node or attribute name (prefix + local part) with "pre:local".
bool mismoNombre(const xmlNs *ns, const xmlChar *local, std::string_view q)
{
    const auto *l = reinterpret_cast<const char *>(local);
    const char *pre = ns && ns->prefix ? reinterpret_cast<const char *>(ns->prefix) : nullptr;
    if (!pre)
        return q == l;
    const size_t lp = std::strlen(pre);
    return q.size() > lp && q.compare(0, lp, pre) == 0 && q[lp] == ':' && q.substr(lp + 1) == l;
}

QString deUtf8(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

QString mensajeDeLibxml(const xmlError *e, const QString &porOmision)
{
    if (!e || !e->message)
        return porOmision;
    QString m = QString::fromUtf8(e->message).trimmed();
    if (e->line > 0)
        m = QStringLiteral("línea %1: %2").arg(e->line).arg(m);
    return m;
}

}  // namespace

ErrorXml::ErrorXml(const QString &ruta, const QString &motivo)
    : std::runtime_error((ruta.isEmpty() ? motivo : ruta + QStringLiteral(": ") + motivo).toStdString())
    , ruta_(ruta)
    , motivo_(motivo)
{
}

QString NodoXml::nombre() const
{
    if (!n_)
        return {};
    switch (n_->type) {
    case XML_ELEMENT_NODE:
        if (n_->ns && n_->ns->prefix)
            return deUtf8(n_->ns->prefix) + QLatin1Char(':') + deUtf8(n_->name);
        return deUtf8(n_->name);
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    default:
        return deUtf8(n_->name);
    }
}

bool NodoXml::es(std::string_view q) const
{
    return n_ && n_->type == XML_ELEMENT_NODE && mismoNombre(n_->ns, n_->name, q);
}

bool NodoXml::esElemento() const
{
    return n_ && n_->type == XML_ELEMENT_NODE;
}

NodoXml NodoXml::primerHijo() const
{
    return NodoXml(n_ && n_->type == XML_ELEMENT_NODE ? primeroQueCuenta(n_->children) : nullptr);
}

NodoXml NodoXml::siguiente() const
{
    return NodoXml(n_ ? primeroQueCuenta(n_->next) : nullptr);
}

int NodoXml::numHijos() const
{
    int k = 0;
    for (NodoXml h = primerHijo(); h; h = h.siguiente())
        ++k;
    return k;
}

std::optional<QString> NodoXml::atributo(std::string_view q) const
{
    if (!n_ || n_->type != XML_ELEMENT_NODE)
        return std::nullopt;
    for (xmlAttr *a = n_->properties; a; a = a->next) {
        if (!mismoNombre(a->ns, a->name, q))
            continue;
        // The usual case is one text child; anything else (entity references
        // left unexpanded) is joined by libxml2 without substituting.
        if (!a->children)
            return QString();
        if (!a->children->next && a->children->type == XML_TEXT_NODE)
            return deUtf8(a->children->content);
        xmlChar *v = xmlNodeListGetRawString(n_->doc, a->children, 1);
        QString r = deUtf8(v);
        xmlFree(v);
        return r;
    }
    return std::nullopt;
}

bool NodoXml::tieneAtributo(std::string_view q) const
{
    if (!n_ || n_->type != XML_ELEMENT_NODE)
        return false;
    for (xmlAttr *a = n_->properties; a; a = a->next) {
        if (mismoNombre(a->ns, a->name, q))
            return true;
    }
    return false;
}

QString NodoXml::texto() const
{
    if (!n_ || n_->type == XML_ELEMENT_NODE)
        return {};
    return deUtf8(n_->content);
}

XML1::XML1()
{
    xmlInitParser();
}

XML1::~XML1()
{
    libera();
    if (ctxt_)
        xmlFreeParserCtxt(ctxt_);
}

int XML1::opcionesSeguras()
{
    // NONET: never fetch anything; no NOENT, no DTDLOAD: entities stay
    // unexpanded and external subsets unread; no HUGE: default size limits.
    // COMPACT: small text nodes live inside their node (the tree is never modified).
    return XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_COMPACT;
}

void XML1::libera()
{
    if (doc_) {
        xmlFreeDoc(doc_);
        doc_ = nullptr;
    }
}

void XML1::cargaArchivo(const QString &ruta)
{
    QByteArray datos;
    try {
        datos = LeeArchivoEntrada(ruta);
    } catch (const ErrorEntrada &e) {
        throw ErrorXml(ruta, e.motivo());
    }
    cargaMemoria(datos, ruta);
}

void XML1::cargaMemoria(const QByteArray &datos, const QString &ruta)
{
    libera();
    xmlResetLastError();
    if (!ctxt_ && !(ctxt_ = xmlNewParserCtxt()))
        throw ErrorXml(ruta, QStringLiteral("sin memoria para el analizador XML"));
    doc_ = xmlCtxtReadMemory(ctxt_, datos.constData(), static_cast<int>(datos.size()), nullptr, nullptr,
                             opcionesSeguras());
    if (!doc_)
        throw ErrorXml(ruta, QStringLiteral("XML mal formado: %1").arg(mensajeDeLibxml(ctxt_->lastError.message ? &ctxt_->lastError : xmlGetLastError(), QStringLiteral("documento vacío"))));
    if (!xmlDocGetRootElement(doc_)) {
        libera();
        throw ErrorXml(ruta, QStringLiteral("XML mal formado: el documento no tiene elemento raíz"));
    }
}

NodoXml XML1::documentElement() const
{
    return NodoXml(doc_ ? xmlDocGetRootElement(doc_) : nullptr);
}
