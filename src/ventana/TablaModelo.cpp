#include "ventana/TablaModelo.h"

#include "tables/OrdenaTabla.h"

TModeloTabla::TModeloTabla(Qt::Alignment alineacion, QObject *padre)
    : QAbstractTableModel(padre), alineacion_(alineacion)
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
    return filas_[size_t(fila)].value(columna);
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
    OrdenaFilas(filas_, columna);
    // Every row may have moved: no persistent index can be kept meaningfully.
    const QModelIndexList viejos = persistentIndexList();
    changePersistentIndexList(viejos, QModelIndexList(viejos.size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TModeloTabla::reinicia(const QStringList &encabezados)
{
    beginResetModel();
    ++version_;
    encabezados_ = encabezados;
    filas_.clear();
    endResetModel();
}

void TModeloTabla::agrega(std::vector<QStringList> &&filas)
{
    if (filas.empty())
        return;
    ++version_;
    const int primera = int(filas_.size());
    beginInsertRows({}, primera, primera + int(filas.size()) - 1);
    for (QStringList &f : filas)
        filas_.push_back(std::move(f));
    endInsertRows();
}

void TModeloTabla::recortaColumnas(int columnas)
{
    if (columnas >= columnCount())
        return;
    ++version_;
    beginRemoveColumns({}, columnas, columnCount() - 1);
    encabezados_ = encabezados_.mid(0, columnas);
    for (QStringList &f : filas_) {
        if (f.size() > columnas)
            f.resize(columnas);
    }
    endRemoveColumns();
}

void TModeloTabla::reordena(std::vector<QStringList> &&filas)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    filas_ = std::move(filas);
    ++version_;
    const QModelIndexList viejos = persistentIndexList();
    changePersistentIndexList(viejos, QModelIndexList(viejos.size()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
