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
// Targets: the audit within 1.2 times the bare reading on 1 thread and 1.25
// times on 2, thread for thread (wall time); memory flat.

#include "Banco.h"
#include "auditoria/Auditoria.h"
#include "cfdi/SacaDatosXML.h"
#include "tables/Recorrido.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

using namespace banco;

namespace {

constexpr double Objetivo1 = 1.2;
constexpr double Objetivo2 = 1.25;
constexpr int Ancho = 24;

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList rutas = Archivos(argc, argv, "bench_auditoria");
    if (rutas.isEmpty())
        return 2;
    const qsizetype n = rutas.size();
    const CifrasAnuales cifras = CifrasAnuales::DelPrograma();

    // The bare reading through the walk the audit uses, so that both pay the
    // same hand-over between threads.
    auto lee = [&](int hilos) {
        return Mide([&] {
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
        return Mide([&] {
            AuditaArchivos(
                rutas, cifras, [&](ReciboAuditado &&r) { hallazgos += qint64(r.hallazgos.size()); }, op);
        });
    };
    lee(2);  // warms the page cache
    Tiempo lectura1, lectura2, auditoria1, auditoria2;
    for (int ronda = 0; ronda < 3; ++ronda) {
        Mejor(lectura1, lee(1));
        Mejor(auditoria1, audita(1));
        Mejor(lectura2, lee(2));
        Mejor(auditoria2, audita(2));
    }
    Linea("lectura (1 hilo)", n, lectura1, Ancho);
    Linea("auditoría (1 hilo)", n, auditoria1, Ancho);
    Linea("lectura (2 hilos)", n, lectura2, Ancho);
    Linea("auditoría (2 hilos)", n, auditoria2, Ancho);
    std::printf("hallazgos: %lld\n", static_cast<long long>(hallazgos));
    bool cumple = Meta("razón auditoría/lectura, 1 hilo", auditoria1.pared / lectura1.pared,
                       auditoria1.cpu / lectura1.cpu, Objetivo1);
    cumple = Meta("razón auditoría/lectura, 2 hilos", auditoria2.pared / lectura2.pared, auditoria2.cpu / lectura2.cpu,
                  Objetivo2)
             && cumple;
    std::printf("memoria pico: %ld KiB\n", MemoriaPicoKiB());
    return cumple ? 0 : 1;
}
