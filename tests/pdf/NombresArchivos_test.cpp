/*
 * Checks how the names of the PDF, HTML and QR picture are derived from the path of an XML. The
 * existence check is passed in as a function, so no file is needed on disk.
 */
#include "pdf/NombresArchivos.h"

#include <gtest/gtest.h>

namespace {

struct CasoNombres
{
    const char *nombre;
    const char *xml;
    bool existe;  // whether "<folder>/x.pdf"-like candidate exists
    const char *pdf, *html, *jpg;
};

class NombresCasos : public testing::TestWithParam<CasoNombres>
{
};

TEST_P(NombresCasos, ReglasDeLosNombres)
{
    const CasoNombres &c = GetParam();
    // Says yes only to the exact PDF path the row expects. A row with `existe` set therefore
    // passes only if that very candidate was asked about.
    const auto existe = [&](const QString &ruta) {
        return c.existe && ruta == QStringLiteral("/d/") + QLatin1String(c.pdf);
    };
    const NombresCompaneros n = NombresArchivos(QStringLiteral("/d/") + QLatin1String(c.xml), existe);
    EXPECT_EQ(n.CarpetaXml, QStringLiteral("/d/"));
    EXPECT_EQ(n.NombreXml.toStdString(), c.xml);
    EXPECT_EQ(n.NombrePdf.toStdString(), c.pdf);
    EXPECT_EQ(n.NombreHtml.toStdString(), c.html);
    EXPECT_EQ(n.NombreJpg.toStdString(), c.jpg);
    EXPECT_EQ(n.ExistePdf, c.existe);
}

// "_T" is cut out, and "_t" as well when both appear ("a_T_tb" gives "ab"), but a lone "_t" stays.
// With a doubled suffix the existing PDF decides: "x.xml.xml" gives "x.pdf" if that is there and
// "x.xml.pdf" if not. The other two names do not depend on it.
INSTANTIATE_TEST_SUITE_P(
    Tabla, NombresCasos,
    testing::Values(
        CasoNombres{"simple", "recibo.xml", false, "recibo.pdf", "recibo.html", "recibo.jpg"},
        CasoNombres{"mayusculas", "RECIBO.XML", false, "RECIBO.pdf", "RECIBO.html", "RECIBO.jpg"},
        CasoNombres{"timbrado", "ABC123_T.xml", false, "ABC123.pdf", "ABC123.html", "ABC123.jpg"},
        CasoNombres{"t_y_t_minuscula", "a_T_tb.xml", false, "ab.pdf", "ab.html", "ab.jpg"},
        CasoNombres{"solo_t_minuscula", "nomina_t.xml", false, "nomina_t.pdf", "nomina_t.html", "nomina_t.jpg"},
        CasoNombres{"doble_xml_con_pdf", "x.xml.xml", true, "x.pdf", "x.html.html", "x.jpg.jpg"},
        CasoNombres{"doble_xml_sin_pdf", "x.xml.xml", false, "x.xml.pdf", "x.html.html", "x.jpg.jpg"},
        CasoNombres{"pdf_xml_con_pdf", "archivo.pdf.xml", true, "archivo.pdf", "archivo.pdf.html", "archivo.pdf.jpg"},
        CasoNombres{"pdf_xml_sin_pdf", "archivo.pdf.xml", false, "archivo.xml.pdf", "archivo.pdf.html",
                    "archivo.pdf.jpg"}),
    [](const testing::TestParamInfo<CasoNombres> &i) { return std::string(i.param.nombre); });

// The check answers yes to everything, yet an empty path must still give ExistePdf false.
TEST(NombresArchivos, SinArchivoTodoVacio)
{
    const NombresCompaneros n = NombresArchivos(QString(), [](const QString &) { return true; });
    EXPECT_TRUE(n.CarpetaXml.isEmpty());
    EXPECT_TRUE(n.NombrePdf.isEmpty());
    EXPECT_FALSE(n.ExistePdf);
}

}  // namespace
