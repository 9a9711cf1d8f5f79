// The widgets of the "<XML> " sub-pages and of " CBB ": their controls,
// options and events, under the offscreen platform.  Each test case also
// leaves a picture of its page in capturas/ of the build folder.

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "Utilidades.h"
#include "cfdi/XML1.h"
#include "ventana/CbbPagina.h"
#include "ventana/Dialogos.h"
#include "ventana/VistaXmlDiagramas.h"
#include "ventana/VistaXmlEstructura.h"
#include "ventana/VistaXmlTexto.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include "ventana/ColoreadoXml.h"
#include <Qsci/qsciscintilla.h>

namespace {

// Literal lines rather than a raw string: moc does not read raw strings.
const QByteArray Recibo =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- recibo de prueba -->\n"
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Version=\"3.3\" Folio=\"17\" Total=\"1500.00\" "
    "Moneda='MXN'>\n"
    "  <cfdi:Emisor Rfc=\"AAA010101AAA\" Nombre=\"Empresa Ejemplo\" RegimenFiscal=\"601\"/>\n"
    "  <cfdi:Receptor Rfc=\"XAXX010101000\" Nombre=\"Juan Pérez García\" UsoCFDI=\"P01\"/>\n"
    "  <cfdi:Conceptos>\n"
    "    <cfdi:Concepto ClaveProdServ=\"84111505\" Cantidad=\"1\" ClaveUnidad=\"ACT\" Descripcion=\"Pago de nómina\" "
    "ValorUnitario=\"1500.00\" Importe=\"1500.00\"/>\n"
    "  </cfdi:Conceptos>\n"
    "  <cfdi:Complemento>\n"
    "    <nomina12:Nomina xmlns:nomina12=\"http://www.sat.gob.mx/nomina12\" Version=\"1.2\" TipoNomina=\"O\" "
    "FechaPago=\"2018-01-15\">\n"
    "      <nomina12:Receptor Curp=\"XEXX010101HNEXXXA4\" NumEmpleado=\"12\" PeriodicidadPago=\"04\"/>\n"
    "    </nomina12:Nomina>\n"
    "    <tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" Version=\"1.1\" "
    "UUID=\"ad662d33-6934-459c-a128-bdf0393e0f44\"/>\n"
    "  </cfdi:Complemento>\n"
    "</cfdi:Comprobante>\n";

// QVERIFY returns from this helper alone: a picture that cannot be saved marks the test as failed,
// but the caller goes on with its next line.
void captura(QWidget *w, const QString &nombre)
{
    // QPixmap::save does not create folders, so the folder has to exist before the picture is
    // written. mkpath also succeeds when it is already there.
    QDir().mkpath(pruebas::Binarios(QStringLiteral("capturas")));
    QVERIFY(w->grab().save(pruebas::Binarios(QStringLiteral("capturas/") + nombre)));
}

// Every item with children, depth-first.
QList<QModelIndex> padres(const QStandardItemModel *m, const QModelIndex &raiz = QModelIndex())
{
    // A parent goes in ahead of its own descendants. Children hang from column 0, and items
    // without children are left out because there is nothing to expand in them.
    QList<QModelIndex> r;
    for (int i = 0; i < m->rowCount(raiz); ++i) {
        const QModelIndex h = m->index(i, 0, raiz);
        if (m->rowCount(h) > 0)
            r << h << padres(m, h);
    }
    return r;
}

// Counts the open nodes among those that have children. QTreeView remembers the state of a node
// even under a closed parent, so a count of 0 means that the inner levels were closed too, not
// just hidden.
int expandidos(const VistaXmlEstructura &v)
{
    int n = 0;
    for (const QModelIndex &i : padres(v.Modelo))
        n += v.TreeView1->isExpanded(i) ? 1 : 0;
    return n;
}

// Sends one wheel event straight to `destino`. The delta goes in as the angle, in eighths of a
// degree, where 120 is one notch of a common mouse; the pixel delta stays null. sendEvent returns
// after the event was handled, so the caller can read the scroll bar at once.
void rueda(QWidget *destino, int delta)
{
    const QPointF p(10, 10);
    QWheelEvent e(p, destino->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(destino, &e);
}

}  // namespace

// Drives the page widgets one by one, without the main window. The slots share a temporary folder
// and the receipt written there by initTestCase; each of them builds its own widget, so no page
// state passes from one test to the next. The tests that raise notices install their own answerer
// for the dialogs and remove it at the end.
class VistaXmlPrueba : public QObject
{
    Q_OBJECT

private:
    // QTemporaryDir deletes the folder with its contents when the test object is destroyed, so the
    // files made by the tests need no clean-up of their own.
    QTemporaryDir dir_;
    QString recibo_;

private slots:
    // QtTest runs this once before the other slots and skips them if it fails. The file is closed
    // by the destructor of `f`, which puts the bytes on disk before a page reads them.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        recibo_ = dir_.filePath(QStringLiteral("recibo.xml"));
        QFile f(recibo_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Recibo);
    }

