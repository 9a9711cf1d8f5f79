// Grid1 and Grid2 as the user meets them: filled off the interface thread,
// sorted by a header click, the cell tooltip, the per-type columns dropped
// after their export, and the messages of a fill that met a broken receipt.

#include "Utilidades.h"

#include "ventana/Dialogos.h"
#include "ventana/TablaGrid.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray generador(const QStringList &args)
{
    return pruebas::Ejecuta(
               QStringLiteral("/usr/bin/python3"),
               QStringList{pruebas::Fuente(QStringLiteral("tools/generador_cfdi.py")), QStringLiteral("caso")} + args,
               {}, 120)
        .texto;
}

// Reads a column through the model from the top row down, so it reflects the order the table
// currently has, sorted or not.
QStringList columna(const TModeloTabla &m, int c)
{
    QStringList r;
    for (int f = 0; f < m.rowCount(); ++f)
        r << m.texto(f, c);
    return r;
}

}  // namespace

// The receipts are written once, in initTestCase, and shared by the tests, which only read them.
// Each test builds its own grid, so no rows, sort order or per-type columns pass from one to the
// next.
class TablaGridPrueba : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString a_, b_, fac_, malo_, sin_;
    // Texts of the boxes the grid raised during the current test, in order.
    QStringList mensajes_;

    // Ends the whole run on failure, since no test means anything without its receipts. QVERIFY
    // would not do here: it returns without a value, and this function returns a path.
    QString escribe(const QString &nombre, const QByteArray &bytes)
    {
        const QString ruta = QDir(dir_.path()).filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("no se pudo escribir %s", qPrintable(ruta));
        return ruta;
    }

    // Call it straight after llena(), before any events are processed: the spy sees only signals
    // emitted once it exists. It returns false if the fill has not ended within 30 seconds.
    static bool esperaLlenado(TTablaGrid &g)
    {
        QSignalSpy spy(&g, &TTablaGrid::llenada);
        return spy.wait(30000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QByteArray base = generador({"n12_cfdi33", "--nombre", "NUÑEZ PAZ"});
        QVERIFY(base.contains("nomina12:Percepcion "));
        a_ = escribe("a.xml", base);
        b_ = escribe("b.xml", generador({"n12_otros_pagos", "--nombre", "ZAPATA LUNA", "--uuid",
                                         "11111111-2222-4333-8444-555555555555"}));
        fac_ = escribe("fac.xml", generador({"factura33", "--nombre", "ÁLVAREZ SOTO"}));
        malo_ = escribe("malo.xml", generador({"truncado"}));
        // A copy of the good receipt that loses only the Concepto of "Sueldo". The leading blank
        // goes with it, so the XML stays well formed and the fill fails on the missing attribute,
        // not on parsing.
        QByteArray sin = base;
        sin.replace(" Concepto=\"Sueldo\"", "");
        sin_ = escribe("sin.xml", sin);
        // Every box is recorded and answered with an empty text, so none waits for a click. The
        // function captures this object, which is why cleanupTestCase removes it again.
        dialogos::FijaContestador([this](dialogos::Tipo, const QString &texto) {
            mensajes_ << texto;
            return QString();
        });
    }

    void cleanupTestCase() { dialogos::FijaContestador({}); }
    void init() { mensajes_.clear(); }

    void resumenEnElOrdenDeLaLista()
    {
        QWidget panel;
        QProgressBar barra;
        TTablaGrid g(TTablaGrid::Clase::Resumen);
        // The panel and the bar are declared before the grid so that they are destroyed after it;
        // the grid works with them while it fills.
        g.usaProgreso(&panel, &barra);
        QCOMPARE(g.objectName(), QStringLiteral("Grid1"));
        QCOMPARE(g.font().family(), QStringLiteral("Courier New"));
        QVERIFY(g.horizontalHeader()->font().bold());

        // The broken file stands in the middle. It gets no row and no number, yet the bar counts
        // it: two rows, and 3 of 3 on the bar.
        QVERIFY(g.llena({a_, malo_, b_}));
        QVERIFY(esperaLlenado(g));
        const TModeloTabla &m = *g.modelo();
        QCOMPARE(m.columnCount(), 40);
        QCOMPARE(columna(m, 0), (QStringList{"1", "2"}));
        QCOMPARE(columna(m, 14), (QStringList{"NUÑEZ PAZ", "ZAPATA LUNA"}));
        QCOMPARE(barra.maximum(), 3);
        QCOMPARE(barra.value(), 3);
        QVERIFY(panel.isHidden());
        QCOMPARE(g.columnWidth(0), 60);
        QVERIFY(m.data(m.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        // In the summary a file that cannot be loaded raises no box.
        QVERIFY(mensajes_.isEmpty());

        // The TXT of the table shown is the one `vexilo tabla --txt` writes
        // from the same files.
        const QString ventana = QDir(dir_.path()).filePath("ventana.txt");
        const QString cli = QDir(dir_.path()).filePath("cli.txt");
        const ResultadoExportacion r = g.exportaTxt(ventana);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(pruebas::Vexilo({"tabla", "--txt", cli, a_, malo_, b_}), 1);  // 1: malo_ was left out
        QFile fv(ventana), fc(cli);
        QVERIFY(fv.open(QIODevice::ReadOnly) && fc.open(QIODevice::ReadOnly));
        const QByteArray txt = fv.readAll();
        // Checked before the comparison, so that two empty files cannot pass as equal.
        QCOMPARE(txt.count("\r\n"), 2);
        QVERIFY(txt.contains(",11111111-2222-4333-8444-555555555555,"));
        QCOMPARE(fc.readAll(), txt);

        // Nothing selected: the table stays as it was.
        QVERIFY(!g.llena({}));
        QCOMPARE(m.rowCount(), 2);
    }

    void clicEnEncabezadoOrdenaYVaciaLaColumnaCero()
    {
        TTablaGrid g(TTablaGrid::Clase::Resumen);
        // Wide enough for the headers clicked below to lie inside the view, because the clicks are
        // sent by position.
        g.resize(4000, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The totals start in exactly the reverse of the expected order, so a click that did
        // nothing cannot pass.
        QVERIFY(g.llena({fac_, a_, b_}));
        QVERIFY(esperaLlenado(g));
        const TModeloTabla &m = *g.modelo();

        // Clicks the middle of a section, in the coordinates of the header's viewport, which is
        // the widget that receives the mouse.
        auto clic = [&g](int seccion) {
            QHeaderView *h = g.horizontalHeader();
            const QPoint p(h->sectionViewportPosition(seccion) + h->sectionSize(seccion) / 2, h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
        };
        clic(21);  // Total: 33799.38, 5261.38, 5236.88 as numbers, not as text
        // The sort runs off the window's thread: the rows come back sorted.
        QTRY_COMPARE(columna(m, 21), (QStringList{"5236.88", "5261.38", "33799.38"}));
        QCOMPARE(columna(m, 0), (QStringList{"", "", ""}));
        // The second click waits until the first sort has finished, so that the two do not
        // overlap.
        QTRY_VERIFY(!g.ordenando());

        clic(14);
        QTRY_COMPARE(columna(m, 14), (QStringList{"ÁLVAREZ SOTO", "NUÑEZ PAZ", "ZAPATA LUNA"}));
        const QString txt = QDir(dir_.path()).filePath("orden.txt");
        const ResultadoExportacion r = g.exportaTxt(txt);
        QVERIFY2(r.ok, qPrintable(r.error));
        QFile f(txt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lineas = f.readAll().split('\n');
        // Three lines ending in a line break split into four pieces, the last one empty. The first
        // is the invoice, which has no employee number and so starts with a comma.
        QCOMPARE(lineas.size(), 4);
        QVERIFY(lineas[0].startsWith(",6F1C2B8E"));
        QVERIFY(lineas[1].startsWith("1047,6F1C2B8E"));
        QVERIFY(lineas[2].startsWith("1047,11111111"));

        // The tooltip of a clicked cell shows its whole value.
        const QModelIndex celda = m.index(1, 1);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(celda).center());
        QCOMPARE(g.toolTip(), m.texto(1, 1));
    }

    void columnasPorTipoSeQuitanTrasExportarlas()
    {
        TTablaGrid g(TTablaGrid::Clase::Resumen);
        ColumnasPorTipo porTipo;
        // The type numbers and the headers go in pairs by position: 1 with "Sueldos [001]", 19
        // with "Horas extra [019]". They are added after the 40 fixed columns, making 42.
        porTipo.percepciones = {1, 19};
        porTipo.encabezados = {"Sueldos [001]", "Horas extra [019]"};
        QVERIFY(g.llena({a_, b_}, porTipo));
        QVERIFY(esperaLlenado(g));
        QCOMPARE(g.modelo()->columnCount(), 42);
        QCOMPARE(g.modelo()->encabezados().mid(40), porTipo.encabezados);
        QCOMPARE(g.modelo()->texto(0, 40), QStringLiteral(" 4,760.00"));

        // exportaXlsx gives its result through this signal, as the first argument, while
        // exportaTxt returns it directly. One spy serves the three exports, so each check looks at
        // the last entry.
        QSignalSpy exportada(&g, &TTablaGrid::exportada);
        // A failed export keeps them for another try...
        g.exportaXlsx({a_, b_}, QDir(dir_.path()).filePath("no/hay/libro.xlsx"));
        QVERIFY(exportada.wait(30000));
        QVERIFY(!exportada.last().at(0).value<ResultadoExportacion>().ok);
        QCOMPARE(g.modelo()->columnCount(), 42);
        // ...a good one drops them.
        const QString libro = QDir(dir_.path()).filePath("libro.xlsx");
        g.exportaXlsx({a_, b_}, libro);
        QVERIFY(exportada.wait(30000));
        const auto r = exportada.last().at(0).value<ResultadoExportacion>();
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFile::exists(libro));
        QCOMPARE(g.modelo()->columnCount(), 40);
        QVERIFY(g.columnasPorTipo().vacias());

        // Nothing selected: refused, nothing written (the core alone would
        // write an empty workbook).
        const QString vacio = QDir(dir_.path()).filePath("vacio.xlsx");
        // The count is compared instead of calling wait(), which notices only signals that come
        // after it starts: a refusal may be signalled before exportaXlsx returns.
        const qsizetype antes = exportada.size();
        g.exportaXlsx({}, vacio);
        QTRY_COMPARE(exportada.size(), antes + 1);
        QVERIFY(exportada.last().at(0).value<ResultadoExportacion>().error.contains("No hay archivos seleccionados"));
        QVERIFY(!QFile::exists(vacio));
    }

    void expandidaConConceptoIncompleto()
    {
        QWidget panel;
        QProgressBar barra;
        TTablaGrid g(TTablaGrid::Clase::Expandida);
        g.usaProgreso(&panel, &barra);
        QCOMPARE(g.objectName(), QStringLiteral("Grid2"));
        QVERIFY(g.llena({sin_, a_}));
        QVERIFY(esperaLlenado(g));
        // All nine rows belong to a_, and they are numbered from 1 although it is the second file:
        // the incomplete receipt adds nothing to the table.
        QCOMPARE(g.modelo()->rowCount(), 9);
        QCOMPARE(g.modelo()->texto(0, 0), QStringLiteral("1"));
        // Unlike the summary with its broken file, this raises a box: a single one, with the path
        // and the attribute.
        QCOMPARE(mensajes_.size(), 1);
        QVERIFY2(mensajes_[0].contains(sin_) && mensajes_[0].contains("Concepto"), qPrintable(mensajes_[0]));
        // The window is back in its normal state.
        QVERIFY(panel.isHidden());
        QVERIFY(!g.llenando());
        QVERIFY(g.viewport()->cursor().shape() != Qt::BusyCursor);
    }

    void seleccionMuyGrandeAvisaYRecorta()
    {
        TTablaGrid g(TTablaGrid::Clase::Resumen);
        // 120 good files exceed the 99 documents the summary shows, so the table ends in the
        // notice: 99 + 1 = 100 rows, the notice at index 99.
        QStringList rutas(70000, QDir(dir_.path()).filePath("no-existe.xml"));
        for (int i = 0; i < 120; ++i)
            rutas[i] = a_;
        QVERIFY(g.llena(rutas));
        QVERIFY(esperaLlenado(g));
        // The whole list is compared, so a second box, for instance one about the missing files,
        // would fail the test.
        QCOMPARE(mensajes_, QStringList{TextoTablaGrande()});
        QCOMPARE(g.modelo()->rowCount(), 100);
        QCOMPARE(g.modelo()->texto(99, 1), TextoHayMasRegistros());
    }

    void unLlenadoNuevoReemplazaAlQueCorre()
    {
        TTablaGrid g(TTablaGrid::Clase::Expandida);
        // 3000 copies of nine rows each keep the first fill busy, and the short wait lets it
        // start, so the second call finds it still running.
        QVERIFY(g.llena(QStringList(3000, a_)));
        QTest::qWait(20);
        QVERIFY(g.llena({b_}));
        QVERIFY(esperaLlenado(g));
        QTest::qWait(100);  // a late row of the first fill would land by now
        // Ten rows are those of b_ alone: any left over from the first fill would raise the count.
        // The last one is the other payment, with its description in column 17.
        QCOMPARE(g.modelo()->rowCount(), 10);
        QCOMPARE(g.modelo()->texto(9, 17), QStringLiteral("Viaticos"));
    }
};

// Supplies main() with the application object the widgets need. The .moc is included because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TablaGridPrueba)
#include "TablaGrid_test.moc"
