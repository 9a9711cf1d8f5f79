#include "shell/ArchivoSalida.h"

#include "shell/ArchivoEntrada.h"
#include "shell/RutaBytes.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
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

namespace {

// Links are followed by hand (not with realpath) because the target of the
// last one may not exist yet: writing through a dangling link creates it.
constexpr int MaxEnlaces = 40;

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

}  // namespace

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

ArchivoSalida::ArchivoSalida(const QString &destino)
    : destino_(destino)
{
    if (destino.isEmpty())
        throw ErrorSalida(QStringLiteral("No se indicó el archivo de salida."));
    std::string ruta = BytesDeRuta(destino).toStdString();
    struct stat st
    {
    };
    bool existe = false;
    for (int enlaces = 0;; ++enlaces) {
        if (::lstat(ruta.c_str(), &st) != 0) {
            if (errno != ENOENT)
                falla(TextoError(errno));
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            existe = true;
            break;
        }
        if (enlaces == MaxEnlaces)
            falla(TextoError(ELOOP));
        std::string destinoEnlace(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(ruta.c_str(), destinoEnlace.data(), destinoEnlace.size());
        if (n < 0)
            falla(TextoError(errno));
        destinoEnlace.resize(size_t(n));
        ruta = destinoEnlace.front() == '/' ? destinoEnlace : carpetaDe(ruta) + '/' + destinoEnlace;
    }
    if (existe) {
        if (S_ISDIR(st.st_mode))
            falla(QStringLiteral("es una carpeta"));
        if (!S_ISREG(st.st_mode))
            falla(QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un socket); no se "
                                 "escribe en él"));
    }
    objetivo_ = RutaDeBytes(QByteArray::fromStdString(ruta));

    // Beside the target, so that the final rename stays on one file system.
    const std::string temporal = carpetaDe(ruta) + "/." + nombreDe(ruta) + '.'
                                 + QByteArray::number(QRandomGenerator::global()->generate64(), 16).toStdString()
                                 + ".tmp";
    fd_ = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0)
        falla(TextoError(errno));
    temporal_ = RutaDeBytes(QByteArray::fromStdString(temporal));
    if (existe) {
        modo_ = unsigned(st.st_mode) & 07777u;
    } else {
        // The kernel has applied the umask to the new file: that is the mode.
        struct stat nuevo
        {
        };
        modo_ = ::fstat(fd_, &nuevo) == 0 ? unsigned(nuevo.st_mode) & 07777u : 0644u;
    }
}

ArchivoSalida::~ArchivoSalida()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!confirmado_ && !temporal_.isEmpty())
        ::unlink(BytesDeRuta(temporal_).constData());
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
    if (std::rename(temporal.constData(), BytesDeRuta(objetivo_).constData()) != 0)
        falla(TextoError(errno));
    confirmado_ = true;
}

void EscribeArchivo(const QString &destino, const QByteArray &datos)
{
    ArchivoSalida salida(destino);
    salida.escribe(datos);
    salida.confirma();
}
