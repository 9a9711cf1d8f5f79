#pragma once
// What the totals (annual totals, the Sum) do with the status cache: as
// they read, the receipts the cache knows as cancelled at the SAT are left
// out (or only counted), and those whose status is unknown are counted.
// Nothing is asked of the service here.

#include "estado/CacheEstado.h"
#include "tables/Recorrido.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ReciboCancelado
{
    QString ruta, uuid, estatusCancelacion;
    QDateTime consultado;  // UTC
};

struct FiltroCancelados
{
    std::vector<ReciboCancelado> cancelados;  // in list order
    qsizetype sinEstado = 0;                  // stamped receipts the cache does not know
};

struct OpcionesFiltro
{
    bool quita = true;  // false: the cancelled are counted in the totals, and only noted
    // Only receipts paid in this year count for `sinEstado` and are taken
    // out (0: every year).
    int ejercicio = 0;
};

// The cache's verdict on receipts as a totals run reads them, so that the
// run reads each file once: it hands over its stamped receipts in list order
// and counts those judged so.  The cache is asked 128 keys at a time.
class JuezEstado
{
public:
    struct Recibo
    {
        QString ruta, uuid;  // uuid as written; its key is ClaveUuid(uuid)
        int ejercicio = 0;   // of the payment date (of the voucher's date when not payroll)
    };
    static constexpr qsizetype Lote = 128;

    JuezEstado(CacheEstado &cache, const OpcionesFiltro &opciones);

    // Whether each of `recibos` is counted.  A cache that cannot be read
    // counts every receipt from then on, its reason in falla().
    std::vector<bool> juzga(const std::vector<Recibo> &recibos);

    // The cancelled met so far (in list order) and the receipts without a
    // known status.
    const FiltroCancelados &resultado() const { return f_; }
    const QString &falla() const { return falla_; }
    // The cache's error itself, to throw again; null while none.
    std::exception_ptr error() const { return error_; }

private:
    CacheEstado &cache_;
    OpcionesFiltro opciones_;
    FiltroCancelados f_;
    QString falla_;
    std::exception_ptr error_;
};

// The judge a totals run needs with `cache` (null: none), or null when it has
// nothing to do: no cache, or only counting the cancelled of a cache that
// knows none.
std::unique_ptr<JuezEstado> JuezPara(CacheEstado *cache, const OpcionesFiltro &opciones);

// A totals walk's readings held back, in list order, until the judge has
// ruled on the batch of the receipts among them it must judge; then handed
// on with the verdict (true for a reading it was not asked about).  Without
// a judge each reading goes on at once.
template <class Producto>
class EsperaVeredicto
{
public:
    using Sigue = std::function<void(qsizetype, const recorrido::Lectura<Producto> &, bool cuenta)>;

    EsperaVeredicto(JuezEstado *juez, Sigue sigue)
        : juez_(juez)
        , sigue_(std::move(sigue))
    {
    }

    // File `i` of the list as read.  `pregunta(lectura)` gives what the
    // judge is asked of it (std::optional<JuezEstado::Recibo>, nothing for a
    // reading it need not judge); it is only called when there is a judge.
    template <class Pregunta>
    void entra(qsizetype i, recorrido::Lectura<Producto> &&l, Pregunta &&pregunta)
    {
        if (!juez_) {
            sigue_(i, l, true);
            return;
        }
        std::optional<JuezEstado::Recibo> recibo = pregunta(std::as_const(l));
        // A copy: the reading itself stays in the walk's slot, to be freed by
        // the thread that made it.
        espera_.push_back({i, std::as_const(l), recibo.has_value()});
        if (recibo)
            porJuzgar_.push_back(std::move(*recibo));
        if (qsizetype(porJuzgar_.size()) >= JuezEstado::Lote || qsizetype(espera_.size()) >= 4 * JuezEstado::Lote)
            termina();
    }

    // Rules on what waits and hands it all on; at the end of the walk.
    void termina()
    {
        if (espera_.empty())
            return;
        const std::vector<bool> veredictos = juez_->juzga(porJuzgar_);
        size_t k = 0;
        for (const Esperando &e : espera_)
            sigue_(e.archivo, e.lectura, e.juzgado ? bool(veredictos[k++]) : true);
        espera_.clear();
        porJuzgar_.clear();
    }

private:
    struct Esperando
    {
        qsizetype archivo;
        recorrido::Lectura<Producto> lectura;
        bool juzgado;
    };
    JuezEstado *juez_;
    Sigue sigue_;
    std::vector<Esperando> espera_;
    std::vector<JuezEstado::Recibo> porJuzgar_;
};

// "ruta: cancelado en el SAT (Cancelado sin aceptación), consultado el 2026-12-15 10:31"
QString TextoCancelado(const ReciboCancelado &c);
// The lines that say what was done: with `quita`, each cancelled receipt
// left out (TextoCancelado) and how many have no known status; otherwise
// "N cancelados incluidos (...)" when there are any.
QStringList NotasFiltro(const FiltroCancelados &f, bool quita);

// "3 recibos sin estado conocido en el SAT (vexilo estado los consulta)", or
// empty for none.
QString TextoSinEstado(qsizetype n);
