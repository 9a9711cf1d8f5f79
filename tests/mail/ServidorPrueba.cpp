/*
 * Runs the Python SMTP server as a child process and reads what it received out of a temporary
 * folder. Both constructors build an argument list and pass it to arranca, which waits for the
 * ready line and keeps the port it announces. The readers hold no state: each call looks into
 * salida_ afresh, so a result is a snapshot of that moment.
 */
#include "ServidorPrueba.h"

#include "Utilidades.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace prueba_correo {

namespace {

QString Script()
{
    return pruebas::Fuente(QStringLiteral("tests/mail/servidor_smtp.py"));
}

}  // namespace

QString Certificados()
{
    static QTemporaryDir dir;
    // Static, so a failure is kept too: later calls return the empty text without running the
    // script again.
    static const bool hecho = [] {
        QProcess p;
        p.start(QStringLiteral(VEXILO_PYTHON), {Script(), QStringLiteral("ca"), dir.path()});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return hecho ? dir.path() : QString();
}

ServidorSmtp::ServidorSmtp(const OpcionesServidor &o, const RedServidor &red)
{
    QStringList args{Script(),       QStringLiteral("servidor"), QStringLiteral("--salida"),
                     salida_.path(), QStringLiteral("--tls"),    o.tls};
    if (o.tls != QLatin1String("no")) {
        const QString base =
            Certificados() + (o.certificadoAjeno ? QStringLiteral("/ajeno") : QStringLiteral("/servidor"));
        args << QStringLiteral("--cert") << base + QStringLiteral(".pem") << QStringLiteral("--llave")
             << base + QStringLiteral(".key");
    }
    if (!o.usuario.isEmpty())
        args << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--password") << o.password;
    for (const QString &r : o.rechaza)
        args << QStringLiteral("--rechaza") << r;
    if (o.mudo)
        args << QStringLiteral("--mudo");
    args << QStringLiteral("--direccion") << red.direccion;
    if (red.smtputf8)
        args << QStringLiteral("--smtputf8");
    arranca(args);
}

ServidorSmtp::ServidorSmtp(const GuionServidor &g)
{
    arranca({Script(), QStringLiteral("servidor"), QStringLiteral("--salida"), salida_.path(),
             QStringLiteral("--guion"), g.guion});
}

void ServidorSmtp::arranca(const QStringList &args)
{
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start(QStringLiteral(VEXILO_PYTHON), args);
    QElapsedTimer t;
    t.start();
    QByteArray salida;
    // A ready line may arrive in pieces, hence the gathered text. On a timeout or an early exit
    // puerto_ stays 0 and listo() is false.
    while (t.elapsed() < 20000 && proceso_.state() != QProcess::NotRunning) {
        proceso_.waitForReadyRead(200);
        salida += proceso_.readAllStandardOutput();
        if (salida.startsWith("LISTO ") && salida.contains('\n')) {
            // "LISTO 40123\n" has its newline at 11, so mid(6, 5) yields 40123.
            puerto_ = salida.mid(6, salida.indexOf('\n') - 6).trimmed().toInt();
            break;
        }
    }
}

ServidorSmtp::~ServidorSmtp()
{
    // End of input asks the server to stop; after 5 seconds it is killed. salida_ is declared
    // before proceso_, so the folder outlives the process.
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(5000)) {
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
}

std::vector<QJsonObject> ServidorSmtp::mensajes() const
{
    std::vector<QJsonObject> r;
    const QDir d(salida_.path());
    for (const QString &n : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            r.push_back(QJsonDocument::fromJson(f.readAll()).object());
    }
    return r;
}

std::vector<QJsonObject> ServidorSmtp::espera(size_t n, int ms) const
{
    QElapsedTimer t;
    t.start();
    auto r = mensajes();
    // At the timeout whatever has arrived is returned, perhaps fewer than n, so callers must check
    // the size.
    while (r.size() < n && t.elapsed() < ms) {
        QThread::msleep(50);
        r = mensajes();
    }
    return r;
}

QByteArray ServidorSmtp::trafico() const
{
    QFile f(QDir(salida_.path()).filePath(QStringLiteral("trafico.bin")));
    // A file that cannot be opened reads as no traffic.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Datos(const QJsonObject &parte)
{
    return QByteArray::fromBase64(parte.value(QStringLiteral("datos")).toString().toLatin1());
}

}  // namespace prueba_correo
