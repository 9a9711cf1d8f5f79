#include "cfdi/CadenaOriginal.h"

#include "cfdi/SacaDatosXML.h"
#include "shell/ArchivoEntrada.h"
#include "shell/RutaBytes.h"
#include "shell/Rutas.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace {

// ---------------------------------------------------------------- libxslt

struct LiberaHoja
{
    void operator()(xsltStylesheet *h) const { xsltFreeStylesheet(h); }
};
struct LiberaDoc
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
struct LiberaContexto
{
    void operator()(xsltTransformContext *c) const { xsltFreeTransformContext(c); }
};
struct LiberaPreferencias
{
    void operator()(xsltSecurityPrefs *p) const { xsltFreeSecurityPrefs(p); }
};
struct LiberaTexto
{
    void operator()(xmlChar *t) const { xmlFree(t); }
};

using HojaPtr = std::unique_ptr<xsltStylesheet, LiberaHoja>;
using DocPtr = std::unique_ptr<xmlDoc, LiberaDoc>;
using ContextoPtr = std::unique_ptr<xsltTransformContext, LiberaContexto>;
using PreferenciasPtr = std::unique_ptr<xsltSecurityPrefs, LiberaPreferencias>;
using TextoPtr = std::unique_ptr<xmlChar, LiberaTexto>;

// Messages of libxml2/libxslt while one compile or transform runs.  The
// stylesheets of the tax authority declare version 2.0, and libxslt reports
// that once per file as a "compilation error" although it then compiles
// them; none of this may reach the user's terminal.
void anadeMensaje(QByteArray &destino, const char *formato, va_list args)
{
    char linea[1024];
    std::vsnprintf(linea, sizeof linea, formato, args);
    destino += linea;
}

void recogeMensaje(void *destino, const char *formato, ...)
{
    if (!destino)
        return;
    va_list args;
    va_start(args, formato);
    anadeMensaje(*static_cast<QByteArray *>(destino), formato, args);
    va_end(args);
}

// libxslt's generic error output is one process-wide setting: it is set once
// (Motor) to this, which hands each message to the thread's own collector.
thread_local QByteArray *mensajesDelHilo = nullptr;

void recogeMensajeDelHilo(void *, const char *formato, ...)
{
    if (!mensajesDelHilo)
        return;
    va_list args;
    va_start(args, formato);
    anadeMensaje(*mensajesDelHilo, formato, args);
    va_end(args);
}

// Routes both libraries' generic error output of this thread into `destino`
// while alive.  libxml2 keeps its handler per thread; libxslt's goes through
// recogeMensajeDelHilo.  Threads never touch each other's.
class Silencio
{
public:
    explicit Silencio(QByteArray *destino)
        : anterior_(mensajesDelHilo)
        , xmlFuncion_(xmlGenericError)
        , xmlContexto_(xmlGenericErrorContext)
    {
        mensajesDelHilo = destino;
        xmlSetGenericErrorFunc(destino, recogeMensaje);
    }
    ~Silencio()
    {
        mensajesDelHilo = anterior_;
        xmlSetGenericErrorFunc(xmlContexto_, xmlFuncion_);
    }
    Silencio(const Silencio &) = delete;
    Silencio &operator=(const Silencio &) = delete;

private:
    QByteArray *anterior_;
    xmlGenericErrorFunc xmlFuncion_;
    void *xmlContexto_;
};

xsltDocLoaderFunc cargadorDeLibxslt = nullptr;

// Every document libxslt loads (the stylesheet, its includes, document())
// goes through here: never from the network, never a message on stderr.
xmlDocPtr cargadorSeguro(const xmlChar *uri, xmlDictPtr dict, int opciones, void *ctxt, xsltLoadType tipo)
{
    return cargadorDeLibxslt(uri, dict, opciones | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING, ctxt,
                             tipo);
}

