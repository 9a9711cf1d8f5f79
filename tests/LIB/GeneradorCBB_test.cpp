/*
 * Checks the QR code of a voucher from the text of its total to the link a browser may open.
 * TextoAMoneda reads the total, TextoCbb joins it with the RFCs, UUID and seal, DibujaQr turns
 * that text into modules, and TGeneradorCBB does the whole path and writes the JPEG.
 * UrlVerificacion goes the other way: it takes a link and gives an encoded address only when it
 * belongs to the configured service. That service is shared by the whole process, so the last test
 * puts the SAT's address back when it ends. Reading pictures back needs zbarimg, and those checks
 * are left out where it is not installed.
 */
#include "LIB/GeneradorCBB/GeneradorCBB.h"

#include "LeeQr.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exactly 36 characters, the one length TextoCbb accepts.
const QString Uuid = QStringLiteral("ad662d33-6934-459c-a128-bdf0393e0f44");
const QString Sat = QString::fromLatin1(BaseVerificacionSat);

// ---------------------------------------------------------------- currency

struct CasoMoneda
{
    const char *texto;
    // Ten-thousandths of a peso in an integer; nullopt means that the text is refused.
    std::optional<Moneda> esperado;
};

class LecturaMoneda : public testing::TestWithParam<CasoMoneda>
{
};

TEST_P(LecturaMoneda, SeLeeConCuatroDecimales)
{
    EXPECT_EQ(TextoAMoneda(QString::fromUtf8(GetParam().texto)), GetParam().esperado) << GetParam().texto;
}

INSTANTIATE_TEST_SUITE_P(Casos, LecturaMoneda,
                         testing::Values(CasoMoneda{"1500", 15000000}, CasoMoneda{" 1234.5 ", 12345000},
                                         CasoMoneda{"10.123456", 101235},           // rounded to 4 decimals
                                         CasoMoneda{"10.12345", 101235},            // half away from zero
                                         CasoMoneda{"10.123449", 101234},           // only the fifth decimal counts
                                         CasoMoneda{"10.123449999", std::nullopt},  // past six decimals
                                         CasoMoneda{"-0.00005", -1}, CasoMoneda{".5", 5000}, CasoMoneda{"7.", 70000},
                                         CasoMoneda{"+0", 0}, CasoMoneda{"00000000000000000012.25", 122500},
                                         CasoMoneda{"9223372036854.7758", 92233720368547758},
                                         CasoMoneda{"", std::nullopt}, CasoMoneda{".", std::nullopt},
                                         CasoMoneda{"-", std::nullopt},
                                         CasoMoneda{"1,500.00", std::nullopt},  // never the desktop's grouping
                                         CasoMoneda{"1500,50", std::nullopt}, CasoMoneda{"1e3", std::nullopt},
                                         CasoMoneda{"1.2.3", std::nullopt}, CasoMoneda{"abc", std::nullopt},
                                         CasoMoneda{"100000000000000", std::nullopt}));  // beyond the currency's range

// ---------------------------------------------------------------- QR text

struct CasoTexto
{
    const char *nombre;
    // An empty seal asks for the 3.2 text. The total is text here and goes through TextoAMoneda
    // first, as a voucher's would.
    const char *emisor, *receptor, *total, *sello;
    QString esperado;
};

class TextoDelCbb : public testing::TestWithParam<CasoTexto>
{
};

TEST_P(TextoDelCbb, ComoLoEsperaElSat)
{
    const CasoTexto &c = GetParam();
    // The optional is dereferenced without a check, so the total of a new case must be one that
    // TextoAMoneda accepts.
    const QString texto = TextoCbb(QString::fromUtf8(c.emisor), QString::fromUtf8(c.receptor),
                                   *TextoAMoneda(QString::fromUtf8(c.total)), Uuid, QString::fromUtf8(c.sello), Sat);
    EXPECT_EQ(texto, c.esperado);
}

