#include "estado/ConsultaEstado.h"

#include "cfdi/ClaveUuid.h"
#include "shell/ArchivoClaves.h"
#include "shell/Rutas.h"
#include "tables/Recorrido_p.h"

#include <QFileInfo>

#include <cmath>

QString RutaConfigEstado()
{
    return DirConfiguracion() + QStringLiteral("estado_cfg.txt");
}

QString CargaConfigEstado(const QString &ruta, ConfigEstado &c)
{
    ArchivoClaves f;
    if (!QFileInfo::exists(ruta) || !f.carga(ruta))
        return QString();
    QStringList malos;
    const QString servicio = f.valor(QStringLiteral("servicio")).trimmed();
    if (!servicio.isEmpty()) {
        if (RevisaServicio(QUrl(servicio)).isEmpty())
            c.servicio = servicio;
        else
            malos << QStringLiteral("servicio=%1").arg(servicio);
    }
    auto entero = [&](const char *clave, int minimo, int maximo, int &destino) {
        const QString t = f.valor(QString::fromLatin1(clave)).trimmed();
        if (t.isEmpty())
            return;
        bool ok = false;
        const int v = t.toInt(&ok);
        if (ok && v >= minimo && v <= maximo)
            destino = v;
        else
            malos << QStringLiteral("%1=%2").arg(QLatin1String(clave), t);
    };
    entero("en_vuelo", 1, 4, c.enVuelo);
    entero("max_edad", 0, 36500, c.maxEdadDias);
    const QString espera = f.valor(QStringLiteral("espera")).trimmed();
    if (!espera.isEmpty()) {
        bool ok = false;
        const double v = espera.toDouble(&ok);
        if (ok && std::isfinite(v) && v >= 0.05 && v <= 600)
            c.esperaSegundos = v;
        else
            malos << QStringLiteral("espera=%1").arg(espera);
    }
    if (malos.isEmpty())
        return QString();
    return QStringLiteral("%1: se ignora %2").arg(ruta, malos.join(QStringLiteral(", ")));
}

namespace {

struct Leido
{
    QString uuid, expresion, motivo;  // motivo: no expression
};

Leido produce(const DatosCfdi &d)
{
    Leido l;
    l.uuid = d.UUID.trimmed();
    if (l.uuid.isEmpty())
        return l;
    const std::optional<Importe> total = Importe::Lee(d.Total);
    if (!total) {
        l.motivo = QStringLiteral("Total: %1").arg(MotivoImporteInvalido(d.Total));
        return l;
    }
    const std::optional<QString> e =
        ExpresionEstado(d.Version, d.RFC_Emisor, d.RFC_Receptor, *total, l.uuid, d.SelloCFD);
    if (!e)
        l.motivo = QStringLiteral("la versión «%1» no tiene expresión de consulta").arg(d.Version);
    else
        l.expresion = *e;
    return l;
}

}  // namespace

