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
// Targets: the annual totals within 1.15 times the bare reading on one thread,
// and within 0.60 times the one-thread reading with the machine's threads
// (two where the benchmarks run), wall time.

#include "Banco.h"
#include "anual/ResumenAnual.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

using namespace banco;

namespace {

constexpr double Objetivo1 = 1.15;
constexpr double ObjetivoHilos = 0.60;

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList rutas = Archivos(argc, argv, "bench_anual");
    if (rutas.isEmpty())
        return 2;
    const qsizetype n = rutas.size();

    auto lee = [&] { return Mide([&] { LeeTodos(rutas); }); };
    // A first pass warms the page cache, so that no phase pays for the disk.
    lee();
    const long picoLectura = MemoriaPicoKiB();

    // Peak memory first, before the timed rounds raise it: a tenth of the
    // list, then the whole of it.
    OpcionesResumenAnual op;
    op.hilos = 1;
    // Each result is let go before the next run, so that the peaks compare.
    const size_t gruposDecimo = ResumenAnual(rutas.mid(0, std::max<qsizetype>(1, n / 10)), op).empleados.size();
    const long picoDecimo = MemoriaPicoKiB();
    ResultadoAnual todo = ResumenAnual(rutas, op);
    const long picoTodo = MemoriaPicoKiB();
    std::printf("empleados y años: %zu (una décima: %zu); recibos contados: %lld; omitidos: %zu\n",
                todo.empleados.size(), gruposDecimo, static_cast<long long>(todo.recibos), todo.omitidos.size());
    todo = {};

    auto anual = [&](int hilos) {
        OpcionesResumenAnual o;
        o.hilos = hilos;
        return Mide([&] { ResumenAnual(rutas, o); });
    };
    Tiempo lectura, anual1, anualN;
    for (int ronda = 0; ronda < 3; ++ronda) {
        Mejor(lectura, lee());
        Mejor(anual1, anual(1));
        Mejor(anualN, anual(0));
    }
    Linea("lectura (1 hilo)", n, lectura);
    Linea("anual (1 hilo)", n, anual1);
    Linea("anual (hilos de la máquina)", n, anualN);
    bool cumple =
        Meta("razón anual/lectura, 1 hilo", anual1.pared / lectura.pared, anual1.cpu / lectura.cpu, Objetivo1);
    cumple = Meta("anual con hilos / lectura de 1 hilo", anualN.pared / lectura.pared, -1, ObjetivoHilos) && cumple;
    std::printf("memoria pico: lectura %ld KiB; anual de una décima %ld KiB; anual de todo %ld KiB\n", picoLectura,
                picoDecimo, picoTodo);
    return cumple ? 0 : 1;
}
