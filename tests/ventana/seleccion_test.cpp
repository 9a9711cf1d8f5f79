// The list and the document pages: clicks, multiple selection, select all and
// invert, broken files, the receipt's buttons, and the scan behind the list.

#include "Ayuda.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace prueba_ventana;

namespace {

// The slash put before the name makes this an exact file name match at the end of the path:
// "r1.xml" finds ".../varios/r1.xml" but not ".../xr1.xml". The first matching row wins, and an
// invalid index comes back when the list holds no such file, so callers check isValid() before
// using it.
QModelIndex Fila(TForm11 &w, const QString &archivo)
{
    const QAbstractItemModel *m = Control<QListView>(&w, "ListBox1")->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString().endsWith(QLatin1Char('/') + archivo))
            return m->index(i, 0);
    return {};
}

// A click as the clerk gives it, on the entry's row.
void Clic(TForm11 &w, const QString &archivo, Qt::KeyboardModifiers teclas = {})
{
    auto *lista = Control<QListView>(&w, "ListBox1");
    const QModelIndex i = Fila(w, archivo);
    // A failed QVERIFY2 returns from this helper only. The calling test is marked as failed but
    // goes on to its next line without a click having been made.
    QVERIFY2(i.isValid(), qPrintable(archivo));
    // An item view takes its mouse events on the viewport, and visualRect() is given in viewport
    // coordinates, so both must be used together. With no modifier the click replaces the
    // selection; with Ctrl it adds or removes this row.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, teclas, lista->visualRect(i).center());
}

int Seleccionadas(TForm11 &w)
{
    // The cast gives the int that the "seleccionadas" column of the data table is compared with.
    return int(Control<QListView>(&w, "ListBox1")->selectionModel()->selectedRows().size());
}

// isHidden() looks at the control's own state and not at its parents. A button on a tab page that
// is not in front still counts as visible here, where isVisible() would say no.
bool Visible(TForm11 &w, const char *nombre)
{
    return !Control<QWidget>(&w, nombre)->isHidden();
}

// Gives the text as rendered, without markup, so expected strings are written as the clerk reads
// them. The page's source lines are checked apart, through LineasHtml().
QString Html(TForm11 &w)
{
    return Control<QTextBrowser>(&w, "HtmlViewer2")->toPlainText();
}

}  // namespace

// Each test builds its own window over folders written once in initTestCase, so the files are the
// only state shared between tests, and a test that changes one of them must put it back. Buzon
// gathers the boxes the window would show and supplies the path for file dialogs; it is declared
// before the window so that it is destroyed after it. Reads and scans finish through the event
// loop, so a test first waits with a QTRY_ macro and then makes its plain checks.
class Seleccion : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    // Three folders below dir_: five files of mixed kinds, a single receipt, and a large generated
    // tree for the scan tests.
    QString varios_, uno_, arbol_;

    // A shown window over `raiz`, with the payroll-version filter off so that
    // the invoice is listed too.
    void Abre(TForm11 &w, const QString &raiz)
    {
        // Unchecked before the folder is opened, so that the first scan already runs without the
        // filter.
        Control<QCheckBox>(&w, "CheckBox15")->setChecked(false);
        // The namespace has to be spelled out: a plain Abre(w, raiz) would find this member again
        // and recurse without end.
        prueba_ventana::Abre(w, raiz);
    }

