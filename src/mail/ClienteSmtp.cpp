/*
 * Sends mail over SMTP with VMime and turns each failure into a Spanish reason. conecta() prepares
 * a transport with the socket, timeout handler, certificate verifier and authenticator defined
 * here; envia() checks the addresses, builds the MIME message and hands it over; desconecta() ends
 * the session. The socket, timeout handler and authenticator of one connection share an
 * EstadoConexion, where they note what the library's exceptions may lose, and Privado::Error reads
 * it together with the verifier's reason. A successful conecta() must come before envia().
 * GeneraMensaje() gives the bytes of a message with no connection.
 */
#include "mail/ClienteSmtp.h"

#include "shell/ArchivoEntrada.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <vmime/contentDispositionField.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/net/smtp/SMTPConnection.hpp>
#include <vmime/net/smtp/SMTPTransport.hpp>
#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/vmime.hpp>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string Utf8(const QString &s)
{
    return s.toUtf8().toStdString();
}

QString DeUtf8(const std::string &s)
{
    // Bytes that are not valid UTF-8 become replacement characters instead of failing, and the
    // line end that closes a server's reply is trimmed off.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed();
}

// What one connection went through, for the reason of a failure: the
// library rethrows some errors of the login as its base exception, which no
// longer tells a timeout or a lost connection from anything else.
struct EstadoConexion
{
    std::atomic_bool agotado{false};  // a wait for the server ran out (or the run was interrupted)
    std::atomic_bool perdida{false};  // the connection broke while sending or receiving
    bool intentoLogin = false;        // a login mechanism was chosen and AUTH went out
    QString pasosDeMas;               // the mechanism whose exchange the server drew out
};

// The library asks for the host's canonical name at every EHLO and every
// Message-ID, each time a resolver look-up; it is asked once here.
class Plataforma : public vmime::platforms::posix::posixHandler
{
public:
    const vmime::string getHostName() const override
    {
        // A function-local static: the first call makes the look-up and later ones, from whatever
        // thread, reuse it. A change of the computer's name is seen only after a restart.
        static const vmime::string nombre = posixHandler::getHostName();
        return nombre;
    }
};

void IniciaVmime()
{
    // The handler belongs to the whole process, and both the client's constructor and
    // GeneraMensaje() come here, so it is set once even with several callers at the same time.
    static std::once_flag una;
    std::call_once(una, [] { vmime::platform::setHandler<Plataforma>(); });
}

// Gathers what the library writes until it next reads.  The library writes
// a command, or the end of a message's data, in several small pieces; with
// Nagle's algorithm the last piece waits for the server's delayed
// acknowledgement (40 ms on Linux) before it leaves, at every message.
class SocketAgrupado : public vmime::net::socket
{
public:
    SocketAgrupado(vmime::shared_ptr<vmime::net::socket> s, std::shared_ptr<EstadoConexion> estado)
        : s_(std::move(s))
        , estado_(std::move(estado))
    {
    }

    void connect(const vmime::string &direccion, const vmime::port_t puerto) override
    {
        // Not run through anota(): a connection that was never made is not a lost one, and Error()
        // knows it by its exception type.
        s_->connect(direccion, puerto);
    }
    void disconnect() override
    {
        // Bytes still held, such as a closing command, get their last chance to leave. A failure
        // here must not keep the inner socket from being closed.
        try {
            vacia();
        } catch (const vmime::exception &) {
            // Closing anyway: the peer has gone.
        }
        s_->disconnect();
    }
    bool isConnected() const override { return s_->isConnected(); }
    bool waitForRead(const int ms) override
    {
        // The server cannot answer a command it has not received: without this both sides would
        // wait for each other until the timeout.
        vacia();
        return s_->waitForRead(ms);
    }
    bool waitForWrite(const int ms) override { return s_->waitForWrite(ms); }
    void receive(vmime::string &datos) override
    {
        // The same rule as in waitForRead(): held bytes leave before anything is read.
        vacia();
        anota([&] { s_->receive(datos); });
    }
    size_t receiveRaw(vmime::byte_t *datos, const size_t n) override
    {
        vacia();
        size_t r = 0;
        anota([&] { r = s_->receiveRaw(datos, n); });
        return r;
    }
    // Nothing leaves here. The text goes out at the next wait for reading, receive or disconnect,
    // so a failure to send shows up there and not in this call. What is written between two reads
    // is held in memory, whatever its size.
    void send(const vmime::string &datos) override { pendiente_ += datos; }
    void send(const char *texto) override { pendiente_ += texto; }
    void sendRaw(const vmime::byte_t *datos, const size_t n) override
    {
        pendiente_.append(reinterpret_cast<const char *>(datos), n);
    }
    size_t sendRawNonBlocking(const vmime::byte_t *datos, const size_t n) override
    {
        // The buffer grows as needed, so all `n` bytes count as taken and the caller has no rest
        // to offer again.
        sendRaw(datos, n);
        return n;
    }
    size_t getBlockSize() const override { return s_->getBlockSize(); }
    unsigned int getStatus() const override { return s_->getStatus(); }
    const vmime::string getPeerName() const override { return s_->getPeerName(); }
    const vmime::string getPeerAddress() const override { return s_->getPeerAddress(); }
    vmime::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return s_->getTimeoutHandler(); }
    void setTracer(vmime::shared_ptr<vmime::net::tracer> t) override { s_->setTracer(t); }
    vmime::shared_ptr<vmime::net::tracer> getTracer() override { return s_->getTracer(); }

