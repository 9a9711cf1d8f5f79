// The SMTP client and the mailing run against a real server on 127.0.0.1.

#include "mail/ClienteSmtp.h"
#include "mail/EnvioCorreos.h"

#include "ServidorPrueba.h"
#include "Utilidades.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

using namespace prueba_correo;

namespace {

// Calls the mailing code in-process and compares three accounts of the same run: the result with
// its log, the files beside the receipts, and what the test server received. A typical test starts
// a ServidorSmtp, builds the client settings from its port with Cuenta, wraps them in options
// where a whole run is tested, and calls EnviaRecibos, EnviaBitacora or ClienteSmtp. EnviaRecibos
// reports failures as log lines and counters, whereas ClienteSmtp throws ErrorSmtp with a reason.
// Many log texts are matched to the letter, double blanks included, so a change of wording there
// has to be made here too.
const QString Usuario = QStringLiteral("nominas@empresa.mx");
// The Ñ takes two bytes in UTF-8 and one in Latin-1, so a login encoded otherwise than the server
// expects would not match.
const QString Password = QStringLiteral("s3creta-Ñ");

// Needs a server that is already listening, since the port is copied here. User and password are
// filled in even for Ninguna, so a test can switch the mechanism alone; tests where a timeout is
// the point shorten the wait of 5000 ms.
CuentaSmtp Cuenta(const ServidorSmtp &s, TlsSmtp tls = TlsSmtp::No, AutenticacionSmtp a = AutenticacionSmtp::Ninguna)
{
    CuentaSmtp c;
    c.host = QStringLiteral("127.0.0.1");
    c.puerto = s.puerto();
    c.usuario = Usuario;
    c.password = Password;
    c.autenticacion = a;
    c.tls = tls;
    c.ca = Certificados() + QStringLiteral("/ca.pem");
    c.esperaMs = 5000;
    return c;
}

// A missing file and an empty one look the same in the result, so a caller comparing contents has
// to check for an empty array as well.
QByteArray Lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonArray Partes(const QJsonObject &m)
{
    return m.value(QStringLiteral("partes")).toArray();
}

QString Texto(const QJsonObject &o, const char *clave)
{
    return o.value(QLatin1String(clave)).toString();
}

// Fixture for tests that need receipts on disk: Recibo writes them under the temporary folder, and
// Opciones gives a directory that knows two RFCs, so a third one can serve as the receiver without
// an address.
class Envio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Certificados().isEmpty()) << "no se pudo crear la autoridad de pruebas";
        ASSERT_TRUE(tmp_.isValid());
    }

    // A payroll receipt in its own folder; returns its path.
    QString Recibo(const QString &archivo, const QString &rfc, const QString &nombre, int n)
    {
        // The number is padded to the 12 digits of a UUID's last group: 1 gives
        // 11111111-2222-3333-4444-000000000001.
        const QString uuid = QStringLiteral("11111111-2222-3333-4444-%1").arg(n, 12, 10, QLatin1Char('0'));
        const QString ruta = tmp_.filePath(QStringLiteral("recibos/") + archivo);
        pruebas::Escribe(ruta, pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"),
                                                   QStringLiteral("--rfc-receptor"), rfc, QStringLiteral("--nombre"),
                                                   nombre, QStringLiteral("--uuid"), uuid}));
        return ruta;
    }

    OpcionesEnvio Opciones(const CuentaSmtp &cuenta)
    {
        OpcionesEnvio o;
        o.asunto = QStringLiteral("Recibo de nómina, quincena 5");
        o.correoRemitente = QStringLiteral("nominas@empresa.mx");
        o.nombreRemitente = QStringLiteral("Departamento de Nóminas");
        o.cc = QStringLiteral("copia@empresa.mx");
        // The blanks and the trailing comma belong to the test: the address must still reach the
        // envelope, and the empty piece after the comma must not spoil the sending.
        o.cco = QStringLiteral(" oculta@empresa.mx ,");
        o.cuenta = cuenta;
        o.directorio = QStringList{QStringLiteral("RFC,E-mail,Nombre(s)"),
                                   QStringLiteral("GOMJ850312AB1,jose@empresa.mx,José Gómez"),
                                   QStringLiteral("PENA850312AB1,maria@empresa.mx,María Peña")};
        return o;
    }

    QTemporaryDir tmp_;
};

// Lines of a log between two of its texts, for order checks.
qsizetype Indice(const QStringList &bitacora, const QString &prefijo, qsizetype desde = 0)
{
    // Plain scan from `desde`, matching the start of a line; -1 when there is none. Callers assert
    // on the result before using it as an index, since they also read the lines next to it.
    for (qsizetype i = desde; i < bitacora.size(); ++i)
        if (bitacora[i].startsWith(prefijo))
            return i;
    return -1;
}

}  // namespace

