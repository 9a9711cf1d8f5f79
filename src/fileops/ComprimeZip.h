#pragma once
// Packing the selected files into one ZIP archive ("> Zip", "Zip+ Dir").
//
// The archive is written through the program's output routine
// (shell/ArchivoSalida.h): built in a temporary file beside the target (a
// copy of the target when it exists, so that files are added to it) and
// moved over it only once written whole, so a failed or cancelled run leaves
// an existing archive exactly as it was; a link is written at its target, a
// folder or device is refused.  Each source is read when it is added (only a
// regular file; a FIFO, device or socket is refused at once), so a file
// deleted meanwhile is still packed; one that cannot be read is left out and
// named.  Entry names keep the files' bytes (RutaBytes.h).

#include "fileops/CopiaArchivos.h"

#include <QString>
#include <QStringList>

// Whether the archive's path ends in ".zip", letter case ignored.
bool ExtensionZipValida(const QString &archivoZip);
// The message when it does not.
QString TextoExtensionZip();

// The entry name of a file: its bare name, or with `conCarpetas` its full
// path without the drive, without "." and ".." segments, "/" between folders
// and no leading "/".  Empty for a path that names no file.
QString NombreEnZip(const QString &ruta, bool conCarpetas);

struct ResultadoZip
{
    QString archivo;
    bool ok = false;         // the archive was written (or needed no change)
    bool cancelado = false;  // stopped by the callback; the target untouched
    bool noAbre = false;     // the existing target is not a readable archive
    qint64 comprimidos = 0;  // files added by this run
    qint64 omitidos = 0;     // an entry of that name was there, or the file could not be read
    QStringList bitacora;    // one line per file left out, with the reason
    QString error;           // Spanish reason when neither ok nor cancelled
};

// Adds `rutas` to `archivoZip` (created when missing), skipping a file whose
// entry name the archive already holds.  Progress is a percentage
// (hechos of 100), reported on the calling thread; returning false cancels,
// also while the archive is being written.
ResultadoZip ComprimeArchivos(const QStringList &rutas, const QString &archivoZip, bool conCarpetas,
                              const AlAvanzar &alAvanzar = {});

// "Se comprimieron N archivos al archivo zip:" + the path (and "No se
// comprimieron K archivos:" with their lines), or "No se pudo comprimir" with
// the reason.
QString TextoZip(const ResultadoZip &resultado);
