/*
 * Reads the arguments from left to right and stops at the first wrong one. The result then has
 * `error` set but still holds what was read before it, so `error` must be looked at first. Options
 * are tested before paths, and what is neither is kept as an RFC in the order given.
 */
#include "ventana/LineaOrdenes.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An RFC never holds a separator nor ends in ".xml"; such an argument that
// names nothing is a mistyped path, not a filter.
bool PareceRuta(const QString &a)
{
    return a.contains(QLatin1Char('/')) || a.contains(QLatin1Char('\\'))
           || a.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

}  // namespace

OpcionesInicio LeeLineaDeOrdenes(const QStringList &argumentos)
{
    OpcionesInicio o;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--carpeta")) {
            if (i + 1 >= argumentos.size()) {
                o.error = QStringLiteral("Falta la carpeta después de --carpeta.");
                return o;
            }
            // The value is consumed here, so it is taken as a folder even if it begins with a
            // dash.
            o.carpeta = argumentos.at(++i);
        } else if (a.startsWith(QLatin1String("--carpeta="))) {
            // "--carpeta=" is ten characters long, so "--carpeta=/tmp/a" gives "/tmp/a".
            o.carpeta = a.mid(10);
        } else if (a.startsWith(QLatin1String("--")) || (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
            o.error = QStringLiteral("Opción desconocida: %1").arg(a);
            return o;
        } else if (a != QLatin1String("-") && (QFileInfo::exists(a) || PareceRuta(a))) {
            // A lone "-" does not get here even if a file has that name; it keeps its place among
            // the RFCs.
            const QFileInfo info(a);
            if (!info.exists()) {
                o.error = QStringLiteral("No existe: %1").arg(a);
                return o;
            }
            if (!o.carpeta.isEmpty() || !o.archivo.isEmpty()) {
                o.error = QStringLiteral("Sobra el argumento: %1").arg(a);
                return o;
            }
            if (info.isDir()) {
                o.carpeta = info.absoluteFilePath();
            } else {
                o.archivo = info.absoluteFilePath();
                // Both fields are set for a file: "/r/a.xml" gives the folder "/r" to scan and the
                // full path to select.
                o.carpeta = info.absolutePath();
            }
        } else if (o.rfcs.size() < 2) {
            o.rfcs << a;
        } else {
            o.error = QStringLiteral("Sobra el argumento: %1").arg(a);
            return o;
        }
    }
    return o;
}

QString CarpetaFija()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\datosnom");
#else
    return QDir::home().filePath(QStringLiteral("datosnom"));
#endif
}
