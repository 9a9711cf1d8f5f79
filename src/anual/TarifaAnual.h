#pragma once
// The annual ISR tariff (art. 152) of each fiscal year, read from the
// project's data file anual/tarifa_isr_anual.txt (compiled in), and its
// application to an annual taxable base.

#include "cfdi/Importe.h"
#include "shell/ErrorMotivo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <stdexcept>
#include <vector>

struct RenglonTarifa
{
    Importe inferior, superior;  // superior unused when sinLimite
    bool sinLimite = false;      // "en adelante"
    Importe cuota;
    int porcentaje = 0;  // hundredths of a percent: 21.36 % is 2136
};

struct TarifaAnual
{
    QList<int> ejercicios;  // the years it serves
    QStringList fuentes;
    std::vector<RenglonTarifa> renglones;
};

// A data file that does not read as tariffs; what() names the line.
class ErrorTarifa : public ErrorMotivo
{
public:
    explicit ErrorTarifa(const std::string &motivo)
        : ErrorMotivo(QString(), QString::fromStdString(motivo))
    {
    }
};

class TarifasIsr
{
public:
    // The project's tariffs.
    static const TarifasIsr &DelProyecto();
    // Tariffs from the text of a data file.  Throws ErrorTarifa.
    static TarifasIsr Lee(const QString &texto);

    // The tariff of a fiscal year, or nullptr when the file has none.
    const TarifaAnual *deEjercicio(int anio) const;
    QList<int> ejercicios() const;

private:
    std::vector<TarifaAnual> tablas_;
    std::map<int, size_t> porEjercicio_;
};

// The tariff applied to a base (taken to the cent): the row whose limits
// hold it, the excess over its lower limit, that excess times the rate
// rounded to the cent, and the tax, fixed fee plus that.  A base under the
// first lower limit pays nothing (renglon -1).
struct IsrDeTarifa
{
    int renglon = -1;
    Importe base, excedente, marginal, isr;
};
IsrDeTarifa AplicaTarifa(const TarifaAnual &tarifa, Importe base);