private slots:
    // Qt Test runs this once before the first test, and a failure here keeps the others from
    // running on missing files.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        varios_ = dir_.filePath(QStringLiteral("varios"));
        uno_ = dir_.filePath(QStringLiteral("uno"));
        arbol_ = dir_.filePath(QStringLiteral("arbol"));
        // r1 and r2 carry different names so that a test can tell which of them the page shows,
        // and r1 has its own UUID to look for in Label4. The select-all test counts on exactly
        // five files in "varios" and one in "uno"; adding a row here changes those numbers.
        const struct
        {
            QString ruta;
            const char *caso;
            QStringList opciones;
        } fijos[] = {
            {varios_ + "/r1.xml",
             "n12_cfdi33",
             {"--nombre", "ANA PRIMERA UNO", "--uuid", "11111111-2222-3333-4444-555555555555"}},
            {varios_ + "/r2.xml", "n12_cfdi33", {"--nombre", "BETO SEGUNDO DOS"}},
            {varios_ + "/f.xml", "factura33", {}},
            {varios_ + "/truncado.xml", "truncado", {}},
            {varios_ + "/faltatotal.xml", "falta_total", {}},
            {uno_ + "/solo.xml", "n12_cfdi33", {}},
        };
        for (const auto &f : fijos)
            QVERIFY2(Escribe(f.ruta, Caso(f.caso, f.opciones)), qPrintable(f.ruta));

        // The tree is made large so that a scan is still under way when the tests look at the
        // window just after choosing the folder. The seed is fixed, so the generator gets the same
        // arguments on each run.
        const pruebas::Salida s = pruebas::Ejecuta(
            QStringLiteral("/usr/bin/python3"),
            {pruebas::Fuente(QStringLiteral("tools/generador_cfdi.py")), QStringLiteral("arbol"), arbol_,
             QStringLiteral("--archivos"), QStringLiteral("3000"), QStringLiteral("--semilla"), QStringLiteral("5")},
            {}, 120);
        // The scan tests compare two walks of this tree, so a generator that failed must stop the
        // run here.
        QCOMPARE(s.codigo, 0);
    }

    // Each row pairs a file with a text that must appear in its page and with the whole of Label4,
    // whose four leading spaces are part of the comparison.
    void clicMuestraElDocumento_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("enHtml");
        QTest::addColumn<QString>("label4");
        QTest::newRow("recibo de nomina") << "r1.xml"
                                          << "ANA PRIMERA UNO"
                                          << "    UUID: 11111111-2222-3333-4444-555555555555";
        QTest::newRow("factura") << "f.xml"
                                 << "29,187.40"
                                 << "    UUID: 6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F";
    }

    void clicMuestraElDocumento()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, enHtml);
        QFETCH(QString, label4);
        Buzon buzon;
        TForm11 w;
        Abre(w, varios_);
        Clic(w, archivo);
        // The page arrives some time after the click. Once its text is there the read is over,
        // which is why the checks below do not wait.
        QTRY_VERIFY(Html(w).contains(enHtml));
        QVERIFY(w.Actual().endsWith(archivo));
        QVERIFY(w.LineasHtml().size() > 20);
        QCOMPARE(Control<QLabel>(&w, "Label4")->text(), label4);
        QVERIFY(Visible(w, "bGuardaHTML"));
        QVERIFY(Visible(w, "chDesglosa"));
        QVERIFY(Visible(w, "bCopiar"));
        // Summing belongs to a selection of several files, so a single click must leave it hidden;
        // Label19, the count of selected files, stays empty for the same reason.
        QVERIFY(!Visible(w, "bSumar"));
        QVERIFY(Control<QLabel>(&w, "Label19")->text().isEmpty());
        QVERIFY(buzon.mensajes.isEmpty());
    }

    void ctrlClicEnUnSegundo()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, varios_);
        Clic(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(Html(w).contains(QStringLiteral("ANA PRIMERA UNO")));
        // Ctrl adds r2 to the selection instead of replacing r1, which gives the count of 2
        // awaited next.
        Clic(w, QStringLiteral("r2.xml"), Qt::ControlModifier);
        QTRY_COMPARE(Control<QLabel>(&w, "Label19")->text(), QStringLiteral("Archivos seleccionados: 2"));
        for (const char *b : {"bZip", "bZipDir", "bSumar", "bGeneraPDF", "bCopiar"})
            QVERIFY2(Visible(w, b), b);
        // These act on one document, so they go away as soon as a second file is selected.
        for (const char *b : {"bGuardaHTML", "chDesglosa", "bGeneraUnPDF"})
            QVERIFY2(!Visible(w, b), b);
        // Separators are skipped because they are not commands; each remaining entry must be
        // enabled for a selection of several files.
        const auto acciones = Control<QMenu>(&w, "PopupMenu1")->actions();
        for (QAction *a : acciones)
            if (!a->isSeparator())
                QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        // The receipt of r1 must be gone from both places, the rendered view and the stored lines,
        // since saving works from the page.
        QVERIFY(Html(w).isEmpty());
        QVERIFY(w.LineasHtml().isEmpty());
        // The empty view says why, and a single click brings the receipt back without the hint.
        auto *vista = Control<QTextBrowser>(&w, "HtmlViewer2");
        // Qt paints the placeholder only while the document is empty, so the hint depends on the
        // view having been cleared above.
        QVERIFY(vista->placeholderText().startsWith(QStringLiteral("2 archivos seleccionados: haga clic en uno solo")));
        // Without Ctrl the click drops r2 and leaves r1 alone selected, which brings the window
        // back to showing one document.
        Clic(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(Html(w).contains(QStringLiteral("ANA PRIMERA UNO")));
        QVERIFY(vista->placeholderText().isEmpty());
    }

    // The box beside the text view's options says what it is for and opens
    // the original strings.
    void panelCadenaAbreLasCadenas()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, varios_);
        auto *panel = Control<QWidget>(&w, "PanelCadena");
        QVERIFY(!panel->toolTip().isEmpty());
        QCOMPARE(Control<QLabel>(&w, "LabelCadena")->text(), QStringLiteral("Cadena original"));
        QTest::mouseDClick(panel, Qt::LeftButton);
        // Pages are compared as widgets and not by index, so the check holds if the tabs are
        // reordered.
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl4")->currentWidget(), Control<QWidget>(&w, "AdvTabSheet8"));
    }

    void seleccionarTodosEInvertir_data()
    {
        QTest::addColumn<bool>("soloUno");          // the folder with one receipt, else five files
        QTest::addColumn<QStringList>("acciones");  // "todos", "invertir", or a file name to click
        QTest::addColumn<int>("seleccionadas");
        QTest::addColumn<bool>("copiar");
        QTest::addColumn<bool>("variosArchivos");  // "> Zip", "Sumar +" and the other multi-file commands
        QTest::newRow("todos") << false << QStringList{"todos"} << 5 << true << true;
        // What counts is the number of files selected and not the button used: one file out of one
        // is treated as a single selection, so the multi-file commands stay hidden.
        QTest::newRow("todos de una lista de uno") << true << QStringList{"todos"} << 1 << true << false;
        QTest::newRow("invertir con todo seleccionado")
            << false << QStringList{"todos", "invertir"} << 0 << false << false;
        // One of five is selected, so inverting leaves 5 - 1 = 4.
        QTest::newRow("invertir uno seleccionado") << false << QStringList{"r1.xml", "invertir"} << 4 << true << true;
        // The count goes 1, 4, 1: the second inversion must restore the first selection, and with
        // it the commands for a single file.
        QTest::newRow("invertir dos veces")
            << false << QStringList{"r1.xml", "invertir", "invertir"} << 1 << true << false;
    }

    void seleccionarTodosEInvertir()
    {
        QFETCH(bool, soloUno);
        QFETCH(QStringList, acciones);
        QFETCH(int, seleccionadas);
        QFETCH(bool, copiar);
        QFETCH(bool, variosArchivos);
        Buzon buzon;
        TForm11 w;
        Abre(w, soloUno ? uno_ : varios_);
        // The steps run in the order given; anything other than the two command words is taken as
        // a file name to click.
        for (const QString &a : acciones) {
            if (a == QLatin1String("todos"))
                Control<QPushButton>(&w, "bSeleccTodos")->click();
            else if (a == QLatin1String("invertir"))
                Control<QPushButton>(&w, "Button15")->click();
            else
                Clic(w, a);
            // Lets pending events run between steps, so that an inversion starts from the
            // selection the previous step left behind.
            QTest::qWait(0);
        }
        // The selection and the buttons are awaited separately, because the buttons may follow the
        // selection a little later.
        QTRY_COMPARE(Seleccionadas(w), seleccionadas);
        QTRY_COMPARE(Visible(w, "bCopiar"), copiar);
        for (const char *b : {"bZip", "bZipDir", "bSumar", "bGeneraPDF"})
            QCOMPARE(Visible(w, b), variosArchivos);
        QVERIFY(Control<QListView>(&w, "ListBox1")->isEnabled());
    }

    // A click on the entry that is already current reads the file again: a
    // receipt fixed on disk shows its new content.
    void clicEnElActualReleeElArchivo()
    {
        Buzon buzon;
        // A folder of its own, because the file is rewritten during the test and the shared ones
        // must stay as they are.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("r.xml"));
        QVERIFY(Escribe(ruta, Caso("n12_cfdi33", {"--nombre", "ANTES DEL ARREGLO"})));
        TForm11 w;
        Abre(w, dir.path());
        Clic(w, QStringLiteral("r.xml"));
        // The lines are joined into one string so that the match does not depend on which line
        // holds the name.
        QTRY_VERIFY(w.LineasHtml().join(QString()).contains(QStringLiteral("ANTES DEL ARREGLO")));
        QVERIFY(Escribe(ruta, Caso("n12_cfdi33", {"--nombre", "DESPUES DEL ARREGLO"})));
        // The row is already current and selected, so neither changes with this click; the second
        // read has to come from the click itself.
        Clic(w, QStringLiteral("r.xml"));
        QTRY_VERIFY(w.LineasHtml().join(QString()).contains(QStringLiteral("DESPUES DEL ARREGLO")));
    }

    // The document pages wait for the first scan to end; "Seleccionar todos"
    // leaves the list enabled whatever state it found it in.
    void paginasTrasLaPrimeraBusqueda()
    {
        Buzon buzon;
        TForm11 w;
        // The window is set up by hand here and not through Abre, because the moment between
        // choosing the folder and the end of the scan is what is being checked.
        Control<QCheckBox>(&w, "CheckBox15")->setChecked(false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.EligeRaiz(varios_));
        // No events are processed between EligeRaiz() and these two checks, so the window is seen
        // in the state that call leaves it in.
        QVERIFY(w.BuscandoArchivos());
        QVERIFY(Control<QWidget>(&w, "AdvPageControl2")->isHidden());
        QTRY_VERIFY(!w.BuscandoArchivos());
        QVERIFY(!Control<QWidget>(&w, "AdvPageControl2")->isHidden());
        // Disabled on purpose, so that the check after the click shows the button enabling the
        // list and not a list that was enabled all along.
        Control<QListView>(&w, "ListBox1")->setEnabled(false);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        QVERIFY(Control<QListView>(&w, "ListBox1")->isEnabled());
    }

    // The versions panel changes only when a payroll node is read.
    void panel24SoloConNomina()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, varios_);
        Clic(w, QStringLiteral("r1.xml"));
        QTRY_COMPARE(Control<QLabel>(&w, "Panel24")->text(), QStringLiteral("CFDI 3.3  /  Nomina 1.2"));
        Clic(w, QStringLiteral("f.xml"));
        // The label is expected not to change, so the test must first wait for the invoice to
        // become current; otherwise an unchanged text would prove nothing.
        QTRY_VERIFY(w.Actual().endsWith(QStringLiteral("f.xml")));
        QTRY_VERIFY(!w.LineasHtml().isEmpty());
        QCOMPARE(Control<QLabel>(&w, "Panel24")->text(), QStringLiteral("CFDI 3.3  /  Nomina 1.2"));
    }

    // The QR is drawn whenever the stamp's UUID was read, even when the
    // payroll part then fails the read.
    void qrAunqueFalleLaNomina()
    {
        // The stamp is moved ahead of the payroll node, so that the reader meets the UUID before
        // it reaches the missing Curp and fails.
        QByteArray xml = Caso("n12_falta_curp");
        const qsizetype ini = xml.indexOf("<tfd:TimbreFiscalDigital");
        // The 2 takes in the closing "/>" itself. If that were not found, indexOf() would give -1
        // and fin would be 1, which the check below rejects because ini is at least 1.
        const qsizetype fin = xml.indexOf("/>", ini) + 2;
        QVERIFY(ini > 0 && fin > ini);
        const QByteArray timbre = xml.mid(ini, fin - ini);
        xml.remove(ini, fin - ini);
        // The position is looked up after the removal, since taking the stamp out may shift the
        // offsets. The stamp was copied beforehand for the same reason.
        xml.insert(xml.indexOf("<nomina12:Nomina "), timbre);
        QTemporaryDir dir;
        QVERIFY(Escribe(dir.filePath(QStringLiteral("r.xml")), xml));
        Buzon buzon;
        TForm11 w;
        Abre(w, dir.path());
        Clic(w, QStringLiteral("r.xml"));
        // The UUID is shown although the read fails, while the page itself stays empty.
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(),
                     QStringLiteral("    UUID: 6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F"));
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso),
                 QStringList{QStringLiteral("XML cfdi mal formado.\n"
                                            "Falta el atributo requerido \"Curp\" en el nodo \"nomina12:Receptor\"")});
        QVERIFY(w.LineasHtml().isEmpty());
    }

    // Entries whose type code cannot be converted: their notices come in one
    // box for the read, however many there are.
    void avisosDeUnaLecturaEnUnaCaja()
    {
        QByteArray xml = Caso("n12_cfdi33");
        // With a single entry, one box would say nothing about notices being grouped.
        QVERIFY(xml.count("TipoPercepcion=\"") > 1);
        // An "x" goes in front of each code, so "001" becomes "x001" and no longer converts to a
        // number.
        xml.replace("TipoPercepcion=\"", "TipoPercepcion=\"x");
        QTemporaryDir dir;
        QVERIFY(Escribe(dir.filePath(QStringLiteral("r.xml")), xml));
        Buzon buzon;
        TForm11 w;
        Abre(w, dir.path());
        Clic(w, QStringLiteral("r.xml"));
        QTRY_VERIFY(!w.LineasHtml().isEmpty());
        const QStringList cajas = buzon.textos(dialogos::Tipo::Aviso);
        QCOMPARE(cajas.size(), 1);
        // One line per bad entry. The replacement keeps the searched text, so counting in the
        // changed XML still gives the number of entries.
        QCOMPARE(cajas[0].split(QLatin1Char('\n')).size(), int(xml.count("TipoPercepcion=\"")));
    }

    // An empty "mensaje" means that no box may appear at all. The last two rows read the same file
    // with the CFDI filter on and off: the box goes away, but Label4 reports the failure in both.
    void archivoDanado_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<bool>("soloCfdi");
        // The one box shown, whole; %1 is the file's path.  The caption
        // stays as it is and the reason follows on the next line; a file
        // that does not load is named once, before its reason.
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("label4");
        QTest::newRow("no es XML bien formado")
            << "truncado.xml" << true
            << "%1: XML mal formado en la línea 9: el archivo está incompleto: termina a media etiqueta"
            << "";
        QTest::newRow("el lector no puede")
            << "faltatotal.xml" << true
            << "XML cfdi mal formado.\nFalta el atributo requerido \"Total\" en el nodo \"cfdi:Comprobante\""
            << "XML cfdi mal formado";
        QTest::newRow("el lector no puede, sin filtro CFDI") << "faltatotal.xml" << false << ""
                                                             << "XML cfdi mal formado";
    }

    void archivoDanado()
    {
        QFETCH(QString, archivo);
        QFETCH(bool, soloCfdi);
        QFETCH(QString, mensaje);
        QFETCH(QString, label4);
        Buzon buzon;
        TForm11 w;
        // Set before the folder is opened, so that the scan and the reads after it run under the
        // same setting.
        Control<QCheckBox>(&w, "CheckBox2")->setChecked(soloCfdi);
        Abre(w, varios_);
        // A good receipt is shown first, so that there is a page for the broken file to clear
        // away.
        Clic(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(!Html(w).isEmpty());

        Clic(w, archivo);
        // Label4 holds r1's UUID until now, so its change to the expected text tells that the
        // broken file has been handled, even when that text is empty.
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(), label4);
        QTRY_VERIFY(w.Actual().endsWith(archivo));
        QStringList vistos;
        // Boxes of every type are collected, so an unexpected error or question would also break
        // the count.
        for (const Mensaje &m : buzon.mensajes)
            vistos << m.texto;
        QCOMPARE(vistos.size(), mensaje.isEmpty() ? 0 : 1);
        // Only the message with %1 goes through arg(); the others have no place for the path and
        // are compared as they stand.
        if (!mensaje.isEmpty())
            QCOMPARE(vistos.first(), mensaje.contains(QLatin1String("%1")) ? mensaje.arg(w.Actual()) : mensaje);
        // Nothing of the receipt before stays under the broken file's name.
        QVERIFY(Html(w).isEmpty());
        QVERIFY(w.LineasHtml().isEmpty());

        // The window goes on.
        Clic(w, QStringLiteral("r2.xml"));
        QTRY_VERIFY(Html(w).contains(QStringLiteral("BETO SEGUNDO DOS")));
    }

    void guardarHtml()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, varios_);
        auto *guardar = Control<QPushButton>(&w, "bGuardaHTML");

        // A failed read leaves no page: nothing is asked.
        Clic(w, QStringLiteral("faltatotal.xml"));
        QTRY_VERIFY(w.Actual().endsWith(QStringLiteral("faltatotal.xml")));
        // Drops the box from the failed read, so that what is found next can only come from the
        // button.
        buzon.mensajes.clear();
        guardar->click();
        QVERIFY(buzon.textos(dialogos::Tipo::GuardarArchivo).isEmpty());

        Clic(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(w.LineasHtml().size() > 20);
        // This is the path the save dialog answers with. Its folder is created before the click,
        // since opening a file for writing does not create missing folders.
        buzon.ruta = dir_.filePath(QStringLiteral("guardado/recibo.html"));
        QDir().mkpath(dir_.filePath(QStringLiteral("guardado")));
        guardar->click();
        QFile f(buzon.ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is UTF-8 with CRLF line ends. A byte order mark is removed if there is one, as
        // it would otherwise stick to the first line and spoil the comparison.
        const QStringList lineas = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
        // Only as many lines as the page has are compared: "a\r\nb\r\n" splits into "a", "b" and
        // an empty piece, and that last one must not count.
        QCOMPARE(lineas.mid(0, w.LineasHtml().size()), w.LineasHtml());
    }

    // " Desglosar" reads the file again: a file changed on disk shows changed.
    void desglosarReleeElArchivo()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, varios_);
        Clic(w, QStringLiteral("r1.xml"));
        QTRY_VERIFY(Html(w).contains(QStringLiteral("ANA PRIMERA UNO")));
        // Changed on disk while the old page is on show; no row is clicked afterwards, so the new
        // name can only come from the check box.
        QVERIFY(Escribe(varios_ + QStringLiteral("/r1.xml"), Caso("n12_cfdi33", {"--nombre", "CARLA CAMBIADA"})));
        auto *desglosa = Control<QCheckBox>(&w, "chDesglosa");
        desglosa->click();
        QVERIFY(desglosa->isChecked());
        QTRY_VERIFY(Html(w).contains(QStringLiteral("CARLA CAMBIADA")));
        QVERIFY(w.Datos().Desglosar);
        // Puts r1 back with the name and UUID given in initTestCase, because the folder is shared
        // with the other tests.
        QVERIFY(Escribe(
            varios_ + QStringLiteral("/r1.xml"),
            Caso("n12_cfdi33", {"--nombre", "ANA PRIMERA UNO", "--uuid", "11111111-2222-3333-4444-555555555555"})));
    }

    // The list fed in batches from the background scan ends equal to the
    // walk done in one go on this thread.
    void busquedaIgualAlRecorrido()
    {
        Buzon buzon;
        TForm11 w;
        w.show();
        QVERIFY(w.EligeRaiz(arbol_));
        // A large tree can take longer than the five seconds QTRY_VERIFY allows by default, hence
        // the 60.
        QTRY_VERIFY_WITH_TIMEOUT(!w.BuscandoArchivos(), 60000);
        // The filters are taken from the window's settings, so that both walks choose among the
        // same files.
        FiltrosDocs filtros = FiltrosDocs::DeLaVentana();
        const ResultadoBusqueda r = FindDocs(w.Raiz(), filtros, {}, 1);
        QVERIFY(r.archivos.size() > 100);
        // Compares the order as well as the contents, so batches added out of turn would fail
        // here.
        QCOMPARE(RutasEnLista(&w), r.archivos);
        QCOMPARE(Control<QLabel>(&w, "Label3")->text(), TextoCuenta(r.archivos.size(), w.Raiz()));
        QVERIFY(Control<QWidget>(&w, "Panel8")->height() > 2);
        // With the scan over, the cancel button and the progress display are gone and the pages
        // disabled during the scan are enabled again.
        QVERIFY(!Visible(w, "bCancelar"));
        QVERIFY(!Visible(w, "AdvWii"));
        QVERIFY(Control<QWidget>(&w, "AdvPageControl3")->isEnabled());
    }

    void mientrasBuscaYAlCancelar()
    {
        Buzon buzon;
        TForm11 w;
        w.show();
        QVERIFY(w.EligeRaiz(arbol_));
        // Checked straight after the folder is chosen, before any event is processed, so the scan
        // cannot yet have been reported as ended.
        QVERIFY(w.BuscandoArchivos());
        QVERIFY(Visible(w, "bCancelar"));
        QVERIFY(Visible(w, "AdvWii"));
        QVERIFY(!Control<QWidget>(&w, "AdvPageControl3")->isEnabled());

        Control<QPushButton>(&w, "bCancelar")->click();
        // The click must hide these at once, whereas the scan itself may need a moment to stop and
        // is waited for below.
        QVERIFY(!Visible(w, "bCancelar"));
        QVERIFY(!Visible(w, "AdvWii"));
        QTRY_VERIFY(!w.BuscandoArchivos());
        const QStringList hay = RutasEnLista(&w);
        const ResultadoBusqueda r = FindDocs(w.Raiz(), FiltrosDocs::DeLaVentana(), {}, 1);
        // Whatever reached the list before the cancel must be the beginning of the full walk, with
        // no gaps. If nothing had arrived, both sides are empty and still agree.
        QCOMPARE(hay, r.archivos.mid(0, hay.size()));
        // The count has to speak of the files in the list and not of those the full walk would
        // have found.
        QCOMPARE(Control<QLabel>(&w, "Label3")->text(), TextoCuenta(hay.size(), w.Raiz()));
        QVERIFY(Control<QListView>(&w, "ListBox1")->isEnabled());
        QVERIFY(Control<QWidget>(&w, "AdvPageControl3")->isEnabled());
    }

    void cerrarDuranteLaBusqueda()
    {
        Buzon buzon;
        // Created on the heap so that the test chooses the moment of destruction, while the scan
        // is still running. Nothing is checked after the delete: the test passes if it returns
        // without a crash or a hang.
        auto *w = new TForm11;
        w->show();
        QVERIFY(w->EligeRaiz(arbol_));
        QVERIFY(w->BuscandoArchivos());
        // The window must accept the close during a scan, neither refusing it nor waiting for the
        // scan to be cancelled first.
        QVERIFY(w->close());
        delete w;

        // And destroyed without a close, as a parent would.
        w = new TForm11;
        QVERIFY(w->EligeRaiz(arbol_));
        delete w;
    }
};

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(Seleccion)
#include "seleccion_test.moc"
