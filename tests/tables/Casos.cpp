/*
 * Produces receipt files for tests from generator output held in memory, and alters single
 * attributes by searching the raw bytes. Caso joins Xml and Escribe, while SinAtributo and
 * ConAtributo edit a copy of their input over the range that busca returns. No XML parser is
 * involved, so an attribute must follow a space and have its value in double quotes.
 */
#include "Casos.h"

#include "Utilidades.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

namespace casos {

QByteArray Xml(const QString &caso, const QStringList &opciones)
{
    static QMap<QString, QByteArray> cache;
    // The separator 0x1F keeps options with blanks distinct: {"a b", "c"} and {"a", "b c"} get
    // different keys.
    const QString clave = (QStringList{caso} + opciones).join(QLatin1Char('\x1f'));
    auto it = cache.find(clave);
    if (it == cache.end())
        it = cache.insert(clave, pruebas::Generador(QStringList{QStringLiteral("caso"), caso} + opciones));
    return *it;
}

QString Escribe(const QString &carpeta, const QString &archivo, const QByteArray &bytes)
{
    const QString ruta = QDir(carpeta).filePath(archivo);
    pruebas::Escribe(ruta, bytes);
    return ruta;
}

QString Caso(const QString &carpeta, const QString &caso, const QStringList &opciones, const QString &archivo)
{
    // The default name ignores the options, so two variants of one case in the same folder need
    // names of their own.
    return Escribe(carpeta, archivo.isEmpty() ? caso + QStringLiteral(".xml") : archivo, Xml(caso, opciones));
}

namespace {

// Start and end of the attribute `atributo="..."` inside the first `<nodo ...>`.
std::pair<qsizetype, qsizetype> busca(const QByteArray &xml, const QByteArray &nodo, const QByteArray &atributo)
{
    // The blank after the name stops a longer element name from matching.
    const qsizetype inicio = xml.indexOf('<' + nodo + ' ');
    EXPECT_GE(inicio, 0) << nodo.constData();
    const qsizetype fin = xml.indexOf('>', inicio);
    const qsizetype a = xml.indexOf(' ' + atributo + "=\"", inicio);
    EXPECT_TRUE(a > inicio && a < fin) << atributo.constData();
    // Adding 3 skips the blank, the equals sign and the opening quote. For ` Rfc="X"` at 10 the
    // search starts at 16, finds the quote at 17, and the range is 10 to 18, end excluded.
    const qsizetype cierre = xml.indexOf('"', a + atributo.size() + 3);
    return {a, cierre + 1};
}

}  // namespace

QByteArray SinAtributo(const QByteArray &xml, const QByteArray &nodo, const QByteArray &atributo)
{
    const auto [a, b] = busca(xml, nodo, atributo);
    QByteArray r = xml;
    return r.remove(a, b - a);
}

QByteArray ConAtributo(const QByteArray &xml, const QByteArray &nodo, const QByteArray &atributo,
                       const QByteArray &valor)
{
    const auto [a, b] = busca(xml, nodo, atributo);
    QByteArray r = xml;
    return r.replace(a, b - a, ' ' + atributo + "=\"" + valor + '"');
}

QStringList Columna(const std::vector<QStringList> &filas, int columna)
{
    QStringList c;
    // value() gives an empty string when a row is too short, so results stay aligned with the
    // rows.
    for (const QStringList &f : filas)
        c << f.value(columna);
    return c;
}

}  // namespace casos