private:
    void vacia()
    {
        if (pendiente_.empty())
            return;
        // Taken out of the member before sending: if sendRaw() throws, the buffer is already empty
        // and the disconnect() that follows does not try the same bytes again.
        const vmime::string datos = std::move(pendiente_);
        // A moved-from string has no promised content, so it is emptied explicitly.
        pendiente_.clear();
        anota([&] { s_->sendRaw(reinterpret_cast<const vmime::byte_t *>(datos.data()), datos.size()); });
    }

    // Runs `f`, noting a broken connection before the library sees it.
    template <class F>
    void anota(F &&f)
    {
        try {
            f();
        } catch (const vmime::exceptions::socket_exception &) {
            estado_->perdida = true;
            throw;
        }
    }

    vmime::shared_ptr<vmime::net::socket> s_;
    std::shared_ptr<EstadoConexion> estado_;
    // Bytes accepted by the send calls and not yet given to s_, in the order they came.
    vmime::string pendiente_;
};

// Wraps each socket the library asks for around the platform's own one, tied to the state of the
// connection that is being made.
class FabricaSocket : public vmime::net::socketFactory
{
public:
    explicit FabricaSocket(std::shared_ptr<EstadoConexion> estado)
        : estado_(std::move(estado))
    {
    }
    vmime::shared_ptr<vmime::net::socket> create() override
    {
        return vmime::make_shared<SocketAgrupado>(base()->create(), estado_);
    }
    vmime::shared_ptr<vmime::net::socket> create(vmime::shared_ptr<vmime::net::timeoutHandler> th) override
    {
        // The timeout handler goes to the inner socket, which does the waiting; the wrapper only
        // hands it back when asked.
        return vmime::make_shared<SocketAgrupado>(base()->create(th), estado_);
    }

private:
    std::shared_ptr<EstadoConexion> estado_;

    static vmime::shared_ptr<vmime::net::socketFactory> base()
    {
        // Read from the platform handler at each call, so IniciaVmime() must have run before a
        // socket is created.
        return vmime::platform::getHandler()->getSocketFactory();
    }
};

// Stops a wait on a silent server after `espera`, or at once when the run is
// cancelled.
class Vigia : public vmime::net::timeoutHandler
{
public:
    Vigia(int esperaMs, std::function<bool()> cancelado, std::shared_ptr<EstadoConexion> estado)
        : espera_(esperaMs)
        , cancelado_(std::move(cancelado))
        , estado_(std::move(estado))
    {
        // The wait counts from creation; inicio_ holds no useful time until this call.
        resetTimeOut();
    }
    bool isTimeOut() override
    {
        // The limit is on silence, not on the whole operation, because resetTimeOut() starts the
        // count again. With a wait of 30000 ms, a server that sends something every 20 seconds
        // does not reach it, and one silent for 30 seconds does. The steady clock keeps a change
        // of the system's time out of the count.
        const bool fin = (cancelado_ && cancelado_()) || std::chrono::steady_clock::now() - inicio_ >= espera_;
        // Set for a cancelled run too, which is why Error() asks for the cancellation before it
        // looks at this flag.
        if (fin)
            estado_->agotado = true;
        return fin;
    }
    void resetTimeOut() override { inicio_ = std::chrono::steady_clock::now(); }
    // False tells the library to give up the operation; true would have it go on waiting.
    bool handleTimeOut() override { return false; }

private:
    std::chrono::milliseconds espera_;
    std::function<bool()> cancelado_;
    std::shared_ptr<EstadoConexion> estado_;
    std::chrono::steady_clock::time_point inicio_;
};

class FabricaVigia : public vmime::net::timeoutHandlerFactory
{
public:
    FabricaVigia(int esperaMs, std::function<bool()> cancelado, std::shared_ptr<EstadoConexion> estado)
        : espera_(esperaMs)
        , cancelado_(std::move(cancelado))
        , estado_(std::move(estado))
    {
    }
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        // Each handler has its own clock, while the cancel callback and the connection's state are
        // shared.
        return vmime::make_shared<Vigia>(espera_, cancelado_, estado_);
    }

private:
    int espera_;
    std::function<bool()> cancelado_;
    std::shared_ptr<EstadoConexion> estado_;
};

// The whole chain checked by GnuTLS against the system's authorities (and
// the account's own one): signatures, dates, purpose and the host name the
// clerk typed.  VMime's default verifier compares issuer names only inside
// the chain, which is not enough.
// The most a CA bundle named by "ca=" may measure.
constexpr qint64 LimiteCa = qint64(1) << 20;

// The library calls verify() while it sets up TLS. The reason of a refusal stays in motivo_, so
// that Error() can show it whatever exception reaches the caller in the end.
class Verificador : public vmime::security::cert::certificateVerifier
{
public:
    Verificador(QString host, QString ca)
        : host_(std::move(host))
        , ca_(std::move(ca))
    {
    }

    // The host name the library passes is left unused: the check is made against host_, taken from
    // the account.
    void verify(vmime::shared_ptr<vmime::security::cert::certificateChain> cadena, const vmime::string &) override
    {
        // Overwritten at each check, so a good certificate also clears the reason of an earlier
        // refusal.
        motivo_ = revisa(cadena);
        if (!motivo_.isEmpty())
            throw vmime::security::cert::certificateException(Utf8(motivo_));
    }

