#pragma once
// The walk shared by the Sum and the duplicate check: the files are read in
// batches ("tandas"), each batch split between a few threads that read with
// their own XML1 and DatosCfdi, and what was made of each file is handed to
// the caller in list order once the batch is done.  Between batches the
// caller's progress callback runs and may stop the walk.
//
// Unlike the table walk, the record is prepared before every read
// (`prepara`), so a product can tell what this read alone filled in (the
// per-clave names survive reads).  The outcome never depends on the number
// of threads: products are made per file and consumed in list order.

#include "cfdi/SacaDatosXML.h"
#include "cfdi/XML1.h"
#include "tables/LlenaTablas.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tandas {

template <class Producto>
struct Lectura
{
    bool leido = false;  // loaded and read, and `producto` made
    QString motivo;      // "ruta: motivo" otherwise
    Producto producto{};
};

// Runs on a reading thread before each read, on the record about to be used.
using Prepara = std::function<void(DatosCfdi &datos)>;
// Makes the product of one file from the record just read (worker thread).
// May throw std::exception: the file then counts as not read.
template <class Producto>
using Produce = std::function<Producto(const DatosCfdi &datos)>;
// Takes the i-th file's reading, on the calling thread, in list order.
template <class Producto>
using Consume = std::function<void(qsizetype i, Lectura<Producto> &&lectura)>;

inline int HilosPorOmision()
{
    return int(std::clamp(QThread::idealThreadCount(), 1, 4));
}

// Walks `rutas`; false when `alAvanzar` stopped it (the files of the batch
// under way are then not handed over).  `hilos` 0 picks the machine's.
template <class Producto>
bool Recorre(const QStringList &rutas, bool desglosar, int hilos, const Prepara &prepara,
             const Produce<Producto> &produce, const Consume<Producto> &consume,
             const AlAvanzarTabla &alAvanzar)
{
    const qsizetype n = rutas.size();
    if (n == 0)
        return !alAvanzar || alAvanzar(AvanceTabla{0, 0});
    if (hilos <= 0)
        hilos = HilosPorOmision();
    // libxml2 must be set up once before threads parse side by side.
    { XML1 preparacion; }

    // A batch is about 1 % of a long list (progress and cancel points), and
    // at least enough files to keep every thread busy.
    const qsizetype tanda = std::clamp<qsizetype>(n / 100, 256, 4096);
    std::vector<Lectura<Producto>> lecturas;

    auto lee = [&](qsizetype desde, qsizetype hasta, std::atomic<qsizetype> &siguiente) {
        XML1 doc;
        auto datos = std::make_unique<DatosCfdi>();
        constexpr qsizetype Trozo = 16;
        for (;;) {
            const qsizetype a = siguiente.fetch_add(Trozo);
            if (a >= hasta - desde)
                return;
            for (qsizetype i = desde + a; i < std::min(hasta, desde + a + Trozo); ++i) {
                Lectura<Producto> &l = lecturas[size_t(i - desde)];
                const QString &ruta = rutas[i];
                datos->Desglosar = desglosar;
                if (prepara)
                    prepara(*datos);
                try {
                    doc.cargaArchivo(ruta);
                    SacaDatosXML(doc, *datos);
                    doc.libera();
                    l.producto = produce(*datos);
                    l.leido = true;
                } catch (const ErrorXml &e) {
                    doc.libera();
                    l.motivo = QString::fromUtf8(e.what());  // names the file already
                } catch (const std::exception &e) {
                    doc.libera();
                    l.motivo = QStringLiteral("%1: %2").arg(ruta, QString::fromUtf8(e.what()));
                }
            }
        }
    };

    for (qsizetype desde = 0; desde < n; desde += tanda) {
        const qsizetype hasta = std::min(n, desde + tanda);
        lecturas.clear();
        lecturas.resize(size_t(hasta - desde));
        std::atomic<qsizetype> siguiente{0};
        const int h = int(std::min<qsizetype>(hilos, (hasta - desde + 15) / 16));
        if (h <= 1) {
            lee(desde, hasta, siguiente);
        } else {
            std::vector<std::thread> trabajadores;
            for (int t = 1; t < h; ++t)
                trabajadores.emplace_back([&] { lee(desde, hasta, siguiente); });
            lee(desde, hasta, siguiente);  // the calling thread reads too
            for (auto &t : trabajadores)
                t.join();
        }
        for (qsizetype i = desde; i < hasta; ++i)
            consume(i, std::move(lecturas[size_t(i - desde)]));
        if (alAvanzar && !alAvanzar(AvanceTabla{hasta, n}))
            return false;
    }
    return true;
}

}  // namespace tandas
