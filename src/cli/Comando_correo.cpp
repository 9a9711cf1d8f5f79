// vexilo correo: the receipt mailing run of the window's " Correo > " page,
// with the account of mail_cfg.txt, printing the log lines as they come.

#include "cli/Comandos.h"
#include "mail/ClienteSmtp.h"
#include "mail/Directorio.h"
#include "mail/EnvioCorreos.h"
#include "mail/Llavero.h"
#include "shell/Catalogos.h"
#include "shell/Configuracion.h"
#include "shell/Rutas.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// One line from the terminal without echo, or from standard input when it
// is not a terminal (a pipe).
QString PidePassword(const QString &cuenta)
{
    std::string linea;
    if (::isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "Password de %s: ", cuenta.toUtf8().constData());
        std::fflush(stderr);
        termios antes{};
        ::tcgetattr(STDIN_FILENO, &antes);
        termios sinEco = antes;
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
        std::getline(std::cin, linea);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
        std::fprintf(stderr, "\n");
    } else {
        std::getline(std::cin, linea);
    }
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    return QString::fromStdString(linea);
}

int correo(const QStringList &argumentos)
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
        return 2;
    }
    ConfigCorreo cfg;
    const QString rutaCfg = DirConfiguracion() + QStringLiteral("mail_cfg.txt");
    if (!CargaCorreo(rutaCfg, cfg)) {
        Avisa(QStringLiteral("no existe %1: configure la cuenta de correo en la ventana").arg(rutaCfg));
        return 2;
    }
    if (cfg.quien_envia.trimmed().isEmpty()) {
        Avisa(QStringLiteral("Es necesario poner el correo de quien envia."));
        return 2;
    }
    o.prueba = prueba;
    o.retrasoMs = retraso;
    o.asunto = cfg.asunto;
    o.correoRemitente = cfg.quien_envia;
    o.nombreRemitente = cfg.nombre;
    o.cc = cfg.cc;
    o.cco = cfg.cco;
    CuentaSmtp &c = o.cuenta;
    c.host = cfg.host.trimmed();
    c.usuario = cfg.usuario;
    c.autenticacion = AutenticacionDeTexto(cfg.autenticacion);
    c.tls = TlsDeTexto(cfg.tls);
    c.ca = cfg.ca;
    if (!cfg.puerto.trimmed().isEmpty()) {
        bool ok = false;
        c.puerto = cfg.puerto.trimmed().toInt(&ok);
        if (!ok) {
            Avisa(QStringLiteral("el puerto de %1 no es un número: %2").arg(rutaCfg, cfg.puerto));
            return 2;
        }
    } else if (c.tls == TlsSmtp::Implicito) {
        c.puerto = 465;
    }
    if (!prueba) {
        if (c.host.isEmpty() || (c.autenticacion != AutenticacionSmtp::Ninguna && c.usuario.isEmpty())) {
            Avisa(QStringLiteral("Necesita dar los datos de su servidor de correo."));
            return 2;
        }
        if (c.autenticacion != AutenticacionSmtp::Ninguna) {
            c.password = LeePasswordLlavero(ClaveLlavero(c.usuario, c.host));
            if (c.password.isEmpty())
                c.password = cfg.password;  // a file from an older version
            if (c.password.isEmpty())
                c.password = PidePassword(c.usuario + QLatin1Char('@') + c.host);
        }
    }

    Catalogos catalogos;
    catalogos.carga(DirPrograma());
    o.catalogos = &catalogos;
    o.interrumpido = [] { return Interrumpido.load(); };

    const ResultadoEnvio r = EnviaRecibos(archivos, o, [](const AvanceEnvio &a) {
        for (const QString &l : a.lineas)
            std::fprintf(stdout, "%s\n", l.toUtf8().constData());
        std::fflush(stdout);
        return !Interrumpido.load();
    });
    if (r.cancelado)
        return 130;
    return r.fallidos + r.sinCorreo + r.ilegibles > 0 ? 1 : 0;
}

RegistroComando
    r("correo",
      "correo --directorio DIR.txt [--prueba] [--retraso MS] [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] "
      "ARCHIVO...",
      &correo);

}  // namespace
