/*
 * Counts audit results and presents them as text lines or as a two-sheet workbook. Audited
 * receipts go through cuenta, which adds to the totals and to the map per rule; LineasResumen and
 * the sheet "Resumen" read those totals, while the sheet "Hallazgos" is filled from a separate
 * list of rows. The totals therefore do not depend on how many rows are listed. The list noLeidos
 * is not touched by cuenta and has to be filled by its caller.
 */
#include "auditoria/LibroAuditoria.h"

#include "tables/LibroXlsx.h"

#include <QDir>
#include <QFileInfo>

void ResumenAuditoria::cuenta(const ReciboAuditado &r)
{
    // Such a file adds neither to recibos nor to the findings per rule.
    if (!r.esNomina) {
        ++noNomina;
        return;
    }
    ++recibos;
    if (r.tieneErrores())
        ++recibosConError;
    for (const Hallazgo &h : r.hallazgos) {
        // operator[] creates a missing entry with count 0, which is how the test below knows a
        // rule's first finding.
        auto &e = porRegla[h.regla];
        // A rule that gave both keeps "error" in the summary.
        if (e.second == 0 || h.severidad == Severidad::Error)
            e.first = h.severidad;
        ++e.second;
    }
}

QStringList EncabezadosHallazgos()
{
    return {QStringLiteral("Carpeta"),      QStringLiteral("Archivo"),  QStringLiteral("UUID"),
            QStringLiteral("RFC empleado"), QStringLiteral("Regla"),    QStringLiteral("Severidad"),
            QStringLiteral("Conjunto"),     QStringLiteral("Esperado"), QStringLiteral("Encontrado"),
            QStringLiteral("Diferencia"),   QStringLiteral("Mensaje")};
}

QStringList LineasResumen(const ResumenAuditoria &r)
{
    QStringList l;
    l << QStringLiteral("recibos leídos: %1").arg(r.recibos);
    l << QStringLiteral("recibos con errores: %1").arg(r.recibosConError);
    if (r.noNomina > 0)
        l << QStringLiteral("archivos que no son recibos de nómina: %1").arg(r.noNomina);
    if (!r.noLeidos.isEmpty())
        l << QStringLiteral("archivos que no se pudieron leer: %1").arg(r.noLeidos.size());
    if (r.porRegla.empty()) {
        l << QStringLiteral("sin hallazgos");
    } else {
        l << QStringLiteral("hallazgos por regla:");
        // The map iterates in order of id, so the lines come out sorted whatever order the
        // findings arrived in.
        for (const auto &[id, e] : r.porRegla)
            l << QStringLiteral("  %1 %2: %3").arg(id, TextoSeveridad(e.first)).arg(e.second);
    }
    return l;
}

void EscribeLibroAuditoria(const QString &ruta, const std::vector<FilaHallazgo> &filas, const ResumenAuditoria &resumen)
{
    LibroXlsx libro(ruta, QStringLiteral("Hallazgos"));
    const QStringList encabezados = EncabezadosHallazgos();
    // One width per header, in the same order: a new column in EncabezadosHallazgos needs a width
    // here too, or the loop below reads past the array.
    const double anchos[] = {40, 28, 38, 15, 9, 9, 18, 14, 14, 12, 80};
    FormatoXlsx *importe = libro.formatoNumero("#,##0.00");
    // Widths go before a sheet's first cell.
    for (int k = 0; k < encabezados.size(); ++k)
        libro.ancho(k, anchos[k]);
    libro.encabezado(0);
    for (int k = 0; k < encabezados.size(); ++k)
        libro.texto(0, k, encabezados[k]);
    int fila = 1;
    for (const FilaHallazgo &f : filas) {
        // Row 0 holds the headers, so at most MaxFilas - 1 findings are written. The rest are left
        // out of this sheet, but the totals in "Resumen" do not shrink.
        if (fila >= LibroXlsx::MaxFilas)
            break;
        const Hallazgo &h = f.hallazgo;
        const QFileInfo archivo(f.ruta);
        // An amount as a number; any other value (a code, "≤ 407.02") as its text.
        auto valor = [&](int columna, const std::optional<Importe> &cifra, const QString &texto) {
            if (cifra)
                libro.numero(fila, columna, cifra->aDouble(), importe);
            else
                libro.texto(fila, columna, texto);
        };
        libro.texto(fila, 0, QDir::toNativeSeparators(archivo.path()));
        libro.texto(fila, 1, archivo.fileName());
        libro.texto(fila, 2, f.uuid);
        libro.texto(fila, 3, f.rfcEmpleado);
        libro.texto(fila, 4, h.regla);
        libro.texto(fila, 5, TextoSeveridad(h.severidad));
        libro.texto(fila, 6, h.conjunto);
        valor(7, h.esperadoImporte, h.esperado);
        valor(8, h.encontradoImporte, h.encontrado);
        // The difference needs both amounts; otherwise its cell is not written. 100.00 expected
        // and 98.50 found gives 1.50, without sign.
        if (h.esperadoImporte && h.encontradoImporte)
            libro.numero(fila, 9, (*h.encontradoImporte - *h.esperadoImporte).abs().aDouble(), importe);
        libro.texto(fila, 10, h.mensaje);
        ++fila;
    }
    libro.agregaHoja(QStringLiteral("Resumen"));
    libro.ancho(0, 40);
    libro.ancho(1, 12);
    libro.ancho(2, 12);
    // Row numbers restart for the new sheet. The label uses the current row and the number beside
    // it moves on to the next, so each pair must keep this order.
    fila = 0;
    libro.texto(fila, 0, QStringLiteral("Recibos leídos"));
    libro.numero(fila++, 1, double(resumen.recibos));
    libro.texto(fila, 0, QStringLiteral("Recibos con errores"));
    libro.numero(fila++, 1, double(resumen.recibosConError));
    libro.texto(fila, 0, QStringLiteral("Archivos que no son recibos de nómina"));
    libro.numero(fila++, 1, double(resumen.noNomina));
    libro.texto(fila, 0, QStringLiteral("Archivos que no se pudieron leer"));
    libro.numero(fila++, 1, double(resumen.noLeidos.size()));
    // Leaves row 4 blank between the totals and the table per rule, whose headers land on row 5.
    ++fila;
    libro.texto(fila, 0, QStringLiteral("Regla"));
    libro.texto(fila, 1, QStringLiteral("Severidad"));
    libro.texto(fila++, 2, QStringLiteral("Hallazgos"));
    for (const auto &[id, e] : resumen.porRegla) {
        libro.texto(fila, 0, id);
        libro.texto(fila, 1, TextoSeveridad(e.first));
        libro.numero(fila++, 2, double(e.second));
    }
    libro.cierra();
}
