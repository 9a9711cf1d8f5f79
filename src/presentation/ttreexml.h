#pragma once
// The " Estructura  " view of a document: its elements and attributes as a
// tree of captions.

#include <QString>

class QStandardItem;
class QStandardItemModel;

class TXMLToTree
{
public:
    // Appends to `Tree` (emptied by the caller) the items of the file's
    // document: the root element's attributes that have a value and whose
    // name does not begin with a small "x", then every child node of the root,
    // depth-first.  Each element item holds "name: value" items for all its
    // attributes, namespace declarations included, in the order the file
    // writes them, and then its own child nodes; text nodes show as "#text".
    // The document is parsed afresh with the safe options of XML1 and freed
    // before returning.  Throws ErrorXml when the file cannot be read or is
    // not well-formed; `Tree` is then left as it was.
    void XMLToTree2(QStandardItemModel *Tree, const QString &FileName);

private:
    QStandardItemModel *FTree = nullptr;
};
