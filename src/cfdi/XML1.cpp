/*
 * Turns the bytes of an XML file into a libxml2 tree and lets readers walk it through small node
 * handles, with parse failures put into Spanish sentences. A load goes from file bytes to
 * cargaMemoria, which frees the old document, parses with a reused context and leaves either a
 * tree with a root element or no document and an ErrorXml. While a parse runs, the error callback
 * finds its storage through the context's _private field, and the first fatal error it keeps there
 * is worded afterwards. Handles point straight into the tree, so they must not be used after the
 * next load or release.
 */
#include "cfdi/XML1.h"

#include "shell/ArchivoEntrada.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <cstring>

namespace {

// A null pointer and an empty string both count as blank. Only the four characters XML defines as
// white space are skipped, so a text holding just a no-break space is content.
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
    // Only plain text is tested for blankness: a CDATA section holding nothing but spaces still
    // counts as a child.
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

// The search starts at n itself, not after it. Callers therefore pass the first child or the next
// sibling; passing the current node would return that same node for ever.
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
    // Without a prefix the whole of q must equal the local name, so an element in a default
    // namespace matches "Comprobante" and not "cfdi:Comprobante". The namespace URI is not
    // compared in either case.
    if (!pre)
        return q == l;
    const size_t lp = std::strlen(pre);
    // For "cfdi:Total" and prefix "cfdi", lp is 4: q[4] must be the colon and the rest from 5 on
    // must be "Total". The size test comes first because it keeps q[lp] within range.
    return q.size() > lp && q.compare(0, lp, pre) == 0 && q[lp] == ':' && q.substr(lp + 1) == l;
}

