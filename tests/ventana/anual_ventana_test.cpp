// " Resumen anual " as the window drives it: the run over the selection in
// the background, the sortable table, a double-click that selects one
// employee's receipts in the list, the two exports, and the settings box.

#include "Ayuda.h"
#include "ventana/ResumenAnualPagina.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace prueba_ventana;

// Runs the annual summary through the controls of the real main window, found by object name. The
// tests share the folder with three receipts, which they only read; each one has its own window
// and its own Buzon, whose `ruta` has to be set before the click that opens a file or folder
// dialog.
class AnualVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString recibos_;

    // A member with this name hides the helper of the namespace, so the call has to be qualified;
    // otherwise it would look for an overload in this class.
    void Abre(TForm11 &w) { prueba_ventana::Abre(w, recibos_); }

    // Sorted by file name, because the order of a selection is not fixed and the tests compare
    // whole lists.
    static QStringList Seleccionados(TForm11 &w)
    {
        QStringList r;
        for (const QModelIndex &i : Control<QListView>(&w, "ListBox1")->selectionModel()->selectedRows())
            r << QFileInfo(i.data().toString()).fileName();
        r.sort();
        return r;
    }

private slots:
    // The receipts come from the Python generator. Caso gives no bytes when it fails and Escribe
    // refuses to write none, so a generator that cannot run stops the tests here.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        recibos_ = dir_.filePath(QStringLiteral("recibos"));
        // Two employees of one employer; the second has two receipts.
        const QString otro = QStringLiteral("HEGJ900101AB2");
        QVERIFY(Escribe(recibos_ + QStringLiteral("/a.xml"),
                        Caso(QStringLiteral("n12_cfdi40"),
                             {QStringLiteral("--uuid"), QStringLiteral("00000001-1111-4222-8333-444444444444")})));
        QVERIFY(Escribe(recibos_ + QStringLiteral("/b.xml"),
                        Caso(QStringLiteral("n12_cfdi40"),
                             {QStringLiteral("--uuid"), QStringLiteral("00000002-1111-4222-8333-444444444444"),
                              QStringLiteral("--rfc-receptor"), otro})));
        QVERIFY(Escribe(recibos_ + QStringLiteral("/c.xml"),
                        Caso(QStringLiteral("n12_cfdi40"),
                             {QStringLiteral("--uuid"), QStringLiteral("00000003-1111-4222-8333-444444444444"),
                              QStringLiteral("--rfc-receptor"), otro, QStringLiteral("--fecha-pago"),
                              QStringLiteral("2023-04-15")})));
    }

    void resumenTablaDobleClicYExportaciones()
    {
        // Declared before the window and so destroyed after it: a box raised while the window
        // closes is still answered.
        Buzon buzon;
        TForm11 w;
        Abre(w);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        auto *pagina = w.findChild<TResumenAnualPagina *>(QStringLiteral("PaginaResumenAnual"));
        QVERIFY(pagina);
        Control<QPushButton>(&w, "bResumenAnual")->click();
        // The click returns before the background run ends, so the result is polled for. The
        // checks on the tab and the table wait for it because the page is filled by then.
        QTRY_VERIFY(pagina->resultado() != nullptr);
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl2")->currentWidget(), static_cast<QWidget *>(pagina));
        QTableView *tabla = pagina->tabla();
        // A row is one employee in one year: b.xml and c.xml share both and make a single row, so
        // three receipts give two rows.
        QCOMPARE(tabla->model()->rowCount(), 2);
        QVERIFY(tabla->isSortingEnabled());
        QVERIFY(Control<QLabel>(&w, "EstadoResumenAnual")
                    ->text()
                    .startsWith(QStringLiteral("2 trabajadores y años, 3 recibos contados. Doble clic")));

        // Sorted by receipts, most first: the row of two receipts on top.
        tabla->sortByColumn(4, Qt::DescendingOrder);
        QCOMPARE(tabla->model()->index(0, 4).data().toString(), QStringLiteral("2"));
        // The row number is that of the table as sorted now, so row 0 must give the two receipts
        // of the employee who was just moved to the top.
        QCOMPARE(pagina->recibosDeFila(0).size(), 2);
        // A double-click selects them in the list.
        const QRect celda = tabla->visualRect(tabla->model()->index(0, 1));
        // An item view accepts a double-click only on the cell pressed before it, so the plain
        // click comes first. The events go to the viewport, whose coordinates visualRect uses.
        QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(tabla->viewport(), Qt::LeftButton, {}, celda.center());
        QTRY_COMPARE(Seleccionados(w), (QStringList{QStringLiteral("b.xml"), QStringLiteral("c.xml")}));

        QTemporaryDir fuera;
        buzon.ruta = fuera.filePath(QStringLiteral("anual.xlsx"));
        Control<QPushButton>(&w, "bExportarAnualXlsx")->click();
        QTRY_VERIFY(QFile::exists(buzon.ruta));
        QTRY_VERIFY(!buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        // The same field now answers the folder dialog. One PDF is made for each row, not for each
        // receipt, and the second notice adds to the one left by the spreadsheet.
        buzon.ruta = fuera.filePath(QStringLiteral("pdf"));
        Control<QPushButton>(&w, "bGenerarPdfAnual")->click();
        QTRY_COMPARE(QDir(buzon.ruta).entryList({QStringLiteral("*.pdf")}).size(), 2);
        QTRY_COMPARE(buzon.textos(dialogos::Tipo::Aviso).size(), 2);
        QVERIFY(buzon.textos(dialogos::Tipo::Aviso).last().startsWith(QStringLiteral("Se generaron 2 PDF en ")));
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }

    // The box's settings reach the calculation; a wrong one stops the run
    // with its reason; they save to and load from the settings file.
    void ajustesDelCalculo()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        auto *pagina = w.findChild<TResumenAnualPagina *>(QStringLiteral("PaginaResumenAnual"));
        QVERIFY(pagina);
        auto *limite = Control<QLineEdit>(&w, "eLimiteIngresosAnual");
        auto *aviso = Control<QLineEdit>(&w, "eAvisoEscritoAnual");
        auto *exento = Control<QCheckBox>(&w, "cbLimiteConExentoAnual");
        QCOMPARE(limite->text(), QStringLiteral("400000.00"));
        QVERIFY(exento->isChecked());

        limite->setText(QStringLiteral("mucho"));
        Control<QPushButton>(&w, "bResumenAnual")->click();
        // Checked without waiting: the settings are read during the click, before background work
        // starts, so a wrong amount is reported at once and no result appears.
        QCOMPARE(buzon.textos(dialogos::Tipo::Error).size(), 1);
        QVERIFY2(buzon.textos(dialogos::Tipo::Error)
                     .front()
                     .contains(QStringLiteral("limite_ingresos=mucho: se espera un importe sin comas")),
                 qPrintable(buzon.textos(dialogos::Tipo::Error).front()));
        QVERIFY(pagina->resultado() == nullptr);

        limite->setText(QStringLiteral("400000.00"));
        // Typed in small letters on purpose; the calculation and the saved file must both have it
        // in capitals.
        aviso->setText(QStringLiteral("goma850312jd4"));
        Control<QPushButton>(&w, "bResumenAnual")->click();
        QTRY_VERIFY(pagina->resultado() != nullptr);
        QVERIFY(pagina->resultado()->opciones.conAvisoEscrito.contains(QStringLiteral("GOMA850312JD4")));
        QStringList calculos;
        const QAbstractItemModel *m = pagina->tabla()->model();
        // The rows are searched by content, so the test does not depend on their order. Column 1
        // has the RFC and column 11 the decision with its reason.
        for (int f = 0; f < m->rowCount(); ++f)
            calculos << m->index(f, 1).data().toString() + QLatin1Char(' ') + m->index(f, 11).data().toString();
        QVERIFY2(calculos.contains(QStringLiteral("GOMA850312JD4 no: Avisó por escrito que presentará su declaración "
                                                  "anual")),
                 qPrintable(calculos.join(QLatin1Char('|'))));

        QTemporaryDir fuera;
        buzon.ruta = fuera.filePath(QStringLiteral("ajustes.txt"));
        Control<QPushButton>(&w, "bGuardarAjustesAnual")->click();
        QFile f(buzon.ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("aviso_escrito=GOMA850312JD4"));
        f.close();
        // Both controls are moved away from the saved values; otherwise the checks after loading
        // would pass even if nothing had been read.
        aviso->clear();
        exento->setChecked(false);
        Control<QPushButton>(&w, "bCargarAjustesAnual")->click();
        QCOMPARE(aviso->text(), QStringLiteral("GOMA850312JD4"));
        QVERIFY(exento->isChecked());

        // The good settings file is replaced by one with a bad value. The error count reaches 2
        // because the one of the wrong amount is still recorded, and the field keeps its text: a
        // file that fails to load changes nothing there.
        QVERIFY(Escribe(buzon.ruta, QByteArrayLiteral("asimilados=tal vez\n")));
        Control<QPushButton>(&w, "bCargarAjustesAnual")->click();
        QCOMPARE(buzon.textos(dialogos::Tipo::Error).size(), 2);
        QVERIFY(buzon.textos(dialogos::Tipo::Error).back().contains(QStringLiteral("línea 1: asimilados=tal vez")));
        QCOMPARE(aviso->text(), QStringLiteral("GOMA850312JD4"));
    }
};

QTEST_MAIN(AnualVentana)
#include "anual_ventana_test.moc"
