/*
 * Trims a copy, then subtracts 32 from each a to z, nothing else.
 */
#include "cfdi/ClaveUuid.h"

QString ClaveUuid(QStringView uuid)
{
    QString clave = uuid.trimmed().toString();
    for (QChar &c : clave) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return clave;
}
