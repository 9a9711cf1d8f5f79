// Screenshots of the main pages for the documentation.  Runs only when
// VEXILO_CAPTURAS names the folder to write them to:
//   VEXILO_CAPTURAS=$PWD/docs QT_QPA_PLATFORM=offscreen build/capturas_test

#include "Ayuda.h"
#include "ventana/ResumenAnualPagina.h"
#include "ventana/TablaGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>

using namespace prueba_ventana;

// Walks one window through its main pages and saves a picture at each stop. An empty window is
// taken first, then one started on the sample folder, whose selection grows from one receipt to as
// many as twenty and is kept for the tables, the audit and the annual totals. Each stop waits for
// its own page to be filled before Guarda() grabs it, so a new picture needs a wait of its own.
class Capturas : public QObject
{
    Q_OBJECT
    QString destino_;

    // Saves what the widget shows now under destino_. A failed save marks the test as failed but
    // returns from this helper alone, so paginas() goes on to the next picture.
    void Guarda(QWidget &w, const char *nombre)
    {
        QTest::qWait(50);  // let the list and the view lay out
        const QString ruta = QDir(destino_).filePath(QLatin1String(nombre));
        QVERIFY2(w.grab().save(ruta), qPrintable(ruta));
    }

private slots:
    void initTestCase()
    {
        // An unset variable and an empty one both read as an empty string here. A QSKIP in
        // initTestCase() skips the test functions too, so an ordinary run writes no pictures.
        destino_ = qEnvironmentVariable("VEXILO_CAPTURAS");
        if (destino_.isEmpty())
            QSKIP("VEXILO_CAPTURAS is not set");
        QVERIFY(QDir().mkpath(destino_));
    }

    void paginas()
    {
        Buzon buzon;
        {
            // In a scope of its own, so this window is gone before the one with a folder is made.
            TForm11 inicio;
            inicio.show();
            QVERIFY(QTest::qWaitForWindowExposed(&inicio));
            Guarda(inicio, "ventana-inicio.png");
        }
        TForm11 w(LeeLineaDeOrdenes({QStringLiteral("--carpeta"), pruebas::Fuente(QStringLiteral("muestras"))}));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Both halves are needed: before the folder is taken there is no search running either,
        // and the second half alone could pass too soon.
        QTRY_VERIFY(!w.Raiz().isEmpty() && !w.BuscandoArchivos());
        auto *lista = Control<QListView>(&w, "ListBox1");
        // Rows 1 and 2 are clicked below, so three entries are the least that will do.
        QVERIFY(lista->model()->rowCount() > 2);
        const QModelIndex segundo = lista->model()->index(1, 0);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(segundo).center());
        QTRY_VERIFY(!w.LineasHtml().isEmpty());
        Guarda(w, "ventana-recibo.png");

        const QModelIndex tercero = lista->model()->index(2, 0);
        // Shift extends the selection from row 1, the last one clicked plainly, to row 2.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ShiftModifier, lista->visualRect(tercero).center());
        QTRY_VERIFY(Control<QLabel>(&w, "Label19")->text().startsWith(QStringLiteral("Archivos seleccionados")));
        Guarda(w, "ventana-seleccion.png");

        // Enough receipts to fill the two tables' view.
        const int ultimo = std::min(lista->model()->rowCount() - 1, 20);
        // The selection starts at row 1, so its size equals the last row's number: 30 entries give
        // ultimo 20 and rows 1 to 20, which are 20 files; 5 entries give 4 and rows 1 to 4.
        const QModelIndex hasta = lista->model()->index(ultimo, 0);
        lista->scrollTo(hasta);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ShiftModifier, lista->visualRect(hasta).center());
        QTRY_COMPARE(Control<QLabel>(&w, "Label19")->text(), QStringLiteral("Archivos seleccionados: %1").arg(ultimo));
        lista->scrollToTop();
        auto *paginas = Control<QTabWidget>(&w, "AdvPageControl2");
        const struct
        {
            const char *pagina, *grid, *archivo;
        } tablas[] = {
            {"AdvTabSheet3", "Grid1", "ventana-tabla.png"},
            {"AdvTabSheet20", "Grid2", "ventana-tabla-expandida.png"},
        };
        for (const auto &t : tablas) {
            paginas->setCurrentWidget(Control<QWidget>(&w, t.pagina));
            auto *grid = Control<TTablaGrid>(&w, t.grid);
            // A grid that has not begun to fill is not filling either, and one that has rows may
            // still be getting more, so the picture waits for both conditions.
            QTRY_VERIFY(!grid->llenando() && !grid->modelo()->filas().empty());
            Guarda(w, t.archivo);
        }

        // The audit and the annual totals of the same selection, each run
        // through its button as the user would.
        Control<QPushButton>(&w, "bAuditar")->click();
        auto *auditoria = Control<QWidget>(&w, "PaginaAuditoria");
        QTRY_COMPARE(paginas->currentWidget(), auditoria);
        QTRY_VERIFY(Control<QTableView>(&w, "TablaAuditoria")->model()->rowCount() > 0);
        Guarda(w, "ventana-auditoria.png");
        auto *anual = w.findChild<TResumenAnualPagina *>(QStringLiteral("PaginaResumenAnual"));
        QVERIFY(anual);
        paginas->setCurrentWidget(anual);
        Control<QPushButton>(&w, "bResumenAnual")->click();
        // The result stays null until the run has delivered one, which makes it the sign that the
        // totals are ready.
        QTRY_VERIFY(anual->resultado() != nullptr);
        QTRY_COMPARE(paginas->currentWidget(), static_cast<QWidget *>(anual));
        Guarda(w, "ventana-anual.png");

        paginas->setCurrentWidget(Control<QWidget>(&w, "AdvTabSheet29"));
        Guarda(w, "ventana-vexilo.png");
        // Checked last, so it covers the whole walk: a box shown at any of the stops fails the
        // test.
        QVERIFY(buzon.mensajes.isEmpty());
    }
};

QTEST_MAIN(Capturas)
#include "capturas_test.moc"
