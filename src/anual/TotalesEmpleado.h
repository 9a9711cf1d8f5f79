#pragma once
// The totals of one employee for one employer and fiscal year, as the annual
// summary adds them up and the annual calculation reads them.

#include "anual/CalculoAnual.h"
#include "cfdi/Importe.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

struct ImporteGravadoExento
{
    Importe gravado, exento;
    Importe total() const { return gravado + exento; }
};

struct TotalesEmpleado
{
    QString rfcEmisor, nombreEmisor;
    QString rfc, nombre, curp, numEmpleado;  // the last receipt's, in list order
    int ejercicio = 0;

    int recibos = 0;
    std::array<int, 12> recibosPorMes{};  // by month of the payment date
    QDate primerPago, ultimoPago;
    Importe diasPagados;
    // By SAT type code.  Deductions of Nómina 1.2 carry their amount as
    // gravado (as the Sum adds them); Nómina 1.1 keeps both parts.
    std::map<int, ImporteGravadoExento> percepciones, deducciones;
    std::map<int, Importe> otrosPagos;
    Importe subsidioCausado;       // SubsidioAlEmpleo/@SubsidioCausado
    Importe subsidioCausadoEnero;  // the part of it paid in January
    Importe separacion;            // perceptions 022, 023 and 025, gravado and exento

    // What the eligibility rules look at.
    QStringList curps;               // every CURP met, in order; more than one is a notice
    QDate inicioRelacion;            // FechaInicioRelLaboral of the latest receipt carrying it
    QDate finUltimoPeriodo;          // the latest FechaFinalPago
    QDate pagoSeparacion;            // the latest payment date of a separation payment or of regime 13
    bool regimenSalarios = false;    // some receipt of regime other than 05-11
    bool regimenAsimilados = false;  // some receipt of regime 05-11

    // Files of the list that went in, with their payment dates, in list order.
    std::vector<qsizetype> archivos;

    CalculoAnual calculo;
    QStringList avisos;  // CURP changes, other employers of the year and the calculation's notices

    Importe totalGravado() const;
    Importe totalExento() const;
    Importe totalDeducciones() const;
    Importe totalOtrosPagos() const;
    Importe deduccion(int tipo) const;
    Importe otroPago(int tipo) const;
    int mesesConPago() const;
};
