/*
 * Tests reading key=value lines, and saving and loading the mail and PDF settings. ArchivoClaves
 * is checked on lists in memory; the other tests use real files in a temporary folder, written
 * either by the save functions or as raw bytes. Round trips compare both the lines on disk and the
 * struct read back, while the raw bytes cover input that the save functions would not write.
 */
#include "shell/Configuracion.h"

#include "Utilidades.h"
#include "shell/ArchivoClaves.h"
#include "shell/TextoArchivo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CasoClave
{
    const char *nombre;
    QStringList lineas;
    QString clave;
    QString esperado;
};

void PrintTo(const CasoClave &c, std::ostream *os)
{
    *os << c.nombre;
}

class BuscaClave : public testing::TestWithParam<CasoClave>
{
};

TEST_P(BuscaClave, DaElValor)
{
    // The lines are handed over directly, so these cases depend on neither files nor encodings.
    EXPECT_EQ(ArchivoClaves(GetParam().lineas).valor(GetParam().clave), GetParam().esperado);
}

// The key is everything before the first equals sign, compared without regard to case, so "host "
// with its blank is another key. The value is everything after that sign, untouched: "asunto=a=b=
// " gives "a=b= ". A line without the sign is skipped, and a missing key gives an empty string.
INSTANTIATE_TEST_SUITE_P(Casos, BuscaClave,
                         testing::Values(CasoClave{"MayusculasSeEncuentran", {"HOST=smtp.x"}, "host", "smtp.x"},
                                         CasoClave{"BlancoAntesDelIgualNoEsLaClave", {"host =smtp.x"}, "host", ""},
                                         CasoClave{"ValorConIgualQuedaEntero", {"asunto=a=b= "}, "asunto", "a=b= "},
                                         CasoClave{"ValorSinRecortar", {"nombre=  Ana  "}, "nombre", "  Ana  "},
                                         CasoClave{"GanaLaPrimera", {"cc=1", "cc=2"}, "cc", "1"},
                                         CasoClave{"LineaSinIgualSeIgnora", {"cc", "cc=2"}, "cc", "2"},
                                         CasoClave{"PrefijoNoBasta", {"ccox=1", "cco=2"}, "cco", "2"},
                                         CasoClave{"FaltaDaVacio", {"host=x"}, "puerto", ""}),
                         [](const testing::TestParamInfo<CasoClave> &i) { return std::string(i.param.nombre); });

