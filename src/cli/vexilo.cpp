#include "cli/Comandos.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"
#include "shell/Ayudas.h"
#include "shell/MensajesQt.h"
#include "shell/RutaBytes.h"
#include "shell/Rutas.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

std::atomic_bool Interrumpido{false};

namespace {

// The signal that ended the run (SIGINT, SIGTERM or SIGHUP).
std::atomic_int Senal{0};

}  // namespace

std::map<QString, Comando> &RegistroDeComandos()
{
    static std::map<QString, Comando> r;
    return r;
}

bool SinInterrupcion(const Avance &)
{
    return !Interrumpido;
}

bool EscribeSalida(const QByteArray &b)
{
    return std::fwrite(b.constData(), 1, size_t(b.size()), stdout) == size_t(b.size());
}

void Avisa(const QString &mensaje)
{
    // The paths in it keep their bytes (a Latin-1 name prints as it is).
    std::fprintf(stderr, "vexilo: %s\n", BytesDeRuta(mensaje).constData());
}

Desenlace ErrorDeUso(const QString &comando, const QString &detalle)
{
    if (!detalle.isEmpty())
        Avisa(detalle);
    const auto &r = RegistroDeComandos();
    auto it = r.find(comando);
    if (it != r.end())
        std::fprintf(stderr, "uso: vexilo %s\n", it->second.uso.toUtf8().constData());
    return Desenlace::DeUso();
}

QString OpcionesLeidas::valor(const char *opcion) const
{
    const auto it = valores.find(QLatin1String(opcion));
    return it == valores.end() ? QString() : it->second;
}

std::optional<Desenlace> LeeOpciones(const QString &comando, const QStringList &argumentos,
                                     const ReglasOpciones &reglas, OpcionesLeidas &leidas)
{
    // Files and lists in the order given; the lists are read once every
    // option is known (-0 may follow --lista).
    enum class Fuente { Archivo, Lista, ListaNul };
    std::vector<std::pair<Fuente, QString>> fuentes;
    bool nul = false, opciones = true;
    auto palabra = [&](const QString &a) {
        if (leidas.fijos.size() < reglas.fijos)
            leidas.fijos << a;
        else
            fuentes.emplace_back(Fuente::Archivo, a);
    };
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (!opciones) {
            palabra(a);
            continue;
        }
        auto valor = [&](QString &destino) {
            if (i + 1 >= argumentos.size())
                return false;
            destino = argumentos[++i];
            return true;
        };
        if (a == QLatin1String("--")) {
            opciones = false;
        } else if (reglas.banderas.contains(a)) {
            if (!leidas.banderas.contains(a))
                leidas.banderas << a;
        } else if (reglas.conValor.contains(a)) {
            if (!valor(leidas.valores[a]))
                return ErrorDeUso(comando, QStringLiteral("falta el valor después de %1").arg(a));
        } else if (reglas.listas && (a == QLatin1String("--lista") || a == QLatin1String("--lista0"))) {
            QString lista;
            if (!valor(lista))
                return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO después de %1").arg(a));
            fuentes.emplace_back(a == QLatin1String("--lista") ? Fuente::Lista : Fuente::ListaNul, lista);
        } else if (reglas.listas && a == QLatin1String("-0")) {
            nul = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return ErrorDeUso(comando, QStringLiteral("opción desconocida: %1").arg(a));
        } else {
            palabra(a);
        }
    }
    if (!reglas.listas) {
        if (!fuentes.empty())
            return ErrorDeUso(comando, QStringLiteral("sobra %1").arg(fuentes.front().second));
        if (leidas.fijos.size() < reglas.fijos)
            return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO"));
        return std::nullopt;
    }
    const bool bastaSinArchivos = std::any_of(reglas.sinArchivos.cbegin(), reglas.sinArchivos.cend(),
                                              [&](const QString &b) { return leidas.banderas.contains(b); });
    if (fuentes.empty() && bastaSinArchivos && leidas.fijos.size() >= reglas.fijos)
        return std::nullopt;
    if (leidas.fijos.size() < reglas.fijos || fuentes.empty())
        return ErrorDeUso(comando, leidas.fijos.size() < reglas.fijos ? QStringLiteral("falta el destino")
                                                                      : QStringLiteral("falta ARCHIVO"));
    for (const auto &[fuente, valor] : fuentes) {
        if (fuente == Fuente::Archivo) {
            leidas.rutas << valor;
            continue;
        }
        QString error;
        if (valor != QLatin1String("-"))
            leidas.listas << valor;
        const char separador = fuente == Fuente::ListaNul || nul ? '\0' : '\n';
        if (!LeeListaDeRutas(valor, leidas.rutas, separador, &error)) {
            Avisa(QStringLiteral("no se pudo leer la lista %1: %2").arg(valor, error));
            return Desenlace::NadaSeLeyo();
        }
    }
    if (leidas.rutas.isEmpty() && !bastaSinArchivos) {
        // A search that found nothing: nothing to do, and no error.
        Avisa(QStringLiteral("la lista no nombra ningún archivo"));
        if (!reglas.correSinArchivos)
            return Desenlace::Hecho();
    }
    return std::nullopt;
}

