#include "pdf/FuenteImpresion.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

const char *const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The same outlines and advances without any hinting program, under the new
// names; what is not a TrueType face gives nothing.
TEST(FuenteImpresion, MismosContornosSinProgramas)
{
    QFile f(QString::fromLatin1(DejaVu));
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "sin " << DejaVu;
    const QByteArray original = f.readAll();
    const QByteArray limpia = FuenteSinInstrucciones(original, QStringLiteral("Prueba Sans"), QStringLiteral("Bold"));
    ASSERT_FALSE(limpia.isEmpty());
    const QRawFont a(original, 1000, QFont::PreferNoHinting);
    const QRawFont b(limpia, 1000, QFont::PreferNoHinting);
    ASSERT_TRUE(a.isValid() && b.isValid());
    EXPECT_EQ(b.familyName(), QStringLiteral("Prueba Sans"));
    EXPECT_EQ(b.styleName(), QStringLiteral("Bold"));
    for (const char *tabla : {"fpgm", "prep", "cvt "})
        EXPECT_TRUE(b.fontTable(tabla).isEmpty()) << tabla;
    // Simple and composite glyphs ("é" and "Ñ" are built from components).
    const QString texto = QStringLiteral("Aaé1ÑÁ%$&@");
    const QList<quint32> ga = a.glyphIndexesForString(texto), gb = b.glyphIndexesForString(texto);
    ASSERT_EQ(ga, gb);
    EXPECT_EQ(a.advancesForGlyphIndexes(ga), b.advancesForGlyphIndexes(gb));
    for (quint32 g : ga)
        EXPECT_EQ(a.pathForGlyph(g), b.pathForGlyph(g)) << g;
    // The short character map: every character it keeps on the glyph it had,
    // whatever lies outside it on none.
    QString kept;
    for (char32_t c : {U' ', U'~', U'¡', U'ÿ', U'Ő', U'ɏ', U'–', U'…', U'€', U'℃', U'⅏'})
        kept += QString::fromUcs4(&c, 1);
    EXPECT_EQ(a.glyphIndexesForString(kept), b.glyphIndexesForString(kept));
    for (quint32 g : b.glyphIndexesForString(QStringLiteral("一Ωא")))
        EXPECT_EQ(g, 0u);

    EXPECT_TRUE(
        FuenteSinInstrucciones(QByteArray("no es una fuente"), QStringLiteral("X"), QStringLiteral("Y")).isEmpty());
    EXPECT_TRUE(FuenteSinInstrucciones(original.left(4000), QStringLiteral("X"), QStringLiteral("Y")).isEmpty());
}

}  // namespace
