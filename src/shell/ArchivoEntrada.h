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

#include <QByteArray>
#include <QString>

#include <stdexcept>

inline constexpr qint64 LimiteEntrada = qint64(64) << 20;

// The reason, in Spanish, without the file's name (the caller adds it as it
// reports errors of that file).
class ErrorEntrada : public std::runtime_error
{
public:
    explicit ErrorEntrada(const QString &motivo);
    QString motivo() const { return QString::fromUtf8(what()); }
};

// The whole content of `ruta`.  Throws ErrorEntrada.
QByteArray LeeArchivoEntrada(const QString &ruta, qint64 limite = LimiteEntrada);
