#pragma once
// The program's data files (catalogos/*.txt): UTF-8 lines of fields
// separated by "|"; blank lines and lines starting with "#" are skipped.

#include <QString>
#include <QStringList>

#include <vector>

struct FilaDatos
{
    qsizetype numero = 0;  // 1-based line number
    QString linea;         // trimmed
    QStringList campos;
};

// The data lines of `texto`.
std::vector<FilaDatos> FilasDatos(const QString &texto);
// The data lines of the file `ruta`; throws ErrorMotivo when it cannot be read.
std::vector<FilaDatos> LeeFilasDatos(const QString &ruta);
// Throws ErrorMotivo(ruta, "línea N no válida: ...").
[[noreturn]] void LineaNoValida(const QString &ruta, const FilaDatos &fila);
