#pragma once
// The whole-peso part of an amount in Spanish words, for the "Neto recibido"
// line of the printable receipt.  The receipt adds the currency word and the
// cents itself.

#include <QString>

// The words of one group of three digits (each 0 to 9), every word with its
// trailing blank except "Veinti": 1,0,0 -> "Cien "; 1,2,1 -> "Ciento Veinti" +
// "Un ".  Digits outside 0..9 give the empty text.
QString GrupoEnLetra(int centenas, int decenas, int unidades);

// The integer part of `importe` in words, at most nine digits (units,
// thousands, millions); digits above the ninth are dropped.  0 and anything
// below 1 give the empty text; a negative amount gives the words of its
// absolute value.  1000000 -> "Un Millon de "; 2021 -> "Dos Mil Veinti" + "Un ".
QString CantidadEnLetra(double importe);
