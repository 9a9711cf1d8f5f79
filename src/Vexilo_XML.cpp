// vexilo-xml [--carpeta DIR] [CARPETA|ARCHIVO.xml] [RFC_EMISOR|-] [RFC_RECEPTOR|-]

#include "Vexilo_prin.h"
#include "shell/Ayudas.h"
#include "shell/MensajesQt.h"
#include "shell/RutaBytes.h"
#include "shell/Rutas.h"
#include "ventana/Aplicacion.h"
#include "ventana/Dialogos.h"
#include "ventana/LineaOrdenes.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    FiltraMensajesPlataforma();
    AplicacionVexilo app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexilo XML"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vexilo XML"));
    // The desktop ties the window to its menu entry and icon by these names.
    QApplication::setDesktopFileName(QStringLiteral("io.github.vexilo.VexiloXML"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vexilo-xml")));
    // Amounts in the documents are written with a point whatever the
    // desktop's regional settings say; QApplication has just taken them.
    FijaFormatoNumeros();

    // From argv, which QApplication has left without its own options: a file
    // name that is not UTF-8 must still open.
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << RutaDeBytes(QByteArray(argv[i]));
    const OpcionesInicio opciones = LeeLineaDeOrdenes(argumentos);
    if (!opciones.error.isEmpty()) {
        dialogos::Error(
            nullptr,
            opciones.error
                + QStringLiteral(
                    "\rUso: vexilo-xml [--carpeta DIR] [CARPETA|ARCHIVO.xml] [RFC_EMISOR|-] [RFC_RECEPTOR|-]"));
        return 2;
    }
    // Without its data the window would open with empty pages and fail later
    // on every original string: a broken install is told at once.
    const QString faltan = ErrorDatos();
    if (!faltan.isEmpty()) {
        dialogos::Error(nullptr, faltan);
        return 2;
    }
    TForm11 ventana(opciones);
    ventana.show();
    return app.exec();
}
