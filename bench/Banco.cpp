/*
 * Collects the XML files a benchmark works on, takes the process's clocks and peak memory from
 * getrusage, and prints rates and verdicts. A benchmark starts with the file list, times its runs,
 * folds each round into a best-of, and compares two of those times as a ratio. No state is kept
 * between calls: the times travel in values the caller holds.
 */
#include "Banco.h"

#include "cfdi/SacaDatosXML.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace banco {

QStringList Archivos(int argc, char *argv[], const char *programa)
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s CARPETA [N]\n", programa);
        return {};
    }
    QStringList rutas;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        rutas << it.next();
    rutas.sort();
    // A count that is not a number converts to 0, which empties the list and ends in the message
    // below.
    if (argc > 2)
        rutas = rutas.mid(0, QByteArray(argv[2]).toLongLong());
    if (rutas.isEmpty()) {
        std::fprintf(stderr, "no hay archivos XML en %s\n", argv[1]);
        return {};
    }
    std::printf("archivos: %lld\n", static_cast<long long>(rutas.size()));
    return rutas;
}

double SegundosCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Whole seconds and microseconds are summed apart: 1 s + 0 s and 600000 + 700000 µs give 2.3.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long MemoriaPicoKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void Mejor(Tiempo &m, const Tiempo &t)
{
    // Each minimum stands alone, so the two may come from different rounds.
    m.pared = std::min(m.pared, t.pared);
    m.cpu = std::min(m.cpu, t.cpu);
}

void Linea(const char *nombre, qsizetype n, const Tiempo &t, int ancho)
{
    std::printf("%-*s %9.0f archivos/s  (%.2f s, cpu %.2f s)\n", ancho, nombre, double(n) / t.pared, t.pared, t.cpu);
}

bool Meta(const char *texto, double pared, double cpu, double meta)
{
    const bool cumple = pared <= meta;
    if (cpu < 0)
        std::printf("%s: %.2f pared (meta <= %.2f): %s\n", texto, pared, meta, cumple ? "cumple" : "NO CUMPLE");
    else
        std::printf("%s: %.2f pared, %.2f cpu (meta <= %.2f): %s\n", texto, pared, cpu, meta,
                    cumple ? "cumple" : "NO CUMPLE");
    return cumple;
}

void LeeTodos(const QStringList &rutas, bool desglosar)
{
    XML1 doc;
    auto d = std::make_unique<DatosCfdi>();
    d->Desglosar = desglosar;
    for (const QString &r : rutas) {
        try {
            // Caught per file, so one failure does not end the pass.
            LeeCfdi(doc, r, *d);
        } catch (const std::exception &) {
        }
    }
}

}  // namespace banco
