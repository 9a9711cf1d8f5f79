// The QR code of a CFDI 4.0 voucher: the 3.3 form of the verification link
// and the same picture rules, checked on the real corpus by reading the
// picture back.

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "cfdi/SacaDatosXML.h"

#include "LeeQr.h"
#include "Utilidades.h"

#include <QDirIterator>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The versions are matched exactly, not by "3.3 or later": "4.1" and the empty version get no
// link, like "3.2".
TEST(Cbb40, SelloYVerificarSiguenLaVersion)
{
    const struct
    {
        const char *version;
        bool liga;
    } casos[] = {{"4.0", true}, {"3.3", true}, {"3.2", false}, {"", false}, {"4.1", false}};
    for (const auto &c : casos) {
        const QString v = QString::fromLatin1(c.version);
        EXPECT_EQ(TieneLigaVerificacion(v), c.liga) << c.version;
        // A version with the link passes the seal on whole, since the cut to eight characters
        // comes later. The others give an empty seal, which is what makes TextoCbb write the older
        // text beginning with "?re=".
        EXPECT_EQ(SelloCbb(v, QStringLiteral("abcABCD1234")), c.liga ? QStringLiteral("abcABCD1234") : QString())
            << c.version;
    }
}

TEST(Cbb40, CorpusRealSuImagenDaSuLiga)
{
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    if (corpus.isEmpty())
        GTEST_SKIP() << "sin corpus real";
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg no está instalado";
    QTemporaryDir dir;
    int timbrados = 0;
    QDirIterator it(corpus, {QStringLiteral("*cfdi40*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        SCOPED_TRACE(ruta.toStdString());
        XML1 doc;
        DatosCfdi d;
        try {
            LeeCfdi(doc, ruta, d);
        } catch (const std::exception &) {
            continue;  // what the reader refuses has no QR to draw
        }
        const QString jpg = dir.filePath(QStringLiteral("qr.jpg"));
        // The same path serves every file of the loop. Without the removal, a run that wrote no
        // picture would leave the previous voucher's QR to be read below.
        QFile::remove(jpg);
        QByteArray salida, errores;
        const int estado =
            pruebas::Vexilo({QStringLiteral("qr"), ruta, QStringLiteral("--jpg"), jpg}, &salida, &errores);
        // A UUID of 36 characters is the mark of a stamped voucher. Without one the command must
        // exit with 2, and there is no link or picture to look at.
        if (d.UUID.size() != 36) {
            EXPECT_EQ(estado, 2) << "sin timbre no hay QR";
            continue;
        }
        ++timbrados;
        ASSERT_EQ(estado, 0) << errores.constData();
        const QString liga = QString::fromUtf8(salida).trimmed();
        if (!d.SelloCFD.isEmpty()) {
            EXPECT_TRUE(liga.startsWith(QLatin1String(BaseVerificacionSat) + QStringLiteral("/default.aspx?id=")
                                        + d.UUID + QStringLiteral("&re=") + RfcCbb(d.RFC_Emisor)
                                        + QStringLiteral("&rr=")))
                << liga.toStdString();
            // The link ends with the last eight characters of the seal, written as they are.
            // Percent-encoding happens when UrlVerificacion makes the address to open.
            EXPECT_TRUE(liga.endsWith(QStringLiteral("&fe=") + d.SelloCFD.right(8))) << liga.toStdString();
            EXPECT_TRUE(UrlVerificacion(liga, QLatin1String(BaseVerificacionSat)).has_value()) << liga.toStdString();
        }
        const QImage img(jpg);
        EXPECT_EQ(img.size(), QSize(LadoImagenCbb, LadoImagenCbb));
        EXPECT_EQ(LeeQr(img), liga);
    }
    // Keeps the test from passing when the pattern finds few files or the reader refuses most of
    // them.
    EXPECT_GE(timbrados, 5);
}

}  // namespace