// Three receipts, the second one's RFC not in the directory: two messages over
// STARTTLS with login, every attachment byte for byte, accents intact.
TEST_F(Envio, TresRecibosUnoSinCorreo)
{
    ServidorSmtp s({QStringLiteral("starttls"), false, Usuario, Password, {}, false});
    ASSERT_TRUE(s.listo());
    const QString a =
        Recibo(QStringLiteral("uno/Gómez_T.xml"), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José Gómez"), 1);
    const QString b =
        Recibo(QStringLiteral("dos/b.xml"), QStringLiteral("NADI850312AB1"), QStringLiteral("Nadie Ñandú"), 2);
    const QString c =
        Recibo(QStringLiteral("tres/peña.xml"), QStringLiteral("PENA850312AB1"), QStringLiteral("María Peña"), 3);
    // The first has its PDF already (named without "_T"); the third has none.
    const QString pdf = QFileInfo(a).absolutePath() + QStringLiteral("/Gómez.pdf");
    // The bytes 80, 81 and FF do not form valid UTF-8, so an attachment passed through a text
    // conversion would come out different.
    pruebas::Escribe(pdf, QByteArray("%PDF-1.4\n\x80\x81\xFF binario\n%%EOF\n"));

    OpcionesEnvio o = Opciones(Cuenta(s, TlsSmtp::Explicito, AutenticacionSmtp::Default));
    QStringList vistas;
    // The callback's return value decides whether the run goes on; true here lets it finish.
    const ResultadoEnvio r = EnviaRecibos({a, b, c}, o, [&](const Avance &av) {
        vistas << av.lineas;
        return true;
    });
    EXPECT_EQ(vistas, r.bitacora);  // every line handed over, once, in order
    EXPECT_EQ(r.enviados, 2);
    EXPECT_FALSE(r.cancelado);
    const QStringList &l = r.bitacora;
    ASSERT_GE(l.size(), 6);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Inicia envio de correos: ")));
    EXPECT_EQ(l[1], QString(54, u'-'));
    EXPECT_EQ(l[2], QStringLiteral("Asunto: Recibo de nómina, quincena 5"));
    EXPECT_EQ(l[3], QStringLiteral(" Envia: Departamento de Nóminas, nominas@empresa.mx"));
    EXPECT_EQ(l[4], QStringLiteral("    CC: copia@empresa.mx"));
    EXPECT_EQ(l[5], QString(54, u'-'));
    // One line per receipt, in the order given, at positions 6 to 8. The second receiver has no
    // directory line, so the name after its RFC can only come from the receipt.
    EXPECT_EQ(l.mid(6, 3), (QStringList{QStringLiteral("Mensaje enviado OK a: jose@empresa.mx - José Gómez"),
                                        QStringLiteral("No tenemos el correo de: NADI850312AB1 - Nadie Ñandú"),
                                        QStringLiteral("Mensaje enviado OK a: maria@empresa.mx - María Peña")}));
    EXPECT_EQ(l.mid(9, 4), (QStringList{QString(), QStringLiteral("Total de mensajes enviados: 2"),
                                        QStringLiteral("Total de mensajes NO enviados: 1"), QString()}));
    EXPECT_TRUE(l[13].startsWith(QStringLiteral("Termina envio de correos: ")));
    EXPECT_EQ(l.mid(14), (QStringList{QString(), QStringLiteral("Fin."), QString(), QString()}));

    const auto m = s.espera(2);
    ASSERT_EQ(m.size(), 2u);
    for (const QJsonObject &x : m) {
        EXPECT_EQ(Texto(x, "asunto"), QStringLiteral("Recibo de nómina, quincena 5"));
        EXPECT_EQ(Texto(x, "de"), QStringLiteral("Departamento de Nóminas <nominas@empresa.mx>"));
        EXPECT_EQ(Texto(x, "cc"), QStringLiteral("copia@empresa.mx"));
        // The hidden copy must be in the envelope, checked below, without leaving a header that
        // the other recipients could see.
        EXPECT_FALSE(x.value(QStringLiteral("tiene_bcc")).toBool());
        EXPECT_FALSE(Texto(x, "fecha").isEmpty());
        EXPECT_FALSE(Texto(x, "id").isEmpty());
        EXPECT_EQ(Texto(x, "tipo"), QStringLiteral("multipart/mixed"));
        EXPECT_EQ(Texto(x, "de_sobre"), QStringLiteral("nominas@empresa.mx"));
        EXPECT_TRUE(x.value(QStringLiteral("para_sobre")).toArray().contains(QStringLiteral("oculta@empresa.mx")));
        EXPECT_EQ(Partes(x)[0].toObject().value(QStringLiteral("tipo")).toString(), QStringLiteral("text/html"));
    }
    EXPECT_EQ(Texto(m[0], "para"), QStringLiteral("jose@empresa.mx"));
    EXPECT_TRUE(Texto(Partes(m[0])[0].toObject(), "texto").contains(QStringLiteral("José Gómez")));

    // XML, QR image and PDF for the first; XML and QR image for the third.
    const struct
    {
        // A reference into `m`, so that vector must outlive the table and stay unchanged.
        const QJsonObject &mensaje;
        // The image and the PDF drop the _T of the receipt's name, while the XML keeps it.
        std::vector<std::tuple<QString, QString, QString>> adjuntos;  // name, type, file
    } esperados[] = {
        {m[0],
         {{QStringLiteral("Gómez_T.xml"), QStringLiteral("text/xml"), a},
          {QStringLiteral("Gómez.jpg"), QStringLiteral("image/jpeg"),
           QFileInfo(a).absolutePath() + QStringLiteral("/Gómez.jpg")},
          {QStringLiteral("Gómez.pdf"), QStringLiteral("application/pdf"), pdf}}},
        {m[1],
         {{QStringLiteral("peña.xml"), QStringLiteral("text/xml"), c},
          {QStringLiteral("peña.jpg"), QStringLiteral("image/jpeg"),
           QFileInfo(c).absolutePath() + QStringLiteral("/peña.jpg")}}},
    };
    for (const auto &e : esperados) {
        const QJsonArray p = Partes(e.mensaje);
        // One more than the attachments, because part 0 is the HTML body: 4 parts for the first
        // message, 3 for the second. Attachment i is therefore part i + 1.
        ASSERT_EQ(p.size(), qsizetype(e.adjuntos.size() + 1));
        for (size_t i = 0; i < e.adjuntos.size(); ++i) {
            const QJsonObject parte = p[qsizetype(i + 1)].toObject();
            const auto &[nombre, tipo, archivo] = e.adjuntos[i];
            EXPECT_EQ(Texto(parte, "archivo"), nombre);
            EXPECT_EQ(Texto(parte, "tipo"), tipo);
            EXPECT_EQ(Texto(parte, "disposicion"), QStringLiteral("attachment"));
            const QByteArray bytes = Lee(archivo);
            // Lee gives nothing for a missing file, and two empty arrays would compare equal; this
            // rules that out. The .jpg files compared here were written by the run itself.
            EXPECT_FALSE(bytes.isEmpty()) << archivo.toStdString();
            EXPECT_EQ(Datos(parte), bytes) << nombre.toStdString();
        }
    }
}

TEST_F(Envio, PruebaSinHtmlEscribeLasPaginasYNoEnvia)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    const QString a =
        Recibo(QStringLiteral("a/uno.xml"), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José <Gómez>"), 1);
    const QString b =
        Recibo(QStringLiteral("b/dos_T.xml"), QStringLiteral("PENA850312AB1"), QStringLiteral("María Peña"), 2);
    OpcionesEnvio o = Opciones(Cuenta(s));
    // Test mode: receipts are counted as sent and their pages written to disk, while the server
    // must receive nothing.
    o.prueba = true;
    o.incluirHtml = false;
    o.retrasoMs = 5000;  // no pause in a test run
    const ResultadoEnvio r = EnviaRecibos({a, b}, o);
    EXPECT_EQ(r.enviados, 2);
    // filter matches anywhere in the line, so the Prueba prefix of a test run does not get in the
    // way.
    EXPECT_EQ(r.bitacora.filter(QStringLiteral("Mensaje enviado OK a: ")).size(), 2);
    EXPECT_TRUE(r.bitacora.filter(QStringLiteral("Pausa")).isEmpty());
    QStringList uno, dos;
    ASSERT_TRUE(pruebas::Binarios().size() > 0);
    // With incluirHtml off the page is reduced to name and RFC, with the angle brackets of the
    // name escaped. A byte order mark is dropped before comparing, so its presence is not checked.
    EXPECT_EQ(QString::fromUtf8(Lee(QFileInfo(a).absolutePath() + QStringLiteral("/uno.html"))).remove(QChar(0xFEFF)),
              QStringLiteral("José &lt;Gómez&gt;\r\nGOMJ850312AB1\r\n"));
    EXPECT_EQ(QString::fromUtf8(Lee(QFileInfo(b).absolutePath() + QStringLiteral("/dos.html"))).remove(QChar(0xFEFF)),
              QStringLiteral("María Peña\r\nPENA850312AB1\r\n"));
    // No message is expected, so there is none to wait for; the pause gives one sent by mistake
    // time to show up.
    QThread::msleep(300);
    EXPECT_TRUE(s.mensajes().empty());
}

TEST_F(Envio, DestinatarioRechazadoNoSeCuentaYLaCorridaSigue)
{
    ServidorSmtp s({QStringLiteral("no"), false, {}, {}, {QStringLiteral("jose@empresa.mx")}});
    ASSERT_TRUE(s.listo());
    const QString a =
        Recibo(QStringLiteral("a/uno.xml"), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José Gómez"), 1);
    const QString b =
        Recibo(QStringLiteral("b/dos.xml"), QStringLiteral("PENA850312AB1"), QStringLiteral("María Peña"), 2);
    const ResultadoEnvio r = EnviaRecibos({a, b}, Opciones(Cuenta(s)));
    EXPECT_EQ(r.enviados, 1);
    // A failed receipt takes two lines, the server's reason and then the verdict, and the next
    // receipt follows directly, so three neighbouring positions are checked.
    const qsizetype err = Indice(r.bitacora, QStringLiteral("Error: "));
    ASSERT_GE(err, 0);
    EXPECT_TRUE(r.bitacora[err].contains(QStringLiteral("Buzon inexistente: jose@empresa.mx")))
        << r.bitacora[err].toStdString();
    EXPECT_EQ(r.bitacora[err + 1], QStringLiteral("Mensaje  NO se envio: jose@empresa.mx - José Gómez"));
    EXPECT_EQ(r.bitacora[err + 2], QStringLiteral("Mensaje enviado OK a: maria@empresa.mx - María Peña"));
    EXPECT_EQ(s.espera(1).size(), 1u);
}

TEST_F(Envio, CancelarDejaLoEnviadoYCierraLaBitacora)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    QStringList archivos;
    for (int i = 0; i < 10; ++i)
        archivos << Recibo(QStringLiteral("r%1/r.xml").arg(i), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José"),
                           i);
    // The callback returns false once hechos reaches 3, so the run stops with three sent out of
    // ten.
    const ResultadoEnvio r = EnviaRecibos(archivos, Opciones(Cuenta(s)), [](const Avance &a) { return a.hechos < 3; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(r.enviados, 3);
    const qsizetype fin = Indice(r.bitacora, QStringLiteral("*** Proceso Cancelado ***"));
    ASSERT_GT(fin, 0);
    // The cancel notice comes after a blank line and before the totals, which are still written
    // for a run cut short.
    EXPECT_EQ(r.bitacora[fin - 1], QString());
    EXPECT_EQ(r.bitacora[fin + 2], QStringLiteral("Total de mensajes enviados: 3"));
    EXPECT_EQ(s.espera(3).size(), 3u);
    // Gives a fourth message, sent in spite of the cancel, time to appear before counting again.
    QThread::msleep(200);
    EXPECT_EQ(s.mensajes().size(), 3u);
}

TEST_F(Envio, RetrasoEntreMensajes)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    const QString a =
        Recibo(QStringLiteral("a/uno.xml"), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José Gómez"), 1);
    const QString b =
        Recibo(QStringLiteral("b/dos.xml"), QStringLiteral("PENA850312AB1"), QStringLiteral("María Peña"), 2);
    OpcionesEnvio o = Opciones(Cuenta(s));
    o.retrasoMs = 200;
    QElapsedTimer t;
    t.start();
    const ResultadoEnvio r = EnviaRecibos({a, b}, o);
    // The pause comes before each message, the first included: 2 times 200 ms.
    EXPECT_GE(t.elapsed(), 400);
    EXPECT_EQ(r.bitacora.mid(6, 6),
              (QStringList{QStringLiteral("Pausa ..."), QStringLiteral("Continua ..."),
                           QStringLiteral("Mensaje enviado OK a: jose@empresa.mx - José Gómez"),
                           QStringLiteral("Pausa ..."), QStringLiteral("Continua ..."),
                           QStringLiteral("Mensaje enviado OK a: maria@empresa.mx - María Peña")}));
}

TEST_F(Envio, ServidorMudoAgotaLaEsperaYLaCorridaSigue)
{
    ServidorSmtp s({QStringLiteral("no"), false, {}, {}, {}, true});
    ASSERT_TRUE(s.listo());
    const QString a =
        Recibo(QStringLiteral("a/uno.xml"), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José Gómez"), 1);
    const QString b =
        Recibo(QStringLiteral("b/dos.xml"), QStringLiteral("PENA850312AB1"), QStringLiteral("María Peña"), 2);
    OpcionesEnvio o = Opciones(Cuenta(s));
    // 1000 ms shows in the log as 1 segundos. Two silent attempts do not stop the run, so both
    // receipts are tried; the stop after three is covered by Silencio further down.
    o.cuenta.esperaMs = 1000;
    const ResultadoEnvio r = EnviaRecibos({a, b}, o);
    EXPECT_EQ(r.enviados, 0);
    EXPECT_EQ(r.bitacora.filter(QStringLiteral("no respondió en 1 segundos")).size(), 2)
        << r.bitacora.join(u'\n').toStdString();
    EXPECT_EQ(r.bitacora.filter(QStringLiteral("Mensaje  NO se envio: ")).size(), 2);
}

TEST_F(Envio, BitacoraAlRemitente)
{
    ServidorSmtp s({QStringLiteral("implicito"), false, Usuario, Password, {}, false});
    ASSERT_TRUE(s.listo());
    OpcionesEnvio o = Opciones(Cuenta(s, TlsSmtp::Implicito, AutenticacionSmtp::Default));
    const QStringList bitacora{QStringLiteral("Inicia envio de correos: 2024-01-01, 10:00:00"),
                               QStringLiteral("No tenemos el correo de: X - Pérez <y> & Cía"), QStringLiteral("Fin.")};
    EXPECT_EQ(EnviaBitacora(o, bitacora), QString());
    const auto m = s.espera(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(Texto(m[0], "asunto"), QStringLiteral("Bitacora, Recibo de nómina, quincena 5"));
    EXPECT_EQ(Texto(m[0], "para"), QStringLiteral("nominas@empresa.mx"));
    EXPECT_EQ(Texto(m[0], "cc"), QStringLiteral("copia@empresa.mx"));
    const QJsonArray p = Partes(m[0]);
    // Just the HTML body: the log goes as the text of the mail, without attachments.
    ASSERT_EQ(p.size(), 1);
    const QString cuerpo = Texto(p[0].toObject(), "texto");
    EXPECT_EQ(Texto(p[0].toObject(), "tipo"), QStringLiteral("text/html"));
    // Names in the log can hold markup characters; they must arrive escaped as entities, or a mail
    // reader would take part of the line for a tag.
    EXPECT_TRUE(cuerpo.contains(QStringLiteral("No tenemos el correo de: X - Pérez &lt;y&gt; &amp; Cía")));
    EXPECT_FALSE(cuerpo.contains(Password));
}

// "Conectar +": greeting, TLS and login, each way it can end.
struct CasoConexion
{
    // Becomes the last piece of the gtest name, so it must be unique and hold just letters, digits
    // and underscores.
    const char *nombre;
    OpcionesServidor servidor;
    TlsSmtp tls;
    AutenticacionSmtp autenticacion;
    // What the client sends, kept apart from the password in `servidor`, so the two can differ in
    // the wrong-password case.
    QString password;
    const char *error;  // part of the reason; nullptr when the login works
};

// gtest finds this by argument-dependent lookup and so shows a readable name for a failing case;
// otherwise it would dump the bytes of the struct.
void PrintTo(const CasoConexion &c, std::ostream *os)
{
    *os << c.nombre;
}

// Carries the parameter and needs no set-up. Its tests are registered as Correo/Conexion, so the
// plain TEST(Conexion, ...) further down counts as a separate suite.
class Conexion : public ::testing::TestWithParam<CasoConexion>
{
};

// The authority named by "ca=" is read by the program's input rule: a FIFO,
// /dev/zero or a folder is refused at once, with its reason.
TEST(AutoridadPropia, SoloUnArchivoComun)
{
    ASSERT_FALSE(Certificados().isEmpty());
    QTemporaryDir dir;
    const QString tubo = dir.filePath(QStringLiteral("ca.pem"));
    // Nobody writes to this FIFO, so a client that simply opened and read it would hang; the
    // refusal has to come from looking at the kind of file first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
    const struct
    {
        const char *nombre;
        QString ruta;
        const char *motivo;
    } casos[] = {
        {"FIFO", tubo, "no es un archivo común"},
        {"/dev/zero", QStringLiteral("/dev/zero"), "no es un archivo común"},
        {"carpeta", dir.path(), "es una carpeta"},
    };
    for (const auto &k : casos) {
        ServidorSmtp s({QStringLiteral("starttls"), false, Usuario, Password, {}, false});
        ASSERT_TRUE(s.listo());
        CuentaSmtp cuenta = Cuenta(s, TlsSmtp::Explicito, AutenticacionSmtp::Default);
        // The rest of the account suits the server, so the authority path alone decides the
        // outcome.
        cuenta.ca = k.ruta;
        cuenta.esperaMs = 1500;
        ClienteSmtp cliente(cuenta);
        try {
            cliente.conecta();
            ADD_FAILURE() << k.nombre << ": conectó";
        } catch (const ErrorSmtp &e) {
            EXPECT_TRUE(e.motivo().contains(QString::fromUtf8(k.motivo)))
                << k.nombre << ": " << e.motivo().toStdString();
        }
    }
}

TEST_P(Conexion, Conectar)
{
    ASSERT_FALSE(Certificados().isEmpty());
    const CasoConexion &c = GetParam();
    ServidorSmtp s(c.servidor);
    ASSERT_TRUE(s.listo());
    CuentaSmtp cuenta = Cuenta(s, c.tls, c.autenticacion);
    cuenta.password = c.password;
    // Short, because the mute-server case waits it out in full.
    cuenta.esperaMs = 1500;
    ClienteSmtp cliente(cuenta);
    try {
        cliente.conecta();
        EXPECT_EQ(c.error, nullptr) << "conectó sin error";
        EXPECT_TRUE(cliente.conectado());
        MensajeCorreo m;
        m.asunto = QStringLiteral("Prueba");
        m.correoRemitente = Usuario;
        m.para = QStringList{QStringLiteral("a@b.mx")};
        m.cuerpo = QStringLiteral("<p>hola</p>");
        // The session is proved by a delivery, not just by conectado(). An ErrorSmtp thrown here
        // lands in the same handler and fails there on the null `error`.
        cliente.envia(m);
        EXPECT_EQ(s.espera(1).size(), 1u);
    } catch (const ErrorSmtp &e) {
        ASSERT_NE(c.error, nullptr) << e.motivo().toStdString();
        EXPECT_TRUE(e.motivo().contains(QString::fromUtf8(c.error))) << e.motivo().toStdString();
        EXPECT_FALSE(e.motivo().contains(Password));
        EXPECT_TRUE(s.mensajes().empty());
    }
}

// Each case pairs a server with client settings. With no STARTTLS on the server, Explicito goes on
// in plain text, allowed here because the host is local, whereas Requerido gives up. The second
// server value set to true makes for a certificate whose authority the client does not know. A
// login against a server without one is refused, and Implicito against a plain server fails with a
// TLS reason. The lambda names the tests after `nombre`.
INSTANTIATE_TEST_SUITE_P(
    Correo, Conexion,
    ::testing::Values(
        CasoConexion{"sin_tls_sin_login", {}, TlsSmtp::No, AutenticacionSmtp::Ninguna, Password, nullptr},
        CasoConexion{"starttls_con_login",
                     {QStringLiteral("starttls"), false, Usuario, Password, {}, false},
                     TlsSmtp::Explicito,
                     AutenticacionSmtp::Default,
                     Password,
                     nullptr},
        CasoConexion{"requerido_con_starttls",
                     {QStringLiteral("starttls"), false, Usuario, Password, {}, false},
                     TlsSmtp::Requerido,
                     AutenticacionSmtp::SSL,
                     Password,
                     nullptr},
        CasoConexion{"implicito_con_login",
                     {QStringLiteral("implicito"), false, Usuario, Password, {}, false},
                     TlsSmtp::Implicito,
                     AutenticacionSmtp::Default,
                     Password,
                     nullptr},
        CasoConexion{"explicito_sin_starttls_en_el_servidor",
                     {QStringLiteral("no"), false, Usuario, Password, {}, false},
                     TlsSmtp::Explicito,
                     AutenticacionSmtp::Default,
                     Password,
                     nullptr},
        CasoConexion{"requerido_sin_starttls_en_el_servidor",
                     {QStringLiteral("no"), false, Usuario, Password, {}, false},
                     TlsSmtp::Requerido,
                     AutenticacionSmtp::Default,
                     Password,
                     "no ofrece TLS"},
        CasoConexion{"password_equivocada",
                     {QStringLiteral("starttls"), false, Usuario, Password, {}, false},
                     TlsSmtp::Explicito,
                     AutenticacionSmtp::Default,
                     QStringLiteral("otra"),
                     "usuario o contraseña incorrectos"},
        CasoConexion{"login_sin_autenticacion_en_el_servidor",
                     {},
                     TlsSmtp::No,
                     AutenticacionSmtp::Default,
                     Password,
                     "rechazó el inicio de sesión"},
        CasoConexion{"starttls_autoridad_desconocida",
                     {QStringLiteral("starttls"), true, Usuario, Password, {}, false},
                     TlsSmtp::Explicito,
                     AutenticacionSmtp::Default,
                     Password,
                     "autoridad de certificación desconocida"},
        CasoConexion{"implicito_autoridad_desconocida",
                     {QStringLiteral("implicito"), true, Usuario, Password, {}, false},
                     TlsSmtp::Implicito,
                     AutenticacionSmtp::Default,
                     Password,
                     "autoridad de certificación desconocida"},
        CasoConexion{
            "implicito_contra_servidor_sin_tls", {}, TlsSmtp::Implicito, AutenticacionSmtp::Ninguna, Password, "TLS"},
        CasoConexion{"servidor_mudo",
                     {QStringLiteral("no"), false, {}, {}, {}, true},
                     TlsSmtp::No,
                     AutenticacionSmtp::Ninguna,
                     Password,
                     "no respondió"}),
    [](const ::testing::TestParamInfo<CasoConexion> &i) { return std::string(i.param.nombre); });

// A login never crosses the network in plain text.  The server listens on
// 127.0.0.2: reached through the loopback interface, but not a name the
// settings could mean as a local relay, so it stands for any remote server.
// It offers AUTH and no STARTTLS, as a server whose offer was stripped on the
// way would.
TEST(SinCifrar, LaContrasenaNoSaleSinTls)
{
    const struct
    {
        const char *caso;
        TlsSmtp tls;
        AutenticacionSmtp autenticacion;
        const char *motivo;
    } casos[] = {
        {"TLS No", TlsSmtp::No, AutenticacionSmtp::Default, "La contraseña no se envía sin cifrar a 127.0.0.2"},
        {"Explicito", TlsSmtp::Explicito, AutenticacionSmtp::Default, "no ofrece TLS (STARTTLS) y la contraseña"},
        {"Explicito con SSL", TlsSmtp::Explicito, AutenticacionSmtp::SSL, "elija «Implicito» en «Usar TLS»"},
    };
    for (const auto &c : casos) {
        ServidorSmtp s({QStringLiteral("no"), false, Usuario, Password, {}, false},
                       {QStringLiteral("127.0.0.2"), false});
        ASSERT_TRUE(s.listo()) << c.caso;
        CuentaSmtp cuenta = Cuenta(s, c.tls, c.autenticacion);
        // Cuenta writes the address that counts as local and would let the login through, so the
        // host is replaced.
        cuenta.host = QStringLiteral("127.0.0.2");
        ClienteSmtp cliente(cuenta);
        try {
            cliente.conecta();
            ADD_FAILURE() << c.caso << ": conectó";
        } catch (const ErrorSmtp &e) {
            EXPECT_TRUE(e.motivo().contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << e.motivo().toStdString();
        }
        // trafico() is the client's side of the talk, so AUTH in it means a login was started;
        // toUpper is there because SMTP commands ignore case.
        const QByteArray t = s.trafico();
        EXPECT_FALSE(t.toUpper().contains("AUTH")) << c.caso << ": " << t.constData();
        // AUTH LOGIN carries user and password in base64, which is no encryption, so the encoded
        // forms are searched too.
        for (const QByteArray &secreto : {Password.toUtf8(), Password.toUtf8().toBase64(), Usuario.toUtf8().toBase64()})
            EXPECT_FALSE(t.contains(secreto)) << c.caso;
        // Without this, an empty transcript would pass the checks above.
        if (c.tls == TlsSmtp::Explicito) {
            EXPECT_TRUE(t.contains("STARTTLS")) << c.caso << ": " << t.constData();  // it did talk, and asked
        }
    }

    // "Ninguna" needs no encryption: the message goes in plain text.
    ServidorSmtp s({}, {QStringLiteral("127.0.0.2"), false});
    ASSERT_TRUE(s.listo());
    // Same host, still without TLS; what changes is that no login is asked for.
    CuentaSmtp cuenta = Cuenta(s, TlsSmtp::Explicito, AutenticacionSmtp::Ninguna);
    cuenta.host = QStringLiteral("127.0.0.2");
    ClienteSmtp cliente(cuenta);
    EXPECT_NO_THROW(cliente.conecta());
}

// A relay on this computer, named as such, may take the login in plain text.
TEST(SinCifrar, ServidorLocalExento)
{
    // Explicito finds no STARTTLS on this server and goes on in plain text, so both values end in
    // the same unencrypted login.
    for (TlsSmtp tls : {TlsSmtp::No, TlsSmtp::Explicito}) {
        ServidorSmtp s({QStringLiteral("no"), false, Usuario, Password, {}, false});
        ASSERT_TRUE(s.listo());
        ClienteSmtp cliente(Cuenta(s, tls, AutenticacionSmtp::Default));
        EXPECT_NO_THROW(cliente.conecta()) << TextoDeTls(tls).toStdString();
        EXPECT_TRUE(s.trafico().toUpper().contains("AUTH"));
    }
    // The name as written decides, not where it leads: the third one is a loopback address too and
    // is not exempt, and a longer name that begins with localhost does not match.
    EXPECT_TRUE(HostLocal(QStringLiteral("localhost")));
    EXPECT_TRUE(HostLocal(QStringLiteral("::1")));
    EXPECT_FALSE(HostLocal(QStringLiteral("127.0.0.2")));
    EXPECT_FALSE(HostLocal(QStringLiteral("localhost.empresa.mx")));
}

// Each failure to reach a server by its cause, and nothing that looks like
// another one.
TEST(Conexion, CausasDeUnaConexionFallida)
{
    // A port nobody listens on: taken, then let go.
    int libre = 0;
    {
        // The server's destructor at the end of this block closes the port, and `libre` keeps its
        // number for the first case.
        ServidorSmtp s;
        ASSERT_TRUE(s.listo());
        libre = s.puerto();
    }
    const struct
    {
        const char *caso;
        QString host;
        int puerto;
        QStringList motivos;  // one of them, in the reason
        // Whether the failure counts as a server that does not answer. A port out of range is a
        // mistake in the settings, so it does not.
        bool sinRespuesta;
    } casos[] = {
        {"puerto cerrado", QStringLiteral("127.0.0.1"), libre, {QStringLiteral("rechazó la conexión")}, true},
        {"puerto fuera de rango",
         QStringLiteral("127.0.0.1"),
         99999,
         {QStringLiteral("El puerto 99999 no es válido")},
         false},
        {"nombre inexistente",
         QStringLiteral("no-existe.invalid"),
         25,
         // Without a resolver to ask, the look-up cannot even be made.
         {QStringLiteral("No se encontró el servidor «no-existe.invalid»"),
          QStringLiteral("No se pudo consultar el nombre del servidor «no-existe.invalid»")},
         true},
    };
    for (const auto &c : casos) {
        // Built by hand and not by Cuenta, which needs a running server. Neither TLS nor login is
        // asked for, so the failure has to come from reaching the server.
        CuentaSmtp cuenta;
        cuenta.host = c.host;
        cuenta.puerto = c.puerto;
        cuenta.autenticacion = AutenticacionSmtp::Ninguna;
        cuenta.tls = TlsSmtp::No;
        cuenta.esperaMs = 3000;
        ClienteSmtp cliente(cuenta);
        try {
            cliente.conecta();
            ADD_FAILURE() << c.caso << ": conectó";
        } catch (const ErrorSmtp &e) {
            EXPECT_TRUE(std::any_of(c.motivos.cbegin(), c.motivos.cend(),
                                    [&](const QString &m) { return e.motivo().contains(m); }))
                << c.caso << ": " << e.motivo().toStdString();
            EXPECT_FALSE(e.motivo().contains(QStringLiteral("timed out"))) << c.caso;
            EXPECT_EQ(e.sinRespuesta(), c.sinRespuesta) << c.caso;
        }
    }
}

// The directory's lines as clerks type them, against what the server
// received: every "Mensaje enviado OK a: " names exactly the envelope's
// recipients of its message, and nothing malformed is sent.
TEST_F(Envio, DireccionesDelDirectorio)
{
    // Six RFCs, each with one way of typing: quotes, a blank between two addresses, a semicolon,
    // blanks around the fields, a repeated RFC whose first line has no address, and an accented
    // address. The first two must be refused; the repeated one must use its second line.
    const QStringList directorio{
        QStringLiteral("RFC,E-mail,Nombre(s)"),
        QStringLiteral("QUOT850312AB1,\"a@b.mx\",Entre comillas"),
        QStringLiteral("BLAN850312AB1,a@b.mx c@d.mx,Separadas por blanco"),
        QStringLiteral("DOSD850312AB1,uno@empresa.mx;dos@empresa.mx,Dos direcciones"),
        QStringLiteral("  ESPA850312AB1 ,  espacios@empresa.mx  ,Con blancos"),
        QStringLiteral("REPE850312AB1,,Sin correo en la primera"),
        QStringLiteral("REPE850312AB1,repetido@empresa.mx,Repetido"),
        QStringLiteral("ACEN850312AB1,josé@ejemplo.mx,Con acento"),
    };
    const QStringList rfcs{QStringLiteral("QUOT850312AB1"), QStringLiteral("BLAN850312AB1"),
                           QStringLiteral("DOSD850312AB1"), QStringLiteral("ESPA850312AB1"),
                           QStringLiteral("REPE850312AB1"), QStringLiteral("ACEN850312AB1")};
    QStringList archivos;
    // The index becomes part of the receiver's name, so Empleado 2 in the log points to the third
    // RFC of the list.
    for (int i = 0; i < rfcs.size(); ++i)
        archivos << Recibo(rfcs[i] + QStringLiteral("/r.xml"), rfcs[i], QStringLiteral("Empleado %1").arg(i), i);

    // The same directory runs against a server without and with SMTPUTF8, the extension an address
    // with non-ASCII letters needs.
    for (const bool smtputf8 : {false, true}) {
        SCOPED_TRACE(smtputf8 ? "con SMTPUTF8" : "sin SMTPUTF8");
        ServidorSmtp s({}, {QStringLiteral("127.0.0.1"), smtputf8});
        ASSERT_TRUE(s.listo());
        OpcionesEnvio o = Opciones(Cuenta(s));
        // Copies would be added to each envelope and spoil the comparison with the log further
        // down.
        o.cc.clear();
        o.cco.clear();
        o.directorio = directorio;
        const ResultadoEnvio r = EnviaRecibos(archivos, o);
        const QStringList &l = r.bitacora;
        // The line shows the field as typed, quotes included, and not a repaired address.
        EXPECT_TRUE(l.contains(QStringLiteral("Correo no válido de: QUOT850312AB1 (\"a@b.mx\")")))
            << l.join(u'\n').toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("Correo no válido de: BLAN850312AB1 (a@b.mx c@d.mx)")));
        // What the log must list as sent, in order. The name after the dash is the receipt's, not
        // the directory's, which has another one for the same RFC.
        QStringList esperadas{QStringLiteral("uno@empresa.mx, dos@empresa.mx - Empleado 2"),
                              QStringLiteral("espacios@empresa.mx - Empleado 3"),
                              QStringLiteral("repetido@empresa.mx - Empleado 4")};
        if (smtputf8) {
            esperadas << QStringLiteral("josé@ejemplo.mx - Empleado 5");
        } else {
            // Without the extension the accented address costs this receipt alone, with a reason
            // that names SMTPUTF8.
            EXPECT_EQ(l.filter(QStringLiteral("(SMTPUTF8): josé@ejemplo.mx")).size(), 1);
            EXPECT_TRUE(l.contains(QStringLiteral("Mensaje  NO se envio: josé@ejemplo.mx - Empleado 5")));
        }
        // mid(22) cuts the fixed text, which is 22 characters long with its final blank, and
        // leaves address and name.
        QStringList enviadas;
        for (const QString &linea : l)
            if (linea.startsWith(QStringLiteral("Mensaje enviado OK a: ")))
                enviadas << linea.mid(22);
        EXPECT_EQ(enviadas, esperadas);
        EXPECT_EQ(r.enviados, esperadas.size());
        // The quoted and the blank-separated address. The accented one is not counted here in
        // either run.
        EXPECT_EQ(r.correoInvalido, 2);
        // 6 - 3 = 3 without SMTPUTF8, 6 - 4 = 2 with it.
        EXPECT_EQ(r.noEnviados(), archivos.size() - esperadas.size());
        EXPECT_TRUE(l.contains(QStringLiteral("Total de mensajes NO enviados: %1").arg(r.noEnviados())));

        const auto m = s.espera(size_t(esperadas.size()));
        ASSERT_EQ(m.size(), size_t(esperadas.size()));
        for (size_t i = 0; i < m.size(); ++i) {
            QStringList sobre;
            for (const QJsonValue &v : m[i].value(QStringLiteral("para_sobre")).toArray())
                sobre << v.toString();
            // section takes what stands before the first dash, for example both addresses of the
            // semicolon line; the envelope must list the same ones in the same order.
            EXPECT_EQ(sobre.join(QStringLiteral(", ")), esperadas[qsizetype(i)].section(QStringLiteral(" - "), 0, 0));
        }
    }
}

// A server that stops answering, at whatever stage: three receipts running,
// then the run stops and says so, counting what was left.
struct CasoSilencio
{
    const char *nombre;
    QString guion;  // empty: the server that takes the connection and never greets
    const char *error;
};

void PrintTo(const CasoSilencio &c, std::ostream *os)
{
    *os << c.nombre;
}

// Keeps its receipts in a folder of its own and does not check for certificates, since these
// connections run without TLS.
class Silencio : public ::testing::TestWithParam<CasoSilencio>
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QTemporaryDir tmp_;
};

TEST_P(Silencio, DetieneLaCorrida)
{
    const CasoSilencio &c = GetParam();
    // An empty script selects the server that stays mute from the start; otherwise GuionServidor
    // makes it fail at the scripted stage. The pointer lets one variable hold either construction.
    const auto s = c.guion.isEmpty()
                       ? std::make_unique<ServidorSmtp>(OpcionesServidor{QStringLiteral("no"), false, {}, {}, {}, true})
                       : std::make_unique<ServidorSmtp>(GuionServidor{c.guion});
    ASSERT_TRUE(s->listo());
    QStringList archivos;
    for (int i = 0; i < 5; ++i) {
        archivos << tmp_.filePath(QStringLiteral("m%1/r.xml").arg(i));
        pruebas::Escribe(
            archivos.last(),
            pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"), QStringLiteral("--rfc-receptor"),
                                QStringLiteral("GOMJ850312AB1"), QStringLiteral("--nombre"), QStringLiteral("José")}));
    }
    OpcionesEnvio o;
    o.asunto = QStringLiteral("Recibo");
    o.correoRemitente = Usuario;
    o.cuenta = Cuenta(*s);
    // 500 ms, shown in the log as 0.5 segundos.
    o.cuenta.esperaMs = 500;
    o.directorio = QStringList{QStringLiteral("RFC,E-mail"), QStringLiteral("GOMJ850312AB1,jose@empresa.mx")};
    const ResultadoEnvio r = EnviaRecibos(archivos, o);
    EXPECT_TRUE(r.detenido);
    EXPECT_EQ(r.enviados, 0);
    // 3 tried and failed plus 2 not tried make the 5 receipts, the figure in the total of unsent
    // ones.
    EXPECT_EQ(r.fallidos, 3);
    EXPECT_EQ(r.pendientes, 2);
    EXPECT_EQ(r.bitacora.filter(QString::fromUtf8(c.error)).size(), 3) << r.bitacora.join(u'\n').toStdString();
    // The notice must come right after the verdict on a receipt, so no line of a further receipt
    // stands between the last failure and the stop.
    const qsizetype alto = Indice(r.bitacora, QStringLiteral("El servidor no responde; se detuvo el envío."));
    ASSERT_GT(alto, 0);
    EXPECT_EQ(r.bitacora[alto - 1], QStringLiteral("Mensaje  NO se envio: jose@empresa.mx - José"));
    EXPECT_TRUE(r.bitacora.contains(QStringLiteral("Total de mensajes NO enviados: 5")));
}

// A connection cut in the middle of the data counts towards the stop like a silence, though the
// reason differs.
INSTANTIATE_TEST_SUITE_P(Correo, Silencio,
                         ::testing::Values(CasoSilencio{"sin_saludo", {}, "no respondió en 0.5 segundos"},
                                           CasoSilencio{"mudo_tras_los_datos", QStringLiteral("mudo_tras_datos"),
                                                        "no respondió en 0.5 segundos"},
                                           CasoSilencio{"corta_en_los_datos", QStringLiteral("corta_en_datos"),
                                                        "Se perdió la conexión"}),
                         [](const ::testing::TestParamInfo<CasoSilencio> &i) { return std::string(i.param.nombre); });

// A server that answers every line of the login with "334": the client gives
// the mechanism's two answers and no more, and says so at once, well inside
// the wait.
TEST(Login, ServidorQuePideSinFin)
{
    ServidorSmtp s(GuionServidor{QStringLiteral("auth334")});
    ASSERT_TRUE(s.listo());
    CuentaSmtp c = Cuenta(s, TlsSmtp::No, AutenticacionSmtp::Default);
    // Longer than the 2 seconds allowed at the end, so a client that just waited until its time
    // ran out would fail the test.
    c.esperaMs = 3000;
    ClienteSmtp cliente(c);
    QElapsedTimer t;
    t.start();
    try {
        cliente.conecta();
        ADD_FAILURE() << "conectó";
    } catch (const ErrorSmtp &e) {
        EXPECT_TRUE(e.motivo().contains(QStringLiteral("no terminó el inicio de sesión"))) << e.motivo().toStdString();
        // The server never refused the credentials, so this must not look like a wrong password,
        // the failure that LoginRechazadoDetieneLaCorrida covers.
        EXPECT_NE(e.falla(), FallaSmtp::Login);
    }
    EXPECT_LT(t.elapsed(), 2000);
    // split leaves an empty piece after the final line break, which is why the limit below is 5:
    // AUTH, user, password, QUIT and that piece.
    const QList<QByteArray> lineas = s.trafico().split('\n');
    const auto auth =
        std::find_if(lineas.begin(), lineas.end(), [](const QByteArray &l) { return l.startsWith("AUTH"); });
    ASSERT_NE(auth, lineas.end());
    // AUTH LOGIN, the user, the password, at most the QUIT after them.
    EXPECT_LE(lineas.end() - auth, 5) << s.trafico().constData();
}

// A refused login is tried once, never again for the next receipt: a real
// server may lock the account.
TEST_F(Envio, LoginRechazadoDetieneLaCorrida)
{
    ServidorSmtp s({QStringLiteral("no"), false, Usuario, Password, {}, false});
    ASSERT_TRUE(s.listo());
    QStringList archivos;
    for (int i = 0; i < 5; ++i)
        archivos << Recibo(QStringLiteral("l%1/r.xml").arg(i), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José"),
                           i);
    OpcionesEnvio o = Opciones(Cuenta(s, TlsSmtp::No, AutenticacionSmtp::Default));
    // The server knows Password, so a login with this one is refused.
    o.cuenta.password = QStringLiteral("otra");
    const ResultadoEnvio r = EnviaRecibos(archivos, o);
    EXPECT_TRUE(r.detenido);
    EXPECT_TRUE(r.loginRechazado);
    // Unlike silence, which takes three attempts, one refusal stops the run: 1 failed plus 4
    // pending make 5.
    EXPECT_EQ(r.fallidos, 1);
    EXPECT_EQ(r.pendientes, 4);
    // Counts commands sent by the client; a second AUTH would mean another try with the same
    // password.
    EXPECT_EQ(s.trafico().count("AUTH "), 1) << s.trafico().constData();
    const qsizetype alto =
        Indice(r.bitacora, QStringLiteral("El servidor rechazó el usuario o la contraseña; se detuvo el envío."));
    ASSERT_GT(alto, 0) << r.bitacora.join(u'\n').toStdString();
    EXPECT_EQ(r.bitacora[alto - 1], QStringLiteral("Mensaje  NO se envio: jose@empresa.mx - José"));
    EXPECT_TRUE(r.bitacora.contains(QStringLiteral("Total de mensajes enviados: 0")));
    EXPECT_TRUE(r.bitacora.contains(QStringLiteral("Total de mensajes NO enviados: 5")));
    EXPECT_TRUE(s.mensajes().empty());
}

// Receipts the run must not mail, each with its own line naming the file,
// in one run against a server that would take anything.
TEST_F(Envio, LoQueNoSeEnvia)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    // Writes the usual receipt changed by `ediciones`, the generator's switches for removing an
    // element or setting an attribute, and returns its path.
    const auto caso = [&](const char *archivo, const QStringList &ediciones) {
        const QString ruta = tmp_.filePath(QStringLiteral("x/") + QLatin1String(archivo));
        pruebas::Escribe(
            ruta, pruebas::Generador(QStringList{QStringLiteral("caso"), QStringLiteral("n12_cfdi33"),
                                                 QStringLiteral("--rfc-receptor"), QStringLiteral("GOMJ850312AB1")}
                                     + ediciones));
        return ruta;
    };
    const QString sinTimbre =
        caso("sin_timbre.xml", {QStringLiteral("--quita"), QStringLiteral("TimbreFiscalDigital")});
    const QString totalAbc = caso("total.xml", {QStringLiteral("--fija"), QStringLiteral("Comprobante@Total=abc")});
    const QString roto = tmp_.filePath(QStringLiteral("x/roto.xml"));
    pruebas::Escribe(roto, "<cfdi:Comprobante");
    const QString falta = tmp_.filePath(QStringLiteral("x/no_existe.xml"));
    const ResultadoEnvio r = EnviaRecibos({sinTimbre, totalAbc, roto, falta}, Opciones(Cuenta(s)));
    const QString log = r.bitacora.join(u'\n');
    // Prefixes, since the reason that follows for a broken or missing file is left open.
    for (const QString &linea :
         {QStringLiteral("El recibo no esta timbrado. sin_timbre.xml"),
          QStringLiteral("Importe no válido: %1: Total: no es un importe válido: «abc»").arg(totalAbc),
          QStringLiteral("Error al leer: %1: ").arg(roto), QStringLiteral("Error al leer: %1: ").arg(falta)})
        EXPECT_TRUE(std::any_of(r.bitacora.begin(), r.bitacora.end(),
                                [&](const QString &l) { return l.startsWith(linea) && l.size() >= linea.size(); }))
            << linea.toStdString() << "\n"
            << log.toStdString();
    // A receipt given up earlier must not also be reported as lacking an address.
    EXPECT_FALSE(log.contains(QStringLiteral("No tenemos el correo de:"))) << log.toStdString();
    EXPECT_EQ(r.enviados, 0);
    EXPECT_EQ(r.sinTimbre, 1);
    // The bad total, the broken XML and the missing file; with the unstamped one they make the 4
    // below.
    EXPECT_EQ(r.ilegibles, 3);
    EXPECT_TRUE(r.bitacora.contains(QStringLiteral("Total de mensajes NO enviados: 4")));
    QThread::msleep(200);
    EXPECT_TRUE(s.mensajes().empty());
}

