// Speed of the folder scan against the tools a user would reach for:
//   (a) the window's default filters (CFDI, Nómina 1.2) against grep -rlF;
//   (b) no content filter against find -size;
//   (c) an issuer filter (every file parsed) against a single-threaded bare
//       xmlReadMemory of the same files.
// Each case runs beside its anchor in the same process run, warm cache,
// best of N.  With --memoria CASO only that scan runs once and the peak
// resident size is printed, so that runs over trees of different sizes can
// be compared.
//
//   bench_busqueda RAIZ [--repeticiones N] [--hilos N] [--memoria a|b|c]

#include "discovery/FindDocs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <libxml/parser.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Reloj = std::chrono::steady_clock;

double cpu(int quien)
{
    rusage u{};
    getrusage(quien, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall time, and processor time of this process and of its children: on a
// machine shared with other work the wall time of the threaded case says
// little without it.
struct Medida
{
    double pared = 1e300, procesador = 0;
};

void mide(Medida &m, const std::function<void()> &f)
{
    const double c0 = cpu(RUSAGE_SELF) + cpu(RUSAGE_CHILDREN);
    const auto t0 = Reloj::now();
    f();
    const double pared = std::chrono::duration<double>(Reloj::now() - t0).count();
    if (pared < m.pared) {
        m.pared = pared;
        m.procesador = cpu(RUSAGE_SELF) + cpu(RUSAGE_CHILDREN) - c0;
    }
}

// Runs a shell command with its output thrown away.
void ejecuta(const std::string &comando)
{
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    const char *args[] = {"/bin/sh", "-c", comando.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", &acciones, nullptr, const_cast<char **>(args), environ) == 0) {
        int estado;
        waitpid(pid, &estado, 0);
    }
    posix_spawn_file_actions_destroy(&acciones);
}

std::string comillas(const QString &s)
{
    QString r = s;
    r.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return (QLatin1Char('\'') + r + QLatin1Char('\'')).toStdString();
}

// What one parse costs with nothing around it: read the bytes, build the
// tree, free it.
void analisisDesnudo(const QStringList &archivos)
{
    std::vector<char> buffer(29001);
    for (const QString &a : archivos) {
        const int fd = ::open(QFile::encodeName(a).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        if (n <= 0)
            continue;
        if (xmlDoc *d = xmlReadMemory(buffer.data(), static_cast<int>(n), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR))
            xmlFreeDoc(d);
    }
}

FiltrosDocs filtrosDelCaso(char caso)
{
    FiltrosDocs f;
    if (caso == 'a')
        f = FiltrosDocs::DeLaVentana();
    if (caso == 'c') {
        f.SoloEmisor = true;
        f.Emisor = QStringLiteral("AAA");
    }
    return f;
}

long picoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: bench_busqueda RAIZ [--repeticiones N] [--hilos N] [--memoria a|b|c]\n");
        return 2;
    }
    const QString raiz = args.takeFirst();
    int repeticiones = 3, hilos = 0;
    char memoria = 0;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--repeticiones"))
            repeticiones = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--hilos"))
            hilos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--memoria"))
            memoria = args[i + 1].toLatin1().at(0);
    }

    if (memoria) {
        const long antes = picoKb();
        qint64 bytesRutas = 0;
        qint64 n = 0;
        const auto r = FindDocs(raiz, filtrosDelCaso(memoria), {}, hilos);
        for (const QString &p : r.archivos)
            bytesRutas += p.size() * 2;
        n = r.archivos.size();
        std::printf("memoria caso %c: %lld archivos, %lld revisados, pico %ld KB (antes del recorrido %ld KB), "
                    "texto de las rutas ~%lld KB\n",
                    memoria, static_cast<long long>(n), static_cast<long long>(r.revisados), picoKb(), antes,
                    static_cast<long long>(bytesRutas / 1024));
        return 0;
    }

    const std::string r = comillas(raiz);
    ResultadoBusqueda todos;
    // Warm the cache: a full read of every file the cases touch.
    ejecuta("grep -rlF --include='*.xml' '<nomina12:Nomina' " + r);
    todos = FindDocs(raiz, FiltrosDocs{}, {}, hilos);
    analisisDesnudo(todos.archivos);

    struct Caso
    {
        char letra;
        const char *titulo;
        std::string ancla;
        double meta;
    } casos[] = {
        {'a', "filtros de la ventana (CFDI + Nomina 1.2)", "grep -rlF --include='*.xml' '<nomina12:Nomina' " + r, 1.5},
        {'b', "sin filtro de contenido", "find " + r + " -name '*.xml' -size -29001c", 1.5},
        {'c', "filtro de emisor (todo se analiza)", "", 0.7},
    };
    std::printf("raiz %s: %lld XML revisados, %lld de a lo mas 29,000 bytes; hilos %d\n", raiz.toUtf8().constData(),
                static_cast<long long>(todos.revisados), static_cast<long long>(todos.archivos.size()), hilos);
    bool cumple = true;
    for (const Caso &c : casos) {
        const FiltrosDocs f = filtrosDelCaso(c.letra);
        qsizetype hallados = 0;
        Medida nuestro, ancla;
        // Alternate so that a noisy neighbour hurts both sides alike.
        for (int i = 0; i < repeticiones; ++i) {
            mide(nuestro, [&] { hallados = FindDocs(raiz, f, {}, hilos).archivos.size(); });
            mide(ancla, [&] { c.ancla.empty() ? analisisDesnudo(todos.archivos) : ejecuta(c.ancla); });
        }
        const double razon = nuestro.pared / ancla.pared;
        cumple = cumple && razon <= c.meta;
        const std::string nombreAncla =
            c.ancla.empty() ? "xmlReadMemory, un hilo" : c.ancla.substr(0, c.ancla.find(' '));
        std::printf("(%c) %s: %lld hallados\n    FindDocs %7.3f s (procesador %7.3f s)   ancla %-22s %7.3f s "
                    "(procesador %7.3f s)\n    razon %.2f (meta <= %.1f) %s\n",
                    c.letra, c.titulo, static_cast<long long>(hallados), nuestro.pared, nuestro.procesador,
                    nombreAncla.c_str(), ancla.pared, ancla.procesador, razon, c.meta, razon <= c.meta ? "ok" : "NO");
    }
    std::printf("pico de memoria del proceso: %ld KB\n", picoKb());
    return cumple ? 0 : 1;
}
