// vexilo estado: the tax authority's status of every CFDI given, asked of
// its service or taken from the status cache; one line per file, then the
// counts.  Exit 0 every file answered, 1 some without an answer (or not
// read, or unstamped), 2 usage or an unusable cache, 130 interrupted.

#include "cli/Comandos.h"
#include "estado/ConsultaEstado.h"
#include "shell/Ayudas.h"
#include "shell/RutaBytes.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

// Only the text after the path: the caller puts the file name and ": " in front. The switch has no
// default, so a compiler that warns about unhandled enumerators can point here when ClaseEstado
// grows; the empty string at the end serves only a value outside the enumeration.
QString linea(const EntradaEstado &e)
{
    switch (e.clase) {
    case ClaseEstado::Respondido:
        return TextoRespuesta(e.respuesta);
    case ClaseEstado::DeCache:
        return QStringLiteral("%1, consultado %2 (de caché)")
            .arg(TextoRespuesta(e.respuesta), TextoConsultado(e.consultado));
    case ClaseEstado::SinRespuesta:
        return QStringLiteral("sin respuesta: %1").arg(e.motivo);
    case ClaseEstado::SinTimbre:
        return e.motivo;
    case ClaseEstado::NoLeido:
        return QStringLiteral("no se pudo leer: %1").arg(e.motivo);
    }
    return QString();
}

// The reason of an unread file names the file already.
QString motivoSinRuta(const EntradaEstado &e)
{
    // With ruta "a.xml", the motive "a.xml: vacío" becomes "vacío", so the path is not printed
    // twice. A motive without that exact prefix passes through whole, which lets callers use this
    // for every class of entry.
    const QString prefijo = e.ruta + QStringLiteral(": ");
    return e.motivo.startsWith(prefijo) ? e.motivo.mid(prefijo.size()) : e.motivo;
}

// Builds one of two shapes, told apart by "estado": a text when there is an answer, null when
// there is none, with "error" and "motivo" in its place. Json is the ordered variant, so keys come
// out in the order assigned here.
Json aJson(const EntradaEstado &e)
{
    // The path goes in as its raw bytes, which need not be valid UTF-8; the dump in estado() has
    // to cope with that.
    Json j{{"archivo", BytesDeRuta(e.ruta).toStdString()}, {"uuid", e.uuid.toStdString()}};
    if (e.respondida()) {
        const RespuestaSat &r = e.respuesta;
        // Indexed by the numeric value of estadoCfdi(), so the texts must stay in the order of the
        // EstadoCfdi enumerators; a reordering there would compile and print the wrong status.
        static const char *const estados[] = {"Vigente", "Cancelado", "No encontrado"};
        j["estado"] = estados[int(r.estadoCfdi())];
        j["codigoEstatus"] = r.codigoEstatus.toStdString();
        j["esCancelable"] = r.esCancelable.toStdString();
        j["estatusCancelacion"] = r.estatusCancelacion.toStdString();
        j["validacionEFOS"] = r.validacionEfos.toStdString();
        j["efos"] = r.efos() == Efos::Listado;
        j["consultado"] = e.consultado.toString(Qt::ISODate).toStdString();
        j["deCache"] = e.clase == ClaseEstado::DeCache;
    } else {
        // Also indexed by enumerator value. The two empty texts only keep the places of the
        // answered classes, which take the branch above.
        static const char *const clases[] = {"", "", "sin respuesta", "sin timbre", "no leído"};
        j["estado"] = nullptr;
        j["error"] = clases[int(e.clase)];
        j["motivo"] = motivoSinRuta(e).toStdString();
    }
    return j;
}

