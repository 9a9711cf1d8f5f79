/*
 * Passes events on to Qt and shows an exception that escapes a handler in an error box, so that it
 * does not unwind through the event loop.
 */
#include "ventana/Aplicacion.h"

#include "shell/ErrorMotivo.h"
#include "ventana/Dialogos.h"

#include <exception>

AplicacionVexilo::AplicacionVexilo(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool AplicacionVexilo::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception &e) {
        dialogos::Error(activeWindow(), TextoError(e));
    } catch (...) {
        dialogos::Error(activeWindow(), QStringLiteral("Error inesperado; la orden se detuvo."));
    }
    // Reports the event as not handled.
    return false;
}
