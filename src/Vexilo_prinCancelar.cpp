// TForm11: the one runner of the window's long work.  The scan, the table
// fills and exports, the Sum, the duplicate check, the related-CFDI
// exclusion, copy, zip, the batch PDF, the mailing run and "Conectar +" are
// all jobs of Fondo_: it shows Panel25 with its bar and its "Cancelar",
// sets the wait cursor, and stops whatever runs on "Cancelar" or Esc (and
// on the other cancel buttons, which call it).

#include "Vexilo_prin.h"

#include "ventana/TablaGrid.h"
#include "ventana/TrabajoFondo.h"

#include <QPushButton>

void TForm11::ConectaFondo()
{
    Fondo_ = new TTrabajoFondo(Panel25, ProgressBar1, this);
    for (TTablaGrid *g : {Grid1, Grid2}) {
        g->usaFondo(Fondo_);
        connect(g, &TTablaGrid::trabajando, this, &TForm11::TablasTrabajando);
    }
}

// One export at a time: its buttons stay disabled until it ends, so a second
// click cannot start another over the same files.
void TForm11::TablasTrabajando()
{
    const bool exportando = Grid1->exportando() || Grid2->exportando();
    for (QPushButton *b : {Button8, Button14, Button16})
        b->setEnabled(!exportando);
}
