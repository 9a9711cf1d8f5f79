/*
 * Derives the names of a receipt's PDF, HTML page and JPG from the text of its XML path; the disk
 * is consulted only to settle a doubled PDF extension.
 */
#include "mail/Companeros_p.h"

#include <QFileInfo>

namespace {

QString CambiaExtension(QString nombre, const QString &extension)
{
    return nombre.replace(QStringLiteral(".xml"), extension, Qt::CaseInsensitive);
}

}  // namespace

CompanerosCorreo CompanerosDe(const QString &rutaXml)
{
    CompanerosCorreo c;
    // Without a separator this is -1, so the folder is empty and the name is the whole path.
    const qsizetype corte = std::max(rutaXml.lastIndexOf(u'/'), rutaXml.lastIndexOf(u'\\'));
    c.CarpetaXml = rutaXml.left(corte + 1);
    c.NombreXml = rutaXml.mid(corte + 1);
    QString base;
    if (c.NombreXml.contains(QStringLiteral("_T"), Qt::CaseSensitive))
        base = QString(c.NombreXml).remove(QStringLiteral("_T"), Qt::CaseInsensitive).left(255);
    const QString origen = base.isEmpty() ? c.NombreXml : base;
    c.NombrePdf = CambiaExtension(origen, QStringLiteral(".pdf"));
    c.NombreHtml = CambiaExtension(origen, QStringLiteral(".html"));
    c.NombreJpg = CambiaExtension(origen, QStringLiteral(".jpg"));
    // "a.pdf.xml" swaps to "a.pdf.pdf" and is cut to "a.pdf"; without that file beside the XML, it
    // becomes "a.xml.pdf".
    if (c.NombrePdf.contains(QStringLiteral(".pdf.pdf"), Qt::CaseSensitive)) {
        c.NombrePdf.chop(4);
        if (!QFileInfo::exists(c.CarpetaXml + c.NombrePdf)) {
            c.NombrePdf.chop(4);
            c.NombrePdf += QStringLiteral(".xml.pdf");
        }
    }
    return c;
}
