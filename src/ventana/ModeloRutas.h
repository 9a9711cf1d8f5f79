#pragma once
// The entries of the file list: full paths in the order the scan found them.
// A flat model rather than QStringListModel, because the scan appends in
// batches and a list of 100,000 paths must take each batch in one insert.

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>

class ModeloRutas : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;

    void agrega(const QStringList &rutas);
    void limpia();
    const QStringList &rutas() const { return rutas_; }
    QString ruta(int fila) const { return rutas_.value(fila); }

    // Entries a finished audit found errors in: shown in red, and said so in
    // their tip, until the next audit or a new list.
    void marcaConErrores(const QSet<QString> &rutas);
    bool conErrores(const QString &ruta) const { return conErrores_.contains(ruta); }

    // Entries the SAT says are cancelled ("Estado SAT"), each with its
    // status and date for the tip: shown grey and struck through.  Added to
    // the ones already marked, until a new list.
    void marcaCancelados(const QHash<QString, QString> &rutas);
    bool cancelado(const QString &ruta) const { return cancelados_.contains(ruta); }

private:
    QStringList rutas_;
    QSet<QString> conErrores_;
    QHash<QString, QString> cancelados_;
};
