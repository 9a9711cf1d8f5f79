#include "discovery/FindDocs.h"

#include "cfdi/DatosCfdi.h"
#include "cfdi/SacaDatosXML.h"
#include "cfdi/XML1.h"
#include "shell/ArchivoEntrada.h"
#include "shell/RutaBytes.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Larger files are never opened: receipts are a few KB, and this keeps
// archives and big invoices out of the list cheaply.
constexpr qint64 TamanoMaximo = 29000;

// How often the callback runs: after this many entries or this much time,
// whichever comes first.  The time bound is what keeps a cancel quick while
// a big folder is listed or a slow disk answers.
constexpr int PasoAvance = 256;
constexpr auto IntervaloAvance = std::chrono::milliseconds(50);
constexpr auto EsperaMaxima = std::chrono::milliseconds(20);

// Files in flight between the walk and the readers.  Bounds the memory held
// for paths and verdicts not yet delivered, whatever the size of the tree.
constexpr std::size_t CapacidadTuberia = 1024;

struct CierraDir
{
    void operator()(DIR *d) const { closedir(d); }
};
using Carpeta = std::unique_ptr<DIR, CierraDir>;

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString decodifica(const std::string &bytes)
{
    return RutaDeBytes(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString motivoCarpeta(int e)
{
    switch (e) {
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para abrir la carpeta");
    case ENOENT:
        return QStringLiteral("la carpeta ya no existe");
    default:
        return QStringLiteral("no se pudo abrir la carpeta: %1").arg(MotivoErrno(e));
    }
}

// The filters in the form the tests need them, worked out once per scan.
struct Reglas
{
    bool cfdi33, cfdi40, cfdi, sellados, nomina11, nomina12, timbrados;
    bool emisor, receptor;
    QString textoEmisor, textoReceptor;
    QString pago, ini, fin;
    bool excluirWindows, excluirProgramas;

    // Only these flags open a file; the payroll-version flags and the dates
    // count only once the file is open for one of them.
    bool compuerta;
    // The flag decides, not the text: an empty RFC with the box checked
    // still parses.
    bool analiza;
    bool hayFecha;

    explicit Reglas(const FiltrosDocs &f)
        : cfdi33(f.SoloCFDI33)
        , cfdi40(f.SoloCFDI40)
        , cfdi(f.SoloCFDI)
        , sellados(f.SoloSellados)
        , nomina11(f.SoloNomina11)
        , nomina12(f.SoloNomina12)
        , timbrados(f.SoloTimbrados)
        , emisor(f.SoloEmisor)
        , receptor(f.SoloReceptor)
        , textoEmisor(f.Emisor.trimmed())
        , textoReceptor(f.Receptor.trimmed())
        , pago(f.FiltroFechaPago)
        , ini(f.FiltroFechaIni)
        , fin(f.FiltroFechaFin)
        , excluirWindows(f.ExcluirWindows)
        , excluirProgramas(f.ExcluirProgramas)
    {
        compuerta = cfdi33 || cfdi40 || cfdi || sellados || timbrados || emisor || receptor;
        hayFecha = !pago.isEmpty() || !ini.isEmpty() || !fin.isEmpty();
        analiza = hayFecha || emisor || receptor;
    }

    // The exclusions look at the folder path only.  Separators are made
    // uniform so that "/windows/" on Linux behaves as "\windows\" does on
    // Windows; the needles keep their loose ends ("\program" also catches
    // "\ProgramData" and "\Programas"), as users of the window know them.
    bool carpetaExcluida(const std::string &dir) const
    {
        if (!excluirWindows && !excluirProgramas)
            return false;
        QString d = decodifica(dir).toLower();
        d.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (excluirWindows
            && (d.contains(QLatin1String("/windows/")) || d.contains(QLatin1String("/documents and settings"))))
            return true;
        return excluirProgramas
               && (d.contains(QLatin1String("/program")) || d.contains(QLatin1String("/archivos de programa")));
    }
};

// Carpeta: a folder that could not be listed; it is reported in walk order
// like the files, but is not a skipped file.
enum class Veredicto : unsigned char { Rechazado, Aceptado, Omitido, Carpeta };

struct Examen
{
    Veredicto veredicto = Veredicto::Rechazado;
    QString motivo;     // when Omitido
    QStringList notas;  // the reader's notices ("error" for an amount it could not add up)
};

Examen omitido(QString motivo)
{
    return Examen{Veredicto::Omitido, std::move(motivo), {}};
}

// What one thread needs to judge files: its own buffer, document and
// record, so that readers never share state.
class Lector
{
public:
    explicit Lector(const Reglas &r)
        : r_(r)
        , buffer_(TamanoMaximo + 1)
        , datos_(std::make_unique<DatosCfdi>())
    {
    }

    // Steps after the size test: read, textual tests, parse, RFC and dates.
    Examen examina(const std::string &ruta)
    {
        const Descriptor fd(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (fd.get() < 0)
            return omitido(MotivoErrno(errno));
        std::size_t n = 0;
        while (n < buffer_.size()) {
            const ssize_t k = ::read(fd.get(), buffer_.data() + n, buffer_.size() - n);
            if (k < 0) {
                if (errno == EINTR)
                    continue;
                return omitido(QStringLiteral("no se pudo leer el archivo: %1").arg(MotivoErrno(errno)));
            }
            if (k == 0)
                break;
            n += static_cast<std::size_t>(k);
        }
        // Grew past the limit since it was measured: treat it as the large
        // file it now is.
        if (n > static_cast<std::size_t>(TamanoMaximo))
            return {};

        if (!pasaTexto(texto(n)))
            return {};
        if (!r_.analiza)
            return {Veredicto::Aceptado, {}, {}};

        try {
            xml_.cargaMemoria(QByteArray::fromRawData(buffer_.data(), static_cast<qsizetype>(n)));
        } catch (const ErrorXml &e) {
            return omitido(e.motivo());
        }
        AvisosLectura avisos;
        try {
            SacaDatosXML(xml_, *datos_, &avisos);
        } catch (const ErrorCfdi &) {
            // A voucher the reader cannot finish is judged on what was read
            // before the failure; the fields it did not reach stay empty.
        } catch (const std::exception &e) {
            xml_.libera();
            return omitido(MotivoError(e));
        }
        xml_.libera();
        return {pasaCampos(*datos_) ? Veredicto::Aceptado : Veredicto::Rechazado, {}, std::move(avisos.avisos)};
    }

private:
    // The substrings are plain ASCII without line breaks, so searching the
    // whole content is the same as searching it line by line, and any
    // single-byte reading of a file without BOM gives the same answer.  A
    // UTF-16 file has to be turned into bytes first.
    std::string_view texto(std::size_t n)
    {
        const auto *b = reinterpret_cast<const unsigned char *>(buffer_.data());
        if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
            QStringDecoder dec(b[0] == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            convertido_ = QString(dec(QByteArrayView(buffer_.data(), static_cast<qsizetype>(n)))).toUtf8();
            return {convertido_.constData(), static_cast<std::size_t>(convertido_.size())};
        }
        return {buffer_.data(), n};
    }

    static bool contiene(std::string_view texto, std::string_view buscado)
    {
        return ::memmem(texto.data(), texto.size(), buscado.data(), buscado.size()) != nullptr;
    }

    // In this order, each only while the file still passes.
    bool pasaTexto(std::string_view t) const
    {
        bool ok = true;
        if (r_.cfdi33)
            ok = contiene(t, "Version=\"3.3\"");
        if (ok && r_.cfdi40)
            ok = contiene(t, "Version=\"4.0\"");
        if (ok && r_.cfdi)
            ok = contiene(t, "<cfdi:Comprobante");
        if (ok && r_.sellados)
            ok = contiene(t, "Sello=\"") || contiene(t, "sello=\"");
        if (ok && r_.nomina11)
            ok = contiene(t, "<nomina:Nomina");
        if (ok && r_.nomina12)
            ok = contiene(t, "<nomina12:Nomina");
        if (ok && r_.timbrados)
            ok = contiene(t, "SelloSAT=\"") || contiene(t, "selloSAT=\"");
        return ok;
    }

    bool pasaCampos(const DatosCfdi &d) const
    {
        if (r_.emisor && !r_.textoEmisor.isEmpty() && !d.RFC_Emisor.startsWith(r_.textoEmisor))
            return false;
        if (r_.receptor && !r_.textoReceptor.isEmpty() && !d.RFC_Receptor.startsWith(r_.textoReceptor))
            return false;
        // Dates YYYY-MM-DD compare chronologically as texts.  An empty
        // Fecha_Fin sorts before any date, so the lone end test lets it
        // through.  A payment date given together with a period must hold
        // as well (the window never combines them; the command line may).
        if (!r_.pago.isEmpty() && d.Fecha_Pago != r_.pago)
            return false;
        if (!r_.ini.isEmpty() && !(d.Fecha_Inicio >= r_.ini))
            return false;
        if (!r_.fin.isEmpty() && !(d.Fecha_Fin <= r_.fin))
            return false;
        return true;
    }

    const Reglas &r_;
    std::vector<char> buffer_;
    QByteArray convertido_;
    XML1 xml_;
    std::unique_ptr<DatosCfdi> datos_;
};

// Files already judged, waiting to be delivered in walk order.
struct Ranura
{
    bool listo = false;
    Examen examen;
    std::string ruta;
};

// Readers on their own threads.  Files go in numbered in walk order, in
// small batches so that handing over costs little next to reading; the walk
// takes verdicts out strictly by number, so the list comes out exactly as a
// single thread would give it.  While it would otherwise wait, the walking
// thread judges the oldest batch itself.
class Tuberia
{
public:
    Tuberia(const Reglas &r, int trabajadores)
        : anillo_(CapacidadTuberia)
    {
        for (int i = 0; i < trabajadores; ++i)
            hilos_.emplace_back([this, &r] { trabaja(r); });
    }
    ~Tuberia() { cierra(); }

    bool llena() const
    {
        std::lock_guard l(m_);
        return siguiente_ - entregado_ >= anillo_.size();
    }
    bool vacia() const
    {
        std::lock_guard l(m_);
        return siguiente_ == entregado_;
    }

    // Returns whether a batch was handed over.
    bool mete(std::string ruta)
    {
        std::unique_lock l(m_);
        actual_.push_back({siguiente_++, std::move(ruta)});
        if (actual_.size() < TamanoLote)
            return false;
        tareas_.push_back(std::move(actual_));
        actual_.clear();
        l.unlock();
        hayTarea_.notify_one();
        return true;
    }

    // A verdict whose turn will come in order, without a reader.
    void meteListo(std::string ruta, Examen e)
    {
        std::lock_guard l(m_);
        anillo_[siguiente_++ % anillo_.size()] = Ranura{true, std::move(e), std::move(ruta)};
    }

    // Hands over the batch being filled, however small.
    void empuja()
    {
        {
            std::lock_guard l(m_);
            if (actual_.empty())
                return;
            tareas_.push_back(std::move(actual_));
            actual_.clear();
        }
        hayTarea_.notify_one();
    }

    // Judges the oldest waiting batch on the calling thread; false when none
    // is waiting.
    bool ayuda(Lector &lector)
    {
        Lote t;
        {
            std::lock_guard l(m_);
            if (tareas_.empty())
                return false;
            t = std::move(tareas_.front());
            tareas_.pop_front();
        }
        juzga(lector, t);
        return true;
    }

    // Moves the verdicts ready in order into `salida`; waits up to `espera`
    // when none is.
    void saca(std::vector<Ranura> &salida, std::chrono::milliseconds espera)
    {
        std::unique_lock l(m_);
        auto listo = [this] { return entregado_ < siguiente_ && anillo_[entregado_ % anillo_.size()].listo; };
        if (!listo() && espera.count() > 0)
            hayResultado_.wait_for(l, espera, listo);
        while (listo()) {
            Ranura &s = anillo_[entregado_++ % anillo_.size()];
            salida.push_back(std::move(s));
            s = Ranura{};
        }
    }

    // Stops the readers; files not yet judged are dropped.
    void cierra()
    {
        {
            std::lock_guard l(m_);
            cerrada_ = true;
            tareas_.clear();
        }
        hayTarea_.notify_all();
        for (auto &h : hilos_)
            if (h.joinable())
                h.join();
        hilos_.clear();
    }

private:
    static constexpr std::size_t TamanoLote = 16;

    // Numbers need not be consecutive: verdicts reached by the walk itself
    // take numbers between those of a batch.
    using Lote = std::vector<std::pair<quint64, std::string>>;

    void juzga(Lector &lector, Lote &t)
    {
        std::vector<Examen> examenes;
        examenes.reserve(t.size());
        for (const auto &[numero, ruta] : t)
            examenes.push_back(lector.examina(ruta));
        {
            std::lock_guard l(m_);
            for (std::size_t i = 0; i < t.size(); ++i)
                anillo_[t[i].first % anillo_.size()] = Ranura{true, std::move(examenes[i]), std::move(t[i].second)};
        }
        hayResultado_.notify_one();
    }

    void trabaja(const Reglas &r)
    {
        Lector lector(r);
        for (;;) {
            Lote t;
            {
                std::unique_lock l(m_);
                hayTarea_.wait(l, [this] { return cerrada_ || !tareas_.empty(); });
                if (cerrada_)
                    return;
                t = std::move(tareas_.front());
                tareas_.pop_front();
            }
            juzga(lector, t);
        }
    }

    mutable std::mutex m_;
    std::condition_variable hayTarea_, hayResultado_;
    std::deque<Lote> tareas_;
    Lote actual_;
    std::vector<Ranura> anillo_;
    quint64 siguiente_ = 0;  // number of the next file put in
    quint64 entregado_ = 0;  // number of the next verdict to take out
    bool cerrada_ = false;
    std::vector<std::thread> hilos_;
};

struct Entrada
{
    std::string nombre;
    std::string clave;  // upper-cased name: the order of a Windows folder listing
    unsigned char tipo;
};

std::string claveOrden(const std::string &nombre)
{
    const bool ascii = std::all_of(nombre.begin(), nombre.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        const QByteArray b = QString::fromUtf8(nombre.data(), static_cast<qsizetype>(nombre.size())).toUpper().toUtf8();
        return std::string(b.constData(), static_cast<std::size_t>(b.size()));
    }
    std::string c = nombre;
    for (char &ch : c)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return c;
}

bool esXml(const std::string &nombre)
{
    const std::size_t n = nombre.size();
    if (n < 4 || nombre[n - 4] != '.')
        return false;
    auto igual = [](char c, char minuscula) { return c == minuscula || c == minuscula - 'a' + 'A'; };
    return igual(nombre[n - 3], 'x') && igual(nombre[n - 2], 'm') && igual(nombre[n - 1], 'l');
}

class Recorrido
{
public:
    Recorrido(const QString &raiz, const FiltrosDocs &filtros, const AlAvanzarBusqueda &alAvanzar, int hilos)
        : reglas_(filtros)
        , alAvanzar_(alAvanzar)
        , raiz_(BytesDeRuta(raiz).toStdString())
    {
        resultado_.raiz = raiz;
        if (reglas_.compuerta) {
            lector_ = std::make_unique<Lector>(reglas_);
            if (hilos >= 2)
                tuberia_ = std::make_unique<Tuberia>(reglas_, hilos - 1);
        }
        ultimo_ = std::chrono::steady_clock::now();
    }

    ResultadoBusqueda ejecuta()
    {
        if (raiz_.empty()) {
            resultado_.avisos << QStringLiteral("no se indicó la carpeta");
            return termina();
        }
        std::deque<std::string> cola{raiz_};
        struct stat st;
        if (::stat(raiz_.c_str(), &st) == 0)
            vistas_.insert({st.st_dev, st.st_ino});
        while (!cola.empty() && !detenido_) {
            std::string dir = std::move(cola.front());
            cola.pop_front();
            if (dir.back() != '/')
                dir += '/';
            recorreCarpeta(dir, cola);
        }
        if (tuberia_) {
            while (!tuberia_->vacia() && !detenido_)
                espera();
        }
        return termina();
    }

private:
    // The exclusions judge the folders below the chosen root, never the
    // root itself: a clerk who picks ".../Programas/nomina2019" wants its
    // receipts.  The part kept starts with the separator after the root.
    std::string bajoLaRaiz(const std::string &dir) const
    {
        const std::size_t base = raiz_.back() == '/' ? raiz_.size() - 1 : raiz_.size();
        return dir.size() > base ? dir.substr(base) : std::string("/");
    }

    void recorreCarpeta(const std::string &dir, std::deque<std::string> &cola)
    {
        avance_.carpeta = decodifica(dir);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Carpeta d(fd >= 0 ? ::fdopendir(fd) : nullptr);
        if (!d) {
            const int e = errno;
            if (fd >= 0)
                ::close(fd);
            deja(dir, {Veredicto::Carpeta, motivoCarpeta(e), {}});
            return;
        }
        std::vector<Entrada> entradas;
        while (const dirent *e = ::readdir(d.get())) {
            if (!pulso(false))
                return;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            std::string nombre(e->d_name);
            entradas.push_back({nombre, claveOrden(nombre), e->d_type});
        }
        std::sort(entradas.begin(), entradas.end(), [](const Entrada &a, const Entrada &b) {
            return a.clave != b.clave ? a.clave < b.clave : a.nombre < b.nombre;
        });
        const int dfd = ::dirfd(d.get());

        // Folders first, queued for their level.  Hidden folders are never
        // entered; a folder met again (a link loop, a bind mount) only once.
        for (const Entrada &e : entradas) {
            if (!pulso())
                return;
            if (e.nombre[0] == '.')
                continue;
            if (e.tipo != DT_DIR && e.tipo != DT_LNK && e.tipo != DT_UNKNOWN)
                continue;
            struct stat st;
            if (::fstatat(dfd, e.nombre.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
                continue;
            std::string sub = dir + e.nombre;
            // Every path below an excluded folder holds the same excluded
            // part, so nothing under it could be listed.
            if (reglas_.carpetaExcluida(bajoLaRaiz(sub + '/')))
                continue;
            if (vistas_.insert({st.st_dev, st.st_ino}).second)
                cola.push_back(std::move(sub));
        }

        const bool excluida = reglas_.carpetaExcluida(bajoLaRaiz(dir));
        for (const Entrada &e : entradas) {
            if (!esXml(e.nombre) || e.tipo == DT_DIR)
                continue;
            if (!pulso())
                return;
            ++resultado_.revisados;
            if (excluida)
                continue;
            struct stat st;
            if (::fstatat(dfd, e.nombre.c_str(), &st, 0) != 0) {
                deja(dir + e.nombre,
                     omitido(QStringLiteral("no se pudo consultar el archivo: %1").arg(MotivoErrno(errno))));
                continue;
            }
            if (S_ISDIR(st.st_mode))
                continue;
            if (!S_ISREG(st.st_mode)) {
                deja(dir + e.nombre, omitido(QStringLiteral("no es un archivo regular")));
                continue;
            }
            if (st.st_size > TamanoMaximo)
                continue;
            if (!reglas_.compuerta)
                deja(dir + e.nombre, {Veredicto::Aceptado, {}, {}});
            else if (tuberia_)
                encola(dir + e.nombre);
            else
                deja(dir + e.nombre, lector_->examina(dir + e.nombre));
        }
    }

    // A verdict reached on this thread.  With readers running it still
    // waits for the files before it.
    void deja(std::string ruta, Examen e)
    {
        if (e.veredicto == Veredicto::Rechazado)
            return;
        if (tuberia_) {
            while (tuberia_->llena() && !detenido_)
                espera();
            if (!detenido_)
                tuberia_->meteListo(std::move(ruta), std::move(e));
            return;
        }
        publica(ruta, e);
    }

    void encola(std::string ruta)
    {
        while (tuberia_->llena() && !detenido_)
            espera();
        if (detenido_)
            return;
        if (tuberia_->mete(std::move(ruta)))
            entrega(std::chrono::milliseconds(0));
    }

    // Nothing more can go in: judge a batch here if one waits, otherwise
    // wait a little for the readers.
    void espera()
    {
        tuberia_->empuja();
        entrega(tuberia_->ayuda(*lector_) ? std::chrono::milliseconds(0) : EsperaMaxima);
    }

    void entrega(std::chrono::milliseconds espera)
    {
        listos_.clear();
        tuberia_->saca(listos_, espera);
        for (Ranura &s : listos_)
            publica(s.ruta, s.examen);
        pulso(false);
    }

    void publica(const std::string &ruta, const Examen &e)
    {
        if (e.veredicto == Veredicto::Rechazado && e.notas.isEmpty())
            return;
        const QString p = decodifica(ruta);
        for (const QString &n : e.notas) {
            resultado_.avisos << p + QStringLiteral(": aviso al leer: ") + n;
            ++resultado_.notas;
        }
        if (e.veredicto == Veredicto::Rechazado)
            return;
        if (e.veredicto == Veredicto::Aceptado) {
            resultado_.archivos << p;
            avance_.nuevos << p;
            ++avance_.aceptados;
        } else {
            resultado_.avisos << p + QStringLiteral(": ") + e.motivo;
            if (e.veredicto == Veredicto::Omitido) {
                ++resultado_.omitidos;
                ++avance_.omitidos;
            }
        }
    }

    // Reports progress now and then and answers whether to go on.
    bool pulso(bool entrada = true)
    {
        if (detenido_)
            return false;
        if (!alAvanzar_)
            return true;
        if (entrada)
            ++desdeUltimo_;
        const auto ahora = std::chrono::steady_clock::now();
        if (desdeUltimo_ < PasoAvance && ahora - ultimo_ < IntervaloAvance)
            return true;
        desdeUltimo_ = 0;
        ultimo_ = ahora;
        avance_.revisados = resultado_.revisados;
        const bool sigue = alAvanzar_(avance_);
        avance_.nuevos.clear();
        if (!sigue)
            detenido_ = true;
        return sigue;
    }

    ResultadoBusqueda termina()
    {
        if (tuberia_)
            tuberia_->cierra();
        resultado_.cancelado = detenido_;
        if (alAvanzar_) {
            avance_.revisados = resultado_.revisados;
            avance_.final = true;
            alAvanzar_(avance_);
            avance_.nuevos.clear();
        }
        return std::move(resultado_);
    }

    const Reglas reglas_;
    const AlAvanzarBusqueda &alAvanzar_;
    const std::string raiz_;
    ResultadoBusqueda resultado_;
    AvanceBusqueda avance_;
    std::set<std::pair<dev_t, ino_t>> vistas_;
    std::unique_ptr<Lector> lector_;
    std::unique_ptr<Tuberia> tuberia_;
    std::vector<Ranura> listos_;
    int desdeUltimo_ = 0;
    std::chrono::steady_clock::time_point ultimo_;
    bool detenido_ = false;
};

}  // namespace

FiltrosDocs FiltrosDocs::DeLaVentana()
{
    FiltrosDocs f;
    f.SoloCFDI = true;
    f.SoloNomina12 = true;
    return f;
}

QString TextoCuenta(qsizetype cuenta, const QString &raiz)
{
    return QString::number(cuenta) + QStringLiteral(" - ") + raiz;
}

QString ResultadoBusqueda::textoCuenta() const
{
    return TextoCuenta(archivos.size(), raiz);
}

ResultadoBusqueda FindDocs(const QString &raiz, const FiltrosDocs &filtros, const AlAvanzarBusqueda &alAvanzar,
                           int hilos)
{
    if (hilos <= 0)
        hilos = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Recorrido r(raiz, filtros, alAvanzar, hilos);
    return r.ejecuta();
}
