#pragma once
// A real SMTP server for the mail tests (tests/mail/servidor_smtp.py under
// Debian's aiosmtpd), on 127.0.0.1 (or another loopback address) at a free port, and the throw-away
// certificate authority its TLS modes use.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace prueba_correo {

// Folder holding ca.pem, servidor.pem/.key and ajeno.pem/.key, made once
// per test program.  Empty text when it could not be made.
QString Certificados();

struct OpcionesServidor
{
    QString tls = QStringLiteral("no");  // "no", "starttls", "implicito"
    bool certificadoAjeno = false;       // signed by an authority nobody trusts
    QString usuario, password;           // AUTH LOGIN/PLAIN required when set
    QStringList rechaza;                 // recipients refused with 550
    bool mudo = false;                   // accepts and never answers
};

// Where the server listens, and what it offers beyond the usual.
struct RedServidor
{
    QString direccion = QStringLiteral("127.0.0.1");
    bool smtputf8 = false;  // offers SMTPUTF8
};

// A server that misbehaves in one way (see Guion in servidor_smtp.py):
// "auth334", "mudo_tras_datos", "corta_en_datos".
struct GuionServidor
{
    QString guion;
};

class ServidorSmtp
{
public:
    explicit ServidorSmtp(const OpcionesServidor &o = {}, const RedServidor &red = {});
    explicit ServidorSmtp(const GuionServidor &g);
    ~ServidorSmtp();
    ServidorSmtp(const ServidorSmtp &) = delete;
    ServidorSmtp &operator=(const ServidorSmtp &) = delete;

    bool listo() const { return puerto_ > 0; }
    int puerto() const { return puerto_; }
    // The messages received so far, in order (see servidor_smtp.py).
    std::vector<QJsonObject> mensajes() const;
    // Waits up to `ms` for at least `n` messages.
    std::vector<QJsonObject> espera(size_t n, int ms = 10000) const;
    // Every byte the clients sent so far (decrypted, under TLS).
    QByteArray trafico() const;

private:
    void arranca(const QStringList &args);

    QTemporaryDir salida_;
    QProcess proceso_;
    int puerto_ = 0;
};

// The decoded bytes of a received part.
QByteArray Datos(const QJsonObject &parte);

}  // namespace prueba_correo
