/*
 * Writes a ZIP archive in sessions: entries are registered in an open zip_t, and libzip takes in
 * their data when zip_close() runs. For a stream, a second thread runs zip_close() and pulls
 * through Flujo the blocks that the caller pushes with escribe(), so the entry need not fit in
 * memory. Deferred entries are added behind the stream in the same session, and are deleted and
 * made anew if the archive is opened again. A stream goes iniciaFlujo(), escribe(),
 * terminaFlujo(); cierra() comes last, and a session still open without it is discarded.
 */
#include "fileops/ZipSalida.h"

#include "fileops/MotivoZip.h"
#include "shell/RutaBytes.h"

#include <zip.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>

ErrorZip::ErrorZip(const QString &detalle)
    : ErrorMotivo(QString(), detalle)
{
}

namespace {

// The producer hands over blocks of this size; at most BloquesEnEspera wait
// for the writer, which bounds the memory whatever the entry's size.
constexpr size_t TamBloque = size_t(1) << 20;
constexpr size_t BloquesEnEspera = 4;

// No seek is offered, so libzip reads such a source from start to end. The -1 closes the variable
// argument list and must stay last.
zip_int64_t soportados()
{
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
}

zip_int64_t ponStat(void *data, zip_uint64_t len, zip_uint64_t tam)
{
    if (len < sizeof(zip_stat_t))
        return -1;
    auto *st = static_cast<zip_stat_t *>(data);
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE;
    // Only the size is marked valid; libzip ignores the other fields. The return value is the
    // number of bytes filled in, as libzip expects of a STAT answer.
    st->size = tam;
    return sizeof(zip_stat_t);
}

// Data handed from the caller's thread to libzip's reading on the writer's.
class Flujo
{
public:
    // The spare quarter avoids a reallocation: a block is handed over on reaching 1048576 bytes,
    // so an append of up to 262144 bytes still fits in the 1310720 reserved.
    Flujo() { actual_.reserve(TamBloque + TamBloque / 4); }

    void escribe(const char *datos, size_t n)
    {
        // This is the same bound that STAT reports, so the entry cannot outgrow the size libzip
        // was told.
        if (escritos_ + n > EscritorZip::TopeFlujo)
            throw ErrorZip(QStringLiteral("una parte del archivo excede el tamaño permitido"));
        escritos_ += n;
        actual_.append(datos, n);
        if (actual_.size() >= TamBloque)
            entrega();
    }

    void termina()
    {
        // The remainder is queued before fin_ is set, so the reader meets the last block before
        // the end. An empty remainder is not queued: lee() would return 0 for it, which means end
        // of entry.
        if (!actual_.empty())
            entrega();
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
    }

    void abandona()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            abandona_ = true;
        }
        cv_.notify_all();
    }

    // The writer has stopped (zip_close returned): nobody reads any more.
    void detenido()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            detenido_ = true;
        }
        // Wakes a producer blocked on a full queue, which would otherwise wait for a reader that
        // is gone.
        espacio_.notify_all();
    }

    uint64_t escritos() const { return escritos_; }

    static zip_int64_t Llamada(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<Flujo *>(ud)->llamada(data, len, cmd);
    }

private:
    void entrega()
    {
        std::unique_lock<std::mutex> l(m_);
        // With four blocks waiting the caller's thread sleeps here until lee() takes one, so a
        // slow disk slows the producer instead of filling memory.
        espacio_.wait(l, [this] { return llenos_.size() < BloquesEnEspera || detenido_; });
        if (detenido_)
            throw ErrorZip(QStringLiteral("se detuvo la escritura del archivo"));
        llenos_.push_back(std::move(actual_));
        if (!libres_.empty()) {
            actual_ = std::move(libres_.back());
            libres_.pop_back();
        } else {
            actual_ = std::string();
            actual_.reserve(TamBloque + TamBloque / 4);
        }
        l.unlock();
        cv_.notify_all();
    }

    zip_int64_t llamada(void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT:
            // The bound, not the size: libzip must not take the ZIP64 form
            // for an entry that will never need it.
            return ponStat(data, len, EscritorZip::TopeFlujo);
        case ZIP_SOURCE_READ:
            return lee(static_cast<char *>(data), len);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, len);
        case ZIP_SOURCE_SUPPORTS:
            return soportados();
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t lee(char *destino, zip_uint64_t len)
    {
        // True before the first block and whenever the current one is used up. Only then is the
        // lock needed, since bloque_ and leido_ belong to the writer's thread.
        if (leido_ == bloque_.size()) {
            std::unique_lock<std::mutex> l(m_);
            // The used block goes back to entrega() to save an allocation; at most two are kept.
            if (!bloque_.empty() && libres_.size() < 2) {
                bloque_.clear();
                libres_.push_back(std::move(bloque_));
            }
            bloque_ = std::string();
            leido_ = 0;
            cv_.wait(l, [this] { return !llenos_.empty() || fin_ || abandona_; });
            // Abandoning wins over blocks still queued, whereas fin_ counts only once the queue is
            // empty.
            if (abandona_) {
                zip_error_set(&error_, ZIP_ER_CANCELLED, 0);
                return -1;
            }
            if (llenos_.empty())
                return 0;  // fin_: the end of the entry
            bloque_ = std::move(llenos_.front());
            llenos_.pop_front();
            l.unlock();
            espacio_.notify_all();
        }
        // A read may return less than asked: with 100 bytes left in the block and len 8192 it
        // gives 100, and the next call fetches another block.
        const size_t n = std::min<size_t>(size_t(len), bloque_.size() - leido_);
        std::memcpy(destino, bloque_.data() + leido_, n);
        leido_ += n;
        return zip_int64_t(n);
    }

    // The producer's.
    std::string actual_;
    uint64_t escritos_ = 0;

    std::mutex m_;
    std::condition_variable cv_, espacio_;
    std::deque<std::string> llenos_;
    std::vector<std::string> libres_;
    bool fin_ = false, abandona_ = false, detenido_ = false;

    // The writer's.
    std::string bloque_;
    size_t leido_ = 0;
    zip_error_t error_{};
};

