#include "fileops/CopiaArchivos.h"

#include "shell/ArchivoEntrada.h"
#include "shell/Ayudas.h"
#include "shell/RutaBytes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

const QString YaExiste = QStringLiteral("ya existe un archivo con ese nombre en el directorio");

// Copies one file without ever replacing an existing target.  The source is
// taken by the program's input rule (a regular file, a link followed to
// one; a FIFO, device or socket refused at once); the names are bytes.  The
// empty text on success, the reason otherwise.
QString copiaUno(const QString &origen, const QString &destino)
{
    struct stat st
    {
    };
    Descriptor entrada;
    try {
        entrada.fd = AbreArchivoEntrada(origen, &st);
    } catch (const ErrorEntrada &e) {
        return QStringLiteral("no se pudo leer: %1").arg(e.motivo());
    }
    const QByteArray rutaDestino = BytesDeRuta(destino);
    // O_EXCL: created here or not at all, even if another program writes
    // the same name meanwhile (a link of that name counts as there).
    // The source's permission bits (less the umask, as cp does): a file
    // only its owner may read stays so.
    Descriptor salida{
        ::open(rutaDestino.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, st.st_mode & 0777)};
    if (salida.fd < 0) {
        if (errno == EEXIST)
            return YaExiste;
        return QStringLiteral("no se pudo crear: %1").arg(MotivoSistema(errno, Acceso::Escritura));
    }
    QString motivo;
    char bloque[1 << 16];
    while (motivo.isEmpty()) {
        const ssize_t n = ::read(entrada.fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            motivo = QStringLiteral("no se pudo leer: %1").arg(MotivoSistema(errno, Acceso::Lectura));
            break;
        }
        if (n == 0)
            break;
        for (ssize_t hecho = 0; hecho < n && motivo.isEmpty();) {
            const ssize_t w = ::write(salida.fd, bloque + hecho, size_t(n - hecho));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                motivo = QStringLiteral("no se pudo copiar: %1").arg(MotivoSistema(errno, Acceso::Escritura));
            else
                hecho += w;
        }
    }
    if (motivo.isEmpty()) {
        // Like a copy made by the desktop, the copy keeps the file's date.
        const struct timespec tiempos[2] = {st.st_atim, st.st_mtim};
        ::futimens(salida.fd, tiempos);
        // A network disk or a full one may say so only now.
        if (::close(std::exchange(salida.fd, -1)) != 0)
            motivo = QStringLiteral("no se pudo copiar: %1").arg(MotivoSistema(errno, Acceso::Escritura));
    }
    if (!motivo.isEmpty())
        ::unlink(rutaDestino.constData());  // ours: it was created above
    return motivo;
}

}  // namespace

ResultadoCopia CopiaArchivos(const QStringList &rutas, const QString &destino, const AlAvanzar &alAvanzar)
{
    ResultadoCopia r;
    r.destino = destino;
    const qint64 total = rutas.size();
    const qint64 paso = std::max<qint64>(1, total / 100);
    for (qint64 i = 0; i < total; ++i) {
        const QString &origen = rutas[i];
        const QString nombre = QFileInfo(origen).fileName();
        r.bitacora << QStringLiteral("Copiando: ") + QDir::toNativeSeparators(origen);
        const QString motivo = nombre.isEmpty() ? QStringLiteral("no nombra un archivo")
                                                : copiaUno(origen, QDir(destino).filePath(nombre));
        if (motivo.isEmpty()) {
            ++r.copiados;
        } else {
            ++r.noCopiados;
            r.avisos << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(origen), motivo);
        }
        if (alAvanzar && ((i + 1) % paso == 0 || i + 1 == total) && !alAvanzar(Avance{i + 1, total})) {
            r.cancelado = true;
            break;
        }
    }
    return r;
}

QString ListaDeOmitidos(const QStringList &avisos)
{
    constexpr qsizetype Muestra = 10;
    QString texto = avisos.mid(0, Muestra).join(QLatin1Char('\n'));
    if (avisos.size() > Muestra)
        texto += QStringLiteral("\n… y %1 más").arg(avisos.size() - Muestra);
    return texto;
}

QString TextoCopia(const ResultadoCopia &r)
{
    QString texto = SegunCuenta(r.copiados, u"Se copió %1 archivo al directorio:\n%2",
                                u"Se copiaron %1 archivos al directorio:\n%2")
                        .arg(QDir::toNativeSeparators(r.destino));
    if (r.noCopiados > 0)
        texto += SegunCuenta(r.noCopiados, u"\nNo se copió %1 archivo:\n", u"\nNo se copiaron %1 archivos:\n")
                 + ListaDeOmitidos(r.avisos);
    return texto;
}
