#include "shell/ArchivoSalida.h"

#include "shell/ArchivoEntrada.h"
#include "shell/RutaBytes.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ErrorSalida::ErrorSalida(const QString &motivo)
    : ErrorMotivo(QString(), motivo)
{
}

ErrorSalida::ErrorSalida(const QString &ruta, const QString &detalle)
    : ErrorMotivo(ruta, detalle, ArchivoSalida::Motivo(ruta, detalle))
{
}

ErrorSalida::ErrorSalida(const QString &ruta, const QString &detalle, const QString &frase)
    : ErrorMotivo(ruta, detalle, frase)
{
}

namespace {

// Links are followed by hand (not with realpath) because the target of the
// last one may not exist yet: writing through a dangling link creates it.
constexpr int MaxEnlaces = 40;

// The bytes of the name kept in a temporary name: what NAME_MAX leaves after
// the dot, ".vexilo-", a process id of up to 7 digits, "-", 8 hex digits,
// ".tmp" and the 7 bytes a library (libzip) adds to a name of its own.
constexpr size_t LargoRaiz = NAME_MAX - (1 + 8 + 7 + 1 + 8 + 4) - 7;
const char *const MarcaTemporal = ".vexilo-";

std::string carpetaDe(const std::string &ruta)
{
    const size_t barra = ruta.rfind('/');
    if (barra == std::string::npos)
        return ".";
    return barra == 0 ? std::string("/") : ruta.substr(0, barra);
}

std::string nombreDe(const std::string &ruta)
{
    const size_t barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

// ".NAME.vexilo-": the start of every temporary name of the target NAME,
// the name cut (at a character's start) to fit.
std::string raizTemporal(const std::string &nombre)
{
    size_t largo = std::min(nombre.size(), LargoRaiz);
    while (largo > 0 && largo < nombre.size() && (static_cast<unsigned char>(nombre[largo]) & 0xC0) == 0x80)
        --largo;
    return '.' + nombre.substr(0, largo) + MarcaTemporal;
}

// "PID-XXXXXXXX.tmp", maybe with a library's suffix after it: the process id,
// or 0 when `resto` is not the tail of a temporary name of ours.
pid_t procesoDe(const char *resto)
{
    char *fin = nullptr;
    const long pid = std::strtol(resto, &fin, 10);
    if (fin == resto || pid <= 0 || *fin != '-')
        return 0;
    for (int i = 1; i <= 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(fin[i])))
            return 0;
    }
    return std::strncmp(fin + 9, ".tmp", 4) == 0 ? pid_t(pid) : 0;
}

// When this process started: a temporary file older than it, of a process
// that is gone, is left over from an interrupted run.
const time_t InicioProceso = std::time(nullptr);

std::mutex MutexRestos;
// Each folder's leftover temporary names, found when the folder is first
// written in (one listing per folder, however many files go there).
std::map<std::string, std::vector<std::string>> Restos;

std::vector<std::string> buscaRestos(const std::string &carpeta)
{
    std::vector<std::string> restos;
    DIR *d = ::opendir(carpeta.c_str());
    if (!d)
        return restos;
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] != '.')
            continue;
        const char *marca = std::strstr(e->d_name, MarcaTemporal);
        if (!marca)
            continue;
        while (const char *otra = std::strstr(marca + 1, MarcaTemporal))
            marca = otra;
        const pid_t pid = procesoDe(marca + std::strlen(MarcaTemporal));
        if (pid == 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st
        {
        };
        const std::string ruta = carpeta + '/' + e->d_name;
        if (::lstat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_mtime < InicioProceso)
            restos.emplace_back(e->d_name);
    }
    ::closedir(d);
    return restos;
}

void quitaRestos(const std::string &carpeta, const std::string &raiz)
{
    const std::lock_guard<std::mutex> l(MutexRestos);
    auto it = Restos.find(carpeta);
    if (it == Restos.end())
        it = Restos.emplace(carpeta, buscaRestos(carpeta)).first;
    std::vector<std::string> &restos = it->second;
    for (auto r = restos.begin(); r != restos.end();) {
        if (r->compare(0, raiz.size(), raiz) == 0) {
            ::unlink((carpeta + '/' + *r).c_str());
            r = restos.erase(r);
        } else {
            ++r;
        }
    }
}

