#pragma once
// The print dialog of "Imprimir", with a seam for the tests (as the other
// boxes of the window have in Dialogos.h).

#include <functional>

class QPrinter;
class QWidget;

namespace dialogos {

// Shows the print dialog for a document of `paginas` pages (range 1 to
// `paginas`, all chosen at first); true when the user accepted it, with the
// printer and the range set on `impresora`.
bool Imprimir(QWidget *padre, QPrinter &impresora, int paginas);

// Test hook: while set, no dialog is shown; the function gets the printer
// (range already set to all pages) and returns whether to print.
using ContestadorImpresion = std::function<bool(QPrinter &impresora)>;
void FijaContestadorImpresion(ContestadorImpresion c);

}  // namespace dialogos
