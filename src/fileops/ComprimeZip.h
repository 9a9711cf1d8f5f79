#pragma once
// Packing the selected files into one ZIP archive ("> Zip", "Zip+ Dir").
//
// The archive is built in a temporary file beside the target (a copy of the
// target when it exists, so that files are added to it) and renamed over the
// target only once it was written whole: a failed or cancelled run leaves an
// existing archive exactly as it was.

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
                              const AlAvanzarArchivos &alAvanzar = {});

// "Se comprimieron N archivos al archivo zip:" + the path (and a line with
// the files left out), or "No se pudo comprimir" with the reason.
QString TextoZip(const ResultadoZip &resultado);
