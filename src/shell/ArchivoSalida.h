#pragma once
// Every file the program writes (workbooks, text exports, images, HTML,
// settings, PDF, archives) goes through here, so that they all treat their
// destination alike:
//
// - A destination that is a symbolic link is written at its target (the link
//   stays a link); a chain of links is followed to its end.
// - A destination that exists and is not a regular file (a folder, a device
//   such as /dev/full, a FIFO, a socket) is refused with a Spanish reason
//   before anything is written: a device is never replaced by a plain file,
//   and writing to a FIFO could hang.
// - The data go to a temporary file beside the target and are moved over it
//   only by confirma(), after reaching the disk: a failed or cancelled write
//   leaves the old file as it was and no partial file behind.
// - The new file keeps the old one's permission bits (a new file gets the
//   usual 0666 less the umask).
//
// Use:
//
//     ArchivoSalida salida(ruta);          // throws ErrorSalida
//     salida.escribe(bytes);               // or write to salida.descriptor(),
//                                          // or let a library write to salida.temporal()
//     salida.confirma();                   // throws ErrorSalida; the file is in place
//
// or, for data held whole in memory, EscribeArchivo(ruta, bytes).  Paths are
// taken in the form of RutaBytes.h (names that are not UTF-8 work too).  Without
// confirma() the destructor removes the temporary file.  An object is used by
// one thread at a time.

#include "shell/ErrorMotivo.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The reason a file could not be written, in Spanish: what() is the sentence
// that names the file ("No se pudo escribir el archivo RUTA: detalle"),
// ruta() and motivo() the path and the detail alone.
class ErrorSalida : public ErrorMotivo
{
public:
    // A reason that is no file's (no destination given): what() is it alone.
    explicit ErrorSalida(const QString &motivo);
    ErrorSalida(const QString &ruta, const QString &detalle);
};

class ArchivoSalida
{
public:
    explicit ArchivoSalida(const QString &destino);
    ~ArchivoSalida();
    ArchivoSalida(const ArchivoSalida &) = delete;
    ArchivoSalida &operator=(const ArchivoSalida &) = delete;

    // The path as given, and the file that confirma() replaces (the link's
    // target when the destination is a symbolic link).
    const QString &destino() const { return destino_; }
    const QString &objetivo() const { return objetivo_; }
    // The temporary file, beside the target; it exists, empty, from the
    // start.  A library that writes by name may replace it (rename over it).
    const QString &temporal() const { return temporal_; }
    // Open for writing on the temporary file until confirma() or cierraDescriptor().
    int descriptor() const { return fd_; }
    void cierraDescriptor();

    // Appends to the temporary file through the descriptor.  Throws ErrorSalida.
    void escribe(const QByteArray &datos);
    void escribe(const char *datos, qint64 n);

    // Flushes the temporary file to disk, gives it the permissions and moves
    // it over the target.  Throws ErrorSalida (the temporary file is removed).
    void confirma();

    // "No se pudo escribir el archivo RUTA: detalle".
    static QString Motivo(const QString &ruta, const QString &detalle);
    // A system error number in Spanish words, as a writer says it.
    static QString TextoError(int numero);

private:
    [[noreturn]] void falla(const QString &detalle);

    QString destino_, objetivo_, temporal_;
    int fd_ = -1;
    unsigned modo_ = 0;
    bool confirmado_ = false;
};

// Writes `datos` as the whole content of `destino`, as above.  Throws ErrorSalida.
void EscribeArchivo(const QString &destino, const QByteArray &datos);
