#pragma once
// Sorting a table by one column, the kind of the column (number, date, text)
// recognised from what its cells hold, as a click on a header does.

#include <QString>
#include <QStringList>

#include <vector>

enum class ClaseColumna { Numero, Fecha, Texto };

// Number when every non-empty cell is a number (blanks and "," grouping
// allowed: "  1,234.50"); date when every non-empty cell is an ISO date or
// date-time; text otherwise, and for a column with no value at all.
ClaseColumna ReconoceClase(const std::vector<QStringList> &filas, int columna);

// Sorts ascending by `columna`, stable (equal values keep their order), empty
// cells first.  Text compares as Spanish readers expect (case and accents
// second).  A last row whose column 1 is "Hay mas registros !" stays last.
// Column 0 is emptied in every row afterwards: the row numbers no longer
// follow the rows.
void OrdenaFilas(std::vector<QStringList> &filas, int columna);
