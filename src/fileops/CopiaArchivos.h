#pragma once
// Copying the selected files into one folder ("Copiar").  A file of the same
// name already in the folder is never overwritten: that copy is not made.
// Only regular files are copied (a link is followed to one): a FIFO, a
// device or a socket is refused at once with its reason, never waited on.
// Names are kept as bytes (RutaBytes.h).

#include "shell/Avance.h"

#include <QString>
#include <QStringList>

#include <functional>

// Progress (shell/Avance.h): `hechos` of `total` files; return false to stop.

struct ResultadoCopia
{
    QString destino;
    qint64 copiados = 0;
    qint64 noCopiados = 0;  // a file of that name was there, or the source could not be read
    QStringList bitacora;   // "Copiando: " + source, one per file handled, in order
    QStringList avisos;     // "ruta: motivo" of each file not copied
    bool cancelado = false;
};

// Copies each of `rutas` to `destino`/<its own name>, in order.  The target
// is created exclusively (an existing file is never touched, even one that
// appears meanwhile) and a copy that fails halfway is removed.  Progress
// every few files on the calling thread.
ResultadoCopia CopiaArchivos(const QStringList &rutas, const QString &destino, const AlAvanzar &alAvanzar = {});

// "Se copiaron N archivos al directorio:" + the folder, and when some were
// not copied "No se copiaron K archivos:" with their "ruta: motivo" lines.
QString TextoCopia(const ResultadoCopia &resultado);

// The first ten of `avisos`, one a line, and "… y N más" for the rest.
QString ListaDeOmitidos(const QStringList &avisos);
