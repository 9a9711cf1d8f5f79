/*
 * Turns a libzip error into one Spanish reason for the user. The overloads that take an archive or
 * a bare code both lead to the one that takes a zip_error_t, which picks a fixed phrase by libzip
 * code and, where an errno came with it, the wording of MotivoSistema. The reason has to be asked
 * for before the archive is discarded, because the error is stored inside the archive.
 */
#include "fileops/MotivoZip.h"

#include "shell/ErrorMotivo.h"

namespace {

// A code without a phrase of its own falls to the default and shows its number, so the result is
// not empty for whatever code comes in. EscritorZip depends on that: there an empty reason means
// success.
QString Texto(int codigo)
{
    switch (codigo) {
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("los archivos zip de varios discos no se admiten");
    case ZIP_ER_RENAME:
        return QStringLiteral("no se pudo poner el archivo temporal en su lugar");
    case ZIP_ER_CLOSE:
        return QStringLiteral("no se pudo cerrar el archivo zip");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("no se pudo recorrer el archivo");
    case ZIP_ER_READ:
        return QStringLiteral("no se pudo leer el archivo");
    case ZIP_ER_WRITE:
        return QStringLiteral("no se pudo escribir el archivo");
    case ZIP_ER_CRC:
        return QStringLiteral("el archivo zip está dañado: una entrada no pasa su comprobación (CRC)");
    case ZIP_ER_NOENT:
        return QStringLiteral("el archivo no existe");
    case ZIP_ER_EXISTS:
        return QStringLiteral("el archivo ya existe");
    case ZIP_ER_OPEN:
        return QStringLiteral("no se pudo abrir el archivo");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("no se pudo crear el archivo temporal");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("los datos comprimidos están dañados");
    case ZIP_ER_MEMORY:
        return QStringLiteral("no hay memoria suficiente");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("el archivo zip usa un método de compresión que no se admite");
    case ZIP_ER_EOF:
        return QStringLiteral("el archivo zip está incompleto: termina antes de tiempo");
    case ZIP_ER_NOZIP:
        return QStringLiteral("no es un archivo zip");
    case ZIP_ER_INCONS:
        return QStringLiteral("el archivo zip está dañado: su índice no concuerda con su contenido");
    case ZIP_ER_REMOVE:
        return QStringLiteral("no se pudo borrar el archivo");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("el archivo zip está cifrado");
    case ZIP_ER_RDONLY:
        return QStringLiteral("el archivo zip es de solo lectura");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("operación cancelada");
    default:
        return QStringLiteral("error %1 de la biblioteca zip").arg(codigo);
    }
}

}  // namespace

QString MotivoZip(const zip_error_t *e)
{
    const int codigo = zip_error_code_zip(e);
    // The second number is an errno only under ZIP_ET_SYS. A zlib error carries zlib's own code
    // there, which MotivoSistema would read as an unrelated errno.
    if (zip_error_system_type(e) != ZIP_ET_SYS || zip_error_code_system(e) == 0)
        return Texto(codigo);
    // A failed write speaks as a writer ("no queda espacio en el disco",
    // "no hay permiso para escribir ahí"), the rest as a reader.
    bool escribe = false;
    switch (codigo) {
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        escribe = true;
        break;
    default:
        break;
    }
    const QString sistema = MotivoSistema(zip_error_code_system(e), escribe ? Acceso::Escritura : Acceso::Lectura);
    // Example with ENOSPC: ZIP_ER_WRITE gives the system's reason alone, while ZIP_ER_TMPOPEN
    // gives the temporary file phrase with that same reason in brackets, since the failed step
    // would otherwise go unsaid.
    switch (codigo) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_CLOSE:
        // The caller's message already says which file and what was being
        // done; the system's reason is what is left to say.
        return sistema;
    default:
        return QStringLiteral("%1 (%2)").arg(Texto(codigo), sistema);
    }
}

QString MotivoZip(zip_t *archivo)
{
    return MotivoZip(zip_get_error(archivo));
}

QString MotivoZipCodigo(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);  // takes errno for a system error
    // The text is built before zip_error_fini() releases what the error holds.
    const QString motivo = MotivoZip(&e);
    zip_error_fini(&e);
    return motivo;
}
