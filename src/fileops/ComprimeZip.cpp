#include "fileops/ComprimeZip.h"

#include "fileops/MotivoZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <zip.h>

#include <filesystem>
#include <memory>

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
    const AlAvanzarArchivos *alAvanzar = nullptr;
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
    if (!(*e->alAvanzar)(AvanceArchivos{p, 100}))
        e->cancelado = true;
}

int alCancelar(zip_t *, void *ud)
{
    return static_cast<Estado *>(ud)->cancelado ? 1 : 0;
}

// Copies the existing archive into the temporary file.
bool copiaEn(const QString &origen, QFile &destino, QString &motivo)
{
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly)) {
        motivo = f.errorString();
        return false;
    }
    while (!f.atEnd()) {
        const QByteArray b = f.read(1 << 20);
        if (b.isEmpty() && f.error() != QFileDevice::NoError) {
            motivo = f.errorString();
            return false;
        }
        if (destino.write(b) != b.size()) {
            motivo = destino.errorString();
            return false;
        }
    }
    return destino.flush();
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
    if (conCarpetas && !conUnidad && QFileInfo(p).isRelative())
        p = QFileInfo(p).absoluteFilePath();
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
                              const AlAvanzarArchivos &alAvanzar)
{
    ResultadoZip r;
    r.archivo = archivoZip;
    const QFileInfo destino(archivoZip);
    const bool existe = destino.exists();

    // The temporary file sits beside the target, so the final rename stays
    // within one file system.
    QTemporaryFile temporal(destino.absolutePath() + QStringLiteral("/.vexilo-zip-XXXXXX"));
    if (!temporal.open()) {
        r.error = QStringLiteral("No se pudo comprimir\n%1").arg(temporal.errorString());
        return r;
    }
    const QString rutaTemporal = temporal.fileName();
    if (existe) {
        QString motivo;
        if (!copiaEn(archivoZip, temporal, motivo)) {
            r.error = QStringLiteral("No se pudo abrir el archivo zip:\n%1\n%2")
                          .arg(QDir::toNativeSeparators(archivoZip), motivo);
            r.noAbre = true;
            return r;
        }
    }
    temporal.close();

    int codigo = 0;
    Zip z(zip_open(QFile::encodeName(rutaTemporal).constData(), existe ? ZIP_CHECKCONS : ZIP_TRUNCATE, &codigo));
    if (!z) {
        r.error = QStringLiteral("No se pudo abrir el archivo zip:\n%1\n%2")
                      .arg(QDir::toNativeSeparators(archivoZip), MotivoZipCodigo(codigo));
        r.noAbre = true;
        return r;
    }

    Estado estado;
    estado.alAvanzar = &alAvanzar;
    const qint64 total = rutas.size();
    for (qint64 i = 0; i < total; ++i) {
        const QString &ruta = rutas[i];
        const QString nombre = NombreEnZip(ruta, conCarpetas);
        auto omite = [&](const QString &motivo) {
            ++r.omitidos;
            r.bitacora << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ruta), motivo);
        };
        const QByteArray nombreUtf8 = nombre.toUtf8();
        if (nombre.isEmpty()) {
            omite(QStringLiteral("no es un archivo"));
        } else if (zip_name_locate(z.get(), nombreUtf8.constData(), 0) >= 0) {
            omite(QStringLiteral("ya hay una entrada %1 en el archivo zip").arg(nombre));
        } else {
            // libzip reads the sources only when the archive is written, and
            // one missing source then fails the whole archive: a file that
            // cannot be read now is left out here.
            QFile prueba(ruta);
            if (!QFileInfo(ruta).isFile() || !prueba.open(QIODevice::ReadOnly)) {
                omite(QStringLiteral("no se pudo leer: %1").arg(prueba.errorString()));
            } else {
                prueba.close();
                zip_source_t *fuente = zip_source_file(z.get(), QFile::encodeName(ruta).constData(), 0, -1);
                const zip_flags_t banderas = esAscii(nombre) ? ZIP_FL_ENC_GUESS : ZIP_FL_ENC_UTF_8;
                if (!fuente) {
                    omite(MotivoZip(z.get()));
                } else if (zip_file_add(z.get(), nombreUtf8.constData(), fuente, banderas) < 0) {
                    zip_source_free(fuente);
                    omite(MotivoZip(z.get()));
                } else {
                    ++r.comprimidos;
                }
            }
        }
        if (alAvanzar && ((i + 1) % 256 == 0) && !alAvanzar(AvanceArchivos{0, 100})) {
            r.cancelado = true;
            return r;  // discarded; the temporary file goes with `temporal`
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
        } else {
            r.error = QStringLiteral("No se pudo comprimir\n%1").arg(MotivoZip(z.get()));
        }
        return r;  // `z` discards the half-written archive
    }
    z.release();  // closed: the handle is gone

    const QFileDevice::Permissions permisos = existe ? QFile::permissions(archivoZip)
                                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(rutaTemporal, permisos);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(rutaTemporal).toStdString()),
                            std::filesystem::path(QFile::encodeName(archivoZip).toStdString()), ec);
    if (ec) {
        r.error = QStringLiteral("No se pudo comprimir\n%1").arg(QString::fromLocal8Bit(ec.message().c_str()));
        r.comprimidos = 0;
        return r;
    }
    temporal.setAutoRemove(false);  // it is the archive now
    if (alAvanzar)
        alAvanzar(AvanceArchivos{100, 100});
    r.ok = true;
    return r;
}

QString TextoZip(const ResultadoZip &r)
{
    if (!r.ok)
        return r.error;
    QString texto = QStringLiteral("Se comprimieron %1 archivos al archivo zip:\n%2")
                        .arg(r.comprimidos)
                        .arg(QDir::toNativeSeparators(r.archivo));
    if (r.omitidos > 0)
        texto +=
            QStringLiteral("\nNo se comprimieron %1 archivos: ya había una entrada con ese nombre o no se pudo leer.")
                .arg(r.omitidos);
    return texto;
}
