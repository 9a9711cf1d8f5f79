#pragma once
// One long run of the window off the user-interface thread (Sum, duplicate
// check, copy, zip): the run gets a progress-and-cancel state, the window's
// progress bar follows it through a timer, and the result comes back on the
// user-interface thread.  One run at a time; destroying the object cancels
// the run and waits for it.

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <memory>

class QProgressBar;
class QWidget;

class TTrabajoFondo : public QObject
{
    Q_OBJECT
public:
    // What the run shares with the window.  `hechos` of `total` is shown
    // on the bar; the run polls `cancelar` at its progress points.
    struct Estado
    {
        std::atomic<qint64> hechos{0};
        std::atomic<qint64> total{0};
        std::atomic_bool cancelar{false};
        bool sigue(qint64 h, qint64 t)
        {
            hechos = h;
            total = t;
            return !cancelar.load();
        }
    };

    TTrabajoFondo(QWidget *panel, QProgressBar *barra, QObject *padre = nullptr);
    ~TTrabajoFondo() override;

    bool ocupado() const { return bool(estado_); }

    // Starts `trabajo` on a pool thread; `alTerminar` runs on this thread
    // with its result (also after a cancel).  False, and nothing started,
    // while another run is under way.  `trabajo` must not throw.
    template <class R>
    bool corre(std::function<R(Estado &)> trabajo, std::function<void(R)> alTerminar)
    {
        if (ocupado())
            return false;
        auto estado = std::make_shared<Estado>();
        estado_ = estado;
        auto *vigilante = new QFutureWatcher<R>(this);
        connect(vigilante, &QFutureWatcherBase::finished, this, [this, vigilante, alTerminar] {
            vigilante->deleteLater();
            termina();
            alTerminar(vigilante->result());
        });
        QFuture<R> futuro = QtConcurrent::run([estado, trabajo] { return trabajo(*estado); });
        futuro_ = QFuture<void>(futuro);
        vigilante->setFuture(futuro);
        empieza();
        return true;
    }

    // Asks the run to stop at its next progress point.
    void cancela();
    // Waits for the run and hands its result over (tests, shutdown).
    void espera();

private:
    void empieza();
    void termina();
    void muestraAvance();

    QPointer<QWidget> panel_;
    QPointer<QProgressBar> barra_;
    std::shared_ptr<Estado> estado_;
    QFuture<void> futuro_;
    QTimer reloj_;
};
