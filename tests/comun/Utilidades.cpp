#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace pruebas {

QString Fuente(const QString &relativa)
{
    return QDir(QStringLiteral(VEXILO_FUENTE)).filePath(relativa);
}

QString Binarios(const QString &relativa)
{
    return QDir(QStringLiteral(VEXILO_BINARIOS)).filePath(relativa);
}

QString Shared(const QString &relativa)
{
    const QString raiz = QDir::cleanPath(Fuente(QStringLiteral("../shared")));
    if (!QFileInfo(raiz).isDir())
        return {};
    return QDir(raiz).filePath(relativa);
}

QByteArray Generador(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(VEXILO_PYTHON), QStringList{Fuente(QStringLiteral("tools/generador_cfdi.py"))} + argumentos);
    p.waitForFinished(300000);
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    return p.readAllStandardOutput();
}

void Escribe(const QString &ruta, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int Vexilo(const QStringList &argumentos, QByteArray *salida, QByteArray *errores, const QByteArray &entrada)
{
    QProcess p;
    p.start(Binarios(QStringLiteral("vexilo")), argumentos);
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    if (salida)
        *salida = p.readAllStandardOutput();
    if (errores)
        *errores = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace pruebas
