#include "ventana/TrabajoFondo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

#include <climits>

TTrabajoFondo::TTrabajoFondo(QWidget *panel, QProgressBar *barra, QObject *padre)
    : QObject(padre)
    , panel_(panel)
    , barra_(barra)
{
    reloj_.setInterval(50);
    connect(&reloj_, &QTimer::timeout, this, &TTrabajoFondo::muestraAvance);
}

TTrabajoFondo::~TTrabajoFondo()
{
    if (!estado_)
        return;
    // Gone with its window mid-run: the result has no one to go to.
    estado_->cancelar = true;
    futuro_.waitForFinished();
    QApplication::restoreOverrideCursor();
}

void TTrabajoFondo::cancela()
{
    if (estado_)
        estado_->cancelar = true;
}

void TTrabajoFondo::espera()
{
    futuro_.waitForFinished();
    // The watcher's finished arrives through the event loop.
    while (ocupado())
        QCoreApplication::sendPostedEvents();
}

void TTrabajoFondo::empieza()
{
    if (barra_) {
        barra_->setRange(0, 100);
        barra_->setValue(0);
    }
    if (panel_)
        panel_->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    reloj_.start();
}

void TTrabajoFondo::termina()
{
    reloj_.stop();
    estado_.reset();
    if (panel_)
        panel_->hide();
    QApplication::restoreOverrideCursor();
}

void TTrabajoFondo::muestraAvance()
{
    if (!estado_ || !barra_)
        return;
    const qint64 total = estado_->total;
    const qint64 hechos = estado_->hechos;
    barra_->setValue(total > 0 ? int(std::min<qint64>(100, hechos * 100 / total)) : 0);
}
