/*
 * Builds a ZIP archive with positioned writes, keeping a record of each entry in entradas_ and the
 * archive's current end in posicion_. Small entries are compressed in memory and written whole; a
 * streamed entry goes in blocks through a queue to a compressor thread, which appends the deflated
 * bytes itself. While that thread runs it alone moves posicion_, so another entry is refused until
 * the stream has ended and the thread is joined. The stream's header is then written a second
 * time, over the first, with the real sizes. cierra() comes last, since it turns the collected
 * records into the central directory.
 */
#include "tables/ZipSalida.h"

#include <zlib.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

ErrorZip::ErrorZip(const QString &detalle) : std::runtime_error(detalle.toStdString())
{
}

namespace {

// Fills a 32-bit size or offset field whose real value sits in a ZIP64 record.
constexpr uint32_t Lleno32 = 0xFFFFFFFFu;
constexpr uint16_t Version20 = 20, Version45 = 45;  // classic, ZIP64
constexpr uint16_t Deflate = 8;
// The producer hands over blocks of this size; at most BloquesEnEspera wait
// for the compressor, which bounds the memory whatever the entry's size.
constexpr size_t TamBloque = size_t(1) << 20;
constexpr size_t BloquesEnEspera = 4;
constexpr size_t TamSalida = size_t(256) << 10;

// Low byte first, as ZIP requires whatever the machine's own order: 0x04034b50 through pon32 comes
// out as 50 4B 03 04.
void pon16(std::string &s, uint16_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

void pon32(std::string &s, uint32_t v)
{
    pon16(s, uint16_t(v & 0xFFFF));
    pon16(s, uint16_t(v >> 16));
}

void pon64(std::string &s, uint64_t v)
{
    pon32(s, uint32_t(v & 0xFFFFFFFFu));
    pon32(s, uint32_t(v >> 32));
}

// Reads errno, so it must come right after the system call that failed.
QString errorSistema(const char *que)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(que), QString::fromLocal8Bit(std::strerror(errno)));
}

// A raw deflate stream (no zlib header), the form ZIP stores.
struct Deflador
{
    z_stream z{};
    bool listo = false;

    explicit Deflador(int nivel)
    {
        if (deflateInit2(&z, nivel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw ErrorZip(QStringLiteral("no se pudo iniciar la compresión"));
        listo = true;
    }
    ~Deflador()
    {
        if (listo)
            deflateEnd(&z);
    }
    // zlib's internal state points back to its z_stream, so the object can't be copied.
    Deflador(const Deflador &) = delete;
    Deflador &operator=(const Deflador &) = delete;

    // Compresses `n` bytes (all of what is left when `fin`), handing each
    // filled output buffer to `sale`.
    template <class Sale>
    void pasa(const char *datos, size_t n, bool fin, std::vector<unsigned char> &salida, Sale &&sale)
    {
        // avail_in is an unsigned int: feed larger inputs in pieces.
        do {
            const size_t parte = std::min<size_t>(n, 1u << 30);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datos));
            z.avail_in = uInt(parte);
            datos += parte;
            n -= parte;
            // Only the last piece may finish the stream: 2.5 GiB with `fin` goes as 1 GiB, 1 GiB
            // and 0.5 GiB, and just the third gets Z_FINISH. An empty last block still passes here
            // once, which writes the stream's end.
            const int modo = fin && n == 0 ? Z_FINISH : Z_NO_FLUSH;
            int r;
            // A full output buffer may mean more is pending, so deflate is called again. If
            // nothing was pending it returns Z_BUF_ERROR, which is harmless and not treated as a
            // failure.
            do {
                z.next_out = salida.data();
                z.avail_out = uInt(salida.size());
                r = deflate(&z, modo);
                if (r == Z_STREAM_ERROR)
                    throw ErrorZip(QStringLiteral("falló la compresión"));
                const size_t hecho = salida.size() - z.avail_out;
                if (hecho)
                    sale(salida.data(), hecho);
            } while (z.avail_out == 0 || (modo == Z_FINISH && r != Z_STREAM_END));
        } while (n > 0);
    }
};

}  // namespace

