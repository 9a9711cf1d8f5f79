#pragma once
// The annual totals of a list of payroll receipts, per employer, employee
// and fiscal year (the year of the payment date), and the employer's annual
// ISR calculation for each.  One read of the list through the shared walk
// (every core, list order, progress, cancel); amounts are exact decimals
// read from the documents themselves.
//
// Each UUID counts once: a later file with a UUID already met is left out
// and listed.  A receipt that another receipt of the list replaces (CFDI 3.3
// and 4.0 "CfdiRelacionados" of relation type 04) is taken out again at the
// end and listed.

#include "anual/CalculoAnual.h"
#include "cfdi/Importe.h"
#include "tables/LlenaTablas.h"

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

// A file of the list that went into no total, and why.
struct ReciboOmitido
{
    qsizetype archivo = -1;  // index in the list
    QString ruta;
    QString motivo;  // Spanish: "UUID duplicado (ya está en ruta)", ...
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
    QDate pagoSeparacion;            // the latest payment date carrying a separation payment
    bool regimenSalarios = false;    // some receipt of regime other than 05-11
    bool regimenAsimilados = false;  // some receipt of regime 05-11

    // Files of the list that went in, with their payment dates, in list order.
    std::vector<qsizetype> archivos;

    CalculoAnual calculo;
    QStringList avisos;  // CURP changes and the calculation's notices

    Importe totalGravado() const;
    Importe totalExento() const;
    Importe totalDeducciones() const;
    Importe totalOtrosPagos() const;
    Importe deduccion(int tipo) const;
    Importe otroPago(int tipo) const;
    int mesesConPago() const;
};

struct OpcionesResumenAnual
{
    int ejercicio = 0;  // 0: every year met
    int hilos = 0;      // reading threads; 0 picks the machine's
    OpcionesCalculoAnual calculo;
};

struct ResultadoAnual
{
    // Ordered by employer RFC, employee RFC and year.
    std::vector<TotalesEmpleado> empleados;
    std::vector<ReciboOmitido> omitidos;  // in list order
    qint64 archivos = 0;                  // files given
    qint64 recibos = 0;                   // receipts counted
    bool cancelado = false;
};

// Totals `rutas`.  Progress (`alAvanzar`, on the calling thread) comes every
// thousandth of the list; returning false cancels, and the result is then
// marked so and empty.
ResultadoAnual ResumenAnual(const QStringList &rutas, const OpcionesResumenAnual &opciones = {},
                            const AlAvanzarTabla &alAvanzar = {});
