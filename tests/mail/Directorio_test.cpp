/*
 * Checks the mail directory, a text of comma-separated lines that pairs an RFC with an e-mail
 * address, and the rules for the addresses themselves. The cases climb from splitting one line
 * into fields, through looking up an RFC over many lines, to reading and saving the file in its
 * own encoding. The last test covers what is accepted as a mailbox, in which form it comes back,
 * and how a list of several is split. The file tests work in a temporary directory that disappears
 * with its object.
 */
#include "mail/Direcciones.h"
#include "mail/Directorio.h"

#include "Utilidades.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PartirCampos, ReglasDeSeparacion)
{
    // Fields come back trimmed, and one holding only spaces counts as empty. An unclosed quote
    // protects the commas up to the end of the line, and an empty line gives no fields at all.
    const struct
    {
        const char *linea;
        QStringList campos;
    } casos[] = {
        {"RFC,E-mail,Nombre(s)", {"RFC", "E-mail", "Nombre(s)"}},
        {"  AAA010101AAA ,  a@b.mx ,Juan", {"AAA010101AAA", "a@b.mx", "Juan"}},
        // Empty fields are dropped: the name moves up into the address's place.
        {"AAA010101AAA,,Juan Perez", {"AAA010101AAA", "Juan Perez"}},
        {"AAA010101AAA,   ,Juan", {"AAA010101AAA", "Juan"}},
        // Commas inside quotes stay; the quotes stay part of the field.
        {"X,\"Perez, Juan\",'a,b'", {"X", "\"Perez, Juan\"", "'a,b'"}},
        {"X,\"sin cierre, y mas", {"X", "\"sin cierre, y mas"}},
        {"", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PartirCampos(QString::fromUtf8(c.linea)), c.campos) << c.linea;
}

// The RFC is matched without regard to case or surrounding spaces, so the lower-case indented line
// answers to GOMJ850312AB1. The line that decides is the first with a usable address, not simply
// the first with the RFC.
TEST(BuscaEmail, PrimeraLineaDelRfcDecide)
{
    const QStringList dir{
        QStringLiteral("RFC,E-mail,Nombre(s)"),
        QStringLiteral(""),
        QStringLiteral("  gomj850312ab1,jose@empresa.mx,José Gómez  "),
        QStringLiteral("SINA850312AB1,sin-arroba,Sin Arroba"),
        QStringLiteral("SINA850312AB1,otro@empresa.mx,Repetido"),
        QStringLiteral("INIC850312AB1,@empresa.mx,Arroba al inicio"),
        QStringLiteral("VACI850312AB1,,Nombre Vacio"),
        QStringLiteral("SOLO850312AB1"),
    };
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("GOMJ850312AB1")), QStringLiteral("jose@empresa.mx"));
    // A line of the RFC without an address does not hide a later one that has it.
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("SINA850312AB1")), QStringLiteral("otro@empresa.mx"));
    // An "@" in first position is not enough. QString compares null and empty as equal, so these
    // checks accept either as "not found".
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("INIC850312AB1")), QString());
    // The name moved into the address's place, and it has no "@".
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("VACI850312AB1")), QString());
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("SOLO850312AB1")), QString());
    // An unknown RFC gives the same empty result as a known one without an address; the caller
    // cannot tell them apart.
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("NOES850312AB1")), QString());
    // The header line is not skipped.
    EXPECT_EQ(BuscaEmail(dir, QStringLiteral("rfc")), QString());
}

TEST(Directorio, GuardarDevuelveLaCodificacionLeida)
{
    QTemporaryDir tmp;
    const QString ruta = tmp.filePath(QStringLiteral("dir.txt"));
    const QString nombre = QStringLiteral("GOMJ850312AB1,jose@empresa.mx,José Peña");
    // The ANSI literal is split after \xF1 because the following "a" is a hex digit and would be
    // taken into the escape.
    const struct
    {
        const char *caso;
        QByteArray bytes;
        CodificacionDirectorio codificacion;
    } casos[] = {
        {"ANSI",
         QByteArray("RFC,E-mail,Nombre(s)\r\nGOMJ850312AB1,jose@empresa.mx,Jos\xE9 Pe\xF1"
                    "a\r\n"),
         CodificacionDirectorio::Ansi},
        {"UTF-8 con marca", "\xEF\xBB\xBFRFC,E-mail,Nombre(s)\r\n" + nombre.toUtf8() + "\r\n",
         CodificacionDirectorio::Utf8Marca},
        {"UTF-16LE",
         [&] {
             const QString t = QStringLiteral("RFC,E-mail,Nombre(s)\r\n") + nombre + QStringLiteral("\r\n");
             // utf16() exposes the host's byte order, so these bytes are UTF-16LE only on a
             // little-endian machine. Each code unit takes two bytes, hence size() * 2.
             return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
         }(),
         CodificacionDirectorio::Utf16LE},
    };
    for (const auto &c : casos) {
        pruebas::Escribe(ruta, c.bytes);
        QStringList lineas;
        CodificacionDirectorio cod{};
        ASSERT_TRUE(LeeDirectorio(ruta, lineas, cod)) << c.caso;
        EXPECT_EQ(cod, c.codificacion) << c.caso;
        // Neither the byte order mark nor the final line break may leave a trace in the lines.
        EXPECT_EQ(lineas, (QStringList{QStringLiteral("RFC,E-mail,Nombre(s)"), nombre})) << c.caso;
        // With the old file gone, the bytes compared below can only come from the save.
        QFile::remove(ruta);
        ASSERT_TRUE(GuardaDirectorio(ruta, lineas, cod)) << c.caso;
        QFile f(ruta);
        // Opened without QIODevice::Text, so that "\r\n" is compared untranslated.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << c.caso;
    }
}

