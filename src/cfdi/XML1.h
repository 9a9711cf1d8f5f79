#pragma once
// The XML document the readers work on: a thin, read-only layer over libxml2.
//
// Parsing is safe for untrusted files: no network access, no DTD loading, no
// entity substitution, libxml2's default size limits.  Child nodes are those of
// a DOM that drops white-space-only text: elements, comments, processing
// instructions, CDATA and non-blank text count; indentation and entity
// references left unexpanded do not.

#include "shell/ErrorMotivo.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;
struct _xmlParserCtxt;

// A file that cannot be opened or is not well-formed XML.  The reason is
// Spanish ("el archivo no existe", "XML mal formado en la línea 3: ..."), the
// parser's own English never reaches it; what() is "ruta: motivo".
class ErrorXml : public ErrorMotivo
{
public:
    using ErrorMotivo::ErrorMotivo;
};

// A node of a loaded document.  Cheap to copy; valid while its XML1 holds the
// same document.
class NodoXml
{
public:
    NodoXml() = default;
    explicit NodoXml(_xmlNode *n)
        : n_(n)
    {
    }

    bool valido() const { return n_ != nullptr; }
    explicit operator bool() const { return valido(); }

    // Qualified name as written ("cfdi:Comprobante"); "#text", "#comment",
    // "#cdata-section" or the target of a processing instruction otherwise.
    QString nombre() const;
    // Exact, case-sensitive comparison with a qualified name, without allocating.
    bool es(std::string_view nombreCalificado) const;
    bool esElemento() const;

    // Child nodes in document order (see the header comment for what counts).
    NodoXml primerHijo() const;
    NodoXml siguiente() const;
    int numHijos() const;

    // Attribute by qualified name, case-sensitive.  nullopt when the node does
    // not carry it; an empty QString when it is present and empty.
    std::optional<QString> atributo(std::string_view nombreCalificado) const;
    bool tieneAtributo(std::string_view nombreCalificado) const;

    // Text content of a text, comment, CDATA or processing-instruction node.
    QString texto() const;

    _xmlNode *crudo() const { return n_; }

private:
    _xmlNode *n_ = nullptr;
};

class XML1
{
public:
    XML1();
    ~XML1();
    XML1(const XML1 &) = delete;
    XML1 &operator=(const XML1 &) = delete;

    // Loads a file, replacing any document held.  Throws ErrorXml.
    void cargaArchivo(const QString &ruta);
    // Loads bytes already read; `ruta` only names the source in errors.
    void cargaMemoria(const QByteArray &datos, const QString &ruta = QString());
    void libera();

    bool activo() const { return doc_ != nullptr; }
    NodoXml documentElement() const;
    _xmlDoc *crudo() const { return doc_; }

    // The parser options used for every document (shared with the transforms).
    static int opcionesSeguras();

private:
    _xmlDoc *doc_ = nullptr;
    // Reused from load to load: its dictionary keeps the names interned once.
    _xmlParserCtxt *ctxt_ = nullptr;
};
