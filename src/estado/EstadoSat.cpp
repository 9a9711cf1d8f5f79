/*
 * Composes the expression that asks the SAT about one CFDI, wraps it in a SOAP body, and parses
 * the reply into the raw texts of a RespuestaSat. The enum methods work out the meaning of those
 * texts anew at each call, so nothing derived is stored and an unfamiliar wording ends in a
 * default branch instead of an error. ExpresionEstado comes first; its result feeds both
 * SobreConsulta and HashExpresion.
 */
#include "estado/EstadoSat.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "cfdi/XML1.h"

#include <QCryptographicHash>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

// 3.3 / 4.0: at most six decimals, trailing zeros dropped, one kept.
QString totalCorto(Importe total)
{
    QString t = total.textoCanonico();
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

// 3.2: ten integer digits and six decimals.
QString totalRelleno(Importe total)
{
    // The magnitude is formatted alone because zero padding would count a minus sign among the ten
    // places. A total of 1234.5 is 1234500000 millionths, which splits into 1234 and 500000 and
    // gives 0000001234.500000.
    const int64_t m = total.abs().millonesimas();
    QString t = QStringLiteral("%1.%2")
                    .arg(m / Importe::Escala, 10, 10, QLatin1Char('0'))
                    .arg(m % Importe::Escala, 6, 10, QLatin1Char('0'));
    return total.esNegativo() ? QLatin1Char('-') + t : t;
}

bool empieza(const QString &t, const char *prefijo)
{
    return t.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

bool igual(const QString &t, const char *texto)
{
    return t.compare(QString::fromUtf8(texto), Qt::CaseInsensitive) == 0;
}

struct LiberaDoc
{
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};

// Depth-first search in document order through n, its later siblings and their descendants; null
// when nothing matches or n is null. libxml2 keeps the namespace prefix out of name, so the prefix
// the service picks does not matter.
const xmlNode *buscaLocal(const xmlNode *n, const char *nombre)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>(nombre)) == 0)
            return n;
        if (const xmlNode *h = buscaLocal(n->children, nombre))
            return h;
    }
    return nullptr;
}

}  // namespace

bool RespuestaSat::encontrado() const
{
    return codigoEstatus.startsWith(QLatin1String("S - "));
}

EstadoCfdi RespuestaSat::estadoCfdi() const
{
    // Cancelado is accepted whatever codigoEstatus says, while Vigente also needs a found code.
    // Anything else, an empty estado included, ends as NoEncontrado.
    if (igual(estado, "Cancelado"))
        return EstadoCfdi::Cancelado;
    if (encontrado() && igual(estado, "Vigente"))
        return EstadoCfdi::Vigente;
    return EstadoCfdi::NoEncontrado;
}

Cancelable RespuestaSat::cancelable() const
{
    if (igual(esCancelable, "No cancelable"))
        return Cancelable::NoCancelable;
    // The prefix stops before the accented word, so aceptación matches with or without its accent.
    if (empieza(esCancelable, "Cancelable sin"))
        return Cancelable::SinAceptacion;
    if (empieza(esCancelable, "Cancelable con"))
        return Cancelable::ConAceptacion;
    return Cancelable::Desconocido;
}

EstatusCancelacion RespuestaSat::cancelacion() const
{
    if (estatusCancelacion.isEmpty())
        return EstatusCancelacion::Ninguno;
    if (igual(estatusCancelacion, "En proceso"))
        return EstatusCancelacion::EnProceso;
    if (igual(estatusCancelacion, "Solicitud rechazada"))
        return EstatusCancelacion::SolicitudRechazada;
    if (empieza(estatusCancelacion, "Cancelado con"))
        return EstatusCancelacion::CanceladoConAceptacion;
    if (empieza(estatusCancelacion, "Cancelado sin"))
        return EstatusCancelacion::CanceladoSinAceptacion;
    if (igual(estatusCancelacion, "Plazo vencido"))
        return EstatusCancelacion::PlazoVencido;
    // Reached only by a non-empty text that matched nothing above, which keeps an unknown wording
    // apart from no request at all.
    return EstatusCancelacion::Otro;
}

Efos RespuestaSat::efos() const
{
    // Tested first because any text other than the two codes below counts as Listado, and an empty
    // one would too.
    if (validacionEfos.isEmpty())
        return Efos::Desconocido;
    return validacionEfos == QLatin1String("200") || validacionEfos == QLatin1String("201") ? Efos::NoListado
                                                                                            : Efos::Listado;
}

