// The main window: (a) start-up, from the toolkit's initialisation to the
// window shown; (b) one selection refresh of a payroll receipt (read, render,
// show), best and median of N.  Targets: under 0.5 s and under 30 ms.
// Also, for a sense of the list on large trees: the scan as the window runs
// it, "Seleccionar todos" and "I" (invert) over every entry.
//
//   QT_QPA_PLATFORM=offscreen bench_arranque CARPETA [--repeticiones N]
//
// CARPETA holds receipts (the bundled muestras/ will do).

#include "Vexilo_prin.h"
#include "ventana/Dialogos.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <typename F>
bool EsperaHasta(F listo, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer reloj;
    reloj.start();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_arranque CARPETA [--repeticiones N]\n");
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    int repeticiones = 50;
    for (int i = 2; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--repeticiones")
            repeticiones = std::max(1, QByteArray(argv[i + 1]).toInt());

    // The samples include faulty receipts, whose refresh says so in a box:
    // answered at once, so that nothing waits for a click.
    int cajas = 0;
    dialogos::FijaContestador([&cajas](dialogos::Tipo, const QString &) {
        ++cajas;
        return QString();
    });
    TForm11 w;
    w.show();
    if (!EsperaHasta([&] { return w.windowHandle() && w.windowHandle()->isExposed(); })) {
        std::fprintf(stderr, "bench_arranque: la ventana no se mostró\n");
        return 1;
    }
    QCoreApplication::processEvents();
    const double arranque = double(reloj.nsecsElapsed()) / 1e6;

    QElapsedTimer busqueda;
    busqueda.start();
    if (!w.EligeRaiz(carpeta) || !EsperaHasta([&] { return !w.BuscandoArchivos(); }, 600000)) {
        std::fprintf(stderr, "bench_arranque: no se pudo buscar en %s\n", argv[1]);
        return 1;
    }
    const double msBusqueda = double(busqueda.nsecsElapsed()) / 1e6;
    auto *lista = w.findChild<QListView *>(QStringLiteral("ListBox1"));
    const QAbstractItemModel *modelo = lista->model();
    int fila = -1;
    for (int i = 0; i < modelo->rowCount() && fila < 0; ++i) {
        lista->setCurrentIndex(modelo->index(i, 0));
        QCoreApplication::processEvents();
        if (w.Datos().EsNomina && w.LineasHtml().size() > 20)
            fila = i;
    }
    if (fila < 0) {
        std::fprintf(stderr, "bench_arranque: no hay recibos de nómina en %s\n", argv[1]);
        return 1;
    }

    std::vector<double> tiempos;
    for (int i = 0; i < repeticiones; ++i) {
        QElapsedTimer t;
        t.start();
        w.RefrescaSeleccion();
        tiempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(tiempos.begin(), tiempos.end());

    auto cronometra = [&](const char *boton) {
        QElapsedTimer t;
        t.start();
        w.findChild<QPushButton *>(QLatin1String(boton))->click();
        QCoreApplication::processEvents();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double todos = cronometra("bSeleccTodos");
    const double invertir = cronometra("Button15");
    std::printf("arranque hasta la ventana visible: %.1f ms (objetivo < 500 ms)\n", arranque);
    std::printf(
        "refresco de la selección (%s): mejor %.2f ms, mediana %.2f ms, peor %.2f ms en %d (objetivo < 30 ms)\n",
        qPrintable(modelo->index(fila, 0).data().toString().section(QLatin1Char('/'), -1)), tiempos.front(),
        tiempos[tiempos.size() / 2], tiempos.back(), repeticiones);
    std::printf("lista de %d entradas: búsqueda %.0f ms, seleccionar todos %.1f ms, invertir %.1f ms (%d avisos)\n",
                modelo->rowCount(), msBusqueda, todos, invertir, cajas);
    return 0;
}
