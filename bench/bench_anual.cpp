// Benchmark of the annual totals.
//
//   bench_anual CARPETA [N]
//
// CARPETA holds a generated year of receipts (tools/generador_cfdi.py anual
// CARPETA --empleados 2000 --recibos 50: 100,000 receipts of 2,000
// employees); the first N files by name are used (all by default).
//   lectura    LeeCfdi alone over the files, one thread (the yardstick)
//   anual      ResumenAnual() over the same files, one thread, then with the
//              machine's threads
// Each is the best of three rounds.  Then the peak memory of a run over a
// tenth of the files and over all of them: it should hardly grow.
// Target: the annual totals within 1.2 times the bare reading, thread for thread.

#include "anual/ResumenAnual.h"
#include "cfdi/SacaDatosXML.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr double Objetivo = 1.2;

double segundosCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long picoKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Tiempo
{
    double pared = 0, cpu = 0;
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

void linea(const char *nombre, qsizetype n, const Tiempo &t)
{
    std::printf("%-26s %9.0f archivos/s  (%.2f s, cpu %.2f s)\n", nombre, double(n) / t.pared, t.pared, t.cpu);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_anual CARPETA [N]\n");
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

    auto lee = [&] {
        return mide([&] {
            XML1 doc;
            auto d = std::make_unique<DatosCfdi>();
            for (const QString &r : rutas) {
                try {
                    LeeCfdi(doc, r, *d);
                } catch (const std::exception &) {
                }
            }
        });
    };
    // A first pass warms the page cache, so that no phase pays for the disk.
    lee();
    const long picoLectura = picoKiB();

    // Peak memory first, before the timed rounds raise it: a tenth of the
    // list, then the whole of it.
    OpcionesResumenAnual op;
    op.hilos = 1;
    // Each result is let go before the next run, so that the peaks compare.
    const size_t gruposDecimo = ResumenAnual(rutas.mid(0, std::max<qsizetype>(1, n / 10)), op).empleados.size();
    const long picoDecimo = picoKiB();
    ResultadoAnual todo = ResumenAnual(rutas, op);
    const long picoTodo = picoKiB();
    std::printf("empleados y años: %zu (una décima: %zu); recibos contados: %lld; omitidos: %zu\n",
                todo.empleados.size(), gruposDecimo, static_cast<long long>(todo.recibos), todo.omitidos.size());
    todo = {};

    auto anual = [&](int hilos) {
        OpcionesResumenAnual o;
        o.hilos = hilos;
        return mide([&] { ResumenAnual(rutas, o); });
    };
    Tiempo lectura{1e9, 1e9}, anual1{1e9, 1e9}, anualN{1e9, 1e9};
    auto mejor = [](Tiempo &m, const Tiempo &t) {
        m.pared = std::min(m.pared, t.pared);
        m.cpu = std::min(m.cpu, t.cpu);
    };
    for (int ronda = 0; ronda < 3; ++ronda) {
        mejor(lectura, lee());
        mejor(anual1, anual(1));
        mejor(anualN, anual(0));
    }
    linea("lectura (1 hilo)", n, lectura);
    linea("anual (1 hilo)", n, anual1);
    linea("anual (hilos de la máquina)", n, anualN);
    std::printf("razón anual/lectura, 1 hilo: %.2f pared, %.2f cpu (meta <= %.1f)\n", anual1.pared / lectura.pared,
                anual1.cpu / lectura.cpu, Objetivo);
    std::printf("anual con hilos / lectura de 1 hilo: %.2f pared\n", anualN.pared / lectura.pared);
    std::printf("memoria pico: lectura %ld KiB; anual de una décima %ld KiB; anual de todo %ld KiB\n", picoLectura,
                picoDecimo, picoTodo);
    return 0;
}
