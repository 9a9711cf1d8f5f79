/*
 * Sums and look-ups over the per-type maps of one employee's totals, worked out afresh on each
 * call, so that they follow the maps as receipts are added.
 */
#include "anual/TotalesEmpleado.h"

#include <algorithm>

Importe TotalesEmpleado::totalGravado() const
{
    Importe m;
    for (const auto &[k, v] : percepciones)
        m += v.gravado;
    return m;
}

Importe TotalesEmpleado::totalExento() const
{
    Importe m;
    for (const auto &[k, v] : percepciones)
        m += v.exento;
    return m;
}

Importe TotalesEmpleado::totalDeducciones() const
{
    Importe m;
    for (const auto &[k, v] : deducciones)
        m += v.total();
    return m;
}

Importe TotalesEmpleado::totalOtrosPagos() const
{
    Importe m;
    for (const auto &[k, v] : otrosPagos)
        m += v;
    return m;
}

Importe TotalesEmpleado::deduccion(int tipo) const
{
    // find, not operator[]: the method is const, and a type never paid counts as zero.
    auto it = deducciones.find(tipo);
    return it == deducciones.end() ? Importe() : it->second.total();
}

Importe TotalesEmpleado::otroPago(int tipo) const
{
    auto it = otrosPagos.find(tipo);
    return it == otrosPagos.end() ? Importe() : it->second;
}

int TotalesEmpleado::mesesConPago() const
{
    // Counts months with a receipt, whatever its amount; the result runs from 0 to 12.
    return int(std::count_if(recibosPorMes.begin(), recibosPorMes.end(), [](int n) { return n > 0; }));
}
