#pragma once
// The companion files of a CFDI: the PDF receipt, the HTML page and the QR
// image that live beside the XML, named after it.

#include <QString>

#include <functional>

struct NombresCompaneros
{
    QString CarpetaXml;  // folder of the XML with its trailing "/"
    QString NombreXml;   // file name of the XML
    QString NombrePdf;   // file names, without folder
    QString NombreHtml;
    QString NombreJpg;
    bool ExistePdf = false;  // CarpetaXml + NombrePdf exists

    QString rutaPdf() const { return CarpetaXml + NombrePdf; }
    QString rutaJpg() const { return CarpetaXml + NombreJpg; }
    QString rutaHtml() const { return CarpetaXml + NombreHtml; }
};

// Tells whether a file exists; injected by the tests.
using ExisteArchivo = std::function<bool(const QString &ruta)>;

// The names for `archivoActual` (a full path, "/" or the native separator):
// - a name holding "_T" (capital T) loses every "_T" and "_t", and the rest
//   is the base of the three names (cut to 255 characters);
// - every ".xml" (any letter case) becomes ".pdf", ".html" or ".jpg";
// - a PDF name holding ".pdf.pdf" loses its last 4 characters and, when no
//   such file exists in the folder, becomes "NAME.xml.pdf" instead.
// An empty path gives empty names and ExistePdf false.  Never fails.
NombresCompaneros NombresArchivos(const QString &archivoActual, const ExisteArchivo &existe = {});
