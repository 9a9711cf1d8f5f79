#include "auditoria/Auditoria.h"

#include "auditoria/Reglas_p.h"
#include "cfdi/ClaveUuid.h"
#include "cfdi/XML1.h"
#include "tables/Recorrido.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace auditoria {

namespace {

constexpr std::string_view EspacioNomina12 = "http://www.sat.gob.mx/nomina12";
constexpr std::string_view EspacioNomina11 = "http://www.sat.gob.mx/nomina";

bool esNodoNomina(Nodo n)
{
    return n.es("Nomina") && (n.espacio() == EspacioNomina12 || n.espacio() == EspacioNomina11);
}

// Payroll nodes anywhere but directly under Complemento (AUD-001).
void buscaNominasFuera(xmlNode *n, bool enComplemento, std::vector<Nodo> &fuera)
{
    for (xmlNode *h = n->children; h; h = h->next) {
        if (h->type != XML_ELEMENT_NODE)
            continue;
        const Nodo nodo(h);
        if (esNodoNomina(nodo)) {
            if (!enComplemento)
                fuera.push_back(nodo);
            continue;
        }
        buscaNominasFuera(h, false, fuera);
    }
}

}  // namespace

QDate Fecha(std::optional<std::string_view> v)
{
    if (!v || v->size() < 10)
        return {};
    const std::string_view t = v->substr(0, 10);
    for (size_t i = 0; i < 10; ++i) {
        const bool guion = i == 4 || i == 7;
        if (guion ? t[i] != '-' : (t[i] < '0' || t[i] > '9'))
            return {};
    }
    auto num = [&](size_t desde, size_t n) {
        int r = 0;
        for (size_t i = desde; i < desde + n; ++i)
            r = r * 10 + (t[i] - '0');
        return r;
    };
    return QDate(num(0, 4), num(5, 2), num(8, 2));
}

void Contexto::informa(const QString &mensaje, const QString &esperado, const QString &encontrado)
{
    informa(regla->severidad, mensaje, esperado, encontrado);
}

void Contexto::informa(Severidad severidad, const QString &mensaje, const QString &esperado, const QString &encontrado)
{
    salida->push_back(Hallazgo{QString::fromLatin1(regla->id), severidad, conjunto, esperado, encontrado, mensaje});
}

bool Contexto::comparaImporte(const QString &etiqueta, Importe encontrado, const QString &descripcion, Importe esperado)
{
    if (IgualImporte(encontrado, esperado))
        return true;
    informa(QStringLiteral("%1 %2; %3 = %4 (diferencia %5)")
                .arg(etiqueta, encontrado.textoExacto(), descripcion, esperado.textoExacto(),
                     (encontrado - esperado).abs().textoExacto()),
            esperado.textoExacto(), encontrado.textoExacto());
    return false;
}

const std::vector<Regla> &TablaReglas()
{
    static const std::vector<Regla> tabla = [] {
        std::vector<Regla> t;
        AgregaReglasComprobante(t);
        AgregaReglasNomina(t);
        AgregaReglasFormatos(t);
        std::sort(t.begin(), t.end(), [](const Regla &a, const Regla &b) { return std::strcmp(a.id, b.id) < 0; });
        return t;
    }();
    return tabla;
}

}  // namespace auditoria

using namespace auditoria;

QString TextoSeveridad(Severidad s)
{
    return s == Severidad::Error ? QStringLiteral("error") : QStringLiteral("aviso");
}

bool ReciboAuditado::tieneErrores() const
{
    return std::any_of(hallazgos.begin(), hallazgos.end(),
                       [](const Hallazgo &h) { return h.severidad == Severidad::Error; });
}

QString ConjuntoVigente(bool nomina11, const QString &versionCfdi, QDate fecha)
{
    if (nomina11)
        return QStringLiteral("Nómina 1.1");
    if (fecha.isValid() && fecha >= QDate(2026, 1, 1))
        return QStringLiteral("Revisión E (2026)");
    if (versionCfdi == QLatin1String("4.0"))
        return QStringLiteral("CFDI 4.0");
    if (fecha.isValid() && fecha >= QDate(2020, 1, 1))
        return QStringLiteral("Revisión B (2020)");
    return QStringLiteral("Matriz 2017");
}

