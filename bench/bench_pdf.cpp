// Benchmark of the batch PDF run ("Genera PDF" / vexilo pdf).
//
//   bench_pdf CARPETA [N] [HILOS] [ventana]
//
// CARPETA holds generated receipts (tools/generador_cfdi.py recibos CARPETA
// --archivos 1000); the first N files by name are used (1000 by default).
// The run goes in batches of 100 with their merge, as the window merges at
// most 100 PDFs, into a temporary folder; then once over all N (no merge, as
// the window does past 100).  As `vexilo pdf` runs it (the QR pictures stay
// in memory), or with "ventana" as the window does (a JPEG of each beside its
// XML).  Prints receipts per second, CPU milliseconds
// and pages per receipt, and the peak memory.  Target: at least 60 receipts
// per second on 2 idle cores, at most 25 ms of CPU per receipt, one page each.

#include "pdf/GeneraPdf.h"
#include "shell/Rutas.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

// Only the shared-pointer interface of qpdf is used here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double memoriaPicoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double segundosCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int paginas(const QString &pdf)
{
    try {
        QPDF q;
        q.processFile(QFile::encodeName(pdf).constData());
        return int(QPDFPageDocumentHelper(q).getAllPages().size());
    } catch (const std::exception &) {
        return 0;
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_pdf CARPETA [N] [HILOS]\n");
        return 2;
    }
    const qsizetype n = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 1000;
    const int hilos = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    QStringList rutas;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext())
        rutas << it.next();
    std::sort(rutas.begin(), rutas.end());
    if (n > 0 && n < rutas.size())
        rutas.resize(n);

    OpcionesLotePdf op;
    op.catalogos.carga();
    op.hilos = hilos;
    op.guardarQr = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("ventana");
    op.opciones.PdfCantidadLetra = op.opciones.PdfRegimen = true;

    QTemporaryDir salida;
    op.carpeta = salida.path();
    QElapsedTimer t;
    const double cpu0 = segundosCpu();
    t.start();
    int generados = 0, juntados = 0, hojas = 0;
    double cpuConteo = 0;
    for (qsizetype i = 0; i < rutas.size(); i += 100) {
        op.archivos = rutas.mid(i, 100);
        const ResultadoLotePdf r = GeneraPdfLote(op);
        generados += int(r.generados.size());
        juntados += r.juntados;
        // Counting the pages is not part of the run.
        const double c0 = segundosCpu();
        hojas += paginas(r.unido);
        cpuConteo += segundosCpu() - c0;
        BorraArchivos(salida.path(), QStringLiteral("*.pdf"));
    }
    const double s1 = double(t.elapsed()) / 1000.0;
    const double cpu1 = segundosCpu() - cpu0 - cpuConteo;
    std::printf("lotes de 100 con union: %d recibos (%d juntados) en %.2f s: %.1f recibos/s (cpu %.2f s)\n", generados,
                juntados, s1, generados / s1, cpu1);
    const double msCpu = generados > 0 ? cpu1 * 1000.0 / generados : 0;
    const double hojasPorRecibo = juntados > 0 ? double(hojas) / juntados : 0;
    std::printf("cpu por recibo: %.1f ms; paginas por recibo: %.2f\n", msCpu, hojasPorRecibo);

    op.archivos = rutas;
    t.restart();
    const ResultadoLotePdf r = GeneraPdfLote(op);
    const double s2 = double(t.elapsed()) / 1000.0;
    std::printf("un lote de %lld: %lld recibos en %.2f s: %.1f recibos/s\n", static_cast<long long>(rutas.size()),
                static_cast<long long>(r.generados.size()), s2, double(r.generados.size()) / s2);
    std::printf("memoria pico: %.1f MB\n", memoriaPicoMb());
    const bool ok = generados / s1 >= 60 && msCpu <= 25 && hojasPorRecibo <= 1.0;
    std::printf("meta: 60 recibos/s, 25 ms de cpu y 1.00 paginas por recibo: %s\n", ok ? "cumple" : "NO CUMPLE");
    return 0;
}
