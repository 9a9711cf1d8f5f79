#pragma once
// The window's one runner of long work: the scan, the table fills and
// exports, the Sum, the duplicate check, the related-CFDI exclusion, copy,
// zip, the batch PDF, the mailing run and "Conectar +" all run through it,
// one at a time, on a pool thread.
//
// It alone shows and hides the progress panel (the bar and its "Cancelar")
// and sets the wait cursor.  "Cancelar", Esc and any other cancel button
// given to it stop whatever runs; a job that wants the clerk to confirm
// first ("Desea Cancelar ?") has the question asked here, on the window's
// thread, while the job waits at its next progress point.  An exception
// that leaves a job ends that job with its reason in a box; the program
// goes on.  Closing the window (cierra) stops the running job without a
// question, drops the queued ones and waits: every job checks at least
// every fraction of a second, connections included.
//
// Use:
//   fondo->corre<ResultadoSuma>(
//       [rutas](TTrabajoFondo::Estado &e) { return Suma(rutas, op, [&e](auto &a) { return e.sigue(a.hechos, a.total);
//       }); }, [this](ResultadoSuma r) { MuestraSuma(r); });

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QAbstractButton;
class QProgressBar;
class QPushButton;
class QShortcut;
class QWidget;

class TTrabajoFondo : public QObject
{
    Q_OBJECT
public:
    // What a job shares with the window.
    class Estado
    {
    public:
        // Progress `hechos` of `total` (0: unknown, the bar shows it is busy)
        // and the check: false once the job is to stop.  While the clerk is
        // being asked whether to cancel, the job waits here for the answer.
        bool sigue(qint64 hechos, qint64 total)
        {
            hechos_ = hechos;
            total_ = total;
            return sigue();
        }
        bool sigue()
        {
            if (pausa_.load()) {
                std::unique_lock bloqueo(m_);
                cv_.wait(bloqueo, [this] { return !pausa_.load(); });
            }
            return !cancelar_.load();
        }
        // The check alone, never waiting (a connection's wait on its server).
        bool cancelado() const { return cancelar_.load(); }
        // True only when the window closes: work that must not be cut in the
        // middle on a plain cancel (a message on its way) is abandoned too.
        bool cerrando() const { return cerrando_.load(); }
        qint64 hechos() const { return hechos_.load(); }
        qint64 total() const { return total_.load(); }

    private:
        friend class TTrabajoFondo;
        void pausa(bool enPausa)
        {
            {
                const std::lock_guard bloqueo(m_);
                pausa_ = enPausa;
            }
            cv_.notify_all();
        }
        std::atomic<qint64> hechos_{0};
        std::atomic<qint64> total_{0};
        std::atomic_bool cancelar_{false};
        std::atomic_bool cerrando_{false};
        std::atomic_bool pausa_{false};
        std::mutex m_;
        std::condition_variable cv_;
    };

    struct Opciones
    {
        // Names the job (enCurso()); a queued job replaces a queued one of
        // the same name.
        QString clave;
        // Asked (Yes/No) before a cancel takes effect; empty: cancel at once.
        QString pregunta;
        // The caption of the box when the job throws ("No se pudo
        // comprimir"), the reason on the next line; empty: the reason alone.
        QString titulo;
        // The job ended without a result: it threw (after the box), or it
        // was dropped from the queue by a cancel before it started.  The
        // place to put back the controls the job's start changed.
        std::function<void()> alAbandonar;
        // The bar's maximum while the job has not said it yet.
        qint64 total = 0;
        // Work the window starts by itself (the scan, the table fills): a
        // command of the clerk asked meanwhile waits for its turn instead
        // of being refused.
        bool automatico = false;
        // Shows the progress panel; a job with indications of its own (the
        // scan's spinner) goes without it.  Cancel, Esc and the cursor act
        // all the same.
        bool panel = true;
    };

    // `panel` holds `barra`; the runner adds its "Cancelar" to the panel's
    // layout and its Esc to the panel's window.
    TTrabajoFondo(QWidget *panel, QProgressBar *barra, QObject *padre = nullptr);
    // Stops the running job and waits for it (see cierra()).
    ~TTrabajoFondo() override;

    // A command of the clerk runs or waits for its turn: corre() refuses
    // another one.  The window's own work (automatico) does not count.
    bool ocupado() const;
    // A job is running or waiting in the queue.
    bool pendiente() const { return actual_ || !cola_.empty(); }
    // The clave of the running job; empty when none runs.
    QString enCurso() const { return actual_ ? actual_->op.clave : QString(); }

