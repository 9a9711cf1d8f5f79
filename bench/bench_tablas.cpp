// Benchmark of the table exports and the on-screen fill.
//
//   bench_tablas CARPETA [N]
//
// CARPETA holds generated receipts (tools/generador_cfdi.py recibos CARPETA
// --archivos 100000); the first N files by name are used (all by default).
// Each phase runs in a child process of its own, so that its peak memory
// (getrusage) is its own:
//   lectura    LeeCfdi alone over the files, one thread (the yardstick)
//   resumen    the summary workbook (LlenaGrid0)
//   expandida  the expanded workbook (LlenaGrid3)
//   pantalla   Grid1 filled with the first 10,000 files, to the last row shown
//   orden      an expanded table of 1,300,000 rows (the rows of the first
//              files, repeated) sorted by a text, a number and a date column,
//              as a header click does; the slowest of the three is reported
// Targets: the summary export within 1.5 times the bare reading, the expanded
// one within 1.4 times, peak memory under 200 MB.  The sort is reported beside its one second (the window runs it
// off its own thread, so it never stops painting).

#include "cfdi/SacaDatosXML.h"
#include "tables/ExportaTablas.h"
#include "tables/OrdenaTabla.h"
#include "ventana/TablaGrid.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr double ObjetivoResumen = 1.5;
constexpr double ObjetivoExpandida = 1.4;
constexpr double ObjetivoMemoriaMb = 200;
constexpr int ArchivosEnPantalla = 10000;
constexpr size_t FilasOrden = 1300000;
constexpr double ObjetivoOrden = 1.0;

double memoriaPicoMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Processor time of every thread, to tell a slow run from a crowded machine.
double segundosCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Names only: a sorted QDir listing keeps a QFileInfo per file, which for
// 100,000 files would weigh more than the exports being measured.
QStringList archivos(const QString &carpeta, qsizetype n)
{
    QStringList rutas;
    QDirIterator it(carpeta, {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext())
        rutas << it.next();
    std::sort(rutas.begin(), rutas.end());
    if (n > 0 && n < rutas.size())
        rutas.resize(n);
    return rutas;
}

// Child: runs one phase and prints "segundos filas memoriaMb segundosCpu".
int fase(const QString &nombre, const QStringList &rutas)
{
    QTemporaryDir salida;
    QElapsedTimer t;
    qint64 filas = 0;
    const double cpu0 = segundosCpu();
    t.start();
    if (nombre == QLatin1String("lectura")) {
        XML1 doc;
        auto datos = std::make_unique<DatosCfdi>();
        for (const QString &r : rutas) {
            try {
                LeeCfdi(doc, r, *datos);
                ++filas;
            } catch (const std::exception &) {
            }
        }
    } else if (nombre == QLatin1String("resumen") || nombre == QLatin1String("expandida")) {
        const QString libro = salida.filePath(QStringLiteral("libro.xlsx"));
        const ResultadoExportacion r = nombre == QLatin1String("resumen") ? LlenaGrid0(rutas, libro, ColumnasPorTipo{})
                                                                          : LlenaGrid3(rutas, libro, false);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            return 1;
        }
        filas = r.filas;
    } else if (nombre == QLatin1String("pantalla")) {
        TTablaGrid grid(TTablaGrid::Clase::Resumen);
        grid.resize(1200, 700);
        grid.show();
        QEventLoop espera;
        QObject::connect(&grid, &TTablaGrid::llenada, &espera, &QEventLoop::quit);
        t.restart();
        grid.llena(rutas.mid(0, ArchivosEnPantalla));
        espera.exec();
        filas = grid.modelo()->rowCount();
    } else if (nombre == QLatin1String("orden")) {
        std::vector<QStringList> base;
        OpcionesGrid op;
        op.tope = false;
        LlenaGrid2(rutas.mid(0, 2000), op, [&base](QStringList &&f) { base.push_back(std::move(f)); });
        if (base.empty())
            return 1;
        double peor = 0;
        for (const int columna : {4, 8, 12}) {  // Empleado, Per_Gra, Fecha_Pago
            std::vector<QStringList> tabla;
            tabla.reserve(FilasOrden);
            // Rows of their own, as a fill leaves them, not copies sharing data.
            while (tabla.size() < FilasOrden) {
                QStringList &f = tabla.emplace_back(base[tabla.size() % base.size()]);
                f[0] = QString::number(tabla.size());
            }
            QElapsedTimer una;
            una.start();
            OrdenaFilas(tabla, columna);
            peor = std::max(peor, double(una.nsecsElapsed()) / 1e9);
            std::fprintf(stderr, "columna %d: %.3f s\n", columna, double(una.nsecsElapsed()) / 1e9);
            filas = qint64(tabla.size());
        }
        std::printf("%.3f %lld %.1f %.3f\n", peor, static_cast<long long>(filas), memoriaPicoMb(),
                    segundosCpu() - cpu0);
        return 0;
    } else {
        return 2;
    }
    const double segundos = double(t.nsecsElapsed()) / 1e9;
    std::printf("%.3f %lld %.1f %.3f\n", segundos, static_cast<long long>(filas), memoriaPicoMb(),
                segundosCpu() - cpu0);
    return 0;
}

