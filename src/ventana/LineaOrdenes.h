#pragma once
// The window's command line:
//   vexilo-xml [--carpeta DIR] [CARPETA|ARCHIVO.xml] [RFC_EMISOR|-] [RFC_RECEPTOR|-]
// A positional argument that names an existing folder or file (as the
// desktop passes them) is opened; the others are the RFCs.

#include <QString>
#include <QStringList>

struct OpcionesInicio
{
    QStringList rfcs;  // the positional arguments as given, at most two
    QString carpeta;   // --carpeta or a folder argument: root chosen and scanned at start-up
    QString archivo;   // a file argument: its folder is the root, and it is selected after the scan
    QString error;     // Spanish usage problem; empty when the line is valid
};

// `argumentos` without the program name.
OpcionesInicio LeeLineaDeOrdenes(const QStringList &argumentos);

// The folder scanned for the RFCs of the command line when --carpeta is not
// given: c:\datosnom on Windows, ~/datosnom elsewhere.
QString CarpetaFija();