PreferenciasPtr preferencias(bool permiteLeerArchivos)
{
    PreferenciasPtr p(xsltNewSecurityPrefs());
    if (!p)
        return p;
    int r = 0;
    r |= xsltSetSecurityPrefs(p.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    r |= xsltSetSecurityPrefs(p.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    r |= xsltSetSecurityPrefs(p.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    r |= xsltSetSecurityPrefs(p.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    if (!permiteLeerArchivos)
        r |= xsltSetSecurityPrefs(p.get(), XSLT_SECPREF_READ_FILE, xsltSecurityForbid);
    if (r != 0)
        p.reset();
    return p;
}

// Process-wide libxslt state.  The lock guards the cache of compiled
// stylesheets (and a compile); transforms run in parallel without it, each
// with a transform context of its own over the shared compiled stylesheet,
// which libxslt only reads while transforming.  A stylesheet stays cached,
// and so valid, until the process ends.
struct Motor
{
    std::mutex cerrojo;
    // Compiling reads the included files; a transform needs no file at all.
    PreferenciasPtr alCompilar = preferencias(true);
    PreferenciasPtr alTransformar = preferencias(false);
    std::map<QString, HojaPtr> hojas;  // by absolute path
    bool listo = false;

    Motor()
    {
        xmlInitParser();
        if (!alCompilar || !alTransformar)
            return;
        xsltSetDefaultSecurityPrefs(alCompilar.get());
        xsltSetGenericErrorFunc(nullptr, recogeMensajeDelHilo);
        cargadorDeLibxslt = xsltDocDefaultLoader;
        xsltSetLoaderFunc(cargadorSeguro);
        listo = true;
    }
    ~Motor()
    {
        // Cached stylesheets go before the preferences they were compiled under.
        hojas.clear();
        xsltSetDefaultSecurityPrefs(nullptr);
    }
};

Motor &motor()
{
    static Motor m;
    return m;
}

// The compiled stylesheet for `ruta`, compiling it on first use.  Failures
// are not cached, so a stylesheet put in place later is picked up.  Call
// with the lock held.
xsltStylesheet *hojaCompilada(Motor &m, const QString &ruta, QString *motivo)
{
    if (!m.listo) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo preparar el motor XSLT.");
        return nullptr;
    }
    const QFileInfo info(ruta);
    const QString clave = info.absoluteFilePath();
    if (auto it = m.hojas.find(clave); it != m.hojas.end())
        return it->second.get();
    if (!info.isFile()) {
        if (motivo)
            *motivo = QStringLiteral("No se encuentra el archivo: %1").arg(ruta);
        return nullptr;
    }
    QByteArray mensajes;
    HojaPtr hoja;
    {
        Silencio s(&mensajes);
        // As a file URI: included files resolve against it even when the
        // folder's name holds blanks, '%' or accents.
        const QByteArray uri = QUrl::fromLocalFile(clave).toEncoded();
        hoja.reset(xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(uri.constData())));
    }
    // A version-2.0 stylesheet counts warnings, not errors: errors decide.
    if (!hoja || hoja->errors != 0) {
        if (motivo)
            *motivo = QStringLiteral("La hoja de estilo %1 no se pudo compilar: %2")
                          .arg(ruta, QString::fromUtf8(mensajes).simplified());
        return nullptr;
    }
    xsltStylesheet *r = hoja.get();
    m.hojas.emplace(clave, std::move(hoja));
    return r;
}

// ---------------------------------------------------------------- CFDI 3.2

// XPath's normalize-space(): runs of blanks, tabs, carriage returns and line
// feeds become one blank, none left at either end.
QString normalizaEspacios(const QString &valor)
{
    QString r;
    r.reserve(valor.size());
    bool blanco = false;
    for (const QChar c : valor) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            blanco = !r.isEmpty();
            continue;
        }
        if (blanco)
            r += QLatin1Char(' ');
        blanco = false;
        r += c;
    }
    return r;
}

// Appends attributes of one node with AgregaCampo; a required one that is
// missing throws, which leaves the string as far as it got.  `exacto` follows
// the tax authority's stylesheets instead: every value present is written
// with its blanks normalised and its "|", even when it is empty.
class Campos
{
public:
    Campos(NodoXml nodo, QString &cadena, bool exacto = false)
        : nodo_(nodo)
        , cadena_(cadena)
        , exacto_(exacto)
    {
    }

