// The page " E-mail ": directory, "Conectar +" against a real local server,
// the mailing run and the log mail at "Desconectar - ".

#include "Ayuda.h"
#include "shell/Rutas.h"

// The local SMTP server of the mail tests, shared rather than copied.
#include "../mail/ServidorPrueba.cpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace prueba_ventana;
using prueba_correo::OpcionesServidor;
using prueba_correo::ServidorSmtp;

// Drives the mail page of the window by its controls against an SMTP server started on this
// machine, and checks labels, buttons, warnings and the messages the server received. The tests
// share a temporary folder with three receipts but each makes its own window, which Abre must open
// on that folder before the page can be used. Where an account is needed, Cuenta fills it in, and
// the password given decides whether the server accepts it. Buzon collects the dialogs, so a test
// reads them as data instead of waiting for a person.
class CorreoVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString cfg_;
    QByteArray cfgAntes_;
    // Tells a missing file from an empty one: cfgAntes_ is empty in both cases, but only the
    // second has to be written back.
    bool habiaCfg_ = false;

    // Types the account into the window as a user would. Only the port and the password vary: the
    // port is the one the test server got, and an empty, wrong or right password chooses the case
    // under test.
    void Cuenta(TForm11 &w, int puerto, const QString &password)
    {
        Control<QLineEdit>(&w, "edHost")->setText(QStringLiteral("127.0.0.1"));
        Control<QLineEdit>(&w, "edPuerto")->setText(QString::number(puerto));
        Control<QLineEdit>(&w, "edUsuario")->setText(QStringLiteral("nominas"));
        Control<QLineEdit>(&w, "edPassword")->setText(password);
        Control<QLineEdit>(&w, "edQuienManda")->setText(QStringLiteral("nominas@empresa.mx"));
        Control<QLineEdit>(&w, "edAsunto")->setText(QStringLiteral("Recibo de nómina"));
        // The test server has no TLS; 127.0.0.1 is a local relay, which may
        // take a password in plain text.
        Control<QRadioButton>(&w, "rbTlsNo")->setChecked(true);
    }

    // The document pages, " E-mail " among them, open with the first scan.
    void Abre(TForm11 &w) { prueba_ventana::Abre(w, dir_.filePath(QStringLiteral("recibos"))); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // A successful connection makes the window write mail_cfg.txt beside
        // the program at shutdown; it is put back as it was afterwards.
        cfg_ = DirConfiguracion() + QStringLiteral("mail_cfg.txt");
        QFile f(cfg_);
        habiaCfg_ = f.open(QIODevice::ReadOnly);
        cfgAntes_ = habiaCfg_ ? f.readAll() : QByteArray();
        // The receipts differ only in the RFC of the person paid, and each file is named after it.
        // The tests choose which of these RFCs to put in the directory and so know which receipts
        // can be mailed.
        for (const char *rfc : {"GOMJ850312AB1", "NADI850312AB1", "PENA850312AB1"})
            QVERIFY(
                Escribe(dir_.filePath(QStringLiteral("recibos/%1.xml").arg(QLatin1String(rfc))),
                        Caso(QStringLiteral("n12_cfdi33"), {QStringLiteral("--rfc-receptor"), QLatin1String(rfc)})));
        QVERIFY(!prueba_correo::Certificados().isEmpty());
    }

    void cleanupTestCase()
    {
        // Removed first and in any case, so that a file that did not exist before the tests does
        // not stay behind.
        QFile::remove(cfg_);
        if (habiaCfg_)
            QVERIFY(Escribe(cfg_, cfgAntes_));
    }

    void estadoInicial()
    {
        TForm11 w;
        Abre(w);
        QCOMPARE(Control<QLabel>(&w, "st2")->text(), QStringLiteral("Desconectado"));
        QVERIFY(Control<QPushButton>(&w, "bConectar")->isEnabled());
        QVERIFY(!Control<QPushButton>(&w, "bDesconectar")->isEnabled());
        QVERIFY(!Control<QPushButton>(&w, "bEnviar")->isEnabled());
        // isHidden() tells whether the button itself was hidden. isVisible() would be false on any
        // page that is not in front, and would prove nothing here.
        QVERIFY(Control<QPushButton>(&w, "bEnviar")->isHidden());
        QVERIFY(!Control<QPushButton>(&w, "bEnviar2")->isEnabled());
        QVERIFY(Control<QPushButton>(&w, "bProbar")->isEnabled());
        QVERIFY(Control<QPushButton>(&w, "Button13")->isHidden());
        QVERIFY(Control<QCheckBox>(&w, "chkIncluirHtml")->isChecked());
        QCOMPARE(Control<QLineEdit>(&w, "edDelay")->text(), QStringLiteral("0"));
        QCOMPARE(Control<QComboBox>(&w, "ComboBox1")->currentText(), QStringLiteral("Default"));
        // A new account encrypts; the warning shows only while TLS is "No".
        QVERIFY(Control<QRadioButton>(&w, "rbTlsRequerido")->isChecked());
        QCOMPARE(Control<QLineEdit>(&w, "edPuerto")->text(), QStringLiteral("587"));
        QVERIFY(Control<QLabel>(&w, "lbTlsNo")->isHidden());
        // The three steps go from required TLS to none and on to explicit TLS, so the warning is
        // seen to appear and to go away again.
        Control<QRadioButton>(&w, "rbTlsNo")->click();
        QVERIFY(!Control<QLabel>(&w, "lbTlsNo")->isHidden());
        Control<QRadioButton>(&w, "rbTlsExplicito")->click();
        QVERIFY(Control<QLabel>(&w, "lbTlsNo")->isHidden());
        QCOMPARE(Control<QPlainTextEdit>(&w, "Memo4")->toPlainText(), QStringLiteral("RFC,E-mail,Nombre(s)"));
    }

    void faltanDatosYListaVacia()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w);
        // Everything but the password is filled in, so the warning can only come from the missing
        // password. It is compared right after the click, without waiting for any network reply.
        Cuenta(w, 25, QString());
        Control<QPushButton>(&w, "bConectar")->click();
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso),
                 QStringList{QStringLiteral("Necesita dar los datos de su servidor de correo.")});
        QCOMPARE(Control<QLabel>(&w, "st2")->text(), QStringLiteral("Desconectado"));

        // A run without the sender's address stops before anything.
        Control<QLineEdit>(&w, "edQuienManda")->clear();
        Control<QPushButton>(&w, "bProbar")->click();
        // The mailbox still holds the first warning, so this one is at index 1. value() gives an
        // empty string if it never came, which fails the comparison instead of reading past the
        // end.
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso).value(1),
                 QStringLiteral("Es necesario poner el correo de quien envia."));
        // An empty log shows that the run stopped before it wrote its first line.
        QVERIFY(Control<QPlainTextEdit>(&w, "Memo3")->toPlainText().isEmpty());
    }

    void passwordEquivocadaSeDiceAlConectar()
    {
        ServidorSmtp s(OpcionesServidor{
            QStringLiteral("no"), false, QStringLiteral("nominas"), QStringLiteral("clave"), {}, false});
        QVERIFY(s.listo());
        Buzon buzon;
        TForm11 w;
        Abre(w);
        // The server knows the user nominas with the password "clave"; only the password sent here
        // is different.
        Cuenta(w, s.puerto(), QStringLiteral("otra"));
        Control<QPushButton>(&w, "bConectar")->click();
        // The connection is tried in the background, so the warning arrives some time after
        // click() returns.
        QTRY_VERIFY_WITH_TIMEOUT(!buzon.textos(dialogos::Tipo::Aviso).isEmpty(), 20000);
        const QString aviso = buzon.textos(dialogos::Tipo::Aviso).first();
        // Only the beginning is fixed text. The cause reported by the mail code comes somewhere
        // after it and is looked for separately.
        QVERIFY2(aviso.startsWith(QStringLiteral("No hay comunicación con el Host: 127.0.0.1\r\r"
                                                 "Probablemente su computadora no tiene acceso a Internet.")),
                 qPrintable(aviso));
        QVERIFY2(aviso.contains(QStringLiteral("usuario o contraseña incorrectos")), qPrintable(aviso));
        // The password that was typed must not be repeated in the warning.
        QVERIFY(!aviso.contains(QStringLiteral("otra")));
        QCOMPARE(Control<QLabel>(&w, "st2")->text(), QStringLiteral("Desconectado"));
        // After a failure the page is back in its first state: the user can try again, but cannot
        // send.
        QVERIFY(Control<QPushButton>(&w, "bConectar")->isEnabled());
        QVERIFY(!Control<QPushButton>(&w, "bEnviar2")->isEnabled());
    }

    // Connect, mail the selection (one RFC not in the directory), then the log
    // mail at "Desconectar - ".
    void envioCompletoYBitacora()
    {
        ServidorSmtp s(OpcionesServidor{
            QStringLiteral("no"), false, QStringLiteral("nominas"), QStringLiteral("clave"), {}, false});
        QVERIFY(s.listo());
        Buzon buzon;
        TForm11 w;
        Abre(w);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        // The label is the sign that all three files are selected; the run further down mails what
        // is selected at that moment.
        QTRY_COMPARE(Control<QLabel>(&w, "Label19")->text(), QStringLiteral("Archivos seleccionados: 3"));

        Cuenta(w, s.puerto(), QStringLiteral("clave"));
        Control<QPushButton>(&w, "bConectar")->click();
        QTRY_COMPARE_WITH_TIMEOUT(Control<QLabel>(&w, "st2")->text(), QStringLiteral("Conectado"), 20000);
        // Checked before any other step, so the next comparison can expect a list with exactly one
        // warning.
        QVERIFY(buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        QVERIFY(!Control<QPushButton>(&w, "bEnviar")->isHidden());
        QVERIFY(Control<QPushButton>(&w, "bDesconectar")->isEnabled());
        QVERIFY(!Control<QPushButton>(&w, "bConectar")->isEnabled());

        // "Envia Correo Electronico" with the header line alone.
        Control<QPushButton>(&w, "bEnviar")->click();
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso), QStringList{QStringLiteral("La lista de correos esta vacia.")});
        // A refused click ends on tab 0, where the list has to be filled in; the accepted click
        // below ends on tab 2 and enables bEnviar2.
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl6")->currentIndex(), 0);
        // Two of the three selected RFCs get an address. NADI850312AB1 is left out on purpose, so
        // the run must skip it with a line in the log and send two messages.
        Control<QPlainTextEdit>(&w, "Memo4")
            ->setPlainText(QStringLiteral(
                "RFC,E-mail,Nombre(s)\nGOMJ850312AB1,jose@empresa.mx,José\nPENA850312AB1,maria@empresa.mx,María"));
        Control<QPushButton>(&w, "bEnviar")->click();
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl6")->currentIndex(), 2);
        QVERIFY(Control<QPushButton>(&w, "bEnviar2")->isEnabled());
        Control<QPushButton>(&w, "bEnviar2")->click();
        auto *memo3 = Control<QPlainTextEdit>(&w, "Memo3");
        // "Fin." marks the end of the log; the totals may not be there before it.
        QTRY_VERIFY_WITH_TIMEOUT(memo3->toPlainText().contains(QStringLiteral("Fin.")), 30000);
        // Button13 is hidden at the start and has to be hidden again once the run is over.
        QTRY_VERIFY(Control<QPushButton>(&w, "Button13")->isHidden());
        const QString log = memo3->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("No tenemos el correo de: NADI850312AB1")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Total de mensajes enviados: 2")), qPrintable(log));
        // The total in the log is what the window claims; this counts what the server received.
        QCOMPARE(s.espera(2).size(), size_t(2));

        Control<QPushButton>(&w, "bDesconectar")->click();
        // Disconnecting also sends the log, so the label may take a while to change.
        QTRY_COMPARE_WITH_TIMEOUT(Control<QLabel>(&w, "st2")->text(), QStringLiteral("Desconectado"), 20000);
        // The server's list keeps growing: the two receipts are at 0 and 1, and the log mail is at
        // 2. The size is compared first because QCOMPARE leaves the test on a mismatch, before
        // m[2] is read.
        const auto m = s.espera(3);
        QCOMPARE(m.size(), size_t(3));
        // The subject is "Bitacora, " and the text of edAsunto. The log goes to the address in
        // edQuienManda, so the sender receives it.
        QCOMPARE(m[2].value(QStringLiteral("asunto")).toString(), QStringLiteral("Bitacora, Recibo de nómina"));
        QCOMPARE(m[2].value(QStringLiteral("para")).toString(), QStringLiteral("nominas@empresa.mx"));
        QVERIFY(!Control<QPushButton>(&w, "bEnviar2")->isEnabled());
        QVERIFY(Control<QPushButton>(&w, "bConectar")->isEnabled());
        // The configuration is written as the window shuts down, so the window must be closed
        // before the file is looked for.
        w.close();
        QVERIFY(QFileInfo::exists(cfg_));
        QFile f(cfg_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole file is searched, so the password may not appear as plain text under any key.
        QVERIFY(!f.readAll().contains("clave"));
    }

    void leerYGuardarDirectorio()
    {
        const QString ruta = dir_.filePath(QStringLiteral("dir16.txt"));
        const QString t = QStringLiteral("RFC,E-mail,Nombre(s)\r\nGOMJ850312AB1,jose@empresa.mx,José Peña\r\n");
        // Builds UTF-16 text behind the byte order mark FF FE. size() counts 16-bit units, hence
        // twice as many bytes: the "é" of José is one unit and takes two. utf16() uses the byte
        // order of the machine, which agrees with this mark on a little-endian one.
        QVERIFY(Escribe(ruta, QByteArray("\xFF\xFE", 2)
                                  + QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2)));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        f.close();
        Buzon buzon;
        TForm11 w;
        Abre(w);
        // The mailbox answers the file dialog with this path, so it must be set before the click
        // that opens the dialog.
        buzon.ruta = ruta;
        Control<QPushButton>(&w, "Button10")->click();
        // In the box the lines are joined by a single line feed, and the line end after the last
        // entry does not become an empty line.
        QCOMPARE(Control<QPlainTextEdit>(&w, "Memo4")->toPlainText(),
                 QStringLiteral("RFC,E-mail,Nombre(s)\nGOMJ850312AB1,jose@empresa.mx,José Peña"));
        const QString copia = dir_.filePath(QStringLiteral("copia.txt"));
        buzon.ruta = copia;
        Control<QPushButton>(&w, "Button12")->click();
        QFile c(copia);
        QVERIFY(c.open(QIODevice::ReadOnly));
        // Reading and saving must give back the same bytes: the mark, the encoding, the CR LF
        // pairs and the final line end, although the box shows none of them.
        QCOMPARE(c.readAll(), original);
    }

    // The test run needs no connection: the pages go beside the XML files.
    void pruebaSinEnviar()
    {
        Buzon buzon;
        TForm11 w;
        Abre(w);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        QTRY_COMPARE(Control<QLabel>(&w, "Label19")->text(), QStringLiteral("Archivos seleccionados: 3"));
        Control<QPlainTextEdit>(&w, "Memo4")
            ->setPlainText(QStringLiteral("RFC,E-mail,Nombre(s)\nPENA850312AB1,maria@empresa.mx,María"));
        // The sender's address is needed even when nothing is sent; without it bProbar only gives
        // a warning.
        Control<QLineEdit>(&w, "edQuienManda")->setText(QStringLiteral("nominas@empresa.mx"));
        // The page looked for at the end must be written even with this box unchecked.
        Control<QCheckBox>(&w, "chkIncluirHtml")->setChecked(false);
        Control<QPushButton>(&w, "bProbar")->click();
        auto *memo3 = Control<QPlainTextEdit>(&w, "Memo3");
        QTRY_VERIFY_WITH_TIMEOUT(memo3->toPlainText().contains(QStringLiteral("Fin.")), 30000);
        // Three files are selected but only PENA850312AB1 has an address, so the total is 1. The
        // test run counts it as sent although there is no server.
        QVERIFY(memo3->toPlainText().contains(QStringLiteral("Total de mensajes enviados: 1")));
        QVERIFY(QFileInfo::exists(dir_.filePath(QStringLiteral("recibos/PENA850312AB1.html"))));
    }
};

QTEST_MAIN(CorreoVentana)
#include "correo_test.moc"