// "1234.5" is held as 12345000 and written with at least ten integer digits and six decimals,
// 0000001234.500000. As the amount keeps four decimals, the last two are zeros: "10.123456" gives
// 10.123500. Eleven integer digits are written whole, not cut. Of the long seal the last eight
// characters remain, ABCD1234, and a seal of one character goes in as it is.
INSTANTIATE_TEST_SUITE_P(
    Casos, TextoDelCbb,
    testing::Values(
        CasoTexto{"Cfdi32", "AAA010101AAA", "XAXX010101000", "1500", "",
                  QStringLiteral("?re=AAA010101AAA&rr=XAXX010101000&tt=0000001500.000000&id=") + Uuid},
        CasoTexto{"Cfdi33", "AAA010101AAA", "XAXX010101000", "1234.5", "MUIy85bMjr2K7CLZcjABCD1234",
                  Sat + QStringLiteral("/default.aspx?id=") + Uuid
                      + QStringLiteral("&re=AAA010101AAA&rr=XAXX010101000&tt=0000001234.500000&fe=ABCD1234")},
        CasoTexto{"Redondeo", "A", "B", "10.123456", "", QStringLiteral("?re=A&rr=B&tt=0000000010.123500&id=") + Uuid},
        CasoTexto{"Cero", "A", "B", "0", "", QStringLiteral("?re=A&rr=B&tt=0000000000.000000&id=") + Uuid},
        CasoTexto{"TotalLargoSinRelleno", "A", "B", "12345678901.25", "",
                  QStringLiteral("?re=A&rr=B&tt=12345678901.250000&id=") + Uuid},
        // An RFC's "&" is written "&amp;" (a bare one would end the value); "Ñ" goes in as it is.
        CasoTexto{"RfcConAmpersand", "H&E951128469", "E&Ñ831019M53", "1", "x",
                  Sat + QStringLiteral("/default.aspx?id=") + Uuid
                      + QStringLiteral("&re=H&amp;E951128469&rr=E&amp;Ñ831019M53&tt=0000000001.000000&fe=x")},
        CasoTexto{"Cfdi32ConAmpersand", "H&E951128469", "B", "1", "",
                  QStringLiteral("?re=H&amp;E951128469&rr=B&tt=0000000001.000000&id=") + Uuid}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(TextoCbb, UuidDeOtraLongitudEsRechazado)
{
    // Lengths 0, 35 and 37: empty, one short and one over.
    for (const QString &u : {QString(), Uuid.left(35), Uuid + QLatin1Char('0')}) {
        try {
            TextoCbb(QStringLiteral("A"), QStringLiteral("B"), 0, u, QString(), Sat);
            // Reached only when TextoCbb did not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "aceptó un UUID de " << u.size() << " caracteres";
        } catch (const ErrorCbb &e) {
            EXPECT_EQ(e.mensaje(), QStringLiteral("El UUID no tuvo la longitud correcta de 36"));
        }
    }
}

// ---------------------------------------------------------------- picture

// Whether the module at (columna, fila) of a picture drawn with `tam`-pixel
// modules is dark, judged at its centre (JPEG blurs the edges).
bool oscuro(const QImage &img, int columna, int fila, int tam)
{
    // With 10-pixel modules, column 6 is judged at x = 65. The module must lie inside the picture,
    // as pixel() needs valid coordinates.
    return qGray(img.pixel(columna * tam + tam / 2, fila * tam + tam / 2)) < 128;
}

struct CasoImagen
{
    const char *nombre;
    int largo;      // characters of the text
    // An upper bound: the symbol may come out with smaller modules when the text is long.
    int preferido;  // module size asked for
};

class ImagenQr : public testing::TestWithParam<CasoImagen>
{
};

TEST_P(ImagenQr, SimboloCompletoYLegible)
{
    const CasoImagen &c = GetParam();
    // The start of the link has 103 characters. A length of 95 therefore only cuts it, while 175
    // adds six blocks of 13 characters, up to 181, and cuts the last one.
    QString texto = Sat + QStringLiteral("/default.aspx?id=") + Uuid;
    while (texto.size() < c.largo)
        texto += QStringLiteral("&x=0123456789");
    texto.truncate(c.largo);

    const SimboloQr s = DibujaQr(texto, c.preferido);
    ASSERT_EQ(s.imagen.size(), QSize(LadoImagenCbb, LadoImagenCbb));
    // Never cut: the module size is the one asked for unless the symbol would
    // not fit, and then the largest that fits.
    EXPECT_LE(s.modulos * s.tamanoModulo, LadoImagenCbb);
    // The division rounds down, so modules times size cannot pass the side. A symbol of 177
    // modules, the largest QR has, gets at most 1200 / 177 = 6 pixels a module and fills 1062 of
    // the 1200.
    EXPECT_EQ(s.tamanoModulo, std::min(c.preferido, LadoImagenCbb / s.modulos));
    // The finder pattern sits in the top-left corner: no quiet zone.
    EXPECT_TRUE(oscuro(s.imagen, 0, 0, s.tamanoModulo));
    // The finder pattern is seven modules wide, so module 6 is its last dark one and module 7 the
    // light separator. A wrong module size or a shifted symbol would show here.
    EXPECT_TRUE(oscuro(s.imagen, 6, 6, s.tamanoModulo));
    EXPECT_FALSE(oscuro(s.imagen, 7, 0, s.tamanoModulo));
    EXPECT_EQ(qGray(s.imagen.pixel(0, 0)), 0);
    // Everything right of and below the symbol is white.
    const int fin = s.modulos * s.tamanoModulo;
    // When the modules fill the side exactly there is no margin, and pixel(fin, 0) would lie
    // outside the picture.
    if (fin < LadoImagenCbb) {
        EXPECT_EQ(s.imagen.pixel(fin, 0), 0xFFFFFFFFu);
        EXPECT_EQ(s.imagen.pixel(0, fin), 0xFFFFFFFFu);
    }
    // The grey picture of the JPEG, made from the modules, is the same
    // picture pixel for pixel.
    const QImage gris = GrisQr(ModulosQr(texto, c.preferido));
    ASSERT_EQ(gris.size(), s.imagen.size());
    int distintos = 0;
    for (int y = 0; y < gris.height(); ++y) {
        const uchar *g = gris.constScanLine(y);
        // Reads four bytes for each pixel, so the drawn picture must stay in a 32-bit format; the
        // grey one has one byte for each pixel. Both are walked row by row because QImage may pad
        // its rows.
        const auto *rgb = reinterpret_cast<const QRgb *>(s.imagen.constScanLine(y));
        for (int x = 0; x < gris.width(); ++x)
            distintos += g[x] != qGray(rgb[x]);
    }
    EXPECT_EQ(distintos, 0);
    // The skip comes after the checks of size and pixels, which therefore run without zbarimg.
    // Only the reading back is lost.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg no está instalado";
    EXPECT_EQ(LeeQr(s.imagen), texto);
}

INSTANTIATE_TEST_SUITE_P(Casos, ImagenQr,
                         testing::Values(CasoImagen{"Cfdi32", 95, ModuloCbb32}, CasoImagen{"Cfdi33", 175, ModuloCbb33},
                                         CasoImagen{"Largo", 400, ModuloCbb33},
                                         CasoImagen{"MuyLargo", 2000, ModuloCbb33}),
                         [](const auto &i) { return std::string(i.param.nombre); });

TEST(DibujaQr, TextoDemasiadoLargoEsUnError)
{
    // Lower-case letters need QR's byte mode, which holds 2953 bytes at most, so 3000 fit in no
    // version.
    EXPECT_THROW(DibujaQr(QString(3000, QLatin1Char('a')), ModuloCbb33), ErrorCbb);
}

TEST(GenerarImagen, JpegReemplazaElArchivoYSeLeeDeVuelta)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("recibo.jpg"));
    // The old content is longer than two bytes and begins with "zz", so the JPEG mark looked for
    // below can only come from the new picture. The second turn of the loop then replaces the JPEG
    // of the first.
    pruebas::Escribe(jpg, QByteArray(100000, 'z'));  // an older file of the same name

    struct Caso
    {
        QString sello;
        int modulo;
    };
    // The seal decides the module size as well as the text: an empty one gives the size of 3.2, a
    // present one that of 3.3.
    for (const Caso &c : {Caso{QString(), ModuloCbb32}, Caso{QStringLiteral("sello+/ABCD1234"), ModuloCbb33}}) {
        QImage directa;
        const QString texto = TGeneradorCBB(Sat).GenerarImagen(
            QStringLiteral("AAA010101AAA"), QStringLiteral("XAXX010101000"), 15000000, Uuid, jpg, c.sello, &directa);
        QFile f(jpg);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // FF D8 is the start-of-image marker that opens a JPEG.
        EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xD8", 2)) << "no es JPEG";
        f.close();
        const QImage leida(jpg);
        ASSERT_EQ(leida.size(), QSize(LadoImagenCbb, LadoImagenCbb));
        // The module size chosen by the version: dark module 6, light module 7.
        EXPECT_TRUE(oscuro(leida, 6, 3, c.modulo));
        EXPECT_FALSE(oscuro(leida, 7, 3, c.modulo));
        // The picture handed over directly must have the size of the one read from disk.
        EXPECT_EQ(directa.size(), leida.size());
        if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            EXPECT_EQ(LeeQr(leida), texto);
        }
    }
}

