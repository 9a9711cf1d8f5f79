#include "shell/Rutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#ifndef VEXILO_DIR_DATOS
#define VEXILO_DIR_DATOS "/usr/share/vexilo-xml"
#endif

namespace {

QString ConSeparador(QString dir)
{
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

}  // namespace

QString DirPrograma()
{
    if (QCoreApplication::instance())
        return ConSeparador(QCoreApplication::applicationDirPath());
    // Without an application object (tests, early start-up) the kernel still
    // knows where the running image lives.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty())
        return ConSeparador(QFileInfo(exe).absolutePath());
    return ConSeparador(QDir::currentPath());
}

QStringList CarpetasDatos()
{
    const QByteArray propia = qgetenv("VEXILO_DIR_DATOS");
    if (!propia.isEmpty())
        return {ConSeparador(QFile::decodeName(propia))};
    const QString programa = DirPrograma();
    return {programa, ConSeparador(QDir::cleanPath(programa + QStringLiteral("../share/vexilo-xml"))),
            ConSeparador(QStringLiteral(VEXILO_DIR_DATOS))};
}

QString DirDatos()
{
    for (const QString &dir : CarpetasDatos()) {
        const QDir d(dir);
        if (d.exists(QStringLiteral("catalogos")) && d.exists(QStringLiteral("imagenes"))
            && d.exists(QStringLiteral("xslt")))
            return dir;
    }
    return QString();
}

QString ErrorDatos()
{
    if (!DirDatos().isEmpty())
        return QString();
    QString texto = QStringLiteral("No se encuentran los datos del programa (catalogos, imagenes y xslt).\n"
                                   "Se buscaron en:");
    for (const QString &dir : CarpetasDatos())
        texto += QStringLiteral("\n  ") + QDir::toNativeSeparators(dir);
    texto += QStringLiteral("\nLa variable de entorno VEXILO_DIR_DATOS puede indicar su carpeta.");
    return texto;
}

QString RutaDatos(const QString &relativa)
{
    const QString dir = DirDatos();
    return (dir.isEmpty() ? DirPrograma() : dir) + relativa;
}

QString DirConfiguracion()
{
    // A folder of its own for each test run (and for packagers who want one).
    const QByteArray propia = qgetenv("VEXILO_DIR_CONFIGURACION");
    if (!propia.isEmpty()) {
        const QString dir = QFile::decodeName(propia);
        QDir().mkpath(dir);
        return ConSeparador(dir);
    }
    const QString programa = DirPrograma();
    // access() asks the kernel, which also knows about read-only mounts and
    // ACLs that permission bits do not show.
    if (::access(QFile::encodeName(programa).constData(), W_OK) == 0)
        return programa;

    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Without an application name the location is the bare configuration root,
    // shared with every other program.
    if (QCoreApplication::applicationName().isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vexilo XML");
    QDir().mkpath(dir);
    return ConSeparador(dir);
}
