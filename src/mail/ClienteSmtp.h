#pragma once
// The SMTP client of the mailing run: one connection per message, as the
// account's settings say, over VMime.
//
// TLS certificates are always verified: against the system's trusted
// authorities plus, when given, the authority in `ca` (a company's own mail
// server).  A certificate that fails is a connection error with its reason;
// the client never falls back to plain text because of it.

#include "mail/Direcciones.h"
#include "shell/ErrorMotivo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// "Autenticación": "Default" logs in with user and password (LOGIN or PLAIN),
// "Ninguna" does not log in, "SSL" lets SASL choose among every mechanism the
// client knows and the server offers.
enum class AutenticacionSmtp { Default, Ninguna, SSL };

// "Usar TLS": "No"; "Explicito" STARTTLS when the server offers it, plain text
// when it does not (only without a password, see below); "Implicito" TLS from
// the first byte; "Requerido" STARTTLS or no connection.
enum class TlsSmtp { No, Explicito, Implicito, Requerido };

// A user name and password never cross the network in plain text: with any
// "Autenticación" but "Ninguna", a connection that is not encrypted (TLS "No",
// or "Explicito" to a server that offers no STARTTLS) is refused before the
// login, unless the host is a relay on this computer (HostLocal).
struct CuentaSmtp
{
    QString host;
    int puerto = 587;
    QString usuario;
    QString password;  // kept in memory only; never written or logged
    AutenticacionSmtp autenticacion = AutenticacionSmtp::Default;
    TlsSmtp tls = TlsSmtp::Requerido;
    QString ca;            // extra trusted authority (PEM file); empty for none
    int esperaMs = 30000;  // a server silent for this long ends the operation
};

// "Default" / "Ninguna" / "SSL" and "No" / "Explicito" / "Implicito" /
// "Requerido", as the page and the settings file spell them.  Unknown texts
// give "Default" and "Requerido" (the safe choice for a new account).
AutenticacionSmtp AutenticacionDeTexto(const QString &texto);
QString TextoDeAutenticacion(AutenticacionSmtp a);
TlsSmtp TlsDeTexto(const QString &texto);
QString TextoDeTls(TlsSmtp t);

struct AdjuntoCorreo
{
    QString ruta;      // the file sent, unless `datos` holds the bytes
    QString nombre;    // the name the receiver sees
    QString tipo;      // media type, "application/pdf"
    QByteArray datos;  // the bytes themselves, for a file made in memory
};

struct MensajeCorreo
{
    QString asunto;
    QString correoRemitente, nombreRemitente;
    QStringList para, cc, cco;  // addresses; cco goes in the envelope only
    QString tipoCuerpo = QStringLiteral("text/html");
    QString cuerpo;
    std::vector<AdjuntoCorreo> adjuntos;
};

// The hosts a password may reach without TLS, as the settings name them: a
// relay on this computer ("localhost", "127.0.0.1", "::1").  Any other name,
// even one that leads to this computer, is treated as a remote server.
bool HostLocal(const QString &host);

// How an operation with the server ended badly.
enum class FallaSmtp {
    Rechazo,       // the server answered and said no, or the message could not be built
    SinRespuesta,  // not reached, or silent, or gone, at any stage: refused, no route,
                   // name not found, timed out, the connection lost
    Login,         // the server refused the user name or the password
};

// A connection, sending or certificate problem; what() is the Spanish reason
// (with the server's own reply when it gave one).
class ErrorSmtp : public ErrorMotivo
{
public:
    explicit ErrorSmtp(const QString &motivo, FallaSmtp falla = FallaSmtp::Rechazo);
    FallaSmtp falla() const { return falla_; }
    bool sinRespuesta() const { return falla_ == FallaSmtp::SinRespuesta; }

private:
    FallaSmtp falla_ = FallaSmtp::Rechazo;
};

// One SMTP client for one thread at a time.  `cancelado`, when given, is
// asked while the client waits for the server; true ends the wait as if the
// server had timed out.
class ClienteSmtp
{
public:
    explicit ClienteSmtp(CuentaSmtp cuenta, std::function<bool()> cancelado = {});
    ~ClienteSmtp();
    ClienteSmtp(const ClienteSmtp &) = delete;
    ClienteSmtp &operator=(const ClienteSmtp &) = delete;

    // Greeting, TLS and login as the account says.  Throws ErrorSmtp, before
    // any login, for a port out of range and for a password that would go
    // in plain text.
    void conecta();
    bool conectado() const;
    // Sends over the open connection.  Throws ErrorSmtp; a message that
    // cannot even be built (an attachment that cannot be read, an address
    // that NormalizaCorreo refuses) too, and one with an address outside
    // ASCII for a server that does not offer SMTPUTF8.
    void envia(const MensajeCorreo &mensaje);
    // Ends the connection politely; never throws.
    void desconecta();

private:
    struct Privado;
    std::unique_ptr<Privado> d;
};

// The message as it goes on the wire (headers and MIME body), for checks.
QByteArray GeneraMensaje(const MensajeCorreo &mensaje);
