// The companion names the mailing run attaches and writes.

#include "mail/Companeros_p.h"

#include "Utilidades.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The PDF name depends on what is on disk: y.xml.xml gives y.pdf because that file exists, while
// x.xml.xml, with no x.pdf, gives x.xml.pdf. The page and picture names replace each ".xml", hence
// x.html.html.
TEST(CompanerosCorreo, NombresDelPdfDeLaPaginaYDeLaImagen)
{
    QTemporaryDir tmp;
    const QString carpeta = tmp.path() + QLatin1Char('/');
    pruebas::Escribe(carpeta + QStringLiteral("y.pdf"), "%PDF");
    pruebas::Escribe(carpeta + QStringLiteral("hay.pdf"), "%PDF");
    // A capital "_T" is what triggers the removal of the mark, which then takes "_t" as well:
    // a_T_tb becomes ab, whereas nomina_t, with no capital, stays whole.
    const struct
    {
        const char *xml, *pdf, *html, *jpg;
    } casos[] = {
        {"recibo.xml", "recibo.pdf", "recibo.html", "recibo.jpg"},
        {"RECIBO.XML", "RECIBO.pdf", "RECIBO.html", "RECIBO.jpg"},
        {"ABC123_T.xml", "ABC123.pdf", "ABC123.html", "ABC123.jpg"},
        {"a_T_tb.xml", "ab.pdf", "ab.html", "ab.jpg"},
        {"nomina_t.xml", "nomina_t.pdf", "nomina_t.html", "nomina_t.jpg"},
        {"x.xml.xml", "x.xml.pdf", "x.html.html", "x.jpg.jpg"},
        {"y.xml.xml", "y.pdf", "y.html.html", "y.jpg.jpg"},
        {"archivo.pdf.xml", "archivo.xml.pdf", "archivo.pdf.html", "archivo.pdf.jpg"},
        {"hay.pdf.xml", "hay.pdf", "hay.pdf.html", "hay.pdf.jpg"},
    };
    for (const auto &c : casos) {
        const CompanerosCorreo n = CompanerosDe(carpeta + QLatin1String(c.xml));
        EXPECT_EQ(n.CarpetaXml, carpeta);
        EXPECT_EQ(n.NombreXml, QLatin1String(c.xml));
        EXPECT_EQ(n.NombrePdf, QLatin1String(c.pdf)) << c.xml;
        EXPECT_EQ(n.NombreHtml, QLatin1String(c.html)) << c.xml;
        EXPECT_EQ(n.NombreJpg, QLatin1String(c.jpg)) << c.xml;
    }
}
