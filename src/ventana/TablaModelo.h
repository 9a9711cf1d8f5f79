#pragma once
// The rows of Grid1 or Grid2: text cells only, header row apart.  Rows are
// appended in batches while a fill runs; a header click sorts the rows
// themselves (no proxy), so what the TXT export takes is what is shown.

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class TModeloTabla : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TModeloTabla(Qt::Alignment alineacion, QObject *padre = nullptr);

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    // Ascending whatever `orden` says, as the grid has always sorted; column 0
    // is emptied afterwards.
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;

    // Empties the rows and sets the header row (its size is the column count).
    void reinicia(const QStringList &encabezados);
    // `rutas`, when given, holds the file of each row; it follows its row
    // through every sort.
    void agrega(std::vector<QStringList> &&filas, std::vector<QString> &&rutas = {});
    // Drops the columns from `columnas` on (the per-type columns after an export).
    void recortaColumnas(int columnas);
    // The same rows in another order (a sort made elsewhere from filas()).
    void reordena(std::vector<QStringList> &&filas);
    // Changes with every reset, append and column cut: a sort made from an
    // older state must not come back over a newer one.
    quint64 version() const { return version_; }

    const std::vector<QStringList> &filas() const { return filas_; }
    const QStringList &encabezados() const { return encabezados_; }
    QString texto(int fila, int columna) const;
    // The file row `fila` was filled from; empty when not known.
    QString ruta(int fila) const;

private:
    QStringList encabezados_;
    std::vector<QStringList> filas_;
    std::vector<QString> rutas_;  // parallel to filas_, or empty
    Qt::Alignment alineacion_;
    quint64 version_ = 0;
};