std::optional<Desenlace> LeeDesglosarYArchivos(const QString &comando, const QStringList &argumentos, bool &desglosar,
                                               QStringList &archivos)
{
    OpcionesLeidas o;
    if (const auto fin = LeeOpciones(comando, argumentos, {.banderas = {QStringLiteral("--desglosar")}}, o))
        return fin;
    desglosar = o.tiene("--desglosar");
    archivos = o.rutas;
    return std::nullopt;
}

std::optional<Desenlace> RevisaDestino(const QString &destino, TipoSalida tipo, const QStringList &entradas)
{
    try {
        ArchivoSalida::Revisa(destino, {.tipo = tipo, .entradas = entradas});
    } catch (const ErrorSalida &e) {
        Avisa(QString::fromUtf8(e.what()));
        return Desenlace::SinSalida();
    }
    return std::nullopt;
}

bool LeeListaDeRutas(const QString &archivo, QStringList &rutas, char separador, QString *error)
{
    QByteArray todo;
    if (archivo == QLatin1String("-")) {
        QFile f;
        // readAll() reads to the end of a pipe too (a process substitution
        // reports atEnd() before its first bytes arrive).
        if (!f.open(stdin, QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("no se pudo leer la entrada estándar");
            return false;
        }
        todo = f.readAll();
    } else {
        try {
            todo = LeeArchivoEntrada(archivo);
        } catch (const ErrorEntrada &e) {
            if (error)
                *error = e.motivo();
            return false;
        }
    }
    // Names are bytes: one that is not UTF-8 must still open.
    for (QByteArray linea : todo.split(separador)) {
        if (separador == '\n') {
            while (linea.endsWith('\r'))
                linea.chop(1);
        }
        // A line of blanks (a list edited by hand) names no file.
        if (separador == '\n' && linea.trimmed().isEmpty())
            continue;
        if (!linea.isEmpty())
            rutas << RutaDeBytes(linea);
    }
    return true;
}

namespace {

void alInterrumpir(int senal)
{
    Senal = senal;
    Interrumpido = true;
}

// SIGTERM (a shutdown, `kill`) and SIGHUP (the terminal closed) end a run
// as Ctrl-C does: the command stops at its next step and removes what it
// had half written.
void atiendeSenales()
{
    struct sigaction accion
    {
    };
    accion.sa_handler = alInterrumpir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (const int senal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(senal, &accion, nullptr);
}

// Standard output flushed; a full disk or a closed pipe behind it must not
// pass for success: the output would be short without a word.
Desenlace terminaSalida(const Desenlace &d)
{
    errno = 0;
    const bool vaciada = std::fflush(stdout) == 0;
    const int numero = errno;
    if (!vaciada || std::ferror(stdout)) {
        QString mensaje = QStringLiteral("no se pudo escribir en la salida estándar");
        if (!vaciada && numero != 0)
            mensaje += QStringLiteral(": ") + ArchivoSalida::TextoError(numero);
        Avisa(mensaje);
        return Desenlace::SinSalida();
    }
    return d;
}

// The list of commands: asked for (--help), on standard output; as the
// answer to a usage error, on standard error.
Desenlace uso(bool pedido)
{
    std::FILE *f = pedido ? stdout : stderr;
    std::fprintf(f, "uso: vexilo COMANDO [opciones]\n\ncomandos:\n");
    for (const auto &[nombre, c] : RegistroDeComandos())
        std::fprintf(f, "  vexilo %s\n", c.uso.toUtf8().constData());
    std::fprintf(f, "\n\"vexilo COMANDO --help\" muestra el uso de un comando; \"vexilo --version\", la versión.\n");
    return pedido ? Desenlace::Hecho() : Desenlace::DeUso();
}

bool pideAyuda(const QStringList &args)
{
    for (const QString &a : args) {
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return true;
    }
    return false;
}

}  // namespace

// Commands that lay out text (fonts, pictures) need a QGuiApplication; they
// draw off screen, so no display is needed.
static bool NecesitaGui(int argc, char *argv[])
{
    return argc > 1 && (std::strcmp(argv[1], "pdf") == 0 || std::strcmp(argv[1], "anual") == 0);
}

// Runs the command named first in `args`, and what came of it.
static Desenlace ejecuta(QStringList args)
{
    if (args.isEmpty())
        return uso(false);
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return terminaSalida(uso(true));
    if (args.first() == QLatin1String("--version")) {
        std::printf("vexilo (Vexilo XML) %s\n", VEXILO_VERSION);
        return terminaSalida(Desenlace::Hecho());
    }
    const QString nombre = args.takeFirst();
    const auto &r = RegistroDeComandos();
    auto it = r.find(nombre);
    if (it == r.end()) {
        Avisa(QStringLiteral("comando desconocido: %1").arg(nombre));
        return uso(false);
    }
    if (pideAyuda(args)) {
        std::fprintf(stdout, "uso: vexilo %s\n", it->second.uso.toUtf8().constData());
        return terminaSalida(Desenlace::Hecho());
    }
    // A broken install says so once, before any command prints "|error".
    const QString faltan = ErrorDatos();
    if (!faltan.isEmpty()) {
        Avisa(faltan);
        return Desenlace::DeUso();
    }
    // An error that escapes the command leaves its run unfinished.
    Desenlace d = Desenlace::Inacabado();
    try {
        d = it->second.funcion(args);
    } catch (const std::bad_alloc &) {
        Avisa(MotivoSistema(ENOMEM, Acceso::Lectura));
    } catch (const std::exception &e) {
        // Whatever a command let through ends it with its reason, never
        // with an abort.
        Avisa(QString::fromUtf8(e.what()));
    } catch (...) {
        Avisa(QStringLiteral("error inesperado"));
    }
    d = terminaSalida(d);
    // A command that does not poll the flag (one file, done in a moment)
    // still ends as interrupted: 128 + the signal, as a shell reports it.
    return Interrumpido ? Desenlace::Interrupcion(Senal.load() > 0 ? Senal.load() : SIGINT) : d;
}

int main(int argc, char *argv[])
{
    FiltraMensajesPlataforma();
    std::unique_ptr<QCoreApplication> app;
    if (NecesitaGui(argc, argv)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Vexilo XML"));
    FijaFormatoNumeros();
    atiendeSenales();
    // A second run waiting for a destination says so once.
    ArchivoSalida::FijaEspera([](const QString &destino, bool primera) {
        if (primera)
            Avisa(QStringLiteral("esperando a que otro proceso termine con %1").arg(destino));
        return !Interrumpido;
    });

    // Straight from argv: Qt's decoding would lose the bytes of a file name
    // that is not UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << RutaDeBytes(QByteArray(argv[i]));
    return EstadoDeSalida(ejecuta(args));
}
