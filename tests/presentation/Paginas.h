#pragma once
// Helpers of the page tests: comparing against reviewed pages on disk and
// finding runs of template lines.

#include <QStringList>

#include <gtest/gtest.h>

namespace paginas {

// Compares `lineas` with tests/datos/presentation/<nombre>, one list line per
// file line.  With VEXILO_REGENERA=1 in the environment the file is written
// instead (to be reviewed before it is committed).
void ComparaConDorado(const QStringList &lineas, const QString &nombre);

// Whether `bloque` appears in `lineas` as consecutive lines.
testing::AssertionResult ContieneBloque(const QStringList &lineas, const QStringList &bloque);

// The bold amount cell of the totals: Cell(x) with x already formatted.
QString Celda(const char *importe);

}  // namespace paginas
