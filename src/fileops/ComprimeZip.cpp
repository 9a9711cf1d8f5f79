#include "fileops/ComprimeZip.h"

#include "fileops/MotivoZip.h"
#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"
#include "shell/Ayudas.h"
#include "shell/RutaBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CierraZip
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, CierraZip>;

bool esAscii(const QString &s)
{
    for (QChar c : s) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// What the callbacks of libzip see while the archive is written.
struct Estado
{
    const AlAvanzar *alAvanzar = nullptr;
    int ultimo = -1;
    bool cancelado = false;
};

void alProgresar(zip_t *, double avance, void *ud)
{
    auto *e = static_cast<Estado *>(ud);
    const int p = int(avance * 100);
    if (p == e->ultimo || !*e->alAvanzar)
        return;
    e->ultimo = p;
    if (!(*e->alAvanzar)(Avance{p, 100}))
        e->cancelado = true;
}

int alCancelar(zip_t *, void *ud)
{
    return static_cast<Estado *>(ud)->cancelado ? 1 : 0;
}

// Whether the archive holds an entry of that name.  A name that is not UTF-8
// is compared with the stored bytes one entry after another: libzip's index
// holds the names turned into UTF-8.
bool hayEntrada(zip_t *z, const QByteArray &nombre, bool crudo)
{
    if (!crudo)
        return zip_name_locate(z, nombre.constData(), 0) >= 0;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *otro = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (otro && nombre == otro)
            return true;
    }
    return false;
}

// Appends the file `ruta` to the spool, taken by the program's input rule
// (a regular file; a FIFO, device or socket refused at once).  `escritos`
// grows by what was written, also when a read fails halfway.  The empty
// text, or the reason the file could not be read; a failed write throws
// ErrorSalida.
QString acopia(const QString &ruta, ArchivoSalida &acopio, qint64 &escritos)
{
    int fd = -1;
    try {
        fd = AbreArchivoEntrada(ruta, nullptr);
    } catch (const ErrorEntrada &e) {
        return e.motivo();
    }
    const std::unique_ptr<int, void (*)(int *)> cierra(&fd, [](int *d) { ::close(*d); });
    char bloque[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return MotivoSistema(errno, Acceso::Lectura);
        if (n == 0)
            return {};
        acopio.escribe(bloque, n);
        escritos += n;
    }
}

// Copies the existing archive into the temporary file.  The empty text, or
// the reason.
QString copiaEn(const QByteArray &origen, ArchivoSalida &destino)
{
    const int fd = ::open(origen.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return MotivoSistema(errno, Acceso::Lectura);
    QString motivo;
    char bloque[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            motivo = MotivoSistema(errno, Acceso::Lectura);
        if (n <= 0)
            break;
        try {
            destino.escribe(bloque, n);
        } catch (const ErrorSalida &e) {
            motivo = e.motivo();
            break;
        }
    }
    ::close(fd);
    return motivo;
}

}  // namespace

bool ExtensionZipValida(const QString &archivoZip)
{
    return archivoZip.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

QString TextoExtensionZip()
{
    return QStringLiteral("El archivo debe tener extencion .zip ");
}

QString NombreEnZip(const QString &ruta, bool conCarpetas)
{
    QString p = ruta;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:$"));
    const bool conUnidad = p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter();
    if (conCarpetas && !conUnidad && !p.startsWith(QLatin1Char('/'))) {
        // The working folder as the system gives it, bytes and all: Qt's
        // own absolute path would turn a name that is not UTF-8 into U+FFFD.
        char carpeta[PATH_MAX];
        if (::getcwd(carpeta, sizeof carpeta))
            p = RutaDeBytes(QByteArray(carpeta)) + QLatin1Char('/') + p;
        else
            p = QFileInfo(p).absoluteFilePath();
    }
    QStringList partes;
    const QStringList segmentos = QDir::cleanPath(p).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < segmentos.size(); ++i) {
        const QString &s = segmentos[i];
        if (s == QLatin1String(".") || s == QLatin1String(".."))
            continue;
        if (i == 0 && unidad.match(s).hasMatch())
            continue;
        partes << s;
    }
    if (partes.isEmpty())
        return {};
    return conCarpetas ? partes.join(QLatin1Char('/')) : partes.last();
}

