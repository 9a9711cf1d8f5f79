// "Sumar +", "Revisa UUID Duplicados", "Excluir CFDI Relacionados", "Copiar"
// and the zip commands as the window drives them: what the clerk is told,
// what the pages show afterwards, and the window's state after a failure.

#include "Ayuda.h"
#include "ventana/TablaGrid.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <zip.h>

using namespace prueba_ventana;

namespace {

const QString UuidA = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");  // named by n12_relacionado
const QString UuidB = QStringLiteral("11111111-2222-4333-8444-555555555555");

// Selects the page by its widget name, so tests do not depend on the order of the tabs.
void Pagina(TForm11 &w, const char *pagina)
{
    Control<QTabWidget>(&w, "AdvPageControl2")->setCurrentWidget(Control<QWidget>(&w, pagina));
}

// Returns the first row whose path ends in the given name, or -1. Two files here are called a.xml,
// so the one in the subfolder has to be asked for as "otra/a.xml".
int Fila(TForm11 &w, const QString &archivo)
{
    const QStringList rutas = RutasEnLista(&w);
    for (int i = 0; i < rutas.size(); ++i)
        if (rutas[i].endsWith(QLatin1Char('/') + archivo))
            return i;
    return -1;
}

// Only file names are kept, so both a.xml files look alike in the result. It is sorted because the
// order of selectedRows() is not one to rely on.
QStringList Seleccionados(TForm11 &w)
{
    auto *lista = Control<QListView>(&w, "ListBox1");
    QStringList r;
    for (const QModelIndex &i : lista->selectionModel()->selectedRows())
        r << QFileInfo(i.data().toString()).fileName();
    r.sort();
    return r;
}

void SeleccionaTodo(TForm11 &w)
{
    Control<QPushButton>(&w, "bSeleccTodos")->click();
}

// True when no operation has left its traces: both progress areas are hidden and the override
// cursor is gone. Qt keeps override cursors on a stack, so one missing restore would show up here.
bool EstadoNormal(TForm11 &w)
{
    return Control<QWidget>(&w, "AdvWii")->isHidden() && Control<QWidget>(&w, "Panel25")->isHidden()
           && QApplication::overrideCursor() == nullptr;
}

// A file that cannot be opened gives an empty array, the same as an empty file; callers compare
// with bytes that are not empty.
QByteArray Lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The tests press the window's own buttons over four small receipts, each in a fresh window, and
// then check three things: the box shown, the contents of the pages, and the return to the idle
// state that EstadoNormal() describes. The receipts are written once and only read afterwards;
// output goes to temporary folders of each test.
class SumaVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString recibos_, muchos_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        recibos_ = dir_.filePath(QStringLiteral("recibos"));
        // a and a2 share a UUID; b replaced a (its related CFDI is a's UUID);
        // c carries other types than a.
        QVERIFY(Escribe(recibos_ + QStringLiteral("/a.xml"),
                        Caso(QStringLiteral("n12_cfdi33"), {QStringLiteral("--uuid"), UuidA})));
        QVERIFY(Escribe(recibos_ + QStringLiteral("/b.xml"),
                        Caso(QStringLiteral("n12_relacionado"), {QStringLiteral("--uuid"), UuidB})));
        QVERIFY(Escribe(recibos_ + QStringLiteral("/c.xml"), Caso(QStringLiteral("n12_horas_extra"))));
        // The same file name in a subfolder gives the name clash that the copy test and the zip
        // without folders depend on.
        QVERIFY(Escribe(recibos_ + QStringLiteral("/otra/a.xml"),
                        Caso(QStringLiteral("n12_cfdi33"), {QStringLiteral("--uuid"), UuidA})));
        muchos_ = dir_.filePath(QStringLiteral("muchos"));
        // Enough files for a Sum to be still reading when cierraSumando closes the window.
        QVERIFY(EscribeCopias(muchos_, 3000));
    }

    // The totals receipt with its buttons, the duplicate warning, and
    // "Ver Tabla" with one column per type of the whole selection.
    void sumaYVerTabla()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, recibos_);
        Pagina(w, "AdvTabSheet3");  // the Sum moves to " Recibo " by itself
        SeleccionaTodo(w);
        auto *ver = Control<QPushButton>(&w, "btnVerenTabla");
        Control<QPushButton>(&w, "bSumar")->click();
        // The button appears when the Sum is done, so it serves as the signal that the checks
        // below may run.
        QTRY_VERIFY(!ver->isHidden());
        QVERIFY(EstadoNormal(w));
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl2")->currentWidget(), Control<QWidget>(&w, "AdvTabSheet5"));
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl5")->currentWidget(), Control<QWidget>(&w, "AdvTabSheet13"));
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso), QStringList{QStringLiteral("Existen UUIDs duplicados.")});
        const QString html = w.LineasHtml().join(QLatin1Char('\n'));
        QVERIFY(html.contains(QStringLiteral(" TOTALES ")));
        QVERIFY(Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText().contains(QStringLiteral("TOTALES")));
        QVERIFY(!Control<QWidget>(&w, "bGuardaHTML")->isHidden());
        QVERIFY(Control<QWidget>(&w, "bGeneraUnPDF")->isHidden());
        // Three copies of 4,760.00 of type 001 and c's own.
        QVERIFY2(w.Datos().PercepcionesPorTipo[1].Gravado > 3 * 4760.0, qPrintable(html));

        // Notes which types have amounts in the totals before the table is opened, so that its
        // columns can be checked against them. Types are numbered from 1, and one with neither
        // taxed nor exempt amount is left out.
        const std::vector<int> tiposPercepcion = [&] {
            std::vector<int> v;
            for (int k = 1; k <= w.Datos().NumTiposPercepcion; ++k)
                if (w.Datos().PercepcionesPorTipo[k].Gravado != 0 || w.Datos().PercepcionesPorTipo[k].Exento != 0)
                    v.push_back(k);
            return v;
        }();
        ver->click();
        TTablaGrid *g = Control<TTablaGrid>(&w, "Grid1");
        // Both conditions are needed: the table may not have begun to fill, or may be part way
        // through its four rows.
        QTRY_VERIFY(!g->llenando() && g->modelo()->filas().size() == 4);
        // c's types are there even though the current file is another one.
        const QStringList encabezados = g->modelo()->encabezados().mid(ColumnasResumen);
        int percepciones = 0;
        // The type is looked up in the heading as three digits in brackets, so 1 becomes "[001]".
        // Each type adds at most 1, however many columns it has, and the sum must reach the number
        // of types noted above.
        for (int k : tiposPercepcion)
            percepciones +=
                encabezados.filter(QStringLiteral("[%1]").arg(k, 3, 10, QLatin1Char('0'))).isEmpty() ? 0 : 1;
        QCOMPARE(percepciones, int(tiposPercepcion.size()));
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }

    void duplicados()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, recibos_);
        SeleccionaTodo(w);
        Control<QPushButton>(&w, "Button11")->click();
        QTRY_VERIFY(!buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        const QString texto = buzon.textos(dialogos::Tipo::Aviso).first();
        // The count is of repeated UUIDs and not of files: a.xml and otra/a.xml make one.
        QVERIFY2(texto.startsWith(QStringLiteral("Existe 1 UUID duplicado !")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("otra/a.xml")));
        QVERIFY(EstadoNormal(w));
    }

    // After sorting the table, the receipt deselected is still the one that
    // another row names, not the one in its old row.
    void excluirTrasOrdenar()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, recibos_);
        const int otra = Fila(w, QStringLiteral("otra/a.xml"));
        QVERIFY(otra >= 0);
        SeleccionaTodo(w);
        auto *lista = Control<QListView>(&w, "ListBox1");
        // Leaves a, b and c selected, so that only one selected receipt carries the UUID that b
        // names and the expected count is 1.
        lista->selectionModel()->select(lista->model()->index(otra, 0), QItemSelectionModel::Deselect);
        Pagina(w, "AdvTabSheet3");
        TTablaGrid *g = Control<TTablaGrid>(&w, "Grid1");
        QTRY_VERIFY(!g->llenando() && g->modelo()->filas().size() == 3);
        g->ordena(14);  // by name, then by UUID: rows no longer follow the list
        g->ordena(1);
        Control<QPushButton>(&w, "bExcluirRelacionados")->click();
        // b names a's UUID, so a is the one to leave the selection, wherever sorting has put its
        // row.
        QTRY_COMPARE(buzon.textos(dialogos::Tipo::Aviso),
                     QStringList{QStringLiteral("Hay 1 recibo referido (cancelado)")});
        QCOMPARE(Seleccionados(w), (QStringList{QStringLiteral("b.xml"), QStringLiteral("c.xml")}));
        // The table follows the selection and is filled again, now with b and c only.
        QTRY_VERIFY(!g->llenando() && g->modelo()->filas().size() == 2);
        // Column 1 holds the UUID. value() gives an empty string for a short row, where indexing
        // would go out of range.
        for (const QStringList &f : g->modelo()->filas())
            QVERIFY(f.value(1) != UuidA);

        // Nothing names another row now.
        buzon.mensajes.clear();
        Control<QPushButton>(&w, "bExcluirRelacionados")->click();
        QTRY_COMPARE(buzon.textos(dialogos::Tipo::Aviso),
                     QStringList{QStringLiteral("No hay recibos referidos (cancelados).")});
        QCOMPARE(Seleccionados(w).size(), 2);
    }

    void copiar()
    {
        QTemporaryDir destino;
        QVERIFY(destino.isValid());
        // Already in the target under the same name, so the copy has to leave it alone.
        QVERIFY(Escribe(destino.filePath(QStringLiteral("b.xml")), "ya estaba"));
        Buzon buzon;
        buzon.ruta = destino.path();
        TForm11 w;
        Abre(w, recibos_);
        SeleccionaTodo(w);
        Control<QPushButton>(&w, "bCopiar")->click();
        QTRY_VERIFY(!buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        // Of the four selected, a.xml and c.xml are copied; the second a.xml and b.xml find their
        // names taken, which gives the 2 and 2 expected.
        const QString texto = buzon.textos(dialogos::Tipo::Aviso).first();
        // a.xml twice (the second has a's name), b.xml already there.
        QVERIFY2(texto.startsWith(QStringLiteral("Se copiaron 2 archivos al directorio:\n") + destino.path()),
                 qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("No se copiaron 2 archivos")));
        QCOMPARE(Lee(destino.filePath(QStringLiteral("b.xml"))), QByteArray("ya estaba"));
        QVERIFY(EstadoNormal(w));
    }

    void zip_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<bool>("conCarpetas");
        QTest::addColumn<QByteArray>("antes");  // the target's bytes before, if any
        QTest::addColumn<QString>("mensaje");   // start of the box
        QTest::addColumn<bool>("error");
        // Without folders both a.xml files would have the same name in the archive, so 3 of the 4
        // go in. The row also shows that the extension is accepted in capitals.
        QTest::newRow("mayúsculas") << "r.ZIP" << false << QByteArray() << "Se comprimieron 3 archivos" << false;
        // With folders, a.xml and otra/a.xml are different entries and all 4 fit.
        QTest::newRow("con carpetas") << "r.zip" << true << QByteArray() << "Se comprimieron 4 archivos" << false;
        // A wrong extension is reported as a notice and not as an error, and no file may be
        // created.
        QTest::newRow("extensión .zi") << "r.zi" << false << QByteArray() << "El archivo debe tener extencion .zip "
                                       << false;
        // Begins with the signature of a zip entry but has no valid archive behind it, while the
        // next row lacks even the signature; the two end in different messages.
        QTest::newRow("zip dañado") << "r.zip" << false << QByteArray("PK\3\4 dañado")
                                    << "No se pudo abrir el archivo zip" << true;
        QTest::newRow("no es un zip") << "r.zip" << false << QByteArray("no es zip") << "No se pudo comprimir" << true;
    }

    void zip()
    {
        QFETCH(QString, archivo);
        QFETCH(bool, conCarpetas);
        QFETCH(QByteArray, antes);
        QFETCH(QString, mensaje);
        QFETCH(bool, error);
        QTemporaryDir salida;
        QVERIFY(salida.isValid());
        const QString ruta = salida.filePath(archivo);
        if (!antes.isEmpty())
            QVERIFY(Escribe(ruta, antes));
        Buzon buzon;
        buzon.ruta = ruta;
        TForm11 w;
        Abre(w, recibos_);
        SeleccionaTodo(w);
        Control<QPushButton>(&w, conCarpetas ? "bZipDir" : "bZip")->click();
        // Waiting on the expected type makes a box of the other type fail the test, even with the
        // right text.
        const dialogos::Tipo tipo = error ? dialogos::Tipo::Error : dialogos::Tipo::Aviso;
        QTRY_VERIFY(!buzon.textos(tipo).isEmpty());
        QVERIFY2(buzon.textos(tipo).first().startsWith(mensaje), qPrintable(buzon.textos(tipo).first()));
        // The box can come up before the progress display has been put away, so the idle state is
        // waited for.
        QTRY_VERIFY(EstadoNormal(w));
        QVERIFY(Control<QListView>(&w, "ListBox1")->isEnabled());
        // Both rows with earlier contents end in an error, and a failed run must leave the target
        // byte for byte as it was.
        if (!antes.isEmpty())
            QCOMPARE(Lee(ruta), antes);
        if (!ExtensionZipValidaEnPrueba(archivo))
            QVERIFY(!QFile::exists(ruta));
        // Hidden files are counted too, so a temporary file left beside the archive would be
        // noticed. The folder may hold the target or nothing.
        QCOMPARE(QDir(salida.path()).entryList(QDir::Files | QDir::Hidden).size(), QFile::exists(ruta) ? 1 : 0);
    }

    // Closing and destroying the window while a Sum reads stops it cleanly.
    void cierraSumando()
    {
        Buzon buzon;
        auto *w = new TForm11;
        Abre(*w, muchos_);
        SeleccionaTodo(*w);
        Control<QPushButton>(w, "bSumar")->click();
        // Shows that the Sum is really under way; otherwise the close below would test nothing.
        QVERIFY(!Control<QWidget>(w, "Panel25")->isHidden());
        w->close();
        delete w;
        // The override cursor belongs to the application, so one left by the Sum would outlive the
        // window.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

private:
    // Kept out of the private slots, since Qt Test would not treat it as a test but should not see
    // it as a slot either. Accepts "r.ZIP" and refuses "r.zi".
    static bool ExtensionZipValidaEnPrueba(const QString &archivo)
    {
        return archivo.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
    }
};

QTEST_MAIN(SumaVentana)
#include "suma_ventana_test.moc"
