// "Auditar" as the window drives it: the findings page, the marks on the
// list, a double-click on a finding, the workbook, and a cancel.

#include "Ayuda.h"
#include "ventana/ModeloRutas.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace prueba_ventana;

namespace {

// Drives an audit through the window's own buttons and reads the outcome back from its widgets.
// The setup writes one folder with two receipts, where b.xml differs in its Total and Emisor Rfc
// among others, and one folder with 3000 copies. The long test keeps a single window through
// select, audit, filter, sort, double-click and export; these steps share the table's state, so
// their order counts. The other test cancels an audit of the big folder. Limpio holds the
// arguments both small receipts start from.
const QStringList Limpio = {
    QStringLiteral("--rfc-emisor"),   QStringLiteral("MLC090415KR9"),
    QStringLiteral("--rfc-receptor"), QStringLiteral("GOMA850312JD2"),
    QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@Curp=GOMA850312MJCMRN05"),
    QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@NumSeguridadSocial=04168512343")};

}  // namespace

class AuditoriaVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    // Folders under dir_, filled by initTestCase() and opened by one test apiece. QTemporaryDir
    // deletes them in its destructor, together with the exported workbook.
    QString recibos_, muchos_;

private slots:
    // A QVERIFY that fails here makes Qt Test skip the tests below, so they can take both folders
    // as complete.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        recibos_ = dir_.filePath(QStringLiteral("recibos"));
        QVERIFY(Escribe(recibos_ + QStringLiteral("/a.xml"), Caso(QStringLiteral("n12_cfdi33"), Limpio)));
        // b.xml takes the arguments of a.xml and appends its own: another UUID and period, and the
        // two pinned values, Total and Emisor Rfc.
        QVERIFY(Escribe(
            recibos_ + QStringLiteral("/b.xml"),
            Caso(QStringLiteral("n12_cfdi33"),
                 Limpio
                     + QStringList{QStringLiteral("--uuid"), QStringLiteral("11111111-2222-4333-8444-555555555555"),
                                   QStringLiteral("--fecha-inicial"), QStringLiteral("2018-02-01"),
                                   QStringLiteral("--fecha-final"), QStringLiteral("2018-02-15"),
                                   QStringLiteral("--fija"), QStringLiteral("Comprobante@Total=5300.00"),
                                   QStringLiteral("--fija"), QStringLiteral("Emisor@Rfc=MLC090415KR2")})));
        muchos_ = dir_.filePath(QStringLiteral("muchos"));
        // As many as 3000, so that the audit is still running when cancelar() gets to press the
        // button.
        QVERIFY(EscribeCopias(muchos_, 3000));
    }

    void hallazgosMarcasYLibro()
    {
        // Declared before the window and so destroyed after it: it is still there for a message
        // sent while the window goes away.
        Buzon buzon;
        TForm11 w;
        Abre(w, recibos_);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        auto *auditar = Control<QPushButton>(&w, "bAuditar");
        QVERIFY(!auditar->isHidden());
        auditar->click();
        auto *pagina = Control<QWidget>(&w, "PaginaAuditoria");
        auto *paginas = Control<QTabWidget>(&w, "AdvPageControl2");
        // The end of the audit is seen by its page coming to the front. The checks that follow do
        // not wait, so the table has to be full by the time the page is shown.
        QTRY_COMPARE(paginas->currentWidget(), pagina);
        auto *tabla = Control<QTableView>(&w, "TablaAuditoria");
        QCOMPARE(tabla->model()->rowCount(), 2);
        // What a clerk reads first: the file's name, severity, rule and
        // message, errors first; the path is the name's tooltip.
        QStringList cabeceras;
        for (int c = 0; c < tabla->model()->columnCount(); ++c)
            cabeceras << tabla->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(cabeceras,
                 (QStringList{QStringLiteral("Archivo"), QStringLiteral("Severidad"), QStringLiteral("Regla"),
                              QStringLiteral("Mensaje"), QStringLiteral("Esperado"), QStringLiteral("Encontrado"),
                              QStringLiteral("UUID"), QStringLiteral("Empleado")}));
        QCOMPARE(tabla->model()->index(0, 0).data().toString(), QStringLiteral("b.xml"));
        QVERIFY(tabla->model()->index(0, 0).data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("/b.xml")));
        QCOMPARE(tabla->model()->index(0, 1).data().toString(), QStringLiteral("error"));
        QCOMPARE(tabla->model()->index(0, 2).data().toString(), QStringLiteral("AUD-036"));
        QCOMPARE(tabla->model()->index(1, 2).data().toString(), QStringLiteral("AUD-115"));
        QVERIFY(!tabla->model()->index(0, 4).data().toString().isEmpty());  // the expected Total
        QVERIFY(Control<QLabel>(&w, "lResumenAuditoria")->text().contains(QStringLiteral("Recibos con errores: 1")));

        // "Sólo errores" hides the aviso, and shows it again.
        auto *solo = Control<QCheckBox>(&w, "chSoloErrores");
        // The model's own row count goes 2, 1, 2, so the filter works in the model and not by
        // hiding rows of the view. It takes effect inside setChecked(), with no wait.
        solo->setChecked(true);
        QCOMPARE(tabla->model()->rowCount(), 1);
        QCOMPARE(tabla->model()->index(0, 2).data().toString(), QStringLiteral("AUD-036"));
        solo->setChecked(false);
        QCOMPARE(tabla->model()->rowCount(), 2);

        // Sorted by severity, ascending: "aviso" before "error".
        tabla->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(tabla->model()->index(0, 1).data().toString(), QStringLiteral("aviso"));
        // This order also prepares the double-click below, which takes row 0 to be the error of
        // b.xml.
        tabla->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(tabla->model()->index(0, 1).data().toString(), QStringLiteral("error"));

        // b has an error, a none: only b is marked.
        auto *lista = Control<QListView>(&w, "ListBox1");
        const QStringList rutas = RutasEnLista(&w);
        for (int i = 0; i < rutas.size(); ++i) {
            // An unmarked entry gives an invalid QVariant as its text colour. The test asks
            // whether there is a colour, not which one.
            const bool marcada = lista->model()->index(i, 0).data(Qt::ForegroundRole).isValid();
            QCOMPARE(marcada, rutas[i].endsWith(QStringLiteral("/b.xml")));
        }

        // A double-click reads that file.
        const QModelIndex celda = tabla->model()->index(0, 3);
        // The cell has to be in view first, as a click at a point outside the viewport would miss
        // it.
        tabla->scrollTo(celda);
        const QPoint punto = tabla->visualRect(celda).center();
        // The plain click comes first because an item view accepts a double-click on the index it
        // last saw pressed; on another index it handles the event as a press.
        QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(tabla->viewport(), Qt::LeftButton, {}, punto);
        QTRY_VERIFY(w.Actual().endsWith(QStringLiteral("/b.xml")));
        QCOMPARE(paginas->currentWidget(), Control<QWidget>(&w, "AdvTabSheet5"));

        // The workbook.
        buzon.ruta = dir_.filePath(QStringLiteral("auditoria.xlsx"));
        // The path is set before the click, since the window's request for one is answered from
        // buzon. The file is looked for straight after, so the export has to finish within
        // click().
        Control<QPushButton>(&w, "bExportarAuditoria")->click();
        QVERIFY(QFile::exists(buzon.ruta));
        QVERIFY(buzon.textos(dialogos::Tipo::Aviso).last().startsWith(QStringLiteral("Ha sido exportado: ")));
    }

    // Presses the button once it can be seen, then takes the hiding of Panel25 as the sign that
    // the run has ended.
    void cancelar()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, muchos_);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        Control<QPushButton>(&w, "bAuditar")->click();
        auto *cancelar = Control<QPushButton>(&w, "bCancelarFondo");
        QTRY_VERIFY(!cancelar->isHidden());
        cancelar->click();
        QTRY_VERIFY(Control<QWidget>(&w, "Panel25")->isHidden());
        // Nothing shown for a cancelled run; a new one can start.
        QCOMPARE(Control<QTableView>(&w, "TablaAuditoria")->model()->rowCount(), 0);
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }
};

// Makes a main() with a QApplication. The class is declared in a .cpp file, so its moc output has
// to be included after it or the link fails.
QTEST_MAIN(AuditoriaVentana)
#include "auditoria_ventana_test.moc"
