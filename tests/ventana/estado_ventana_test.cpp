// "Estado SAT" as the window drives it against a local status server: the
// cancelled entry struck through with its tip, "Ocultar cancelados", and the
// receipt page's status line.

#include "Ayuda.h"
#include "ServidorSat.h"
#include "ventana/ModeloRutas.h"
#include "ventana/ResumenAnualPagina.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace prueba_ventana;

// Runs the status query against a server inside the test process and checks what the window does
// with the answers. The setup points the program's data and configuration folders into a temporary
// directory and writes two receipts whose UUIDs the server knows. Each test writes its server's
// address to the configuration file before it makes a window. The first test leaves stored answers
// behind, and the second deletes them and cancels a query that gets no reply, so the two have to
// run in this order.
class EstadoVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    // Folder with 1.xml and 2.xml, written once and opened by both tests.
    QString recibos_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Both variables are set before a window exists, so what the program stores and reads
        // stays inside dir_ and the user's own files are left alone.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("datos")).toUtf8());
        qputenv("VEXILO_DIR_CONFIGURACION", dir_.filePath(QStringLiteral("cfg")).toUtf8());
        recibos_ = dir_.filePath(QStringLiteral("recibos"));
        // The digit goes into both the file name and the UUID: "2" gives 2.xml with
        // 00000002-1111-4222-8333-444444444444, the key under which the server holds the cancelled
        // answer.
        for (const char *n : {"1", "2"})
            QVERIFY(Escribe(recibos_ + QStringLiteral("/%1.xml").arg(QLatin1String(n)),
                            Caso(QStringLiteral("n12_cfdi33"),
                                 {QStringLiteral("--uuid"),
                                  QStringLiteral("0000000%1-1111-4222-8333-444444444444").arg(QLatin1String(n))})));
    }

    // One window for the whole path: query, marks, hiding, sum, receipt page and annual totals.
    // The later steps need the answers the query brought, so they can't be moved before it.
    void marcaOcultaYMuestraElEstado()
    {
        pruebas::ServidorSat servidor(
            {{QStringLiteral("00000001-1111-4222-8333-444444444444"), pruebas::respuesta("Vigente")},
             {QStringLiteral("00000002-1111-4222-8333-444444444444"),
              pruebas::respuesta("Cancelado", "Cancelado con aceptación")}});
        QVERIFY(servidor.puerto() > 0);
        // The address changes with each server, so the file is written again in each test and
        // before its window.
        QVERIFY(Escribe(dir_.filePath(QStringLiteral("cfg/estado_cfg.txt")),
                        QStringLiteral("servicio=%1\n").arg(servidor.url()).toUtf8()));

        Buzon buzon;
        TForm11 w;
        Abre(w, recibos_);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        auto *estado = Control<QPushButton>(&w, "bEstadoSat");
        QVERIFY(!estado->isHidden());
        estado->click();
        // The notice with the counts comes at the end of the run, so the marks can be read without
        // a further wait.
        QTRY_VERIFY(!buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        QVERIFY(buzon.textos(dialogos::Tipo::Aviso)
                    .last()
                    .startsWith(QStringLiteral("Estado en el SAT: 1 vigente, 1 cancelado, 0 no encontrados")));
        // One request per receipt: none was answered from an earlier run and none was sent twice.
        QCOMPARE(servidor.peticiones().size(), 2);

        auto *lista = Control<QListView>(&w, "ListBox1");
        const QStringList rutas = RutasEnLista(&w);
        // Row of the struck-through entry, found by looking so that the list's order need not be
        // known. With two entries the other row is 1 - cancelada: 1 gives 0, and 0 gives 1.
        int cancelada = -1;
        for (int i = 0; i < rutas.size(); ++i) {
            const QModelIndex m = lista->model()->index(i, 0);
            // An entry without a font of its own gives an empty QVariant, which turns into a
            // default QFont with no strike-out, so it counts as unmarked.
            const bool tachada = m.data(Qt::FontRole).value<QFont>().strikeOut();
            QCOMPARE(tachada, rutas[i].endsWith(QStringLiteral("/2.xml")));
            if (tachada) {
                cancelada = i;
                QVERIFY(m.data(Qt::ToolTipRole)
                            .toString()
                            .contains(QStringLiteral(
                                "Estado en el SAT: Cancelado (Cancelado con aceptación), consultado el ")));
            }
        }
        QVERIFY(cancelada >= 0);

        auto *ocultar = Control<QCheckBox>(&w, "chOcultarCancelados");
        ocultar->setChecked(true);
        // The row is hidden in the view and stays in the model, so cancelada and the indexes taken
        // from it remain right.
        QVERIFY(lista->isRowHidden(cancelada));
        QVERIFY(!lista->isRowHidden(1 - cancelada));
        ocultar->setChecked(false);
        QVERIFY(!lista->isRowHidden(cancelada));

        // "Sumar +" says it included the cancelled one, or leaves it out.
        for (const bool sinCancelados : {false, true}) {
            Control<QCheckBox>(&w, "chSumaSinCancelados")->setChecked(sinCancelados);
            Control<QPushButton>(&w, "bSeleccTodos")->click();
            // Earlier notices stay in buzon, the one of the query among them. Counting before the
            // click lets the wait below tell the new notice from an old one.
            const qsizetype antes = buzon.textos(dialogos::Tipo::Aviso).size();
            Control<QPushButton>(&w, "bSumar")->click();
            QTRY_VERIFY(buzon.textos(dialogos::Tipo::Aviso).size() > antes);
            const QString aviso = buzon.textos(dialogos::Tipo::Aviso).last();
            QVERIFY2(aviso.contains(sinCancelados ? QStringLiteral("2.xml: cancelado en el SAT")
                                                  : QStringLiteral("1 cancelado incluido")),
                     qPrintable(aviso));
        }

        // One entry read: its page says what the cache knows.
        const QModelIndex otra = lista->model()->index(1 - cancelada, 0);
        // A plain click replaces the selection of both entries with this single one, and a single
        // entry is what gets read.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(otra).center());
        QTRY_VERIFY(w.Actual() == rutas[1 - cancelada]);
        QTRY_VERIFY(Control<QTextBrowser>(&w, "HtmlViewer2")
                        ->toPlainText()
                        .contains(QStringLiteral("Estado en el SAT: Vigente, consultado el ")));

        // "Resumen anual" counts the other one only, and lists the cancelled
        // one among the files left out.
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        auto *anual = w.findChild<TResumenAnualPagina *>(QStringLiteral("PaginaResumenAnual"));
        QVERIFY(anual);
        Control<QPushButton>(&w, "bResumenAnual")->click();
        QTRY_VERIFY(anual->resultado() != nullptr);
        // The two numbers add up to the selection: one receipt counted and one left out make two.
        QCOMPARE(anual->resultado()->recibos, 1);
        QCOMPARE(anual->resultado()->omitidos.size(), size_t(1));
        QVERIFY(anual->resultado()->omitidos.front().ruta.endsWith(QStringLiteral("/2.xml")));
        QVERIFY(anual->resultado()->omitidos.front().motivo.startsWith(
            QStringLiteral("cancelado en el SAT (Cancelado con aceptación), consultado el ")));
    }

    // A server that never answers: "Cancelar" stops the run at once, and
    // nothing is marked.
    void cancelaUnaConsultaSinRespuesta()
    {
        pruebas::ServidorSat servidor({{QStringLiteral("*"), QJsonObject{{QStringLiteral("mudo"), true}}}});
        QVERIFY(servidor.puerto() > 0);
        QVERIFY(Escribe(dir_.filePath(QStringLiteral("cfg/estado_cfg.txt")),
                        QStringLiteral("servicio=%1\n").arg(servidor.url()).toUtf8()));
        // Without the stored answers both receipts have to be asked for again, as the wait for two
        // requests below needs. remove() returns false for a file that does not exist, so the
        // first test must have run before.
        QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("datos/vexilo-xml/estado.sqlite"))));
        Buzon buzon;
        TForm11 w;
        Abre(w, recibos_);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        Control<QPushButton>(&w, "bEstadoSat")->click();
        auto *cancelar = Control<QPushButton>(&w, "bCancelarFondo");
        QTRY_VERIFY(!cancelar->isHidden());
        // Waits until both requests have reached the server, so the cancel meets queries that are
        // waiting for a reply and not ones still to be sent.
        QTRY_COMPARE(servidor.peticiones().size(), 2);
        QElapsedTimer reloj;
        // Started right before the click, so the limit of 5000 ms measures the cancel alone and
        // not the opening or the selection.
        reloj.start();
        cancelar->click();
        QTRY_VERIFY(Control<QWidget>(&w, "Panel25")->isHidden());
        QVERIFY(reloj.elapsed() < 5000);
        // The notice with the counts belongs to a finished run; a cancelled one ends with neither
        // a notice nor an error.
        QVERIFY(buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }
};

QTEST_MAIN(EstadoVentana)
#include "estado_ventana_test.moc"