struct Medida
{
    bool ok = false;
    double segundos = 0;
    qint64 filas = 0;
    double memoriaMb = 0;
    double cpu = 0;
};

Medida mide(const QString &nombre, const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--fase"), nombre} + argumentos);
    Medida m;
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return m;
    const QStringList partes = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (partes.size() != 4)
        return m;
    m.ok = true;
    m.segundos = partes[0].toDouble();
    m.filas = partes[1].toLongLong();
    m.memoriaMb = partes[2].toDouble();
    m.cpu = partes[3].toDouble();
    return m;
}

void imprime(const char *nombre, const Medida &m)
{
    std::printf("%-42s %8.2f s %9lld filas %9.0f filas/s %7.1f MB pico %8.2f s CPU\n", nombre, m.segundos,
                static_cast<long long>(m.filas), m.segundos > 0 ? double(m.filas) / m.segundos : 0.0, m.memoriaMb,
                m.cpu);
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && QByteArray(argv[1]) == "--fase") {
        const QByteArray nombre(argv[2]);
        std::unique_ptr<QCoreApplication> app;
        if (nombre == "pantalla") {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        const QStringList rutas =
            archivos(QString::fromLocal8Bit(argv[3]), argc >= 5 ? QByteArray(argv[4]).toLongLong() : 0);
        return fase(QString::fromLatin1(nombre), rutas);
    }
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_tablas CARPETA [N]\n");
        return 2;
    }
    QStringList argumentos = {QString::fromLocal8Bit(argv[1])};
    if (argc >= 3)
        argumentos << QString::fromLocal8Bit(argv[2]);
    const qsizetype total = archivos(argumentos[0], argc >= 3 ? QByteArray(argv[2]).toLongLong() : 0).size();
    if (total == 0) {
        std::fprintf(stderr, "bench_tablas: no hay archivos .xml en %s\n", argv[1]);
        return 2;
    }
    std::printf("bench_tablas: %lld archivos de %s, %d hilos disponibles\n", static_cast<long long>(total), argv[1],
                QThread::idealThreadCount());

    // The bare reading is measured before and after the exports; the faster
    // run is the yardstick, so a cold cache or a busy machine cannot flatter
    // the ratios.
    const Medida lectura1 = mide(QStringLiteral("lectura"), argumentos);
    const Medida resumen = mide(QStringLiteral("resumen"), argumentos);
    const Medida expandida = mide(QStringLiteral("expandida"), argumentos);
    const Medida lectura2 = mide(QStringLiteral("lectura"), argumentos);
    const Medida pantalla = mide(QStringLiteral("pantalla"), argumentos);
    const Medida orden = mide(QStringLiteral("orden"), argumentos);
    if (!lectura1.ok || !resumen.ok || !expandida.ok || !lectura2.ok || !pantalla.ok || !orden.ok) {
        std::fprintf(stderr, "bench_tablas: una fase falló\n");
        return 1;
    }
    const Medida &lectura = lectura1.segundos <= lectura2.segundos ? lectura1 : lectura2;

    imprime("lectura sola (LeeCfdi, 1 hilo)", lectura);
    imprime("exportación resumen (LlenaGrid0)", resumen);
    imprime("exportación expandida (LlenaGrid3)", expandida);
    imprime("Grid1 en pantalla (hasta la última fila)", pantalla);
    imprime("orden de la tabla expandida (la columna más lenta)", orden);

    bool cumple = true;
    struct Exportacion
    {
        const char *nombre;
        const Medida *medida;
        double objetivo;
    };
    for (const auto &[nombre, m, objetivo] :
         {Exportacion{"resumen", &resumen, ObjetivoResumen}, Exportacion{"expandida", &expandida, ObjetivoExpandida}}) {
        const double razon = m->segundos / lectura.segundos;
        const bool tiempo = razon <= objetivo;
        const bool memoria = m->memoriaMb < ObjetivoMemoriaMb;
        cumple = cumple && tiempo && memoria;
        std::printf(
            "%-10s %.2fx la lectura sola (objetivo <= %.1fx): %s; memoria pico %.1f MB (objetivo < %.0f MB): %s\n",
            nombre, razon, objetivo, tiempo ? "cumple" : "NO CUMPLE", m->memoriaMb, ObjetivoMemoriaMb,
            memoria ? "cumple" : "NO CUMPLE");
    }
    // The window sorts off its own thread, so a slower sort never stops it
    // painting: the figure is reported, not held against the run.
    std::printf("orden      %.2f s por columna con %lld filas (%s de %.0f s; la ventana ordena fuera de su hilo)\n",
                orden.segundos, static_cast<long long>(orden.filas),
                orden.segundos < ObjetivoOrden ? "dentro" : "fuera", ObjetivoOrden);
    return cumple ? 0 : 1;
}