// Settles the options, opens the cache, then lets ConsultaArchivos hand over one entry at a time
// to a lambda that counts it and writes its line at once. The counts are read only afterwards, for
// the summary and the exit status.
Desenlace estado(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("estado");
    OpcionesLeidas o;
    if (const auto fin = LeeOpciones(
            nombre, argumentos,
            {.banderas = {QStringLiteral("--json"), QStringLiteral("--forzar"), QStringLiteral("--sin-red")},
             .conValor = {QStringLiteral("--max-edad"), QStringLiteral("--servicio")}},
            o))
        return *fin;
    OpcionesConsulta op;
    // The configuration is loaded before the options are looked at, so that --max-edad and
    // --servicio replace its values for this run. A warning from loading does not stop the
    // command.
    const QString aviso = CargaConfigEstado(RutaConfigEstado(), op.config);
    if (!aviso.isEmpty())
        Avisa(aviso);
    op.forzar = o.tiene("--forzar");
    op.sinRed = o.tiene("--sin-red");
    // Presence is tested apart from the value, so that leaving the option out keeps the configured
    // age. "0" is accepted; "-1", "abc" and an empty value are usage errors.
    if (o.valores.count(QStringLiteral("--max-edad"))) {
        bool ok = false;
        const int d = o.valor("--max-edad").toInt(&ok);
        if (!ok || d < 0)
            return ErrorDeUso(nombre, QStringLiteral("--max-edad espera un número de días"));
        op.config.maxEdadDias = d;
    }
    if (o.valores.count(QStringLiteral("--servicio"))) {
        const QString motivo = RevisaServicio(QUrl(o.valor("--servicio")));
        if (!motivo.isEmpty())
            return ErrorDeUso(nombre, motivo);
        op.config.servicio = o.valor("--servicio");
    }
    const bool json = o.tiene("--json");

    // Held by pointer so that it can be built inside the try, where a failure gets its own
    // message, and still outlive that block.
    std::unique_ptr<CacheEstado> cache;
    try {
        cache = std::make_unique<CacheEstado>();
    } catch (const ErrorCacheEstado &e) {
        Avisa(QStringLiteral("no se pudo abrir la caché de estados: %1").arg(TextoError(e)));
        return Desenlace::SinSalida();
    }
    if (!cache->aviso().isEmpty())
        Avisa(cache->aviso());

    // Each entry raises one of the first six counters. deCache is counted on top: a cached
    // "Vigente" raises both vigentes and deCache, so it must not be added into a total of files.
    qint64 vigentes = 0, cancelados = 0, noEncontrados = 0, sinRespuesta = 0, sinTimbre = 0, noLeidos = 0, deCache = 0;
    bool salidaFallida = false;
    const bool progreso = ::isatty(STDERR_FILENO) != 0;
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimo = 0;
    // Redraws the same terminal line at most every 500 ms, and only when standard error is a
    // terminal. A run with no call after the first half second prints no progress, and ultimo
    // stays 0. The return value turns false once Interrumpido is set.
    op.alAvanzar = [&](qsizetype hechos, qsizetype total) {
        if (progreso && reloj.elapsed() - ultimo >= 500) {
            ultimo = reloj.elapsed();
            std::fprintf(stderr, "\rvexilo: %lld de %lld", qint64(hechos), qint64(total));
        }
        return !Interrumpido;
    };
    ResultadoConsulta r;
    try {
        r = ConsultaArchivos(o.rutas, *cache, op, [&](EntradaEstado &&e) {
            switch (e.clase) {
            case ClaseEstado::Respondido:
            case ClaseEstado::DeCache:
                if (e.clase == ClaseEstado::DeCache)
                    ++deCache;
                switch (e.respuesta.estadoCfdi()) {
                case EstadoCfdi::Vigente:
                    ++vigentes;
                    break;
                case EstadoCfdi::Cancelado:
                    ++cancelados;
                    break;
                case EstadoCfdi::NoEncontrado:
                    ++noEncontrados;
                    break;
                }
                break;
            case ClaseEstado::SinRespuesta:
                ++sinRespuesta;
                break;
            case ClaseEstado::SinTimbre:
                ++sinTimbre;
                break;
            case ClaseEstado::NoLeido:
                ++noLeidos;
                break;
            }
            QByteArray b;
            // Compact dump keeps each object on one line. The replace handler substitutes bytes
            // that are not UTF-8, where the default handler would throw in the middle of the run.
            if (json)
                b = QByteArray::fromStdString(aJson(e).dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
            else
                b = BytesDeRuta(e.ruta) + ": "
                    + BytesDeRuta(
                        linea(EntradaEstado{e.ruta, {}, e.clase, e.respuesta, e.consultado, motivoSinRuta(e)}))
                    + '\n';
            // A failed write is remembered and the remaining entries are still processed; the exit
            // status is decided after the summary.
            if (!EscribeSalida(b))
                salidaFallida = true;
        });
    } catch (const ErrorCacheEstado &e) {
        if (progreso)
            std::fputs("\n", stderr);
        Avisa(QStringLiteral("no se pudo escribir la caché de estados: %1").arg(TextoError(e)));
        return Desenlace::SinSalida();
    }
    // Erases the progress line so the summary does not land on top of it; ultimo is above 0 only
    // if one was drawn.
    if (progreso && ultimo > 0)
        std::fputs("\r\033[K", stderr);
    if (r.cancelado)
        return Desenlace::Interrupcion();

    // The three statuses are listed even at zero, while the problem counts below appear only when
    // there is something to tell.
    QStringList partes{Cuenta(vigentes, u"vigente", u"vigentes"), Cuenta(cancelados, u"cancelado", u"cancelados"),
                       Cuenta(noEncontrados, u"no encontrado", u"no encontrados")};
    if (sinRespuesta)
        partes << Cuenta(sinRespuesta, u"sin respuesta", u"sin respuesta");
    if (sinTimbre)
        partes << Cuenta(sinTimbre, u"sin timbre", u"sin timbre");
    if (noLeidos)
        partes << Cuenta(noLeidos, u"no leído", u"no leídos");
    // The two-argument arg fills %1 and %2 in a single pass, leaving %3 and %4 as the lowest
    // markers for the calls that follow, in that order.
    const QString resumen = QStringLiteral("%1: %2; %3 de caché, %4 al SAT\n")
                                .arg(Cuenta(o.rutas.size(), u"archivo", u"archivos"), partes.join(QStringLiteral(", ")))
                                .arg(deCache)
                                .arg(Cuenta(r.peticiones, u"consulta", u"consultas"));
    // With --json the summary goes to standard error, so that standard output holds nothing but
    // JSON objects.
    if (json) {
        std::fputs(resumen.toUtf8().constData(), stderr);
    } else if (!EscribeSalida("\n" + resumen.toUtf8())) {
        salidaFallida = true;
    }
    // Buffered output may fail only when flushed, on a full disk for instance, so the flush is
    // checked before the status is chosen. Lost output outweighs whatever the entries counted.
    if (std::fflush(stdout) != 0 || salidaFallida) {
        Avisa(QStringLiteral("no se pudo escribir la salida"));
        return Desenlace::SinSalida();
    }
    // A receipt with no answer or no stamp is reported; one not read is an
    // input the run could not take.
    return Desenlace::DeEntradas(o.rutas.size(), noLeidos, sinRespuesta + sinTimbre);
}

// Constructed during static initialization, before main runs. The usage text is separate from the
// rules given to LeeOpciones, so a new option has to be added in both places.
RegistroComando registroEstado("estado",
                               "estado [--json] [--forzar] [--sin-red] [--max-edad DIAS] [--servicio URL] "
                               "[--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                               &estado);

}  // namespace
