#pragma once
// Every input file named by the user (on the command line, in a list of
// paths, chosen in the window) is read through here:
//
// - Only a regular file is read (a link is followed to one).  A folder, a
//   device such as /dev/zero, a FIFO or a socket is refused at once: reading
//   one could exhaust memory or wait for ever.  The open itself does not wait
//   on a FIFO.
// - At most LimiteEntrada bytes: a larger file is refused with its size,
//   before anything is read.
//
// The path is taken in the form of RutaBytes.h, so names that are not valid
// UTF-8 open too.

#include "shell/ErrorMotivo.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

inline constexpr qint64 LimiteEntrada = qint64(64) << 20;

// The reason, in Spanish, without the file's name (the caller adds it as it
// reports errors of that file): what() is the reason alone.
class ErrorEntrada : public ErrorMotivo
{
public:
    explicit ErrorEntrada(const QString &motivo)
        : ErrorMotivo(QString(), motivo)
    {
    }
};

// What an errno of opening or reading a file means ("el archivo no existe",
// "no hay permiso para leer el archivo"): MotivoSistema's reading words.
QString MotivoErrno(int numero);

// `ruta` opened for reading when it is a regular file (the same refusals as
// below, without the size limit): a descriptor the caller closes, and the
// file's status.  Throws ErrorEntrada.
int AbreArchivoEntrada(const QString &ruta, struct stat *estado);

// The whole content of `ruta`.  Throws ErrorEntrada.
QByteArray LeeArchivoEntrada(const QString &ruta, qint64 limite = LimiteEntrada);
