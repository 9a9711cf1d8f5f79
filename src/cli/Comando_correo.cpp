// vexilo correo: the receipt mailing run of the window's " Correo > " page,
// with the account of mail_cfg.txt, printing the log lines as they come.
// The password comes from VEXILO_SMTP_PASSWORD, the system's key store or the
// terminal, never from mail_cfg.txt.  Exit status: 0 every receipt mailed,
// 1 some not, 2 usage or nothing could be started, 130 interrupted (also at
// the password prompt).

#include "cli/Comandos.h"
#include "mail/ClienteSmtp.h"
#include "mail/CuentaCorreo.h"
#include "mail/Directorio.h"
#include "mail/EnvioCorreos.h"
#include "mail/Llavero.h"
#include "shell/Catalogos.h"
#include "shell/Configuracion.h"
#include "shell/Rutas.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One line from standard input, read in pieces so that Ctrl-C ends the wait
// at once (the signal handler only raises Interrumpido and the read would
// go on).  nullopt when interrupted.
std::optional<std::string> LeeLinea()
{
    std::string linea;
    for (;;) {
        if (Interrumpido.load())
            return std::nullopt;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r == 0 || (r < 0 && errno == EINTR))
            continue;
        if (r < 0)
            return linea;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            return linea;
        linea += c;
    }
}

// One line from the terminal without echo, or from standard input when it
// is not a terminal (a pipe).  nullopt when Ctrl-C ends the wait; the echo
// comes back either way.
std::optional<QString> PidePassword(const QString &cuenta)
{
    std::optional<std::string> linea;
    if (::isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "Password de %s: ", cuenta.toUtf8().constData());
        std::fflush(stderr);
        termios antes{};
        ::tcgetattr(STDIN_FILENO, &antes);
        termios sinEco = antes;
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
        linea = LeeLinea();
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
        std::fprintf(stderr, "\n");
    } else {
        linea = LeeLinea();
    }
    if (!linea)
        return std::nullopt;
    if (!linea->empty() && linea->back() == '\r')
        linea->pop_back();
    return QString::fromStdString(*linea);
}

// A password that a file of an older version still holds: into the key store
// and out of the file, telling the clerk.  Without a key store it stays where
// it is, unused, with a word on what to do.
void MudaPassword(const QString &rutaCfg, ConfigCorreo &cfg, const CuentaSmtp &c)
{
    if (!c.host.isEmpty() && !c.usuario.isEmpty()
        && GuardaPasswordLlavero(ClaveLlavero(c.usuario, c.host), cfg.password)) {
        cfg.password.clear();
        QString error;
        if (GuardaCorreo(rutaCfg, cfg, &error))
            Avisa(QStringLiteral("la contraseña que %1 guardaba sin cifrar se pasó al almacén de contraseñas del "
                                 "sistema y se borró del archivo")
                      .arg(rutaCfg));
        else
            Avisa(QStringLiteral("la contraseña de %1 se pasó al almacén de contraseñas del sistema, pero no se pudo "
                                 "borrar del archivo: %2")
                      .arg(rutaCfg, error));
        return;
    }
    Avisa(QStringLiteral("%1 guarda la contraseña sin cifrar y no se usa: no hubo almacén de contraseñas del sistema "
                         "que la recibiera. Bórrela del archivo (línea «password=») y dé la contraseña en la terminal "
                         "o en VEXILO_SMTP_PASSWORD")
              .arg(rutaCfg));
}

