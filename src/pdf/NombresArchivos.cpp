/*
 * Derives the folder and the PDF, HTML and JPG names from the path of an XML by text replacement
 * alone; the disk is consulted, through one existence test, only about the PDF.
 */
#include "pdf/NombresArchivos.h"

#include <QDir>
#include <QFileInfo>

NombresCompaneros NombresArchivos(const QString &archivoActual, const ExisteArchivo &existe)
{
    const auto hay = [&existe](const QString &ruta) { return existe ? existe(ruta) : QFileInfo::exists(ruta); };
    NombresCompaneros n;
    if (archivoActual.isEmpty())
        return n;
    const QString ruta = QDir::fromNativeSeparators(archivoActual);
    // Without a slash this is -1, so the folder is empty and the whole text is the file name.
    const qsizetype barra = ruta.lastIndexOf(QLatin1Char('/'));
    n.CarpetaXml = ruta.left(barra + 1);
    n.NombreXml = ruta.mid(barra + 1);

    QString base;
    // The test is case-sensitive; the removal is not ("_t" goes too).
    if (n.NombreXml.contains(QLatin1String("_T")))
        base = QString(n.NombreXml).replace(QLatin1String("_T"), QString(), Qt::CaseInsensitive).left(255);
    const bool conBase = n.NombreXml.contains(QLatin1String("_T"));
    const QString raiz = conBase ? base : n.NombreXml;
    // Differs from the PDF's root only when removing the marks leaves nothing: the HTML and JPG
    // names then start from the full XML name.
    const QString raizOtros = base.isEmpty() ? n.NombreXml : base;
    n.NombrePdf = QString(raiz).replace(QLatin1String(".xml"), QLatin1String(".pdf"), Qt::CaseInsensitive);
    n.NombreHtml = QString(raizOtros).replace(QLatin1String(".xml"), QLatin1String(".html"), Qt::CaseInsensitive);
    n.NombreJpg = QString(raizOtros).replace(QLatin1String(".xml"), QLatin1String(".jpg"), Qt::CaseInsensitive);

    // "A.pdf.xml" arrives here as "A.pdf.pdf"; it becomes "A.pdf" if that exists, else
    // "A.xml.pdf".
    if (n.NombrePdf.contains(QLatin1String(".pdf.pdf"))) {
        n.NombrePdf.chop(4);
        if (!hay(n.CarpetaXml + n.NombrePdf)) {
            n.NombrePdf.chop(4);
            n.NombrePdf += QStringLiteral(".xml.pdf");
        }
    }
    n.ExistePdf = hay(n.CarpetaXml + n.NombrePdf);
    return n;
}
