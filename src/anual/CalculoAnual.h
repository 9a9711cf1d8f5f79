#pragma once
// The employer's annual ISR calculation of one employee (art. 97 of the ISR
// law with the art. 152 tariff of the year).  The points the law leaves to
// interpretation are settings; their defaults are the readings stated at
// each one.

#include "anual/Monto.h"
#include "anual/TarifaAnual.h"

#include <QSet>
#include <QString>
#include <QStringList>

struct TotalesEmpleado;

struct OpcionesCalculoAnual
{
    // Above this annual income the employer does not calculate (art. 97 b).
    Monto limiteIngresos = Monto::DeCentavos(40000000);
    // Whether exempt income counts toward that limit ("ingresos por los
    // conceptos de este Capítulo": gravado and exento, as common practice reads it).
    bool limiteConExento = true;
    // Asimilados a salarios (regimes 05 to 11): the law speaks of
    // subordinate services, so they are left out unless this is on.
    bool asimilados = false;
    // A worker who leaves between 1 and 31 December: the letter of the law
    // excludes only separation before 1 December, so they are calculated
    // (with a notice that they must also file their own return).
    bool bajaEnDiciembre = true;
    // Deduction type of the local tax on salaries, subtracted from the base
    // (rate assumed not over 5 %); 0 subtracts nothing.
    int tipoImpuestoLocal = 22;
    // RFCs of the workers who gave written notice that they file their own return.
    QSet<QString> conAvisoEscrito;
};

struct CalculoAnual
{
    bool calcula = false;   // the employer must make the calculation
    QString motivo;         // why not, when it does not
    Monto ingresos;         // what the income limit was tested on
    Monto impuestoLocal;    // subtracted from the taxable income
    IsrDeTarifa tarifa;     // base and the tariff's tax
    Monto subsidio;         // subsidy caused in the year
    Monto isrEjercicio;     // the year's tax after the subsidy, never below 0
    Monto retenido;         // ISR withheld in the year (deduction 002)
    Monto diferencia;       // positive: owed by the employee (deduction 101); negative: in favour (other payment 004)
    bool estimado = false;  // rests on a reading of a point the law leaves open
    QStringList porQueEstimado;
    QStringList avisos;
};

CalculoAnual CalculaAnual(const TotalesEmpleado &t, const OpcionesCalculoAnual &opciones = {},
                          const TarifasIsr &tarifas = TarifasIsr::DelProyecto());
