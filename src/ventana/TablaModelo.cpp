/*
 * Holds a table's cells as one string list per row, with the header list deciding how many columns
 * there are. A fill calls reinicia() once and then agrega() for each batch; a sort either happens
 * in place or is made elsewhere and handed to reordena(). These changes, apart from the in-place
 * sort, raise version_, which lets the grid recognise a sort made from outdated rows.
 */
#include "ventana/TablaModelo.h"

#include "tables/OrdenaTabla.h"

TModeloTabla::TModeloTabla(Qt::Alignment alineacion, QObject *padre)
    : QAbstractTableModel(padre)
    , alineacion_(alineacion)
{
}

int TModeloTabla::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(filas_.size());
}

int TModeloTabla::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(encabezados_.size());
}

QString TModeloTabla::texto(int fila, int columna) const
{
    if (fila < 0 || size_t(fila) >= filas_.size())
        return {};
    // value() gives an empty string past the end of a row, so rows shorter than the header are
    // allowed.
    return filas_[size_t(fila)].value(columna);
}

QString TModeloTabla::ruta(int fila) const
{
    if (fila < 0 || size_t(fila) >= rutas_.size())
        return {};
    return rutas_[size_t(fila)];
}

QVariant TModeloTabla::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid())
        return {};
    if (rol == Qt::DisplayRole)
        return texto(indice.row(), indice.column());
    if (rol == Qt::TextAlignmentRole)
        return QVariant::fromValue(alineacion_ | Qt::AlignVCenter);
    return {};
}

QVariant TModeloTabla::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (rol != Qt::DisplayRole)
        return {};
    if (orientacion == Qt::Horizontal)
        return encabezados_.value(seccion);
    return {};
}

void TModeloTabla::sort(int columna, Qt::SortOrder)
{
    if (columna < 0 || columna >= columnCount() || filas_.empty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each row's file rides along as a cell past the last column.
    const bool conRutas = rutas_.size() == filas_.size();
    // The sort moves whole row lists, so a file appended to its row travels with it and is taken
    // off again below. When the files are not known the step is skipped.
    if (conRutas) {
        for (size_t i = 0; i < filas_.size(); ++i)
            filas_[i].append(std::move(rutas_[i]));
    }
    OrdenaFilas(filas_, columna);
    if (conRutas) {
        for (size_t i = 0; i < filas_.size(); ++i)
            rutas_[i] = filas_[i].takeLast();
    }
    // Every row may have moved: no persistent index can be kept meaningfully.
    const QModelIndexList viejos = persistentIndexList();
    // The replacement list must be as long as the old one. Its default-made indexes are invalid,
    // so the selection and the current cell are lost after a sort.
    changePersistentIndexList(viejos, QModelIndexList(viejos.size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TModeloTabla::reinicia(const QStringList &encabezados)
{
    beginResetModel();
    ++version_;
    encabezados_ = encabezados;
    filas_.clear();
    rutas_.clear();
    endResetModel();
}

void TModeloTabla::agrega(std::vector<QStringList> &&filas, std::vector<QString> &&rutas)
{
    // An empty batch is common, since the grid's clock ticks whether or not rows came, and
    // beginInsertRows() does not accept a range that ends before it starts.
    if (filas.empty())
        return;
    ++version_;
    const int primera = int(filas_.size());
    // The last index is inclusive: with 5 rows present and 3 new ones, the range is 5 to 7.
    beginInsertRows({}, primera, primera + int(filas.size()) - 1);
    // Paths are kept only while every row has one.
    if (rutas.size() == filas.size() && rutas_.size() == filas_.size()) {
        for (QString &r : rutas)
            rutas_.push_back(std::move(r));
    } else {
        // Once cleared with rows present, the two sizes no longer match, so the files stay unknown
        // until the next reinicia().
        rutas_.clear();
    }
    for (QStringList &f : filas)
        filas_.push_back(std::move(f));
    endInsertRows();
}

void TModeloTabla::recortaColumnas(int columnas)
{
    if (columnas >= columnCount())
        return;
    ++version_;
    // The range is worked out while the old headers still stand: cutting 45 columns to 40
    // announces 40 to 44.
    beginRemoveColumns({}, columnas, columnCount() - 1);
    encabezados_ = encabezados_.mid(0, columnas);
    for (QStringList &f : filas_) {
        if (f.size() > columnas)
            f.resize(columnas);
    }
    endRemoveColumns();
}

// Takes the rows as given and does not compare versions; the caller must have checked that they
// come from the current state.
void TModeloTabla::reordena(std::vector<QStringList> &&filas)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    filas_ = std::move(filas);
    ++version_;
    const QModelIndexList viejos = persistentIndexList();
    changePersistentIndexList(viejos, QModelIndexList(viejos.size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