    void requerido(std::string_view nombre) const
    {
        const auto v = nodo_.atributo(nombre);
        if (!v) {
            const QString atributo = QString::fromUtf8(nombre.data(), static_cast<qsizetype>(nombre.size()));
            throw ErrorCfdi(nodo_.nombre(), atributo, FaltaAtributo(nodo_.nombre(), atributo));
        }
        agrega(*v);
    }
    void opcional(std::string_view nombre) const
    {
        if (const auto v = nodo_.atributo(nombre))
            agrega(*v);
    }
    // Attributes in order; the names ending in '?' are optional.
    void lista(std::initializer_list<std::string_view> nombres) const
    {
        for (std::string_view n : nombres) {
            if (n.ends_with('?'))
                opcional(n.substr(0, n.size() - 1));
            else
                requerido(n);
        }
    }

private:
    void agrega(const QString &valor) const
    {
        if (exacto_)
            cadena_ += normalizaEspacios(valor) + QLatin1Char('|');
        else
            AgregaCampo(valor, cadena_);
    }

    NodoXml nodo_;
    QString &cadena_;
    bool exacto_;
};

NodoXml primerElemento(NodoXml n)
{
    NodoXml h = n.primerHijo();
    while (h && !h.esElemento())
        h = h.siguiente();
    return h;
}

// An address node: ten fields, `pais` always required, the others only in
// the issuer's fiscal address.
void domicilio(NodoXml n, QString &cadena, bool completo)
{
    Campos c(n, cadena);
    c.lista({"calle?", "noExterior?", "noInterior?", "colonia?", "localidad?", "referencia?"});
    if (completo) {
        c.lista({"municipio", "estado", "pais", "codigoPostal"});
    } else {
        c.lista({"municipio?", "estado?", "pais", "codigoPostal?"});
    }
}

void nomina11(NodoXml n, QString &cadena)
{
    Campos(n, cadena).lista({"Version",        "RegistroPatronal?",      "NumEmpleado",      "CURP",
                             "TipoRegimen",    "NumSeguridadSocial?",    "FechaPago",        "FechaInicialPago",
                             "FechaFinalPago", "NumDiasPagados",         "Departamento?",    "CLABE?",
                             "Banco?",         "FechaInicioRelLaboral?", "Antiguedad?",      "Puesto?",
                             "TipoContrato?",  "TipoJornada?",           "PeriodicidadPago", "SalarioBaseCotApor?",
                             "RiesgoPuesto?",  "SalarioDiarioIntegrado?"});
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        if (h.es("nomina:Percepciones") || h.es("nomina:Deducciones")) {
            const bool percepciones = h.es("nomina:Percepciones");
            Campos(h, cadena).lista({"TotalGravado", "TotalExento"});
            for (NodoXml p = h.primerHijo(); p; p = p.siguiente()) {
                if (percepciones && p.es("nomina:Percepcion"))
                    Campos(p, cadena).lista({"TipoPercepcion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
                else if (!percepciones && p.es("nomina:Deduccion"))
                    Campos(p, cadena).lista({"TipoDeduccion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
            }
        } else if (h.es("nomina:Incapacidades")) {
            for (NodoXml i = h.primerHijo(); i; i = i.siguiente()) {
                if (i.es("nomina:Incapacidad"))
                    Campos(i, cadena).lista({"DiasIncapacidad", "TipoIncapacidad", "Descuento"});
            }
        } else if (h.es("nomina:HorasExtras")) {
            for (NodoXml i = h.primerHijo(); i; i = i.siguiente()) {
                if (i.es("nomina:HorasExtra"))
                    Campos(i, cadena).lista({"Dias", "TipoHoras", "HorasExtra", "ImportePagado"});
            }
        }
    }
}

void cadena32(const XML1 &doc, const QString &ruta, const DatosCfdi &datos, QString &cadena, const HojasCadena &hojas,
              bool *completa)
{
    cadena = QStringLiteral("||");
    const NodoXml raiz = doc.documentElement();
    Campos(raiz, cadena)
        .lista({"version", "fecha", "tipoDeComprobante", "formaDePago", "condicionesDePago?", "subTotal", "descuento?",
                "motivoDescuento?", "TipoCambio?", "Moneda?", "total", "metodoDePago", "LugarExpedicion", "NumCtaPago?",
                "FolioFiscalOrig?", "SerieFolioFiscalOrig?", "FechaFolioFiscalOrig?", "MontoFolioFiscalOrig?"});

    for (NodoXml n = raiz.primerHijo(); n; n = n.siguiente()) {
        if (n.es("cfdi:Emisor")) {
            Campos(n, cadena).lista({"rfc", "nombre?"});
            for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
                if (h.es("cfdi:DomicilioFiscal"))
                    domicilio(h, cadena, true);
                else if (h.es("cfdi:ExpedidoEn"))
                    domicilio(h, cadena, false);
                else if (h.es("cfdi:RegimenFiscal"))
                    Campos(h, cadena).requerido("Regimen");
            }
        } else if (n.es("cfdi:Receptor")) {
            Campos(n, cadena).lista({"rfc", "nombre?"});
            for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
                if (h.es("cfdi:Domicilio"))
                    domicilio(h, cadena, false);
            }
        } else if (n.es("cfdi:Conceptos")) {
            // The first concept only; a comment before it is not a concept.
            if (NodoXml c = primerElemento(n))
                Campos(c, cadena).lista(
                    {"cantidad", "unidad", "noIdentificacion?", "descripcion", "valorUnitario", "importe"});
        } else if (n.es("cfdi:Impuestos")) {
            // The first tax line (on a payroll receipt, the withholding of
            // ISR) and the total withheld.  A taxes node of another shape
            // just ends this item; it never spoils the whole string.
            try {
                const NodoXml linea = primerElemento(primerElemento(n));
                if (!linea)
                    continue;
                Campos(linea, cadena).lista({"impuesto", "importe"});
                Campos(n, cadena).opcional("totalImpuestosRetenidos");
            } catch (const ErrorCfdi &) {
            }
        } else if (n.es("cfdi:Complemento")) {
            for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
                if (h.es("nomina:Nomina"))
                    nomina11(h, cadena);
            }
        }
    }

    QString parteNomina12;
    if (datos.VersionNomina == QLatin1String("1.2"))
        parteNomina12 = TransformaXSLT(ruta, hojas.nomina12, completa) + QLatin1Char('|');
    cadena += parteNomina12 + QLatin1Char('|');
}

}  // namespace

