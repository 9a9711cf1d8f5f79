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
// - A writer says what it writes (ReglaSalida): an existing file is replaced
//   only when it is of that kind (a workbook or an archive by its zip
//   signature, a text, picture or PDF by its extension; an empty file is
//   nothing to lose) and never when it is one of the run's inputs.
// - A final name that must not replace anything is taken atomically (a
//   rename that refuses to replace), moving on to "NAME (2).ext", "(3)"...
// - A destination that is added to, or that two runs could write at once,
//   is held under an exclusive advisory lock (flock) from the start: a
//   second run waits, then reads what the first one left.
// - Temporary names stay within NAME_MAX (the name is shortened, never the
//   folder) and carry the writer's process id: ".NAME.vexilo-PID-XXXXXXXX.tmp".
//   Those of a process that is gone, older than this one, are removed when
//   the same target is written again.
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

#include <QStringList>

#include <functional>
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
    // A reason whose sentence is not the writer's usual one.
    ErrorSalida(const QString &ruta, const QString &detalle, const QString &frase);
};

// What a writer writes, for the rule on replacing an existing file.
enum class TipoSalida { Cualquiera, Xlsx, Zip, Txt, Jpeg, Pdf };

struct ReglaSalida
{
    TipoSalida tipo = TipoSalida::Cualquiera;
    QStringList entradas = {};  // files the run reads: never written over
    bool nombreNuevo = false;   // never replace: confirma() takes the first free "NAME (k).ext"
    bool exclusivo = false;     // never replace: confirma() fails ("ya existe") when the name was taken
    bool bloquea = false;       // an exclusive lock on the target while the object lives
};

class ArchivoSalida
{
public:
    explicit ArchivoSalida(const QString &destino, const ReglaSalida &regla = {});
    ~ArchivoSalida();
    ArchivoSalida(const ArchivoSalida &) = delete;
    ArchivoSalida &operator=(const ArchivoSalida &) = delete;

    // The path as given, and the file that confirma() replaces (the link's
    // target when the destination is a symbolic link).
    const QString &destino() const { return destino_; }
    // After confirma() with ReglaSalida::nombreNuevo, the name taken.
    const QString &objetivo() const { return objetivo_; }
    // Whether the target held a file before (not one this object made to
    // hold the lock on).
    bool existia() const { return existe_; }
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

    // Whether `destino` may be written by `regla` (its kind, its inputs),
    // checked before a long run starts, as the constructor checks it.
    // Throws ErrorSalida; nothing is written.
    static void Revisa(const QString &destino, const ReglaSalida &regla);

    // Called while another process holds the lock of a target: first with
    // `primera` true (to say so), then every few tenths of a second; false
    // gives up (ErrorSalida).  Without one the wait is silent and endless.
    using AlEsperar = std::function<bool(const QString &destino, bool primera)>;
    static void FijaEspera(AlEsperar espera);

private:
    [[noreturn]] void falla(const QString &detalle);

    void bloquea();
    void abreTemporal();
    void suelta();
    void tomaNombreNuevo(const QByteArray &temporal);

    QString destino_, objetivo_, temporal_;
    ReglaSalida regla_;
    int fd_ = -1;
    int cerrojo_ = -1;  // the target, open for its lock
    unsigned modo_ = 0;
    bool existe_ = false;
    bool marcador_ = false;  // the empty target was made here, to be locked
    bool confirmado_ = false;
};

// Writes `datos` as the whole content of `destino`, as above; the name
// written (another with ReglaSalida::nombreNuevo).  Throws ErrorSalida.
QString EscribeArchivo(const QString &destino, const QByteArray &datos, const ReglaSalida &regla = {});
