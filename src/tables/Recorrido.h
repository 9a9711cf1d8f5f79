#pragma once
// The walk behind every run over a list of files: the table fills, the
// workbook exports, the Sum, the duplicate check, the audit and the annual
// totals.  Each file is loaded and
// read on a worker thread with that thread's own XML1 and DatosCfdi, the
// caller's `produce` makes what it needs of it there, and the results are
// handed to the caller's `consume` on the calling thread strictly in list
// order, so nothing depends on the number of threads.  Only a bounded window
// of files is ever in flight: memory does not grow with the list.  Progress
// is reported every thousandth of the list; a callback returning false stops
// the walk at once.

#include "cfdi/DatosCfdi.h"
#include "cfdi/XML1.h"
#include "shell/Avance.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace recorrido {

enum class Estado {
    Leido,       // loaded and read; `producto` holds what was made of it
    NoCarga,     // missing, unreadable or not well-formed
    NoLee,       // loaded, but the reader gave up
    Incompleto,  // a perception or deduction lacks an attribute (reader or `produce`)
};

template <class Producto>
struct Lectura
{
    Estado estado = Estado::NoCarga;
    QString motivo;  // Spanish reason, naming the file, when not Leido
    // The reader's notices (an entry whose type code or amount could not be
    // converted), each as "ruta: aviso al leer: ...", for the run's list.
    QStringList avisos;
    Producto producto{};

    bool leido() const { return estado == Estado::Leido; }
};

struct Opciones
{
    bool desglosar = false;  // the records' Desglosar
    int hilos = 0;           // reading threads; 0 picks the machine's
    // Runs on the reading thread before each read, on the record about to be
    // used (records are reused from file to file).
    std::function<void(DatosCfdi &datos)> prepara{};
    // Called after file i (from 0) was consumed, every thousandth of the
    // list and after the last; false cancels.
    AlAvanzar alAvanzar{};
};

enum class Fin {
    Completo,   // every file handed over
    Detenido,   // `consume` returned false
    Cancelado,  // `alAvanzar` returned false
};

// ---- The machinery, shared by every kind of product ----------------------

struct Plan
{
    int hilos = 1;            // 1: read on the calling thread, no worker at all
    qsizetype capacidad = 1;  // files in flight at most
};

// The plan for `archivos` files on `hilos` threads (0: the machine's).  Its
// capacity is the whole list or a whole number of rounds of runs, one run
// per worker, so that each slot (i % capacidad) is only ever filled by one
// worker: what a product leaves in its slot is freed by the thread that
// made it, when it reuses the slot.
Plan Planea(qsizetype archivos, int hilos);

// Loads `ruta` into `doc` and reads it into `datos` (after emptying its
// tables by clave, then `prepara`).  When
// Leido, `doc` stays loaded for the product and the caller frees it.  The
// reader's notices are appended to `avisos`, naming the file.
Estado LeeDocumento(XML1 &doc, DatosCfdi &datos, const QString &ruta, const std::function<void(DatosCfdi &)> &prepara,
                    QString &motivo, QStringList &avisos);

// The reason given for a file when `e` stopped its reading: the message
// alone when it names the file already, otherwise "ruta: message".
QString Motivo(const std::exception &e, const QString &ruta);

// lee(i, doc, datos) runs on a reading thread and leaves file i's result in
// slot i % capacidad; entrega(i) runs on the calling thread, in order, once
// that slot is filled, and returns false to stop.  An exception from
// `entrega` or `alAvanzar` ends the walk and is thrown again once every
// worker has stopped.
Fin RecorreIndices(qsizetype archivos, const Plan &plan, bool desglosar,
                   const std::function<void(qsizetype i, XML1 &doc, DatosCfdi &datos)> &lee,
                   const std::function<bool(qsizetype i)> &entrega, const AlAvanzar &alAvanzar);

// ---- The walk -------------------------------------------------------------

// Walks `rutas`.  `produce(doc, datos, ruta)` makes the product of a file
// just read, on its reading thread; it may throw std::exception to mark the
// file Incompleto.  `consume(i, Lectura &&)` takes the i-th file's reading
// on the calling thread; it may return bool (false stops the walk) or
// nothing.
template <class Produce, class Consume>
Fin Recorre(const QStringList &rutas, const Opciones &opciones, Produce &&produce, Consume &&consume)
{
    using Producto = std::decay_t<std::invoke_result_t<Produce &, const XML1 &, const DatosCfdi &, const QString &>>;
    const Plan plan = Planea(rutas.size(), opciones.hilos);
    std::vector<Lectura<Producto>> huecos(static_cast<size_t>(plan.capacidad));

    auto lee = [&](qsizetype i, XML1 &doc, DatosCfdi &datos) {
        Lectura<Producto> &l = huecos[static_cast<size_t>(i % plan.capacidad)];
        l = Lectura<Producto>{};
        const QString &ruta = rutas[i];
        l.estado = LeeDocumento(doc, datos, ruta, opciones.prepara, l.motivo, l.avisos);
        if (l.estado != Estado::Leido)
            return;
        try {
            l.producto = produce(std::as_const(doc), std::as_const(datos), ruta);
        } catch (const std::exception &e) {
            l.estado = Estado::Incompleto;
            l.motivo = Motivo(e, ruta);
        }
        doc.libera();
    };
    auto entrega = [&](qsizetype i) -> bool {
        // Left in its slot: the reading thread that made it frees it when it
        // reuses the slot.
        Lectura<Producto> &l = huecos[static_cast<size_t>(i % plan.capacidad)];
        if constexpr (std::is_void_v<std::invoke_result_t<Consume &, qsizetype, Lectura<Producto> &&>>) {
            consume(i, std::move(l));
            return true;
        } else {
            return bool(consume(i, std::move(l)));
        }
    };
    return RecorreIndices(rutas.size(), plan, opciones.desglosar, lee, entrega, opciones.alAvanzar);
}

}  // namespace recorrido
