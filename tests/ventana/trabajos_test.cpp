// The window's one runner of long work: every job stops on "Cancelar" and on
// Esc and gives the window back; the confirmation of the batch PDF is asked
// on the window's thread while the job waits; an exception ends its job with
// a box; closing the window during a silent "Conectar +" returns at once.

#include "Ayuda.h"
#include "ventana/TablaGrid.h"
#include "ventana/TrabajoFondo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace prueba_ventana;

namespace {

void Pagina(TForm11 &w, const char *pagina)
{
    Control<QTabWidget>(&w, "AdvPageControl2")->setCurrentWidget(Control<QWidget>(&w, pagina));
}

// Nothing runs: no panel, no wait cursor.
bool Libre(TForm11 &w)
{
    return Control<QWidget>(&w, "Panel25")->isHidden() && Control<QWidget>(&w, "AdvWii")->isHidden()
           && QApplication::overrideCursor() == nullptr;
}

QStringList Archivos(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A loopback port that accepts connections (the system completes them) and
// never says a word.
struct ServidorMudo
{
    int fd = -1;
    int puerto = 0;
    ServidorMudo()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), n) != 0 || ::listen(fd, 4) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            return;
        puerto = ntohs(a.sin_port);
    }
    ~ServidorMudo()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A runner over a panel of its own, as the window has one.
struct Panel
{
    QWidget panel;
    QProgressBar *barra = new QProgressBar(&panel);
    TTrabajoFondo fondo{&panel, barra};
    Panel()
    {
        auto *l = new QHBoxLayout(&panel);
        l->addWidget(barra);
        panel.hide();
    }
};

}  // namespace