std::vector<DescripcionRegla> ReglasImplementadas()
{
    std::vector<DescripcionRegla> r;
    for (const Regla &g : TablaReglas()) {
        QStringList v;
        if (g.versiones & V32)
            v << QStringLiteral("V32");
        if (g.versiones & V33)
            v << QStringLiteral("V33");
        if (g.versiones & V40)
            v << QStringLiteral("V40");
        if (g.versiones & V11)
            v << QStringLiteral("V11");
        QString descripcion = QString::fromUtf8(g.descripcion);
        if (g.desde.isValid())
            descripcion += QStringLiteral(" (desde %1)").arg(g.desde.toString(Qt::ISODate));
        r.push_back(DescripcionRegla{QString::fromLatin1(g.id), g.severidad, v.join(QLatin1Char(' ')),
                                     QString::fromUtf8(g.codigo), QString::fromUtf8(g.fuente), descripcion});
    }
    r.push_back(DescripcionRegla{QStringLiteral("AUD-151"), Severidad::Error, QStringLiteral("lote"),
                                 QStringLiteral("—"), QStringLiteral("Vexilo XML"),
                                 QStringLiteral("El mismo UUID en dos archivos de la selección")});
    r.push_back(DescripcionRegla{
        QStringLiteral("AUD-152"), Severidad::Aviso, QStringLiteral("lote"), QStringLiteral("—"),
        QStringLiteral("Vexilo XML"),
        QStringLiteral("El mismo empleado pagado dos veces por el mismo patrón en nóminas ordinarias de periodos "
                       "que se traslapan")});
    return r;
}

ReciboAuditado AuditaDocumento(const XML1 &doc, const CifrasAnuales &cifras)
{
    ReciboAuditado r;
    const Nodo raiz(doc.documentElement().crudo());
    if (!raiz.es("Comprobante"))
        return r;
    Contexto c(cifras);
    c.comprobante = raiz;
    c.emisor = raiz.hijo("Emisor");
    c.receptor = raiz.hijo("Receptor");
    c.conceptos = raiz.hijo("Conceptos");
    c.impuestos = raiz.hijo("Impuestos");
    c.complemento = raiz.hijo("Complemento");
    for (Nodo comp : raiz.hijos("Complemento")) {
        for (xmlNode *h = comp.crudo()->children; h; h = h->next) {
            const Nodo n(h);
            if (h->type != XML_ELEMENT_NODE)
                continue;
            if (esNodoNomina(n))
                c.nominas.push_back(n);
            else if (n.es("TimbreFiscalDigital") && !c.timbre)
                c.timbre = n;
        }
    }
    buscaNominasFuera(raiz.crudo(), true, c.nominasFuera);
    // The complements themselves were taken above; look inside the rest.
    c.nominasFuera.erase(std::remove_if(c.nominasFuera.begin(), c.nominasFuera.end(),
                                        [&](Nodo n) {
                                            return std::find_if(c.nominas.begin(), c.nominas.end(),
                                                                [&](Nodo m) { return m.crudo() == n.crudo(); })
                                                   != c.nominas.end();
                                        }),
                         c.nominasFuera.end());

    const QString versionCfdi = raiz.tiene("Version") ? raiz.texto("Version") : raiz.texto("version");
    const bool tipoN = raiz.at("TipoDeComprobante") == std::optional<std::string_view>("N");
    const std::vector<Nodo> &todas = c.nominas.empty() ? c.nominasFuera : c.nominas;
    if (todas.empty() && !tipoN)
        return r;
    r.esNomina = true;
    const bool nomina11 = !todas.empty() && todas.front().espacio() == EspacioNomina11;
    if (nomina11)
        c.version = V11;
    else if (versionCfdi == QLatin1String("3.2"))
        c.version = V32;
    else if (versionCfdi == QLatin1String("4.0"))
        c.version = V40;
    else
        c.version = V33;
    c.fecha = Fecha(c.atC(raiz, "Fecha", "fecha"));
    c.conjunto = ConjuntoVigente(nomina11, versionCfdi, c.fecha);

    r.uuid = c.timbre.texto("UUID");
    r.rfcEmisor = c.atC(c.emisor, "Rfc", "rfc") ? Q(*c.atC(c.emisor, "Rfc", "rfc")) : QString();
    r.rfcEmpleado = c.atC(c.receptor, "Rfc", "rfc") ? Q(*c.atC(c.receptor, "Rfc", "rfc")) : QString();
    for (Nodo n : c.nominas) {
        if (nomina11) {
            r.registroPatronal = n.texto("RegistroPatronal");
        } else {
            r.registroPatronal = n.hijo("Emisor").texto("RegistroPatronal");
            if (n.at("TipoNomina") != std::optional<std::string_view>("O"))
                continue;
        }
        const QDate ini = Fecha(n.at("FechaInicialPago")), fin = Fecha(n.at("FechaFinalPago"));
        if (ini.isValid() && fin.isValid() && ini <= fin)
            r.periodos.push_back({ini, fin});
    }

    c.salida = &r.hallazgos;
    for (const Regla &g : TablaReglas()) {
        if (!(g.versiones & c.version))
            continue;
        if (g.desde.isValid() && (!c.fecha.isValid() || c.fecha < g.desde))
            continue;
        c.regla = &g;
        try {
            g.funcion(c);
        } catch (const ErrorImporte &) {
            // An amount the rule needs is not one: AUD-125 reports its text,
            // and no sum is judged on a zero put in its place.
        }
    }
    return r;
}

