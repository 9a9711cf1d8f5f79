// `vexilo qr`: the command-line face of the QR generator.

#include "Utilidades.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CasoQr
{
    const char *nombre;
    const char *archivo;  // in the real corpus
    int estado;
    // The whole output is compared, with its final newline. It is empty when the command must
    // fail.
    const char *salida;  // standard output
};

class ComandoQr : public testing::TestWithParam<CasoQr>
{
};

TEST_P(ComandoQr, ImprimeLaLiga)
{
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    if (corpus.isEmpty())
        GTEST_SKIP() << "sin corpus real";
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("qr.jpg"));
    QByteArray salida, errores;
    const int estado =
        pruebas::Vexilo({QStringLiteral("qr"), QDir(corpus).filePath(QString::fromUtf8(GetParam().archivo)),
                         QStringLiteral("--jpg"), jpg},
                        &salida, &errores);
    EXPECT_EQ(estado, GetParam().estado) << errores.constData();
    EXPECT_EQ(salida, QByteArray(GetParam().salida));
    // The picture is written exactly when the text is printed.
    const QImage img(jpg);
    // QImage is null when the file does not exist, so a failed run must leave no picture behind.
    if (estado == 0)
        EXPECT_EQ(img.size(), QSize(1200, 1200));
    else
        EXPECT_TRUE(img.isNull());
}

// The total is padded to ten integer digits and six decimals: 7306.33 becomes 0000007306.330000.
// The 3.2 voucher has no server address and puts the id last. Its literal is cut after \x91
// because a hex escape takes all the hex digits that follow, and would swallow the 831019 of the
// RFC.
INSTANTIATE_TEST_SUITE_P(
    Casos, ComandoQr,
    testing::Values(
        CasoQr{"Cfdi33", "n12-cfdi33-pycfdi-02.xml", 0,
               "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=1ad04113-32d9-43a2-a84a-4e1aaf4f9f43"
               "&re=H&amp;E951128469&rr=KICR630120NX3&tt=0000007306.330000&fe=mg5M+A==\n"},
        CasoQr{"Cfdi32", "n11-cfdi32-satcfdi-sat-example.xml", 0,
               "?re=AAA010101AAA&rr=E&amp;\xC3\x91"
               "831019M53&tt=0000040600.000000&id=e403f396-6a57-4625-adb4-bb436b00789f\n"},
        CasoQr{"SinTimbre", "n12-cfdi33-satcfdi-sealed-unstamped.xml", 2, ""}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(ComandoQrFallas, ErroresDeUsoYDeLectura)
{
    QTemporaryDir dir;
    const QString roto = dir.filePath(QStringLiteral("roto.xml"));
    // A start tag that is never closed, so the XML reader must fail on it.
    pruebas::Escribe(roto, "<cfdi:Comprobante");
    // Usage errors exit 2, and so does the only file when it cannot be read or used.
    const struct
    {
        QStringList argumentos;
        int estado;
    } casos[] = {
        {{QStringLiteral("qr")}, 2},
        {{QStringLiteral("qr"), roto, QStringLiteral("--jpg")}, 2},
        {{QStringLiteral("qr"), roto, roto}, 2},
        {{QStringLiteral("qr"), roto}, 2},
        {{QStringLiteral("qr"), dir.filePath(QStringLiteral("no-existe.xml"))}, 2},
    };
    for (const auto &c : casos) {
        QByteArray salida;
        EXPECT_EQ(pruebas::Vexilo(c.argumentos, &salida), c.estado)
            << c.argumentos.join(QLatin1Char(' ')).toStdString();
        // Nothing may reach standard output on a failure, so that a caller who reads the link from
        // there does not take an error message for it.
        EXPECT_TRUE(salida.isEmpty());
    }
}

}  // namespace
