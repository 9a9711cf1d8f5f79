#pragma once
// Sub-page " Estructura  " of "<XML> ": the document as a tree of elements and
// attributes, with "Expandir".
//
// The tree is a QTreeView over a QStandardItemModel, which TXMLToTree fills
// from the core without any widget.

#include <QWidget>

class QCheckBox;
class QStandardItemModel;
class QTreeView;

class VistaXmlEstructura : public QWidget
{
    Q_OBJECT

public:
    explicit VistaXmlEstructura(QWidget *parent = nullptr);

    // Empties the tree, fills it from the file and expands or collapses it
    // all as "Expandir" says.  Throws ErrorXml, with the tree left empty.
    void Muestra(const QString &ruta);
    void Limpia();

    QTreeView *TreeView1 = nullptr;
    QCheckBox *CheckBox11 = nullptr;  // "Expandir"
    QStandardItemModel *Modelo = nullptr;

private:
    void CheckBox11Click();
    void aplicaExpandir();
};