// Bytes known when libzip asks for them: a deferred entry's, made by its
// function on the first question.
struct Perezosa
{
    std::function<QByteArray()> hace;
    QByteArray datos;
    bool hecha = false;
    qsizetype leido = 0;
    zip_error_t error{};

    static zip_int64_t Llamada(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *p = static_cast<Perezosa *>(ud);
        // STAT needs the size, so the bytes must exist by then; hecha keeps a later OPEN from
        // running the function again. It runs on whichever thread is in zip_close(), the writer's
        // during a stream.
        if (!p->hecha && (cmd == ZIP_SOURCE_STAT || cmd == ZIP_SOURCE_OPEN)) {
            // An exception must not unwind through libzip's C frames, so it becomes an error code.
            try {
                p->datos = p->hace();
            } catch (...) {
                zip_error_set(&p->error, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            p->hecha = true;
        }
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            p->leido = 0;
            return 0;
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT:
            return ponStat(data, len, zip_uint64_t(p->datos.size()));
        case ZIP_SOURCE_READ: {
            const qsizetype n = std::min<qsizetype>(qsizetype(len), p->datos.size() - p->leido);
            std::memcpy(data, p->datos.constData() + p->leido, size_t(n));
            p->leido += n;
            return n;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&p->error, data, len);
        case ZIP_SOURCE_SUPPORTS:
            return soportados();
        default:
            zip_error_set(&p->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

struct Diferida
{
    QString nombre;
    std::function<QByteArray()> datos;
};

}  // namespace

struct EscritorZip::Estado
{
    QByteArray ruta;
    bool creado = false;
    zip_t *za = nullptr;
    // Kept for the life of the writer, because each session that writes them calls their functions
    // afresh.
    std::vector<Diferida> diferidas;
    bool diferidasEscritas = false;  // they are in the archive on disk, after the last stream

    // What libzip reads during one zip_close(): kept until it returns.
    std::list<QByteArray> datosSesion;
    // A list, because libzip holds the address of each element and later additions must not move
    // it.
    std::list<Perezosa> perezosasSesion;

    std::unique_ptr<Flujo> flujo;
    std::thread escritor;
    // Set by the writer's thread, and read by the caller only after join().
    QString errorEscritor;

    ~Estado()
    {
        // Abandoning first makes a waiting lee() fail, so zip_close() returns and join() can
        // finish. The thread also clears za, so it must end before za is checked.
        if (flujo) {
            flujo->abandona();
            if (escritor.joinable())
                escritor.join();
        }
        if (za)
            zip_discard(za);
    }

    void abre()
    {
        if (za)
            return;
        int codigo = 0;
        // Only the first opening truncates; later ones must keep the entries that earlier sessions
        // wrote.
        za = zip_open(ruta.constData(), creado ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &codigo);
        if (!za) {
            throw ErrorZip(MotivoZipCodigo(codigo));
        }
        creado = true;
        if (diferidasEscritas) {
            // They go after the next stream again, with what it adds.
            for (const Diferida &d : diferidas) {
                // After A, stream S1 and deferred D, a second stream S2 deletes D here and adds it
                // again, giving A, S1, S2, D. Left in place, D would be refused as a duplicate
                // name.
                const zip_int64_t i = zip_name_locate(za, d.nombre.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
                if (i >= 0 && zip_delete(za, zip_uint64_t(i)) != 0)
                    throw ErrorZip(MotivoZip(za));
            }
            diferidasEscritas = false;
        }
    }

    void agregaFuente(const QString &nombre, zip_source_t *fuente, int nivel)
    {
        if (!fuente)
            throw ErrorZip(MotivoZip(za));
        const zip_int64_t i = zip_file_add(za, nombre.toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // The archive owns the source only once zip_file_add() succeeds; after a failure it is
            // still ours to free.
            zip_source_free(fuente);
            throw ErrorZip(MotivoZip(za));
        }
        if (zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, zip_uint32_t(nivel)) != 0)
            throw ErrorZip(MotivoZip(za));
    }

    void agregaDiferidas()
    {
        for (const Diferida &d : diferidas) {
            Perezosa &p = perezosasSesion.emplace_back();
            p.hace = d.datos;
            // Level 0 leaves the compression level to libzip's default.
            agregaFuente(d.nombre, zip_source_function(za, &Perezosa::Llamada, &p), 0);
        }
        // Set even when there are no deferred entries, so cierra() can tell that a stream's
        // session left nothing to write.
        diferidasEscritas = true;
    }

    // zip_close(), which frees `za` whether it succeeds or not.
    QString cierraSesion()
    {
        QString error;
        if (zip_close(za) != 0) {
            // The reason is read before zip_discard() frees the archive that holds it.
            error = MotivoZip(za);
            zip_discard(za);
        }
        za = nullptr;
        // Released only now, as libzip reads these buffers and calls these sources until the
        // archive is gone.
        datosSesion.clear();
        perezosasSesion.clear();
        return error;
    }
};

EscritorZip::EscritorZip(const QString &ruta)
    : e_(std::make_unique<Estado>())
{
    e_->ruta = BytesDeRuta(ruta);
    e_->abre();
}

// Defined here, where Estado is a complete type, as unique_ptr needs to destroy it.
EscritorZip::~EscritorZip() = default;

void EscritorZip::agrega(const QString &nombre, const QByteArray &datos, int nivel)
{
    // While a stream is open the writer's thread is inside zip_close() on the same zip_t, so
    // nothing else may touch it.
    if (e_->flujo)
        throw std::logic_error("EscritorZip::agrega con un flujo abierto");
    e_->abre();
    // zip_source_buffer() borrows the bytes (last argument 0), so this copy keeps them alive until
    // the session closes.
    const QByteArray &guardados = e_->datosSesion.emplace_back(datos);
    e_->agregaFuente(nombre, zip_source_buffer(e_->za, guardados.constData(), zip_uint64_t(guardados.size()), 0),
                     nivel);
}

void EscritorZip::agregaDiferida(const QString &nombre, std::function<QByteArray()> datos)
{
    if (e_->flujo)
        throw std::logic_error("EscritorZip::agregaDiferida con un flujo abierto");
    e_->diferidas.push_back({nombre, std::move(datos)});
}

void EscritorZip::iniciaFlujo(const QString &nombre, int nivel)
{
    if (e_->flujo)
        throw std::logic_error("EscritorZip::iniciaFlujo con otro flujo abierto");
    e_->abre();
    auto flujo = std::make_unique<Flujo>();
    e_->agregaFuente(nombre, zip_source_function(e_->za, &Flujo::Llamada, flujo.get()), nivel);
    e_->agregaDiferidas();
    // Moved into place before the thread starts, since the thread uses e->flujo. The Flujo itself
    // stays at the address given to libzip.
    e_->flujo = std::move(flujo);
    e_->errorEscritor.clear();
    e_->escritor = std::thread([e = e_.get()] {
        e->errorEscritor = e->cierraSesion();
        e->flujo->detenido();
    });
}

void EscritorZip::escribe(const char *datos, size_t n)
{
    if (!e_->flujo)
        throw std::logic_error("EscritorZip::escribe sin flujo abierto");
    try {
        e_->flujo->escribe(datos, n);
    } catch (const ErrorZip &) {
        // The writer stopped first: its reason is the one to give.
        e_->escritor.join();
        const QString error = e_->errorEscritor;
        e_->flujo.reset();
        throw ErrorZip(error.isEmpty() ? QStringLiteral("se detuvo la escritura del archivo") : error);
    }
}

uint64_t EscritorZip::escritosFlujo() const
{
    // Counts bytes accepted, including those not yet written. It falls back to 0 once the stream
    // ends, so ask before terminaFlujo().
    return e_->flujo ? e_->flujo->escritos() : 0;
}

void EscritorZip::terminaFlujo()
{
    if (!e_->flujo)
        throw std::logic_error("EscritorZip::terminaFlujo sin flujo abierto");
    e_->flujo->termina();
    // Returns when zip_close() has finished, so a failure while writing the archive is reported
    // here and not only in cierra().
    e_->escritor.join();
    e_->flujo.reset();
    if (!e_->errorEscritor.isEmpty())
        throw ErrorZip(e_->errorEscritor);
}

void EscritorZip::cierra()
{
    if (e_->flujo)
        terminaFlujo();
    if (!e_->za && e_->diferidasEscritas)
        return;  // the last stream wrote everything
    // Reached when a session is still open, for example after agrega() following a stream: the
    // deferred entries were deleted on reopening and are written again now.
    e_->abre();
    e_->agregaDiferidas();
    const QString error = e_->cierraSesion();
    if (!error.isEmpty())
        throw ErrorZip(error);
}
