#pragma once
// Reading and writing the program's small text files (settings, catalogues,
// the employee directory).
//
// Reading: a byte-order mark selects UTF-8 or UTF-16 (LE/BE); without one,
// valid UTF-8 is read as UTF-8 and anything else as Windows-1252.
// Writing: plain ASCII when every character is ASCII, else UTF-8 with a
// byte-order mark, so the text reads back exactly.  Lines end with CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

QString DecodificaTexto(const QByteArray &bytes);

// The Windows "ANSI" code page of Spanish desktops, through Qt's codec.
// AWindows1252 gives nothing when a character has no code there.
QString DeWindows1252(const QByteArray &bytes);
std::optional<QByteArray> AWindows1252(const QString &texto);
QByteArray CodificaTexto(const QString &texto);

// Lines of a text file (CR LF, LF or CR endings).  False when it cannot be read.
bool LeeLineas(const QString &ruta, QStringList &lineas, QString *error = nullptr);
// Replaces the file whole.  False with a Spanish reason when it cannot be written.
bool EscribeLineas(const QString &ruta, const QStringList &lineas, QString *error = nullptr);
