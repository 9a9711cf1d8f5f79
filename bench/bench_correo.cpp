// Mailing run benchmark: every receipt of a folder mailed to a local SMTP
// server (tests/mail/servidor_smtp.py, which accepts and forgets), real mode,
// no delay, one connection per message.
//   bench_correo CARPETA SERVIDOR_SMTP_PY [N]

#include "cfdi/SacaDatosXML.h"
#include "mail/EnvioCorreos.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_correo CARPETA servidor_smtp.py [N]\n");
        return 2;
    }
    const int n = argc > 3 ? std::atoi(argv[3]) : 500;
    QStringList archivos;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && archivos.size() < n)
        archivos << it.next();
    archivos.sort();

    // Every receiver gets an address (reading the files is not timed).
    OpcionesEnvio o;
    // The directory is comma-separated text: this heading row, then one row per readable receipt,
    // so a receiver with several receipts appears several times.
    o.directorio << QStringLiteral("RFC,E-mail,Nombre(s)");
    for (const QString &a : archivos) {
        DatosCfdi d;
        XML1 doc;
        try {
            LeeCfdi(doc, a, d);
        } catch (const std::exception &) {
            // The file gets no directory row but stays in `archivos`, so it still counts in the
            // total the exit code is checked against.
            continue;
        }
        o.directorio << d.RFC_Receptor + QStringLiteral(",empleado@empresa.mx,") + d.Nombre;
    }

    // Declared before the process, so it is destroyed after it and the folder outlives the server
    // that was given its path.
    QTemporaryDir salida;
    QProcess servidor;
    servidor.start(QStringLiteral("/usr/bin/python3"),
                   {QString::fromLocal8Bit(argv[2]), QStringLiteral("servidor"), QStringLiteral("--salida"),
                    salida.path(), QStringLiteral("--descarta")});
    QByteArray linea;
    // A pipe may deliver the line in pieces, so they are joined until a newline arrives. Twenty
    // seconds of silence, or the server ending, stops the loop and the prefix check decides.
    while (!linea.contains('\n') && servidor.waitForReadyRead(20000))
        linea += servidor.readAllStandardOutput();
    if (!linea.startsWith("LISTO ")) {
        std::fprintf(stderr, "bench_correo: el servidor SMTP no arrancó\n");
        return 1;
    }
    o.asunto = QStringLiteral("Recibo de nómina");
    o.correoRemitente = QStringLiteral("nominas@empresa.mx");
    o.nombreRemitente = QStringLiteral("Nóminas");
    o.cuenta.host = QStringLiteral("127.0.0.1");
    // "LISTO " is six characters long: "LISTO 2525\n" leaves "2525\n", trimmed and converted to
    // 2525.
    o.cuenta.puerto = linea.mid(6).trimmed().toInt();
    o.cuenta.autenticacion = AutenticacionSmtp::Ninguna;
    o.cuenta.tls = TlsSmtp::No;  // the local server offers no TLS

    // The clock starts here, leaving out the server's start-up as well.
    QElapsedTimer t;
    t.start();
    const ResultadoEnvio r = EnviaRecibos(archivos, o);
    const double s = static_cast<double>(t.elapsed()) / 1000.0;
    std::printf("correo: %d mensajes enviados de %lld recibos en %.2f s: %.1f mensajes/s (%d fallidos)\n", r.enviados,
                static_cast<long long>(archivos.size()), s, r.enviados / s, r.fallidos);
    // The server sees end of file on its standard input and has five seconds to exit; QProcess
    // kills it on destruction if it still runs.
    servidor.closeWriteChannel();
    servidor.waitForFinished(5000);
    return r.enviados == archivos.size() ? 0 : 1;
}
