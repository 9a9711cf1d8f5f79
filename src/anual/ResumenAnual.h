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
#include "anual/TotalesEmpleado.h"
#include "cfdi/Importe.h"
#include "tables/LlenaTablas.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

// A file of the list that went into no total, and why.
// Why a file is left out.
enum class Omision {
    Ilegible,        // could not be read
    NoEsNomina,      // a CFDI, but not a payroll receipt
    SinTimbre,       // no UUID
    Duplicado,       // its UUID was counted already
    Sustituido,      // replaced (relation 04) by another receipt of the list
    CambioAlRestar,  // replaced, but it changed before it could be taken out
};

// Whether leaving a file out is the rule doing its work (a repeated UUID, a
// replaced receipt, a CFDI that is no payroll receipt) rather than a file
// the totals should have had.
constexpr bool OmisionPrevista(Omision o)
{
    return o == Omision::NoEsNomina || o == Omision::Duplicado || o == Omision::Sustituido;
}

struct ReciboOmitido
{
    qsizetype archivo = -1;  // index in the list
    QString ruta;
    QString motivo;  // Spanish: "UUID duplicado (ya está en ruta)", ...
    Omision causa = Omision::Ilegible;
};

class JuezEstado;

struct OpcionesResumenAnual
{
    int ejercicio = 0;  // 0: every year met
    int hilos = 0;      // reading threads; 0 picks the machine's
    OpcionesCalculoAnual calculo;
    // The status cache's verdict on each stamped payroll receipt, as it is
    // read (those it leaves out are not counted and not listed as omitted:
    // the judge keeps them); null counts them all.
    JuezEstado *estados = nullptr;
};

struct ResultadoAnual
{
    // Ordered by employer RFC, employee RFC and year.
    std::vector<TotalesEmpleado> empleados;
    std::vector<ReciboOmitido> omitidos;  // in list order
    qint64 archivos = 0;                  // files given
    qint64 recibos = 0;                   // receipts counted
    bool cancelado = false;
    OpcionesCalculoAnual opciones;  // the settings the calculation used
};

// Totals `rutas`.  Progress (`alAvanzar`, on the calling thread) comes every
// thousandth of the list; returning false cancels, and the result is then
// marked so and empty.
ResultadoAnual ResumenAnual(const QStringList &rutas, const OpcionesResumenAnual &opciones = {},
                            const AlAvanzar &alAvanzar = {});
