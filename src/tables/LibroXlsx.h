#pragma once
// An XLSX workbook streamed to disk: each row is turned into sheet XML as it
// is written and compressed on a thread of its own, so a sheet of a million
// rows costs no more memory than one of ten, and compressing it overlaps with
// producing it.  Rows must therefore be written in ascending order (cells
// within a row too), and column set-up comes before a sheet's first cell.
//
// The workbook is written through ArchivoSalida: assembled beside the
// destination under a hidden temporary name and moved over it only by a
// successful cierra(), so a failed or abandoned export never leaves a
// half-written file, nor clobbers an earlier one; a destination that is not a
// regular file is refused.  The container is libzip's (see fileops/ZipSalida.h).

#include "shell/ErrorMotivo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Anything that kept the workbook from being written; what() is the Spanish
// reason for the user, naming the file.
class ErrorXlsx : public ErrorMotivo
{
public:
    explicit ErrorXlsx(const QString &motivo);
};

// A cell format owned by the workbook.
struct FormatoXlsx;

// A row's cells turned into sheet XML ahead of time, on any thread (the
// workers reading the files), so that the writer's own thread only copies
// them.  Columns ascending; explicit formats only, the column's do not apply.
class CeldasXlsx
{
public:
    void textoUtf8(int columna, const QByteArray &utf8);  // empty: nothing
    void texto(int columna, QStringView valor);           // empty: nothing
    void numero(int columna, double valor, const FormatoXlsx *formato = nullptr);

private:
    friend class LibroXlsx;
    void abre(int columna);

    std::string xml_;
    std::vector<uint32_t> huecos_;  // where the row number goes in the references
    int primera_ = -1, siguiente_ = 0;
};

class LibroXlsx
{
public:
    // Excel's limits: rows per sheet, characters per cell.
    static constexpr int MaxFilas = 1048576;
    static constexpr int MaxCaracteres = 32767;
    // A sheet's XML is kept well under the 4 GiB a ZIP entry takes without
    // ZIP64 records: past this, callers start a further sheet.
    static constexpr uint64_t MaxBytesHoja = uint64_t(2) << 30;

    // Starts with one sheet.  Throws ErrorXlsx when the destination's folder
    // cannot take the file.
    LibroXlsx(const QString &ruta, const QString &nombreHoja);
    ~LibroXlsx();  // discards the workbook unless cierra() succeeded
    LibroXlsx(const LibroXlsx &) = delete;
    LibroXlsx &operator=(const LibroXlsx &) = delete;

    // Adds a sheet; the calls below write to it from then on.  The previous
    // sheet is finished and can take no more cells.
    void agregaHoja(const QString &nombre);

    // A number format ("#,##0.00"); the same object for the same format.
    FormatoXlsx *formatoNumero(const char *formato);
    // Width in characters of the default font; `formato` applies to the
    // whole column, and to its cells written without a format of their own.
    void ancho(int columna, double caracteres, FormatoXlsx *formato = nullptr);
    // Row `fila` of the current sheet is its header row: its cells written
    // without a format of their own are bold, the rows down to it stay in
    // view while scrolling (frozen), and an autofilter spans from it to the
    // sheet's last row over the columns written.  Before the sheet's first cell.
    void encabezado(int fila);
    // Text cells longer than Excel allows are cut to MaxCaracteres (never
    // inside a surrogate pair); an empty text writes nothing.
    void texto(int fila, int columna, const QString &valor);
    // The same with the cell's bytes made beforehand by Utf8(), so that
    // threads preparing rows spare the writer the conversion.
    void textoUtf8(int fila, int columna, const QByteArray &utf8);
    static QByteArray Utf8(QStringView valor);
    // A number that is not finite (Excel has no such value) writes nothing.
    void numero(int fila, int columna, double valor, FormatoXlsx *formato = nullptr);
    // Cells made by CeldasXlsx, after any written in the row so far.
    void celdas(int fila, const CeldasXlsx &celdas);
    // Whether the current sheet's XML has passed MaxBytesHoja.
    bool hojaLlena() const;

    // Writes the workbook and moves it to its destination.  Throws ErrorXlsx.
    void cierra();

    const QString &ruta() const { return ruta_; }

private:
    struct Estado;

    [[noreturn]] void falla(const QString &detalle) const;
    void abreFila(int fila, int columna);
    void abreCelda(int fila, int columna);
    void posiciona(int fila, int columna, const FormatoXlsx *formato);
    void quizaVacia();
    void iniciaDatos();
    void terminaHoja();

    QString ruta_;
    std::unique_ptr<Estado> e_;
};
