#pragma once
// The companion files of a receipt as the mailing run needs them: PDF, HTML
// page and QR image beside the XML, named by the program's companion-name
// rule (the "_T" suffix dropped, ".xml" swapped for the file's extension,
// ".pdf.pdf" resolved).  Kept here, private to the mail folder, until the
// PDF output's own copy of the rule can serve both.

#include <QString>

struct CompanerosCorreo
{
    QString CarpetaXml;  // with its trailing separator
    QString NombreXml, NombrePdf, NombreHtml, NombreJpg;
};

CompanerosCorreo CompanerosDe(const QString &rutaXml);
