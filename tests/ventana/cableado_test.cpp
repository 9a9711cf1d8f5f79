// The "<XML> " sub-pages, " CBB " and the side panel's QR as the window feeds
// them from the list: what each shows for a selected receipt, "Verificar"
// from the side panel, and what a broken file leaves behind.

#include "Ayuda.h"
#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "ventana/CbbPagina.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>

using namespace prueba_ventana;

namespace {

// Two different values, so a label or string left over from the other receipt cannot pass for the
// right one.
const QString Uuid33 = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString Uuid32 = QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// The list shows full paths. The slash in front of the name keeps "r33.xml" from matching a longer
// name with the same ending. A file that is not listed gives an invalid index.
QModelIndex Fila(TForm11 &w, const QString &archivo)
{
    const QAbstractItemModel *m = Control<QListView>(&w, "ListBox1")->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString().endsWith(QLatin1Char('/') + archivo))
            return m->index(i, 0);
    return {};
}

// Selects with a real mouse event, so the window reacts as it would to the clerk. A failed check
// returns from this helper and marks the test as failed, but does not leave the calling test.
void Clic(TForm11 &w, const QString &archivo)
{
    auto *lista = Control<QListView>(&w, "ListBox1");
    const QModelIndex i = Fila(w, archivo);
    QVERIFY2(i.isValid(), qPrintable(archivo));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
}

// Chooses a page or sub-page as the clerk does, by its tab.
void Pagina(TForm11 &w, const char *paginas, const char *pagina)
{
    auto *p = Control<QTabWidget>(&w, paginas);
    p->setCurrentWidget(Control<QWidget>(&w, pagina));
}

// Reads the top rows without going into their children. An empty list means that the tree shows no
// document.
QStringList PrimerNivel(TForm11 &w)
{
    const QAbstractItemModel *m = Control<QTreeView>(&w, "TreeView1")->model();
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, 0).data().toString();
    return r;
}

QString TextoXml(TForm11 &w)
{
    return Control<QsciScintilla>(&w, "AdvMemo1")->text();
}

QString Cadena(TForm11 &w)
{
    return Control<QPlainTextEdit>(&w, "Memo5")->toPlainText();
}

// An empty size stands for no QR, so the tests need not look at the picture itself.
QSize Qr(TForm11 &w, const char *nombre)
{
    return Control<ImagenCbb>(&w, nombre)->Imagen().size();
}

}  // namespace

