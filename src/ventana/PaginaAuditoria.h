#pragma once
// The page of an audit's findings: one row per finding, errors first (file
// name, severity, rule, message, expected and found values, UUID, employee),
// sortable by any column, "Sólo errores" hides the avisos; a double-click
// asks for that file to be read as a click on the list does; "Exportar a
// XLSX" writes the findings workbook.

#include "auditoria/LibroAuditoria.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class PaginaAuditoria : public QWidget
{
    Q_OBJECT
public:
    explicit PaginaAuditoria(QWidget *padre = nullptr);

    // Replaces the findings shown.
    void muestra(std::vector<FilaHallazgo> filas, ResumenAuditoria resumen);
    int filas() const;

signals:
    void abreArchivo(const QString &ruta);

private:
    void exporta();

    QLabel *resumen_ = nullptr;
    QTableView *tabla_ = nullptr;
    QStandardItemModel *modelo_ = nullptr;
    QSortFilterProxyModel *orden_ = nullptr;
    QPushButton *exportar_ = nullptr;
    QCheckBox *soloErrores_ = nullptr;
    std::vector<FilaHallazgo> filas_;
    ResumenAuditoria datosResumen_;
};
