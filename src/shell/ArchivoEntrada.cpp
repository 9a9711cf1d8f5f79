#include "shell/ArchivoEntrada.h"

#include "shell/RutaBytes.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString MotivoErrno(int numero)
{
    // strerror() would speak the C locale's English: every errno a clerk can
    // meet is said here, the rest by number.
    switch (numero) {
    case ENOENT:
        return QStringLiteral("el archivo no existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para leer el archivo");
    case EISDIR:
        return QStringLiteral("es una carpeta, no un archivo");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case ELOOP:
        return QStringLiteral("la ruta tiene demasiados enlaces simbólicos (¿un enlace que apunta a sí mismo?)");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre del archivo es demasiado largo");
    case EIO:
        return QStringLiteral("error de entrada/salida del disco");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("el dispositivo del archivo no está disponible");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case ENOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case EOVERFLOW:
    case EFBIG:
        return QStringLiteral("el archivo es demasiado grande");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("el archivo está ocupado por otro programa");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return QStringLiteral("la unidad de red del archivo no responde");
    default:
        return QStringLiteral("error %1 del sistema").arg(numero);
    }
}

namespace {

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
        throw ErrorEntrada(MotivoErrno(errno));
    struct stat st
    {
    };
    if (::fstat(d.fd, &st) != 0)
        throw ErrorEntrada(MotivoErrno(errno));
    if (S_ISDIR(st.st_mode))
        throw ErrorEntrada(QStringLiteral("es una carpeta, no un archivo"));
    if (!S_ISREG(st.st_mode))
        throw ErrorEntrada(
            QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un socket); no se lee"));
    if (st.st_size > limite)
        throw ErrorEntrada(QStringLiteral("el archivo mide %1 MiB, más de los %2 MiB que se leen")
                               .arg(megas(st.st_size), megas(limite)));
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
            throw ErrorEntrada(QStringLiteral("no se pudo leer el archivo: %1").arg(MotivoErrno(errno)));
        }
        if (n == 0)
            break;
        leido += n;
    }
    datos.resize(qsizetype(leido));
    return datos;
}