TEST(Directorio, UnNombreQueWindows1252NoTieneNoSePierde)
{
    QTemporaryDir tmp;
    const QString ruta = tmp.filePath(QStringLiteral("dir.txt"));
    const QStringList lineas{QStringLiteral("RFC,E-mail,Nombre(s)"), QStringLiteral("X,x@y.mx,Łukasz Żółć")};
    CodificacionDirectorio cod = CodificacionDirectorio::Ansi;  // typed in the window
    ASSERT_TRUE(GuardaDirectorio(ruta, lineas, cod));
    // Saving updates the encoding passed in: "Ł" has no place in Windows-1252, so the file becomes
    // UTF-8 with a mark.
    EXPECT_EQ(cod, CodificacionDirectorio::Utf8Marca);
    QStringList leidas;
    ASSERT_TRUE(LeeDirectorio(ruta, leidas, cod));
    EXPECT_EQ(leidas, lineas);
}

TEST(NormalizaCorreo, SoloUnBuzonBienFormado)
{
    const struct
    {
        const char *texto;
        const char *correo;  // nullptr: refused
    } casos[] = {
        {"jose@empresa.mx", "jose@empresa.mx"},
        {"jose.luis+nomina@sub.empresa.com.mx", "jose.luis+nomina@sub.empresa.com.mx"},
        {"o'brien@empresa.mx", "o'brien@empresa.mx"},
        {"a@[192.168.0.1]", "a@[192.168.0.1]"},
        {"a@[IPv6:2001:db8::1]", "a@[IPv6:2001:db8::1]"},
        // Non-ASCII local part travels as it is (SMTPUTF8); a domain with
        // accents in its ASCII form.
        {"josé@ejemplo.mx", "josé@ejemplo.mx"},
        {"ana@compañía.mx", "ana@xn--compaa-7va5a.mx"},
        // The whole field quoted: "a@b.mx"@... is not what the clerk meant.
        {"\"a@b.mx\"", nullptr},
        {"\"juan perez\"@empresa.mx", nullptr},
        {"a@b.mx c@d.mx", nullptr},
        {"José <jose@empresa.mx>", nullptr},
        {"a@@b.mx", nullptr},
        {"a@b@c.mx", nullptr},
        {".a@b.mx", nullptr},
        {"a..b@b.mx", nullptr},
        {"a.@b.mx", nullptr},
        {"@b.mx", nullptr},
        {"a@", nullptr},
        {"a@-b.mx", nullptr},
        {"a@b-.mx", nullptr},
        {"a@b..mx", nullptr},
        {"a@b.mx.", nullptr},
        {"a@[300.1.1.1]", nullptr},
        {"a@[1.2.3]", nullptr},
        {"a(comentario)@b.mx", nullptr},
        {"a@b.mx\r\nRCPT TO:<x@y.mx>", nullptr},
    };
    for (const auto &c : casos) {
        const auto n = NormalizaCorreo(QString::fromUtf8(c.texto));
        // value_or keeps a wrong refusal readable in the failure message. In the other branch n is
        // dereferenced only when the check fails, which is when it holds a value.
        if (c.correo)
            EXPECT_EQ(n.value_or(QStringLiteral("(rechazado)")), QString::fromUtf8(c.correo)) << c.texto;
        else
            EXPECT_FALSE(n.has_value()) << c.texto << " -> " << n->toStdString();
    }
    // The part before the "@" may have 64 characters: 65 are refused, and mid(1) drops one to land
    // on the limit.
    const QString largo = QString(65, u'a') + QStringLiteral("@b.mx");
    EXPECT_FALSE(NormalizaCorreo(largo).has_value());
    EXPECT_EQ(NormalizaCorreo(largo.mid(1)), largo.mid(1));
    EXPECT_TRUE(CorreoUtf8(QStringLiteral("josé@ejemplo.mx")));
    EXPECT_FALSE(CorreoUtf8(QStringLiteral("ana@xn--compaa-7va5a.mx")));
    // Both ";" and "," separate; spaces are trimmed, empty pieces are dropped and the order is
    // kept.
    EXPECT_EQ(ListaDeCorreos(QStringLiteral(" a@b.mx; c@d.mx ,,e@f.mx ;")),
              (QStringList{QStringLiteral("a@b.mx"), QStringLiteral("c@d.mx"), QStringLiteral("e@f.mx")}));
}
