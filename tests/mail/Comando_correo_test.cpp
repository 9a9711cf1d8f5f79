// vexilo correo, run from a copy of the program in a folder of its own so that
// it reads that folder's mail_cfg.txt.

#include "ServidorPrueba.h"
#include "Utilidades.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace prueba_correo;

namespace {

// Runs the real vexilo program as a child process with the correo subcommand and judges it from
// outside: exit status, both output streams, files left beside the receipts and messages a test
// SMTP server took. SetUp builds a throw-away install with program, data, directory and two
// receipts; a test then starts its server, writes the settings with Configura and calls Corre. The
// server has to come first, because its port goes into mail_cfg.txt. Status 0 stands for a
// complete run, 1 for one that left receipts unsent, 2 for a usage or settings error.
class ComandoCorreo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        programa_ = tmp_.filePath(QStringLiteral("vexilo"));
        ASSERT_TRUE(QFile::copy(pruebas::Binarios(QStringLiteral("vexilo")), programa_));
        // Its own folder, as an install beside its settings: the data go with it.
        for (const char *datos : {"catalogos", "imagenes", "xslt"})
            ASSERT_TRUE(QFile::link(pruebas::Binarios(QLatin1String(datos)), tmp_.filePath(QLatin1String(datos))));
        // The bytes E9 and F3 are é and ó in Latin-1, so this file is not UTF-8, unlike the
        // mail_cfg.txt that Configura writes. Of the two receipts made below, the first has its
        // RFC in this list.
        pruebas::Escribe(tmp_.filePath(QStringLiteral("dir.txt")),
                         "RFC,E-mail,Nombre(s)\r\nGOMJ850312AB1,jose@empresa.mx,Jos\xE9 G\xF3mez\r\n");
        for (const char *rfc : {"GOMJ850312AB1", "NADI850312AB1"})
            pruebas::Escribe(tmp_.filePath(QStringLiteral("r/%1.xml").arg(QLatin1String(rfc))),
                             pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"),
                                                 QStringLiteral("--rfc-receptor"), QLatin1String(rfc)}));
    }

    // mail_cfg.txt for a server on 127.0.0.1 at `puerto`; `cuenta` adds
    // or overrides keys (the first line of a key counts).
    void Configura(int puerto, const QString &cuenta = {}, const QString &password = {})
    {
        // `cuenta` goes in front because the first line of a key wins: with tls=No there, the
        // tls=Explicito further down is ignored. The arg calls bind to the literal alone, so a
        // percent sign in `cuenta` stays as it is, and %2 and %3 are filled in one pass.
        pruebas::Escribe(tmp_.filePath(QStringLiteral("mail_cfg.txt")),
                         (cuenta
                          + QStringLiteral("host=127.0.0.1\r\npuerto=%1\r\nusuario=nominas\r\npassword=%3\r\n"
                                           "quien_envia=nominas@empresa.mx\r\nnombre=N\xF3minas\r\nasunto=Recibo\r\n"
                                           "tls=Explicito\r\nautenticacion=Default\r\nca=%2/ca.pem\r\n")
                                .arg(puerto)
                                .arg(Certificados(), password))
                             .toUtf8());
    }

    QString Cfg() const
    {
        QFile f(tmp_.filePath(QStringLiteral("mail_cfg.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs the copied program to its end with `entrada` on its standard input and returns its exit
    // status. `salida` must point to an array; `errores` may be null, and the error text is then
    // dropped.
    int Corre(const QStringList &args, const QByteArray &entrada, QByteArray *salida, QByteArray *errores = nullptr)
    {
        pruebas::Salida s = pruebas::Ejecuta(programa_, QStringList{QStringLiteral("correo")} + args, entrada, 60);
        *salida = std::move(s.texto);
        if (errores)
            *errores = std::move(s.errores);
        return s.codigo;
    }

    QStringList Directorio() const
    {
        return {QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt"))};
    }

    // The order matters: first() is the receipt whose RFC has an address in dir.txt, the second
    // has none.
    QStringList Recibos() const
    {
        return {tmp_.filePath(QStringLiteral("r/GOMJ850312AB1.xml")),
                tmp_.filePath(QStringLiteral("r/NADI850312AB1.xml"))};
    }

    // gtest makes a fresh fixture for each test, hence a fresh folder; QTemporaryDir deletes it
    // with its contents when the fixture goes.
    QTemporaryDir tmp_;
    QString programa_;
};

}  // namespace

TEST_F(ComandoCorreo, EnviaConLaPasswordDeLaEntrada)
{
    ASSERT_FALSE(Certificados().isEmpty());
    // The user matches the one Configura writes. The password reaches the program through standard
    // input, since mail_cfg.txt carries a blank one here.
    ServidorSmtp s({QStringLiteral("starttls"), false, QStringLiteral("nominas"), QStringLiteral("clave"), {}, false});
    ASSERT_TRUE(s.listo());
    Configura(s.puerto());
    QByteArray salida;
    const int rc =
        Corre(QStringList{QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt"))} + Recibos(),
              "clave\n", &salida);
    // The second RFC is not in the directory: done, but not everything.
    EXPECT_EQ(rc, 1) << salida.constData();
    const QString texto = QString::fromUtf8(salida);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mensaje enviado OK a: jose@empresa.mx - ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("No tenemos el correo de: NADI850312AB1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de mensajes enviados: 1")));
    EXPECT_FALSE(texto.contains(QStringLiteral("clave")));
    const auto m = s.espera(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].value(QStringLiteral("asunto")).toString(), QStringLiteral("Recibo"));
}

TEST_F(ComandoCorreo, PruebaNoPideNadaNiEnviaYLoDice)
{
    // No server is started: a --prueba run is expected to finish without one, so the port only has
    // to fill the key.
    Configura(1);
    QByteArray salida;
    const int rc = Corre(Directorio() << QStringLiteral("--prueba") << Recibos().first(), {}, &salida);
    EXPECT_EQ(rc, 0) << salida.constData();
    EXPECT_TRUE(QFileInfo::exists(tmp_.filePath(QStringLiteral("r/GOMJ850312AB1.html"))));
    EXPECT_FALSE(QFileInfo::exists(tmp_.filePath(QStringLiteral("r/GOMJ850312AB1.jpg"))));
    const QString texto = QString::fromUtf8(salida);
    // The leading line break pins each text to the start of a line: the lines about sent messages
    // carry the Prueba prefix, while the count of unsent ones must come without it.
    EXPECT_TRUE(texto.contains(QStringLiteral("\nPrueba: Mensaje enviado OK a: jose@empresa.mx - ")))
        << salida.constData();
    EXPECT_TRUE(texto.contains(QStringLiteral("\nPrueba: Total de mensajes enviados: 1\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nTotal de mensajes NO enviados: 0\n")));
}

// A password left in mail_cfg.txt by an older version is never used: moved
// to the key store when there is one, else left with a word to the clerk.
TEST_F(ComandoCorreo, LaPasswordDeMailCfgNoSeUsa)
{
    ASSERT_FALSE(Certificados().isEmpty());
    ServidorSmtp s({QStringLiteral("starttls"), false, QStringLiteral("nominas"), QStringLiteral("clave"), {}, false});
    ASSERT_TRUE(s.listo());
    Configura(s.puerto(), {}, QStringLiteral("vieja"));
    QByteArray salida, errores;
    // Standard input holds the password the server accepts, and the settings hold another one. A
    // delivered message therefore shows which of the two was used.
    const int rc = Corre(Directorio() << Recibos().first(), "clave\n", &salida, &errores);
    EXPECT_EQ(rc, 0) << salida.constData() << errores.constData();
    EXPECT_EQ(s.espera(1).size(), 1u);
    const QString avisos = QString::fromUtf8(errores);
    // Which branch applies depends on the machine having a key store. If the password was moved,
    // it must also be gone from mail_cfg.txt.
    if (avisos.contains(QStringLiteral("se pasó al almacén de contraseñas")))
        EXPECT_FALSE(Cfg().contains(QStringLiteral("vieja")));
    else
        EXPECT_TRUE(avisos.contains(QStringLiteral("guarda la contraseña sin cifrar y no se usa")))
            << errores.constData();
}

TEST_F(ComandoCorreo, PasswordDelEntorno)
{
    ASSERT_FALSE(Certificados().isEmpty());
    ServidorSmtp s({QStringLiteral("starttls"), false, QStringLiteral("nominas"), QStringLiteral("clave"), {}, false});
    ASSERT_TRUE(s.listo());
    Configura(s.puerto());
    // The child inherits this process's environment. The variable is removed right after the run,
    // so that later tests in the same process do not get a password from it.
    qputenv("VEXILO_SMTP_PASSWORD", "clave");
    QByteArray salida;
    const int rc = Corre(Directorio() << Recibos().first(), {}, &salida);
    qunsetenv("VEXILO_SMTP_PASSWORD");
    EXPECT_EQ(rc, 0) << salida.constData();
    EXPECT_EQ(s.espera(1).size(), 1u);
}

// The command line leaves no picture beside the receipts: the QR goes from
// memory.
TEST_F(ComandoCorreo, ElQrVaDesdeMemoria)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    // These lines come before the defaults of Configura and win over its tls and autenticacion, to
    // match a server with neither TLS nor login.
    Configura(s.puerto(), QStringLiteral("tls=No\r\nautenticacion=Ninguna\r\n"));
    QByteArray salida;
    EXPECT_EQ(Corre(Directorio() << Recibos().first(), {}, &salida), 0) << salida.constData();
    EXPECT_FALSE(QFileInfo::exists(tmp_.filePath(QStringLiteral("r/GOMJ850312AB1.jpg"))));
    const auto m = s.espera(1);
    ASSERT_EQ(m.size(), 1u);
    const QJsonArray p = m[0].value(QStringLiteral("partes")).toArray();
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[2].toObject().value(QStringLiteral("archivo")).toString(), QStringLiteral("GOMJ850312AB1.jpg"));
    EXPECT_TRUE(Datos(p[2].toObject()).startsWith("\xFF\xD8\xFF"));
}

