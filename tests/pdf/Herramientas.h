#pragma once
// Helpers of the PDF tests: a QGuiApplication for the whole run, generated
// receipts, and what poppler-utils read out of a PDF.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace prueba_pdf {

// N generated receipts (tools/generador_cfdi.py recibos) in `carpeta`, their
// paths sorted.
QStringList Recibos(const QString &carpeta, int n, int semilla = 5);

// One named case of the generator written to `ruta`; options replace its defaults.
void Caso(const QString &nombre, const QString &ruta, const QStringList &opciones = {});

// pdftotext of the file (layout kept), or the empty text on failure.
QString Texto(const QString &pdf);

// Pages of a PDF by poppler, -1 when it cannot be opened.
int Paginas(const QString &pdf);

// Runs a poppler-utils tool; its standard output.
QByteArray Herramienta(const QString &programa, const QStringList &argumentos);

}  // namespace prueba_pdf