    // Both starting states are needed because the click later in the test reverses them: one row
    // checks opening the tree, the other closing it.
    void estructura_data()
    {
        QTest::addColumn<bool>("expandir");
        QTest::newRow("colapsado") << false;
        QTest::newRow("expandido") << true;
    }

    // A new document's tree follows "Expandir"; a click on it applies the
    // opposite choice at once and gives the tree the focus.
    void estructura()
    {
        QFETCH(bool, expandir);
        VistaXmlEstructura v;
        v.resize(700, 500);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.TreeView1->objectName(), QStringLiteral("TreeView1"));
        QCOMPARE(v.CheckBox11->text(), QStringLiteral("Expandir"));
        QCOMPARE(v.TreeView1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(v.TreeView1->indentation(), 40);

        // The box is set before the document is loaded, so the state of the new tree comes from
        // the load and not from a later change of the box.
        v.CheckBox11->setChecked(expandir);
        v.Muestra(recibo_);
        // The attributes of the root are top-level rows. Version comes first although two xmlns
        // declarations stand before it in the receipt.
        QCOMPARE(v.Modelo->item(0)->text(), QStringLiteral("Version: 3.3"));
        // Below the root just three elements hold other elements: Conceptos, Complemento and
        // Nomina. Five or more parents are reached only if attributes count as children as well,
        // so the check also proves that they are in the tree.
        const int conHijos = static_cast<int>(padres(v.Modelo).size());
        QVERIFY(conHijos >= 5);
        QCOMPARE(expandidos(v), expandir ? conHijos : 0);

        // A widget has the focus only inside the active window, so without this the hasFocus check
        // below could fail.
        v.activateWindow();
        QTest::mouseClick(v.CheckBox11, Qt::LeftButton);
        QCOMPARE(v.CheckBox11->isChecked(), !expandir);
        QCOMPARE(expandidos(v), expandir ? 0 : conHijos);
        QVERIFY(v.TreeView1->hasFocus());

        // Taken in the collapsed row alone: the click has just expanded its tree, so the picture
        // shows the open state, and the other row does not overwrite it.
        if (!expandir) {
            v.TreeView1->setCurrentIndex(v.Modelo->index(4, 0));
            captura(&v, QStringLiteral("xml-estructura.png"));
        }

        // A document that cannot be read leaves the tree empty.
        const QString malo = dir_.filePath(QStringLiteral("malo.xml"));
        // The tags are crossed, so the parser must reject the text. The file is closed before it
        // is read, as buffered bytes might not be on disk yet. The tree still holds the good
        // receipt at this point, so 0 rows proves that the failed load cleared it.
        QFile f(malo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<a><b></a>");
        f.close();
        QVERIFY_THROWS_EXCEPTION(ErrorXml, v.Muestra(malo));
        QCOMPARE(v.Modelo->rowCount(), 0);
    }

    // One widget goes through the whole sequence, so each step starts from what the previous one
    // left: toolbar, load, wrapping, failed load and added lines.
    void texto()
    {
        VistaXmlTexto v;
        v.resize(800, 500);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.Panel6->height(), 2);  // collapsed until the first refresh
        v.AbreBarra();
        QVERIFY(v.Panel6->height() >= 20);
        QCOMPARE(v.CheckBox8->text(), QStringLiteral("Ajustar Lineas"));

        QVERIFY(v.CargaArchivo(recibo_));
        // The text must come back character by character, including the accented letters and the
        // line ends.
        QCOMPARE(v.Texto(), QString::fromUtf8(Recibo));
        v.FijaSugerencia(QStringLiteral("ad662d33-6934-459c-a128-bdf0393e0f44"));
        QCOMPARE(v.AdvMemo1->toolTip(), QStringLiteral("ad662d33-6934-459c-a128-bdf0393e0f44"));
        QVERIFY(!v.AdvMemo1->isReadOnly());
        QCOMPARE(v.AdvMemo1->edgeMode(), QsciScintilla::EdgeLine);

        // Wrapping: only the vertical scroll bar while it is on.
        auto barraHorizontal = [&] { return v.AdvMemo1->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR) != 0; };
        // Two clicks bring the page back to its first state, which checks that leaving the wrapped
        // mode also restores the horizontal bar.
        QCOMPARE(v.AdvMemo1->wrapMode(), QsciScintilla::WrapNone);
        QVERIFY(barraHorizontal());
        QTest::mouseClick(v.CheckBox8, Qt::LeftButton);
        QCOMPARE(v.AdvMemo1->wrapMode(), QsciScintilla::WrapWord);
        QVERIFY(!barraHorizontal());
        QTest::mouseClick(v.CheckBox8, Qt::LeftButton);
        QCOMPARE(v.AdvMemo1->wrapMode(), QsciScintilla::WrapNone);
        QVERIFY(barraHorizontal());

