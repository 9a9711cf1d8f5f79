#pragma once
// The SOAP client of the status service, on QtNetwork with the system's
// certificate checks.  A few requests in flight at most, each with its own
// wait; a time-out, an HTTP 5xx or a dropped connection is tried again
// after a growing pause, and a request that still fails is reported and the
// run goes on.  Runs its own event loop on the calling thread.

#include "estado/EstadoSat.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

inline constexpr char ServicioEstadoSat[] = "https://consultaqr.facturaelectronica.sat.gob.mx/ConsultaCFDIService.svc";

// Empty when `servicio` may be asked: https://, or http:// to a loopback host
// (127.0.0.0/8, ::1, localhost); otherwise the Spanish reason.
QString RevisaServicio(const QUrl &servicio);

struct OpcionesCliente
{
    QUrl servicio = QUrl(QString::fromLatin1(ServicioEstadoSat));
    int enVuelo = 4;
    int esperaMs = 20000;
    int intentos = 3;
    int pausaMs = 250;  // before the second try; doubled before each next
};

struct PeticionEstado
{
    qsizetype indice = 0;  // the caller's
    QString expresion;
};

struct ResultadoPeticion
{
    qsizetype indice = 0;
    std::optional<RespuestaSat> respuesta;
    QString motivo;  // when no answer
};

class ClienteEstado
{
public:
    explicit ClienteEstado(OpcionesCliente opciones);
    ~ClienteEstado();

    // Asks every request; `alResultado` gets each as it ends, on this
    // thread.  `sigue` is polled; false aborts what is in flight and returns
    // false.
    bool consulta(const std::vector<PeticionEstado> &peticiones,
                  const std::function<void(ResultadoPeticion &&)> &alResultado, const std::function<bool()> &sigue);

    // HTTP requests sent so far, tries included.
    qint64 enviadas() const { return enviadas_; }

private:
    OpcionesCliente op_;
    std::unique_ptr<QNetworkAccessManager> red_;
    qint64 enviadas_ = 0;
};