QString deUtf8(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

QString nombreDe(const char *s)
{
    return s ? QString::fromUtf8(s).trimmed() : QString();
}

// Whether line `linea`, column `columna` of libxml2's count is the end of
// `datos`: a construct cut there means the file was cut short.
bool esElFinal(const QByteArray &datos, int linea, int columna)
{
    const qsizetype ultimoSalto = datos.lastIndexOf('\n');
    if (linea != datos.count('\n') + 1)
        return false;
    const QString ultima = QString::fromUtf8(datos.constData() + ultimoSalto + 1, datos.size() - ultimoSalto - 1);
    return columna > ultima.size();
}

// What went wrong, said for a clerk in Spanish, from libxml2's error code
// and the names it carries; empty when the code is none that a damaged or
// hand-edited invoice shows.  libxml2's own text is English and never shown.
QString detalleDeLibxml(const xmlError &e, const QByteArray &datos)
{
    const QString nombre = nombreDe(e.str1);
    // Several codes mean either a typing mistake or a file cut short, and only the position tells
    // them apart. It is worked out once here for the group of cases that needs it.
    const bool alFinal = esElFinal(datos, e.line, e.int2);
    const QString incompleto = QStringLiteral("el archivo está incompleto: termina antes de cerrar la etiqueta <%1>");
    switch (e.code) {
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_LT_REQUIRED:
        return QStringLiteral("no se encontró la etiqueta inicial del documento; el archivo no parece XML");
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        return QStringLiteral("hay contenido después del cierre del elemento raíz");
    case XML_ERR_INVALID_CHAR:
        // The same code for bytes that are not UTF-8 and for a control
        // character; only the former carries the offending bytes.
        if (nombre.startsWith(QLatin1String("Bytes:")))
            return QStringLiteral("el texto no está codificado en UTF-8 (¿guardado como Latin-1 o ANSI?)");
        return QStringLiteral("el texto contiene un carácter que XML no permite");
    case XML_ERR_INVALID_ENCODING:
    case XML_I18N_CONV_FAILED:
        return QStringLiteral("el texto no está en la codificación que declara el archivo");
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_ENCODING_NAME:
        if (nombre.isEmpty())
            return QStringLiteral("el archivo declara una codificación que no se reconoce");
        return QStringLiteral("el archivo declara la codificación \"%1\", que no se reconoce").arg(nombre);
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("la etiqueta <%1> de la línea %2 se cierra con </%3>")
            .arg(nombre, QString::number(e.int1), nombreDe(e.str2));
    case XML_ERR_TAG_NOT_FINISHED:
        return incompleto.arg(nombre);
    case XML_ERR_GT_REQUIRED:
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_NAME_REQUIRED:
    case XML_ERR_SPACE_REQUIRED:
        if (alFinal) {
            return nombre.isEmpty() ? QStringLiteral("el archivo está incompleto: termina a media etiqueta")
                                    : incompleto.arg(nombre);
        }
        // Reached only when the error lies before the end of the data, so it is a local mistake
        // and not a truncated file. The default branch stands for XML_ERR_SPACE_REQUIRED, the one
        // code of the outer group not listed here.
        switch (e.code) {
        case XML_ERR_GT_REQUIRED:
            return nombre.isEmpty() ? QStringLiteral("falta el \">\" que cierra una etiqueta")
                                    : QStringLiteral("falta el \">\" que cierra la etiqueta <%1>").arg(nombre);
        case XML_ERR_LTSLASH_REQUIRED:
            return QStringLiteral("falta la etiqueta de cierre");
        case XML_ERR_ATTRIBUTE_NOT_STARTED:
            return QStringLiteral("el valor de un atributo no está entre comillas");
        case XML_ERR_ATTRIBUTE_NOT_FINISHED:
            return QStringLiteral("el valor de un atributo no cierra sus comillas");
        case XML_ERR_NAME_REQUIRED:
            return QStringLiteral("falta un nombre válido de etiqueta o de entidad (un \"&\" suelto se escribe &amp;)");
        default:
            return QStringLiteral("falta un espacio, por ejemplo entre dos atributos");
        }
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return QStringLiteral("el atributo \"%1\" aparece dos veces en la misma etiqueta").arg(nombre);
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return QStringLiteral("el atributo \"%1\" no tiene valor").arg(nombre);
    case XML_ERR_LT_IN_ATTRIBUTE:
        return QStringLiteral("el valor de un atributo contiene \"<\" (se escribe &lt;)");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return QStringLiteral("usa la entidad &%1;, que no está declarada").arg(nombre);
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return QStringLiteral("a una referencia de entidad le falta el \";\" (un \"&\" suelto se escribe &amp;)");
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        return QStringLiteral("una referencia de carácter (&#...;) no es válida");
    case XML_ERR_ENTITY_LOOP:
        return QStringLiteral("una entidad se refiere a sí misma");
    case XML_ERR_MISPLACED_CDATA_END:
        return QStringLiteral("el texto contiene \"]]>\", que XML no permite ahí");
    case XML_ERR_COMMENT_NOT_FINISHED:
        return QStringLiteral("un comentario <!-- no se cierra");
    case XML_ERR_CDATA_NOT_FINISHED:
        return QStringLiteral("una sección CDATA no se cierra");
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING:
        return QStringLiteral("la declaración <?xml ...?> está incompleta");
    case XML_ERR_NO_MEMORY:
        return QStringLiteral("no hay memoria suficiente para leer el XML");
    // An empty result makes motivoDeLibxml stop after the line number, so an unlisted code still
    // gives a usable sentence and no English text.
    default:
        return {};
    }
}

// "XML mal formado en la línea 3: <what went wrong>".
QString motivoDeLibxml(const xmlError *e, const QByteArray &datos)
{
    QString m = QStringLiteral("XML mal formado");
    if (!e || e->code == XML_ERR_OK)
        return m;
    if (e->line > 0)
        m += QStringLiteral(" en la línea %1").arg(e->line);
    const QString detalle = detalleDeLibxml(*e, datos);
    if (!detalle.isEmpty())
        m += QStringLiteral(": ") + detalle;
    return m;
}

// Keeps the first fatal error of a parse: libxml2 goes on after it and its
// last error is often a consequence ("<a><b></a>" ends with "a not
// finished", the cause is </a> closing <b>).
#if LIBXML_VERSION >= 21200
void anotaError(void *ctxt, const xmlError *e)
#else
void anotaError(void *ctxt, xmlError *e)
#endif
{
    // _private points to the local xmlError of the running cargaMemoria. A code of XML_ERR_OK
    // marks it as still empty, which is what makes the first fatal error win; warnings and
    // recoverable errors do not fill it. xmlCopyError duplicates the strings, so the owner has to
    // call xmlResetError.
    auto *primero = static_cast<xmlError *>(static_cast<xmlParserCtxt *>(ctxt)->_private);
    if (primero && primero->code == XML_ERR_OK && e && e->level == XML_ERR_FATAL)
        xmlCopyError(e, primero);
}

// True for empty input as well, since all_of holds for an empty range; a file of zero bytes and
// one of blank lines get the same message.
bool esBlancoBytes(const QByteArray &datos)
{
    return std::all_of(datos.cbegin(), datos.cend(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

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
    // The type test matters because libxml2 gives text and comment nodes internal names too, which
    // could otherwise match q.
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

// Walks the siblings on each call, so the cost grows with the number of children; keep the result
// when it is needed in a loop.
int NodoXml::numHijos() const
{
    int k = 0;
    for (NodoXml h = primerHijo(); h; h = h.siguiente())
        ++k;
    return k;
}

std::optional<QString> NodoXml::atributo(std::string_view q) const
{
    // The element test must come before properties is read: with XML_PARSE_COMPACT libxml2 may
    // keep a short text inside that very field of a text node, and following it as an attribute
    // list would read garbage.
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
        // libxml2 allocates this string, so it is copied into the QString and then released with
        // xmlFree. An attribute with an unexpanded entity, such as "a&x;b", comes through here
        // with the reference still written out.
        xmlChar *v = xmlNodeListGetRawString(n_->doc, a->children, 1);
        QString r = deUtf8(v);
        xmlFree(v);
        return r;
    }
    return std::nullopt;
}

// Answers from the names alone, without building the value; an attribute that is present but empty
// gives true.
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

// An element gives an empty string, not the joined text of its descendants; to read its text, go
// to the text child first.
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
    // The context does not own the finished tree, so both have to be freed.
    libera();
    if (ctxt_)
        xmlFreeParserCtxt(ctxt_);
}

// NOWARNING and NOERROR keep libxml2 from printing its own messages; errors still arrive through
// the structured handler set in cargaMemoria.
int XML1::opcionesSeguras()
{
    // NONET: never fetch anything; no NOENT, no DTDLOAD: entities stay
    // unexpanded and external subsets unread; no HUGE: default size limits.
    // COMPACT: small text nodes live inside their node (the tree is never modified).
    return XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_COMPACT;
}

// Every NodoXml taken from the document dangles after this. Resetting the pointer makes a second
// call harmless; the parser context stays for the next load.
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
        // If the read fails, the exception leaves before cargaMemoria runs, so a document loaded
        // earlier is still held. A failure inside cargaMemoria, by contrast, leaves none.
        datos = LeeArchivoEntrada(ruta);
    } catch (const ErrorEntrada &e) {
        throw ErrorXml(ruta, e.motivo());
    }
    cargaMemoria(datos, ruta);
}

