// Benchmark of the Sum and of zipping.
//
//   bench_suma CARPETA [N]
//
// CARPETA holds generated receipts (tools/generador_cfdi.py recibos CARPETA
// --archivos 100000); the first N files by name are used (all by default).
//   lectura    LeeCfdi alone over the files, one thread (the yardstick),
//              also with Desglosar (the yardstick of the Sum by clave)
//   suma       Suma() over the same files, one thread, then with the
//              machine's threads; also by clave (Desglosar)
// Each is the best of three rounds.
//   zip        the first 10,000 files into a new archive ("Zip+ Dir")
// Targets: the Sum within 1.2 times the bare reading on one thread, and within
// 0.55 times the one-thread reading with the machine's threads (two where the
// benchmarks run), wall time.
// Wall and processor times are both shown: the machine may be shared.

#include "Banco.h"
#include "fileops/ComprimeZip.h"
#include "tables/Suma.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace banco;

namespace {

constexpr double Objetivo1 = 1.2;
constexpr double ObjetivoHilos = 0.55;
constexpr qsizetype ArchivosZip = 10000;

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList rutas = Archivos(argc, argv, "bench_suma");
    if (rutas.isEmpty())
        return 2;
    const qsizetype n = rutas.size();

    // A first pass warms the page cache, so that no phase pays for the disk.
    LeeTodos(rutas);
    auto lee = [&](bool desglosar) { return Mide([&] { LeeTodos(rutas, desglosar); }); };
    auto suma = [&](bool desglosar, int hilos) {
        OpcionesSuma op;
        op.desglosar = desglosar;
        op.hilos = hilos;
        ResultadoSuma r;
        const Tiempo t = Mide([&] { r = Suma(rutas, op); });
        if (r.leidos != n)
            std::printf("  (%lld archivos no se leyeron)\n", static_cast<long long>(n - r.leidos));
        return t;
    };
    // Best of three rounds, the phases taking turns, so that a burst of load
    // from elsewhere on the machine falls on one round and not on one phase.
    Tiempo lectura, lecturaClave, suma1, sumaClave1, sumaN;
    for (int ronda = 0; ronda < 3; ++ronda) {
        Mejor(lectura, lee(false));
        Mejor(suma1, suma(false, 1));
        Mejor(lecturaClave, lee(true));
        Mejor(sumaClave1, suma(true, 1));
        Mejor(sumaN, suma(false, 0));
    }
    Linea("lectura (1 hilo)", n, lectura);
    Linea("suma (1 hilo)", n, suma1);
    Linea("lectura por clave (1 hilo)", n, lecturaClave);
    Linea("suma por clave (1 hilo)", n, sumaClave1);
    Linea("suma (hilos de la máquina)", n, sumaN);
    bool cumple = Meta("razón suma/lectura, 1 hilo", suma1.pared / lectura.pared, suma1.cpu / lectura.cpu, Objetivo1);
    std::printf("razón por clave, 1 hilo:    %.2f pared, %.2f cpu\n", sumaClave1.pared / lecturaClave.pared,
                sumaClave1.cpu / lecturaClave.cpu);
    cumple = Meta("suma con hilos / lectura de 1 hilo", sumaN.pared / lectura.pared, -1, ObjetivoHilos) && cumple;

    QTemporaryDir dir;
    const QStringList paraZip = rutas.mid(0, ArchivosZip);
    ResultadoZip z;
    const Tiempo zip = Mide([&] { z = ComprimeArchivos(paraZip, dir.filePath(QStringLiteral("b.zip")), true); });
    if (!z.ok)
        std::printf("zip: %s\n", qPrintable(z.error));
    Linea("zip (con carpetas)", z.comprimidos, zip);
    return cumple ? 0 : 1;
}
