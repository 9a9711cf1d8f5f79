#pragma once
// The runs that fill the two tables from a list of selected files.  Each run
// reads the files with its own XML documents and records (on worker threads),
// and hands the rows and its progress to the caller's callbacks on the thread
// that called it, rows strictly in list order.  No dialogs, no event pumping.

#include "shell/Avance.h"
#include "tables/TablaExpandida.h"
#include "tables/TablaResumen.h"

#include <QString>
#include <QStringList>

#include <functional>

// Progress (shell/Avance.h): `hechos` of `total` files walked, reported every
// thousandth of the list (every file of a short one) and after the last.
// Returning false stops the run at once, keeping the rows already handed over.
// One finished row, header excluded.
using AlFilaTabla = std::function<void(QStringList &&fila)>;

// Selections longer than this are not shown whole on screen (the exports
// always take every file).
inline constexpr qsizetype SeleccionGrande = 65000;
inline constexpr qsizetype TopeSeleccionGrande = 100;

// The warning shown before a capped fill, and the text of the row that ends it.
QString TextoTablaGrande();
QString TextoHayMasRegistros();

struct OpcionesGrid
{
    // How the files are read.  For the summary with per-type columns the
    // columns' own mode is used instead, so that amounts land where the
    // column entries point.
    bool desglosar = false;
    // Summary only: the columns after column 39 (empty: 40 columns).
    ColumnasPorTipo porTipo;
    // Apply the on-screen cap when more than SeleccionGrande files are given.
    bool tope = true;
    // Summary only: each row handed over carries one more cell after its
    // columns, the path of the file it was filled from (empty on the
    // "Hay mas registros !" row), so that the row can be told from its file
    // after a sort.
    bool conRuta = false;
};

struct ResultadoTabla
{
    QStringList encabezados;  // the header row, column 0 included (empty)
    qint64 filas = 0;         // rows handed over, the "Hay mas registros !" row included
    bool recortada = false;   // the cap was reached
    bool cancelado = false;
    // "ruta: motivo" for each file left out or shown as an empty row, and
    // "ruta: aviso al leer: ..." for each notice of the reader.
    QStringList avisos;
    qint64 ilegibles = 0;  // files of the list that could not be read (no row, or an empty one)
    // Messages the user must see: a concept lacking an attribute.
    QStringList errores;
};

// The summary table.  A file that cannot be loaded gets no row and no number;
// one that loads but cannot be read takes its number and a row of empty
// cells (never data of another document).  With more than SeleccionGrande
// files (and `tope`), stops after 99 documents with a row whose column 1 is
// "Hay mas registros !".
ResultadoTabla LlenaGrid(const QStringList &rutas, const OpcionesGrid &opciones, const AlFilaTabla &alFila,
                         const AlAvanzar &alAvanzar = {});

// The expanded table.  Files that cannot be loaded or read add no row; a
// file with a concept lacking an attribute adds none either, and its message
// goes to `errores`.  With more than SeleccionGrande files (and `tope`),
// stops after the 100th file with the "Hay mas registros !" row.
ResultadoTabla LlenaGrid2(const QStringList &rutas, const OpcionesGrid &opciones, const AlFilaTabla &alFila,
                          const AlAvanzar &alAvanzar = {});
