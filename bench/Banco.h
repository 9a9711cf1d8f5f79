#pragma once
// What the benchmarks share: the list of files to work on, the clocks, and
// the lines they print.

#include <QElapsedTimer>
#include <QStringList>

namespace banco {

// The XML files below argv[1], sorted by name, the first argv[2] of them when
// given; prints their number.  Empty, after a message on the error output,
// when the command line or the folder gives none (the caller exits with 2).
QStringList Archivos(int argc, char *argv[], const char *programa);

// The process's processor time so far (user and system), in seconds.
double SegundosCpu();

// The peak resident memory of the process so far, in KiB.
long MemoriaPicoKiB();

// One timed run.  The defaults are the worst, so that a best-of starts there.
struct Tiempo
{
    double pared = 1e9, cpu = 1e9;
};

template <class F>
Tiempo Mide(F &&f)
{
    QElapsedTimer t;
    const double c0 = SegundosCpu();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e9, SegundosCpu() - c0};
}

// Keeps in `m` the lower wall and processor times of the two.
void Mejor(Tiempo &m, const Tiempo &t);

// "nombre   files/s  (wall s, cpu s)", the name padded to `ancho`.
void Linea(const char *nombre, qsizetype n, const Tiempo &t, int ancho = 26);

// Prints "texto: R pared, C cpu (meta <= M): cumple" (or "NO CUMPLE"), the
// processor ratio left out when `cpu` is negative; true when the wall ratio
// meets the target.
bool Meta(const char *texto, double pared, double cpu, double meta);

// LeeCfdi over every file, one thread, with one record reused; unreadable
// files are passed over.
void LeeTodos(const QStringList &rutas, bool desglosar = false);

}  // namespace banco