ResultadoConsulta ConsultaArchivos(const QStringList &rutas, CacheEstado &cache, const OpcionesConsulta &opciones,
                                   const std::function<void(EntradaEstado &&)> &alEntrada)
{
    ResultadoConsulta resultado;
    OpcionesCliente oc;
    oc.servicio = QUrl(opciones.config.servicio);
    oc.enVuelo = opciones.config.enVuelo;
    oc.esperaMs = std::max(1, int(std::lround(opciones.config.esperaSegundos * 1000)));
    oc.pausaMs = opciones.pausaMs;
    std::unique_ptr<ClienteEstado> cliente;  // made on the first request
    PoliticaEstado politica;
    politica.maxEdadDias = opciones.config.maxEdadDias;
    politica.forzar = opciones.forzar;

    const qsizetype lote = std::max<qsizetype>(1, opciones.lote);
    qsizetype hechos = 0;
    auto avanza = [&] { return !opciones.alAvanzar || opciones.alAvanzar(hechos, rutas.size()); };

    for (qsizetype inicio = 0; inicio < rutas.size(); inicio += lote) {
        const QStringList parte = rutas.mid(inicio, lote);
        std::vector<EntradaEstado> entradas(size_t(parte.size()));
        std::vector<QByteArray> hashes(entradas.size());
        std::vector<PeticionEstado> peticiones;
        const QDateTime ahora = QDateTime::currentDateTimeUtc();

        recorrido::Opciones ro;
        const recorrido::Fin fin = recorrido::Recorre(
            parte, ro, [](const XML1 &, const DatosCfdi &d, const QString &) { return produce(d); },
            [&](qsizetype i, recorrido::Lectura<Leido> &&l) {
                EntradaEstado &e = entradas[size_t(i)];
                e.ruta = parte[i];
                if (!l.leido()) {
                    e.clase = ClaseEstado::NoLeido;
                    e.motivo = l.motivo;
                    return true;
                }
                e.uuid = l.producto.uuid;
                if (e.uuid.isEmpty()) {
                    e.clase = ClaseEstado::SinTimbre;
                    e.motivo = QStringLiteral("no está timbrado (no tiene UUID)");
                    return true;
                }
                if (!l.producto.motivo.isEmpty()) {
                    e.clase = ClaseEstado::NoLeido;
                    e.motivo = l.producto.motivo;
                    return true;
                }
                hashes[size_t(i)] = HashExpresion(l.producto.expresion);
                const std::optional<RegistroEstado> r = cache.busca(ClaveUuid(e.uuid));
                if (r && (opciones.sinRed || !DebeConsultarse(*r, hashes[size_t(i)], ahora, politica))) {
                    e.clase = ClaseEstado::DeCache;
                    e.respuesta = r->respuesta;
                    e.consultado = r->consultado;
                } else if (opciones.sinRed) {
                    e.clase = ClaseEstado::SinRespuesta;
                    e.motivo = QStringLiteral("no está en la caché y no se consultó (--sin-red)");
                } else {
                    e.clase = ClaseEstado::SinRespuesta;
                    peticiones.push_back(PeticionEstado{i, std::move(l.producto.expresion)});
                }
                return true;
            });
        (void)fin;

        std::vector<RegistroEstado> nuevos;
        if (!peticiones.empty()) {
            if (!cliente)
                cliente = std::make_unique<ClienteEstado>(oc);
            const qsizetype base = hechos;
            qsizetype enLote = 0;
            const bool completo = cliente->consulta(
                peticiones,
                [&](ResultadoPeticion &&r) {
                    EntradaEstado &e = entradas[size_t(r.indice)];
                    ++enLote;
                    if (!r.respuesta) {
                        e.motivo = r.motivo;
                        return;
                    }
                    e.clase = ClaseEstado::Respondido;
                    e.respuesta = std::move(*r.respuesta);
                    e.consultado = QDateTime::currentDateTimeUtc();
                    e.consultado.setTime(
                        QTime(e.consultado.time().hour(), e.consultado.time().minute(), e.consultado.time().second()));
                    nuevos.push_back(
                        RegistroEstado{ClaveUuid(e.uuid), e.respuesta, e.consultado, hashes[size_t(r.indice)]});
                },
                [&] {
                    hechos = base + enLote * parte.size() / qsizetype(peticiones.size());
                    return avanza();
                });
            resultado.peticiones = cliente->enviadas();
            hechos = base;
            cache.guarda(nuevos);
            if (!completo) {
                resultado.cancelado = true;
                return resultado;
            }
        }
        for (EntradaEstado &e : entradas)
            alEntrada(std::move(e));
        hechos += parte.size();
        if (!avanza()) {
            resultado.cancelado = hechos < rutas.size();
            if (resultado.cancelado)
                return resultado;
        }
    }
    return resultado;
}

std::optional<RegistroEstado> EstadoConocido(CacheEstado *cache, const QString &uuid)
{
    const QString clave = ClaveUuid(uuid);
    if (!cache || clave.isEmpty())
        return std::nullopt;
    return cache->busca(clave);
}
