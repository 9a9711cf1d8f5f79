/*
 * Finds the cancellation status of a list of XML files, from the cache where it will do and from
 * the service otherwise. Each file is read into a key, an expression and its hash, then waits in a
 * batch; when the batch is full it is looked up, asked, stored and handed to the caller together.
 * Files that can't be asked about travel in the same batch with an empty key, which keeps the
 * entries in list order. The settings file is read here too, with bad values ignored and named in
 * a notice.
 */
#include "estado/ConsultaEstado.h"

#include "cfdi/ClaveUuid.h"
#include "shell/ArchivoClaves.h"
#include "shell/Rutas.h"
#include "tables/Recorrido.h"

#include <QFileInfo>

#include <cmath>

QString RutaConfigEstado()
{
    return DirConfiguracion() + QStringLiteral("estado_cfg.txt");
}

// Changes only the fields of `c` that have a valid value in the file; the rest keep what the
// caller put there. A file that is missing or can't be loaded changes nothing and gives no notice.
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
    // Example: en_vuelo=9 is outside 1 to 4, so `destino` keeps its value and "en_vuelo=9" goes
    // into the notice. An absent or blank value is not an error.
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
    // 0 is allowed and makes every Vigente answer due at once.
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

// Three outcomes: an empty `uuid` means the file is not stamped, a filled `motivo` means it can't
// be asked about, and otherwise key, expression and hash are all set.
struct Leido
{
    QString uuid, clave, expresion, motivo;  // motivo: no expression
    QByteArray hash;
};