    // The reason of the last refusal, empty when the certificate was good.
    const QString &motivo() const { return motivo_; }

private:
    // Loads the authorities, then the server's chain, then verifies once with the host name and
    // the purpose. Each return after the list is created must have gone through libera(), and the
    // empty text is the only answer that accepts the certificate.
    QString revisa(const vmime::shared_ptr<vmime::security::cert::certificateChain> &cadena) const
    {
        if (!cadena || cadena->getCount() == 0)
            return QStringLiteral("El servidor no presentó certificado.");
        gnutls_x509_trust_list_t lista = nullptr;
        // On failure there is nothing to release yet, so this return does not call libera().
        if (gnutls_x509_trust_list_init(&lista, 0) < 0)
            return QStringLiteral("No se pudo preparar la verificación del certificado.");
        std::vector<gnutls_x509_crt_t> certs;
        // The server's certificates are freed one by one because the list does not own them. The 1
        // given to the list's release makes it free the authorities loaded into it as well.
        const auto libera = [&] {
            for (gnutls_x509_crt_t c : certs)
                gnutls_x509_crt_deinit(c);
            gnutls_x509_trust_list_deinit(lista, 1);
        };
        // The result is not looked at because a system without authorities need not be an error:
        // «ca=» may supply the one needed, and otherwise the chain ends as signed by an unknown
        // authority.
        gnutls_x509_trust_list_add_system_trust(lista, 0, 0);
        if (!ca_.isEmpty()) {
            // By the program's input rule: a regular file of at most 1 MiB
            // (a FIFO or /dev/zero is refused at once).
            QByteArray pem;
            // The reason for a file that was read but is empty or holds no certificate; a failure
            // to read replaces it below.
            QString motivo = QStringLiteral("no tiene certificados PEM");
            try {
                // When this throws, `pem` stays empty, and the test below then refuses with the
                // reason just caught.
                pem = LeeArchivoEntrada(ca_, LimiteCa);
            } catch (const ErrorEntrada &e) {
                motivo = e.motivo();
            }
            // Points into `pem` without copying it, so `pem` must live until the call below is
            // done. The size fits an unsigned, being at most 1 MiB.
            const gnutls_datum_t datos{reinterpret_cast<unsigned char *>(pem.data()), unsigned(pem.size())};
            // The call returns how many authorities it added: zero is a failure as well, or a file
            // without certificates would be taken as a good «ca=».
            if (pem.isEmpty()
                || gnutls_x509_trust_list_add_trust_mem(lista, &datos, nullptr, GNUTLS_X509_FMT_PEM, 0, 0) <= 0) {
                libera();
                return QStringLiteral("No se pudo leer la autoridad de certificación %1: %2.").arg(ca_, motivo);
            }
        }
        // The order of the chain is kept, since the verification takes the first certificate as
        // the server's own and the others as those of its issuers.
        for (size_t i = 0; i < cadena->getCount(); ++i) {
            const vmime::byteArray der = cadena->getAt(i)->getEncoded();
            gnutls_x509_crt_t c = nullptr;
            gnutls_x509_crt_init(&c);
            // Noted before the import, so that libera() frees it also when the import fails.
            certs.push_back(c);
            const gnutls_datum_t d{const_cast<unsigned char *>(der.data()), static_cast<unsigned>(der.size())};
            if (gnutls_x509_crt_import(c, &d, GNUTLS_X509_FMT_DER) < 0) {
                libera();
                return QStringLiteral("El certificado del servidor no se puede leer.");
            }
        }
        // A variable of its own because `datos` only points to its bytes, which must last until
        // the verification returns.
        const QByteArray host = host_.toUtf8();
        // The sizes stay 0, which tells GnuTLS that the data are strings ended by a zero byte.
        gnutls_typed_vdata_st datos[2] = {};
        datos[0].type = GNUTLS_DT_DNS_HOSTNAME;
        datos[0].data = reinterpret_cast<unsigned char *>(const_cast<char *>(host.constData()));
        datos[1].type = GNUTLS_DT_KEY_PURPOSE_OID;
        datos[1].data = reinterpret_cast<unsigned char *>(const_cast<char *>(GNUTLS_KP_TLS_WWW_SERVER));
        unsigned estado = 0;
        // Two answers come back: `r` tells whether the check could be made at all, `estado` what
        // is wrong with the chain. Both must be looked at, since a chain that does not pass still
        // gives an `r` that is not negative.
        const int r = gnutls_x509_trust_list_verify_crt2(lista, certs.data(), static_cast<unsigned>(certs.size()),
                                                         datos, 2, 0, &estado, nullptr);
        // From here on only `r` and `estado` are used, so one release serves all the returns
        // below.
        libera();
        if (r < 0)
            return QStringLiteral("No se pudo verificar el certificado del servidor.");
        if (estado == 0)
            return {};
        const QString base = QStringLiteral("Certificado del servidor no válido: ");
        // Several bits can be set at once, and the first match in this order gives the text: a
        // certificate both expired and from an unknown authority is reported as the latter. The
        // general «invalid» bit comes with the others and is not tested; a cause with no test here
        // falls through to the last line.
        if (estado & GNUTLS_CERT_SIGNER_NOT_FOUND)
            return base
                   + QStringLiteral(
                       "lo emitió una autoridad de certificación desconocida "
                       "(si es el servidor de su empresa, indique su autoridad con «ca=» en mail_cfg.txt).");
        if (estado & GNUTLS_CERT_EXPIRED)
            return base + QStringLiteral("ya venció.");
        if (estado & GNUTLS_CERT_NOT_ACTIVATED)
            return base + QStringLiteral("todavía no entra en vigor.");
        if (estado & GNUTLS_CERT_UNEXPECTED_OWNER)
            return base + QStringLiteral("no corresponde al servidor %1.").arg(host_);
        if (estado & GNUTLS_CERT_REVOKED)
            return base + QStringLiteral("fue revocado.");
        if (estado & GNUTLS_CERT_INSECURE_ALGORITHM)
            return base + QStringLiteral("usa un algoritmo inseguro.");
        if (estado & GNUTLS_CERT_PURPOSE_MISMATCH)
            return base + QStringLiteral("no es para un servidor.");
        return base + QStringLiteral("la firma no es válida.");
    }

    QString host_, ca_;
    QString motivo_;
};

using MecanismoSasl = vmime::shared_ptr<vmime::security::sasl::SASLMechanism>;

// The challenges a login mechanism answers before the server's verdict:
// LOGIN the user and the password, PLAIN and CRAM-MD5 one, the challenge
// and response ones (DIGEST-MD5, SCRAM) a challenge, a proof and a last
// empty answer.  A server asking for more would keep the client answering
// forever, each answer arriving well inside the wait.
int PasosDeMecanismo(const std::string &nombre)
{
    if (nombre == "PLAIN" || nombre == "CRAM-MD5")
        return 1;
    if (nombre == "LOGIN")
        return 2;
    // Also the limit for a mechanism not named above.
    return 3;
}

