#include "shell/Rutas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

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
    // A build tree keeps its settings beside the program it runs; an
    // installed program (its data under ../share or the compiled-in path)
    // never writes beside /usr/bin.
    const QString programa = DirPrograma();
    if (DirDatos() == programa)
        return programa;

    // Only absolute values count, as the XDG rules say: a relative one would
    // move with the working folder, an empty HOME would give "/.config".
    auto absoluta = [](const char *variable) {
        const QString v = QFile::decodeName(qgetenv(variable));
        return v.startsWith(QLatin1Char('/')) ? v : QString();
    };
    QString raiz = absoluta("XDG_CONFIG_HOME");
    if (raiz.isEmpty() && !absoluta("HOME").isEmpty())
        raiz = absoluta("HOME") + QStringLiteral("/.config");
    if (raiz.isEmpty()) {
        static std::once_flag dicho;
        std::call_once(dicho, [] {
            qWarning("No hay carpeta para los ajustes (no están definidas XDG_CONFIG_HOME ni HOME): "
                     "no se leen ni se guardan.");
        });
        return QString();
    }
    const QString dir = raiz + QStringLiteral("/Vexilo XML");
    QDir().mkpath(dir);
    return ConSeparador(dir);
}

QString RutaConfiguracion(const QString &nombre)
{
    const QString dir = DirConfiguracion();
    return dir.isEmpty() ? QString() : dir + nombre;
}