std::optional<QString> ExpresionEstado(const QString &version, const QString &rfcEmisor, const QString &rfcReceptor,
                                       Importe total, const QString &uuid, const QString &selloCfd)
{
    const QString re = RfcCbb(rfcEmisor.trimmed()), rr = RfcCbb(rfcReceptor.trimmed());
    const QString id = uuid.trimmed();
    if (version == QLatin1String("3.2"))
        return QStringLiteral("?re=%1&rr=%2&tt=%3&id=%4").arg(re, rr, totalRelleno(total), id);
    if (!TieneLigaVerificacion(version))
        return std::nullopt;
    // The six-argument arg fills the places in one pass, so a percent sign inside a value is not
    // taken for a placeholder. A seal shorter than eight characters goes in whole.
    return QStringLiteral("%1/default.aspx?id=%2&re=%3&rr=%4&tt=%5&fe=%6")
        .arg(QLatin1String(BaseVerificacionSat), id, re, rr, totalCorto(total), selloCfd.right(8));
}

QByteArray SobreConsulta(const QString &expresion)
{
    // The & between parameters would make the body malformed if left bare. An RFC's & is already
    // &amp; in the expression and becomes &amp;amp; here; parsing the XML undoes just this second
    // level.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                             "<c:Consulta xmlns:c=\"http://tempuri.org/\"><c:expresionImpresa>")
           + expresion.toHtmlEscaped().toUtf8()
           + QByteArrayLiteral("</c:expresionImpresa></c:Consulta></s:Body></s:Envelope>");
}

std::optional<RespuestaSat> LeeRespuestaSat(const QByteArray &cuerpo, QString &motivo)
{
    std::unique_ptr<xmlDoc, LiberaDoc> doc(
        xmlReadMemory(cuerpo.constData(), int(cuerpo.size()), nullptr, nullptr, XML1::opcionesSeguras()));
    if (!doc) {
        motivo = QStringLiteral("la respuesta del servicio no es XML");
        return std::nullopt;
    }
    const xmlNode *resultado = buscaLocal(xmlDocGetRootElement(doc.get()), "ConsultaResult");
    if (!resultado) {
        motivo = QStringLiteral("la respuesta del servicio no trae ConsultaResult");
        return std::nullopt;
    }
    RespuestaSat r;
    const std::pair<const char *, QString *> campos[] = {{"CodigoEstatus", &r.codigoEstatus},
                                                         {"Estado", &r.estado},
                                                         {"EsCancelable", &r.esCancelable},
                                                         {"EstatusCancelacion", &r.estatusCancelacion},
                                                         {"ValidacionEFOS", &r.validacionEfos}};
    // Only direct children are looked at. A missing element leaves its field empty without an
    // error, and a repeated one overwrites the earlier text.
    for (const xmlNode *h = resultado->children; h; h = h->next) {
        if (h->type != XML_ELEMENT_NODE)
            continue;
        for (const auto &[nombre, destino] : campos) {
            if (xmlStrcmp(h->name, reinterpret_cast<const xmlChar *>(nombre)) == 0) {
                // libxml2 hands back a copy that the caller owns, hence the xmlFree once the
                // QString is made.
                xmlChar *t = xmlNodeGetContent(h);
                *destino = QString::fromUtf8(reinterpret_cast<const char *>(t)).trimmed();
                xmlFree(t);
            }
        }
    }
    return r;
}

QByteArray HashExpresion(const QString &expresion)
{
    return QCryptographicHash::hash(expresion.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString TextoRespuesta(const RespuestaSat &r)
{
    QString t;
    switch (r.estadoCfdi()) {
    case EstadoCfdi::Vigente:
        t = QStringLiteral("Vigente");
        break;
    case EstadoCfdi::Cancelado:
        t = QStringLiteral("Cancelado");
        if (!r.estatusCancelacion.isEmpty())
            t += QStringLiteral(" (%1)").arg(r.estatusCancelacion);
        break;
    case EstadoCfdi::NoEncontrado:
        t = QStringLiteral("No encontrado en el SAT");
        // The code is left out when it is the plain one or empty, so the text never ends in empty
        // brackets.
        if (!r.codigoEstatus.startsWith(QLatin1String("N - 602")) && !r.codigoEstatus.isEmpty())
            t += QStringLiteral(" (%1)").arg(r.codigoEstatus);
        break;
    }
    if (r.efos() == Efos::Listado)
        t += QStringLiteral("; emisor en la lista de EFOS (%1)").arg(r.validacionEfos);
    return t;
}

QString TextoConsultado(const QDateTime &utc)
{
    // The value must be marked as UTC for the shift to be right; an invalid date gives an empty
    // text.
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