ResultadoZip ComprimeArchivos(const QStringList &rutas, const QString &archivoZip, bool conCarpetas,
                              const AlAvanzar &alAvanzar)
{
    ResultadoZip r;
    r.archivo = archivoZip;
    auto noSePudo = [&](const QString &motivo) {
        r.error = QStringLiteral("No se pudo comprimir\n%1").arg(motivo);
        r.comprimidos = 0;
        return r;
    };

    // Through the program's output routine: a link is written at its
    // target, a folder or device is refused, and the archive moves over the
    // old one only once complete.
    std::optional<ArchivoSalida> salida;
    // The sources are read as they are added, into one spool file beside
    // the archive: a file deleted or changed later is packed as it was, and
    // no file stays open meanwhile however long the list.
    std::optional<ArchivoSalida> acopio;
    try {
        // Locked from the start: a second run adding to the same archive
        // waits, then adds to what this one wrote.  The archive is never one
        // of the files packed, and an existing file that is not an archive
        // is left alone.
        salida.emplace(archivoZip, ReglaSalida{.tipo = TipoSalida::Zip, .entradas = rutas, .bloquea = true});
        acopio.emplace(archivoZip);
    } catch (const ErrorSalida &e) {
        return noSePudo(QString::fromUtf8(e.what()));
    }
    const QByteArray rutaObjetivo = BytesDeRuta(salida->objetivo());
    struct stat propio
    {
    };
    ::stat(rutaObjetivo.constData(), &propio);
    // An empty file (made by `touch`, or left by a run that was killed) is
    // an archive with nothing in it yet.
    const bool existe = salida->existia() && propio.st_size > 0;
    if (existe) {
        // An existing archive is copied first and added to.
        const QString motivo = copiaEn(rutaObjetivo, *salida);
        if (!motivo.isEmpty()) {
            r.error = QStringLiteral("No se pudo abrir el archivo zip:\n%1\n%2")
                          .arg(QDir::toNativeSeparators(archivoZip), motivo);
            r.noAbre = true;
            return r;
        }
    }
    try {
        salida->cierraDescriptor();
    } catch (const ErrorSalida &e) {
        return noSePudo(QString::fromUtf8(e.what()));
    }

    int codigo = 0;
    Zip z(zip_open(BytesDeRuta(salida->temporal()).constData(), existe ? ZIP_CHECKCONS : ZIP_TRUNCATE, &codigo));
    if (!z) {
        r.error = QStringLiteral("No se pudo abrir el archivo zip:\n%1\n%2")
                      .arg(QDir::toNativeSeparators(archivoZip), MotivoZipCodigo(codigo));
        r.noAbre = true;
        return r;
    }

    Estado estado;
    estado.alAvanzar = &alAvanzar;
    const QByteArray rutaAcopio = BytesDeRuta(acopio->temporal());
    qint64 enAcopio = 0;
    const qint64 total = rutas.size();
    for (qint64 i = 0; i < total; ++i) {
        const QString &ruta = rutas[i];
        const QString nombre = NombreEnZip(ruta, conCarpetas);
        auto omite = [&](const QString &motivo) {
            ++r.omitidos;
            r.bitacora << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ruta), motivo);
        };
        // The entry's name is the file's own bytes: UTF-8 flagged as such,
        // anything else (a Latin-1 name) stored as it is.
        const QByteArray bytesNombre = BytesDeRuta(nombre);
        const bool crudo = !esAscii(nombre) && QString::fromUtf8(bytesNombre) != nombre;
        const zip_flags_t banderas = crudo ? ZIP_FL_ENC_RAW : esAscii(nombre) ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8;
        struct stat st
        {
        };
        if (nombre.isEmpty()) {
            omite(QStringLiteral("no es un archivo"));
        } else if (::stat(BytesDeRuta(ruta).constData(), &st) == 0 && st.st_dev == propio.st_dev
                   && st.st_ino == propio.st_ino) {
            omite(QStringLiteral("es el propio archivo zip"));
        } else if (hayEntrada(z.get(), bytesNombre, crudo)) {
            omite(QStringLiteral("ya hay una entrada %1 en el archivo zip").arg(nombre));
        } else {
            const qint64 inicio = enAcopio;
            QString motivo;
            try {
                motivo = acopia(ruta, *acopio, enAcopio);
            } catch (const ErrorSalida &e) {
                return noSePudo(QString::fromUtf8(e.what()));
            }
            if (!motivo.isEmpty()) {
                omite(QStringLiteral("no se pudo leer: %1").arg(motivo));
            } else {
                // zip_source_file takes a length of 0 as "to the end".
                zip_source_t *fuente = enAcopio == inicio
                                           ? zip_source_buffer(z.get(), nullptr, 0, 0)
                                           : zip_source_file(z.get(), rutaAcopio.constData(), zip_uint64_t(inicio),
                                                             zip_int64_t(enAcopio - inicio));
                if (!fuente) {
                    omite(MotivoZip(z.get()));
                } else if (zip_file_add(z.get(), bytesNombre.constData(), fuente, banderas) < 0) {
                    zip_source_free(fuente);
                    omite(MotivoZip(z.get()));
                } else {
                    ++r.comprimidos;
                }
            }
        }
        if (alAvanzar && ((i + 1) % 256 == 0) && !alAvanzar(Avance{0, 100})) {
            r.cancelado = true;
            return r;  // discarded; both temporary files go with their owners
        }
    }

    if (r.comprimidos == 0) {
        // Nothing to add: the target stays as it was (libzip would not even
        // write an empty new archive).
        r.ok = true;
        return r;
    }

    zip_register_progress_callback_with_state(z.get(), 0.01, alProgresar, nullptr, &estado);
    zip_register_cancel_callback_with_state(z.get(), alCancelar, nullptr, &estado);
    if (zip_close(z.get()) < 0) {
        const int fallo = zip_error_code_zip(zip_get_error(z.get()));
        if (estado.cancelado || fallo == ZIP_ER_CANCELLED) {
            r.cancelado = true;
            return r;
        }
        return noSePudo(MotivoZip(z.get()));  // `z` discards the half-written archive
    }
    z.release();  // closed: the handle is gone
    try {
        salida->confirma();
    } catch (const ErrorSalida &e) {
        return noSePudo(QString::fromUtf8(e.what()));
    }
    if (alAvanzar)
        alAvanzar(Avance{100, 100});
    r.ok = true;
    return r;
}

QString TextoZip(const ResultadoZip &r)
{
    if (!r.ok)
        return r.error;
    QString texto = SegunCuenta(r.comprimidos, u"Se comprimió %1 archivo al archivo zip:\n%2",
                                u"Se comprimieron %1 archivos al archivo zip:\n%2")
                        .arg(QDir::toNativeSeparators(r.archivo));
    if (r.omitidos > 0)
        texto += SegunCuenta(r.omitidos, u"\nNo se comprimió %1 archivo:\n", u"\nNo se comprimieron %1 archivos:\n")
                 + ListaDeOmitidos(r.bitacora);
    return texto;
}
