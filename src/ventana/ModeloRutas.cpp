/*
 * Serves the file list to its view from one flat path list and two sets of marks keyed by path.
 * Because the marks are not tied to rows, they hold for paths appended later too; data() looks
 * them up on request, and the setters only have to announce that the look of the rows changed.
 * limpia() drops paths and marks together.
 */
#include "ventana/ModeloRutas.h"

#include <QColor>
#include <QFont>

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
    const QString &ruta = rutas_.at(indice.row());
    const bool marcada = !conErrores_.isEmpty() && conErrores_.contains(ruta);
    // An empty hash gives cend() directly, so the one comparison below covers both "nothing
    // marked" and "path not found".
    const auto cancelado = cancelados_.isEmpty() ? cancelados_.cend() : cancelados_.constFind(ruta);
    const bool esCancelado = cancelado != cancelados_.cend();
    if (rol == Qt::ToolTipRole) {
        QString tip = ruta;
        if (esCancelado)
            tip += QLatin1Char('\n') + *cancelado;
        if (marcada)
            tip += QStringLiteral("\nAuditoría: con errores");
        return tip;
    }
    // Red is tested before grey: an entry with both marks is red, still struck through.
    if (rol == Qt::ForegroundRole && marcada)
        return QColor(Qt::red);
    if (rol == Qt::ForegroundRole && esCancelado)
        return QColor(Qt::gray);
    if (rol == Qt::FontRole && esCancelado) {
        QFont f;
        f.setStrikeOut(true);
        return f;
    }
    return {};
}

void ModeloRutas::agrega(const QStringList &rutas)
{
    if (rutas.isEmpty())
        return;
    const int desde = int(rutas_.size());
    // Qt takes the last row inclusively: 2 paths added to 3 are rows 3 to 4.
    beginInsertRows(QModelIndex(), desde, desde + int(rutas.size()) - 1);
    rutas_ += rutas;
    endInsertRows();
}

void ModeloRutas::marcaConErrores(const QSet<QString> &rutas)
{
    conErrores_ = rutas;
    if (!rutas_.isEmpty())
        emit dataChanged(index(0), index(int(rutas_.size()) - 1), {Qt::ForegroundRole, Qt::ToolTipRole});
}

void ModeloRutas::marcaCancelados(const QHash<QString, QString> &rutas)
{
    cancelados_.insert(rutas);
    if (!rutas_.isEmpty())
        emit dataChanged(index(0), index(int(rutas_.size()) - 1), {Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole});
}

void ModeloRutas::limpia()
{
    beginResetModel();
    rutas_.clear();
    conErrores_.clear();
    cancelados_.clear();
    endResetModel();
}