void XML1::cargaMemoria(const QByteArray &datos, const QString &ruta)
{
    libera();
    if (esBlancoBytes(datos))
        throw ErrorXml(ruta, QStringLiteral("el archivo está vacío"));
    // The global last error is the final fallback below; an old one left there would be blamed on
    // this file.
    xmlResetLastError();
    if (!ctxt_ && !(ctxt_ = xmlNewParserCtxt()))
        throw ErrorXml(ruta, QStringLiteral("no hay memoria suficiente para leer el XML"));
    ctxt_->sax->serror = anotaError;
    xmlError primero{};
    ctxt_->_private = &primero;
    // The two null arguments give no base URL and no forced encoding, so the encoding comes from
    // the document itself.
    doc_ = xmlCtxtReadMemory(ctxt_, datos.constData(), static_cast<int>(datos.size()), nullptr, nullptr,
                             opcionesSeguras());
    // primero lives on this stack frame, so the context, which outlives the call, must not keep
    // its address.
    ctxt_->_private = nullptr;
    if (!doc_) {
        // Prefers the first fatal error, then the last one of the context, then the global one,
        // which also covers failures that never reached the callback.
        const xmlError *e = primero.code != XML_ERR_OK            ? &primero
                            : ctxt_->lastError.code != XML_ERR_OK ? &ctxt_->lastError
                                                                  : xmlGetLastError();
        // The sentence is built before the reset because e may point to primero, whose strings the
        // reset frees.
        const QString motivo = motivoDeLibxml(e, datos);
        xmlResetError(&primero);
        throw ErrorXml(ruta, motivo);
    }
    xmlResetError(&primero);
    if (!xmlDocGetRootElement(doc_)) {
        libera();
        throw ErrorXml(ruta, QStringLiteral("XML mal formado: el documento no tiene elemento raíz"));
    }
}

NodoXml XML1::documentElement() const
{
    // With nothing loaded this is a null node, which the NodoXml methods accept: they answer with
    // empty, false or another null node.
    return NodoXml(doc_ ? xmlDocGetRootElement(doc_) : nullptr);
}
