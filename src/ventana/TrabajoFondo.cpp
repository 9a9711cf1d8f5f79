/*
 * Runs jobs one at a time in the order they were queued, with a shared progress panel, wait cursor
 * and way to cancel. agrega() queues a job, siguiente() starts the front one when none is running,
 * and termina() delivers its outcome and calls siguiente() again. The queue and actual_ are
 * handled on the user-interface thread; the running job is steered through the flags and the pause
 * in its estado. A job dropped while waiting is reported through its alAbandonar, except when
 * cierra() empties the queue.
 */
#include "ventana/TrabajoFondo.h"

#include "shell/ErrorMotivo.h"
#include "ventana/Dialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <climits>

TTrabajoFondo::TTrabajoFondo(QWidget *panel, QProgressBar *barra, QObject *padre)
    : QObject(padre)
    , panel_(panel)
    , barra_(barra)
{
    reloj_.setInterval(50);
    connect(&reloj_, &QTimer::timeout, this, &TTrabajoFondo::muestraAvance);
    // Without a panel there is no button and no Esc shortcut; jobs can still be stopped by calling
    // cancela().
    if (!panel)
        return;
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancelar_->setObjectName(QStringLiteral("bCancelarFondo"));
    if (auto *l = qobject_cast<QBoxLayout *>(panel->layout()))
        l->addWidget(cancelar_);
    agregaCancelar(cancelar_);
    // Only while something runs: Esc keeps its other uses the rest of the time.
    esc_ = new QShortcut(QKeySequence(Qt::Key_Escape), panel->window());
    esc_->setContext(Qt::WindowShortcut);
    esc_->setEnabled(false);
    connect(esc_, &QShortcut::activated, this, qOverload<>(&TTrabajoFondo::cancela));
}

TTrabajoFondo::~TTrabajoFondo()
{
    // Waits for the running job, so its work does not outlast the runner.
    cierra();
}

QString TTrabajoFondo::TextoExcepcion(const std::exception &e, const QString &titulo)
{
    return titulo.isEmpty() ? TextoError(e) : dialogos::ConMotivo(titulo, e);
}

QString TTrabajoFondo::TextoExcepcion()
{
    return QStringLiteral("Error inesperado; el trabajo se detuvo.");
}

// Automatic jobs, such as a grid's fill, do not count: with only a fill running this is false, and
// with an export waiting behind it, true.
bool TTrabajoFondo::ocupado() const
{
    if (actual_ && !actual_->op.automatico)
        return true;
    for (const auto &j : cola_)
        if (!j->op.automatico)
            return true;
    return false;
}

void TTrabajoFondo::agregaCancelar(QAbstractButton *boton)
{
    connect(boton, &QAbstractButton::clicked, this, qOverload<>(&TTrabajoFondo::cancela));
}

void TTrabajoFondo::agrega(const std::shared_ptr<Trabajo> &j)
{
    if (!j->op.clave.isEmpty()) {
        for (auto it = cola_.begin(); it != cola_.end(); ++it) {
            // Only waiting jobs are compared; a running job with the same key goes on. Since this
            // replacement happens on each arrival, at most one waiting job has a given key and the
            // search can stop at the first.
            if ((*it)->op.clave == j->op.clave) {
                const std::shared_ptr<Trabajo> viejo = *it;
                // Removed before its callback runs, because alAbandonar may call back into the
                // runner and change the queue. The iterator is not used after that.
                cola_.erase(it);
                abandona(viejo);
                break;
            }
        }
    }
    cola_.push_back(j);
    if (!actual_)
        siguiente();
}

void TTrabajoFondo::siguiente()
{
    if (actual_ || cola_.empty())
        return;
    actual_ = cola_.front();
    cola_.pop_front();
    // The total must be in place before muestraAvance() reads it, or the bar would open with the
    // wrong range.
    actual_->estado->total_ = actual_->op.total;
    muestraPanel(true);
    muestraAvance();
    reloj_.start();
    actual_->arranca();
}

void TTrabajoFondo::termina(const std::shared_ptr<Trabajo> &j, const QString &error,
                            const std::function<void()> &entrega)
{
    // A job dropped by cierra() hands nothing over.
    if (j != actual_)
        return;
    muestraAvance();
    reloj_.stop();
    // Cleared before any dialog or delivery runs. If the delivery queues a new job, agrega() can
    // then start it at once, and the siguiente() at the end finds actual_ set and returns.
    actual_.reset();
    // With more jobs waiting, the panel, the cursor and the busy state stay up instead of
    // flickering between two jobs.
    if (cola_.empty())
        muestraPanel(false);
    QWidget *ventana = panel_ ? panel_->window() : nullptr;
    if (!error.isEmpty()) {
        dialogos::Error(ventana, error);
        // After an error entrega() is not called, so this is how the job's owner learns that it
        // ended.
        if (j->op.alAbandonar)
            j->op.alAbandonar();
    } else {
        // What the window does with the result may fail too; the window
        // goes on all the same.
        try {
            entrega();
        } catch (const std::exception &e) {
            dialogos::Error(ventana, TextoExcepcion(e));
        } catch (...) {
            dialogos::Error(ventana, TextoExcepcion());
        }
    }
    siguiente();
}

