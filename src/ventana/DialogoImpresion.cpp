/*
 * Presets the printer to the whole document, then lets either the installed callback or a print
 * dialog decide whether printing goes ahead.
 */
#include "ventana/DialogoImpresion.h"

#include <QPrintDialog>
#include <QPrinter>

namespace dialogos {

namespace {
ContestadorImpresion &contestadorImpresion()
{
    static ContestadorImpresion c;
    return c;
}
}  // namespace

void FijaContestadorImpresion(ContestadorImpresion c)
{
    contestadorImpresion() = std::move(c);
}

bool Imprimir(QWidget *padre, QPrinter &impresora, int paginas)
{
    impresora.setFromTo(1, paginas);
    impresora.setPrintRange(QPrinter::AllPages);
    // The callback gets the preset printer and its answer is final; no dialog opens.
    if (contestadorImpresion())
        return contestadorImpresion()(impresora);
    QPrintDialog dialogo(&impresora, padre);
    // Bounds the range the user can enter, from 1 to `paginas`.
    dialogo.setMinMax(1, paginas);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialogo.exec() == QDialog::Accepted;
}

}  // namespace dialogos