bool terminaEn(const std::string &nombre, std::initializer_list<const char *> extensiones)
{
    const QString n = QString::fromLatin1(nombre.c_str());
    for (const char *e : extensiones) {
        if (n.endsWith(QLatin1String(e), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Whether the regular file `ruta` of `st` is of the kind `tipo` writes.
bool esDelTipo(const std::string &ruta, const struct stat &st, TipoSalida tipo)
{
    if (st.st_size == 0)
        return true;  // nothing to lose
    switch (tipo) {
    case TipoSalida::Cualquiera:
        return true;
    case TipoSalida::Xlsx:
    case TipoSalida::Zip: {
        char firma[4] = {};
        const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        const ssize_t n = ::read(fd, firma, sizeof firma);
        ::close(fd);
        return n == 4 && (std::memcmp(firma, "PK\3\4", 4) == 0 || std::memcmp(firma, "PK\5\6", 4) == 0);
    }
    case TipoSalida::Txt:
        return terminaEn(nombreDe(ruta), {".txt"});
    case TipoSalida::Jpeg:
        return terminaEn(nombreDe(ruta), {".jpg", ".jpeg"});
    case TipoSalida::Pdf:
        return terminaEn(nombreDe(ruta), {".pdf"});
    }
    return true;
}

QString nombreDelTipo(TipoSalida tipo)
{
    switch (tipo) {
    case TipoSalida::Xlsx:
        return QStringLiteral("un libro XLSX");
    case TipoSalida::Zip:
        return QStringLiteral("un archivo zip");
    case TipoSalida::Txt:
        return QStringLiteral("un archivo de texto .txt");
    case TipoSalida::Jpeg:
        return QStringLiteral("una imagen .jpg");
    case TipoSalida::Pdf:
        return QStringLiteral("un archivo .pdf");
    case TipoSalida::Cualquiera:
        break;
    }
    return QStringLiteral("un archivo");
}

// The destination resolved: the file that is replaced, and its status when
// it exists.
struct Resuelto
{
    std::string ruta;
    bool existe = false;
    struct stat st
    {
    };
};

Resuelto resuelve(const QString &destino)
{
    if (destino.isEmpty())
        throw ErrorSalida(QStringLiteral("No se indicó el archivo de salida."));
    auto falla = [&destino](const QString &detalle) { throw ErrorSalida(destino, detalle); };
    Resuelto r;
    r.ruta = BytesDeRuta(destino).toStdString();
    for (int enlaces = 0;; ++enlaces) {
        if (::lstat(r.ruta.c_str(), &r.st) != 0) {
            if (errno != ENOENT)
                falla(ArchivoSalida::TextoError(errno));
            break;
        }
        if (!S_ISLNK(r.st.st_mode)) {
            r.existe = true;
            break;
        }
        if (enlaces == MaxEnlaces)
            falla(ArchivoSalida::TextoError(ELOOP));
        std::string destinoEnlace(size_t(r.st.st_size > 0 ? r.st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(r.ruta.c_str(), destinoEnlace.data(), destinoEnlace.size());
        if (n < 0)
            falla(ArchivoSalida::TextoError(errno));
        destinoEnlace.resize(size_t(n));
        r.ruta = destinoEnlace.front() == '/' ? destinoEnlace : carpetaDe(r.ruta) + '/' + destinoEnlace;
    }
    if (r.existe) {
        if (S_ISDIR(r.st.st_mode))
            falla(QStringLiteral("es una carpeta"));
        if (!S_ISREG(r.st.st_mode))
            falla(QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un socket); no se "
                                 "escribe en él"));
    }
    return r;
}

// The kind and the inputs of `regla`, for an existing target.
void revisaRegla(const QString &destino, const Resuelto &r, const ReglaSalida &regla)
{
    if (!r.existe || regla.nombreNuevo || regla.exclusivo)
        return;
    const QString nombre = QDir::toNativeSeparators(destino);
    for (const QString &entrada : regla.entradas) {
        struct stat st
        {
        };
        if (::stat(BytesDeRuta(entrada).constData(), &st) == 0 && st.st_dev == r.st.st_dev
            && st.st_ino == r.st.st_ino) {
            const QString motivo = QStringLiteral("es uno de los archivos que se leen; no se escribe sobre él");
            throw ErrorSalida(destino, motivo, nombre + QLatin1Char(' ') + motivo);
        }
    }
    if (!esDelTipo(r.ruta, r.st, regla.tipo)) {
        const QString motivo = QStringLiteral("no es %1; no se reemplaza").arg(nombreDelTipo(regla.tipo));
        throw ErrorSalida(destino, motivo, nombre + QLatin1Char(' ') + motivo);
    }
}

ArchivoSalida::AlEsperar &Espera()
{
    static ArchivoSalida::AlEsperar espera;
    return espera;
}

}  // namespace

void ArchivoSalida::Revisa(const QString &destino, const ReglaSalida &regla)
{
    revisaRegla(destino, resuelve(destino), regla);
}

void ArchivoSalida::FijaEspera(AlEsperar espera)
{
    Espera() = std::move(espera);
}

QString ArchivoSalida::Motivo(const QString &ruta, const QString &detalle)
{
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(ruta), detalle);
}

QString ArchivoSalida::TextoError(int numero)
{
    return MotivoSistema(numero, Acceso::Escritura);
}

void ArchivoSalida::falla(const QString &detalle)
{
    throw ErrorSalida(destino_, detalle);
}

ArchivoSalida::ArchivoSalida(const QString &destino, const ReglaSalida &regla)
    : destino_(destino)
    , regla_(regla)
{
    objetivo_ = RutaDeBytes(QByteArray::fromStdString(resuelve(destino).ruta));
    if (regla.bloquea)
        bloquea();
    try {
        abreTemporal();
    } catch (...) {
        suelta();
        throw;
    }
}

void ArchivoSalida::abreTemporal()
{
    Resuelto r = resuelve(destino_);
    if (regla_.bloquea && marcador_)
        r.existe = false;  // what the run before this one left is what counts
    revisaRegla(destino_, r, regla_);
    existe_ = r.existe;

    // Beside the target, so that the final rename stays on one file system.
    const std::string carpeta = carpetaDe(r.ruta);
    const std::string raiz = raizTemporal(nombreDe(r.ruta));
    quitaRestos(carpeta, raiz);
    char cola[32];
    std::snprintf(cola, sizeof cola, "%d-%08x.tmp", int(::getpid()), QRandomGenerator::global()->generate());
    const std::string temporal = carpeta + '/' + raiz + cola;
    fd_ = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0)
        falla(TextoError(errno));
    temporal_ = RutaDeBytes(QByteArray::fromStdString(temporal));
    if (r.existe) {
        modo_ = unsigned(r.st.st_mode) & 07777u;
    } else {
        // The kernel has applied the umask to the new file: that is the mode.
        struct stat nuevo
        {
        };
        modo_ = ::fstat(fd_, &nuevo) == 0 ? unsigned(nuevo.st_mode) & 07777u : 0644u;
    }
}

void ArchivoSalida::bloquea()
{
    const QByteArray ruta = BytesDeRuta(objetivo_);
    bool primera = true;
    for (;;) {
        bool nuevo = false;
        int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            // Nothing to lock yet: an empty file holds the name (and the
            // lock) until the real one replaces it.
            fd = ::open(ruta.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            nuevo = true;
        }
        if (fd < 0)
            falla(TextoError(errno));
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK || (Espera() && !Espera()(destino_, primera))) {
                ::close(fd);
                falla(error == EWOULDBLOCK ? QStringLiteral("otro proceso lo está escribiendo") : TextoError(error));
            }
            if (!Espera()) {
                if (::flock(fd, LOCK_EX) == 0)
                    break;
                continue;
            }
            primera = false;
            ::usleep(100000);
        }
        struct stat abierto
        {
        }, ahora{};
        if (::fstat(fd, &abierto) == 0 && ::stat(ruta.constData(), &ahora) == 0 && abierto.st_dev == ahora.st_dev
            && abierto.st_ino == ahora.st_ino) {
            cerrojo_ = fd;
            marcador_ = nuevo;
            return;
        }
        // The other process put its file in place meanwhile: lock that one.
        ::close(fd);
    }
}