class Trabajos : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString muchos_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        muchos_ = dir_.filePath(QStringLiteral("muchos"));
        QVERIFY(EscribeCopias(muchos_, 3000));
    }

    // Each job of the window, stopped just after it starts by the panel's
    // "Cancelar" or by Esc: nothing half-written is left, no error is shown,
    // the panel and the cursor go and the command can be given again.
    void cancela_data()
    {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<bool>("conEsc");
        for (const char *t : {"sumar", "duplicados", "copiar", "zip", "xlsx", "txt", "pdf", "correo", "busqueda"}) {
            QTest::addRow("%s, Cancelar", t) << QString::fromLatin1(t) << false;
            QTest::addRow("%s, Esc", t) << QString::fromLatin1(t) << true;
        }
    }

    void cancela()
    {
        QFETCH(QString, trabajo);
        QFETCH(bool, conEsc);
        QTemporaryDir salida;
        QVERIFY(salida.isValid());
        Buzon buzon;
        TForm11 w;
        Abre(w, muchos_);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        QTRY_VERIFY(Libre(w));

        const QString zip = salida.filePath(QStringLiteral("r.zip"));
        const QString xlsx = salida.filePath(QStringLiteral("r.xlsx"));
        const QString txt = salida.filePath(QStringLiteral("r.txt"));
        QPushButton *boton = nullptr;
        if (trabajo == QLatin1String("sumar")) {
            boton = Control<QPushButton>(&w, "bSumar");
        } else if (trabajo == QLatin1String("duplicados")) {
            boton = Control<QPushButton>(&w, "Button11");
        } else if (trabajo == QLatin1String("copiar")) {
            buzon.ruta = salida.path();
            boton = Control<QPushButton>(&w, "bCopiar");
        } else if (trabajo == QLatin1String("zip")) {
            buzon.ruta = zip;
            boton = Control<QPushButton>(&w, "bZip");
        } else if (trabajo == QLatin1String("xlsx")) {
            buzon.ruta = xlsx;
            boton = Control<QPushButton>(&w, "Button8");
        } else if (trabajo == QLatin1String("txt")) {
            // The TXT waits for the summary that is still being filled.
            buzon.ruta = txt;
            Pagina(w, "AdvTabSheet3");
            boton = Control<QPushButton>(&w, "Button16");
        } else if (trabajo == QLatin1String("pdf")) {
            buzon.ruta = salida.path();
            buzon.respuesta = QStringLiteral("si");  // empty the folder first; then yes, cancel
            boton = Control<QPushButton>(&w, "bGeneraPDF");
        } else if (trabajo == QLatin1String("correo")) {
            Control<QLineEdit>(&w, "edQuienManda")->setText(QStringLiteral("nominas@empresa.mx"));
            Control<QLineEdit>(&w, "edDelay")->setText(QStringLiteral("1000"));
            boton = Control<QPushButton>(&w, "bProbar");
        } else {
            boton = Control<QPushButton>(&w, "Button1");
        }
        QVERIFY(boton);
        if (trabajo == QLatin1String("busqueda")) {
            QVERIFY(w.EligeRaiz(muchos_));
            QVERIFY(w.BuscandoArchivos());
        } else {
            boton->click();
            QVERIFY(!Libre(w));
        }
        if (conEsc) {
            QTest::keyClick(&w, Qt::Key_Escape);
        } else {
            auto *cancelar = Control<QPushButton>(&w, "bCancelarFondo");
            // The scan tells of itself with its own spinner and "Cancelar".
            if (trabajo == QLatin1String("busqueda"))
                cancelar = Control<QPushButton>(&w, "bCancelar");
            QVERIFY(cancelar->isVisible());
            QTest::mouseClick(cancelar, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Libre(w) && !w.BuscandoArchivos(), 10000);
        QTest::qWait(50);  // nothing more arrives afterwards
        QVERIFY2(buzon.textos(dialogos::Tipo::Error).isEmpty(),
                 qPrintable(buzon.textos(dialogos::Tipo::Error).join(QLatin1Char('\n'))));
        QVERIFY(boton->isEnabled());

        if (trabajo == QLatin1String("sumar")) {
            QVERIFY(!w.LineasHtml().join(QString()).contains(QStringLiteral("TOTALES")));
        } else if (trabajo == QLatin1String("duplicados")) {
            QVERIFY(buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        } else if (trabajo == QLatin1String("copiar")) {
            // A copy stops between files: what is there is whole.
            const QStringList copiados = Archivos(salida.path());
            QVERIFY(copiados.size() < 3000);
            const QByteArray original = Caso(QStringLiteral("n12_cfdi33"));
            for (const QString &c : copiados) {
                QFile f(salida.filePath(c));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.size(), qint64(original.size()));
            }
        } else if (trabajo == QLatin1String("pdf")) {
            QVERIFY(buzon.textos(dialogos::Tipo::Pregunta).contains(QStringLiteral("Desea Cancelar ?")));
            // The batch stops between receipts (and joins those it made):
            // every PDF there is whole.
            const QStringList pdfs = Archivos(salida.path());
            QVERIFY(pdfs.size() < 3000);
            for (const QString &nombre : pdfs) {
                QFile f(salida.filePath(nombre));
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray pdf = f.readAll();
                QVERIFY2(pdf.startsWith("%PDF") && pdf.right(32).contains("%%EOF"), qPrintable(nombre));
            }
            QVERIFY(Control<QPushButton>(&w, "bCancelar")->isHidden());
        } else if (trabajo == QLatin1String("correo")) {
            QVERIFY(Control<QPushButton>(&w, "Button13")->isHidden());
            const QString log = Control<QPlainTextEdit>(&w, "Memo3")->toPlainText();
            QVERIFY(log.count(QStringLiteral("No tenemos el correo de: ")) < 3000);
        } else if (trabajo == QLatin1String("busqueda")) {
            QVERIFY(Control<QPushButton>(&w, "bCancelar")->isHidden());
            QVERIFY(Control<QWidget>(&w, "AdvPageControl3")->isEnabled());
        } else {
            // The exports: no file, not even a temporary one.
            QCOMPARE(Archivos(salida.path()), QStringList());
            QVERIFY(buzon.textos(dialogos::Tipo::Aviso).filter(QStringLiteral("Ha sido exportado")).isEmpty());
        }
    }

    // "Desea Cancelar ?" is asked on the window's thread while the job waits
    // at its next check; "No" lets it go on, "Sí" stops it there.
    void preguntaMientrasEspera()
    {
        Panel p;
        std::atomic<int> pasos{0};
        QList<bool> detenido, enHiloVentana;
        int respuestas = 0;
        dialogos::FijaContestador([&](dialogos::Tipo tipo, const QString &texto) {
            if (tipo != dialogos::Tipo::Pregunta || texto != QStringLiteral("Desea Cancelar ?"))
                return QString();
            enHiloVentana << (QThread::currentThread() == qApp->thread());
            QThread::msleep(30);
            const int antes = pasos;
            QThread::msleep(60);
            detenido << (pasos == antes);
            return ++respuestas == 1 ? QStringLiteral("no") : QStringLiteral("si");
        });
        TTrabajoFondo::Opciones op;
        op.pregunta = QStringLiteral("Desea Cancelar ?");
        std::optional<int> fin;
        QVERIFY(p.fondo.corre<int>(
            [&pasos](TTrabajoFondo::Estado &e) {
                while (e.sigue(pasos, 0)) {
                    ++pasos;
                    QThread::msleep(1);
                }
                return int(pasos);
            },
            [&fin](int n) { fin = n; }, op));
        QTRY_VERIFY(pasos > 5);
        p.fondo.cancela();  // "No": the job goes on
        const int trasNo = pasos;
        QTRY_VERIFY(pasos > trasNo + 5);
        QVERIFY(!fin);
        p.fondo.cancela();  // "Sí"
        QTRY_VERIFY(fin.has_value());
        dialogos::FijaContestador({});
        QCOMPARE(enHiloVentana, (QList<bool>{true, true}));
        QCOMPARE(detenido, (QList<bool>{true, true}));
        QVERIFY(p.panel.isHidden());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // An exception in a job, or in what the window does with its result,
    // ends that job with its reason in a box; the runner goes on with the
    // next one.
    void excepcion()
    {
        Panel p;
        QStringList errores;
        dialogos::FijaContestador([&](dialogos::Tipo tipo, const QString &texto) {
            if (tipo == dialogos::Tipo::Error)
                errores << texto;
            return QString();
        });
        bool entregado = false, abandonado = false;
        TTrabajoFondo::Opciones op;
        op.titulo = QStringLiteral("No se pudo comprimir");
        op.alAbandonar = [&abandonado] { abandonado = true; };
        QVERIFY(p.fondo.corre<int>([](TTrabajoFondo::Estado &) -> int { throw std::runtime_error("el disco se fue"); },
                                   [&entregado](int) { entregado = true; }, op));
        QVERIFY(p.fondo.pendiente());
        p.fondo.espera();
        QCOMPARE(errores, QStringList{QStringLiteral("No se pudo comprimir\nEl disco se fue")});
        QVERIFY(!entregado);
        QVERIFY(abandonado);
        QVERIFY(p.panel.isHidden());
        QVERIFY(QApplication::overrideCursor() == nullptr);

        QVERIFY(p.fondo.corre<int>([](TTrabajoFondo::Estado &) { return 7; },
                                   [](int) { throw std::runtime_error("la ventana no pudo mostrarlo"); }));
        p.fondo.espera();
        QCOMPARE(errores.size(), 2);
        QVERIFY(errores[1].contains(QStringLiteral("la ventana no pudo mostrarlo")));

        int n = 0;
        QVERIFY(p.fondo.corre<int>([](TTrabajoFondo::Estado &) { return 7; }, [&n](int r) { n = r; }));
        p.fondo.espera();
        QCOMPARE(n, 7);
        dialogos::FijaContestador({});
    }

    // One command at a time; the window's own work (a table fill) lets a
    // command wait its turn; "Cancelar" drops what waits as well.
    void unoALaVez()
    {
        Panel p;
        auto largo = [](TTrabajoFondo::Estado &e) {
            while (e.sigue())
                QThread::msleep(2);
            return 0;
        };
        QStringList orden;
        TTrabajoFondo::Opciones automatico;
        automatico.automatico = true;
        p.fondo.encola<int>(
            largo, [&orden](int) { orden << "llenado"; }, automatico);
        QVERIFY(!p.fondo.ocupado());
        bool abandonado = false;
        TTrabajoFondo::Opciones op;
        op.alAbandonar = [&abandonado] { abandonado = true; };
        QVERIFY(p.fondo.corre<int>([](TTrabajoFondo::Estado &) { return 0; }, [&orden](int) { orden << "suma"; }, op));
        QVERIFY(p.fondo.ocupado());
        QVERIFY(!p.fondo.corre<int>([](TTrabajoFondo::Estado &) { return 0; }, [&orden](int) { orden << "otra"; }));
        p.fondo.cancela();
        p.fondo.espera();
        QCOMPARE(orden, QStringList{"llenado"});
        QVERIFY(abandonado);
        QVERIFY(p.panel.isHidden());
    }

    // "Conectar +" against a server that accepts and never greets: Esc ends
    // the wait, and closing the window returns within two seconds.
    void conexionMuda_data()
    {
        QTest::addColumn<bool>("cierra");
        QTest::newRow("Esc") << false;
        QTest::newRow("cerrar la ventana") << true;
    }

    void conexionMuda()
    {
        QFETCH(bool, cierra);
        ServidorMudo mudo;
        QVERIFY(mudo.puerto > 0);
        Buzon buzon;
        auto *w = new TForm11;
        // The document pages, " E-mail " among them, open with the first scan.
        QTemporaryDir vacia;
        Abre(*w, vacia.path());
        Control<QLineEdit>(w, "edHost")->setText(QStringLiteral("127.0.0.1"));
        Control<QLineEdit>(w, "edPuerto")->setText(QString::number(mudo.puerto));
        Control<QLineEdit>(w, "edUsuario")->setText(QStringLiteral("nominas"));
        Control<QLineEdit>(w, "edPassword")->setText(QStringLiteral("secreto"));
        auto *conectar = Control<QPushButton>(w, "bConectar");
        QVERIFY(conectar->isEnabled());
        conectar->click();
        QVERIFY(!conectar->isEnabled());
        QTest::qWait(300);  // waiting for the greeting now
        QVERIFY(w->OcupadoCorreo());
        QElapsedTimer reloj;
        reloj.start();
        if (cierra) {
            QVERIFY(w->close());
            delete w;
            QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
        } else {
            QTest::keyClick(w, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!w->OcupadoCorreo(), 2000);
            QVERIFY(conectar->isEnabled());
            // A cancel is no failure to report.
            QVERIFY(buzon.textos(dialogos::Tipo::Aviso).isEmpty());
            delete w;
        }
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
};

QTEST_MAIN(Trabajos)
#include "trabajos_test.moc"
