#include "ventana/ModeloRutas.h"

int ModeloRutas::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(rutas_.size());
}

QVariant ModeloRutas::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= rutas_.size())
        return {};
    if (rol == Qt::DisplayRole || rol == Qt::ToolTipRole)
        return rutas_.at(indice.row());
    return {};
}

void ModeloRutas::agrega(const QStringList &rutas)
{
    if (rutas.isEmpty())
        return;
    const int desde = int(rutas_.size());
    beginInsertRows(QModelIndex(), desde, desde + int(rutas.size()) - 1);
    rutas_ += rutas;
    endInsertRows();
}

void ModeloRutas::limpia()
{
    beginResetModel();
    rutas_.clear();
    endResetModel();
}
