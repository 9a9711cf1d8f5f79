#pragma once
// The summary table (Grid1): one row of 40 columns per document, taken from
// the record as the reader leaves it, plus one column per payroll type while
// the table shows the types of a Sum ("Ver Tabla").

#include "cfdi/DatosCfdi.h"

#include <QString>
#include <QStringList>

#include <vector>

class Catalogos;
struct ListasConceptos;

inline constexpr int ColumnasResumen = 40;

// One column of a table: its caption on screen, and in the workbook where
// that differs (null: the same; `pantalla` empty: in the workbook only).
struct ColumnaTabla
{
    QString pantalla;
    QString libro = QString();
};

// The fixed columns 1 to 39 of the summary table.
const std::vector<ColumnaTabla> &ColumnasDeResumen();

// The captions of `columnas`: on screen, after the empty one of column 0
// (the row number), or in the workbook, from column 1.
QStringList EncabezadosDe(const std::vector<ColumnaTabla> &columnas, bool libro);

// Headers of the 40 fixed columns on screen; column 0 has none.
const QStringList &EncabezadosResumen();

// The SubContratacion entries up to the first free one, as
// "RFC1,pct1,RFC2,pct2" with no blanks; empty when there is none.
QString RfcLabora(const DatosCfdi &datos);

// The 40 fixed cells of a document's row; column 0 holds `numero`.
QStringList FilaResumen(const DatosCfdi &datos, qint64 numero);

// The per-type columns that follow column 39: the entries that a Sum left
// listed, perceptions first, with their headers.  Entries are SAT type codes
// (percepciones / deducciones) while the Sum ran by type, keys by clave
// (clavesPercepciones / clavesDeducciones) while it ran by clave; the
// documents must be read with the same Desglosar for their amounts to land
// in the table the entries refer to.
struct ColumnasPorTipo
{
    bool desglosar = false;
    std::vector<int> percepciones;
    std::vector<int> deducciones;
    std::vector<ClaveConcepto> clavesPercepciones;
    std::vector<ClaveConcepto> clavesDeducciones;
    QStringList encabezados;  // one per entry, perceptions first

    int cuenta() const
    {
        return int(percepciones.size() + deducciones.size() + clavesPercepciones.size() + clavesDeducciones.size());
    }
    bool vacias() const { return cuenta() == 0; }
};

// Builds the columns from the lists a Sum rendering left behind.  `suma` is
// the record the Sum rendered (its per-clave names and types give the headers
// while it was by clave); `catalogos` the type descriptions otherwise.
// Type codes outside the table are dropped.
ColumnasPorTipo ColumnasDeSuma(const DatosCfdi &suma, const ListasConceptos &listas, const Catalogos &catalogos);

// Gravado + Exento of each listed entry in the document's own tables, in
// column order.
std::vector<double> ImportesPorTipo(const ColumnasPorTipo &columnas, const DatosCfdi &datos);

// The same as the grid shows them: "%9.2n" (at least 9 characters, leading
// blanks, "," between thousands), "     0.00" for a concept the document lacks.
QStringList CeldasPorTipo(const ColumnasPorTipo &columnas, const DatosCfdi &datos);
