#include "tables/Recorrido.h"

#include "cfdi/SacaDatosXML.h"
#include "shell/ErrorMotivo.h"
#include "tables/TablaExpandida.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace recorrido {

namespace {

// Files a worker claims at a time: each claim and each hand-back costs a
// lock, a run of them costs one.
constexpr qsizetype Tramo = 16;

// The record and document of one reading thread.
struct Lector
{
    explicit Lector(bool desglosar)
        : datos(std::make_unique<DatosCfdi>())
    {
        datos->Desglosar = desglosar;
    }
    XML1 doc;
    std::unique_ptr<DatosCfdi> datos;  // large: kept off the stack
};

// Reports file i (from 0) of `total` every thousandth of the list and at its
// end: often enough for a bar and a cancel, seldom enough to cost nothing.
bool avanza(const AlAvanzar &alAvanzar, qsizetype i, qsizetype total)
{
    const qsizetype paso = std::max<qsizetype>(1, total / 1000);
    if (!alAvanzar || ((i + 1) % paso != 0 && i + 1 != total))
        return true;
    return alAvanzar(Avance{i + 1, total});
}

}  // namespace

Plan Planea(qsizetype archivos, int hilos)
{
    if (hilos <= 0)
        hilos = int(std::clamp(QThread::idealThreadCount(), 1, 4));
    // A short list is not worth a thread per run of files.
    hilos = int(std::clamp<qsizetype>((archivos + Tramo - 1) / Tramo, 1, hilos));
    Plan p;
    p.hilos = hilos;
    // A whole number of rounds of runs, one run per worker (or the whole
    // list): a worker waiting for room is always let go by the consumer's
    // release of a run, and each slot is always filled by the same worker.
    p.capacidad = hilos == 1 ? 1 : std::min<qsizetype>(archivos, Tramo * 8 * hilos);
    return p;
}

QString Motivo(const std::exception &e, const QString &ruta)
{
    // A missing detail attribute names its file inside its own sentence.
    if (dynamic_cast<const ErrorDetalle *>(&e))
        return QString::fromUtf8(e.what());
    return TextoError(e, ruta);
}

Estado LeeDocumento(XML1 &doc, DatosCfdi &datos, const QString &ruta, const std::function<void(DatosCfdi &)> &prepara,
                    QString &motivo, QStringList &avisos)
{
    try {
        doc.cargaArchivo(ruta);
    } catch (const std::exception &e) {
        doc.libera();
        motivo = Motivo(e, ruta);
        return Estado::NoCarga;
    }
    // Each product is made of its own file: entries by clave left by earlier
    // files would only be zeros to skip, and an archive with a clave per
    // employee would make every read cost the whole run's claves.
    datos.PercepcionesPorClave.vacia();
    datos.DeduccionesPorClave.vacia();
    if (prepara)
        prepara(datos);
    AvisosLectura notas;
    Estado estado = Estado::Leido;
    try {
        SacaDatosXML(doc, datos, &notas);
    } catch (const ErrorCfdi &e) {
        doc.libera();
        motivo = Motivo(e, ruta);
        // A concept the reader could not take is the same fault as one the
        // expanded table cannot lay out: the user hears of it either way.
        const QString &nodo = e.nodo();
        const bool concepto =
            nodo == QLatin1String("nomina12:Percepcion") || nodo == QLatin1String("nomina12:Deduccion")
            || nodo == QLatin1String("nomina:Percepcion") || nodo == QLatin1String("nomina:Deduccion");
        estado = concepto ? Estado::Incompleto : Estado::NoLee;
    } catch (const std::exception &e) {
        doc.libera();
        motivo = Motivo(e, ruta);
        estado = Estado::NoLee;
    }
    for (const QString &n : notas.avisos)
        avisos << AvisoDeLectura(ruta, n);
    return estado;
}

