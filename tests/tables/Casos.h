#pragma once
// Receipts for the table tests: generator cases written into a folder, and
// the small faults the tables must survive.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace casos {

// The XML of a generator case (cached: the generator is a Python process).
QByteArray Xml(const QString &caso, const QStringList &opciones = {});

// Writes bytes as `archivo` in `carpeta`; returns the full path.
QString Escribe(const QString &carpeta, const QString &archivo, const QByteArray &bytes);

// Writes a generator case; the file is named after the case unless `archivo` is given.
QString Caso(const QString &carpeta, const QString &caso, const QStringList &opciones = {},
             const QString &archivo = {});

// `xml` without attribute `atributo` of the first start tag `<nodo ...>`.
QByteArray SinAtributo(const QByteArray &xml, const QByteArray &nodo, const QByteArray &atributo);
// `xml` with the first `atributo="..."` inside the first `<nodo ...>` set to `valor`.
QByteArray ConAtributo(const QByteArray &xml, const QByteArray &nodo, const QByteArray &atributo,
                       const QByteArray &valor);

// One column of each row.
QStringList Columna(const std::vector<QStringList> &filas, int columna);

}  // namespace casos
