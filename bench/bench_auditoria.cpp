// Benchmark of the payroll audit.
//
//   bench_auditoria CARPETA [N]
//
// CARPETA holds generated receipts (tools/generador_cfdi.py recibos CARPETA
// --archivos 100000); the first N files by name are used (all by default).
//   lectura     LeeCfdi over the files (the yardstick), on 1 thread and on 2
//               through the same walk the audit uses
//   auditoria   AuditaArchivos() over the same files, 1 thread and 2
// Each is the best of three rounds; then the peak memory of the process.
// Target: the audit within 1.3 times the bare reading, thread for thread,
// memory flat.

#include "auditoria/Auditoria.h"
#include "cfdi/SacaDatosXML.h"
#include "tables/Recorrido_p.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr double Objetivo = 1.3;

double segundosCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long memoriaPicoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Tiempo
{
    double pared = 1e9, cpu = 1e9;
};

template <class F>
Tiempo mide(F &&f)
{
    QElapsedTimer t;
    const double c0 = segundosCpu();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e9, segundosCpu() - c0};
}

void mejor(Tiempo &m, const Tiempo &t)
{
    m.pared = std::min(m.pared, t.pared);
    m.cpu = std::min(m.cpu, t.cpu);
}

void linea(const char *nombre, qsizetype n, const Tiempo &t)
{
    std::printf("%-24s %9.0f archivos/s  (%.2f s, cpu %.2f s)\n", nombre, double(n) / t.pared, t.pared, t.cpu);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_auditoria CARPETA [N]\n");
        return 2;
    }
    QStringList rutas;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        rutas << it.next();
    rutas.sort();
    if (argc > 2)
        rutas = rutas.mid(0, QByteArray(argv[2]).toLongLong());
    if (rutas.isEmpty()) {
        std::fprintf(stderr, "no hay archivos XML en %s\n", argv[1]);
        return 2;
    }
    const qsizetype n = rutas.size();
    std::printf("archivos: %lld\n", static_cast<long long>(n));
    const CifrasAnuales cifras = CifrasAnuales::DelPrograma();

    // The bare reading through the walk the audit uses, so that both pay the
    // same hand-over between threads.
    auto lee = [&](int hilos) {
        return mide([&] {
            const recorrido::Plan plan = recorrido::Planea(n, hilos);
            std::atomic<qint64> leidos{0};
            recorrido::RecorreIndices(
                n, plan, false,
                [&](qsizetype i, XML1 &doc, DatosCfdi &datos) {
                    try {
                        LeeCfdi(doc, rutas[i], datos);
                        ++leidos;
                    } catch (const std::exception &) {
                    }
                    doc.libera();
                },
                [](qsizetype) { return true; }, {});
            if (leidos != n)
                std::printf("  (%lld archivos no se leyeron)\n", static_cast<long long>(n - leidos));
        });
    };
    qint64 hallazgos = 0;
    auto audita = [&](int hilos) {
        OpcionesAuditoria op;
        op.hilos = hilos;
        hallazgos = 0;
        return mide([&] {
            AuditaArchivos(
                rutas, cifras, [&](ReciboAuditado &&r) { hallazgos += qint64(r.hallazgos.size()); }, op);
        });
    };
    lee(2);  // warms the page cache
    Tiempo lectura1, lectura2, auditoria1, auditoria2;
    for (int ronda = 0; ronda < 3; ++ronda) {
        mejor(lectura1, lee(1));
        mejor(auditoria1, audita(1));
        mejor(lectura2, lee(2));
        mejor(auditoria2, audita(2));
    }
    linea("lectura (1 hilo)", n, lectura1);
    linea("auditoría (1 hilo)", n, auditoria1);
    linea("lectura (2 hilos)", n, lectura2);
    linea("auditoría (2 hilos)", n, auditoria2);
    std::printf("hallazgos: %lld\n", static_cast<long long>(hallazgos));
    std::printf("razón auditoría/lectura, 1 hilo: %.2f pared, %.2f cpu (meta <= %.1f)\n",
                auditoria1.pared / lectura1.pared, auditoria1.cpu / lectura1.cpu, Objetivo);
    std::printf("razón auditoría/lectura, 2 hilos: %.2f pared, %.2f cpu (meta <= %.1f)\n",
                auditoria2.pared / lectura2.pared, auditoria2.cpu / lectura2.cpu, Objetivo);
    std::printf("memoria pico: %ld KiB\n", memoriaPicoKb());
    return 0;
}