// A server that never greets: three receipts, then the run stops, with the
// counts, and the status says not everything went.
TEST_F(ComandoCorreo, ServidorMudo)
{
    ServidorSmtp s({QStringLiteral("no"), false, {}, {}, {}, true});
    ASSERT_TRUE(s.listo());
    Configura(s.puerto(), QStringLiteral("tls=No\r\nautenticacion=Ninguna\r\nespera=1\r\n"));
    const QString r = Recibos().first();
    QByteArray salida;
    // The same receipt four times: three waits of one second run out and the fourth is not tried,
    // yet it counts as unsent, which gives three timeout lines and a total of 4.
    EXPECT_EQ(Corre(Directorio() << r << r << r << r, {}, &salida), 1);
    const QString texto = QString::fromUtf8(salida);
    EXPECT_EQ(texto.count(QStringLiteral("no respondió en 1 segundos")), 3) << salida.constData();
    EXPECT_TRUE(texto.contains(QStringLiteral("\nEl servidor no responde; se detuvo el envío.\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nTotal de mensajes enviados: 0\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nTotal de mensajes NO enviados: 4\n")));
}

// Ctrl-C at the terminal's password prompt ends the run at once (not at
// the next Enter), with the echo back on and the status of an interruption.
TEST_F(ComandoCorreo, CtrlCEnLaPassword)
{
    Configura(1);
    const QByteArray programa = QFile::encodeName(programa_);
    const QByteArray dir = QFile::encodeName(tmp_.filePath(QStringLiteral("dir.txt")));
    const QByteArray recibo = QFile::encodeName(Recibos().first());
    int maestro = -1;
    // forkpty gives the child a terminal of its own as controlling terminal, so the program
    // prompts as it would for a person, and a Ctrl-C byte written to `maestro` acts as if typed.
    const pid_t pid = ::forkpty(&maestro, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(programa.constData(), programa.constData(), "correo", "--directorio", dir.constData(),
                recibo.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    QByteArray visto;
    // Waits up to `ms` for output and appends one chunk to `visto`; a timeout or a failed read, as
    // after the child closes its side, adds nothing.
    const auto lee = [&](int ms) {
        pollfd p{maestro, POLLIN, 0};
        char b[512];
        ssize_t n = 0;
        if (::poll(&p, 1, ms) > 0 && (n = ::read(maestro, b, sizeof b)) > 0)
            visto.append(b, n);
    };
    QElapsedTimer t;
    t.start();
    while (!visto.contains("Password de") && t.elapsed() < 30000)
        lee(100);
    ASSERT_TRUE(visto.contains("Password de")) << visto.constData();
    ASSERT_EQ(::write(maestro, "\x03", 1), 1);
    t.restart();
    int estado = 0;
    pid_t fin = 0;
    // WNOHANG makes waitpid return 0 while the child runs. Reading goes on meanwhile, so the child
    // can't block on a full terminal buffer.
    while ((fin = ::waitpid(pid, &estado, WNOHANG)) == 0 && t.elapsed() < 5000)
        lee(20);
    // Still running after 5 seconds: it is killed and reaped so no process is left behind, and
    // `fin` stays 0 to fail the check below.
    if (fin == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &estado, 0);
    }
    EXPECT_EQ(fin, pid) << "siguió esperando la contraseña";
    EXPECT_LT(t.elapsed(), 2000);
    // 130 is 128 plus 2, the number of SIGINT, given as a normal exit status and not as death by
    // the signal.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 130) << estado;
    termios tt{};
    // On Linux the master side reports the settings it shares with the child's terminal, so the
    // echo flag can be read after the program has gone.
    ASSERT_EQ(::tcgetattr(maestro, &tt), 0);
    EXPECT_TRUE(tt.c_lflag & ECHO);
    ::close(maestro);
}

TEST_F(ComandoCorreo, ErroresDeUso)
{
    Configura(1);
    QByteArray salida;
    // Wrong calls that must end with 2: no directory, no receipts, a delay that isn't a number, a
    // directory file that doesn't exist.
    EXPECT_EQ(Corre(Recibos(), {}, &salida), 2);
    EXPECT_EQ(Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt"))}, {}, &salida), 2);
    EXPECT_EQ(Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt")),
                     QStringLiteral("--retraso"), QStringLiteral("x"), Recibos().first()},
                    {}, &salida),
              2);
    EXPECT_EQ(Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("no-existe.txt")), Recibos().first()},
                    {}, &salida),
              2);
    QByteArray errores;
    // Put ahead of the default port line, so this one counts; 65535 is the highest TCP port.
    Configura(1, QStringLiteral("puerto=99999\r\n"));
    EXPECT_EQ(Corre(Directorio() << Recibos().first(), {}, &salida, &errores), 2);
    // The literal is split after \xAB because a hex escape takes every hex digit that follows, and
    // would swallow the 99999.
    EXPECT_TRUE(errores.contains("El puerto \xC2\xAB"
                                 "99999\xC2\xBB no es v\xC3\xA1lido"))
        << errores.constData();
    // A copy address that would go wrong for every receipt stops the run before it starts.
    Configura(1, QStringLiteral("cc=a@b.mx c@d.mx\r\n"));
    EXPECT_EQ(Corre(Directorio() << QStringLiteral("--prueba") << Recibos().first(), {}, &salida, &errores), 2);
    EXPECT_TRUE(QString::fromUtf8(errores).contains(QStringLiteral("«a@b.mx c@d.mx» de Cc no es válida")))
        << errores.constData();
}
