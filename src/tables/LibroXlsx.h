#pragma once
// An XLSX workbook written through libxlsxwriter in constant-memory
// mode: each row goes to a temporary file as soon as the next one starts, so
// a sheet of a million rows costs no more memory than one of ten.  Rows must
// therefore be written in ascending order, and column set-up comes first.
//
// The workbook is assembled beside the destination under a hidden temporary
// name and moved over it only by a successful cierra(): a failed or abandoned
// export never leaves a half-written file, nor clobbers an earlier one.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Anything that kept the workbook from being written; what() is the Spanish
// reason for the user, naming the file.
class ErrorXlsx : public std::runtime_error
{
public:
    explicit ErrorXlsx(const QString &motivo);
};

class LibroXlsx
{
public:
    // Excel's limits: rows per sheet, characters per cell.
    static constexpr int MaxFilas = 1048576;
    static constexpr int MaxCaracteres = 32767;

    // Starts with one sheet.  Throws ErrorXlsx when the destination's folder
    // cannot take the file.
    LibroXlsx(const QString &ruta, const QString &nombreHoja);
    ~LibroXlsx();  // discards the workbook unless cierra() succeeded
    LibroXlsx(const LibroXlsx &) = delete;
    LibroXlsx &operator=(const LibroXlsx &) = delete;

    // Adds a sheet; the calls below write to it from then on.
    void agregaHoja(const QString &nombre);

    // A number format owned by the workbook ("#,##0.00"); the same object
    // for the same format, since libxlsxwriter looks a duplicate up again on
    // every cell written with it.
    lxw_format *formatoNumero(const char *formato);
    // Width in characters of the default font; `formato` applies to the
    // whole column.
    void ancho(int columna, double caracteres, lxw_format *formato = nullptr);
    // Text cells longer than Excel allows are cut to MaxCaracteres; an empty
    // text writes nothing.
    void texto(int fila, int columna, const QString &valor);
    // The same with the cell's bytes made beforehand by Utf8(), so that
    // threads preparing rows spare the writer the conversion.
    void textoUtf8(int fila, int columna, const QByteArray &utf8);
    static QByteArray Utf8(const QString &valor);
    void numero(int fila, int columna, double valor, lxw_format *formato = nullptr);

    // Writes the workbook and moves it to its destination.  Throws ErrorXlsx.
    void cierra();

    const QString &ruta() const { return ruta_; }

private:
    void comprueba(int error, const char *que);

    QString ruta_, temporal_;
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook *)> libro_;
    lxw_worksheet *hoja_ = nullptr;
    std::map<std::string, lxw_format *> formatos_;
};
