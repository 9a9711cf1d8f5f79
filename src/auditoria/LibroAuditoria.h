#pragma once
// The audit's findings as a table (the window's page, the workbook) and
// their summary.

#include "auditoria/Auditoria.h"

#include <QString>

#include <map>
#include <vector>

// One finding with the receipt it belongs to.
struct FilaHallazgo
{
    QString ruta, uuid, rfcEmpleado;
    Hallazgo hallazgo;
};

struct ResumenAuditoria
{
    qint64 recibos = 0;
    qint64 recibosConError = 0;
    qint64 noNomina = 0;                                       // files read that are no payroll receipt
    QStringList noLeidos;                                      // "ruta: motivo"
    std::map<QString, std::pair<Severidad, qint64>> porRegla;  // id -> severity, findings

    // Counts a receipt and its findings (all of them, whatever is shown).
    void cuenta(const ReciboAuditado &r);
};

// The workbook's findings headers: "Carpeta", "Archivo", "UUID", "RFC
// empleado", "Regla", "Severidad", "Conjunto", "Esperado", "Encontrado",
// "Diferencia", "Mensaje".  The amounts of an arithmetic finding are numbers,
// the difference their absolute difference.
QStringList EncabezadosHallazgos();

// The summary as lines: receipts read, receipts with errors, findings per rule.
QStringList LineasResumen(const ResumenAuditoria &r);

// Writes the workbook: sheet "Hallazgos" (one row per finding) and sheet
// "Resumen".  Throws ErrorXlsx; leaves no file on failure.
void EscribeLibroAuditoria(const QString &ruta, const std::vector<FilaHallazgo> &filas,
                           const ResumenAuditoria &resumen);