// Names are the sender's to choose: a file name with a line break plants no
// header in any part, and a receiver's name plants no line in the log.
TEST_F(Envio, NombresConSaltosDeLinea)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    // CR and LF are legal in a Unix file name, and a name copied unchanged into a MIME header
    // would start a new header line with them.
    const QString ruta = tmp_.filePath(QStringLiteral("n/uno\r\nX-Plantado: sí\r\n.xml"));
    // A line break that survives the reading: written as a character reference.
    pruebas::Escribe(ruta, pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"),
                                               QStringLiteral("--rfc-receptor"), QStringLiteral("GOMJ850312AB1"),
                                               QStringLiteral("--nombre"), QStringLiteral("MARCA")})
                               .replace("\"MARCA\"", "\"Jos&#233;&#10;Mensaje enviado OK a: falso@x.mx\""));
    const ResultadoEnvio r = EnviaRecibos({ruta}, Opciones(Cuenta(s)));
    EXPECT_EQ(r.enviados, 1) << r.bitacora.join(u'\n').toStdString();
    // The forged line must stay inside the receiver's name: no entry may hold a break, and none
    // may begin with the forged text.
    for (const QString &l : r.bitacora) {
        EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r')) << l.toStdString();
        EXPECT_FALSE(l.startsWith(QStringLiteral("Mensaje enviado OK a: falso"))) << l.toStdString();
    }
    const QByteArray trafico = s.trafico();
    // The text itself may appear, as part of the name; it must just not stand at the start of a
    // line.
    EXPECT_FALSE(trafico.contains("\nX-Plantado")) << trafico.constData();
    // Outside ASCII, the name goes encoded (RFC 2231).
    EXPECT_TRUE(trafico.contains("filename*=utf-8''uno__X-Plantado%3A%20s%C3%AD__.xml")) << trafico.constData();
    const auto m = s.espera(1);
    ASSERT_EQ(m.size(), 1u);
    const QJsonArray p = Partes(m[0]);
    ASSERT_GE(p.size(), 3);
    // Starts at 1 to pass over the body. CR and LF each become an underscore, and the prefix ends
    // at the dot because the extension differs between XML and image.
    for (int i = 1; i < p.size(); ++i) {
        const QString archivo = Texto(p[i].toObject(), "archivo");
        EXPECT_TRUE(archivo.startsWith(QStringLiteral("uno__X-Plantado: sí__."))) << archivo.toStdString();
    }
}

