#include "cli/Comandos.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

std::atomic_bool Interrumpido{false};

std::map<QString, Comando> &RegistroDeComandos()
{
    static std::map<QString, Comando> r;
    return r;
}

void Avisa(const QString &mensaje)
{
    std::fprintf(stderr, "vexilo: %s\n", mensaje.toUtf8().constData());
}

int ErrorDeUso(const QString &comando, const QString &detalle)
{
    if (!detalle.isEmpty())
        Avisa(detalle);
    const auto &r = RegistroDeComandos();
    auto it = r.find(comando);
    if (it != r.end())
        std::fprintf(stderr, "uso: vexilo %s\n", it->second.uso.toUtf8().constData());
    return 2;
}

int LeeDesglosarYArchivos(const QString &comando, const QStringList &argumentos, bool &desglosar,
                          QStringList &archivos)
{
    desglosar = false;
    for (const QString &a : argumentos) {
        if (a == QLatin1String("--desglosar"))
            desglosar = true;
        else if (a.startsWith(QLatin1String("--")))
            return ErrorDeUso(comando, QStringLiteral("opción desconocida: %1").arg(a));
        else
            archivos << a;
    }
    if (archivos.isEmpty())
        return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO"));
    return 0;
}

bool LeeListaDeRutas(const QString &archivo, QStringList &rutas)
{
    QFile f;
    bool abierto = archivo == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                 : (f.setFileName(archivo), f.open(QIODevice::ReadOnly));
    if (!abierto)
        return false;
    // readAll() reads to the end of a pipe too (a process substitution
    // reports atEnd() before its first bytes arrive).
    const QByteArray todo = f.readAll();
    for (QByteArray linea : todo.split('\n')) {
        while (linea.endsWith('\r'))
            linea.chop(1);
        if (!linea.isEmpty())
            rutas << QString::fromUtf8(linea);
    }
    return true;
}

namespace {

void alInterrumpir(int)
{
    Interrumpido = true;
}

int uso()
{
    std::fprintf(stderr, "uso: vexilo COMANDO [opciones]\n\ncomandos:\n");
    for (const auto &[nombre, c] : RegistroDeComandos())
        std::fprintf(stderr, "  vexilo %s\n", c.uso.toUtf8().constData());
    return 2;
}

}  // namespace

// Commands that lay out text (fonts, pictures) need a QGuiApplication; they
// draw off screen, so no display is needed.
static bool NecesitaGui(int argc, char *argv[])
{
    return argc > 1 && std::strcmp(argv[1], "pdf") == 0;
}

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (NecesitaGui(argc, argv)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Vexilo XML"));
    std::signal(SIGINT, alInterrumpir);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return uso();
    const QString nombre = args.takeFirst();
    const auto &r = RegistroDeComandos();
    auto it = r.find(nombre);
    if (it == r.end()) {
        Avisa(QStringLiteral("comando desconocido: %1").arg(nombre));
        return uso();
    }
    return it->second.funcion(args);
}
