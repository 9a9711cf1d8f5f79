#pragma once
// The page " Resumen anual ": the annual totals of the selected receipts in a
// sortable table (one row per employer, employee and year), the receipts left
// out, the buttons that start the run and export its result, and the box of
// the calculation's settings ("Ajustes del cálculo", the settings file's
// keys).  The page only shows: the window runs the work and answers its
// signals.

#include "anual/ResumenAnual.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TResumenAnualPagina : public QWidget
{
    Q_OBJECT
public:
    explicit TResumenAnualPagina(QWidget *padre = nullptr);

    // Shows a finished run over `rutas` (the list it was given).
    void muestra(std::shared_ptr<const ResultadoAnual> resultado, const QStringList &rutas);
    void limpia();

    // The settings of the box; the reasons of the fields that are wrong, none
    // when `opciones` holds them all.
    QStringList opciones(OpcionesCalculoAnual &opciones) const;
    void ponOpciones(const OpcionesCalculoAnual &opciones);

    const std::shared_ptr<const ResultadoAnual> &resultado() const { return resultado_; }
    const QStringList &rutas() const { return rutas_; }
    QTableView *tabla() const { return tabla_; }
    // The files of the employee shown in the table's row `fila` (as sorted).
    QStringList recibosDeFila(int fila) const;

signals:
    void calcular();
    void exportarXlsx();
    void generarPdf();
    void cargarAjustes();
    void guardarAjustes();
    // A double-click: the receipts of that employee and year.
    void recibosDe(const QStringList &rutas);

private:
    std::shared_ptr<const ResultadoAnual> resultado_;
    QStringList rutas_;
    QLabel *estado_ = nullptr;
    QPushButton *calcular_ = nullptr, *xlsx_ = nullptr, *pdf_ = nullptr;
    QLineEdit *limite_ = nullptr, *impuestoLocal_ = nullptr, *tasaLocal_ = nullptr, *avisoEscrito_ = nullptr;
    QCheckBox *conExento_ = nullptr, *asimilados_ = nullptr, *bajaDiciembre_ = nullptr, *inicioEnero_ = nullptr;
    // The widgets by the settings file's key.
    std::vector<std::pair<QString, QLineEdit *>> lineas_;
    std::vector<std::pair<QString, QCheckBox *>> casillas_;
    QTableView *tabla_ = nullptr;
    QStandardItemModel *modelo_ = nullptr;
    QSortFilterProxyModel *orden_ = nullptr;
};