namespace {

// Makes `carpeta` impossible to write into.  Read-only permissions are not
// enough for root, who runs some test machines: there, the names the run
// would write are taken by folders.
void SoloLectura(const QString &carpeta, const QStringList &nombres)
{
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // A probe: if a file can still be created, the permissions do not bind this user. It is
    // removed before the folders are made; opening a folder for writing as a file fails for root
    // too.
    QFile prueba(carpeta + QStringLiteral("/.escribe"));
    if (prueba.open(QIODevice::WriteOnly)) {
        prueba.close();
        prueba.remove();
        for (const QString &n : nombres)
            QDir(carpeta).mkdir(n);
    }
}

// Gives the owner write access again, without which QTemporaryDir could not delete the contents of
// the folder as an ordinary user.
void Escribible(const QString &carpeta)
{
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// A folder that cannot be written: the test run says the page failed; the
// real run still sends the QR picture, from memory.
TEST_F(Envio, CarpetaSoloLectura)
{
    ServidorSmtp s;
    ASSERT_TRUE(s.listo());
    const QString a = Recibo(QStringLiteral("ro/uno.xml"), QStringLiteral("GOMJ850312AB1"), QStringLiteral("José"), 1);
    const QString carpeta = QFileInfo(a).absolutePath();
    // Has to follow Recibo, which writes into the same folder. The two names are those the run
    // derives from uno.xml.
    SoloLectura(carpeta, {QStringLiteral("uno.html"), QStringLiteral("uno.jpg")});

    OpcionesEnvio o = Opciones(Cuenta(s));
    o.prueba = true;
    ResultadoEnvio r = EnviaRecibos({a}, o);
    EXPECT_EQ(r.enviados, 0);
    EXPECT_EQ(r.fallidos, 1);
    const qsizetype err = Indice(r.bitacora, QStringLiteral("Error: "));
    ASSERT_GE(err, 0) << r.bitacora.join(u'\n').toStdString();
    EXPECT_TRUE(r.bitacora[err].contains(QStringLiteral("uno.html"))) << r.bitacora[err].toStdString();
    EXPECT_EQ(r.bitacora[err + 1], QStringLiteral("Prueba: Mensaje  NO se envio: jose@empresa.mx - José"));
    EXPECT_TRUE(r.bitacora.contains(QStringLiteral("Prueba: Total de mensajes enviados: 0")));

    // Same options and folder, now for real: the picture cannot be saved, yet the message must
    // carry it.
    o.prueba = false;
    r = EnviaRecibos({a}, o);
    EXPECT_EQ(r.enviados, 1) << r.bitacora.join(u'\n').toStdString();
    const auto m = s.espera(1);
    ASSERT_EQ(m.size(), 1u);
    const QJsonArray p = Partes(m[0]);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(Texto(p[2].toObject(), "archivo"), QStringLiteral("uno.jpg"));
    EXPECT_TRUE(Datos(p[2].toObject()).startsWith("\xFF\xD8\xFF"));  // a JPEG
    // isFile and not exists, because under root a folder of that name is there.
    EXPECT_FALSE(QFileInfo(carpeta + QStringLiteral("/uno.jpg")).isFile());
    Escribible(carpeta);
}