// A mechanism of the library, ended with a refused login once the server
// asks for more steps than it has.
class MecanismoAcotado : public vmime::security::sasl::SASLMechanism
{
public:
    MecanismoAcotado(MecanismoSasl m, std::shared_ptr<EstadoConexion> estado)
        : m_(std::move(m))
        , estado_(std::move(estado))
        , quedan_(PasosDeMecanismo(m_->getName()))
    {
    }
    const vmime::string getName() const override { return m_->getName(); }
    bool step(vmime::shared_ptr<vmime::security::sasl::SASLSession> sesion, const vmime::byte_t *reto,
              const size_t largoReto, vmime::byte_t **respuesta, size_t *largoRespuesta) override
    {
        // The count is tested before it is lowered. LOGIN starts at 2: the first two calls see 2
        // and 1 and pass, the third sees 0 and is refused.
        if (quedan_-- <= 0) {
            // Error() looks at this before the exception's type, so the text tells of the extra
            // steps instead of blaming the password.
            estado_->pasosDeMas = DeUtf8(m_->getName());
            throw vmime::exceptions::authentication_error("too many SASL steps");
        }
        return m_->step(sesion, reto, largoReto, respuesta, largoRespuesta);
    }
    // From here on the calls go straight to the wrapped mechanism; counting the steps is all that
    // this class adds.
    bool isComplete() const override { return m_->isComplete(); }
    bool hasInitialResponse() const override { return m_->hasInitialResponse(); }
    void encode(vmime::shared_ptr<vmime::security::sasl::SASLSession> sesion, const vmime::byte_t *entrada,
                const size_t largo, vmime::byte_t **salida, size_t *largoSalida) override
    {
        m_->encode(sesion, entrada, largo, salida, largoSalida);
    }
    void decode(vmime::shared_ptr<vmime::security::sasl::SASLSession> sesion, const vmime::byte_t *entrada,
                const size_t largo, vmime::byte_t **salida, size_t *largoSalida) override
    {
        m_->decode(sesion, entrada, largo, salida, largoSalida);
    }

private:
    MecanismoSasl m_;
    std::shared_ptr<EstadoConexion> estado_;
    int quedan_;
};

// "Default" logs in with user and password (LOGIN, else PLAIN); "SSL" takes
// the SASL mechanism the library suggests among those both sides know.  One
// mechanism only: a wrong password tried again with a second one is a
// second failed login, which a server may count towards locking the account.
class Autenticador : public vmime::security::sasl::defaultSASLAuthenticator
{
public:
    Autenticador(const CuentaSmtp &c, std::shared_ptr<EstadoConexion> estado)
        : usuario_(Utf8(c.usuario))
        , password_(Utf8(c.password))
        , modo_(c.autenticacion)
        , estado_(std::move(estado))
    {
    }

    // Gives back one wrapped mechanism or none. The choice is also the moment at which the login
    // counts as attempted.
    const std::vector<MecanismoSasl> getAcceptableMechanisms(const std::vector<MecanismoSasl> &disponibles,
                                                             MecanismoSasl sugerido) const override
    {
        MecanismoSasl elegido;
        if (modo_ != AutenticacionSmtp::Default) {
            // The base class puts the suggested mechanism at the front of its list, so the first
            // one is taken and the others are dropped.
            const auto r = defaultSASLAuthenticator::getAcceptableMechanisms(disponibles, sugerido);
            if (!r.empty())
                elegido = r.front();
        } else {
            // The outer loop sets the preference: a server that lists PLAIN before LOGIN still
            // gets LOGIN. Testing `elegido` keeps the first match.
            for (const char *nombre : {"LOGIN", "PLAIN"})
                for (const auto &m : disponibles)
                    if (!elegido && m->getName() == nombre)
                        elegido = m;
        }
        // With an empty list the login fails while intentoLogin is still false, and by that
        // Error() tells «no known mechanism» from a wrong password.
        if (!elegido)
            return {};
        estado_->intentoLogin = true;
        return {vmime::make_shared<MecanismoAcotado>(elegido, estado_)};
    }
    const vmime::string getUsername() const override { return usuario_; }
    const vmime::string getPassword() const override { return password_; }

private:
    std::string usuario_, password_;
    AutenticacionSmtp modo_;
    std::shared_ptr<EstadoConexion> estado_;
};

vmime::mailbox Buzon(const QString &correo, const QString &nombre = {})
{
    if (nombre.isEmpty())
        return vmime::mailbox(Utf8(correo));
    // One word for the whole name: split into words, the library doubles the
    // blank before an encoded one.
    return vmime::mailbox(vmime::text(vmime::word(Utf8(nombre), vmime::charsets::UTF_8)), Utf8(correo));
}

// Bare addresses without a display name, in the order given.
vmime::addressList Direcciones(const QStringList &correos)
{
    vmime::addressList l;
    for (const QString &c : correos)
        l.appendAddress(vmime::make_shared<vmime::mailbox>(Buzon(c)));
    return l;
}

