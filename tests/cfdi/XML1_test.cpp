/*
 * Loads XML from memory and from disk through XML1, then checks the node tree it exposes and the
 * Spanish text of each failure. The disk cases write a broken file with Escribe, or name a path
 * that cannot be read, and catch the ErrorXml thrown by cargaArchivo. The reason alone comes from
 * motivo, while what and TextoError put the path before it. The last test feeds TextoError
 * hand-made errors, with and without a path of their own.
 */
#include "cfdi/XML1.h"

#include "shell/ArchivoEntrada.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

TEST(XML1, HijosSinEspaciosNiEntidades)
{
    XML1 x;
    x.cargaMemoria("<a:r xmlns:a='u' v='' w='1'>\n  <a:c/>\n  <!--k-->\n  <b>t</b>\n</a:r>");
    NodoXml r = x.documentElement();
    // The name is compared with its prefix, so the bare local name does not match.
    EXPECT_TRUE(r.es("a:r"));
    EXPECT_FALSE(r.es("r"));
    // The element <a:c/>, the comment and <b> count as children; the four runs of white space
    // around them do not.
    EXPECT_EQ(r.numHijos(), 3);
    // An empty attribute is present with an empty value, and value() would throw if it were taken
    // for a missing one. The next check shows the missing case, which has no value at all.
    EXPECT_EQ(r.atributo("v").value(), QString());
    EXPECT_FALSE(r.atributo("x").has_value());
    EXPECT_EQ(r.primerHijo().nombre(), QStringLiteral("a:c"));
}