ArchivoSalida::~ArchivoSalida()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!confirmado_ && !temporal_.isEmpty())
        ::unlink(BytesDeRuta(temporal_).constData());
    suelta();
}

void ArchivoSalida::suelta()
{
    if (cerrojo_ >= 0) {
        // The empty file that held the lock goes, unless it was replaced.
        struct stat propio
        {
        }, ahora{};
        const QByteArray ruta = BytesDeRuta(objetivo_);
        if (!confirmado_ && marcador_ && ::fstat(cerrojo_, &propio) == 0 && ::lstat(ruta.constData(), &ahora) == 0
            && propio.st_ino == ahora.st_ino && propio.st_dev == ahora.st_dev && ahora.st_size == 0)
            ::unlink(ruta.constData());
        ::close(std::exchange(cerrojo_, -1));
    }
}

void ArchivoSalida::cierraDescriptor()
{
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0)
        falla(TextoError(errno));
}

void ArchivoSalida::escribe(const QByteArray &datos)
{
    escribe(datos.constData(), datos.size());
}

void ArchivoSalida::escribe(const char *datos, qint64 n)
{
    if (fd_ < 0)
        throw std::logic_error("ArchivoSalida::escribe sin descriptor");
    while (n > 0) {
        const ssize_t hecho = ::write(fd_, datos, size_t(n));
        if (hecho < 0) {
            if (errno == EINTR)
                continue;
            falla(TextoError(errno));
        }
        datos += hecho;
        n -= hecho;
    }
}

