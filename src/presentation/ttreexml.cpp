#include "presentation/ttreexml.h"

#include "cfdi/XML1.h"
#include "shell/ArchivoEntrada.h"

#include <QFile>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Atributo
{
    QString nombre, valor;
};
using Atributos = std::vector<Atributo>;

QString deUtf8(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// libxml2 keeps an element's namespace declarations in nsDef, apart from its
// attributes, and so loses where the file wrote them; the declarations come
// first here, and the order of the file is restored by OrdenDelArchivo.
Atributos atributosDelNodo(xmlNode *n)
{
    Atributos r;
    for (xmlNs *ns = n->nsDef; ns; ns = ns->next) {
        const QString nombre = ns->prefix ? QStringLiteral("xmlns:") + deUtf8(ns->prefix) : QStringLiteral("xmlns");
        r.push_back({nombre, deUtf8(ns->href)});
    }
    for (xmlAttr *a = n->properties; a; a = a->next) {
        QString nombre = deUtf8(a->name);
        if (a->ns && a->ns->prefix)
            nombre = deUtf8(a->ns->prefix) + QLatin1Char(':') + nombre;
        QString valor;
        if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE) {
            valor = deUtf8(a->children->content);
        } else if (a->children) {
            // Entity references left unexpanded: joined as written.
            std::unique_ptr<xmlChar, void (*)(void *)> v(xmlNodeListGetRawString(n->doc, a->children, 1), xmlFree);
            valor = deUtf8(v.get());
        }
        r.push_back({nombre, valor});
    }
    return r;
}

// The attribute names of every element, in the order of the file, one entry
// per start tag in document order.  libxml2's SAX1 interface is the one that
// reports a start tag's attributes and namespace declarations together, as
// written; no tree is built and no entity is defined, so nothing outside the
// document can be reached.
struct OrdenDelArchivo
{
    struct Etiqueta
    {
        QString nombre;
        QStringList atributos;
    };
    std::vector<Etiqueta> etiquetas;

    static void alAbrir(void *ctx, const xmlChar *nombre, const xmlChar **atts)
    {
        auto *o = static_cast<OrdenDelArchivo *>(ctx);
        Etiqueta e{deUtf8(nombre), {}};
        for (const xmlChar **a = atts; a && *a; a += 2)
            e.atributos << deUtf8(*a);
        o->etiquetas.push_back(std::move(e));
    }

    void lee(const QByteArray &datos)
    {
        struct LiberaCtxt
        {
            void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
        };
        std::unique_ptr<xmlParserCtxt, LiberaCtxt> ctxt(
            xmlCreateMemoryParserCtxt(datos.constData(), static_cast<int>(datos.size())));
        if (!ctxt)
            return;
        xmlCtxtUseOptions(ctxt.get(), XML1::opcionesSeguras() | XML_PARSE_SAX1);
        // Only the start tags are wanted: every other callback stays empty.
        std::memset(ctxt->sax, 0, sizeof(*ctxt->sax));
        ctxt->sax->initialized = 1;
        ctxt->sax->startElement = &OrdenDelArchivo::alAbrir;
        ctxt->sax2 = 0;
        ctxt->userData = this;
        xmlParseDocument(ctxt.get());
        // A failure part-way leaves the tags read so far, which are still in
        // order; the elements after it keep libxml2's order.
    }

    // Reorders `a` as the tag number `i` wrote them, when that tag is the
    // element `nombre` with exactly those attributes.
    void ordena(size_t i, const QString &nombre, Atributos &a) const
    {
        if (i >= etiquetas.size() || etiquetas[i].nombre != nombre
            || etiquetas[i].atributos.size() != static_cast<qsizetype>(a.size()))
            return;
        Atributos r;
        r.reserve(a.size());
        for (const QString &n : etiquetas[i].atributos) {
            auto it = std::find_if(a.begin(), a.end(), [&](const Atributo &x) { return x.nombre == n; });
            if (it == a.end())
                return;
            r.push_back(*it);
        }
        a = std::move(r);
    }
};

class Constructor
{
public:
    explicit Constructor(const OrdenDelArchivo &orden)
        : orden_(orden)
    {
    }

    Atributos atributos(const NodoXml &n)
    {
        Atributos a = atributosDelNodo(n.crudo());
        orden_.ordena(etiqueta_++, n.nombre(), a);
        return a;
    }

    // Adds the child nodes of `nodo`, each followed by its attributes and its
    // own children, under `padre` (or to `raiz` when there is none).
    void agregaHijos(const NodoXml &nodo, QStandardItem *padre, QList<QStandardItem *> &raiz)
    {
        for (NodoXml h = nodo.primerHijo(); h; h = h.siguiente()) {
            auto *item = nuevo(h.nombre());
            if (padre)
                padre->appendRow(item);
            else
                raiz << item;
            if (h.esElemento()) {
                for (const Atributo &a : atributos(h))
                    item->appendRow(nuevo(a.nombre + QStringLiteral(": ") + a.valor));
            }
            agregaHijos(h, item, raiz);
        }
    }

    static QStandardItem *nuevo(const QString &texto)
    {
        auto *i = new QStandardItem(texto);
        i->setEditable(false);
        return i;
    }

private:
    const OrdenDelArchivo &orden_;
    size_t etiqueta_ = 0;
};

}  // namespace

void TXMLToTree::XMLToTree2(QStandardItemModel *Tree, const QString &FileName)
{
    FTree = Tree;
    QByteArray datos;
    try {
        datos = LeeArchivoEntrada(FileName);
    } catch (const ErrorEntrada &e) {
        throw ErrorXml(FileName, e.motivo());
    }

    XML1 doc;
    doc.cargaMemoria(datos, FileName);
    OrdenDelArchivo orden;
    orden.lee(datos);
    Constructor c(orden);

    QList<QStandardItem *> raiz;
    const NodoXml r = doc.documentElement();
    // The root's namespace declarations and schema location begin with "x";
    // the rule leaves out every such name, and the empty values.
    for (const Atributo &a : c.atributos(r)) {
        if (!a.valor.isEmpty() && !a.nombre.startsWith(QLatin1Char('x')))
            raiz << Constructor::nuevo(a.nombre + QStringLiteral(": ") + a.valor);
    }
    c.agregaHijos(r, nullptr, raiz);
    FTree->invisibleRootItem()->appendRows(raiz);
}