namespace {

// Closing happens when f goes out of scope, so the bytes are on disk before the caller loads the
// file. A failed ASSERT_TRUE returns only from this helper: the calling test goes on, with the
// failure recorded.
void Escribe(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

}  // namespace

// Whatever keeps a file from loading, the clerk reads one Spanish reason,
// with the line of a parse error, and the path only once: "ruta: motivo".
TEST(XML1, MotivosEnEspanolConLaRutaUnaVez)
{
    QTemporaryDir dir;
    const struct
    {
        const char *nombre;
        // Raw bytes rather than text, so that a case can hold invalid UTF-8. The Latin-1 literal
        // is split after \xf1 because the following "a" would otherwise be read as another hex
        // digit.
        QByteArray datos;
        QString motivo;
    } casos[] = {
        {"vacío", "", QStringLiteral("el archivo está vacío")},
        {"solo blancos", " \r\n\t\n", QStringLiteral("el archivo está vacío")},
        {"no es XML", "Recibo de nómina",
         QStringLiteral("XML mal formado en la línea 1: no se encontró la etiqueta inicial del documento; el archivo "
                        "no parece XML")},
        {"cortado a media etiqueta", "<a>\n<b x=\"1",
         QStringLiteral("XML mal formado en la línea 2: el archivo está incompleto: termina a media etiqueta")},
        {"cortado antes de cerrar", "<a>\n<b/>\n",
         QStringLiteral(
             "XML mal formado en la línea 3: el archivo está incompleto: termina antes de cerrar la etiqueta <a>")},
        {"Latin-1 declarado UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a n=\"Pe\xf1"
         "a\"/>",
         QStringLiteral(
             "XML mal formado en la línea 2: el texto no está codificado en UTF-8 (¿guardado como Latin-1 o ANSI?)")},
        {"etiqueta cruzada", "<a>\n<b></a>",
         QStringLiteral("XML mal formado en la línea 2: la etiqueta <b> de la línea 2 se cierra con </a>")},
        {"entidad sin declarar", "<a>&nbsp;</a>",
         QStringLiteral("XML mal formado en la línea 1: usa la entidad &nbsp;, que no está declarada")},
        {"atributo repetido", "<a x=\"1\" x=\"2\"/>",
         QStringLiteral("XML mal formado en la línea 1: el atributo \"x\" aparece dos veces en la misma etiqueta")},
        {"codificación desconocida", "<?xml version=\"1.0\" encoding=\"chafa\"?><a/>",
         QStringLiteral(
             "XML mal formado en la línea 1: el archivo declara la codificación \"chafa\", que no se reconoce")},
        {"dos raíces", "<a/>\n<b/>",
         QStringLiteral("XML mal formado en la línea 2: hay contenido después del cierre del elemento raíz")},
        {"& suelto en un valor", "<a n=\"A & B\"/>",
         QStringLiteral("XML mal formado en la línea 1: falta un nombre válido de etiqueta o de entidad (un \"&\" "
                        "suelto se escribe &amp;)")},
    };
    // One object serves every load below, so a failed load must leave it able to take the next
    // file and report that file's own reason.
    XML1 x;
    for (const auto &c : casos) {
        const QString ruta = dir.filePath(QString::fromUtf8(c.nombre) + QStringLiteral(".xml"));
        Escribe(ruta, c.datos);
        try {
            x.cargaArchivo(ruta);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.nombre << ": se cargó";
        } catch (const ErrorXml &e) {
            EXPECT_EQ(e.motivo(), c.motivo) << c.nombre;
            // The bytes of what() are UTF-8, and the exact comparison also proves that the path
            // appears just once.
            EXPECT_EQ(QString::fromUtf8(e.what()), ruta + QStringLiteral(": ") + c.motivo) << c.nombre;
        }
    }

    // What keeps it from being opened at all.
    const QString ilegible = dir.filePath(QStringLiteral("ilegible.xml"));
    Escribe(ilegible, "<a/>");
    // An empty set removes every permission, the owner's included, which makes opening fail
    // although the file exists and holds valid XML.
    QFile::setPermissions(ilegible, QFileDevice::Permissions());
    const struct
    {
        QString ruta;
        QString motivo;
    } entradas[] = {
        {dir.filePath(QStringLiteral("no-existe.xml")), QStringLiteral("el archivo no existe")},
        {dir.path(), QStringLiteral("es una carpeta, no un archivo")},
        {ilegible, QStringLiteral("no hay permiso para leer el archivo")},
    };
    for (const auto &c : entradas) {
        // Root bypasses permission bits, so the load would succeed and the case would fail for no
        // fault of the loader.
        if (c.ruta == ilegible && ::geteuid() == 0) {
            std::printf("[ omitido ] permisos: root lee cualquier archivo\n");
            continue;
        }
        try {
            x.cargaArchivo(c.ruta);
            ADD_FAILURE() << c.ruta.toStdString() << ": se cargó";
        } catch (const ErrorXml &e) {
            EXPECT_EQ(e.motivo(), c.motivo);
            // With no path argument, TextoError still shows the one the error carries.
            EXPECT_EQ(TextoError(e), c.ruta + QStringLiteral(": ") + c.motivo);
        }
    }
}

// A caller that knows the path adds it once, whether the error already
// carries it or not; an error of another kind keeps its own text.
TEST(XML1, TextoErrorNoRepiteLaRuta)
{
    // Three kinds of error: one that carries its path, one that has only a reason, and a standard
    // exception that knows nothing of paths.
    const ErrorXml conRuta(QStringLiteral("/a/r.xml"), QStringLiteral("el archivo está vacío"));
    const ErrorEntrada sinRuta(QStringLiteral("el archivo no existe"));
    const std::runtime_error otro("algo falló");
    // The path passed in equals the one inside the error, so it must not be put in front a second
    // time.
    EXPECT_EQ(TextoError(conRuta, QStringLiteral("/a/r.xml")), QStringLiteral("/a/r.xml: el archivo está vacío"));
    EXPECT_EQ(TextoError(sinRuta, QStringLiteral("/a/r.xml")), QStringLiteral("/a/r.xml: el archivo no existe"));
    EXPECT_EQ(TextoError(sinRuta), QStringLiteral("el archivo no existe"));
    EXPECT_EQ(TextoError(otro, QStringLiteral("/a/r.xml")), QStringLiteral("/a/r.xml: algo falló"));
    // MotivoError leaves the path out even when the error has one.
    EXPECT_EQ(MotivoError(conRuta), QStringLiteral("el archivo está vacío"));
}
