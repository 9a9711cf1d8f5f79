/*
 * Qt's toHtmlEscaped does the whole replacement; empty text stays empty.
 */
#include "presentation/EscapaHtml.h"

QString EscapaHtml(const QString &texto)
{
    return texto.toHtmlEscaped();
}
