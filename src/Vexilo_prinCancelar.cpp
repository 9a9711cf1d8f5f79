// TForm11: stopping the table fills and the workbook exports.  Both run off
// the window's thread (TTablaGrid); the Cancel button beside the progress
// bar, or Esc while one runs, sets their cancel flag and they end at their
// next step, a cancelled export leaving no file behind.

#include "Vexilo_prin.h"

#include "ventana/TablaGrid.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>

void TForm11::ConectaCancelarTablas()
{
    bCancelarTabla = new QPushButton(QStringLiteral("Cancelar"), Panel25);
    bCancelarTabla->setObjectName(QStringLiteral("bCancelarTabla"));
    if (auto *l = qobject_cast<QBoxLayout *>(Panel25->layout()))
        l->addWidget(bCancelarTabla);
    connect(bCancelarTabla, &QPushButton::clicked, this, &TForm11::CancelaTablas);
    // Only while something runs: Esc keeps its other uses the rest of the time.
    EscCancelaTablas_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    EscCancelaTablas_->setContext(Qt::WindowShortcut);
    EscCancelaTablas_->setEnabled(false);
    connect(EscCancelaTablas_, &QShortcut::activated, this, &TForm11::CancelaTablas);
    for (TTablaGrid *g : {Grid1, Grid2})
        connect(g, &TTablaGrid::trabajando, this, &TForm11::TablasTrabajando);
}

void TForm11::CancelaTablas()
{
    Grid1->cancela();
    Grid2->cancela();
}

// One export at a time: its buttons stay disabled until it ends, so a second
// click cannot start another over the same files.
void TForm11::TablasTrabajando()
{
    const bool ocupadas = Grid1->llenando() || Grid1->exportando() || Grid2->llenando() || Grid2->exportando();
    const bool exportando = Grid1->exportando() || Grid2->exportando();
    EscCancelaTablas_->setEnabled(ocupadas);
    bCancelarTabla->setEnabled(ocupadas);
    for (QPushButton *b : {Button8, Button14, Button16})
        b->setEnabled(!exportando);
}
