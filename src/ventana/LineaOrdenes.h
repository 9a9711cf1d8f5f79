#pragma once
// The window's command line:  vexilo-xml [--carpeta DIR] [RFC_EMISOR|-] [RFC_RECEPTOR|-]

#include <QString>
#include <QStringList>

struct OpcionesInicio
{
    QStringList rfcs;  // the positional arguments as given, at most two
    QString carpeta;   // --carpeta: root chosen and scanned at start-up
    QString error;     // Spanish usage problem; empty when the line is valid
};

// `argumentos` without the program name.
OpcionesInicio LeeLineaDeOrdenes(const QStringList &argumentos);

// The folder scanned for the RFCs of the command line when --carpeta is not
// given: c:\datosnom on Windows, ~/datosnom elsewhere.
QString CarpetaFija();