    // Starts `trabajo` on a pool thread; `alTerminar` runs on this thread
    // with its result (also after a cancel).  False, and nothing started,
    // while another command runs or waits (ocupado()); behind the window's
    // own work it waits for its turn.  Returns through `id`, when given, the
    // job's number for cancela(id).
    template <class R>
    bool corre(std::function<R(Estado &)> trabajo, std::function<void(R)> alTerminar, Opciones op = {},
               quint64 *id = nullptr)
    {
        if (ocupado())
            return false;
        const quint64 n = encola(std::move(trabajo), std::move(alTerminar), std::move(op));
        if (id)
            *id = n;
        return true;
    }

    // As corre(), but while another job runs this one waits for its turn
    // (after the others queued before it).  Returns the job's number.
    template <class R>
    quint64 encola(std::function<R(Estado &)> trabajo, std::function<void(R)> alTerminar, Opciones op = {})
    {
        auto j = std::make_shared<Trabajo>();
        j->id = ++ultimo_;
        j->op = std::move(op);
        // The job holds its start; the start reaches the job through a weak
        // pointer, or the two would keep each other alive for ever.
        j->arranca = [this, debil = std::weak_ptr<Trabajo>(j), trabajo = std::move(trabajo),
                      alTerminar = std::move(alTerminar)] {
            const std::shared_ptr<Trabajo> j = debil.lock();
            if (!j)
                return;
            auto estado = j->estado;
            auto resultado = std::make_shared<std::optional<R>>();
            auto *vigilante = new QFutureWatcher<QString>(this);
            connect(vigilante, &QFutureWatcherBase::finished, this, [this, vigilante, j, resultado, alTerminar] {
                vigilante->deleteLater();
                const QString error = vigilante->result();
                termina(j, error, [resultado, alTerminar] {
                    if (*resultado)
                        alTerminar(std::move(**resultado));
                });
            });
            QFuture<QString> futuro =
                QtConcurrent::run([estado, trabajo, resultado, titulo = j->op.titulo]() -> QString {
                    // Nothing may leave the thread as an exception.
                    try {
                        resultado->emplace(trabajo(*estado));
                        return {};
                    } catch (const std::exception &e) {
                        return TextoExcepcion(e, titulo);
                    } catch (...) {
                        return TextoExcepcion();
                    }
                });
            j->futuro = QFuture<void>(futuro);
            vigilante->setFuture(futuro);
        };
        agrega(j);
        return j->id;
    }

    // "Cancelar" and Esc: the running job stops at its next check (after the
    // clerk confirms, when it asks), and the queued ones are dropped.
    void cancela();
    // Stops the job `id` alone without asking, running or queued (a refresh
    // that replaces its own earlier one).
    void cancela(quint64 id);
    // One more button that cancels as "Cancelar" does.
    void agregaCancelar(QAbstractButton *boton);
    // Runs until nothing is running or queued, each end handed over on this
    // thread (tests, a command that needs the table complete).
    void espera();
    // The window closes: the queue is dropped, the running job stops without
    // a question and is waited for; no result is handed over.
    void cierra();

    QPushButton *botonCancelar() const { return cancelar_; }

signals:
    // A job started or the last one ended.
    void ocupadoCambia(bool ocupado);

private:
    struct Trabajo
    {
        quint64 id = 0;
        Opciones op;
        std::shared_ptr<Estado> estado = std::make_shared<Estado>();
        std::function<void()> arranca;
        QFuture<void> futuro;
    };

    static QString TextoExcepcion(const std::exception &e, const QString &titulo = QString());
    static QString TextoExcepcion();
    void agrega(const std::shared_ptr<Trabajo> &j);
    void siguiente();
    void termina(const std::shared_ptr<Trabajo> &j, const QString &error, const std::function<void()> &entrega);
    void abandona(const std::shared_ptr<Trabajo> &j);
    void muestraAvance();
    void muestraPanel(bool visible);

    QPointer<QWidget> panel_;
    QPointer<QProgressBar> barra_;
    QPushButton *cancelar_ = nullptr;
    QPointer<QShortcut> esc_;
    std::shared_ptr<Trabajo> actual_;
    std::deque<std::shared_ptr<Trabajo>> cola_;
    quint64 ultimo_ = 0;
    bool preguntando_ = false;
    bool conCursor_ = false;
    bool ocupadoAnterior_ = false;
    QTimer reloj_;
};
