// The box "Incluir solo XML CFDI 4.0": where it sits, how it and
// "Incluir solo XML CFDI 3.3" exclude each other, what the list shows; and a
// 4.0 receipt chosen in the list: its page, its QR and "Verificar".

#include "Ayuda.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "ventana/CbbPagina.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

using namespace prueba_ventana;

// Checks the 4.0 box of the filters and then one 4.0 receipt from the list to its verification
// link. The fixtures are written once into a temporary folder, and each test opens a new window,
// so no check or selection passes from one test to the next. The filter cases come as a table:
// versiones clicks the boxes in order, lets each scan end, and compares the checked boxes and the
// listed files. The last test replaces the function that opens links, so the address can be read
// without starting a browser.
class Filtros40 : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // One payroll receipt for each CFDI version and one 4.0 invoice. The invoice is there to
        // tell "version 4.0" apart from "payroll": it is listed only when the payroll box is off.
        const struct
        {
            const char *archivo, *caso;
        } fijos[] = {
            {"n33.xml", "n12_cfdi33"},
            {"n40.xml", "n12_cfdi40"},
            {"f40.xml", "factura40"},
            {"n32.xml", "n12_cfdi32"},
        };
        for (const auto &f : fijos)
            QVERIFY2(Escribe(dir_.filePath(f.archivo), Caso(f.caso)), f.archivo);
    }

    void casillaBajoLaDe33()
    {
        TForm11 w;
        auto *c17 = Control<QCheckBox>(&w, "CheckBox17");
        auto *c16 = Control<QCheckBox>(&w, "CheckBox16");
        QVERIFY(c17 && c16);
        QCOMPARE(c17->text(), QStringLiteral("Incluir solo XML CFDI 4.0"));
        QVERIFY(!c17->isChecked());
        QLayout *l = c16->parentWidget()->layout();
        QVERIFY(l);
        // indexOf() gives -1 for a widget that is not in the layout, so a CheckBox17 placed
        // elsewhere also fails while CheckBox16 is in it.
        QCOMPARE(l->indexOf(c17), l->indexOf(c16) + 1);
    }

    // Every row starts from a new window with CheckBox2 and CheckBox15 checked, and a click
    // toggles. Both expected lists are compared in order: the boxes as versiones reads them, the
    // files by name.
    void versiones_data()
    {
        QTest::addColumn<QStringList>("clics");
        QTest::addColumn<QStringList>("marcadas");  // of CheckBox2, CheckBox16, CheckBox17, CheckBox15
        QTest::addColumn<QStringList>("lista");

        QTest::newRow("inicio: 4.0 como 3.3")
            << QStringList{} << QStringList{"CheckBox2", "CheckBox15"} << QStringList{"n32.xml", "n33.xml", "n40.xml"};
        QTest::newRow("solo 4.0") << QStringList{"CheckBox17"} << QStringList{"CheckBox2", "CheckBox17", "CheckBox15"}
                                  << QStringList{"n40.xml"};
        // The first click leaves only n33.xml to show; the second must uncheck CheckBox16 as well,
        // or the two versions would be asked for at once.
        QTest::newRow("4.0 quita 3.3") << QStringList{"CheckBox16", "CheckBox17"}
                                       << QStringList{"CheckBox2", "CheckBox17", "CheckBox15"}
                                       << QStringList{"n40.xml"};
        QTest::newRow("3.3 quita 4.0") << QStringList{"CheckBox17", "CheckBox16"}
                                       << QStringList{"CheckBox2", "CheckBox16", "CheckBox15"}
                                       << QStringList{"n33.xml"};
        // The second click on the same box unchecks it. No other version box takes its place, so
        // the three payroll receipts return.
        QTest::newRow("desmarcar 4.0 vuelve a todas")
            << QStringList{"CheckBox17", "CheckBox17"} << QStringList{"CheckBox2", "CheckBox15"}
            << QStringList{"n32.xml", "n33.xml", "n40.xml"};
        // The first click turns the payroll condition off, so the version alone decides and
        // f40.xml joins n40.xml.
        QTest::newRow("sin nómina 1.2: la factura 4.0 también")
            << QStringList{"CheckBox15", "CheckBox17"} << QStringList{"CheckBox2", "CheckBox17"}
            << QStringList{"f40.xml", "n40.xml"};
        // As "CFDI 3.3": unchecking "CFDI" unchecks it; checking it does not check "CFDI".
        QTest::newRow("quitar cfdi quita 4.0") << QStringList{"CheckBox17", "CheckBox2"} << QStringList{"CheckBox15"}
                                               << QStringList{"f40.xml", "n32.xml", "n33.xml", "n40.xml"};
        // The first click unchecks CheckBox2 and the second leaves it so. The 4.0 filter works on
        // its own all the same: only n40.xml is listed.
        QTest::newRow("4.0 no marca cfdi") << QStringList{"CheckBox2", "CheckBox17"}
                                           << QStringList{"CheckBox17", "CheckBox15"} << QStringList{"n40.xml"};
    }

    void versiones()
    {
        QFETCH(QStringList, clics);
        QFETCH(QStringList, marcadas);
        QFETCH(QStringList, lista);

        Buzon buzon;
        TForm11 w;
        w.show();
        QVERIFY(w.EligeRaiz(dir_.path()));
        QTRY_VERIFY(!w.BuscandoArchivos());
        for (const QString &c : clics) {
            Control<QCheckBox>(&w, qPrintable(c))->click();
            // A click can start a new scan. It has to end before the next click, and the last one
            // before the list is read.
            QTRY_VERIFY(!w.BuscandoArchivos());
        }
        QStringList hay;
        for (const char *c : {"CheckBox2", "CheckBox16", "CheckBox17", "CheckBox15"})
            if (Control<QCheckBox>(&w, c)->isChecked())
                hay << QString::fromLatin1(c);
        QCOMPARE(hay, marcadas);
        QCOMPARE(NombresEnLista(&w), lista);
        QVERIFY(buzon.mensajes.isEmpty());
    }

    void recibo40EnLaVentana()
    {
        Buzon buzon;
        TForm11 w;
        QList<QUrl> abiertas;
        // Installed before the double click. It keeps the address and returns true, as if a
        // browser had opened it.
        Control<CbbPagina>(&w, "AdvTabSheet6")->FijaAbridor([&](const QUrl &u) {
            abiertas << u;
            return true;
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.EligeRaiz(dir_.path()));
        QTRY_VERIFY(!w.BuscandoArchivos());
        auto *lista = Control<QListView>(&w, "ListBox1");
        QModelIndex fila;
        // The slash makes the whole file name match, not just its end. If no row matches, fila
        // stays invalid and the test stops before clicking.
        for (int i = 0; i < lista->model()->rowCount(); ++i)
            if (lista->model()->index(i, 0).data().toString().endsWith(QLatin1String("/n40.xml")))
                fila = lista->model()->index(i, 0);
        QVERIFY(fila.isValid());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(fila).center());

        // The page appears some time after the click; the raw lines are read only once it is
        // there.
        QTRY_VERIFY(Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText().contains(QLatin1String("605")));
        QVERIFY(w.LineasHtml().contains(QStringLiteral("<td colspan=1  align=\"right\">R&eacute;gimen fiscal:</td>")));
        QVERIFY(w.LineasHtml().contains(QStringLiteral("<td colspan=2 align=right>Total deducciones.&nbsp;</td>")));
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(),
                     QStringLiteral("    UUID: 6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F"));
        QVERIFY(!Control<QPushButton>(&w, "btnVerificar")->isHidden());
        QTest::mouseDClick(Control<QWidget>(&w, "Image2"), Qt::LeftButton);
        // The opener is called during the double click, so there is nothing to wait for, and
        // exactly one address is expected.
        QCOMPARE(abiertas.size(), 1);
        QCOMPARE(abiertas.first().host(), QStringLiteral("verificacfdi.facturaelectronica.sat.gob.mx"));
        // The id comes first and is the UUID shown in Label4. The "&" shows that more fields
        // follow; their values are not compared.
        QVERIFY(abiertas.first().query().startsWith(QStringLiteral("id=6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F&")));
        QVERIFY(buzon.mensajes.isEmpty());
    }
};

QTEST_MAIN(Filtros40)
#include "filtros40_test.moc"
