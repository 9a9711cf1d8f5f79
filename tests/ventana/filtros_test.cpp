// The filter boxes: the chained checks between them and what the list shows
// after each click.

#include "Ayuda.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace prueba_ventana;

namespace {
// Runs a table of user actions on the filter boxes and compares the boxes left checked, the state
// of the dates tab and the files listed. filtros_data holds the cases as text, and filtros turns
// each action into a click, a date or an edit on the control of that name. Every case starts with
// a new window on the same temporary folder, so it can count on the initial checks, CheckBox2 and
// CheckBox15. Each action waits for the scan to end, because the effect of one may depend on the
// one before.
const QStringList Casillas = {"CheckBox2",  "CheckBox16", "CheckBox3", "CheckBox4", "CheckBox9",
                              "CheckBox15", "CheckBox5",  "ckFecPago", "ckFecIni",  "ckFecFin"};
}

class Filtros : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Each file differs in what some filter looks at: the payroll version, the CFDI version,
        // the payment date, the issuer or the stamp. The last one is not a CFDI at all, so it is
        // listed only when no test of the contents is made.
        const struct
        {
            const char *archivo, *caso;
            QStringList opciones;
        } fijos[] = {
            {"n12a.xml", "n12_cfdi33", {"--fecha-pago", "2018-03-15", "--rfc-emisor", "AAA010101AAA"}},
            {"n12b.xml", "n12_cfdi32", {"--fecha-pago", "2018-04-15", "--rfc-emisor", "BBB010101BBB"}},
            {"n11.xml", "n11_cfdi32", {"--rfc-emisor", "CCC010101CCC"}},
            {"fact.xml", "factura33", {"--rfc-emisor", "AAA010101AAA"}},
            {"sintimbre.xml", "sin_timbre", {"--rfc-emisor", "DDD010101DDD"}},
            {"nocfdi.xml", "no_cfdi", {}},
        };
        for (const auto &f : fijos)
            QVERIFY2(Escribe(dir_.filePath(f.archivo), Caso(f.caso, f.opciones)), f.archivo);
    }

    void filtros_data()
    {
        QTest::addColumn<QStringList>("acciones");  // "Control" clicks; "Control=valor" sets a date or text;
                                                    // "?quieto": no refresh was started by the last action
        QTest::addColumn<QStringList>("marcadas");  // boxes of `Casillas` checked at the end
        QTest::addColumn<bool>("fechas");           // " Fechas " enabled at the end
        QTest::addColumn<QStringList>("lista");

        // The three lists grow: payroll 1.2 only, then every CFDI, then every file. sintimbre.xml
        // is in the first one, since the lack of a stamp matters only to CheckBox4.
        const QStringList n12 = {"n12a.xml", "n12b.xml", "sintimbre.xml"};
        const QStringList cfdis = {"fact.xml", "n11.xml", "n12a.xml", "n12b.xml", "sintimbre.xml"};
        const QStringList todos = {"fact.xml", "n11.xml", "n12a.xml", "n12b.xml", "nocfdi.xml", "sintimbre.xml"};

        QTest::newRow("inicio") << QStringList{} << QStringList{"CheckBox2", "CheckBox15"} << true << n12;
        // The first click unchecks CheckBox2. The second checks CheckBox4, which brings back
        // CheckBox2 and CheckBox3 with it, and the receipt without a stamp drops out.
        QTest::newRow("timbrados marca sellados y cfdi")
            << QStringList{"CheckBox2", "CheckBox4"} << QStringList{"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox15"}
            << true << QStringList{"n12a.xml", "n12b.xml"};
        // CheckBox4 has already checked CheckBox3 when CheckBox2 goes off. Both stay, and only
        // CheckBox16 is cleared, so the 3.2 receipt n12b.xml is listed again.
        QTest::newRow("sin cfdi desmarca solo cfdi 3.3")
            << QStringList{"CheckBox16", "CheckBox4", "CheckBox2"}
            << QStringList{"CheckBox3", "CheckBox4", "CheckBox15"} << true << QStringList{"n12a.xml", "n12b.xml"};
        // The chain also works downwards: a file cannot be asked to be stamped without being
        // sealed, so unchecking CheckBox3 clears CheckBox4 too.
        QTest::newRow("sin sellados desmarca timbrados")
            << QStringList{"CheckBox4", "CheckBox3"} << QStringList{"CheckBox2", "CheckBox15"} << true << n12;
        QTest::newRow("sellados marca cfdi") << QStringList{"CheckBox2", "CheckBox3"}
                                             << QStringList{"CheckBox2", "CheckBox3", "CheckBox15"} << true << n12;
        QTest::newRow("cfdi 3.3 no marca cfdi")
            << QStringList{"CheckBox2", "CheckBox16"} << QStringList{"CheckBox16", "CheckBox15"} << true
            << QStringList{"n12a.xml", "sintimbre.xml"};
        // CheckBox15 stays checked but does not filter by itself: even nocfdi.xml is listed.
        QTest::newRow("sin prueba de contenido lista todo aunque pida nomina")
            << QStringList{"CheckBox2"} << QStringList{"CheckBox15"} << true << todos;
        QTest::newRow("nomina 1.1 reemplaza a 1.2")
            << QStringList{"CheckBox9"} << QStringList{"CheckBox2", "CheckBox9"} << true << QStringList{"n11.xml"};
        QTest::newRow("sin nomina se deshabilitan las fechas")
            << QStringList{"CheckBox15"} << QStringList{"CheckBox2"} << false << cfdis;

        // The box is checked first and the date set after. n12a.xml was paid on 2018-03-15, so
        // only n12b.xml, of 2018-04-15, remains.
        QTest::newRow("fecha de pago") << QStringList{"ckFecPago", "AdvDate1=2018-04-15"}
                                       << QStringList{"CheckBox2", "CheckBox15", "ckFecPago"} << true
                                       << QStringList{"n12b.xml"};
        QTest::newRow("fecha de pago desmarca el periodo")
            << QStringList{"ckFecIni", "ckFecPago", "AdvDate1=2018-04-15"}
            << QStringList{"CheckBox2", "CheckBox15", "ckFecPago"} << true << QStringList{"n12b.xml"};
        // The end of the period is 2018-12-31, so the receipts of March and April both fit. If the
        // payment date were still in force, only n12b.xml would be listed.
        QTest::newRow("periodo desmarca y vacia la fecha de pago")
            << QStringList{"ckFecPago", "AdvDate1=2018-04-15", "ckFecFin", "AdvDate3=2018-12-31"}
            << QStringList{"CheckBox2", "CheckBox15", "ckFecFin"} << true << n12;
        // Unchecking CheckBox15 starts a scan that still uses the payment date, so only n12b.xml
        // is listed although the dates tab is already disabled.
        QTest::newRow("quitar la nomina refresca aun con la fecha")
            << QStringList{"ckFecPago", "AdvDate1=2018-04-15", "CheckBox15"} << QStringList{"CheckBox2", "ckFecPago"}
            << false << QStringList{"n12b.xml"};
        // The same steps and one more click, which scans again. Now the date no longer counts and
        // all five CFDI are listed, while ckFecPago stays checked.
        QTest::newRow("y el refresco siguiente ya no filtra por fecha")
            << QStringList{"ckFecPago", "AdvDate1=2018-04-15", "CheckBox15", "CheckBox1"}
            << QStringList{"CheckBox2", "ckFecPago"} << false << cfdis;
        // The first click on CheckBox9 replaces CheckBox15 and the second unchecks it, so no
        // payroll version is left. The date was emptied on the way, and the last scan lists every
        // CFDI.
        QTest::newRow("1.1 con 1.2 marcada vacia las fechas pero deja las marcas")
            << QStringList{"ckFecPago", "AdvDate1=2018-04-15", "CheckBox9", "CheckBox9"}
            << QStringList{"CheckBox2", "ckFecPago"} << false << cfdis;

        // "BBB" is only the beginning of the issuer BBB010101BBB, and it is enough to find
        // n12b.xml.
        QTest::newRow("marcar emisor no refresca; Buscar si")
            << QStringList{"CheckBox5", "?quieto", "Edit1=BBB", "Button3"}
            << QStringList{"CheckBox2", "CheckBox15", "CheckBox5"} << true << QStringList{"n12b.xml"};
        QTest::newRow("desmarcar emisor vacia el RFC y refresca")
            << QStringList{"CheckBox5", "Edit1=BBB", "Button3", "CheckBox5"} << QStringList{"CheckBox2", "CheckBox15"}
            << true << n12;
        // With the issuer box checked but Edit1 empty, the search keeps the initial list instead
        // of finding nothing.
        QTest::newRow("Buscar sin RFC no filtra emisor")
            << QStringList{"CheckBox5", "Button3"} << QStringList{"CheckBox2", "CheckBox15", "CheckBox5"} << true
            << n12;
    }

    void filtros()
    {
        QFETCH(QStringList, acciones);
        QFETCH(QStringList, marcadas);
        QFETCH(bool, fechas);
        QFETCH(QStringList, lista);

        Buzon buzon;
        TForm11 w;
        w.show();
        QVERIFY(w.EligeRaiz(dir_.path()));
        QTRY_VERIFY(!w.BuscandoArchivos());

        for (const QString &accion : acciones) {
            if (accion == QLatin1String("?quieto")) {
                QVERIFY2(!w.BuscandoArchivos(), "la casilla pidió un refresco");
                continue;
            }
            // "AdvDate1=2018-04-15" splits into the name and the value; "CheckBox2" has no "=", so
            // its value is empty and is not used by a click.
            const QString nombre = accion.section(QLatin1Char('='), 0, 0);
            const QString valor = accion.section(QLatin1Char('='), 1);
            // The type of control is not known yet, so it is looked up as a plain widget. A name
            // that does not exist fails here, before the casts choose between date, text and
            // click.
            QWidget *control = w.findChild<QWidget *>(nombre);
            QVERIFY2(control, qPrintable(nombre));
            if (auto *fecha = qobject_cast<QDateEdit *>(control))
                fecha->setDate(QDate::fromString(valor, Qt::ISODate));
            else if (auto *edicion = qobject_cast<QLineEdit *>(control))
                edicion->setText(valor);
            else if (auto *boton = qobject_cast<QAbstractButton *>(control))
                boton->click();
            QTRY_VERIFY(!w.BuscandoArchivos());
        }

        // Collected in the order of Casillas, not of the clicks, so the expected list of each row
        // must follow that order too.
        QStringList hay;
        for (const QString &c : Casillas)
            if (Control<QCheckBox>(&w, qPrintable(c))->isChecked())
                hay << c;
        QCOMPARE(hay, marcadas);
        // The dates are the third tab, index 2. The whole page is enabled or disabled, whatever
        // boxes on it are checked.
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl3")->widget(2)->isEnabled(), fechas);
        QCOMPARE(NombresEnLista(&w), lista);
        QVERIFY(buzon.mensajes.isEmpty());
    }

    // Without a root folder the boxes change state but nothing is scanned.
    void sinRaizNoHayBusqueda()
    {
        Buzon buzon;
        TForm11 w;
        w.show();
        Control<QCheckBox>(&w, "CheckBox4")->click();
        // CheckBox4 still brings CheckBox3 with it: the chain between the boxes does not depend on
        // a scan.
        QVERIFY(Control<QCheckBox>(&w, "CheckBox3")->isChecked());
        QVERIFY(!w.BuscandoArchivos());
        QVERIFY(NombresEnLista(&w).isEmpty());
    }
};

QTEST_MAIN(Filtros)
#include "filtros_test.moc"
