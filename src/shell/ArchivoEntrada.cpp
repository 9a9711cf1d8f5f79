#include "shell/ArchivoEntrada.h"

#include "shell/RutaBytes.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString MotivoErrno(int numero)
{
    return MotivoSistema(numero, Acceso::Lectura);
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

QString NoEsComun()
{
    return QStringLiteral("no es un archivo común (es un dispositivo, una tubería o un socket); no se lee");
}

QString megas(qint64 bytes)
{
    return QString::number(double(bytes) / double(1 << 20), 'f', 1);
}

}  // namespace

int AbreArchivoEntrada(const QString &ruta, struct stat *estado)
{
    // O_NONBLOCK: opening a FIFO without a writer would wait for ever.
    const QByteArray bytes = BytesDeRuta(ruta);
    Descriptor d{::open(bytes.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0) {
        const int numero = errno;
        // A socket cannot even be opened (ENXIO): say what it is.
        struct stat st
        {
        };
        if (::stat(bytes.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            throw ErrorEntrada(NoEsComun());
        throw ErrorEntrada(MotivoErrno(numero));
    }
    struct stat st
    {
    };
    if (::fstat(d.fd, &st) != 0)
        throw ErrorEntrada(MotivoErrno(errno));
    if (S_ISDIR(st.st_mode))
        throw ErrorEntrada(QStringLiteral("es una carpeta, no un archivo"));
    if (!S_ISREG(st.st_mode))
        throw ErrorEntrada(NoEsComun());
    // O_NONBLOCK is left set: it has no effect on a regular file, whose
    // reads wait as usual (open(2)).
    if (estado)
        *estado = st;
    return std::exchange(d.fd, -1);
}

QByteArray LeeArchivoEntrada(const QString &ruta, qint64 limite)
{
    struct stat st
    {
    };
    const Descriptor d{AbreArchivoEntrada(ruta, &st)};
    if (st.st_size > limite)
        throw ErrorEntrada(QStringLiteral("el archivo mide %1 MiB, más de los %2 MiB que se leen")
                               .arg(megas(st.st_size), megas(limite)));
    QByteArray datos;
    datos.resize(qsizetype(st.st_size));
    qint64 leido = 0;
    for (;;) {
        // A full buffer must grow before the next read, since a read of zero bytes returns 0 and
        // would pass for the end of the file. The buffer may reach one byte past the limit to tell
        // the cases apart: with limite 10 and 10 bytes read it grows to 11; then 0 ends the loop,
        // while one more byte makes leido 11 and throws.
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
