/*
 * Turns a run's outcome into its exit status; the first test that matches wins.
 */
#include "cli/Desenlace.h"

int EstadoDeSalida(const Desenlace &d)
{
    if (d.senal > 0)
        return 128 + d.senal;
    if (d.fallo != Fallo::Ninguno)
        return int(EstadoSalida::Fallido);
    // Inacabado() has 0 inputs and 1 unreadable, so it passes by here and gives 1.
    if (d.entradas > 0 && d.ilegibles >= d.entradas)
        return int(EstadoSalida::Fallido);
    if (d.ilegibles > 0 || d.reportados > 0)
        return int(EstadoSalida::Incompleto);
    return int(EstadoSalida::Completo);
}