void TTrabajoFondo::abandona(const std::shared_ptr<Trabajo> &j)
{
    if (j->op.alAbandonar)
        j->op.alAbandonar();
}

void TTrabajoFondo::cancela()
{
    // Esc pressed again while the question is open asks nothing more.
    if (preguntando_)
        return;
    // A reference of its own: the job may end and actual_ may change while the question is open.
    const std::shared_ptr<Trabajo> j = actual_;
    bool si = true;
    if (j && !j->op.pregunta.isEmpty()) {
        // The job waits at its next check while the clerk answers; the
        // answer is taken here, never on the job's thread.
        j->estado->pausa(true);
        preguntando_ = true;
        si = dialogos::Pregunta(panel_ ? panel_->window() : nullptr, j->op.pregunta);
        preguntando_ = false;
        // The flag is set before the pause is lifted, so the job finds it as soon as it wakes.
        if (si)
            j->estado->cancelar_ = true;
        j->estado->pausa(false);
    } else if (j) {
        j->estado->cancelar_ = true;
    }
    if (!si)
        return;
    std::deque<std::shared_ptr<Trabajo>> cola;
    // The queue is emptied into a local one first, as the callbacks may add or cancel jobs while
    // it is being walked.
    cola.swap(cola_);
    for (const auto &q : cola)
        abandona(q);
    // While a job is still running, the panel stays up until termina() handles its end.
    if (!actual_)
        muestraPanel(false);
}

// Asks no question, even if the job has one. A running job is only flagged and ends later through
// termina(); a waiting one is removed and reported at once; an unknown number does nothing.
void TTrabajoFondo::cancela(quint64 id)
{
    if (actual_ && actual_->id == id) {
        actual_->estado->cancelar_ = true;
        return;
    }
    for (auto it = cola_.begin(); it != cola_.end(); ++it) {
        if ((*it)->id == id) {
            const std::shared_ptr<Trabajo> j = *it;
            cola_.erase(it);
            abandona(j);
            return;
        }
    }
}

// Blocks the calling thread until no job is left, including those that a finished job's delivery
// adds.
void TTrabajoFondo::espera()
{
    while (pendiente()) {
        if (actual_)
            actual_->futuro.waitForFinished();
        // The watcher's finished arrives through the event loop; its end
        // starts the next job.
        QCoreApplication::sendPostedEvents();
    }
}

void TTrabajoFondo::cierra()
{
    // The waiting jobs are dropped without calling alAbandonar, so their owners are not told.
    cola_.clear();
    const std::shared_ptr<Trabajo> j = actual_;
    if (!j)
        return;
    j->estado->cerrando_ = true;
    j->estado->cancelar_ = true;
    // A job paused by an open question would never reach its end, and the wait below would not
    // return.
    j->estado->pausa(false);
    j->futuro.waitForFinished();
    // An end of this job that arrives later no longer matches actual_, so termina() ignores it.
    actual_.reset();
    reloj_.stop();
    muestraPanel(false);
}

void TTrabajoFondo::muestraPanel(bool visible)
{
    if (esc_)
        esc_->setEnabled(visible);
    // `visible` means that the runner is busy. A job that wants no panel still gets the cursor,
    // the Esc key and the signal.
    if (panel_)
        panel_->setVisible(visible && actual_ && actual_->op.panel);
    // The wait cursor belongs to the runner alone: set once for a series of
    // jobs, taken down once.
    if (visible && !conCursor_) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        conCursor_ = true;
    } else if (!visible && conCursor_) {
        QApplication::restoreOverrideCursor();
        conCursor_ = false;
    }
    // The signal is sent only on a real change, so a series of jobs gives one true and one false.
    // Unlike ocupado(), it also counts automatic jobs.
    if (visible != ocupadoAnterior_) {
        ocupadoAnterior_ = visible;
        emit ocupadoCambia(visible);
    }
}

void TTrabajoFondo::muestraAvance()
{
    if (!actual_ || !barra_ || !actual_->op.panel)
        return;
    const qint64 total = actual_->estado->total();
    const qint64 hechos = actual_->estado->hechos();
    if (total <= 0) {
        // A range of 0 to 0 makes QProgressBar show a moving busy bar, used when the total is not
        // known.
        barra_->setRange(0, 0);
        return;
    }
    // The bar takes int values: a total of 3,000,000,000 is held at 2,147,483,647, and the count
    // done is limited the same way.
    barra_->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    barra_->setValue(int(std::min<qint64>(hechos, INT_MAX)));
}