// Builds a multipart/mixed message: the text first, then one part for each attachment, in order.
// The Cco addresses are not written in any header, or the other recipients would read them;
// envia() puts them in the envelope only. Throws ErrorSmtp when an attachment cannot be opened.
vmime::shared_ptr<vmime::message> ConstruyeMensaje(const MensajeCorreo &m)
{
    auto msg = vmime::make_shared<vmime::message>();
    auto h = msg->getHeader();
    // The subject and the sender's name pass through SinControles because a line break in either
    // would end the header and turn the rest of the text into another one.
    h->Subject()->setValue(*vmime::text::newFromString(Utf8(SinControles(m.asunto, u' ')), vmime::charsets::UTF_8));
    h->From()->setValue(Buzon(m.correoRemitente, SinControles(m.nombreRemitente, u' ')));
    // An address header without addresses is not valid, so an empty list gets no header at all;
    // the same goes for Cc.
    if (!m.para.isEmpty())
        h->To()->setValue(Direcciones(m.para));
    if (!m.cc.isEmpty())
        h->Cc()->setValue(Direcciones(m.cc));
    // The date and the Message-ID are made anew at each call, so building the same message twice
    // does not give the same bytes.
    h->Date()->setValue(vmime::datetime::now());
    h->MessageId()->setValue(vmime::messageId::generateId());
    h->MimeVersion()->setValue(vmime::string("1.0"));
    h->ContentType()->setValue(vmime::mediaType("multipart", "mixed"));

    auto texto = vmime::make_shared<vmime::bodyPart>();
    auto ht = texto->getHeader();
    ht->ContentType()->setValue(vmime::mediaType(Utf8(m.tipoCuerpo)));
    // Must agree with the bytes of the body, which Utf8() produces below.
    vmime::dynamicCast<vmime::contentTypeField>(ht->ContentType())->setCharset(vmime::charset(vmime::charsets::UTF_8));
    // Keeps the body in short ASCII lines, so accented text also passes through servers that take
    // only seven bits.
    ht->ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::QUOTED_PRINTABLE));
    texto->getBody()->setContents(vmime::make_shared<vmime::stringContentHandler>(Utf8(m.cuerpo)));
    msg->getBody()->appendPart(texto);

    for (const AdjuntoCorreo &a : m.adjuntos) {
        // The test is for null and not for empty: data that are empty but not null are sent as a
        // file of zero bytes, and only a null array has the file read from `ruta`.
        QByteArray bytes = a.datos;
        if (bytes.isNull()) {
            // Opened while the message is being built, which envia() does before it sends: a
            // missing file stops the message before the server hears of it.
            QFile f(a.ruta);
            if (!f.open(QIODevice::ReadOnly))
                throw ErrorSmtp(
                    QStringLiteral("No se pudo leer el archivo adjunto %1: %2").arg(a.ruta, f.errorString()));
            bytes = f.readAll();
        }
        auto parte = vmime::make_shared<vmime::bodyPart>();
        auto hp = parte->getHeader();
        // A file name is the sender's to choose: nothing in it may end the
        // header line.  Outside ASCII it goes encoded (RFC 2231, with the
        // RFC 2047 form beside it for older readers).
        const vmime::word nombre(Utf8(SinControles(a.nombre, u'_')), vmime::charsets::UTF_8);
        hp->ContentType()->setValue(vmime::mediaType(Utf8(a.tipo)));
        // The name goes in twice, here as «name» and below as the disposition's file name, because
        // some mail readers look only at this one.
        vmime::dynamicCast<vmime::parameterizedHeaderField>(hp->ContentType())
            ->appendParameter(vmime::make_shared<vmime::parameter>("name", nombre));
        hp->ContentDisposition()->setValue(vmime::contentDisposition(vmime::contentDispositionTypes::ATTACHMENT));
        vmime::dynamicCast<vmime::contentDispositionField>(hp->ContentDisposition())->setFilename(nombre);
        hp->ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::BASE64));
        // Copied with its length, so that zero bytes inside the file do not cut it short.
        parte->getBody()->setContents(vmime::make_shared<vmime::stringContentHandler>(
            std::string(bytes.constData(), static_cast<size_t>(bytes.size()))));
        msg->getBody()->appendPart(parte);
    }
    return msg;
}

// VMime reports a refused connection as "Connection timed out" and a name
// that does not resolve in the resolver's English.  After such a failure the
// cause is found again with one plain attempt of our own, so the clerk reads
// which setting to look at.  Empty text when that attempt got through.
QString CausaSinConexion(const QString &host, int puerto, int esperaMs)
{
    const QString servidor = QStringLiteral("%1:%2").arg(host).arg(puerto);
    // Both IPv4 and IPv6 addresses are asked for, and the loop below tries them in the resolver's
    // order.
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo *lista = nullptr;
    // A name with accents is looked up in its ASCII form. The conversion gives an empty result for
    // a name it does not accept; then the name is asked as typed.
    QByteArray nombre = QUrl::toAce(host);
    if (nombre.isEmpty())
        nombre = host.toUtf8();
    const int g = ::getaddrinfo(nombre.constData(), QByteArray::number(puerto).constData(), &pista, &lista);
    // The resolver could not answer for now, which points to the network; the other failures are
    // reported as a wrong name in the settings. Neither return has a list to free.
    if (g == EAI_AGAIN)
        return QStringLiteral("No se pudo consultar el nombre del servidor «%1»: revise la conexión de red.").arg(host);
    if (g != 0)
        return QStringLiteral("No se encontró el servidor «%1»: el nombre no existe (revise «SMTP Host»).").arg(host);
    // Holds the outcome of the last address tried, and a success sets it to 0 and ends the loop.
    // If the first address refuses and the second does not answer, the text speaks of the timeout.
    int error = 0;
    for (addrinfo *ai = lista; ai; ai = ai->ai_next) {
        // Non-blocking, so that connect() returns at once and poll() limits the wait.
        const int fd = ::socket(ai->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = errno;
            continue;
        }
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
            error = 0;
        } else if (errno != EINPROGRESS) {
            error = errno;
        } else {
            pollfd p{fd, POLLOUT, 0};
            // Waits between 0.1 and 10 seconds for each address, as this comes on top of an
            // attempt that has already failed: a setting of 60000 ms waits 10000 here.
            const int r = ::poll(&p, 1, std::clamp(esperaMs, 100, 10000));
            // A socket that becomes writable has finished connecting, well or badly. SO_ERROR
            // tells which, written straight into `error`: 0 when connected, ECONNREFUSED when
            // refused.
            socklen_t largo = sizeof error;
            if (r == 0)
                error = ETIMEDOUT;
            else if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &largo) < 0)
                error = errno;
        }
        ::close(fd);
        if (error == 0)
            break;
    }
    ::freeaddrinfo(lista);
    switch (error) {
    case 0:
        // With no cause to name, Error() falls back on the library's own text.
        return {};
    case ECONNREFUSED:
        return QStringLiteral("%1 rechazó la conexión: no hay un servidor de correo en el puerto %2 "
                              "(revise «Puerto» y «SMTP Host»).")
            .arg(host)
            .arg(puerto);
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
        return QStringLiteral("No hay ruta de red hacia %1: revise la conexión de red o «SMTP Host».").arg(servidor);
    case ETIMEDOUT:
        // Divided as a floating number, so 1500 ms reads as 1.5 seconds and not as 1.
        return QStringLiteral("El servidor %1 no respondió en %2 segundos.").arg(servidor).arg(esperaMs / 1000.0);
    default:
        return QStringLiteral("No se pudo conectar con %1 (error %2 del sistema).").arg(servidor).arg(error);
    }
}

}  // namespace

