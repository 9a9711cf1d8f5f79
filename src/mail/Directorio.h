#pragma once
// The employee directory: lines "RFC,E-mail,Nombre(s)" that map an RFC to the
// address its receipts are mailed to.

#include <QString>
#include <QStringList>

// The fields of one directory line.  Blanks around a field are dropped; a
// comma ends a field; an empty field is dropped, so later fields move up; a
// double quote or an apostrophe opens a stretch that runs to the next quote of
// the same kind, commas inside it included (the quotes stay in the text).
QStringList PartirCampos(const QString &linea);

// The address field of the first line (trimmed, empty lines skipped, the
// header line not skipped) whose first field equals `rfc`, ASCII letters
// compared without case, and whose second field has an "@" after its first
// character: a line of that RFC without one is passed over.  The field is
// returned as written (it may hold several addresses, or a malformed one:
// see NormalizaCorreo).  Empty text when there is none.
QString BuscaEmail(const QStringList &lineas, const QString &rfc);

// How a directory file was written, so that saving gives it back the same way.
enum class CodificacionDirectorio {
    Ansi,       // Windows-1252, no mark (also the choice for a typed directory)
    Utf8,       // UTF-8 without a mark
    Utf8Marca,  // UTF-8 with a byte-order mark
    Utf16LE,    // with its mark
    Utf16BE,    // with its mark
};

// Reads a directory file: a byte-order mark selects UTF-8 or UTF-16; without
// one, valid UTF-8 is read as UTF-8 and anything else as Windows-1252.
// False with a Spanish reason when it cannot be read.
bool LeeDirectorio(const QString &ruta, QStringList &lineas, CodificacionDirectorio &codificacion,
                   QString *error = nullptr);

// Writes the lines ended by CR LF in `codificacion`.  A text that Windows-1252
// cannot hold is written as UTF-8 with a mark instead, so no name is lost;
// `codificacion` then says so.  Replaces the file whole; false with a Spanish
// reason when it cannot be written.
bool GuardaDirectorio(const QString &ruta, const QStringList &lineas, CodificacionDirectorio &codificacion,
                      QString *error = nullptr);
