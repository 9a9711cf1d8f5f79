// The window program's application object: an exception that leaves a
// handler run by the event loop (a click's slot) is shown in a box and the
// program goes on.

#include "ventana/Aplicacion.h"
#include "ventana/Dialogos.h"

#include <QTest>

#include <stdexcept>

class Aplicacion : public QObject
{
    Q_OBJECT

private slots:
    void excepcionEnUnaOrden()
    {
        QStringList errores;
        dialogos::FijaContestador([&errores](dialogos::Tipo tipo, const QString &texto) {
            if (tipo == dialogos::Tipo::Error)
                errores << texto;
            return QString();
        });
        // A handler run from the event queue, as a click's slot is.  (A real
        // mouse click would do, but Qt's pointer-event code leaks its event
        // point when an exception passes through it, which the leak checker
        // of the sanitizer run reports.)
        QObject receptor;
        int llamadas = 0;
        auto orden = [&llamadas] {
            if (++llamadas == 1)
                throw std::runtime_error("no se pudo preparar la suma");
        };
        QMetaObject::invokeMethod(&receptor, orden, Qt::QueuedConnection);
        QTRY_COMPARE(llamadas, 1);
        QCOMPARE(errores.size(), 1);
        QVERIFY2(errores[0].contains(QStringLiteral("no se pudo preparar la suma")), qPrintable(errores[0]));
        // The event loop and the program go on.
        QMetaObject::invokeMethod(&receptor, orden, Qt::QueuedConnection);
        QTRY_COMPARE(llamadas, 2);
        QCOMPARE(errores.size(), 1);
        dialogos::FijaContestador({});
    }
};

int main(int argc, char **argv)
{
    AplicacionVexilo app(argc, argv);
    Aplicacion prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "aplicacion_test.moc"