TEST(GenerarImagen, SinRutaNoEscribeNadaYEntregaLaImagen)
{
    QTemporaryDir dir;
    QImage img;
    // An empty path means no file; the caller gets the picture through the last argument.
    TGeneradorCBB(Sat).GenerarImagen(QStringLiteral("A"), QStringLiteral("B"), 0, Uuid, QString(), QString(), &img);
    EXPECT_EQ(img.size(), QSize(LadoImagenCbb, LadoImagenCbb));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(GenerarImagen, FallasSeInforman)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("viejo.jpg"));
    pruebas::Escribe(jpg, "anterior");
    // A wrong UUID stops everything before the file is touched.
    EXPECT_THROW(
        TGeneradorCBB(Sat).GenerarImagen(QStringLiteral("A"), QStringLiteral("B"), 0, Uuid.left(8), jpg, QString()),
        ErrorCbb);
    QFile f(jpg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content must be whole: the UUID is checked before the file is opened for writing,
    // since opening it first would already have emptied it.
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // A folder that does not exist.
    EXPECT_THROW(TGeneradorCBB(Sat).GenerarImagen(QStringLiteral("A"), QStringLiteral("B"), 0, Uuid,
                                                  dir.filePath(QStringLiteral("no/existe/qr.jpg")), QString()),
                 ErrorCbb);
}

