#pragma once
// One way to report a failed file: its path once, then the reason once, in
// Spanish ("ruta: motivo").  The errors raised while opening, parsing or
// reading a document derive from ErrorMotivo and keep the two apart, so that
// a caller that puts its own caption before them never repeats either.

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