AutenticacionSmtp AutenticacionDeTexto(const QString &texto)
{
    if (texto.compare(QLatin1String("Ninguna"), Qt::CaseInsensitive) == 0)
        return AutenticacionSmtp::Ninguna;
    if (texto.compare(QLatin1String("SSL"), Qt::CaseInsensitive) == 0)
        return AutenticacionSmtp::SSL;
    // An empty or unknown text also ends here, so a mistyped setting asks for a login instead of
    // silently doing without one.
    return AutenticacionSmtp::Default;
}

QString TextoDeAutenticacion(AutenticacionSmtp a)
{
    switch (a) {
    case AutenticacionSmtp::Ninguna:
        return QStringLiteral("Ninguna");
    case AutenticacionSmtp::SSL:
        return QStringLiteral("SSL");
    default:
        return QStringLiteral("Default");
    }
}

TlsSmtp TlsDeTexto(const QString &texto)
{
    // Compared with the texts of TextoDeTls(), so that reading and writing share one spelling. A
    // value added to TlsSmtp must go into this list and into that switch, or it would be written
    // as «No» and not read back as itself.
    for (TlsSmtp t : {TlsSmtp::No, TlsSmtp::Explicito, TlsSmtp::Implicito})
        if (texto.compare(TextoDeTls(t), Qt::CaseInsensitive) == 0)
            return t;
    // «Requerido» itself comes here together with whatever is not recognized, so a typing mistake
    // asks for encryption instead of dropping it.
    return TlsSmtp::Requerido;
}

QString TextoDeTls(TlsSmtp t)
{
    switch (t) {
    case TlsSmtp::Explicito:
        return QStringLiteral("Explicito");
    case TlsSmtp::Implicito:
        return QStringLiteral("Implicito");
    case TlsSmtp::Requerido:
        return QStringLiteral("Requerido");
    default:
        return QStringLiteral("No");
    }
}

bool HostLocal(const QString &host)
{
    const QString h = host.trimmed();
    return h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || h == QLatin1String("127.0.0.1")
           || h == QLatin1String("::1");
}

ErrorSmtp::ErrorSmtp(const QString &motivo, FallaSmtp falla)
    : ErrorMotivo(QString(), motivo)
    , falla_(falla)
{
}

// What the client keeps from one call to the next. The verifier and the state are held beside the
// transport because Error() reads them after the library has thrown.
struct ClienteSmtp::Privado
{
    CuentaSmtp cuenta;
    std::function<bool()> cancelado;
    vmime::shared_ptr<vmime::net::session> sesion;
    vmime::shared_ptr<vmime::net::transport> transporte;
    vmime::shared_ptr<Verificador> verificador;
    // Present from the start, so Error() can read it without a test; conecta() puts a new one in
    // place, so that the flags of an earlier connection do not explain a later failure.
    std::shared_ptr<EstadoConexion> estado = std::make_shared<EstadoConexion>();

    // Whether a login goes only over an encrypted connection: any login,
    // except to a relay on this computer.
    bool SoloCifrado() const { return cuenta.autenticacion != AutenticacionSmtp::Ninguna && !HostLocal(cuenta.host); }

