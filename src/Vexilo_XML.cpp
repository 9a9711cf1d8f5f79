// vexilo-xml [--carpeta DIR] [RFC_EMISOR|-] [RFC_RECEPTOR|-]

#include "Vexilo_prin.h"
#include "shell/Ayudas.h"
#include "shell/MensajesQt.h"
#include "ventana/Dialogos.h"
#include "ventana/LineaOrdenes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FiltraMensajesPlataforma();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexilo XML"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vexilo XML"));
    // Amounts in the documents are written with a point whatever the
    // desktop's regional settings say; QApplication has just taken them.
    FijaFormatoNumeros();

    const OpcionesInicio opciones = LeeLineaDeOrdenes(QApplication::arguments().mid(1));
    if (!opciones.error.isEmpty()) {
        dialogos::Error(nullptr,
                        opciones.error
                            + QStringLiteral("\rUso: vexilo-xml [--carpeta DIR] [RFC_EMISOR|-] [RFC_RECEPTOR|-]"));
        return 2;
    }
    TForm11 ventana(opciones);
    ventana.show();
    return app.exec();
}
