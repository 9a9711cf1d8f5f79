/*
 * Builds and takes apart the errors shown to the user, keeping path and reason separate until the
 * text is needed. The constructors store both parts beside the what() text, MotivoSistema supplies
 * reasons for system error numbers, and MotivoError and TextoError get the parts back from a
 * caught exception of any standard type.
 */
#include "shell/ErrorMotivo.h"

#include <cerrno>

namespace {

// With no path the reason stands alone, without a leading ": ".
QString Une(const QString &ruta, const QString &motivo)
{
    return ruta.isEmpty() ? motivo : ruta + QStringLiteral(": ") + motivo;
}

}  // namespace

ErrorMotivo::ErrorMotivo(const QString &ruta, const QString &motivo)
    : std::runtime_error(Une(ruta, motivo).toStdString())
    , ruta_(ruta)
    , motivo_(motivo)
{
}

// Only what() carries the sentence; TextoError still composes "ruta: motivo" from the stored
// parts.
ErrorMotivo::ErrorMotivo(const QString &ruta, const QString &motivo, const QString &frase)
    : std::runtime_error(frase.toStdString())
    , ruta_(ruta)
    , motivo_(motivo)
{
}

QString MotivoSistema(int numero, Acceso acceso)
{
    // Any access other than Lectura takes the writing words.
    const bool lee = acceso == Acceso::Lectura;
    switch (numero) {
    case ENOENT:
        return lee ? QStringLiteral("el archivo no existe") : QStringLiteral("la carpeta no existe");
    case EACCES:
    case EPERM:
        return lee ? QStringLiteral("no hay permiso para leer el archivo")
                   : QStringLiteral("no hay permiso para escribir ahí");
    case EISDIR:
        return lee ? QStringLiteral("es una carpeta, no un archivo") : QStringLiteral("es una carpeta");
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
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda espacio en el disco");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case EEXIST:
        return QStringLiteral("ya existe un archivo con ese nombre");
    case EXDEV:
        return QStringLiteral("el destino está en otro disco");
    case EPIPE:
        return QStringLiteral("el programa que recibía la salida ya terminó");
    default:
        // The number is kept in the text so that an unlisted error can still be identified: 999
        // gives "error 999 del sistema".
        return QStringLiteral("error %1 del sistema").arg(numero);
    }
}

QString MotivoError(const std::exception &e)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so they fall through to what(), read as UTF-8, the encoding toStdString() writes.
    if (const auto *m = dynamic_cast<const ErrorMotivo *>(&e))
        return m->motivo();
    return QString::fromUtf8(e.what());
}

QString TextoError(const std::exception &e, const QString &ruta)
{
    const auto *m = dynamic_cast<const ErrorMotivo *>(&e);
    const QString propia = m ? m->ruta() : QString();
    // The error's own path wins: one raised for "a.xml" and reported with `ruta` "b.xml" still
    // names "a.xml".
    return Une(propia.isEmpty() ? ruta : propia, MotivoError(e));
}