// On the reading thread: everything but the cache.
Leido produce(const DatosCfdi &d)
{
    Leido l;
    // The uuid is stored before anything can fail, so an entry with a bad Total or version still
    // shows it.
    l.uuid = d.UUID.trimmed();
    if (l.uuid.isEmpty())
        return l;
    l.clave = ClaveUuid(l.uuid);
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
    // Kept with the answer in the cache: if the file later yields another expression, the hashes
    // differ and DebeConsultarse asks again.
    l.hash = HashExpresion(l.expresion);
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
    // Taken once, so every file of the run is judged against the same instant, however long the
    // run takes.
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const qsizetype lote = std::max<qsizetype>(1, opciones.lote);
    qsizetype hechos = 0;
    auto avanza = [&](qsizetype n) { return !opciones.alAvanzar || opciones.alAvanzar(n, rutas.size()); };

    // The files read since the last hand-over, in list order: looked up in
    // the cache together, asked together, written in one transaction.
    struct Pendiente
    {
        // An empty `clave` marks an entry already settled while reading; entrega neither looks it
        // up nor asks about it, but still hands it over.
        EntradaEstado entrada;
        QString clave, expresion;
        QByteArray hash;
    };
    std::vector<Pendiente> pendientes;

    // False when cancelled.
    auto entrega = [&]() -> bool {
        // `claves` leaves out entries without a key, so its positions don't match those of
        // `pendientes`; `cuales` maps them back. With three entries and the second not stamped,
        // `cuales` is {0, 2}, and a hit for k = 1 goes to conocidos[2].
        QStringList claves;
        std::vector<qsizetype> cuales;
        for (qsizetype i = 0; i < qsizetype(pendientes.size()); ++i) {
            if (!pendientes[size_t(i)].clave.isEmpty()) {
                claves << pendientes[size_t(i)].clave;
                cuales.push_back(i);
            }
        }
        std::vector<std::optional<RegistroEstado>> conocidos(pendientes.size());
        cache.buscaVarios(
            claves, [&](qsizetype k, RegistroEstado &&r) { conocidos[size_t(cuales[size_t(k)])] = std::move(r); });
        std::vector<PeticionEstado> peticiones;
        for (size_t i = 0; i < pendientes.size(); ++i) {
            Pendiente &p = pendientes[i];
            if (p.clave.isEmpty())
                continue;
            EntradaEstado &e = p.entrada;
            const std::optional<RegistroEstado> &r = conocidos[i];
            // Without network any stored answer will do, whatever its age and even if its hash
            // differs.
            if (r && (opciones.sinRed || !DebeConsultarse(*r, p.hash, ahora, politica))) {
                e.clase = ClaseEstado::DeCache;
                e.respuesta = r->respuesta;
                e.consultado = r->consultado;
            } else if (opciones.sinRed) {
                e.clase = ClaseEstado::SinRespuesta;
                e.motivo = QStringLiteral("no está en la caché y no se consultó (--sin-red)");
            } else {
                // Set before asking: it stays if the request fails, and an answer turns it into
                // Respondido.
                e.clase = ClaseEstado::SinRespuesta;
                // The index is the position in `pendientes`, which must not grow or shrink until
                // the client returns.
                peticiones.push_back(PeticionEstado{qsizetype(i), std::move(p.expresion)});
            }
        }
        bool completo = true;
        if (!peticiones.empty()) {
            if (!cliente)
                cliente = std::make_unique<ClienteEstado>(oc);
            std::vector<RegistroEstado> nuevos;
            qsizetype respondidas = 0;
            completo = cliente->consulta(
                peticiones,
                [&](ResultadoPeticion &&r) {
                    Pendiente &p = pendientes[size_t(r.indice)];
                    EntradaEstado &e = p.entrada;
                    ++respondidas;
                    if (!r.respuesta) {
                        e.motivo = r.motivo;
                        return;
                    }
                    e.clase = ClaseEstado::Respondido;
                    e.respuesta = std::move(*r.respuesta);
                    // Whole seconds, as the cache keeps them.
                    const QDateTime t = QDateTime::currentDateTimeUtc();
                    e.consultado =
                        QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()), Qt::UTC);
                    nuevos.push_back(RegistroEstado{p.clave, e.respuesta, e.consultado, p.hash});
                },
                [&] {
                    // `hechos` already counts the whole batch, so the batch is taken off and added
                    // back in proportion to the requests that have ended. With 128 files read, all
                    // in this batch, and 8 of 32 requests done, it reports 0 + 8 * 128 / 32 = 32.
                    return avanza(hechos - qsizetype(pendientes.size())
                                  + respondidas * qsizetype(pendientes.size()) / qsizetype(peticiones.size()));
                });
            // Assigned, not added: the client lives across batches and its count is already the
            // total.
            resultado.peticiones = cliente->enviadas();
            // Runs after a cancellation too, so answers already received are not asked for again
            // next time.
            cache.guarda(nuevos);
        }
        // A cancelled batch delivers none of its entries, not even those answered, so the caller
        // gets whole batches only.
        if (completo) {
            for (Pendiente &p : pendientes)
                alEntrada(std::move(p.entrada));
        }
        pendientes.clear();
        return completo;
    };

    recorrido::Opciones ro;
    ro.alAvanzar = [&](const Avance &a) { return avanza(a.hechos); };
    bool cancelado = false;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, ro, [](const XML1 &, const DatosCfdi &d, const QString &) { return produce(d); },
        [&](qsizetype i, recorrido::Lectura<Leido> &&l) {
            ++hechos;
            Pendiente &p = pendientes.emplace_back();
            EntradaEstado &e = p.entrada;
            e.ruta = rutas[i];
            if (!l.leido()) {
                e.clase = ClaseEstado::NoLeido;
                e.motivo = l.motivo;
            } else if ((e.uuid = l.producto.uuid).isEmpty()) {
                e.clase = ClaseEstado::SinTimbre;
                e.motivo = QStringLiteral("no está timbrado (no tiene UUID)");
            } else if (!l.producto.motivo.isEmpty()) {
                e.clase = ClaseEstado::NoLeido;
                e.motivo = l.producto.motivo;
            } else {
                // The only branch that fills the key, and so the only one that leads to a lookup
                // or a request.
                p.clave = std::move(l.producto.clave);
                p.expresion = std::move(l.producto.expresion);
                p.hash = std::move(l.producto.hash);
            }
            if (qsizetype(pendientes.size()) < lote)
                return true;
            // Returning false stops the walk.
            cancelado = !entrega();
            return !cancelado;
        });
    if (fin == recorrido::Fin::Cancelado)
        cancelado = true;
    // The last batch is usually not full and is handed over here. After a cancellation it is
    // dropped, as the && skips the call.
    if (!cancelado && !entrega())
        cancelado = true;
    resultado.cancelado = cancelado;
    return resultado;
}

std::optional<RegistroEstado> EstadoConocido(CacheEstado *cache, const QString &uuid)
{
    // Gives the stored answer whatever its age, and never asks the service. A null cache is
    // accepted, so the result of AbreSiExiste can be passed straight in.
    const QString clave = ClaveUuid(uuid);
    if (!cache || clave.isEmpty())
        return std::nullopt;
    return cache->busca(clave);
}
