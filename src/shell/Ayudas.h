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
