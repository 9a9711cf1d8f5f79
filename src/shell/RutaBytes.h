#pragma once
// File names as the system stores them: bytes, not always valid UTF-8 (a
// name with a Latin-1 "ñ" copied from an old Windows disk).  Qt's own
// conversion turns such bytes into U+FFFD and the file can no longer be
// opened, so names travel in a QString under this reversible form instead:
// valid UTF-8 decodes as usual, and each byte of an invalid sequence becomes
// the lone surrogate U+DC80 + byte (as Python's "surrogateescape" does).
// Every place that turns a path into bytes for the system (open, stat, the
// CLI's output) uses BytesDeRuta; every name read from the system (a folder
// listing, argv, a list of paths) comes in through RutaDeBytes.

#include <QByteArray>
#include <QString>

QString RutaDeBytes(const QByteArray &bytes);
QByteArray BytesDeRuta(const QString &ruta);
