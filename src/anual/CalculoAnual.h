#pragma once
// The employer's annual ISR calculation of one employee (art. 97 of the ISR
// law with the art. 152 tariff of the year).  The points the law leaves to
// interpretation are settings; their defaults are the readings stated at
// each one.

#include "anual/TarifaAnual.h"
#include "cfdi/Importe.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct TotalesEmpleado;

// A SAT type code of a perception, deduction or other payment as the
// catalogues, the settings and the outputs write it: three digits, "001".
QString ClaveTipo(int tipo);

struct OpcionesCalculoAnual
{
    // Above this annual income the employer does not calculate (art. 97 b).
    Importe limiteIngresos = Importe::DeCentavos(40000000);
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
    // Receipts without FechaInicioRelLaboral: the worker is taken to have
    // worked since 1 January (and the result marked estimado), or left out.
    bool suponeInicioEnero = true;
    // Deduction type of the local tax on salaries, subtracted from the base;
    // 0 subtracts nothing.
    int tipoImpuestoLocal = 22;
    // Its rate in percent, when known: the law lets it come off the base only
    // when the rate is not over 5 %.  Unknown, it is assumed not over.
    std::optional<Importe> tasaImpuestoLocal;
    // RFCs of the workers who gave written notice that they file their own return.
    QSet<QString> conAvisoEscrito;
};

struct CalculoAnual
{
    bool calcula = false;       // the employer must make the calculation
    QString motivo;             // why not, when it does not
    Importe ingresos;           // what the income limit was tested on
    Importe impuestoLocal;      // subtracted from the taxable income
    IsrDeTarifa tarifa;         // base and the tariff's tax
    Importe subsidio;           // subsidy caused in the year
    Importe isrEjercicio;       // the year's tax after the subsidy, never below 0
    Importe retenido;           // ISR withheld in the year (deduction 002)
    Importe subsidioEntregado;  // the part of the subsidy paid in cash (other payment 002)
    // isrEjercicio - (retenido - subsidioEntregado).  Positive: owed by the
    // employee (deduction 101); negative: in favour (other payment 004).
    Importe diferencia;
    bool estimado = false;  // rests on a reading of a point the law leaves open
    QStringList porQueEstimado;
    QStringList avisos;
};

CalculoAnual CalculaAnual(const TotalesEmpleado &t, const OpcionesCalculoAnual &opciones = {},
                          const TarifasIsr &tarifas = TarifasIsr::DelProyecto());