Desenlace correo(const QStringList &argumentos)
{
    const QString cmd = QStringLiteral("correo");
    OpcionesLeidas leidas;
    if (const auto fin = LeeOpciones(cmd, argumentos,
                                     {.banderas = {QStringLiteral("--prueba")},
                                      .conValor = {QStringLiteral("--directorio"), QStringLiteral("--retraso")}},
                                     leidas))
        return *fin;
    const QString directorio = leidas.valor("--directorio");
    const bool prueba = leidas.tiene("--prueba");
    const QStringList archivos = leidas.rutas;
    int retraso = 0;
    if (leidas.valores.count(QStringLiteral("--retraso"))) {
        const QString v = leidas.valor("--retraso");
        bool ok = false;
        retraso = v.toInt(&ok);
        if (!ok || retraso < 0)
            return ErrorDeUso(cmd, QStringLiteral("--retraso espera milisegundos: %1").arg(v));
    }
    if (directorio.isEmpty())
        return ErrorDeUso(cmd, QStringLiteral("falta --directorio"));

    OpcionesEnvio o;
    CodificacionDirectorio cod{};
    QString error;
    if (!LeeDirectorio(directorio, o.directorio, cod, &error)) {
        Avisa(error);
        return Desenlace::NadaSeLeyo();
    }
    ConfigCorreo cfg;
    const QString rutaCfg = RutaConfiguracion(QStringLiteral("mail_cfg.txt"));
    if (rutaCfg.isEmpty()) {
        Avisa(QStringLiteral("no hay carpeta de ajustes con la cuenta de correo (falta HOME)"));
        return Desenlace::DeUso();
    }
    if (!CargaCorreo(rutaCfg, cfg)) {
        Avisa(QStringLiteral("no existe %1: configure la cuenta de correo en la ventana").arg(rutaCfg));
        return Desenlace::DeUso();
    }
    if (cfg.quien_envia.trimmed().isEmpty()) {
        Avisa(QStringLiteral("Es necesario poner el correo de quien envia."));
        return Desenlace::DeUso();
    }
    o.prueba = prueba;
    o.retrasoMs = retraso;
    o.asunto = cfg.asunto;
    o.correoRemitente = cfg.quien_envia;
    o.nombreRemitente = cfg.nombre;
    o.cc = cfg.cc;
    o.cco = cfg.cco;
    // No picture is left beside the receipts: it goes from memory.
    o.escribeJpg = false;
    CuentaSmtp &c = o.cuenta;
    QString motivo;
    if (!CuentaDeConfig(cfg, c, &motivo)) {
        Avisa(rutaCfg + QStringLiteral(": ") + motivo);
        return Desenlace::DeUso();
    }
    motivo = RevisaRemitentes(o);
    if (!motivo.isEmpty()) {
        Avisa(rutaCfg + QStringLiteral(": ") + motivo);
        return Desenlace::DeUso();
    }
    if (!prueba) {
        if (!cfg.password.isEmpty())
            MudaPassword(rutaCfg, cfg, c);
        if (c.host.isEmpty() || (c.autenticacion != AutenticacionSmtp::Ninguna && c.usuario.isEmpty())) {
            Avisa(QStringLiteral("Necesita dar los datos de su servidor de correo."));
            return Desenlace::DeUso();
        }
        if (c.autenticacion != AutenticacionSmtp::Ninguna) {
            c.password = qEnvironmentVariable("VEXILO_SMTP_PASSWORD");
            if (c.password.isEmpty())
                c.password = LeePasswordLlavero(ClaveLlavero(c.usuario, c.host));
            if (c.password.isEmpty()) {
                const std::optional<QString> p = PidePassword(c.usuario + QLatin1Char('@') + c.host);
                if (!p)
                    return Desenlace::Interrupcion();
                c.password = *p;
            }
        }
    }

    Catalogos catalogos;
    catalogos.carga();
    o.catalogos = &catalogos;
    o.interrumpido = [] { return Interrumpido.load(); };

    const ResultadoEnvio r = EnviaRecibos(archivos, o, [](const Avance &a) {
        for (const QString &l : a.lineas)
            std::fprintf(stdout, "%s\n", l.toUtf8().constData());
        std::fflush(stdout);
        return !Interrumpido.load();
    });
    if (r.cancelado)
        return Desenlace::Interrupcion();
    return Desenlace::DeEntradas(archivos.size(), 0, r.noEnviados());
}

RegistroComando registroCorreo(
    "correo",
    "correo --directorio DIR.txt [--prueba] [--retraso MS] [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] "
    "ARCHIVO...",
    &correo);

}  // namespace