    // The Spanish reason of a failure of the library.
    ErrorSmtp Error(const vmime::exception &e) const
    {
        // The order of these tests decides the text. The certificate's reason comes first because
        // the library may report the refusal as a general failure of TLS or of the connection.
        if (verificador && !verificador->motivo().isEmpty())
            return ErrorSmtp(verificador->motivo());
        // Before the timeout, since a cancelled wait sets `agotado` as well and would read as a
        // silent server.
        if (cancelado && cancelado())
            return ErrorSmtp(QStringLiteral("Operación cancelada."));
        const QString servidor = QStringLiteral("%1:%2").arg(cuenta.host).arg(cuenta.puerto);
        // The flag covers a timeout during the login whose exception lost its type on the way up.
        if (estado->agotado || dynamic_cast<const vmime::exceptions::operation_timed_out *>(&e))
            return ErrorSmtp(QStringLiteral("El servidor %1 no respondió en %2 segundos.")
                                 .arg(servidor)
                                 .arg(cuenta.esperaMs / 1000.0),
                             FallaSmtp::SinRespuesta);
        if (!estado->pasosDeMas.isEmpty())
            return ErrorSmtp(QStringLiteral("El servidor %1 no terminó el inicio de sesión: pidió más pasos de los que "
                                            "tiene «%2».")
                                 .arg(servidor, estado->pasosDeMas));
        if (auto *c = dynamic_cast<const vmime::exceptions::command_error *>(&e)) {
            // With «Explicito» this failure arrives only when conecta() made TLS compulsory, that
            // is, when a login to another computer would follow; hence the text about the
            // password.
            if (c->command() == "STARTTLS" && cuenta.tls == TlsSmtp::Explicito)
                return ErrorSmtp(QStringLiteral("El servidor %1 no ofrece TLS (STARTTLS) y la contraseña no se envía "
                                                "sin cifrar: elija «Implicito» en «Usar TLS» (puerto 465) si el "
                                                "servidor lo admite, o «Ninguna» en «Autenticación» si no pide "
                                                "contraseña.")
                                     .arg(servidor));
            if (c->command() == "STARTTLS")
                return ErrorSmtp(QStringLiteral("El servidor %1 no ofrece TLS (STARTTLS) y la conexión lo requiere: %2")
                                     .arg(servidor, DeUtf8(c->response())));
            return ErrorSmtp(
                QStringLiteral("El servidor rechazó %1: %2").arg(DeUtf8(c->command()), DeUtf8(c->response())));
        }
        if (dynamic_cast<const vmime::exceptions::authentication_error *>(&e)) {
            // Only a login that was really attempted is marked FallaSmtp::Login. Without a common
            // mechanism no password was sent, and the user's data are not to blame.
            if (estado->intentoLogin)
                return ErrorSmtp(
                    QStringLiteral("El servidor %1 rechazó el inicio de sesión: usuario o contraseña incorrectos.")
                        .arg(servidor),
                    FallaSmtp::Login);
            return ErrorSmtp(QStringLiteral("El servidor %1 rechazó el inicio de sesión: no ofrece ningún tipo de "
                                            "autenticación que este programa conozca%2.")
                                 .arg(servidor, cuenta.autenticacion == AutenticacionSmtp::Default
                                                    ? QStringLiteral(" (LOGIN o PLAIN)")
                                                    : QString()));
        }
        if (auto *g = dynamic_cast<const vmime::exceptions::connection_greeting_error *>(&e))
            return ErrorSmtp(
                QStringLiteral("El servidor %1 no aceptó la conexión: %2").arg(servidor, DeUtf8(g->response())));
        if (dynamic_cast<const vmime::exceptions::tls_exception *>(&e))
            return ErrorSmtp(QStringLiteral("No se pudo establecer la conexión segura (TLS) con %1: %2")
                                 .arg(servidor, DeUtf8(e.what())));
        if (dynamic_cast<const vmime::exceptions::connection_error *>(&e)) {
            // Makes a second connection attempt, so producing this text can take up to ten seconds
            // for each address of the host, besides the name look-up.
            const QString causa = CausaSinConexion(cuenta.host, cuenta.puerto, cuenta.esperaMs);
            if (!causa.isEmpty())
                return ErrorSmtp(causa, FallaSmtp::SinRespuesta);
            QString detalle = DeUtf8(e.what());
            // The exception nested in this one, when there is one, tells the cause more closely.
            if (e.other())
                detalle = DeUtf8(e.other()->what());
            return ErrorSmtp(QStringLiteral("No se pudo conectar con %1: %2").arg(servidor, detalle),
                             FallaSmtp::SinRespuesta);
        }
        // After the more precise causes, because the flag stays set once the connection has
        // broken, whatever exception comes later.
        if (estado->perdida || dynamic_cast<const vmime::exceptions::socket_exception *>(&e))
            // The library's text is the system's English ("ENOTCONN: not connected").
            return ErrorSmtp(
                QStringLiteral("Se perdió la conexión con %1: el servidor la cerró o la red falló.").arg(servidor),
                FallaSmtp::SinRespuesta);
        return ErrorSmtp(QStringLiteral("Error de correo con %1: %2").arg(servidor, DeUtf8(e.what())));
    }
};

ClienteSmtp::ClienteSmtp(CuentaSmtp cuenta, std::function<bool()> cancelado)
    : d(std::make_unique<Privado>())
{
    // Before any other use of the library, which takes its sockets, host name and clock from this
    // handler. No connection is made yet.
    IniciaVmime();
    d->cuenta = std::move(cuenta);
    d->cancelado = std::move(cancelado);
}

ClienteSmtp::~ClienteSmtp()
{
    // Lets no library error out, as a destructor must not throw.
    desconecta();
}

