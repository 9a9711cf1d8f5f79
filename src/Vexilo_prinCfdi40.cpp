// The filter box "Incluir solo XML CFDI 4.0" beside "Incluir solo XML CFDI
// 3.3": a file carries one version, so checking one of them clears the other.

#include "Vexilo_prin.h"

#include <QCheckBox>

// `otra` is the other version box.  Clearing it first runs its own handler
// (one more refresh); the refresh made here comes last and decides the list.
void TForm11::CheckBoxVersionCambia(QCheckBox *otra, bool marcado)
{
    if (marcado)
        otra->setChecked(false);
    Refresca();
}