        // A failed load returns false and drops the receipt shown before. The added lines below
        // count on that: they are compared with the whole text, with a line break between them and
        // none after the last.
        QVERIFY(!v.CargaArchivo(dir_.filePath(QStringLiteral("no-existe.xml"))));
        QVERIFY(v.Texto().isEmpty());
        v.AgregaLinea(QStringLiteral("Copiando: a.xml"));
        v.AgregaLinea(QStringLiteral("Copiando: b.xml"));
        QCOMPARE(v.Texto(), QStringLiteral("Copiando: a.xml\nCopiando: b.xml"));
    }

    // The text page shows the characters of UTF-16 and Windows-1252 files.
    void textoCodificaciones_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString t = QStringLiteral("<a n=\"Peña Núñez\"/>");
        // The explicit length 2 builds each mark from exactly its two bytes. The loop then splits
        // each UTF-16 unit: 'ñ' is U+00F1, so it is stored as F1 00 in little endian and as 00 F1
        // in big endian.
        QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
        for (const QChar c : t) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-8") << t.toUtf8();
        QTest::newRow("UTF-8 con marca") << QByteArray("\xEF\xBB\xBF") + t.toUtf8();
        QTest::newRow("UTF-16LE con marca") << le;
        QTest::newRow("UTF-16BE con marca") << be;
        // For these letters Latin-1 and Windows-1252 have the same bytes. 'ñ' becomes a lone F1
        // followed by 'a', which is not valid UTF-8, so the page has to fall back to the one-byte
        // encoding.
        QTest::newRow("Windows-1252") << t.toLatin1();
    }

    void textoCodificaciones()
    {
        QFETCH(QByteArray, bytes);
        const QString ruta = dir_.filePath(QStringLiteral("codificado.xml"));
        // Each row writes the same file name again, so the page always reads the bytes of its own
        // row. The widget is never shown, as loading does not depend on it.
        pruebas::Escribe(ruta, bytes);
        VistaXmlTexto v;
        QVERIFY(v.CargaArchivo(ruta));
        QCOMPARE(v.Texto(), QStringLiteral("<a n=\"Peña Núñez\"/>"));
    }

    // Each piece of a document gets the look of the colouring scheme, and
    // the look survives a change of size.
    void colores_data()
    {
        // A piece is checked in full, so its edges matter: "xml version" includes the space
        // between the words, and the digits inside '12' and inside the comment must keep the look
        // of the quotes and of the comment, not that of a number. "/" is first found in "</a>",
        // and ">" in the "?>" of the declaration.
        QTest::addColumn<QByteArray>("pieza");  // first occurrence in the text below
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("negrita");
        QTest::addColumn<bool>("cursiva");
        const QColor verde(0, 128, 0), azul(0, 0, 255), verdeAzulado(0, 128, 128), marino(0, 0, 128),
            fucsia(255, 0, 255), negro(Qt::black);
        QTest::newRow("<") << QByteArray("<") << verdeAzulado << false << false;
        QTest::newRow("?") << QByteArray("?") << verdeAzulado << false << false;
        QTest::newRow("xml version") << QByteArray("xml version") << verde << false << false;
        QTest::newRow("encoding") << QByteArray("encoding") << verde << false << false;
        QTest::newRow("=") << QByteArray("=") << verdeAzulado << false << false;
        QTest::newRow("comillas dobles") << QByteArray("\"1.0\"") << negro << true << false;
        QTest::newRow("nombre de elemento") << QByteArray("cfdi:Comprobante") << negro << false << false;
        QTest::newRow("nombre de atributo") << QByteArray("Folio") << negro << false << false;
        QTest::newRow("id dentro de UUID") << QByteArray("UUID") << negro << false << false;
        QTest::newRow("comillas simples") << QByteArray("'12'") << azul << false << false;
        QTest::newRow("comentario") << QByteArray("<!-- nota\n 2 -->") << marino << false << true;
        QTest::newRow("numero") << QByteArray("345") << fucsia << true << false;
        QTest::newRow("/") << QByteArray("/") << verdeAzulado << false << false;
        QTest::newRow(">") << QByteArray(">") << verdeAzulado << false << false;
    }

    void colores()
    {
        QFETCH(QByteArray, pieza);
        QFETCH(QColor, color);
        QFETCH(bool, negrita);
        QFETCH(bool, cursiva);
        const QByteArray texto =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<cfdi:Comprobante Folio='12' UUID=\"x\"><!-- nota\n 2 --><a>345</a></cfdi:Comprobante>";
        // This is a byte offset, which is also how Scintilla counts positions. The sample is plain
        // ASCII, so both counts agree. A piece missing from the sample would give -1 and stop the
        // test here.
        const qsizetype en = texto.indexOf(pieza);
        QVERIFY(en >= 0);
        VistaXmlTexto v;
        // The size is changed before the text is put in; the loop then expects 14 points in each
        // style it meets, together with the colours and the bold or italic of the scheme.
        v.SpinButton1->setValue(14);
        v.AdvMemo1->setText(QString::fromUtf8(texto));
        // Scintilla normally styles text when it has to paint it, and this widget is never shown.
        // Colouring from 0 to -1, the end of the document, makes the styles available to the loop
        // below.
        v.AdvMemo1->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        QsciLexer *l = v.AdvMemo1->lexer();
        QVERIFY(l);
        for (qsizetype i = en; i < en + pieza.size(); ++i) {
            // Scintilla gives just the style number of the byte; the colour, paper and font that
            // belong to it are asked from the lexer.
            const int estilo =
                int(v.AdvMemo1->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
            QCOMPARE(l->color(estilo), color);
            QCOMPARE(l->paper(estilo), QColor(Qt::white));
            QCOMPARE(l->font(estilo).bold(), negrita);
            QCOMPARE(l->font(estilo).italic(), cursiva);
            QCOMPARE(l->font(estilo).pointSize(), 14);
            // QFontInfo describes the font really found on the system, while QFont only repeats
            // what was asked for.
            QVERIFY(QFontInfo(l->font(estilo)).fixedPitch());
        }
    }

    // The size stays between 7 and 18. From 17, three presses give 18 and the last two change
    // nothing; from 9, five presses down go 8, 7 and then stay.
    void tamano_data()
    {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("pulsaciones");  // up when positive
        QTest::addColumn<int>("esperado");
        QTest::newRow("sube uno") << 10 << 1 << 11;
        QTest::newRow("baja uno") << 10 << -1 << 9;
        QTest::newRow("tope 18") << 17 << 3 << 18;
        QTest::newRow("en 18 no sube") << 18 << 1 << 18;
        QTest::newRow("en 7 no baja") << 7 << -1 << 7;
        QTest::newRow("tope 7") << 9 << -5 << 7;
    }

    void tamano()
    {
        QFETCH(int, inicial);
        QFETCH(int, pulsaciones);
        QFETCH(int, esperado);
        VistaXmlTexto v;
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.SpinButton1->setValue(inicial);
        QCOMPARE(v.TamanoFuente(), inicial);
        // The keys are sent to the spin box itself, so the later presses arrive even though a
        // change of size moves the focus to the text.
        for (int i = 0; i < std::abs(pulsaciones); ++i)
            QTest::keyClick(v.SpinButton1, pulsaciones > 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(v.TamanoFuente(), esperado);
        QCOMPARE(v.AdvMemo1->lexer()->font(ColoreadoXml::Texto).pointSize(), esperado);
        // The text takes the focus when the size really changed. The rows that start at a limit
        // and stay there make no claim about it.
        if (pulsaciones != 0 && esperado != inicial)
            QVERIFY(v.AdvMemo1->hasFocus());
    }

    void capturaTexto()
    {
        VistaXmlTexto v;
        v.resize(900, 420);
        v.AbreBarra();
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QVERIFY(v.CargaArchivo(recibo_));
        // Lines and columns count from 0, so this marks the first 30 characters of the fifth line,
        // the one of cfdi:Receptor. The short wait after it lets pending events, such as painting,
        // run before the picture is taken.
        v.AdvMemo1->setSelection(4, 0, 4, 30);
        QTest::qWait(50);
        captura(&v, QStringLiteral("xml-texto.png"));
    }

    void diagramas()
    {
        VistaXmlDiagramas v;
        v.resize(800, 500);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QStringList pestanas{QStringLiteral(" cfdi 3.3 "), QStringLiteral(" nomina 1.2"),
                                   QStringLiteral(" cfdi 3.2 "), QStringLiteral(" nomina 1.1"),
                                   QStringLiteral(" cfdi 4.0 ")};
        QCOMPARE(v.AdvPageControl7->count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(v.AdvPageControl7->tabText(i), pestanas.at(i));
        // The third tab is the one open at the start, although it is neither the first nor the
        // newest version.
        QCOMPARE(v.AdvPageControl7->tabText(v.AdvPageControl7->currentIndex()), QStringLiteral(" cfdi 3.2 "));

        // The pictures shipped with the program, each at its own size.
        v.CargaDiagramas(pruebas::Fuente(QStringLiteral("imagenes")));
        // Label and picture must have the same size, so a diagram is scrolled and not scaled to
        // the page. QVERIFY2 names the label whose picture could not be loaded.
        for (QLabel *img : {v.Image4, v.Image5, v.Image6, v.Image7, v.Image11}) {
            QVERIFY2(!img->pixmap().isNull(), qPrintable(img->objectName()));
            QCOMPARE(img->size(), img->pixmap().size());
            QVERIFY(img->pixmap().width() >= 600);
        }
        captura(&v, QStringLiteral("xml-diagramas.png"));

        // One scroll-bar step per notch, down when the wheel turns towards the user.
        CajaDiagrama *caja = v.Cajas[2];
        QScrollBar *b = caja->verticalScrollBar();
        QVERIFY(b->maximum() > 3 * VistaXmlDiagramas::Paso);
        QCOMPARE(b->singleStep(), VistaXmlDiagramas::Paso);
        // The CFDI 3.2 picture's root sits low at its left: the view opens
        // there, not on the empty corner above it.
        QVERIFY2(b->value() > 300, qPrintable(QString::number(b->value())));
        // The view opened further down, so it goes back to the top and the positions below can be
        // counted in steps from 0.
        b->setValue(0);
        struct Paso
        {
            int delta, valor;
        };
        // Each `valor` is the position in steps after its event, and it carries over to the next
        // one: 1, 2, back to 1, then a half notch that moves nothing, a second half that completes
        // the step to 2, two notches to 4 and three back to 1. Half notches must therefore be
        // added up and not lost.
        const Paso pasos[] = {{-120, 1}, {-120, 2}, {120, 1}, {-60, 1}, {-60, 2}, {-240, 4}, {360, 1}};
        for (const Paso &p : pasos) {
            rueda(caja->viewport(), p.delta);
            QCOMPARE(b->value(), p.valor * VistaXmlDiagramas::Paso);
        }

        // A missing folder empties the pictures.
        v.CargaDiagramas(dir_.filePath(QStringLiteral("no-existe")));
        QVERIFY(v.Image4->pixmap().isNull());
    }

    // The seal piece has '+' and '=' on purpose: both must be percent-encoded in the link that the
    // test compares.
    void cbb_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("sello");
        QTest::newRow("3.3") << QStringLiteral("3.3") << QStringLiteral("mg5M+A==");
        QTest::newRow("3.2") << QStringLiteral("3.2") << QString();
        QTest::newRow("4.0") << QStringLiteral("4.0") << QStringLiteral("mg5M+A==");
    }

    void cbb()
    {
        QFETCH(QString, version);
        QFETCH(QString, sello);
        QList<QUrl> abiertas;
        QStringList avisos;
        dialogos::FijaContestador([&](dialogos::Tipo, const QString &texto) {
            avisos << texto;
            return QString();
        });

        CbbPagina p;
        // The opener is replaced by one that keeps the address and reports success, so no browser
        // is started and the test can count and read what would have been opened.
        p.FijaAbridor([&](const QUrl &u) {
            abiertas << u;
            return true;
        });
        p.resize(900, 420);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QVERIFY(!p.btnVerificar->isVisible());
        QVERIFY(!p.labelLink->isVisible());

        const QString uuid = QStringLiteral("ad662d33-6934-459c-a128-bdf0393e0f44");
        QImage qr;
        // The total is passed in ten-thousandths: 15000000 is 1500.00, and it appears in the link
        // as tt=0000001500.000000, with ten digits before the point and six after it.
        const QString liga = TGeneradorCBB().GenerarImagen(
            QStringLiteral("H&E951128469"), QStringLiteral("XAXX010101000"), 15000000, uuid, QString(), sello, &qr);
        p.Muestra(qr, uuid, QStringLiteral("H&E951128469"), QStringLiteral("XAXX010101000"), QStringLiteral("1500.00"),
                  liga, version);
        // The four captions are padded to ten characters, so that the values line up one below the
        // other in a fixed-pitch font.
        QCOMPARE(p.Label4->text(), QStringLiteral("    UUID: ") + uuid);
        QCOMPARE(p.Label5->text(), QStringLiteral("  Emisor: H&E951128469"));
        QCOMPARE(p.Label6->text(), QStringLiteral("Receptor: XAXX010101000"));
        QCOMPARE(p.Label7->text(), QStringLiteral("   Total: 1500.00"));
        QCOMPARE(p.labelLink->text(), liga);
        QCOMPARE(p.Image3->Imagen().size(), QSize(LadoImagenCbb, LadoImagenCbb));
        // 3.3 and 4.0 carry the verification link.
        const bool conLiga = version != QLatin1String("3.2");
        QCOMPARE(p.btnVerificar->isVisible(), conLiga);
        if (version == QLatin1String("3.3"))
            captura(&p, QStringLiteral("cbb.png"));

        // "Verificar" (the button, or a double-click on the picture).
        p.Verificar();
        // The direct call and the double-click are two ways to the same action, hence two opened
        // addresses, or two notices for version 3.2.
        QTest::mouseDClick(p.Image3, Qt::LeftButton);
        if (conLiga) {
            QCOMPARE(abiertas.size(), 2);
            QCOMPARE(abiertas.first().host(), QStringLiteral("verificacfdi.facturaelectronica.sat.gob.mx"));
            // Compared fully encoded, so that the escapes stay visible. The '&' of the RFC is
            // first written as "&amp;" and then percent-encoded, which gives H%26amp%3BE951128469;
            // in the seal '+' becomes %2B and '=' becomes %3D.
            QCOMPARE(abiertas.first().toString(QUrl::FullyEncoded),
                     QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=") + uuid
                         + QStringLiteral(
                             "&re=H%26amp%3BE951128469&rr=XAXX010101000&tt=0000001500.000000&fe=mg5M%2BA%3D%3D"));
            QVERIFY(avisos.isEmpty());
        } else {
            QVERIFY(abiertas.isEmpty());
            QCOMPARE(avisos, QStringList(2, QStringLiteral("El cfdi no es version 3.3")));
        }

        // The next refresh empties the page; "Verificar" then opens nothing.
        p.Limpia();
        for (QLabel *l : {p.Label4, p.Label5, p.Label6, p.Label7, p.labelLink})
            QVERIFY(l->text().isEmpty());
        QVERIFY(p.Image3->Imagen().isNull());
        QVERIFY(!p.btnVerificar->isVisible());
        const auto antes = abiertas.size();
        p.Verificar();
        QCOMPARE(abiertas.size(), antes);
        // Limpia also forgets the version, so this notice appears even in the rows that opened the
        // link before.
        QCOMPARE(avisos.last(), QStringLiteral("El cfdi no es version 3.3"));
        // The answerer refers to `avisos`, a local variable, so it is removed before that goes out
        // of scope.
        dialogos::FijaContestador({});
    }

    // A link that is not of the configured service is never opened.
    void cbbLigaAjena()
    {
        QStringList avisos;
        dialogos::FijaContestador([&](dialogos::Tipo, const QString &texto) {
            avisos << texto;
            return QString();
        });
        CbbPagina p;
        int abiertas = 0;
        p.FijaAbridor([&](const QUrl &) { return ++abiertas, true; });
        // The version is 3.3 and the path looks like that of the real service, so the host is left
        // as the reason to refuse the link. The image and the other data play no part and stay
        // empty.
        p.Muestra(QImage(), QString(), QString(), QString(), QString(),
                  QStringLiteral("https://otro.example/default.aspx?id=x"), QStringLiteral("3.3"));
        p.Verificar();
        QCOMPARE(abiertas, 0);
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().startsWith(QStringLiteral("La liga de verificación no es del servicio")));
        dialogos::FijaContestador({});
    }
};

// Provides main() with a QApplication, which widgets need, and runs the slots. The class is
// declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(VistaXmlPrueba)
#include "VistaXml_test.moc"
