/*
 * Tests decoding the bytes of a text file and reading and writing files as lists of lines.
 * Encoding cases call DecodificaTexto on bytes in memory; line-ending cases pass through a
 * temporary file and LeeLineas. The EscribeLineas tests check the exact bytes on disk, then read
 * them back to show that writer and reader agree.
 */
#include "shell/TextoArchivo.h"

#include "Utilidades.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opened without the Text flag, so Qt does not translate line endings and the tests see the real
// bytes.
QByteArray LeeBytes(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CasoCodificacion
{
    const char *nombre;
    QByteArray bytes;
    QString esperado;
};

void PrintTo(const CasoCodificacion &c, std::ostream *os)
{
    *os << c.nombre;
}

class Decodifica : public testing::TestWithParam<CasoCodificacion>
{
};

TEST_P(Decodifica, LeeElTextoOriginal)
{
    EXPECT_EQ(DecodificaTexto(GetParam().bytes), GetParam().esperado);
}

// The euro sign tells Windows-1252, where it is byte 0x80, from Latin-1, where that byte is a
// control character.
const QString kNomina = QStringLiteral("Recibo de Nómina €");

// A byte order mark decides the encoding and is removed from the text. Without one, valid UTF-8 is
// taken as such and anything else as Windows-1252. In the UTF-16 rows the digit 1 is written \x31,
// because a plain 1 after \x00 would be read as part of that escape; the literal macro keeps the
// embedded zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Marcas, Decodifica,
    testing::Values(
        CasoCodificacion{"Utf8ConMarca", QByteArrayLiteral("\xEF\xBB\xBF") + kNomina.toUtf8(), kNomina},
        CasoCodificacion{"Utf16LE", QByteArrayLiteral("\xFF\xFE\xF3\x00=\x00\x31\x00"), QStringLiteral("ó=1")},
        CasoCodificacion{"Utf16BE", QByteArrayLiteral("\xFE\xFF\x00\xF3\x00=\x00\x31"), QStringLiteral("ó=1")},
        CasoCodificacion{"Utf8SinMarca", kNomina.toUtf8(), kNomina},
        // 0xF3 alone is not UTF-8: the file is in the Windows code page.
        CasoCodificacion{"Cp1252", QByteArrayLiteral("Recibo de N\xF3mina \x80"), kNomina},
        CasoCodificacion{"Cp1252ComillasTipograficas", QByteArrayLiteral("\x93Se\xF1or\x94"),
                         QStringLiteral("“Señor”")},
        CasoCodificacion{"Ascii", QByteArrayLiteral("host=smtp"), QStringLiteral("host=smtp")}),
    [](const testing::TestParamInfo<CasoCodificacion> &i) { return std::string(i.param.nombre); });

struct CasoLineas
{
    const char *nombre;
    QByteArray bytes;
    QStringList esperado;
};

void PrintTo(const CasoLineas &c, std::ostream *os)
{
    *os << c.nombre;
}

class Lineas : public testing::TestWithParam<CasoLineas>
{
};

TEST_P(Lineas, SeparaLosFinalesDeLinea)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("a.txt"));
    pruebas::Escribe(ruta, GetParam().bytes);
    // The leftover line shows that LeeLineas replaces the list instead of adding to it.
    QStringList lineas{QStringLiteral("basura previa")};
    ASSERT_TRUE(LeeLineas(ruta, lineas));
    EXPECT_EQ(lineas, GetParam().esperado);
}

// A CR LF pair counts as one ending, and LF or CR alone also ends a line. An ending at the close
// of the file adds no empty line, so "a\r\n" gives one line, but a blank line in between is kept.
INSTANTIATE_TEST_SUITE_P(Finales, Lineas,
                         testing::Values(CasoLineas{"Mezclados", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                                         CasoLineas{"FinalNoAgregaLinea", "a\r\n", {"a"}},
                                         CasoLineas{"LineaVaciaIntermedia", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                                         CasoLineas{"Vacio", "", {}},
                                         CasoLineas{"MarcaNoEsTexto", "\xEF\xBB\xBFx=1\r\n", {"x=1"}}),
                         [](const testing::TestParamInfo<CasoLineas> &i) { return std::string(i.param.nombre); });

TEST(EscribeLineas, AsciiPuroConCrLf)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(EscribeLineas(ruta, {QStringLiteral("host=x"), QString(), QStringLiteral("b=2")}));
    // An empty string becomes a blank line, the last line is ended too, and plain ASCII gets no
    // byte order mark.
    EXPECT_EQ(LeeBytes(ruta), QByteArrayLiteral("host=x\r\n\r\nb=2\r\n"));
}

TEST(EscribeLineas, TextoAcentuadoVuelveIgual)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.txt"));
    const QStringList escritas{QStringLiteral("asunto=Recibo de Nómina"), QStringLiteral("nombre=Peña €")};
    ASSERT_TRUE(EscribeLineas(ruta, escritas));
    // Text outside ASCII brings the UTF-8 mark, so the reader does not have to infer the encoding.
    EXPECT_TRUE(LeeBytes(ruta).startsWith("\xEF\xBB\xBF"));
    QStringList leidas;
    ASSERT_TRUE(LeeLineas(ruta, leidas));
    EXPECT_EQ(leidas, escritas);
}

TEST(EscribeLineas, FallaConMotivoYSinTocarNada)
{
    QTemporaryDir dir;
    // The parent folder is missing, and the writer must report that instead of creating it.
    const QString ruta = dir.filePath(QStringLiteral("no/existe/a.txt"));
    QString error;
    EXPECT_FALSE(EscribeLineas(ruta, {QStringLiteral("x=1")}, &error));
    EXPECT_TRUE(error.contains(ruta)) << error.toStdString();

    QStringList lineas{QStringLiteral("queda")};
    EXPECT_FALSE(LeeLineas(ruta, lineas, &error));
    EXPECT_EQ(lineas, QStringList{QStringLiteral("queda")});
}

}  // namespace
