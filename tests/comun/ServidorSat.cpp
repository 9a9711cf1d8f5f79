/*
 * Runs a Python server as a child process that lives as long as the object, and gives tests its
 * address and the requests it logged. The constructor saves the answer table to a temporary
 * folder, starts the script and waits for the port it announces; url() is built from that port.
 */
#include "ServidorSat.h"

#include "Utilidades.h"

#include <QFile>
#include <QJsonDocument>

namespace pruebas {

ServidorSat::ServidorSat(const QJsonObject &tabla, const QString &cert, const QString &llave)
{
    const QString rutaTabla = dir_.filePath(QStringLiteral("tabla.json"));
    QFile t(rutaTabla);
    if (!t.open(QIODevice::WriteOnly) || t.write(QJsonDocument(tabla).toJson()) < 0)
        return;
    // Closing flushes the table to disk before the script opens it.
    t.close();
    QStringList args{Fuente(QStringLiteral("tests/estado/servidor_sat.py")), QStringLiteral("--tabla"), rutaTabla,
                     QStringLiteral("--registro"), registro()};
    if (!cert.isEmpty())
        args << QStringLiteral("--cert") << cert << QStringLiteral("--llave") << llave;
    // Errors go straight to the test's own output, leaving the pipe for the ready line.
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start(QStringLiteral(VEXILO_PYTHON), args);
    QByteArray salida;
    // The line may arrive in pieces, so it is gathered until its newline: "LISTO 8080\n" gives
    // 8080.
    while (proceso_.waitForReadyRead(20000)) {
        salida += proceso_.readAllStandardOutput();
        if (salida.startsWith("LISTO ") && salida.contains('\n')) {
            puerto_ = salida.mid(6).trimmed().toInt();
            break;
        }
    }
}

ServidorSat::~ServidorSat()
{
    proceso_.closeWriteChannel();
    // Five seconds to end by itself once its input closes, then it is killed.
    if (!proceso_.waitForFinished(5000))
        proceso_.kill();
    proceso_.waitForFinished(5000);
}

QString ServidorSat::url(const char *esquema) const
{
    return QStringLiteral("%1://127.0.0.1:%2/ConsultaCFDIService.svc").arg(QLatin1String(esquema)).arg(puerto_);
}

QStringList ServidorSat::peticiones() const
{
    QFile f(registro());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ServidorSat::registro() const
{
    return dir_.filePath(QStringLiteral("registro.txt"));
}

QJsonObject respuesta(const char *estado, const char *cancelacion, const char *efos)
{
    return {{QStringLiteral("CodigoEstatus"), QStringLiteral("S - Comprobante obtenido satisfactoriamente.")},
            {QStringLiteral("Estado"), QString::fromUtf8(estado)},
            {QStringLiteral("EsCancelable"), QStringLiteral("Cancelable con aceptación")},
            {QStringLiteral("EstatusCancelacion"), QString::fromUtf8(cancelacion)},
            {QStringLiteral("ValidacionEFOS"), QString::fromUtf8(efos)}};
}

}  // namespace pruebas
