#include "shell/ArchivoEntrada.h"

#include "shell/RutaBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ErrorEntrada::ErrorEntrada(const QString &motivo) : std::runtime_error(motivo.toStdString())
{
}

namespace {

QString textoError(int numero)
{
    switch (numero) {
    case ENOENT:
        return QStringLiteral("el archivo no existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para leer el archivo");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case ELOOP:
        return QStringLiteral("demasiados enlaces simbólicos");
    case EIO:
        return QStringLiteral("error de entrada/salida del disco");
    default:
        return QString::fromLocal8Bit(std::strerror(numero));
    }
}

struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString megas(qint64 bytes)
{
    return QString::number(double(bytes) / double(1 << 20), 'f', 1);
}

}  // namespace

QByteArray LeeArchivoEntrada(const QString &ruta, qint64 limite)
{
    // O_NONBLOCK: opening a FIFO without a writer would wait for ever.
    const Descriptor d{::open(BytesDeRuta(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0)
        throw ErrorEntrada(QStringLiteral("no se pudo abrir el archivo (%1)").arg(textoError(errno)));
    struct stat st{};
    if (::fstat(d.fd, &st) != 0)
        throw ErrorEntrada(QStringLiteral("no se pudo abrir el archivo (%1)").arg(textoError(errno)));
    if (S_ISDIR(st.st_mode))
        throw ErrorEntrada(QStringLiteral("es una carpeta, no un archivo"));
    if (!S_ISREG(st.st_mode))
        throw ErrorEntrada(QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un socket); no se lee"));
    if (st.st_size > limite)
        throw ErrorEntrada(QStringLiteral("el archivo mide %1 MiB, más de los %2 MiB que se leen").arg(megas(st.st_size), megas(limite)));
    QByteArray datos;
    datos.resize(qsizetype(st.st_size));
    qint64 leido = 0;
    for (;;) {
        if (leido == datos.size()) {
            // The file may have grown since fstat: read on, within the limit.
            if (leido > limite)
                throw ErrorEntrada(QStringLiteral("el archivo mide más de los %1 MiB que se leen").arg(megas(limite)));
            datos.resize(qsizetype(std::min<qint64>(leido + 65536, limite + 1)));
        }
        const ssize_t n = ::read(d.fd, datos.data() + leido, size_t(datos.size() - leido));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ErrorEntrada(QStringLiteral("no se pudo leer el archivo (%1)").arg(textoError(errno)));
        }
        if (n == 0)
            break;
        leido += n;
    }
    datos.resize(qsizetype(leido));
    return datos;
}
