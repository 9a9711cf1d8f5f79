#pragma once
// The workbook and text exports of the two tables.
//
// The workbooks do not copy the screen: they read every given file again, in
// order, and write its rows as they go (nothing is kept per file), with no
// cap.  Each has one sheet, "VexiloXML Tolvek"; row 0 and row 2 stay empty,
// row 1 holds the headers from column 1 on, data starts at row 3.
//
// Runs like the table fills: files read on worker threads, progress and
// rows handled on the calling thread, no dialogs.

#include "tables/LibroXlsx.h"
#include "tables/LlenaTablas.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

QString NombreHojaXlsx();

struct ResultadoExportacion
{
    bool ok = false;         // the file was written whole
    bool cancelado = false;  // stopped by the callback; nothing written
    QString ruta;            // the destination
    QString error;           // Spanish reason when neither ok nor cancelled
    qint64 filas = 0;        // data rows written (row numbers used)
    QStringList avisos;      // "ruta: motivo" of files left out or rows left empty, and the reader's notices
    qint64 ilegibles = 0;    // files of the list that could not be read
    QStringList errores;     // concepts lacking an attribute (expanded workbook)
};

// Sheet set-up of the summary workbook: widths of columns 0 to 29, the 39
// headers of row 1 (their spelling differs from the screen's), then the
// per-type headers after column 39.
void Inicia1230(LibroXlsx &libro, const ColumnasPorTipo &porTipo);

// The summary workbook of `rutas`: row n + 2 for the n-th file that loads
// (files that do not load take no number; one that loads but cannot be read
// keeps its number and an empty row).  Amount columns 15 to 24 are number
// cells; an empty amount of columns 15 to 18 counts as 0, one that is not a
// number leaves just its cell empty.  `porTipo` adds the columns that Grid1
// shows after a Sum.  An empty list gives the headers alone.
ResultadoExportacion LlenaGrid0(const QStringList &rutas, const QString &salida, const ColumnasPorTipo &porTipo,
                                const AlAvanzar &alAvanzar = {});

// Sheet set-up of the expanded workbook: 20 widths, 19 headers, the red-minus
// number format on columns 8 to 11 and 18.
void Inicia123(LibroXlsx &libro);

// The expanded workbook of `rutas`: row r + 2 for the r-th detail row over
// the whole run.  Files that cannot be loaded or read add no row; a file with
// a concept lacking an attribute adds none and its message goes to `errores`.
// Rows past the last row of a sheet go on in a further sheet set up alike.
ResultadoExportacion LlenaGrid3(const QStringList &rutas, const QString &salida, bool desglosar,
                                const AlAvanzar &alAvanzar = {});

// The text export of summary rows: per row "col7,col1,col3,col4,col9"
// (employee number, UUID, issuer RFC, receiver RFC, payment date), no
// header, CR LF line ends.  Windows-1252 when every character fits it,
// otherwise UTF-8 with a byte-order mark.  Gathered row by row, so that a
// run that does not keep its rows keeps only these five columns.
class TxtResumen
{
public:
    void agrega(const QStringList &filaResumen);
    qint64 filas() const { return filas_; }
    QByteArray bytes() const;

private:
    QString texto_;
    qint64 filas_ = 0;
};

// The text export of the rows as shown (sort order kept).
QByteArray TextoTxt(const std::vector<QStringList> &filas);
ResultadoExportacion ExportaTxt(const std::vector<QStringList> &filas, const QString &salida);
ResultadoExportacion EscribeTxt(const TxtResumen &txt, const QString &salida);