// ---------------------------------------------------------------- verification link

struct CasoUrl
{
    const char *nombre;
    QString liga;
    std::optional<QString> esperada;  // fully encoded; nullopt: refused
};

class LigaAbrible : public testing::TestWithParam<CasoUrl>
{
};

TEST_P(LigaAbrible, SoloElServicioConfigurado)
{
    const std::optional<QUrl> u = UrlVerificacion(GetParam().liga, Sat);
    // Whether the link is accepted is compared first. After that, a refused link has no address to
    // look at and the test ends.
    ASSERT_EQ(u.has_value(), GetParam().esperada.has_value());
    if (!u)
        return;
    EXPECT_EQ(u->toString(QUrl::FullyEncoded), *GetParam().esperada);
    EXPECT_EQ(u->scheme(), QStringLiteral("https"));
    EXPECT_EQ(u->host(), QStringLiteral("verificacfdi.facturaelectronica.sat.gob.mx"));
    EXPECT_EQ(u->path(), QStringLiteral("/default.aspx"));
}

// The total is fixed at 73063300 ten-thousandths, which the link writes as 0000007306.330000.
QString liga(const char *emisor, const char *receptor, const char *sello)
{
    return TextoCbb(QString::fromUtf8(emisor), QString::fromUtf8(receptor), 73063300, Uuid, QString::fromUtf8(sello),
                    Sat);
}

// Made from Sat and Uuid, which must stay above it: objects of one file are initialised in the
// order they are defined.
const QString Servicio = Sat + QStringLiteral("/default.aspx?id=") + Uuid;

