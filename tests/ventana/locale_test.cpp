// The window under a desktop whose numbers use a decimal comma (es_MX) still
// reads and writes amounts with a point.

#include "Ayuda.h"
#include "shell/Ayudas.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace prueba_ventana;

class Locale : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // QApplication took the desktop's settings from LC_ALL (see main).
        if (QLocale::system().decimalPoint() != QLatin1Char(','))
            QSKIP("no decimal-comma locale is installed (tools/preparar.sh generates es_ES.UTF-8)");
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
        FijaFormatoNumeros();  // as the program's start-up does
        QVERIFY(dir_.isValid());
        QByteArray factura = Caso(QStringLiteral("factura33"));
        QVERIFY(factura.contains("Total=\"29187.40\""));
        factura.replace("Total=\"29187.40\"", "Total=\"1234.56\"");
        QVERIFY(Escribe(dir_.filePath(QStringLiteral("f.xml")), factura));
    }

    void leeUnImporteConPunto()
    {
        Buzon buzon;
        TForm11 w;
        Control<QCheckBox>(&w, "CheckBox15")->setChecked(false);  // an invoice carries no payroll
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.EligeRaiz(dir_.path()));
        QTRY_VERIFY(!w.BuscandoArchivos());
        QCOMPARE(NombresEnLista(&w), QStringList{"f.xml"});
        Control<QListView>(&w, "ListBox1")->setCurrentIndex(Control<QListView>(&w, "ListBox1")->model()->index(0, 0));
        QTRY_VERIFY(!w.LineasHtml().isEmpty());

        const QString html = Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText();
        QVERIFY2(html.contains(QStringLiteral("1,234.56")), qPrintable(html));
        QVERIFY(!html.contains(QStringLiteral("1.234,56")));
        QVERIFY(buzon.mensajes.isEmpty());

        // Every conversion of the program, Qt's and the C library's.
        bool ok = false;
        QCOMPARE(QLocale().toDouble(QStringLiteral("1234.56"), &ok), 1234.56);
        QVERIFY(ok);
        QCOMPARE(QLocale().toString(1234.56, 'f', 2), QStringLiteral("1234.56"));
        QCOMPARE(std::strtod("1234.56", nullptr), 1234.56);
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.2f", 1234.56);
        QCOMPARE(QByteArray(texto), QByteArray("1234.56"));
    }
};

int main(int argc, char *argv[])
{
    // The clerk's locale first; es_MX writes decimals with a point, though,
    // so the first installed locale with a decimal comma is what is run.
    for (const char *nombre : {"es_MX.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, nombre) && std::localeconv()->decimal_point == std::string_view(",")) {
            qputenv("LC_ALL", nombre);
            break;
        }
    }
    std::setlocale(LC_ALL, "C");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Locale prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}

#include "locale_test.moc"
