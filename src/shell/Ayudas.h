#pragma once
// Small text helpers shared by every subsystem.

#include <QDate>
#include <QString>
#include <QTime>

// The decimal text of `valor` with "0" put in front until it is at least
// `ancho` characters long (1, 3 -> "001"; 1234, 3 -> "1234").
QString RellenaCeros(int valor, int ancho);

// 2014-03-24
QString DameFecha(const QDate &fecha);

// 09:05:03 (24-hour clock, fractions dropped)
QString DameHora(const QTime &hora);

// "." as decimal and no grouping for every conversion of the program,
// whatever the desktop says: Qt's follow QLocale's default, the C library's
// (libxml2 and libxslt format numbers through it) LC_NUMERIC, which the
// application object set from the environment.  Call it once, right after
// the application object is made and before any thread starts: setlocale
// is not safe while other threads convert numbers.
void FijaFormatoNumeros();

// A count with its noun in the right number, the one rule of every message
// that counts: (0, "archivo", "archivos") -> "0 archivos", (1, ...) ->
// "1 archivo", (2, ...) -> "2 archivos".
QString Cuenta(qint64 n, QStringView singular, QStringView plural);

// Cuenta's companion for the messages whose verb agrees with the count too:
// `uno` when n is 1, `varios` otherwise, its %1 replaced by n, so a message
// is written once in each number: (1, u"Se generó %1 archivo pdf.",
// u"Se generaron %1 archivos pdf.") -> "Se generó 1 archivo pdf.".  The
// texts' %2 and later are left for the caller's arg().
QString SegunCuenta(qint64 n, QStringView uno, QStringView varios);
