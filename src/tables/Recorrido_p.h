#pragma once
// The walk shared by the table fills and the exports: every file of a list is
// loaded and read on worker threads, each with its own XML1 and DatosCfdi,
// and what was made of it is handed back on the calling thread strictly in
// list order.  Only a bounded window of files is ever in flight, so memory
// does not grow with the length of the list.

#include "cfdi/SacaDatosXML.h"
#include "cfdi/XML1.h"
#include "tables/LlenaTablas.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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
    QString motivo;  // Spanish reason when not Leido
    Producto producto{};
};

// Makes the product of one file from its loaded document and the record just
// read.  Runs on a worker thread; may throw (std::exception) to mark the file
// Incompleto.
template <class Producto>
using Produce = std::function<Producto(const XML1 &doc, const DatosCfdi &datos, const QString &ruta)>;

// Takes the i-th file's reading, on the calling thread, in order.  Returning
// false stops the walk: no further file is handed over.
template <class Producto>
using Consume = std::function<bool(qsizetype i, Lectura<Producto> &&lectura)>;

// Reports file i (from 0) of `total` every thousandth of the list and at its
// end: often enough for a bar and a cancel, seldom enough to cost nothing.
inline bool Avanza(const AlAvanzarTabla &alAvanzar, qsizetype i, qsizetype total)
{
    const qsizetype paso = std::max<qsizetype>(1, total / 1000);
    if (!alAvanzar || ((i + 1) % paso != 0 && i + 1 != total))
        return true;
    return alAvanzar(AvanceTabla{i + 1, total});
}

template <class Producto>
Lectura<Producto> leeUno(XML1 &doc, DatosCfdi &datos, const QString &ruta, const Produce<Producto> &produce)
{
    Lectura<Producto> l;
    try {
        doc.cargaArchivo(ruta);
    } catch (const std::exception &e) {
        doc.libera();
        l.estado = Estado::NoCarga;
        l.motivo = QString::fromStdString(e.what());
        return l;
    }
    try {
        SacaDatosXML(doc, datos);
    } catch (const ErrorCfdi &e) {
        doc.libera();
        // A concept the reader could not take is the same fault as one the
        // expanded table cannot lay out: the user hears of it either way.
        const QString &nodo = e.nodo();
        const bool concepto = nodo == QLatin1String("nomina12:Percepcion") || nodo == QLatin1String("nomina12:Deduccion")
            || nodo == QLatin1String("nomina:Percepcion") || nodo == QLatin1String("nomina:Deduccion");
        l.estado = concepto ? Estado::Incompleto : Estado::NoLee;
        l.motivo = QStringLiteral("%1: %2").arg(ruta, QString::fromStdString(e.what()));
        return l;
    } catch (const std::exception &e) {
        doc.libera();
        l.estado = Estado::NoLee;
        l.motivo = QStringLiteral("%1: %2").arg(ruta, QString::fromStdString(e.what()));
        return l;
    }
    try {
        l.producto = produce(doc, datos, ruta);
        l.estado = Estado::Leido;
    } catch (const std::exception &e) {
        l.estado = Estado::Incompleto;
        l.motivo = QString::fromStdString(e.what());
    }
    doc.libera();
    return l;
}

// Walks `rutas`.  Returns false when `consume` stopped it.
//
// Workers claim runs of consecutive files and publish each run whole, and
// each side wakes the other only when it is actually waiting: with more
// threads than cores, waking the consumer for every file let it preempt the
// workers at every step and halved the throughput.
template <class Producto>
bool Recorre(const QStringList &rutas, bool desglosar, const Produce<Producto> &produce,
             const Consume<Producto> &consume)
{
    const qsizetype n = rutas.size();
    if (n == 0)
        return true;
    // libxml2 must be set up once before threads parse side by side.
    { XML1 preparacion; }
    const int hilos = int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, 4));
    constexpr qsizetype Tramo = 16;
    const qsizetype capacidad = std::min<qsizetype>(n, Tramo * 8 * hilos);

    std::mutex m;
    std::condition_variable hayLugar, hayListo;
    qsizetype siguiente = 0;   // first file not yet claimed
    qsizetype consumidos = 0;  // files handed over
    qsizetype esperado = -1;   // the file the consumer is waiting for, if any
    int trabajadoresEsperando = 0;
    bool detener = false;
    std::vector<std::optional<Lectura<Producto>>> listos(static_cast<size_t>(capacidad));

    auto trabajador = [&] {
        XML1 doc;
        auto datos = std::make_unique<DatosCfdi>();
        datos->Desglosar = desglosar;
        std::vector<Lectura<Producto>> tramo;
        for (;;) {
            qsizetype desde, hasta;
            {
                std::unique_lock bloqueo(m);
                ++trabajadoresEsperando;
                hayLugar.wait(bloqueo, [&] { return detener || siguiente >= n || siguiente < consumidos + capacidad; });
                --trabajadoresEsperando;
                if (detener || siguiente >= n)
                    return;
                desde = siguiente;
                hasta = std::min({n, desde + Tramo, consumidos + capacidad});
                siguiente = hasta;
            }
            tramo.clear();
            for (qsizetype i = desde; i < hasta; ++i)
                tramo.push_back(leeUno<Producto>(doc, *datos, rutas[i], produce));
            bool despierta = false;
            {
                std::lock_guard bloqueo(m);
                for (qsizetype i = desde; i < hasta; ++i)
                    listos[static_cast<size_t>(i % capacidad)] = std::move(tramo[static_cast<size_t>(i - desde)]);
                despierta = esperado >= desde && esperado < hasta;
            }
            if (despierta)
                hayListo.notify_one();
        }
    };

    std::vector<std::thread> trabajadores;
    trabajadores.reserve(static_cast<size_t>(hilos));
    for (int t = 0; t < hilos; ++t)
        trabajadores.emplace_back(trabajador);

    bool completo = true;
    std::exception_ptr fallo;
    for (qsizetype i = 0; i < n; ++i) {
        Lectura<Producto> l;
        bool hayQuienEspere = false;
        {
            std::unique_lock bloqueo(m);
            auto &hueco = listos[static_cast<size_t>(i % capacidad)];
            if (!hueco.has_value()) {
                esperado = i;
                hayListo.wait(bloqueo, [&] { return hueco.has_value(); });
                esperado = -1;
            }
            l = std::move(*hueco);
            hueco.reset();
            consumidos = i + 1;
            // Workers are let go again a run at a time, not a file at a time.
            hayQuienEspere = trabajadoresEsperando > 0 && (consumidos % Tramo == 0 || consumidos == n);
        }
        if (hayQuienEspere)
            hayLugar.notify_all();
        bool seguir = false;
        try {
            seguir = consume(i, std::move(l));
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!seguir) {
            completo = false;
            break;
        }
    }
    {
        std::lock_guard bloqueo(m);
        detener = true;
    }
    hayLugar.notify_all();
    for (auto &t : trabajadores)
        t.join();
    if (fallo)
        std::rethrow_exception(fallo);
    return completo;
}

}  // namespace recorrido