void AgregaCampo(const QString &valor, QString &cadena)
{
    QString v = valor;
    for (int i = 0; i < 4; ++i)
        v.replace(QLatin1String("  "), QLatin1String(" "));
    qsizetype inicio = 0;
    qsizetype fin = v.size();
    while (inicio < fin && v.at(inicio).unicode() <= 32)
        ++inicio;
    while (fin > inicio && v.at(fin - 1).unicode() <= 32)
        --fin;
    if (inicio == fin)
        return;
    cadena += QStringView(v).mid(inicio, fin - inicio);
    cadena += QLatin1Char('|');
}

bool CompilaHojaXslt(const QString &rutaHoja, QString *motivo)
{
    Motor &m = motor();
    std::lock_guard<std::mutex> bloqueo(m.cerrojo);
    return hojaCompilada(m, rutaHoja, motivo) != nullptr;
}

QString TransformaXSLT(const QString &rutaXml, const QString &rutaHoja)
{
    return TransformaXSLT(rutaXml, rutaHoja, nullptr);
}

QString TransformaXSLT(const QString &rutaXml, const QString &rutaHoja, bool *ok)
{
    if (ok)
        *ok = false;
    const QString error = QStringLiteral("error");
    QByteArray bytes;
    try {
        bytes = LeeArchivoEntrada(rutaXml);
    } catch (const ErrorEntrada &) {
        return error;
    }

    Motor &m = motor();
    xsltStylesheet *hoja = nullptr;
    {
        std::lock_guard<std::mutex> bloqueo(m.cerrojo);
        hoja = hojaCompilada(m, rutaHoja, nullptr);
    }
    if (!hoja)
        return error;

    QByteArray mensajes;
    Silencio s(&mensajes);
    // The same parser options as the reader: no network, no DTD, no entities.
    const DocPtr doc(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()),
                                   BytesDeRuta(QFileInfo(rutaXml).absoluteFilePath()).constData(), nullptr,
                                   XML1::opcionesSeguras()));
    if (!doc)
        return error;
    const ContextoPtr contexto(xsltNewTransformContext(hoja, doc.get()));
    if (!contexto || xsltSetCtxtSecurityPrefs(m.alTransformar.get(), contexto.get()) != 0)
        return error;
    xsltSetTransformErrorFunc(contexto.get(), &mensajes, recogeMensaje);
    const DocPtr resultado(xsltApplyStylesheetUser(hoja, doc.get(), nullptr, nullptr, nullptr, contexto.get()));
    if (!resultado || contexto->state != XSLT_STATE_OK)
        return error;
    xmlChar *texto = nullptr;
    int largo = 0;
    if (xsltSaveResultToString(&texto, &largo, resultado.get(), hoja) != 0)
        return error;
    const TextoPtr guarda(texto);
    if (ok)
        *ok = true;
    // The stylesheets write one leading character more than the caller keeps.
    return QString::fromUtf8(reinterpret_cast<const char *>(texto), texto ? largo : 0).mid(1);
}

