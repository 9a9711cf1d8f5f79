/*
 * Sends a list of status requests over HTTP and reports each result as it ends, blocking the
 * caller in a local event loop. Each request is a task that goes from llena to lanza, then to
 * termina when its reply finishes, and from there either to reintenta, which launches it again
 * after a pause, or to entrega, which reports it and fills the free slot. The run ends when every
 * task is delivered or when the polled callback says stop. The lambdas share the counters and the
 * task vector by reference, so none of them may run after consulta returns.
 */
#include "estado/ClienteEstado.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>

#include <algorithm>

QString RevisaServicio(const QUrl &servicio)
{
    if (!servicio.isValid() || servicio.host().isEmpty())
        return QStringLiteral("la dirección del servicio no es válida: %1").arg(servicio.toString());
    const QString esquema = servicio.scheme().toLower();
    if (esquema == QLatin1String("https"))
        return QString();
    if (esquema == QLatin1String("http")) {
        const QString host = servicio.host().toLower();
        // Host names are not resolved: a name other than localhost gives a null QHostAddress,
        // which is not loopback, so it is refused over http.
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return QString();
        return QStringLiteral("el servicio %1 debe usar https:// (http:// solo se acepta en la propia máquina)")
            .arg(servicio.toString());
    }
    return QStringLiteral("la dirección del servicio debe empezar con https://: %1").arg(servicio.toString());
}

