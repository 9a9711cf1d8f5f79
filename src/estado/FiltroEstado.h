#pragma once
// What the totals (annual totals, the Sum) do with the status cache: before
// they count, the files the cache knows as cancelled at the SAT are taken
// out of the list (or only counted), and the files whose status is unknown
// are counted.  Nothing is asked of the service here.

#include "estado/CacheEstado.h"
#include "tables/LlenaTablas.h"

#include <QStringList>

#include <exception>
#include <vector>

struct ReciboCancelado
{
    QString ruta, uuid, estatusCancelacion;
    QDateTime consultado;  // UTC
};

struct FiltroCancelados
{
    QStringList restantes;                    // the list without the cancelled (all of it when only counting)
    std::vector<ReciboCancelado> cancelados;  // in list order
    qsizetype sinEstado = 0;                  // stamped receipts the cache does not know
    bool cancelado = false;                   // the walk was cancelled
};

struct OpcionesFiltro
{
    bool quita = true;  // false: the cancelled stay in `restantes`, only counted
    // Only receipts paid in this year count for `sinEstado` and are taken
    // out (0: every year).
    int ejercicio = 0;
    AlAvanzar alAvanzar{};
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

    // The cancelled met so far (in the order met) and the receipts without a
    // known status; `restantes` stays empty.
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

// Reads `rutas` (the shared walk) and sorts them out by `cache`.  A null
// cache, or one that knows no cancelled CFDI while only counting, leaves
// the list as it is without reading it (sinEstado is then every file, or
// -1 when not counted).
FiltroCancelados FiltraCancelados(const QStringList &rutas, CacheEstado *cache, const OpcionesFiltro &opciones = {});

// "ruta: cancelado en el SAT (Cancelado sin aceptación), consultado el 2026-12-15 10:31"
QString TextoCancelado(const ReciboCancelado &c);
// The lines that say what was done: with `quita`, each cancelled receipt
// left out (TextoCancelado) and how many have no known status; otherwise
// "N cancelados incluidos (...)" when there are any.
QStringList NotasFiltro(const FiltroCancelados &f, bool quita);

// "3 recibos sin estado conocido en el SAT (vexilo estado los consulta)", or
// empty for none.
QString TextoSinEstado(qsizetype n);
