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
// Target: the Sum within 1.2 times the bare reading, thread for thread.
// Wall and processor times are both shown: the machine may be shared.

#include "cfdi/SacaDatosXML.h"
#include "fileops/ComprimeZip.h"
#include "tables/Suma.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr double Objetivo = 1.2;
constexpr qsizetype ArchivosZip = 10000;

double segundosCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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
        std::fprintf(stderr, "uso: bench_suma CARPETA [N]\n");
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

    // A first pass warms the page cache, so that no phase pays for the disk.
    {
        XML1 doc;
        auto d = std::make_unique<DatosCfdi>();
        for (const QString &r : rutas) {
            try {
                LeeCfdi(doc, r, *d);
            } catch (const std::exception &) {
            }
        }
    }
    auto lee = [&](bool desglosar) {
        return mide([&] {
            XML1 doc;
            auto d = std::make_unique<DatosCfdi>();
            d->Desglosar = desglosar;
            for (const QString &r : rutas) {
                try {
                    LeeCfdi(doc, r, *d);
                } catch (const std::exception &) {
                }
            }
        });
    };
    auto suma = [&](bool desglosar, int hilos) {
        OpcionesSuma op;
        op.desglosar = desglosar;
        op.hilos = hilos;
        ResultadoSuma r;
        const Tiempo t = mide([&] { r = Suma(rutas, op); });
        if (r.leidos != n)
            std::printf("  (%lld archivos no se leyeron)\n", static_cast<long long>(n - r.leidos));
        return t;
    };
    // Best of three rounds, the phases taking turns, so that a burst of load
    // from elsewhere on the machine falls on one round and not on one phase.
    Tiempo lectura{1e9, 1e9}, lecturaClave{1e9, 1e9}, suma1{1e9, 1e9}, sumaClave1{1e9, 1e9}, sumaN{1e9, 1e9};
    auto mejor = [](Tiempo &m, const Tiempo &t) {
        m.pared = std::min(m.pared, t.pared);
        m.cpu = std::min(m.cpu, t.cpu);
    };
    for (int ronda = 0; ronda < 3; ++ronda) {
        mejor(lectura, lee(false));
        mejor(suma1, suma(false, 1));
        mejor(lecturaClave, lee(true));
        mejor(sumaClave1, suma(true, 1));
        mejor(sumaN, suma(false, 0));
    }
    linea("lectura (1 hilo)", n, lectura);
    linea("suma (1 hilo)", n, suma1);
    linea("lectura por clave (1 hilo)", n, lecturaClave);
    linea("suma por clave (1 hilo)", n, sumaClave1);
    linea("suma (hilos de la máquina)", n, sumaN);
    std::printf("razón suma/lectura, 1 hilo: %.2f pared, %.2f cpu (meta <= %.1f)\n", suma1.pared / lectura.pared,
                suma1.cpu / lectura.cpu, Objetivo);
    std::printf("razón por clave, 1 hilo:    %.2f pared, %.2f cpu\n", sumaClave1.pared / lecturaClave.pared,
                sumaClave1.cpu / lecturaClave.cpu);
    std::printf("suma con hilos / lectura de 1 hilo: %.2f pared\n", sumaN.pared / lectura.pared);

    QTemporaryDir dir;
    const QStringList paraZip = rutas.mid(0, ArchivosZip);
    ResultadoZip z;
    const Tiempo zip = mide([&] { z = ComprimeArchivos(paraZip, dir.filePath(QStringLiteral("b.zip")), true); });
    if (!z.ok)
        std::printf("zip: %s\n", qPrintable(z.error));
    linea("zip (con carpetas)", z.comprimidos, zip);
    return 0;
}