namespace {

// State of one request over all its tries. `cuerpo` is kept until delivery because a retry sends
// it again, `vencida` tells our own time-out from other aborts, and the QPointer turns null once
// Qt deletes the reply.
struct Tarea
{
    const PeticionEstado *peticion = nullptr;
    QByteArray cuerpo;
    int intento = 0;
    bool vencida = false;
    QStringList erroresTls;
    QPointer<QNetworkReply> respuesta;
    QTimer *espera = nullptr;
};

// Errors that may pass if tried again. The rest, such as a host that is not found, are reported at
// the first try.
bool conexionCaida(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

}  // namespace

ClienteEstado::ClienteEstado(OpcionesCliente opciones)
    : op_(std::move(opciones))
    , red_(std::make_unique<QNetworkAccessManager>())
{
    // With no slot, llena would launch nothing and the loop would never end.
    op_.enVuelo = std::max(1, op_.enVuelo);
    op_.intentos = std::max(1, op_.intentos);
    // Redirects are not followed: a 3xx reaches termina and is reported as an HTTP status other
    // than 200.
    red_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ClienteEstado::~ClienteEstado() = default;

bool ClienteEstado::consulta(const std::vector<PeticionEstado> &peticiones,
                             const std::function<void(ResultadoPeticion &&)> &alResultado,
                             const std::function<bool()> &sigue)
{
    if (peticiones.empty())
        return true;
    QEventLoop bucle;
    // Sized once and never resized, because timers and reply handlers hold references to its
    // elements.
    std::vector<Tarea> tareas(peticiones.size());
    size_t siguiente = 0, terminadas = 0;
    int activas = 0;
    bool cancelada = false;

    std::function<void(Tarea &)> lanza;
    std::function<void()> llena;

    // The one way out for a task, called once for each. Results come in the order they end, so the
    // receiver must go by `indice`. The slot is freed first so that llena can use it.
    auto entrega = [&](Tarea &t, std::optional<RespuestaSat> r, const QString &motivo) {
        --activas;
        ++terminadas;
        alResultado(ResultadoPeticion{t.peticion->indice, std::move(r), motivo});
        t.cuerpo.clear();
        if (terminadas == tareas.size())
            bucle.quit();
        else
            llena();
    };
    // The task keeps its slot during the pause, as `activas` is not lowered. With 3 tries and 250
    // ms, the pauses are 250 and 500 ms, and the third failure is delivered with its count. The
    // timer hangs from `bucle`, so a pending retry dies with the loop.
    auto reintenta = [&](Tarea &t, const QString &motivo) {
        if (t.intento >= op_.intentos) {
            entrega(t, std::nullopt,
                    t.intento > 1 ? QStringLiteral("%1 (tras %2 intentos)").arg(motivo).arg(t.intento) : motivo);
            return;
        }
        const int pausa = op_.pausaMs << (t.intento - 1);
        QTimer::singleShot(pausa, &bucle, [&, pt = &t] {
            if (!cancelada)
                lanza(*pt);
        });
    };
    // The order of the checks decides the message. The time-out comes first because its abort also
    // shows up as a network error, and the status comes before the generic error because Qt
    // reports a 404 as an error too. Only a reply with no status at all counts as a network error.
    auto termina = [&](Tarea &t, QNetworkReply *r) {
        t.espera->stop();
        t.espera->deleteLater();
        t.espera = nullptr;
        r->deleteLater();
        if (cancelada)
            return;
        const int http = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError e = r->error();
        if (t.vencida)
            return reintenta(
                t, QStringLiteral("el servicio no respondió en %1 s").arg(double(op_.esperaMs) / 1000, 0, 'g', 3));
        if (http >= 500)
            return reintenta(t, QStringLiteral("el servicio respondió HTTP %1").arg(http));
        if (e == QNetworkReply::SslHandshakeFailedError) {
            const QString detalle = t.erroresTls.isEmpty() ? r->errorString() : t.erroresTls.join(QStringLiteral("; "));
            return entrega(t, std::nullopt,
                           QStringLiteral("el certificado del servidor no es de confianza: %1").arg(detalle));
        }
        if (conexionCaida(e))
            return reintenta(t, QStringLiteral("se perdió la conexión con el servicio: %1").arg(r->errorString()));
        if (e != QNetworkReply::NoError && http == 0)
            return entrega(t, std::nullopt, QStringLiteral("error de red: %1").arg(r->errorString()));
        if (http != 200)
            return entrega(t, std::nullopt, QStringLiteral("el servicio respondió HTTP %1").arg(http));
        QString motivo;
        // A 200 whose body can't be read as an answer is final: it is delivered with its reason
        // and not tried again.
        std::optional<RespuestaSat> s = LeeRespuestaSat(r->readAll(), motivo);
        entrega(t, std::move(s), motivo);
    };
    lanza = [&](Tarea &t) {
        ++t.intento;
        t.vencida = false;
        t.erroresTls.clear();
        QNetworkRequest req(op_.servicio);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
        req.setRawHeader("SOAPAction", "http://tempuri.org/IConsultaCFDIService/Consulta");
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        QNetworkReply *r = red_->post(req, t.cuerpo);
        ++enviadas_;
        t.respuesta = r;
        t.espera = new QTimer(&bucle);
        t.espera->setSingleShot(true);
        // The reply is the context object, so this handler can't fire once the reply is deleted.
        QObject::connect(t.espera, &QTimer::timeout, r, [&t, r] {
            t.vencida = true;
            r->abort();
        });
        // The errors are only noted for the message; nothing tells Qt to ignore them, so the
        // handshake still fails.
        QObject::connect(r, &QNetworkReply::sslErrors, r, [&t](const QList<QSslError> &errores) {
            for (const QSslError &e : errores)
                t.erroresTls << e.errorString();
        });
        QObject::connect(r, &QNetworkReply::finished, &bucle, [&, r, pt = &t] { termina(*pt, r); });
        t.espera->start(op_.esperaMs);
    };
    // Bodies are built only when a task gets its slot and dropped on delivery, so a long list
    // doesn't hold them all at once.
    llena = [&] {
        while (activas < op_.enVuelo && siguiente < tareas.size()) {
            Tarea &t = tareas[siguiente];
            t.peticion = &peticiones[siguiente];
            t.cuerpo = SobreConsulta(t.peticion->expresion);
            ++siguiente;
            ++activas;
            lanza(t);
        }
    };

    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, &bucle, [&] {
        if (sigue && !sigue()) {
            // Must be set before the aborts: abort() can emit finished at once, and termina then
            // returns without delivering or retrying.
            cancelada = true;
            for (Tarea &t : tareas) {
                if (t.respuesta)
                    t.respuesta->abort();
            }
            bucle.quit();
        }
    });
    sondeo.start(100);
    // The first launch waits until the loop runs, since a quit() made before exec() would be lost.
    QTimer::singleShot(0, &bucle, [&] { llena(); });
    bucle.exec();
    // Replies aborted above finish now, while the tasks still exist.
    for (Tarea &t : tareas) {
        if (t.respuesta) {
            // Disconnected before the abort so that termina isn't entered again. This also covers
            // replies whose deleteLater has not run yet.
            QObject::disconnect(t.respuesta, nullptr, &bucle, nullptr);
            t.respuesta->abort();
            delete t.respuesta;
        }
    }
    return !cancelada;
}
