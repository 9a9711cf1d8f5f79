#pragma once
// The settings of the employer's annual ISR calculation as a small file of
// key=value lines, one format for `vexilo anual --opciones` and the window's
// settings box:
//
//   # comment
//   limite_ingresos=400000.00     above this annual income, no calculation
//   limite_con_exento=si          whether exempt income counts toward it
//   asimilados=no                 whether asimilados a salarios get it
//   baja_en_diciembre=si          whether who leaves in December gets it
//   supone_inicio_enero=si        receipts without FechaInicioRelLaboral:
//                                 worked since 1 January (si) or left out (no)
//   impuesto_local=022            deduction type of the local tax on
//                                 salaries; 0 subtracts nothing
//   tasa_impuesto_local=          its rate in percent; empty: unknown, taken
//                                 as not over 5
//   aviso_escrito=RFC,RFC         workers who gave written notice
//
// Blank lines and lines that start with "#" are left alone; every other line
// is key=value with a known key, each at most once.  A key not given keeps
// its default.

#include "anual/CalculoAnual.h"

#include <QString>
#include <QStringList>

#include <vector>

class ArchivoClaves;

// One setting as the file writes it and in words for the outputs.
struct AjusteAnual
{
    QString clave;        // "limite_ingresos"
    QString valor;        // "400000.00"
    QString descripcion;  // "Límite de ingresos (art. 97): 400,000.00"
};

// Every setting of `opciones`, in the file's order.
std::vector<AjusteAnual> AjustesCalculoAnual(const OpcionesCalculoAnual &opciones);

// The settings as the file's lines.
ArchivoClaves ClavesCalculoAnual(const OpcionesCalculoAnual &opciones);

// Reads `archivo` over `opciones`: the Spanish reason of every wrong line
// ("línea 3: clave desconocida «limite»"), none when all went in.
QStringList LeeOpcionesCalculoAnual(const ArchivoClaves &archivo, OpcionesCalculoAnual &opciones);

// The same from the file at `ruta`; a file that cannot be read is one reason.
QStringList CargaOpcionesCalculoAnual(const QString &ruta, OpcionesCalculoAnual &opciones);
