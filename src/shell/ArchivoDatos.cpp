/*
 * Splits data text into numbered rows of fields; read failures and rejected rows both surface as
 * ErrorMotivo with the path.
 */
#include "shell/ArchivoDatos.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ErrorMotivo.h"

std::vector<FilaDatos> FilasDatos(const QString &texto)
{
    std::vector<FilaDatos> filas;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const QString linea = lineas[n].trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('#')))
            continue;
        // Skipped lines still count in the number; "a | b" gives "a " and " b".
        filas.push_back(FilaDatos{n + 1, linea, linea.split(QLatin1Char('|'))});
    }
    return filas;
}

std::vector<FilaDatos> LeeFilasDatos(const QString &ruta)
{
    try {
        return FilasDatos(QString::fromUtf8(LeeArchivoEntrada(ruta)));
    } catch (const ErrorEntrada &e) {
        throw ErrorMotivo(ruta, e.motivo());
    }
}

void LineaNoValida(const QString &ruta, const FilaDatos &fila)
{
    // The line's text goes in last, so a "%1" inside it stays literal.
    throw ErrorMotivo(ruta, QStringLiteral("línea %1 no válida: %2").arg(fila.numero).arg(fila.linea));
}
