#pragma once
// How a long run reports its progress and is cancelled: the table fills, the
// Sum, the duplicate check, the audit, the annual totals, copies and zips,
// the batch PDF and the mailing run all take one AlAvanzar.

#include <QStringList>
#include <QtGlobal>

#include <functional>

struct Avance
{
    qint64 hechos = 0;        // files (or entries, or percent) done
    qint64 total = 0;         // of so many
    QStringList lineas = {};  // log lines since the previous report, for the runs that keep a log
};

// Called on the run's own thread; return false to stop the run (a cancel).
// Each run says how often it calls.
using AlAvanzar = std::function<bool(const Avance &)>;
