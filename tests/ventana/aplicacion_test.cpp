// The window program's application object: an exception that leaves a
// click's handler is shown in a box and the program goes on.

#include "ventana/Aplicacion.h"
#include "ventana/Dialogos.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

class Aplicacion : public QObject
{
    Q_OBJECT

private slots:
    void excepcionEnUnClic()
    {
        QStringList errores;
        dialogos::FijaContestador([&errores](dialogos::Tipo tipo, const QString &texto) {
            if (tipo == dialogos::Tipo::Error)
                errores << texto;
            return QString();
        });
        QPushButton boton(QStringLiteral("Sumar +"));
        int clics = 0;
        connect(&boton, &QPushButton::clicked, this, [&clics] {
            if (++clics == 1)
                throw std::runtime_error("no se pudo preparar la suma");
        });
        boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boton));
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(errores.size(), 1);
        QVERIFY2(errores[0].contains(QStringLiteral("no se pudo preparar la suma")), qPrintable(errores[0]));
        // The button and the program go on.
        QTest::mouseClick(&boton, Qt::LeftButton);
        QCOMPARE(clics, 2);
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
