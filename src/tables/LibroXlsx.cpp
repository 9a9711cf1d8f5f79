#include "tables/LibroXlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

ErrorXlsx::ErrorXlsx(const QString &motivo) : std::runtime_error(motivo.toStdString())
{
}

namespace {

void liberaLibro(lxw_workbook *w)
{
    if (w)
        lxw_workbook_free(w);
}

QString noSePudo(const QString &ruta, const QString &detalle)
{
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(ruta), detalle);
}

}  // namespace

LibroXlsx::LibroXlsx(const QString &ruta, const QString &nombreHoja)
    : ruta_(QFileInfo(ruta).absoluteFilePath()), libro_(nullptr, &liberaLibro)
{
    const QFileInfo destino(ruta_);
    if (destino.isDir())
        throw ErrorXlsx(noSePudo(ruta_, QStringLiteral("es una carpeta")));
    temporal_ = destino.absolutePath() + QStringLiteral("/.") + destino.fileName() + QLatin1Char('.')
        + QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".tmp");
    // libxlsxwriter opens the destination only when it closes the workbook;
    // creating the file now tells at once whether the folder takes it.
    QFile prueba(temporal_);
    if (!prueba.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErrorXlsx(noSePudo(ruta_, prueba.errorString()));
    prueba.close();

    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.use_zip64 = LXW_TRUE;  // the expanded sheet of a large run passes 4 GB unzipped
    const QByteArray nombre = QFile::encodeName(temporal_);
    libro_.reset(workbook_new_opt(nombre.constData(), &opciones));
    if (!libro_) {
        QFile::remove(temporal_);
        throw ErrorXlsx(noSePudo(ruta_, QStringLiteral("no se pudo crear el libro")));
    }
    try {
        agregaHoja(nombreHoja);
    } catch (...) {
        libro_.reset();
        QFile::remove(temporal_);
        throw;
    }
}

void LibroXlsx::agregaHoja(const QString &nombre)
{
    const QByteArray hoja = nombre.toUtf8();
    hoja_ = workbook_add_worksheet(libro_.get(), hoja.constData());
    if (!hoja_)
        throw ErrorXlsx(noSePudo(ruta_, QStringLiteral("no se pudo crear la hoja (¿falta espacio temporal?)")));
}

LibroXlsx::~LibroXlsx()
{
    if (libro_) {
        libro_.reset();
        QFile::remove(temporal_);
    }
}

void LibroXlsx::comprueba(int error, const char *que)
{
    if (error != LXW_NO_ERROR) {
        throw ErrorXlsx(noSePudo(ruta_, QStringLiteral("%1 (%2)")
                                             .arg(QString::fromUtf8(que),
                                                  QString::fromUtf8(lxw_strerror(lxw_error(error))))));
    }
}

lxw_format *LibroXlsx::formatoNumero(const char *formato)
{
    lxw_format *&f = formatos_[formato];
    if (!f) {
        f = workbook_add_format(libro_.get());
        if (!f)
            throw ErrorXlsx(noSePudo(ruta_, QStringLiteral("sin memoria para un formato")));
        format_set_num_format(f, formato);
    }
    return f;
}

void LibroXlsx::ancho(int columna, double caracteres, lxw_format *formato)
{
    comprueba(worksheet_set_column(hoja_, lxw_col_t(columna), lxw_col_t(columna), caracteres, formato),
              "ancho de columna");
}

QByteArray LibroXlsx::Utf8(const QString &valor)
{
    return (valor.size() > MaxCaracteres ? valor.left(MaxCaracteres) : valor).toUtf8();
}

void LibroXlsx::texto(int fila, int columna, const QString &valor)
{
    textoUtf8(fila, columna, Utf8(valor));
}

void LibroXlsx::textoUtf8(int fila, int columna, const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return;
    comprueba(worksheet_write_string(hoja_, lxw_row_t(fila), lxw_col_t(columna), utf8.constData(), nullptr),
              "celda de texto");
}

void LibroXlsx::numero(int fila, int columna, double valor, lxw_format *formato)
{
    comprueba(worksheet_write_number(hoja_, lxw_row_t(fila), lxw_col_t(columna), valor, formato),
              "celda numérica");
}

void LibroXlsx::cierra()
{
    // workbook_close frees the workbook whatever it returns.
    const lxw_error e = workbook_close(libro_.release());
    if (e != LXW_NO_ERROR) {
        QFile::remove(temporal_);
        throw ErrorXlsx(noSePudo(ruta_, QString::fromUtf8(lxw_strerror(e))));
    }
    const QByteArray de = QFile::encodeName(temporal_);
    const QByteArray a = QFile::encodeName(ruta_);
    // rename() replaces an existing file in one step; the save dialog has
    // already asked before overwriting.
    if (std::rename(de.constData(), a.constData()) != 0) {
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporal_);
        throw ErrorXlsx(noSePudo(ruta_, motivo));
    }
}