// Workers read runs of consecutive files, each its own fixed share of them,
// read each straight into its slot and publish the run whole; each side
// wakes the other only when it is actually waiting: with more threads than
// cores, waking the consumer for every file let it preempt the workers at
// every step and halved the throughput.  A share handed out as workers come
// free instead made the slots change hands, and freeing what another
// thread allocated cost a fifth more processor time on two threads.
Fin RecorreIndices(qsizetype n, const Plan &plan, bool desglosar,
                   const std::function<void(qsizetype, XML1 &, DatosCfdi &)> &lee,
                   const std::function<bool(qsizetype)> &entrega, const AlAvanzar &alAvanzar)
{
    if (n == 0)
        return Fin::Completo;
    // libxml2 must be set up once before threads parse side by side.
    {
        XML1 preparacion;
    }

    Fin fin = Fin::Completo;
    auto sigue = [&](qsizetype i) {
        if (!entrega(i))
            fin = Fin::Detenido;
        else if (!avanza(alAvanzar, i, n))
            fin = Fin::Cancelado;
        return fin == Fin::Completo;
    };

    if (plan.hilos <= 1) {
        Lector lector(desglosar);
        for (qsizetype i = 0; i < n; ++i) {
            lee(i, lector.doc, *lector.datos);
            if (!sigue(i))
                break;
        }
        return fin;
    }

    const qsizetype capacidad = plan.capacidad;
    std::mutex m;
    std::condition_variable hayLugar, hayListo;
    qsizetype liberados = 0;  // files whose slots are free again
    qsizetype esperado = -1;  // the file the consumer is waiting for, if any
    int trabajadoresEsperando = 0;
    bool detener = false;
    std::vector<char> listo(static_cast<size_t>(capacidad), 0);

    // Worker t reads runs t, t + hilos, t + 2 hilos...: as the capacity is a
    // whole number of rounds of runs, each slot is always filled by the same
    // worker, which so frees what it left there itself (memory freed by
    // another thread takes the lock of its allocator's arena).
    auto trabajador = [&](int t) {
        Lector lector(desglosar);
        for (qsizetype desde = qsizetype(t) * Tramo; desde < n; desde += qsizetype(plan.hilos) * Tramo) {
            const qsizetype hasta = std::min(n, desde + Tramo);
            {
                std::unique_lock bloqueo(m);
                if (!detener && hasta > liberados + capacidad) {
                    ++trabajadoresEsperando;
                    hayLugar.wait(bloqueo, [&] { return detener || hasta <= liberados + capacidad; });
                    --trabajadoresEsperando;
                }
                if (detener)
                    return;
            }
            // The slots of this run are this worker's alone until published.
            for (qsizetype i = desde; i < hasta; ++i)
                lee(i, lector.doc, *lector.datos);
            bool despierta = false;
            {
                std::lock_guard bloqueo(m);
                for (qsizetype i = desde; i < hasta; ++i)
                    listo[static_cast<size_t>(i % capacidad)] = 1;
                despierta = esperado >= desde && esperado < hasta;
            }
            if (despierta)
                hayListo.notify_one();
        }
    };

    std::vector<std::thread> trabajadores;
    trabajadores.reserve(static_cast<size_t>(plan.hilos));
    for (int t = 0; t < plan.hilos; ++t)
        trabajadores.emplace_back(trabajador, t);

    std::exception_ptr fallo;
    for (qsizetype i = 0; i < n; ++i) {
        bool hayQuienEspere = false;
        {
            std::unique_lock bloqueo(m);
            // File i - 1 has been handed over: its slot may be refilled.
            liberados = i;
            char &hueco = listo[static_cast<size_t>(i % capacidad)];
            if (!hueco) {
                esperado = i;
                hayListo.wait(bloqueo, [&] { return hueco != 0; });
                esperado = -1;
            }
            hueco = 0;
            // Workers are let go again a run at a time, not a file at a time.
            hayQuienEspere = trabajadoresEsperando > 0 && i % Tramo == 0;
        }
        if (hayQuienEspere)
            hayLugar.notify_all();
        bool seguir = false;
        try {
            seguir = sigue(i);
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!seguir)
            break;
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
    return fin;
}

}  // namespace recorrido