class Cableado : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString buenos_, malos_;

    // A shown window over `raiz` on "<XML> ", the Nómina 1.2 filter as asked.
    void Abre(TForm11 &w, const QString &raiz, bool filtroNomina = true)
    {
        // Set before the folder is opened, so that the scan already runs with the filter as asked.
        Control<QCheckBox>(&w, "CheckBox15")->setChecked(filtroNomina);
        // The namespace has to be spelled out: this member hides the helper of the same name, and
        // a plain call would come back here without end.
        prueba_ventana::Abre(w, raiz);
        Pagina(w, "AdvPageControl2", "AdvTabSheet2");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // The broken files apart: whatever entry is current when a page
        // shows is read, and those would speak up.
        buenos_ = dir_.filePath(QStringLiteral("buenos"));
        malos_ = dir_.filePath(QStringLiteral("malos"));
        // The good receipt is written to both folders, because archivoDanado and totalNoEsImporte
        // first need a sound document to leave behind.
        const struct
        {
            QString ruta;
            const char *caso;
            QStringList opciones;
        } fijos[] = {
            {buenos_ + "/r33.xml", "n12_cfdi33", {"--uuid", Uuid33}},
            {buenos_ + "/r32.xml", "n12_cfdi32", {"--uuid", Uuid32}},
            {malos_ + "/r33.xml", "n12_cfdi33", {"--uuid", Uuid33}},
            {malos_ + "/truncado.xml", "truncado", {}},
            {malos_ + "/faltatotal.xml", "falta_total", {}},
        };
        for (const auto &f : fijos)
            QVERIFY2(Escribe(f.ruta, Caso(f.caso, f.opciones)), qPrintable(f.ruta));
        // Read by the reader (the total stays text), but no currency amount.
        QString raro = QString::fromUtf8(Caso("n12_cfdi33", {"--uuid", Uuid33}));
        // The leading space keeps SubTotal out: in " SubTotal=" the word Total follows a letter,
        // so only an attribute named exactly Total matches.
        const QRegularExpression total(QStringLiteral(" Total=\"[^\"]*\""));
        // Without a match the replacement would change nothing, and the file would be an ordinary
        // receipt.
        QVERIFY(raro.contains(total));
        raro.replace(total, QStringLiteral(" Total=\"N/A\""));
        QVERIFY(Escribe(malos_ + QStringLiteral("/totalraro.xml"), raro.toUtf8()));
    }

    // Start-up loads the diagrams and finds both stylesheets without a word.
    void arranque()
    {
        Buzon buzon;
        TForm11 w;
        for (const char *imagen : {"Image4", "Image5", "Image6", "Image7", "Image11"})
            QVERIFY2(!Control<QLabel>(&w, imagen)->pixmap().isNull(), imagen);
        QVERIFY(buzon.mensajes.isEmpty());
        // Exactly one widget per name: with two, a search by name could return the one that the
        // window does not feed.
        for (const char *nombre : {"Image2", "Image3", "Label4", "btnVerificar", "Panel6", "CheckBox11", "TreeView1",
                                   "AdvMemo1", "AdvPageControl7"})
            QCOMPARE(w.findChildren<QWidget *>(QLatin1String(nombre)).size(), 1);
    }

    void subpaginas_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("subpagina");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("estructura") << "r33.xml"
                                    << "AdvTabSheet12" << Uuid33;
        QTest::newRow("texto") << "r33.xml"
                               << "AdvTabSheet11" << Uuid33;
        QTest::newRow("cadena 3.3") << "r33.xml"
                                    << "AdvTabSheet8" << Uuid33;
        QTest::newRow("cadena 3.2 con nomina 1.2") << "r32.xml"
                                                   << "AdvTabSheet8" << Uuid32;
    }

    // The sub-page is chosen before the receipt, so its contents come from the selection;
    // archivoDanado goes the other way and fills them by changing the tab.
    void subpaginas()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, subpagina);
        QFETCH(QString, uuid);
        Buzon buzon;
        TForm11 w;
        Abre(w, buenos_);
        Pagina(w, "AdvPageControl4", qPrintable(subpagina));
        Clic(w, archivo);
        QTRY_VERIFY(w.Actual().endsWith(archivo));
        // The UUID in the label shows that this receipt has been read; the pages are compared
        // after that.
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(), QStringLiteral("    UUID: ") + uuid);

        if (subpagina == QLatin1String("AdvTabSheet12")) {
            const QStringList items = PrimerNivel(w);
            QVERIFY2(items.contains(QStringLiteral("Version: 3.3")), qPrintable(items.join(',')));
            QVERIFY(items.contains(QStringLiteral("cfdi:Emisor")));
            // Only the sub-page in front is filled, so the text stays empty while the structure
            // shows.
            QVERIFY(TextoXml(w).isEmpty());
        } else if (subpagina == QLatin1String("AdvTabSheet11")) {
            QFile f(buenos_ + QLatin1Char('/') + archivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The editor must hold the file exactly as it is on disk, decoded as UTF-8.
            QCOMPARE(TextoXml(w), QString::fromUtf8(f.readAll()));
            QCOMPARE(Control<QsciScintilla>(&w, "AdvMemo1")->toolTip(), uuid);
            // The panel is at most 2 pixels high when the window opens, and the text sub-page
            // unfolds it.
            QVERIFY(Control<QWidget>(&w, "Panel6")->height() >= 20);
        } else {
            const QString c = Cadena(w);
            const QString version = archivo == QLatin1String("r33.xml") ? QStringLiteral("3.3") : QStringLiteral("3.2");
            // The stamp has its own version, which depends on the document's: 1.1 goes with 3.3
            // and 1.0 with 3.2. For r32.xml the page must start with "||3.2|" and its second part
            // with "||1.0|" and the UUID.
            const QString tfd = version == QLatin1String("3.3") ? QStringLiteral("||1.1|") : QStringLiteral("||1.0|");
            QVERIFY2(c.startsWith(QStringLiteral("||") + version + QLatin1Char('|')), qPrintable(c.left(40)));
            QVERIFY2(c.contains(QStringLiteral("\n\nCadena Original del complemento de certificacion ditial del SAT:\n")
                                + tfd + uuid + QLatin1Char('|')),
                     qPrintable(c));
            QVERIFY2(!c.contains(QStringLiteral("error")), qPrintable(c));
        }

        // Both QR images are filled whichever sub-page is in front.
        QCOMPARE(Qr(w, "Image2"), QSize(LadoImagenCbb, LadoImagenCbb));
        QCOMPARE(Qr(w, "Image3"), QSize(LadoImagenCbb, LadoImagenCbb));
        QVERIFY(buzon.mensajes.isEmpty());
    }

    void verificar_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("abre");
        // Both versions get a QR, but just the 3.3 receipt can be looked up; the 3.2 one leads to
        // a notice.
        QTest::newRow("3.3") << "r33.xml" << Uuid33 << true;
        QTest::newRow("3.2") << "r32.xml" << Uuid32 << false;
    }

    // A double-click on the side panel's QR does what "Verificar" does.
    void verificar()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, uuid);
        QFETCH(bool, abre);
        Buzon buzon;
        TForm11 w;
        QList<QUrl> abiertas;
        // Put in place before any click, so the address is recorded and no browser opens.
        // Returning true reports that the opening worked.
        Control<CbbPagina>(&w, "AdvTabSheet6")->FijaAbridor([&](const QUrl &u) {
            abiertas << u;
            return true;
        });
        Abre(w, buenos_);
        Clic(w, archivo);
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(), QStringLiteral("    UUID: ") + uuid);
        QCOMPARE(Qr(w, "Image2"), QSize(LadoImagenCbb, LadoImagenCbb));
        QCOMPARE(!Control<QPushButton>(&w, "btnVerificar")->isHidden(), abre);

        // Works from the image even when the button is hidden, which is how the 3.2 row reaches
        // its notice.
        QTest::mouseDClick(Control<QWidget>(&w, "Image2"), Qt::LeftButton);
        if (abre) {
            QCOMPARE(abiertas.size(), 1);
            QCOMPARE(abiertas.first().scheme(), QStringLiteral("https"));
            QCOMPARE(abiertas.first().host(), QStringLiteral("verificacfdi.facturaelectronica.sat.gob.mx"));
            // The UUID must be the first parameter and be complete, hence the ampersand after it.
            QVERIFY(abiertas.first().query().startsWith(QStringLiteral("id=") + uuid + QLatin1Char('&')));
            QVERIFY(buzon.mensajes.isEmpty());
        } else {
            QVERIFY(abiertas.isEmpty());
            QCOMPARE(buzon.textos(dialogos::Tipo::Aviso), QStringList{QStringLiteral("El cfdi no es version 3.3")});
        }
    }

    void archivoDanado_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("label4");
        // A file that cannot be parsed leaves the label empty; one that parses but lacks its total
        // puts a message there.
        QTest::newRow("no es XML bien formado") << "truncado.xml"
                                                << "";
        QTest::newRow("el lector no puede") << "faltatotal.xml"
                                            << "XML cfdi mal formado";
    }

    // Nothing of the receipt before stays under the broken file's name.
    void archivoDanado()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, label4);
        Buzon buzon;
        TForm11 w;
        Abre(w, malos_);
        // A sound receipt first, with the sub-pages visited one after another, so there is
        // something on each that could wrongly remain.
        Clic(w, QStringLiteral("r33.xml"));
        QTRY_VERIFY(!PrimerNivel(w).isEmpty());
        Pagina(w, "AdvPageControl4", "AdvTabSheet11");
        QVERIFY(!TextoXml(w).isEmpty());
        Pagina(w, "AdvPageControl4", "AdvTabSheet8");
        QVERIFY(Cadena(w).startsWith(QStringLiteral("||3.3|")));
        QCOMPARE(Qr(w, "Image3"), QSize(LadoImagenCbb, LadoImagenCbb));

        // Clicked while the string page is in front, so the pages behind it must be cleared as
        // well.
        Clic(w, archivo);
        QTRY_VERIFY(w.Actual().endsWith(archivo));
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(), label4);
        QVERIFY(PrimerNivel(w).isEmpty());
        QVERIFY(TextoXml(w).isEmpty());
        QVERIFY(Cadena(w).isEmpty());
        QVERIFY(Qr(w, "Image2").isEmpty());
        QVERIFY(Qr(w, "Image3").isEmpty());
        QVERIFY(Control<QPushButton>(&w, "btnVerificar")->isHidden());
        QVERIFY(Control<QLabel>(&w, "labelLink")->text().isEmpty());
    }

    // A total that is no amount: said once, no QR, the document still shows.
    void totalNoEsImporte()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, malos_);
        Clic(w, QStringLiteral("r33.xml"));
        QTRY_COMPARE(Qr(w, "Image2"), QSize(LadoImagenCbb, LadoImagenCbb));
        // Cleared once the good receipt is done, so the count below covers the odd one alone.
        buzon.mensajes.clear();

        Clic(w, QStringLiteral("totalraro.xml"));
        QTRY_VERIFY(w.Actual().endsWith(QStringLiteral("totalraro.xml")));
        QTRY_COMPARE(buzon.mensajes.size(), 1);
        QCOMPARE(buzon.mensajes.first().tipo, dialogos::Tipo::Error);
        QVERIFY2(buzon.mensajes.first().texto.contains(QStringLiteral("N/A")),
                 qPrintable(buzon.mensajes.first().texto));
        QVERIFY(Qr(w, "Image2").isEmpty());
        QVERIFY(Qr(w, "Image3").isEmpty());
        QVERIFY(Control<QLabel>(&w, "Label4")->text().isEmpty());
        // The tree is filled although the label and both images are empty: the amount stops the
        // QR, not the reading.
        QVERIFY(PrimerNivel(w).contains(QStringLiteral("cfdi:Emisor")));
    }

    // Without a payroll-version filter the strings are not built, and the
    // page does not keep the previous document's.
    void cadenaSinFiltroDeNomina()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w, buenos_);
        // The page is in front throughout, so it first shows the string of r33.xml and then has to
        // lose it.
        Pagina(w, "AdvPageControl4", "AdvTabSheet8");
        Clic(w, QStringLiteral("r33.xml"));
        QTRY_VERIFY(Cadena(w).startsWith(QStringLiteral("||3.3|")));

        auto *nomina = Control<QCheckBox>(&w, "CheckBox15");
        nomina->blockSignals(true);  // no new scan: the same list
        nomina->setChecked(false);
        nomina->blockSignals(false);
        Clic(w, QStringLiteral("r32.xml"));
        QTRY_VERIFY(w.Actual().endsWith(QStringLiteral("r32.xml")));
        // The new UUID proves that r32.xml has been read, so the empty page is its result and not
        // a moment in between.
        QTRY_COMPARE(Control<QLabel>(&w, "Label4")->text(), QStringLiteral("    UUID: ") + Uuid32);
        QVERIFY(Cadena(w).isEmpty());
    }
};

QTEST_MAIN(Cableado)
#include "cableado_test.moc"