// Compresses the blocks the producer hands over, in order, on its own thread,
// and writes the result at the archive's end.
class EscritorZip::Compresor
{
public:
    Compresor(EscritorZip &zip, int nivel) : zip_(zip), deflador_(nivel), salida_(TamSalida)
    {
        // The extra quarter leaves room for the append that crosses the 1 MiB mark, so that it
        // seldom reallocates.
        actual_.reserve(TamBloque + TamBloque / 4);
        // Started in the body, once every member the thread uses has been built.
        hilo_ = std::thread([this] { trabaja(); });
    }

    // Reached with the thread still running when a stream is dropped halfway: the queued blocks
    // are discarded, and the join keeps the thread from outliving the members it uses.
    ~Compresor()
    {
        if (hilo_.joinable()) {
            {
                std::lock_guard<std::mutex> l(m_);
                abandona_ = true;
            }
            cv_.notify_all();
            hilo_.join();
        }
    }

    void escribe(const char *datos, size_t n)
    {
        // Blocks are not cut at the exact size: 1,048,000 bytes plus an append of 2,000 go over as
        // one block of 1,050,000.
        actual_.append(datos, n);
        if (actual_.size() >= TamBloque)
            entrega();
    }

    // Waits for the last byte to be written; returns (crc, original, compressed).
    void termina(uint32_t &crc, uint64_t &original, uint64_t &comprimido)
    {
        if (!actual_.empty())
            entrega();
        {
            std::lock_guard<std::mutex> l(m_);
            // Set only after the last block is queued, so that the thread can take "fin_ and empty
            // queue" as the end of the data.
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
        // After the join the thread's results and error can be read without the lock.
        if (!error_.isEmpty())
            throw ErrorZip(error_);
        crc = crc_;
        original = original_;
        comprimido = comprimido_;
    }

private:
    void entrega()
    {
        std::unique_lock<std::mutex> l(m_);
        // An error must also end the wait: the thread is gone by then and would never make room.
        espacio_.wait(l, [this] { return llenos_.size() < BloquesEnEspera || !error_.isEmpty(); });
        if (!error_.isEmpty())
            throw ErrorZip(error_);
        llenos_.push_back(std::move(actual_));
        // Takes back a buffer the compressor has emptied, capacity included, rather than
        // allocating a new one per block.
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

    void trabaja()
    {
        try {
            for (;;) {
                std::string bloque;
                bool ultimo = false;
                {
                    std::unique_lock<std::mutex> l(m_);
                    cv_.wait(l, [this] { return !llenos_.empty() || fin_ || abandona_; });
                    // Checked before the queue, so that abandoning does not compress what is still
                    // waiting.
                    if (abandona_)
                        return;
                    if (!llenos_.empty()) {
                        bloque = std::move(llenos_.front());
                        llenos_.pop_front();
                    }
                    // Decided under the same lock as the removal. With two blocks queued and fin_
                    // set, the first gives false and the second true; with none queued, an empty
                    // block closes the stream.
                    ultimo = fin_ && llenos_.empty();
                }
                espacio_.notify_all();
                // Checksum, compression and writing run without the lock, so the producer can go
                // on queueing meanwhile.
                crc_ = uint32_t(crc32_z(crc_, reinterpret_cast<const Bytef *>(bloque.data()), bloque.size()));
                original_ += bloque.size();
                deflador_.pasa(bloque.data(), bloque.size(), ultimo, salida_, [this](const void *p, size_t n) {
                    zip_.escribeCrudo(p, n);
                    comprimido_ += n;
                });
                if (ultimo)
                    return;
                // clear() keeps the capacity, which is what makes the buffer worth returning; two
                // spares at most are held.
                bloque.clear();
                std::lock_guard<std::mutex> l(m_);
                if (libres_.size() < 2)
                    libres_.push_back(std::move(bloque));
            }
        } catch (const std::exception &e) {
            {
                // An exception must not leave the thread's function, which would end the program;
                // it is kept as text and thrown again on the caller's thread by entrega() or
                // termina().
                std::lock_guard<std::mutex> l(m_);
                error_ = QString::fromStdString(e.what());
            }
            espacio_.notify_all();
        }
    }

    EscritorZip &zip_;
    Deflador deflador_;
    std::vector<unsigned char> salida_;
    std::string actual_;  // the producer's block being filled

    std::mutex m_;
    std::condition_variable cv_, espacio_;
    std::deque<std::string> llenos_;
    std::vector<std::string> libres_;
    bool fin_ = false, abandona_ = false;
    QString error_;

    // The thread's own until it ends.
    uint32_t crc_ = 0;
    uint64_t original_ = 0, comprimido_ = 0;
    std::thread hilo_;
};

EscritorZip::EscritorZip(int fd, bool zip64Siempre) : fd_(fd), zip64Siempre_(zip64Siempre)
{
    const std::time_t ahora = std::time(nullptr);
    std::tm t{};
    localtime_r(&ahora, &t);
    if (t.tm_year < 80) {  // DOS dates start in 1980
        t = std::tm{};
        t.tm_year = 80;
        t.tm_mday = 1;
    }
    // DOS packing, with seconds in steps of two: 13:45:30 gives 13<<11 | 45<<5 | 15 = 28079, and 5
    // March 2024 gives 44<<9 | 3<<5 | 5 = 22629.
    hora_ = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    fecha_ = uint16_t(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

// Defined here because unique_ptr needs the complete Compresor to destroy it. flujo_ is the last
// member and so goes first, joining its thread while the rest still exists.
EscritorZip::~EscritorZip() = default;

void EscritorZip::escribeCrudo(const void *datos, size_t n)
{
    escribeEn(posicion_, datos, n);
    posicion_ += n;
}

// Writes at a given offset without touching posicion_, which lets a header be replaced after its
// data. pwrite may take only part of the bytes, so the loop goes on from where it stopped.
void EscritorZip::escribeEn(uint64_t donde, const void *datos, size_t n)
{
    const char *p = static_cast<const char *>(datos);
    while (n > 0) {
        const ssize_t hecho = ::pwrite(fd_, p, n, off_t(donde));
        if (hecho < 0) {
            if (errno == EINTR)
                continue;
            throw ErrorZip(errorSistema("error de escritura"));
        }
        p += hecho;
        n -= size_t(hecho);
        donde += uint64_t(hecho);
    }
}

// A streamed entry's header is written before its sizes are known: it takes
// the ZIP64 field from the start, filled in by terminaFlujo().
std::string EscritorZip::encabezadoLocal(const Entrada &e) const
{
    // The length depends only on the name and zip64Local, never on the sizes, so a second header
    // covers the first exactly.
    std::string s;
    pon32(s, 0x04034b50);
    pon16(s, e.zip64Local ? Version45 : Version20);
    pon16(s, 0);  // flags
    pon16(s, Deflate);
    pon16(s, hora_);
    pon16(s, fecha_);
    pon32(s, e.crc);
    pon32(s, e.zip64Local ? Lleno32 : uint32_t(e.comprimido));
    pon32(s, e.zip64Local ? Lleno32 : uint32_t(e.original));
    pon16(s, uint16_t(e.nombre.size()));
    // The 20 bytes are 2 of identifier, 2 of length and the 16 of both sizes, original first.
    pon16(s, e.zip64Local ? 20 : 0);
    s += e.nombre;
    if (e.zip64Local) {
        pon16(s, 0x0001);
        pon16(s, 16);
        pon64(s, e.original);
        pon64(s, e.comprimido);
    }
    return s;
}

void EscritorZip::agrega(const std::string &nombre, const std::string &datos)
{
    if (flujo_)
        throw std::logic_error("EscritorZip::agrega con un flujo abierto");
    Entrada e;
    e.nombre = nombre;
    e.desplazamiento = posicion_;
    e.original = datos.size();
    e.crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(datos.data()), datos.size()));
    std::string comprimido;
    std::vector<unsigned char> salida(TamSalida);
    Deflador d(Z_DEFAULT_COMPRESSION);
    d.pasa(datos.data(), datos.size(), true, salida,
           [&comprimido](const void *p, size_t n) { comprimido.append(static_cast<const char *>(p), n); });
    e.comprimido = comprimido.size();
    e.zip64Local = zip64Siempre_;
    const std::string encabezado = encabezadoLocal(e);
    escribeCrudo(encabezado.data(), encabezado.size());
    escribeCrudo(comprimido.data(), comprimido.size());
    entradas_.push_back(std::move(e));
}

void EscritorZip::iniciaFlujo(const std::string &nombre, int nivel)
{
    if (flujo_)
        throw std::logic_error("EscritorZip::iniciaFlujo con otro flujo abierto");
    Entrada e;
    e.nombre = nombre;
    e.desplazamiento = posicion_;
    e.zip64Local = true;
    const std::string encabezado = encabezadoLocal(e);
    // The header must be out before the compressor starts, because the thread appends at posicion_
    // from then on.
    escribeCrudo(encabezado.data(), encabezado.size());
    entradas_.push_back(std::move(e));
    flujo_ = std::make_unique<Compresor>(*this, nivel);
}

void EscritorZip::escribe(const char *datos, size_t n)
{
    if (!flujo_)
        throw std::logic_error("EscritorZip::escribe sin flujo abierto");
    flujo_->escribe(datos, n);
}

void EscritorZip::terminaFlujo()
{
    if (!flujo_)
        throw std::logic_error("EscritorZip::terminaFlujo sin flujo abierto");
    Entrada &e = entradas_.back();
    // Taken out of the member first, so that no stream remains open even if termina() throws.
    std::unique_ptr<Compresor> flujo = std::move(flujo_);
    flujo->termina(e.crc, e.original, e.comprimido);
    const std::string encabezado = encabezadoLocal(e);
    escribeEn(e.desplazamiento, encabezado.data(), encabezado.size());
}

void EscritorZip::cierra()
{
    if (flujo_)
        terminaFlujo();
    const uint64_t inicio = posicion_;
    std::string central;
    for (const Entrada &e : entradas_) {
        // A value equal to the marker must also go to ZIP64, or a reader would take it for the
        // marker. One large value moves all three: a 10-byte entry that starts at 5 GB gets the
        // 24-byte field too.
        const bool grande = zip64Siempre_ || e.original >= Lleno32 || e.comprimido >= Lleno32
            || e.desplazamiento >= Lleno32;
        std::string extra;
        if (grande) {
            pon16(extra, 0x0001);
            pon16(extra, 24);
            pon64(extra, e.original);
            pon64(extra, e.comprimido);
            pon64(extra, e.desplazamiento);
        }
        pon32(central, 0x02014b50);
        pon16(central, Version45);  // made by: MS-DOS attributes, ZIP64-aware
        pon16(central, grande || e.zip64Local ? Version45 : Version20);
        pon16(central, 0);
        pon16(central, Deflate);
        pon16(central, hora_);
        pon16(central, fecha_);
        pon32(central, e.crc);
        pon32(central, grande ? Lleno32 : uint32_t(e.comprimido));
        pon32(central, grande ? Lleno32 : uint32_t(e.original));
        pon16(central, uint16_t(e.nombre.size()));
        pon16(central, uint16_t(extra.size()));
        pon16(central, 0);  // comment
        pon16(central, 0);  // disk
        pon16(central, 0);  // internal attributes
        pon32(central, 0);  // external attributes
        pon32(central, grande ? Lleno32 : uint32_t(e.desplazamiento));
        central += e.nombre;
        central += extra;
    }
    // Measured before the closing records are appended to the same string, since it must cover the
    // directory entries alone.
    const uint64_t tam = central.size();
    const uint64_t n = entradas_.size();
    const bool zip64 = zip64Siempre_ || inicio >= Lleno32 || tam >= Lleno32 || n >= 0xFFFF;
    if (zip64) {
        const uint64_t registro = inicio + tam;
        pon32(central, 0x06064b50);
        // Length of what follows in this record: 2+2+4+4+8+8+8+8 = 44, without the signature or
        // this field.
        pon64(central, 44);
        pon16(central, Version45);
        pon16(central, Version45);
        pon32(central, 0);
        pon32(central, 0);
        pon64(central, n);
        pon64(central, n);
        pon64(central, tam);
        pon64(central, inicio);
        // The locator, which leads a reader from the classic end record to the ZIP64 one at
        // `registro`.
        pon32(central, 0x07064b50);
        pon32(central, 0);
        pon64(central, registro);
        pon32(central, 1);
    }
    // The classic end record is always written and always last; with ZIP64 its counts, size and
    // offset hold only markers.
    pon32(central, 0x06054b50);
    pon16(central, 0);
    pon16(central, 0);
    pon16(central, zip64 ? 0xFFFF : uint16_t(n));
    pon16(central, zip64 ? 0xFFFF : uint16_t(n));
    pon32(central, zip64 ? Lleno32 : uint32_t(tam));
    pon32(central, zip64 ? Lleno32 : uint32_t(inicio));
    pon16(central, 0);
    escribeCrudo(central.data(), central.size());
}
