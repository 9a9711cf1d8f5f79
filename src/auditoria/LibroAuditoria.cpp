#include "auditoria/LibroAuditoria.h"

#include "tables/LibroXlsx.h"

void ResumenAuditoria::cuenta(const ReciboAuditado &r)
{
    if (!r.esNomina) {
        ++noNomina;
        return;
    }
    ++recibos;
    if (r.tieneErrores())
        ++recibosConError;
    for (const Hallazgo &h : r.hallazgos) {
        auto &e = porRegla[h.regla];
        // A rule that gave both keeps "error" in the summary.
        if (e.second == 0 || h.severidad == Severidad::Error)
            e.first = h.severidad;
        ++e.second;
    }
}

QStringList EncabezadosHallazgos()
{
    return {QStringLiteral("Archivo"),  QStringLiteral("UUID"),       QStringLiteral("RFC empleado"),
            QStringLiteral("Regla"),    QStringLiteral("Severidad"),  QStringLiteral("Conjunto"),
            QStringLiteral("Esperado"), QStringLiteral("Encontrado"), QStringLiteral("Mensaje")};
}

QStringList CeldasHallazgo(const FilaHallazgo &f)
{
    const Hallazgo &h = f.hallazgo;
    return {f.ruta,     f.uuid,     f.rfcEmpleado, h.regla,  TextoSeveridad(h.severidad),
            h.conjunto, h.esperado, h.encontrado,  h.mensaje};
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
        for (const auto &[id, e] : r.porRegla)
            l << QStringLiteral("  %1 %2: %3").arg(id, TextoSeveridad(e.first)).arg(e.second);
    }
    return l;
}

void EscribeLibroAuditoria(const QString &ruta, const std::vector<FilaHallazgo> &filas, const ResumenAuditoria &resumen)
{
    LibroXlsx libro(ruta, QStringLiteral("Hallazgos"));
    const QStringList encabezados = EncabezadosHallazgos();
    const double anchos[] = {40, 38, 15, 9, 9, 18, 14, 14, 80};
    // Widths go before a sheet's first cell.
    for (int k = 0; k < encabezados.size(); ++k)
        libro.ancho(k, anchos[k]);
    libro.encabezado(0);
    for (int k = 0; k < encabezados.size(); ++k)
        libro.texto(0, k, encabezados[k]);
    int fila = 1;
    for (const FilaHallazgo &f : filas) {
        if (fila >= LibroXlsx::MaxFilas)
            break;
        const QStringList celdas = CeldasHallazgo(f);
        for (int k = 0; k < celdas.size(); ++k)
            libro.texto(fila, k, celdas[k]);
        ++fila;
    }
    libro.agregaHoja(QStringLiteral("Resumen"));
    libro.ancho(0, 40);
    libro.ancho(1, 12);
    libro.ancho(2, 12);
    fila = 0;
    libro.texto(fila, 0, QStringLiteral("Recibos leídos"));
    libro.numero(fila++, 1, double(resumen.recibos));
    libro.texto(fila, 0, QStringLiteral("Recibos con errores"));
    libro.numero(fila++, 1, double(resumen.recibosConError));
    libro.texto(fila, 0, QStringLiteral("Archivos que no son recibos de nómina"));
    libro.numero(fila++, 1, double(resumen.noNomina));
    libro.texto(fila, 0, QStringLiteral("Archivos que no se pudieron leer"));
    libro.numero(fila++, 1, double(resumen.noLeidos.size()));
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
