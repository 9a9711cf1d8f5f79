// Start-up and shutdown: the controls as the window opens, the command line,
// the settings written at close, the receipt view's font.

#include "Ayuda.h"
#include "shell/Rutas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace prueba_ventana;

namespace {

// The caption of a control: a button's or label's text, a page's tab text.
QString Titulo(QWidget *w)
{
    // Buttons are tried first; check boxes and radio buttons derive from QAbstractButton, so one
    // cast serves all three kinds.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    // QTabWidget keeps its pages inside an internal stacked widget, so the tab widget is the
    // page's grandparent, two parentWidget() steps up. A control whose grandparent is no tab
    // widget falls through to the end.
    if (w->parentWidget())
        if (auto *paginas = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
            return paginas->tabText(paginas->indexOf(w));
    // A control with no caption of these kinds gives a null string, which compares equal to "".
    return {};
}

// Asks for the tab and not for the page itself: a tab widget hides the pages that are not current,
// so isHidden() on a page would tell which one is in front, not whether the clerk can reach it.
// The page must have a parent, because it is dereferenced here without a test.
bool TabVisible(QWidget *pagina)
{
    auto *paginas = qobject_cast<QTabWidget *>(pagina->parentWidget()->parentWidget());
    return paginas && paginas->isTabVisible(paginas->indexOf(pagina));
}

// Keeps a settings file as it was before the test.
class Respaldo
{
public:
    // Takes the contents into memory and then deletes the file, so the test starts as if nothing
    // had ever been saved. The destructor puts it back, also when a failed QVERIFY leaves the test
    // early.
    explicit Respaldo(const QString &ruta)
        : ruta_(ruta)
    {
        QFile f(ruta_);
        // Opening read-only does not create a file, so a missing one leaves existia_ false.
        existia_ = f.open(QIODevice::ReadOnly);
        if (existia_)
            datos_ = f.readAll();
        QFile::remove(ruta_);
    }
    ~Respaldo()
    {
        // What the test wrote goes first. A file that was not there before therefore ends absent,
        // not empty.
        QFile::remove(ruta_);
        if (existia_)
            Escribe(ruta_, datos_);
    }

private:
    QString ruta_;
    // Tells an empty file from a missing one; datos_ is empty in both cases.
    bool existia_ = false;
    QByteArray datos_;
};

}  // namespace

// The tests share just the receipts under dir_, written once and then read. Each test that needs a
// window builds its own, after a Buzon that collects the dialogs and supplies their answers;
// declared first, the Buzon is destroyed last and so outlives the window.
class Arranque : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Qt Test runs this once before the other slots. The three issuer and receiver pairs are
    // chosen so that each filter gives a different list: issuer AAA010101AAA matches a and b,
    // receiver BBB010101BBB matches a and c, and both together match a alone.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(Escribe(dir_.filePath(QStringLiteral("raiz/a.xml")),
                        Caso("n12_cfdi33", {"--rfc-emisor", "AAA010101AAA", "--rfc-receptor", "BBB010101BBB"})));
        QVERIFY(Escribe(dir_.filePath(QStringLiteral("raiz/b.xml")),
                        Caso("n12_cfdi33", {"--rfc-emisor", "AAA010101AAA", "--rfc-receptor", "CCC010101CCC"})));
        QVERIFY(Escribe(dir_.filePath(QStringLiteral("raiz/c.xml")),
                        Caso("n12_cfdi33", {"--rfc-emisor", "ZZZ010101ZZZ", "--rfc-receptor", "BBB010101BBB"})));
    }

    // One row per control, giving its state in a window that has scanned nothing. Visibility is
    // the control's own flag: a button on a page reads as visible here although AdvPageControl2,
    // which holds the pages, is still hidden.
    void controles_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("titulo");  // "*": not compared
        QTest::addColumn<bool>("visible");    // not hidden (pages: their tab shown)
        QTest::addColumn<bool>("activo");
        // The object name doubles as the row's tag, so a failure names the control. The caption
        // arrives as a QString, converted from UTF-8, which keeps "Nómina" whole; fromLatin1 would
        // turn its accented letter into two characters.
        auto fila = [](const char *n, const char *c, const QString &t, bool v, bool a) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromLatin1(c) << t << v << a;
        };
        fila("Button1", "QPushButton", "Selecciona Directorio", true, true);
        fila("Image10", "QLabel", "*", true, true);
        fila("Image2", "QLabel", "", true, true);
        fila("Panel16", "QWidget", "*", true, true);
        fila("Label3", "QLabel", "0", true, true);
        fila("AdvWii", "QWidget", "*", false, true);
        fila("bCancelar", "QPushButton", "Cancelar", false, true);
        fila("bCopiar", "QPushButton", "Copiar", false, true);
        fila("bZip", "QPushButton", "> Zip", false, true);
        fila("bZipDir", "QPushButton", "Zip+ Dir", false, true);
        fila("bSumar", "QPushButton", "Sumar +", false, true);
        fila("bGeneraPDF", "QPushButton", "Genera PDF", false, true);
        fila("ListBox1", "QListView", "*", true, false);
        fila("bSeleccTodos", "QPushButton", "Seleccionar todos", false, true);  // bar collapsed until 2 entries
        fila("Button15", "QPushButton", "I", false, true);
        fila("Button5", "QPushButton", "...", false, true);
        fila("Splitter1", "QSplitter", "*", true, true);
        // Hidden and disabled until a folder has been scanned; lineaDeOrdenes checks the other
        // half, that a scan shows it.
        fila("AdvPageControl2", "QTabWidget", "*", false, false);
        fila("ProgressBar1", "QProgressBar", "*", true, true);
        fila("Panel24", "QLabel", "", true, true);
        fila("CheckBox1", "QCheckBox", "Excluir archivos XML en \\Windows", true, true);
        fila("CheckBox7", "QCheckBox", "Excluir archivos XML en \\Programm", true, true);
        fila("CheckBox2", "QCheckBox", "Incluir solo XML CFDI", true, true);
        fila("CheckBox16", "QCheckBox", "Incluir solo XML CFDI 3.3", true, true);
        fila("CheckBox9", "QCheckBox", "Incluir solo XML Nómina 1.1", true, true);
        fila("CheckBox15", "QCheckBox", "Incluir solo XML Nómina 1.2", true, true);
        fila("CheckBox3", "QCheckBox", "Incluir solo XML Sellados", true, true);
        fila("CheckBox4", "QCheckBox", "Incluir solo XML Timbrados", true, true);
        fila("CheckBox5", "QCheckBox", "Incluir solo el siguiente Emisor:", true, true);
        fila("Edit1", "QLineEdit", "*", true, false);
        fila("Button3", "QPushButton", "Buscar", true, false);
        fila("chkReceptor", "QCheckBox", "Incluir solo el siguiente Receptor:", true, true);
        fila("Edit2", "QLineEdit", "*", true, false);
        fila("Button4", "QPushButton", "Buscar", true, false);
        fila("Label14", "QLabel", "= Fecha pago:", true, true);
        fila("AdvDate1", "QDateEdit", "*", true, false);
        fila("Label15", "QLabel", ">= Fecha Ini:", true, true);
        fila("Label16", "QLabel", "<= Fecha Fin:", true, true);
        // Tab captions are compared exactly, padding included: " Estructura  " further down ends
        // in two spaces.
        fila("AdvTabSheet5", "QWidget", " Recibo ", true, true);
        fila("AdvTabSheet2", "QWidget", "<XML> ", true, true);
        fila("AdvTabSheet6", "QWidget", " CBB ", true, true);
        fila("AdvTabSheet3", "QWidget", " [ Tabla ] ", true, true);
        fila("AdvTabSheet20", "QWidget", " [Tabla Expandida] ", true, true);
        fila("AdvTabSheet14", "QWidget", " E-mail ", true, true);
        fila("AdvTabSheet29", "QWidget", " Vexilo ", true, true);
        fila("AdvTabSheet13", "QWidget", " HTML ", true, true);
        // The tab is hidden but keeps its text, so the caption can still be compared.
        fila("AdvTabSheet21", "QWidget", " PDF ", false, true);
        fila("AdvTabSheet23", "QWidget", " Datos Opcionales PDF ", true, true);
        fila("AdvTabSheet12", "QWidget", " Estructura  ", true, true);
        fila("AdvTabSheet11", "QWidget", " Texto ", true, true);
        fila("AdvTabSheet8", "QWidget", " Cadena ", true, true);
        fila("AdvTabSheet24", "QWidget", " Diagramas XSD ", true, true);
        fila("HtmlViewer2", "QTextBrowser", "*", true, true);
        fila("Panel14", "QFrame", "*", true, true);
        fila("bGuardaHTML", "QPushButton", "Guardar HTML", true, true);
        fila("bGeneraUnPDF", "QPushButton", "Generar PDF", true, true);
        fila("btnVerenTabla", "QPushButton", "Ver Tabla", false, true);
        fila("chDesglosa", "QCheckBox", " Desglosar", true, true);
        fila("cmbZoom", "QComboBox", "*", true, true);
        fila("Button2", "QPushButton", "Imprimir", true, true);
        fila("Button6", "QPushButton", "Re-generar", false, true);
        fila("AdvScrollBox1", "QScrollArea", "*", true, true);
        fila("Memo5", "QPlainTextEdit", "*", true, true);
        fila("Image3", "QLabel", "", true, true);
        fila("Label4", "QLabel", "", true, true);
        fila("labelLink", "QLabel", "", false, true);
        fila("btnVerificar", "QPushButton", "Verificar", false, true);
        fila("Grid1", "QWidget", "*", true, true);
        fila("Button8", "QPushButton", "Exportar a XLSX", true, true);
        fila("Button16", "QPushButton", "TXT", true, true);
        fila("Button11", "QPushButton", "Revisa UUID Duplicados", true, true);
        fila("bExcluirRelacionados", "QPushButton", "Excluir CFDI Relacionados", true, true);
        fila("Grid2", "QWidget", "*", true, true);
        fila("Button14", "QPushButton", "Exportar a XLSX", true, true);
        fila("bEnviar2", "QPushButton", "Inicia proceso de Envio >>", true, false);
        fila("AdvScrollBox6", "QScrollArea", "*", true, true);
        fila("Image8", "QLabel", "*", true, true);
        fila("Image9", "QLabel", "*", true, true);
        fila("chRegimen", "QCheckBox", "Regimen Fiscal", true, true);
        fila("Edit4", "QLineEdit", "*", true, true);
        fila("rAlinea", "QGroupBox", "*", true, true);
        fila("edHost", "QLineEdit", "*", true, true);
        fila("CheckBox10", "QCheckBox", "Mostrar Password", true, true);
        fila("TreeView1", "QWidget", "*", true, true);
        fila("AdvMemo1", "QWidget", "*", true, true);
        fila("CheckBox11", "QCheckBox", "Expandir", true, true);
    }

    // Runs once per row, with a fresh window that is never shown. That is why it asks isHidden()
    // and not isVisible(), which would be false for every control of an unshown window.
    void controles()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, clase);
        QFETCH(QString, titulo);
        QFETCH(bool, visible);
        QFETCH(bool, activo);
        Buzon buzon;
        TForm11 w;
        // The search by object name goes through all levels of children. A null result ends the
        // row here, before anything is dereferenced.
        auto *c = w.findChild<QWidget *>(nombre);
        QVERIFY(c);
        // inherits() accepts subclasses, so a row that says "QWidget" asks for no particular
        // class. On failure the real class name is printed.
        QVERIFY2(c->inherits(qPrintable(clase)), c->metaObject()->className());
        if (titulo != QLatin1String("*"))
            QCOMPARE(Titulo(c), titulo);
        // Pages are told apart by their name's prefix, since their visibility has to be read from
        // the tab.
        const bool esPagina = nombre.startsWith(QLatin1String("AdvTabSheet"));
        QCOMPARE(esPagina ? TabVisible(c) : !c->isHidden(), visible);
        // Its own state: the document pages disable everything on them until the first scan.
        QCOMPARE(!c->testAttribute(Qt::WA_ForceDisabled), activo);
        // Building the window must not raise a dialog, whichever control the row looks at.
        QVERIFY(buzon.mensajes.isEmpty());
    }

    void estadoInicial()
    {
        Buzon buzon;
        TForm11 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Vexilo XML Tolvek 6.10"));
        QCOMPARE(Control<QComboBox>(&w, "cmbZoom")->currentText(), QStringLiteral("50%"));
        for (const char *f : {"AdvDate1", "AdvDate2", "AdvDate3"})
            QCOMPARE(Control<QDateEdit>(&w, f)->date(), QDate(2014, 3, 24));
        // Compared by object name and not by index, so that moving or adding a tab does not break
        // the check.
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl2")->currentWidget()->objectName(),
                 QStringLiteral("AdvTabSheet5"));
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl3")->currentIndex(), 0);
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl4")->currentWidget()->objectName(),
                 QStringLiteral("AdvTabSheet12"));
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl5")->currentWidget()->objectName(),
                 QStringLiteral("AdvTabSheet13"));
        // These panels are collapsed through their height limit, so the limit is what is measured;
        // 2 pixels are tolerated.
        QVERIFY(Control<QWidget>(&w, "Panel8")->maximumHeight() <= 2);
        QVERIFY(Control<QWidget>(&w, "Panel6")->maximumHeight() <= 2);
        QVERIFY(Control<QRadioButton>(&w, "rAlineaCentro")->isChecked());
        // The receipt's default font: Verdana, or a look-alike where it is missing.
        const QFont f = Control<QTextBrowser>(&w, "HtmlViewer2")->document()->defaultFont();
        // The order of the families matters, as the first one found is used. The extra parentheses
        // stop the preprocessor from taking the comma inside the braces as a further macro
        // argument.
        QCOMPARE(f.families(), (QStringList{"Verdana", "DejaVu Sans"}));
        QCOMPARE(f.pointSize(), 8);
    }

    // A double-click on the bar under the receipt chooses its font.
    void fuenteDelRecibo()
    {
        Buzon buzon;
        TForm11 w;
        // Shown first so that the panel has its real size and place; the double-click is sent to
        // its centre.
        w.show();
        QFont elegida(QStringLiteral("DejaVu Serif"), 12);
        // The answer for the font dialog has to be ready before the double-click, because the
        // result is compared straight afterwards, without waiting.
        buzon.fuente = elegida.toString();
        QTest::mouseDClick(Control<QWidget>(&w, "Panel14"), Qt::LeftButton);
        const QFont f = Control<QTextBrowser>(&w, "HtmlViewer2")->document()->defaultFont();
        QCOMPARE(f.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(f.pointSize(), 12);
    }

    // Each row pairs a command line with the answer to the question and the state it must leave.
    // An empty RFC column means that both the field is empty and its check box is clear.
    void lineaDeOrdenes_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("pregunta");     // the question was asked
        QTest::addColumn<QString>("emisor");    // Edit1, and CheckBox5 checked when not empty
        QTest::addColumn<QString>("receptor");  // Edit2, and chkReceptor checked when not empty
        QTest::addColumn<QStringList>("lista");
        // A placeholder that the test body replaces with the real temporary folder.
        const QString raiz = QStringLiteral("@raiz");
        // Without arguments nothing is asked and nothing is listed; the answer "si" plays no part.
        QTest::newRow("sin argumentos") << QStringList{} << "si" << false << ""
                                        << "" << QStringList{};
        QTest::newRow("solo la carpeta") << QStringList{"--carpeta", raiz} << "si" << false << ""
                                         << "" << QStringList{"a.xml", "b.xml", "c.xml"};
        // Both filters must hold at once: b fails on its receiver CCC010101CCC and c on its issuer
        // ZZZ010101ZZZ, which leaves a.
        QTest::newRow("emisor y receptor")
            << QStringList{"--carpeta", raiz, "AAA010101AAA", "BBB010101BBB"} << "si" << true << "AAA010101AAA"
            << "BBB010101BBB" << QStringList{"a.xml"};
        // The dash holds the issuer's place, so the RFC after it is read as the receiver. Edit1
        // stays empty and the list is filtered by receiver alone.
        QTest::newRow("guion y receptor") << QStringList{"--carpeta", raiz, "-", "BBB010101BBB"} << "si" << true << ""
                                          << "BBB010101BBB" << QStringList{"a.xml", "c.xml"};
        QTest::newRow("solo el emisor") << QStringList{"--carpeta", raiz, "AAA010101AAA"} << "si" << true
                                        << "AAA010101AAA"
                                        << "" << QStringList{"a.xml", "b.xml"};
        // Answering no drops the two RFCs but not the folder, which is still scanned, so the three
        // receipts appear.
        QTest::newRow("contesta no") << QStringList{"--carpeta", raiz, "AAA010101AAA", "BBB010101BBB"} << "no" << true
                                     << ""
                                     << "" << QStringList{"a.xml", "b.xml", "c.xml"};
        // An RFC raises the question even when no folder is given. After a no there is nothing
        // left to scan.
        QTest::newRow("rfc sin carpeta, contesta no") << QStringList{"AAA010101AAA"} << "no" << true << ""
                                                      << "" << QStringList{};
    }

    void lineaDeOrdenes()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, respuesta);
        QFETCH(bool, pregunta);
        QFETCH(QString, emisor);
        QFETCH(QString, receptor);
        QFETCH(QStringList, lista);
        // Replaces the placeholder wherever it occurs inside an argument and leaves the other
        // arguments as they are. QFETCH made a local copy, so the row's data does not change.
        argumentos.replaceInStrings(QStringLiteral("@raiz"), dir_.filePath(QStringLiteral("raiz")));
        const OpcionesInicio opciones = LeeLineaDeOrdenes(argumentos);
        QVERIFY(opciones.error.isEmpty());

        Buzon buzon;
        // Must be set before the window is built, because the constructor asks the question: the
        // next check counts it before show().
        buzon.respuesta = respuesta;
        TForm11 w(opciones);
        QCOMPARE(buzon.textos(dialogos::Tipo::Pregunta).size(), pregunta ? 1 : 0);
        // Guarded, since first() must not be called on an empty list. The line break inside the
        // question is a carriage return, not a newline.
        if (pregunta)
            QCOMPARE(buzon.textos(dialogos::Tipo::Pregunta).first(),
                     QStringLiteral("Desea buscar directamente los archivos\rdel Emisor / Receptor ?"));
        w.show();
        // Lets pending events run first. The wait below passes at once when no scan is under way,
        // so it would also pass before a queued scan had begun.
        QTest::qWait(0);
        QTRY_VERIFY(!w.BuscandoArchivos());
        QCOMPARE(Control<QCheckBox>(&w, "CheckBox5")->isChecked(), !emisor.isEmpty());
        QCOMPARE(Control<QLineEdit>(&w, "Edit1")->text(), emisor);
        QCOMPARE(Control<QCheckBox>(&w, "chkReceptor")->isChecked(), !receptor.isEmpty());
        QCOMPARE(Control<QLineEdit>(&w, "Edit2")->text(), receptor);
        QCOMPARE(NombresEnLista(&w), lista);
        // Taken from the window and not from the row: the pages must be shown and the list enabled
        // exactly when the window says it has a root folder.
        const bool escaneo = !w.Raiz().isEmpty();
        QCOMPARE(!Control<QWidget>(&w, "AdvPageControl2")->isHidden(), escaneo);
        QCOMPARE(Control<QWidget>(&w, "ListBox1")->isEnabled(), escaneo);
        // Counts messages of every type, so an unexpected notice or error fails the row as well.
        QCOMPARE(buzon.mensajes.size(), pregunta ? 1 : 0);
    }

    // With RFCs and no --carpeta the fixed folder is scanned; when it is
    // missing the clerk is told so instead of getting a silent empty list.
    void carpetaFija()
    {
        // The test creates this folder and deletes it with its contents at the end, so it must not
        // start on one that already exists.
        QVERIFY(!QFileInfo::exists(CarpetaFija()));
        {
            // A scope of its own, so that this window and its messages are gone before the folder
            // is created.
            Buzon buzon;
            TForm11 w(LeeLineaDeOrdenes({QStringLiteral("AAA010101AAA")}));
            w.show();
            // Waited for and not just compared, because the message may come once the event loop
            // runs. There must be exactly one.
            QTRY_COMPARE(buzon.textos(dialogos::Tipo::Error).size(), 1);
            QVERIFY(buzon.textos(dialogos::Tipo::Error).first().startsWith(QStringLiteral("No existe la carpeta")));
            QVERIFY(buzon.textos(dialogos::Tipo::Error).first().contains(QStringLiteral("datosnom")));
            // A folder that could not be opened is not kept as the root.
            QVERIFY(w.Raiz().isEmpty());
        }
        QVERIFY(QDir().mkpath(CarpetaFija()));
        QVERIFY(QFile::copy(dir_.filePath(QStringLiteral("raiz/a.xml")), CarpetaFija() + QStringLiteral("/a.xml")));
        {
            Buzon buzon;
            // The dash skips the issuer and the receiver BBB010101BBB matches the copied a.xml, so
            // the filter applies to the fixed folder too.
            TForm11 w(LeeLineaDeOrdenes({QStringLiteral("-"), QStringLiteral("BBB010101BBB")}));
            w.show();
            QTRY_COMPARE(NombresEnLista(&w), QStringList{"a.xml"});
            // Canonical paths, because the same folder can be spelled differently, for instance
            // through a symbolic link.
            QCOMPARE(QDir(w.Raiz()).canonicalPath(), QDir(CarpetaFija()).canonicalPath());
        }
        // Removed again so that the next run passes the check at the top.
        QVERIFY(QDir(CarpetaFija()).removeRecursively());
    }

    // Each row holds one kind of mistake: an unknown option, a missing value, too many RFCs, a
    // path that does not exist, or a folder given twice.
    void lineaDeOrdenesInvalida_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("opcion desconocida") << QStringList{"--otra"};
        QTest::newRow("carpeta sin valor") << QStringList{"AAA010101AAA", "--carpeta"};
        QTest::newRow("tres rfc") << QStringList{"A", "B", "C"};
        QTest::newRow("xml que no existe") << QStringList{"no-existe.xml"};
        QTest::newRow("ruta que no existe") << QStringList{"/no/existe/nominas"};
        // The folder is named both by the option and on its own. The two agree, yet the line is
        // still refused.
        QTest::newRow("carpeta y archivo") << QStringList{"--carpeta", "/tmp", "/tmp"};
    }

    // No window is needed: the parser reports its findings in the error field, and the wording is
    // left open.
    void lineaDeOrdenesInvalida()
    {
        QFETCH(QStringList, argumentos);
        QVERIFY(!LeeLineaDeOrdenes(argumentos).error.isEmpty());
    }

    // A folder or file named on the command line (the desktop's "Abrir con")
    // is opened: a folder is scanned, a file's folder is scanned and the file
    // becomes the current entry; RFCs may still follow.
    void abreCarpetaOArchivo_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("actual");  // the current entry's name, or empty
        QTest::addColumn<QStringList>("lista");
        // A folder alone leaves no entry current, hence the empty name.
        QTest::newRow("carpeta") << QStringList{"@raiz"} << "" << QStringList{"a.xml", "b.xml", "c.xml"};
        QTest::newRow("archivo") << QStringList{"@raiz/b.xml"} << "b.xml" << QStringList{"a.xml", "b.xml", "c.xml"};
        // c.xml has the receiver asked for, so it stays in the filtered list and can become
        // current.
        QTest::newRow("archivo y receptor")
            << QStringList{"@raiz/c.xml", "-", "BBB010101BBB"} << "c.xml" << QStringList{"a.xml", "c.xml"};
        // The receiver of b.xml is CCC010101CCC, so the filter leaves it out of the list and no
        // entry becomes current, although the file was named.
        QTest::newRow("archivo que el filtro deja fuera")
            << QStringList{"@raiz/b.xml", "-", "BBB010101BBB"} << "" << QStringList{"a.xml", "c.xml"};
    }

    void abreCarpetaOArchivo()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, actual);
        QFETCH(QStringList, lista);
        argumentos.replaceInStrings(QStringLiteral("@raiz"), dir_.filePath(QStringLiteral("raiz")));
        const OpcionesInicio opciones = LeeLineaDeOrdenes(argumentos);
        QVERIFY2(opciones.error.isEmpty(), qPrintable(opciones.error));
        Buzon buzon;
        // Needed by the rows that carry an RFC: a no would drop the filter and change their lists.
        buzon.respuesta = QStringLiteral("si");
        TForm11 w(opciones);
        w.show();
        QTest::qWait(0);
        QTRY_VERIFY(!w.BuscandoArchivos());
        // The root is the folder even when a file was named.
        QCOMPARE(QDir(w.Raiz()).canonicalPath(), QDir(dir_.filePath(QStringLiteral("raiz"))).canonicalPath());
        QCOMPARE(NombresEnLista(&w), lista);
        // An invalid index means that no entry is current and gives an empty name. value() also
        // returns an empty string, instead of failing, for a row out of range.
        const QModelIndex i = Control<QListView>(&w, "ListBox1")->currentIndex();
        QCOMPARE(i.isValid() ? QFileInfo(RutasEnLista(&w).value(i.row())).fileName() : QString(), actual);
        // The entry is read some time after it becomes current, so this waits. The slash makes the
        // whole file name match, not just its ending.
        if (!actual.isEmpty())
            QTRY_VERIFY(w.Actual().endsWith(u'/' + actual));
    }

    // Every caption and tab is whole at the desktop's font, and the window
    // comes back at the size it was closed with.
    void tamanoYCaptionesCompletos()
    {
        const QString cfg = DirConfiguracion() + QStringLiteral("ventana_cfg.txt");
        // With no saved size, the first window opens at its default.
        QFile::remove(cfg);
        Buzon buzon;
        {
            TForm11 w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Scanning an empty folder is enough to bring up the pages, which are hidden until
            // then; their tab bars could not be measured otherwise.
            QTemporaryDir vacia;
            QVERIFY(w.EligeRaiz(vacia.path()));
            QTRY_VERIFY(!w.BuscandoArchivos());
            // Gives the layout time to settle before widths are read.
            QTest::qWait(50);
            for (const char *nombre : {"CheckBox1", "CheckBox7", "CheckBox2", "CheckBox16", "CheckBox9", "CheckBox15",
                                       "CheckBox3", "CheckBox4"}) {
                auto *c = Control<QCheckBox>(&w, nombre);
                // A check box narrower than its size hint would cut its caption.
                QVERIFY2(c->width() >= c->sizeHint().width(), nombre);
            }
            for (QTabWidget *t : w.findChildren<QTabWidget *>()) {
                // A tab widget on a page that is not in front may have no final size yet, so it is
                // skipped.
                if (!t->isVisible())
                    continue;
                const QTabBar *barra = t->tabBar();
                // Adds up the tabs that are shown, hidden ones counting as 0. A sum wider than the
                // widget would force the bar to scroll or to cut its captions.
                int ancho = 0;
                for (int i = 0; i < barra->count(); ++i)
                    ancho += barra->isTabVisible(i) ? barra->tabRect(i).width() : 0;
                QVERIFY2(ancho <= t->width(), qPrintable(t->objectName()));
            }
            // Moves away from the default size, so the second window cannot pass merely by opening
            // as the first one did.
            w.resize(w.width() + 37, w.height() + 23);
            const QSize tamano = w.size();
            // Closing is what writes the size, so it comes before the file check and before the
            // second window is built.
            w.close();
            QVERIFY(QFileInfo::exists(cfg));
            TForm11 otra;
            otra.show();
            QVERIFY(QTest::qWaitForWindowExposed(&otra));
            QCOMPARE(otra.size(), tamano);
        }
        QFile::remove(cfg);
    }

    // The PDF options are written at close only after their page was shown;
    // the mail settings only after a connection, which never happens here.
    void configuracionAlCerrar()
    {
        const QString pdf = DirConfiguracion() + QStringLiteral("pdf_cfg.txt");
        const QString correo = DirConfiguracion() + QStringLiteral("mail_cfg.txt");
        // Both files are absent from here on, and come back when the test ends, whether it passes
        // or not.
        Respaldo r1(pdf), r2(correo);
        Buzon buzon;
        // The same changes are made to two windows, so the page visited is the one difference
        // between them. The mail host is changed too, to show that editing it is not enough to
        // have it saved.
        auto cambia = [](TForm11 &w) {
            Control<QCheckBox>(&w, "chRegimen")->setChecked(true);
            Control<QLineEdit>(&w, "Edit3")->setText(QStringLiteral("/tmp/logo.png"));
            Control<QRadioButton>(&w, "rAlineaDerecha")->setChecked(true);
            Control<QLineEdit>(&w, "edHost")->setText(QStringLiteral("smtp.ejemplo.mx"));
        };
        {
            TForm11 w;
            cambia(w);
            w.close();
        }
        QVERIFY(!QFileInfo::exists(pdf));
        {
            TForm11 w;
            cambia(w);
            // Choosing the tab is what counts as showing the page, even in a window that is not on
            // screen. It also brings out Button6, which starts hidden.
            Control<QTabWidget>(&w, "AdvPageControl5")->setCurrentWidget(Control<QWidget>(&w, "AdvTabSheet23"));
            QVERIFY(!Control<QWidget>(&w, "Button6")->isHidden());
            w.close();
        }
        QVERIFY(QFileInfo::exists(pdf));
        QVERIFY(!QFileInfo::exists(correo));
        {
            // A third window reads back what the second one saved. chSDI was not touched and must
            // still be clear, so the values are really told apart.
            TForm11 w;
            QVERIFY(Control<QCheckBox>(&w, "chRegimen")->isChecked());
            QVERIFY(!Control<QCheckBox>(&w, "chSDI")->isChecked());
            QCOMPARE(Control<QLineEdit>(&w, "Edit3")->text(), QStringLiteral("/tmp/logo.png"));
            QVERIFY(Control<QRadioButton>(&w, "rAlineaDerecha")->isChecked());
        }
        QVERIFY(buzon.mensajes.isEmpty());
    }
};

// Supplies main() with an application object. The moc include below it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(Arranque)
#include "arranque_test.moc"