ResultadoAuditoria AuditaArchivos(const QStringList &rutas, const CifrasAnuales &cifras,
                                  const std::function<void(ReciboAuditado &&)> &alRecibo,
                                  const OpcionesAuditoria &opciones)
{
    ResultadoAuditoria resultado;
    const recorrido::Plan plan = recorrido::Planea(rutas.size(), opciones.hilos);
    struct Hueco
    {
        ReciboAuditado recibo;
        QString motivo;  // not empty: not loaded
    };
    std::vector<Hueco> huecos(static_cast<size_t>(plan.capacidad));

    auto lee = [&](qsizetype i, XML1 &doc, DatosCfdi &) {
        Hueco &h = huecos[static_cast<size_t>(i % plan.capacidad)];
        h = Hueco{};
        try {
            doc.cargaArchivo(rutas[i]);
            h.recibo = AuditaDocumento(doc, cifras);
        } catch (const std::exception &e) {
            h.motivo = recorrido::Motivo(e, rutas[i]);
        }
        doc.libera();
        h.recibo.ruta = rutas[i];
    };

    // What the batch rules remember of the receipts handed over so far:
    // list positions, not paths, so that memory grows by a few bytes per
    // receipt.
    QHash<QUuid, qsizetype> uuids;         // UUID -> first file
    QHash<QString, qsizetype> otrosUuids;  // the same for text that is no UUID
    struct PeriodoVisto
    {
        QDate inicio, fin;
        qsizetype archivo;
    };
    // issuer|employee, as a 64-bit hash (two pairs sharing one among a
    // million receipts: about one chance in 10^7), -> periods
    QHash<quint64, std::vector<PeriodoVisto>> periodos;
    auto entrega = [&](qsizetype i) {
        Hueco h = std::move(huecos[static_cast<size_t>(i % plan.capacidad)]);
        ++resultado.archivos;
        if (!h.motivo.isEmpty()) {
            resultado.avisos << h.motivo;
            return true;
        }
        ReciboAuditado &r = h.recibo;
        if (!r.esNomina)
            return true;
        bool duplicado = false;
        const QString clave = ClaveUuid(r.uuid);
        if (!clave.isEmpty()) {
            // The key (ClaveUuid) of a well-formed UUID is held in 16 bytes.
            const QUuid u = clave.size() == 36 ? QUuid::fromString(clave) : QUuid();
            qsizetype primero = -1;
            if (!u.isNull()) {
                const auto it = uuids.constFind(u);
                if (it != uuids.constEnd())
                    primero = *it;
                else
                    uuids.insert(u, i);
            } else {
                const auto it = otrosUuids.constFind(clave);
                if (it != otrosUuids.constEnd())
                    primero = *it;
                else
                    otrosUuids.insert(clave, i);
            }
            if (primero >= 0) {
                duplicado = true;
                r.hallazgos.push_back(
                    Hallazgo{QStringLiteral("AUD-151"), Severidad::Error, QStringLiteral("Lote"), QString(), r.uuid,
                             QStringLiteral("UUID %1 repetido; ya está en %2").arg(r.uuid, rutas[primero])});
            }
        }
        if (!duplicado && !r.rfcEmisor.isEmpty() && !r.rfcEmpleado.isEmpty()) {
            auto &vistos = periodos[quint64(qHash(QString(r.rfcEmisor + QLatin1Char('|') + r.rfcEmpleado), 0))];
            for (const auto &p : r.periodos) {
                for (const PeriodoVisto &v : vistos) {
                    if (p.inicio <= v.fin && v.inicio <= p.fin && rutas[v.archivo] != r.ruta) {
                        r.hallazgos.push_back(Hallazgo{
                            QStringLiteral("AUD-152"), Severidad::Aviso, QStringLiteral("Lote"), QString(), QString(),
                            QStringLiteral("el periodo %1 a %2 de %3 se traslapa con el de %4 (%5 a %6), mismo patrón "
                                           "%7")
                                .arg(p.inicio.toString(Qt::ISODate), p.fin.toString(Qt::ISODate), r.rfcEmpleado,
                                     rutas[v.archivo], v.inicio.toString(Qt::ISODate), v.fin.toString(Qt::ISODate),
                                     r.rfcEmisor)});
                        break;
                    }
                }
            }
            for (const auto &p : r.periodos)
                vistos.push_back({p.inicio, p.fin, i});
        }
        ++resultado.recibos;
        if (r.tieneErrores())
            ++resultado.recibosConError;
        alRecibo(std::move(r));
        return true;
    };
    const recorrido::Fin fin = recorrido::RecorreIndices(rutas.size(), plan, false, lee, entrega, opciones.alAvanzar);
    resultado.cancelado = fin == recorrido::Fin::Cancelado;
    return resultado;
}