HojasCadena HojasCadena::instaladas()
{
    return {RutaDatos(QStringLiteral("xslt/cadenaoriginal33.xslt")),
            RutaDatos(QStringLiteral("xslt/cadenomina12.xslt")),
            RutaDatos(QStringLiteral("xslt/cadenaoriginal40.xslt"))};
}

void SacaCadenaXML(const XML1 &doc, const QString &ruta, const DatosCfdi &datos, QString &cadena,
                   const HojasCadena &hojas, bool *completa)
{
    if (completa)
        *completa = true;
    if (datos.Version == QLatin1String("3.3")) {
        cadena = QLatin1Char('|') + TransformaXSLT(ruta, hojas.cfdi33, completa);
        return;
    }
    if (datos.Version == QLatin1String("4.0")) {
        cadena = QLatin1Char('|') + TransformaXSLT(ruta, hojas.cfdi40, completa);
        return;
    }
    cadena32(doc, ruta, datos, cadena, hojas, completa);
}

void SacaCadena2XML(const XML1 &doc, const DatosCfdi &datos, QString &cadenaTFD)
{
    // TFD 1.1 (CFDI 3.3 and 4.0) also seals the certifying provider's RFC
    // and its optional legend; without them the string is not the one the
    // SAT seal covers.
    const bool v40 = datos.Version == QLatin1String("4.0");
    const bool tfd11 = v40 || datos.Version == QLatin1String("3.3");
    cadenaTFD = QStringLiteral("||");
    for (NodoXml n = doc.documentElement().primerHijo(); n; n = n.siguiente()) {
        if (!n.es("cfdi:Complemento"))
            continue;
        for (NodoXml t = n.primerHijo(); t; t = t.siguiente()) {
            if (!t.es("tfd:TimbreFiscalDigital"))
                continue;
            // A CFDI 4.0 stamp keeps a present but empty value as an empty
            // field, as the published TFD 1.1 stylesheet does.
            Campos c(t, cadenaTFD, v40);
            if (tfd11)
                c.lista(
                    {"Version", "UUID", "FechaTimbrado", "RfcProvCertif", "Leyenda?", "SelloCFD", "NoCertificadoSAT"});
            else
                c.lista({"version", "UUID", "FechaTimbrado", "selloCFD", "noCertificadoSAT"});
        }
    }
    cadenaTFD += QLatin1Char('|');
}

CadenasOriginales ArmaCadenas(const XML1 &doc, const QString &ruta, const DatosCfdi &datos, const HojasCadena &hojas)
{
    CadenasOriginales r;
    try {
        SacaCadenaXML(doc, ruta, datos, r.CadenaOriginal, hojas, &r.Completa);
    } catch (const ErrorCfdi &) {
        r.Completa = false;
        r.CadenaOriginal += QStringLiteral(" ... error al formar la cadena.");
        return r;
    }
    if (!datos.UUID.isEmpty()) {
        try {
            SacaCadena2XML(doc, datos, r.CadenaOriginalTFD);
        } catch (const ErrorCfdi &) {
            // The page shows what was built.
        }
    }
    return r;
}
