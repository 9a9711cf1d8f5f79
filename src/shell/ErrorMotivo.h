#pragma once
// One way to report a failed file: its path once, then the reason once, in
// Spanish ("ruta: motivo").  Every error the program raises for the user
// derives from ErrorMotivo and keeps the two apart, so that a caller that
// puts its own caption before them never repeats either.  An error whose
// sentence names its file inside it ("No se pudo escribir el PDF RUTA: ...")
// gives that sentence as what() and still the path and the bare reason.

#include <QString>

#include <exception>
#include <stdexcept>

class ErrorMotivo : public std::runtime_error
{
public:
    // `ruta` may be empty when the raiser does not know the file (the reader
    // works on a document already loaded); what() is then the reason alone.
    ErrorMotivo(const QString &ruta, const QString &motivo);
    const QString &ruta() const { return ruta_; }
    const QString &motivo() const { return motivo_; }

protected:
    // what() is `frase`, a sentence that already names the file.
    ErrorMotivo(const QString &ruta, const QString &motivo, const QString &frase);

private:
    QString ruta_;
    QString motivo_;
};

// The reason of any error, without the path: motivo() of an ErrorMotivo,
// what() of anything else.
QString MotivoError(const std::exception &e);

// "ruta: motivo".  The path is the error's own when it carries one, else
// `ruta`; with neither, the reason alone.
QString TextoError(const std::exception &e, const QString &ruta = QString());

// What a system error number (errno) means, in Spanish words for a clerk: the
// one table of the program (strerror() would speak the C locale's English).
// Reading and writing word some numbers apart: a missing name is the file on
// reading and the folder on writing, a refused permission is to read the file
// or to write there.
enum class Acceso { Lectura, Escritura };
QString MotivoSistema(int numero, Acceso acceso);
