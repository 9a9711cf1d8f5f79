/*
 * Holds what page tests share: a line-by-line comparison with a golden file, which can also
 * rewrite that file, a search for consecutive lines, and the markup of one amount cell.
 */
#include "Paginas.h"

#include "Utilidades.h"

#include <QFile>

namespace paginas {

void ComparaConDorado(const QStringList &lineas, const QString &nombre)
{
    const QString ruta = pruebas::Fuente(QStringLiteral("tests/datos/presentation/") + nombre);
    const QByteArray actual = lineas.join(QLatin1Char('\n')).toUtf8() + '\n';
    // Returning here means a regenerating run compares nothing and passes whatever the page holds.
    if (qEnvironmentVariableIntValue("VEXILO_REGENERA") == 1) {
        pruebas::Escribe(ruta, actual);
        return;
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    // Carriage returns go from the golden side only, so one in `lineas` still fails. The final
    // newline leaves an empty last piece, dropped below.
    QStringList esperado = QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!esperado.isEmpty() && esperado.last().isEmpty())
        esperado.removeLast();
    // Comparing the shared lines before the sizes makes a failure name the first differing line.
    for (qsizetype i = 0; i < std::min(esperado.size(), lineas.size()); ++i)
        ASSERT_EQ(lineas[i].toStdString(), esperado[i].toStdString()) << nombre.toStdString() << ", línea " << i + 1;
    ASSERT_EQ(lineas.size(), esperado.size()) << nombre.toStdString();
}

testing::AssertionResult ContieneBloque(const QStringList &lineas, const QStringList &bloque)
{
    // An empty block matches at once, provided this loop runs with i = 0; a block longer than the
    // page never enters it.
    for (qsizetype i = 0; i + bloque.size() <= lineas.size(); ++i) {
        if (lineas.mid(i, bloque.size()) == bloque)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no aparece el bloque:\n  "
                                       << bloque.join(QStringLiteral("\n  ")).toStdString() << "\nen la página:\n  "
                                       << lineas.join(QStringLiteral("\n  ")).toStdString();
}

QString Celda(const char *importe)
{
    return QStringLiteral("<td bgcolor=\"#a0b8c8\" align=right><b>") + QString::fromLatin1(importe)
           + QStringLiteral("&nbsp;</b></td>");
}

}  // namespace paginas
