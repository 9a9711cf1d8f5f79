#pragma once
// The Sum: the payroll amounts of a selection of receipts added up type by
// type (or clave by clave under Desglosar) into one record, shown as a
// payroll receipt headed " TOTALES ".  Reads on worker threads, no dialogs.

#include "cfdi/DatosCfdi.h"
#include "presentation/HtmlRecibo.h"
#include "tables/LlenaTablas.h"
#include "tables/TablaResumen.h"

#include <QString>
#include <QStringList>

#include <memory>

class Catalogos;

class JuezEstado;

struct OpcionesSuma
{
    bool desglosar = false;  // by the receipts' own clave instead of by SAT type
    int hilos = 0;           // reading threads; 0 picks the machine's
    // The status cache's verdict on each stamped receipt as it is read (a
    // receipt it leaves out adds nothing and is not counted as read); null
    // sums them all.
    JuezEstado *estados = nullptr;
};

struct ResultadoSuma
{
    // The totals: the fields of the last file read, with the per-document
    // accumulator tables holding the sums of the selection, the four totals
    // computed from them, and Otros_Pagos (also the amount of the first
    // other payment) holding the sum of the other payments.  By clave, each
    // entry's name and type are those of the last file that named it.
    std::shared_ptr<DatosCfdi> datos;
    // The entries with a non-zero total, as the per-type columns list them.
    ListasConceptos listas;
    double otrosPagos = 0;
    qint64 archivos = 0;         // files given
    qint64 leidos = 0;           // files that went into the sums
    bool hayDuplicados = false;  // a UUID occurs in two files read
    // "ruta: motivo" of each file left out because it could not be loaded
    // or read; such a file adds nothing at all.
    QStringList avisos;
    // "ruta: aviso al leer: ..." of each entry of a file summed whose type
    // code could not be converted (and so was left out).  A file with an
    // amount that is not one is not read at all (avisos).
    QStringList avisosLectura;
    bool cancelado = false;
};

// Adds up `rutas`.  Progress (`alAvanzar`, on the calling thread) comes
// every thousandth of the list; returning false cancels, and the result is
// then marked so with nothing summed.  The sums are exact (Importe); one past
// its range throws ErrorImporte, and no total is given.
ResultadoSuma Suma(const QStringList &rutas, const OpcionesSuma &opciones, const AlAvanzar &alAvanzar = {});

// The message of a Sum that met the same UUID twice.
QString TextoUuidsDuplicadosSuma();

// The totals receipt of a finished Sum, as the receipt view shows it: every
// head text empty but the name, " TOTALES ".  Throws ErrorImporte.
QStringList HtmlTotales(const ResultadoSuma &suma, const Catalogos &catalogos);

// The per-type columns of the summary table that "Ver Tabla" opens after
// this Sum.
ColumnasPorTipo ColumnasDeTotales(const ResultadoSuma &suma, const Catalogos &catalogos);
