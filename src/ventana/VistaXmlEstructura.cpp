/*
 * Shows an XML file as a tree, with a check box that decides whether its branches are open.
 * Muestra empties the model, lets TXMLToTree fill it and then applies the check box; a click on
 * the box applies it again to the tree already shown. The view reads the model directly, so
 * filling or clearing the model is enough to change what is seen.
 */
#include "ventana/VistaXmlEstructura.h"

#include "presentation/ttreexml.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

VistaXmlEstructura::VistaXmlEstructura(QWidget *parent)
    : QWidget(parent)
{
    Modelo = new QStandardItemModel(this);

    TreeView1 = new QTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setModel(Modelo);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setIndentation(40);
    // Lets the view measure one row and reuse its height, which keeps large documents quick; it
    // holds while the rows share one font and one line.
    TreeView1->setUniformRowHeights(true);
    TreeView1->setMouseTracking(true);
    TreeView1->setStyleSheet(QStringLiteral("QTreeView::item:hover { background: #cde8ff; }"));
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    TreeView1->setFont(f);

    CheckBox11 = new QCheckBox(QStringLiteral("Expandir"), this);
    CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
    // The clicked signal comes from the user's click; a setChecked() from code does not reach the
    // tree until the next Muestra().
    connect(CheckBox11, &QCheckBox::clicked, this, &VistaXmlEstructura::CheckBox11Click);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(4, 2, 4, 2);
    barra->addWidget(CheckBox11);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addLayout(barra);
    l->addWidget(TreeView1, 1);
}

void VistaXmlEstructura::Muestra(const QString &ruta)
{
    Limpia();
    TXMLToTree().XMLToTree2(Modelo, ruta);
    // Must follow the fill, because expandAll() acts on the rows the model has at that moment.
    aplicaExpandir();
}

void VistaXmlEstructura::Limpia()
{
    Modelo->clear();
}

void VistaXmlEstructura::aplicaExpandir()
{
    if (CheckBox11->isChecked())
        TreeView1->expandAll();
    else
        TreeView1->collapseAll();
}

void VistaXmlEstructura::CheckBox11Click()
{
    aplicaExpandir();
    TreeView1->setFocus();
}
