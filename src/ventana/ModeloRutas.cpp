/*
 * Serves rows straight from a list of paths, with a set of marked paths beside it that data looks
 * up by text. Every change is announced to the views: a batch as one insert, marks as a change
 * over all rows, clearing as a reset.
 */
#include "ventana/ModeloRutas.h"

#include <QColor>

int ModeloRutas::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(rutas_.size());
}

QVariant ModeloRutas::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= rutas_.size())
        return {};
    if (rol == Qt::DisplayRole)
        return rutas_.at(indice.row());
    const bool marcada = !conErrores_.isEmpty() && conErrores_.contains(rutas_.at(indice.row()));
    if (rol == Qt::ToolTipRole)
        return marcada ? rutas_.at(indice.row()) + QStringLiteral("\nAuditoría: con errores") : rutas_.at(indice.row());
    if (rol == Qt::ForegroundRole && marcada)
        return QColor(Qt::red);
    return {};
}

void ModeloRutas::agrega(const QStringList &rutas)
{
    if (rutas.isEmpty())
        return;
    const int desde = int(rutas_.size());
    // The last row is inclusive, so two paths added to three give rows 3 to 4. The call must come
    // before the list grows.
    beginInsertRows(QModelIndex(), desde, desde + int(rutas.size()) - 1);
    rutas_ += rutas;
    endInsertRows();
}

void ModeloRutas::marcaConErrores(const QSet<QString> &rutas)
{
    conErrores_ = rutas;
    // With no rows there is no valid index to announce.
    if (!rutas_.isEmpty())
        emit dataChanged(index(0), index(int(rutas_.size()) - 1), {Qt::ForegroundRole, Qt::ToolTipRole});
}

void ModeloRutas::limpia()
{
    beginResetModel();
    rutas_.clear();
    conErrores_.clear();
    endResetModel();
}