void ClienteSmtp::conecta()
{
    // Calling again reconnects: the earlier connection is closed first, even if the checks below
    // then refuse the account.
    desconecta();
    const CuentaSmtp &c = d->cuenta;
    // Checked before the conversion to the library's 16-bit port, which would wrap around: 65561
    // would become 25.
    if (c.puerto < 1 || c.puerto > 65535)
        throw ErrorSmtp(
            QStringLiteral("El puerto %1 no es válido: debe ser un número del 1 al 65535 (revise «Puerto»).")
                .arg(c.puerto));
    // Refused before any traffic. «No» goes through only without a login or with the relay on this
    // computer.
    if (c.tls == TlsSmtp::No && d->SoloCifrado())
        throw ErrorSmtp(QStringLiteral("La contraseña no se envía sin cifrar a %1: elija «Requerido» (puerto 587) o "
                                       "«Implicito» (puerto 465) en «Usar TLS», o «Ninguna» en «Autenticación» si "
                                       "el servidor no pide contraseña.")
                            .arg(c.host));
    try {
        d->sesion = vmime::net::session::create();
        // «Implicito» is encrypted from the first byte, through the smtps scheme; STARTTLS
        // therefore stays off for it below.
        const bool implicito = c.tls == TlsSmtp::Implicito;
        vmime::utility::url url(implicito ? "smtps" : "smtp", Utf8(c.host), static_cast<vmime::port_t>(c.puerto));
        // Must come before the authenticator and the two factories, which keep this pointer:
        // created after them, they would write into the old state and Error() would read an empty
        // one.
        d->estado = std::make_shared<EstadoConexion>();
        d->transporte = d->sesion->getTransport(url, vmime::make_shared<Autenticador>(c, d->estado));
        auto &t = *d->transporte;
        t.setProperty("server.address", Utf8(c.host));
        t.setProperty("server.port", c.puerto);
        // Asks for STARTTLS. «Requerido» makes it compulsory below; «Explicito» does so only when
        // a login goes to another computer, and otherwise carries on without it if the server does
        // not offer it.
        t.setProperty("connection.tls", c.tls == TlsSmtp::Explicito || c.tls == TlsSmtp::Requerido);
        // "Explicito" may go on in plain text only when no password follows:
        // otherwise anyone in the path could strip the STARTTLS offer.
        t.setProperty("connection.tls.required",
                      c.tls == TlsSmtp::Requerido || (c.tls == TlsSmtp::Explicito && d->SoloCifrado()));
        t.setProperty("options.need-authentication", c.autenticacion != AutenticacionSmtp::Ninguna);
        t.setProperty("options.sasl", true);
        // Otherwise a failed SASL login would be followed by the library's own plain one, a second
        // attempt that the authenticator's limit to one mechanism is there to prevent.
        t.setProperty("options.sasl.fallback", false);
        // A new one for each connection: a reason left from an earlier refusal would come first in
        // Error() and hide the real cause.
        d->verificador = vmime::make_shared<Verificador>(c.host, c.ca);
        t.setCertificateVerifier(d->verificador);
        t.setTimeoutHandlerFactory(vmime::make_shared<FabricaVigia>(c.esperaMs, d->cancelado, d->estado));
        t.setSocketFactory(vmime::make_shared<FabricaSocket>(d->estado));
        // Connection, greeting, TLS and login all happen in this call, so the properties and
        // handlers above must be set by now.
        t.connect();
    } catch (const vmime::exception &e) {
        const ErrorSmtp error = d->Error(e);
        // With the transport gone, conectado() answers false and envia() refuses, instead of both
        // working on a half-made connection.
        d->transporte.reset();
        throw error;
    } catch (const std::exception &e) {
        d->transporte.reset();
        throw ErrorSmtp(QStringLiteral("Error de correo: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

bool ClienteSmtp::conectado() const
{
    // The question itself may throw on a broken connection; that counts as not connected.
    try {
        return d->transporte && d->transporte->isConnected();
    } catch (const std::exception &) {
        return false;
    }
}

void ClienteSmtp::envia(const MensajeCorreo &m)
{
    // Only tells whether conecta() succeeded. A connection the server has closed since then shows
    // up in send() below.
    if (!d->transporte)
        throw ErrorSmtp(QStringLiteral("No hay conexión con el servidor de correo."));
    // Every address of the envelope checked here, whoever built the message:
    // the library would otherwise send a malformed one on as it could.
    MensajeCorreo limpio = m;
    bool utf8 = false;
    QString conAcentos;
    // Replaces each address by its normalized form, so that headers and envelope carry the same
    // text. The first one that is not valid ends the call with nothing sent.
    const auto revisa = [&](QString &correo) {
        const std::optional<QString> n = NormalizaCorreo(correo);
        if (!n)
            throw ErrorSmtp(QStringLiteral("La dirección «%1» no es válida.").arg(correo));
        // One such address is enough to need the extension, and the first is kept to name it in
        // the error.
        if (CorreoUtf8(*n) && !utf8) {
            utf8 = true;
            conAcentos = *n;
        }
        correo = *n;
    };
    revisa(limpio.correoRemitente);
    for (QStringList *l : {&limpio.para, &limpio.cc, &limpio.cco})
        for (QString &c : *l)
            revisa(c);
    if (utf8) {
        auto smtp = vmime::dynamicCast<vmime::net::smtp::SMTPTransport>(d->transporte);
        // Without an SMTP connection to ask, the extension counts as not offered. Asking before
        // send() means the server does not get a message begun and then dropped.
        if (!smtp || !smtp->getConnection() || !smtp->getConnection()->hasExtension("SMTPUTF8"))
            throw ErrorSmtp(QStringLiteral("El servidor %1:%2 no admite direcciones con caracteres fuera de ASCII "
                                           "(SMTPUTF8): %3")
                                .arg(d->cuenta.host)
                                .arg(d->cuenta.puerto)
                                .arg(conAcentos));
    }
    // Built from the normalized copy and not from `m`. An unreadable attachment throws here, with
    // the connection still as it was.
    const auto msg = ConstruyeMensaje(limpio);
    // The envelope, which decides who receives the message: To, Cc and also Cco, whose addresses
    // appear nowhere else.
    vmime::mailboxList destinatarios;
    for (const QStringList *l : {&limpio.para, &limpio.cc, &limpio.cco})
        for (const QString &c : *l)
            destinatarios.appendMailbox(vmime::make_shared<vmime::mailbox>(Buzon(c)));
    try {
        d->transporte->send(msg, Buzon(limpio.correoRemitente), destinatarios);
    } catch (const vmime::exception &e) {
        // Unlike in conecta(), the transport is kept: the caller can ask conectado() whether to go
        // on with the next message or to connect again.
        throw d->Error(e);
    } catch (const std::exception &e) {
        throw ErrorSmtp(QStringLiteral("Error de correo: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void ClienteSmtp::desconecta()
{
    // Nothing to do before the first connection, after a failed one or on a second call.
    if (!d->transporte)
        return;
    try {
        if (d->transporte->isConnected())
            d->transporte->disconnect();
    } catch (const std::exception &) {
        // The server may have gone already; nothing is left to tidy.
    }
    // Done also when closing failed, so the client ends up disconnected in either case and
    // conecta() can start afresh.
    d->transporte.reset();
    d->sesion.reset();
}

// Uses the builder of envia(), but takes the addresses as they come, without checking or
// normalizing them. The Cco recipients do not appear in the result, and an attachment that cannot
// be opened throws ErrorSmtp.
QByteArray GeneraMensaje(const MensajeCorreo &mensaje)
{
    // No client need exist when this is called, so the handler that the Message-ID and the date
    // depend on is set up here too.
    IniciaVmime();
    const std::string s = ConstruyeMensaje(mensaje)->generate();
    // Copied with its length, so the result does not depend on `s`, which ends with this call.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