void ArchivoSalida::confirma()
{
    if (confirmado_)
        throw std::logic_error("ArchivoSalida::confirma dos veces");
    const QByteArray temporal = BytesDeRuta(temporal_);
    // A library writing by name may have put a file of its own in place of
    // the one opened here: flush that one.
    if (fd_ >= 0)
        cierraDescriptor();
    const int fd = ::open(temporal.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        falla(TextoError(errno));
    // The data reach the disk before the name does, so that a crash right
    // after the rename cannot leave an empty file in place of the old one.
    const bool ok = ::fchmod(fd, mode_t(modo_)) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok)
        falla(TextoError(error));
    if (regla_.nombreNuevo || regla_.exclusivo)
        tomaNombreNuevo(temporal);
    else if (std::rename(temporal.constData(), BytesDeRuta(objetivo_).constData()) != 0)
        falla(TextoError(errno));
    confirmado_ = true;
}

void ArchivoSalida::tomaNombreNuevo(const QByteArray &temporal)
{
    const std::string ruta = BytesDeRuta(objetivo_).toStdString();
    const size_t barra = ruta.rfind('/');
    const size_t punto = ruta.rfind('.');
    const bool conExtension = punto != std::string::npos && punto > (barra == std::string::npos ? 0 : barra + 1);
    const std::string raiz = conExtension ? ruta.substr(0, punto) : ruta;
    const std::string extension = conExtension ? ruta.substr(punto) : std::string();
    for (int k = 1;; ++k) {
        const std::string nombre = k == 1 ? ruta : raiz + " (" + std::to_string(k) + ')' + extension;
        // Taken whole or not at all, even when another run takes names in
        // the same folder at the same moment.
        int hecho = ::renameat2(AT_FDCWD, temporal.constData(), AT_FDCWD, nombre.c_str(), RENAME_NOREPLACE);
        if (hecho != 0 && errno != EEXIST && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            // A file system without that rename: a hard link refuses a taken
            // name too; without links, an empty file made exclusively holds it.
            hecho = ::link(temporal.constData(), nombre.c_str());
            if (hecho == 0) {
                ::unlink(temporal.constData());
            } else if (errno != EEXIST) {
                const int fd = ::open(nombre.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
                if (fd >= 0) {
                    ::close(fd);
                    hecho = std::rename(temporal.constData(), nombre.c_str());
                }
            }
        }
        if (hecho == 0) {
            objetivo_ = RutaDeBytes(QByteArray::fromStdString(nombre));
            return;
        }
        if (errno != EEXIST)
            falla(TextoError(errno));
        if (!regla_.nombreNuevo)
            falla(QStringLiteral("ya existe un archivo con ese nombre"));
    }
}

QString EscribeArchivo(const QString &destino, const QByteArray &datos, const ReglaSalida &regla)
{
    ArchivoSalida salida(destino, regla);
    salida.escribe(datos);
    salida.confirma();
    return regla.nombreNuevo ? salida.objetivo() : destino;
}