// "H&E" is already "H&amp;E" in the link, so its "&" and ";" are encoded once more to
// "H%26amp%3BE". The seal "xxmg5M+A==" leaves "mg5M+A==", encoded as "mg5M%2BA%3D%3D". An "&id=0"
// inside an RFC stays part of that value and makes no new key. The refused ones include a host
// that merely begins with the service's name, plain http, and a total that is not a number.
INSTANTIATE_TEST_SUITE_P(
    Casos, LigaAbrible,
    testing::Values(
        CasoUrl{"Normal", liga("AAA010101AAA", "XAXX010101000", "sello1234"),
                Servicio + QStringLiteral("&re=AAA010101AAA&rr=XAXX010101000&tt=0000007306.330000&fe=ello1234")},
        // '+' would read as a blank on the server; '&', '=' and 'Ñ' are encoded too.
        CasoUrl{
            "Codificada", liga("H&E951128469", "E&Ñ831019M53", "xxmg5M+A=="),
            Servicio
                + QStringLiteral(
                    "&re=H%26amp%3BE951128469&rr=E%26amp%3B%C3%91831019M53&tt=0000007306.330000&fe=mg5M%2BA%3D%3D")},
        // A document cannot send the browser elsewhere or add keys.
        CasoUrl{
            "RfcMalicioso", liga("X@evil.example/#", "Y&id=0&fe=1", "a?b#c"),
            Servicio
                + QStringLiteral(
                    "&re=X%40evil.example%2F%23&rr=Y%26amp%3Bid%3D0%26amp%3Bfe%3D1&tt=0000007306.330000&fe=a%3Fb%23c")},
        CasoUrl{"Cfdi32", QStringLiteral("?re=A&rr=B&tt=0000000001.000000&id=") + Uuid, std::nullopt},
        CasoUrl{"OtroServidor",
                QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx.evil.example/default.aspx?id=")
                    + Uuid + QStringLiteral("&re=A&rr=B&tt=0000000001.000000&fe=x"),
                std::nullopt},
        CasoUrl{"SinHttps",
                QStringLiteral("http://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=") + Uuid
                    + QStringLiteral("&re=A&rr=B&tt=0000000001.000000&fe=x"),
                std::nullopt},
        CasoUrl{"TotalNoNumerico", Servicio + QStringLiteral("&re=A&rr=B&tt=uno&fe=x"), std::nullopt},
        CasoUrl{"Vacia", QString(), std::nullopt}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(BaseVerificacion, SeConfiguraSoloConHttps)
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("cbb_cfg.txt"));
    struct Caso
    {
        QByteArray contenido;
        // After a refused line this is the SAT's address, the one in force before the file was
        // read.
        QString base;  // in force afterwards
        bool hayAviso;
    };
    // The key is found in capitals and with blanks around "=", other keys are passed over, the
    // port is kept and the final slash dropped. Plain http, a path or a user name is refused with
    // a notice. A file without the key changes nothing and gives no notice.
    const Caso casos[] = {
        {"otra=1\nVERIFICACION = https://pruebas.example:8443/ \n", QStringLiteral("https://pruebas.example:8443"),
         false},
        {"verificacion=http://pruebas.example\n", Sat, true},
        {"verificacion=https://pruebas.example/ruta\n", Sat, true},
        {"verificacion=https://usuario@pruebas.example\n", Sat, true},
        {"sin clave\n", Sat, false},
    };
    for (const Caso &c : casos) {
        // The address in force outlives the call, so each case starts again from the SAT's.
        // Otherwise the first case's server would still be there when a later one expects Sat.
        ASSERT_TRUE(FijaBaseVerificacion(Sat));
        pruebas::Escribe(cfg, c.contenido);
        EXPECT_EQ(CargaBaseVerificacion(cfg).isEmpty(), !c.hayAviso) << c.contenido.constData();
        EXPECT_EQ(BaseVerificacion(), c.base) << c.contenido.constData();
    }
    // The settings file is optional: when it is missing there is no notice.
    EXPECT_TRUE(CargaBaseVerificacion(dir.filePath(QStringLiteral("no-existe.txt"))).isEmpty());

    // The generator and the opener follow the base in force.
    ASSERT_TRUE(FijaBaseVerificacion(QStringLiteral("https://pruebas.example")));
    // Built without an address, the generator takes the one in force. The seal has exactly eight
    // characters, so it goes into the link whole.
    const QString texto = TGeneradorCBB().GenerarImagen(QStringLiteral("A"), QStringLiteral("B"), 0, Uuid, QString(),
                                                        QStringLiteral("12345678"));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("https://pruebas.example/default.aspx?id=")));
    ASSERT_TRUE(UrlVerificacion(texto).has_value());
    EXPECT_EQ(UrlVerificacion(texto)->host(), QStringLiteral("pruebas.example"));
    EXPECT_FALSE(UrlVerificacion(liga("A", "B", "x")).has_value());  // made for the SAT's host
    // Puts the shared address back, since the tests that run later in this process may use it.
    ASSERT_TRUE(FijaBaseVerificacion(Sat));
}

}  // namespace