// GoogleTest builds a new fixture for each test, so each has its own folder and the repeated file
// names do not meet. The folder is deleted with the fixture.
class Archivos : public testing::Test
{
protected:
    QString ruta(const char *nombre) const { return dir_.filePath(QLatin1String(nombre)); }
    // A file that cannot be opened gives an empty array, in which a search for the password would
    // also find nothing. Callers therefore assert first that the save succeeded.
    QByteArray bytes(const char *nombre) const
    {
        QFile f(ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList lineas(const char *nombre) const
    {
        QStringList l;
        // EXPECT is needed here: the ASSERT macros return without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(LeeLineas(ruta(nombre), l));
        return l;
    }

    QTemporaryDir dir_;
};

TEST_F(Archivos, CorreoVuelveIgualSinLaContrasena)
{
    ConfigCorreo c;
    c.host = QStringLiteral("smtp.ejemplo.mx");
    c.puerto = QStringLiteral("587");
    c.usuario = QStringLiteral("nominas");
    c.password = QStringLiteral("s3creta=1");
    c.quien_envia = QStringLiteral("nominas@ejemplo.mx");
    c.nombre = QStringLiteral("Recursos Humanos");
    c.asunto = QStringLiteral("Recibo de Nómina");
    c.cc = QStringLiteral("a@x.mx");
    c.cco = QStringLiteral("b@x.mx");
    c.mostrar = true;
    ASSERT_TRUE(GuardaCorreo(ruta("mail_cfg.txt"), c));

    EXPECT_FALSE(bytes("mail_cfg.txt").contains("s3creta"));
    // The password key stays in its place with an empty value; the order of the lines is part of
    // the check.
    EXPECT_EQ(lineas("mail_cfg.txt"),
              (QStringList{"host=smtp.ejemplo.mx", "puerto=587", "usuario=nominas",
                           "password=", "quien_envia=nominas@ejemplo.mx", "nombre=Recursos Humanos",
                           "asunto=Recibo de Nómina", "cc=a@x.mx", "cco=b@x.mx", "mostrar=si"}));

    ConfigCorreo leida;
    // Filled beforehand to show that the empty value in the file replaces what the struct held
    // instead of leaving it.
    leida.password = QStringLiteral("previa");
    ASSERT_TRUE(CargaCorreo(ruta("mail_cfg.txt"), leida));
    EXPECT_TRUE(leida.mostrar);
    EXPECT_EQ(leida.asunto, c.asunto);
    EXPECT_EQ(leida.host, c.host);
    EXPECT_EQ(leida.cco, c.cco);
    EXPECT_EQ(leida.password, QString());
}

TEST_F(Archivos, CorreoAsciiQuedaEnAsciiPuro)
{
    ConfigCorreo c;
    c.host = QStringLiteral("smtp.x");
    c.asunto = QStringLiteral("Recibo de Nomina");
    ASSERT_TRUE(GuardaCorreo(ruta("mail_cfg.txt"), c));
    const QByteArray b = bytes("mail_cfg.txt");
    // The cast matters where char is signed: byte 0xEF would be -17, pass as below 0x80 and hide a
    // byte order mark.
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
    EXPECT_TRUE(b.endsWith("mostrar=no\r\n"));
}

TEST_F(Archivos, CorreoValorConSaltoNoInventaClaves)
{
    ConfigCorreo c;
    c.asunto = QStringLiteral("Hola\r\nhost=intruso");
    ASSERT_TRUE(GuardaCorreo(ruta("mail_cfg.txt"), c));
    ConfigCorreo leida;
    ASSERT_TRUE(CargaCorreo(ruta("mail_cfg.txt"), leida));
    EXPECT_EQ(leida.host, QString());
    // Carriage return and line feed each become one blank, hence the two blanks. The injected text
    // stays inside the asunto value, and host remains empty.
    EXPECT_EQ(leida.asunto, QStringLiteral("Hola  host=intruso"));
}

TEST_F(Archivos, CorreoDeVersionesAnteriores)
{
    // Written by hand on Windows: ANSI code page, capital keys, password in clear.
    pruebas::Escribe(ruta("mail_cfg.txt"),
                     "HOST=smtp.x\r\npassword=vieja\r\nasunto=Recibo de N\xF3mina\r\nMostrar=Si\r\n");
    ConfigCorreo c;
    ASSERT_TRUE(CargaCorreo(ruta("mail_cfg.txt"), c));
    EXPECT_EQ(c.host, QStringLiteral("smtp.x"));
    // Saving leaves the password out, but loading still accepts one that the file holds. Keys and
    // the "Si" of the flag are read in either case.
    EXPECT_EQ(c.password, QStringLiteral("vieja"));
    EXPECT_EQ(c.asunto, QStringLiteral("Recibo de Nómina"));
    EXPECT_TRUE(c.mostrar);
}

TEST_F(Archivos, FaltaElArchivoNoTocaNada)
{
    ConfigCorreo c;
    c.host = QStringLiteral("queda");
    EXPECT_FALSE(CargaCorreo(ruta("mail_cfg.txt"), c));
    EXPECT_EQ(c.host, QStringLiteral("queda"));

    ConfigPdf p;
    EXPECT_FALSE(CargaPdf(ruta("pdf_cfg.txt"), p));
    // With no file the struct keeps its initial values, here a height of 100 and alignment 1.
    EXPECT_EQ(p.altura, QStringLiteral("100"));
    EXPECT_EQ(p.alinear, 1);
}

TEST_F(Archivos, PdfEscribeSoloLoQueHay)
{
    ConfigPdf c;
    c.regimen = true;
    c.sdi = true;
    c.rfc = QStringLiteral("AAA010101AAA");
    c.logo = QStringLiteral("   ");  // blanks only: no logo
    ASSERT_TRUE(GuardaPdf(ruta("pdf_cfg.txt"), c));
    // Without a logo its own line and the three for height, width and alignment are all left out;
    // the flags are written even when they are zero.
    EXPECT_EQ(lineas("pdf_cfg.txt"), (QStringList{"regimen=1", "formapago=0", "metodopago=0", "cantidad_con_letra=0",
                                                  "sbase=0", "sdi=1", "fecini=0", "rfc=AAA010101AAA"}));

    c.logo = QStringLiteral("/home/ana/logo.png");
    c.altura = QStringLiteral("80");
    c.ancho = QStringLiteral("120");
    c.alinear = 2;
    ASSERT_TRUE(GuardaPdf(ruta("pdf_cfg.txt"), c));
    const QStringList l = lineas("pdf_cfg.txt");
    // Seven flags and the rfc fill indexes 0 to 7, so the logo block starts at 8.
    EXPECT_EQ(l.mid(8), (QStringList{"logo=/home/ana/logo.png", "altura=80", "ancho=120", "alinear=2"}));

    ConfigPdf leida;
    ASSERT_TRUE(CargaPdf(ruta("pdf_cfg.txt"), leida));
    EXPECT_TRUE(leida.regimen);
    EXPECT_FALSE(leida.formapago);
    EXPECT_TRUE(leida.sdi);
    EXPECT_EQ(leida.rfc, c.rfc);
    EXPECT_EQ(leida.logo, c.logo);
    EXPECT_EQ(leida.altura, QStringLiteral("80"));
    EXPECT_EQ(leida.ancho, QStringLiteral("120"));
    EXPECT_EQ(leida.LogoAlinea(), QStringLiteral("right"));
}

struct CasoPdf
{
    const char *nombre;
    QByteArray archivo;
    QString altura;
    int alinear;
};

void PrintTo(const CasoPdf &c, std::ostream *os)
{
    *os << c.nombre;
}

class LeePdf : public testing::TestWithParam<CasoPdf>
{
};

TEST_P(LeePdf, LogoYAlineacion)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("pdf_cfg.txt"));
    pruebas::Escribe(ruta, GetParam().archivo);
    // A new struct for each case, so an expected 100 or 1 can be the initial value left in place.
    ConfigPdf c;
    ASSERT_TRUE(CargaPdf(ruta, c));
    EXPECT_EQ(c.altura, GetParam().altura);
    EXPECT_EQ(c.alinear, GetParam().alinear);
}

// With a logo the height is taken as it stands, and a missing altura line gives an empty string,
// not 100. The alignment is checked: 0 is accepted, while 7, a word or a missing line gives 1.
INSTANTIATE_TEST_SUITE_P(Casos, LeePdf,
                         testing::Values(
                             // Without a logo its size and alignment keep the form's values.
                             CasoPdf{"SinLogoNoLeeMedidas", "logo=\r\naltura=50\r\nalinear=2\r\n", "100", 1},
                             CasoPdf{"ConLogo", "logo=l.png\r\naltura=50\r\nalinear=0\r\n", "50", 0},
                             CasoPdf{"AlinearNoNumerico", "logo=l.png\r\naltura=50\r\nalinear=derecha\r\n", "50", 1},
                             CasoPdf{"AlinearFueraDeRango", "logo=l.png\r\nalinear=7\r\n", "", 1},
                             CasoPdf{"AlinearVacio", "logo=l.png\r\n", "", 1}),
                         [](const testing::TestParamInfo<CasoPdf> &i) { return std::string(i.param.nombre); });

}  // namespace
