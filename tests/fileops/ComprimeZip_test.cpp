// Copy and zip over real folders: never overwriting, same-name entries,
// entry names, adding to an archive, missing and corrupt files, cancel.
// Archives are checked with libzip and, where installed, with unzip.

#include "Utilidades.h"

#include "fileops/ComprimeZip.h"
#include "fileops/CopiaArchivos.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/RutaBytes.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Returns the path so that a file can be made and named in one expression. The fixture relies on
// missing folders being created, as nothing else makes "uno" or "dos".
QString escribe(const QString &ruta, const QByteArray &bytes)
{
    pruebas::Escribe(ruta, bytes);
    return ruta;
}

QByteArray lee(const QString &ruta)
{
    // A file that cannot be opened gives the same empty result as an empty file, so comparisons
    // should be with content that is not empty.
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Entry name -> contents, read back with libzip; empty when it does not open.
std::map<QString, QByteArray> entradas(const QString &archivo)
{
    // A map keeps one value per name, so two entries with the same name would show as one, with
    // the later content. Its size counts distinct names, not entries.
    std::map<QString, QByteArray> r;
    int error = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks on opening. An archive that fails
    // them gives an empty map, which the callers' comparisons then report.
    zip_t *z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z)
        return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // Sized from the entry's uncompressed length, so a single read takes in the whole content.
        QByteArray datos(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        // Names are decoded as UTF-8. A name stored in other bytes would be altered here, which is
        // why the Latin-1 test reads the raw names itself.
        r[QString::fromUtf8(st.name)] = datos;
    }
    // Closes the archive without writing anything, so looking at it cannot change it.
    zip_discard(z);
    return r;
}

QStringList nombres(const std::map<QString, QByteArray> &e)
{
    // The names come out sorted, as the map orders its keys. Expected lists must be alphabetical:
    // otro.xml comes before recibo.xml even when it was packed later.
    QStringList n;
    for (const auto &[k, v] : e)
        n << k;
    return n;
}

// What is left beside the archive besides the files the test made.
QStringList restos(const QString &carpeta)
{
    // Hidden is required, because names starting with a dot are otherwise left out of the listing.
    // The second pattern needs something after ".zip.", so a finished r.zip does not count as a
    // leftover.
    return QDir(carpeta).entryList({QStringLiteral(".vexilo-zip-*"), QStringLiteral("*.zip.*")},
                                   QDir::Files | QDir::Hidden);
}

class ArchivosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The first two files share a name in different folders but differ in content, so reading
        // the result tells which of them won.
        a = escribe(dir.filePath(QStringLiteral("uno/recibo.xml")), "<a/>");
        b = escribe(dir.filePath(QStringLiteral("dos/recibo.xml")), "<b/>");
        c = escribe(dir.filePath(QStringLiteral("dos/otro.xml")), "<c/>");
        QDir().mkpath(dir.filePath(QStringLiteral("salida")));
    }
    QString salida(const QString &nombre) const { return dir.filePath(QStringLiteral("salida/") + nombre); }

    QTemporaryDir dir;
    QString a, b, c;
};

// ---- Copy --------------------------------------------------------------------

TEST_F(ArchivosTest, CopiaNoSobrescribeYCuentaLoQueNoCopio)
{
    const QString destino = dir.filePath(QStringLiteral("salida"));
    escribe(destino + QStringLiteral("/otro.xml"), "ya estaba");
    const QString falta = dir.filePath(QStringLiteral("no-existe.xml"));
    // Order decides the outcome: a arrives first and takes recibo.xml, so b finds the name in use.
    // Passing b first would leave "<b/>" in the folder.
    const ResultadoCopia r = CopiaArchivos({a, b, c, falta}, destino);
    EXPECT_EQ(r.copiados, 1);
    EXPECT_EQ(r.noCopiados, 3);  // b: same name as a; c: was there; falta: missing
    EXPECT_EQ(lee(destino + QStringLiteral("/recibo.xml")), "<a/>");
    EXPECT_EQ(lee(destino + QStringLiteral("/otro.xml")), "ya estaba");
    EXPECT_FALSE(QFile::exists(destino + QStringLiteral("/no-existe.xml")));
    // The log has a line for each of the four files, while the warnings hold just the three that
    // failed. Fatal, since an element is read next.
    ASSERT_EQ(r.bitacora.size(), 4);
    EXPECT_EQ(r.bitacora[0], QStringLiteral("Copiando: ") + QDir::toNativeSeparators(a));
    EXPECT_EQ(r.avisos.size(), 3);
    // The message names each file not copied, with its reason.
    EXPECT_EQ(TextoCopia(r), QStringLiteral("Se copió 1 archivo al directorio:\n%1\nNo se copiaron 3 archivos:\n"
                                            "%2: ya existe un archivo con ese nombre en el directorio\n"
                                            "%3: ya existe un archivo con ese nombre en el directorio\n"
                                            "%4: no se pudo leer: el archivo no existe")
                                 .arg(QDir::toNativeSeparators(destino), b, c, falta));

    // A result built by hand with no failures: the section on files not copied must disappear, not
    // show a count of zero.
    ResultadoCopia limpio;
    limpio.copiados = 1;
    limpio.destino = destino;
    EXPECT_FALSE(TextoCopia(limpio).contains(QStringLiteral("No se copiaron")));
}

// A copy keeps the source's permission bits, as cp does: never wider.
TEST_F(ArchivosTest, CopiaConservaLosPermisos)
{
    const QString destino = dir.filePath(QStringLiteral("salida"));
    // Fixes the mask so the outcome does not depend on the caller's. Under 022 a file created with
    // the usual 0666 ends as 0644, so a copy that ignored the source would show for the 0600, 0640
    // and 0400 cases.
    const mode_t mascara = ::umask(022);
    for (const mode_t modo : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0400)}) {
        // The content is written before the mode is set, as a 0400 file could not be opened for
        // writing afterwards by an ordinary user.
        const QString origen = escribe(dir.filePath(QStringLiteral("modos/%1/n.xml").arg(modo, 0, 8)), "<n/>");
        ::chmod(QFile::encodeName(origen).constData(), modo);
        // One folder per mode, named in octal. The files all have the same name and a copy never
        // overwrites, so in a shared folder the second mode would be refused.
        const QString carpeta = destino + QStringLiteral("/%1").arg(modo, 0, 8);
        QDir().mkpath(carpeta);
        ASSERT_EQ(CopiaArchivos({origen}, carpeta).copiados, 1);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(carpeta + QStringLiteral("/n.xml")).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries and leaves the permissions
        // alone.
        EXPECT_EQ(st.st_mode & 0777, modo) << std::oct << modo;
    }
    ::umask(mascara);
}

// ---- Zip ---------------------------------------------------------------------

TEST(NombreEnZip, PorCasos)
{
    struct Caso
    {
        const char *nombre;
        QString ruta;
        bool conCarpetas;
        QString esperado;
    };
    // Windows paths are included although they are plain text here: both kinds of slash separate,
    // the drive letter goes, and a server name stays as the first folder. Dots are resolved, so
    // nom/../otra leaves otra, and a ".." above the root is dropped.
    const std::vector<Caso> tabla = {
        {"solo el nombre", QStringLiteral("/datos/nom/a.xml"), false, QStringLiteral("a.xml")},
        {"ruta sin la raíz", QStringLiteral("/datos/nom/a.xml"), true, QStringLiteral("datos/nom/a.xml")},
        {"unidad quitada", QStringLiteral("C:\\datosnom\\2018\\a.xml"), true, QStringLiteral("datosnom/2018/a.xml")},
        {"unidad en minúscula con /", QStringLiteral("d:/x/a.xml"), true, QStringLiteral("x/a.xml")},
        {"segmentos . y ..", QStringLiteral("/datos/./nom/../otra/a.xml"), true, QStringLiteral("datos/otra/a.xml")},
        {".. más allá de la raíz", QStringLiteral("C:\\..\\..\\a.xml"), true, QStringLiteral("a.xml")},
        {"nombre desnudo de ruta Windows", QStringLiteral("C:\\x\\y.xml"), false, QStringLiteral("y.xml")},
        {"ruta UNC", QStringLiteral("\\\\servidor\\nom\\a.xml"), true, QStringLiteral("servidor/nom/a.xml")},
    };
    for (const Caso &k : tabla) {
        SCOPED_TRACE(k.nombre);
        const QString n = NombreEnZip(k.ruta, k.conCarpetas);
        EXPECT_EQ(n, k.esperado);
        EXPECT_FALSE(n.startsWith(QLatin1Char('/')));
        // Checked for each row besides the expected name: an entry without a leading slash or a
        // ".." segment stays under the folder it is extracted to. Splitting first means that a
        // name with two dots inside it would still be allowed.
        EXPECT_FALSE(n.split(QLatin1Char('/')).contains(QStringLiteral("..")));
    }
}

// A relative path keeps its bytes as an absolute one does (a Latin-1 name
// is no U+FFFD), in a working folder whose own name is not UTF-8 either.
TEST(NombreEnZip, RelativaComoAbsoluta)
{
    QTemporaryDir dir;
    const QByteArray carpeta = QFile::encodeName(dir.path()) + "/a\xF1o";
    // The system calls take the bytes as they are. F1 followed by "o" is not valid UTF-8, so the
    // folder's name cannot survive a plain trip through UTF-8 text.
    ASSERT_EQ(::mkdir(carpeta.constData(), 0755), 0);
    // The working folder belongs to the whole process and other tests share it, so it is
    // remembered here and put back before the results are checked.
    const QString antes = QDir::currentPath();
    ASSERT_EQ(::chdir(carpeta.constData()), 0);
    // Has to be worked out while the working folder is the new one, because the relative path is
    // completed from it.
    const QByteArray relativa = BytesDeRuta(NombreEnZip(RutaDeBytes("sub/ni\xF1o.xml"), true));
    const QByteArray absoluta = BytesDeRuta(NombreEnZip(RutaDeBytes(carpeta + "/sub/ni\xF1o.xml"), true));
    QDir::setCurrent(antes);
    EXPECT_EQ(relativa, absoluta);
    // Equality alone would also hold if both names had been damaged in the same way. This shows
    // that the F1 bytes are there, and that the working folder's name became part of the entry.
    EXPECT_TRUE(relativa.endsWith("a\xF1o/sub/ni\xF1o.xml")) << relativa.constData();
}

TEST(ExtensionZip, MayusculasSiLaMitadNo)
{
    // The case of the extension does not matter, but it has to be complete: ".zi" and no extension
    // at all are refused.
    EXPECT_TRUE(ExtensionZipValida(QStringLiteral("/x/Recibos.ZIP")));
    EXPECT_TRUE(ExtensionZipValida(QStringLiteral("/x/recibos.zip")));
    EXPECT_FALSE(ExtensionZipValida(QStringLiteral("/x/recibos.zi")));
    EXPECT_FALSE(ExtensionZipValida(QStringLiteral("/x/recibos")));
    // Compared to the letter, the blank at the end included.
    EXPECT_EQ(TextoExtensionZip(), QStringLiteral("El archivo debe tener extencion .zip "));
}

TEST_F(ArchivosTest, MismoNombreSeOmiteYConCarpetasNo)
{
    const QString zip = salida(QStringLiteral("r.zip"));
    // Without folders, a and b both become recibo.xml. The second is left out and counted, and the
    // call still succeeds: 2 packed and 1 omitted out of 3.
    const ResultadoZip r = ComprimeArchivos({a, b, c}, zip, false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.comprimidos, 2);
    EXPECT_EQ(r.omitidos, 1);
    // Not const, because the lookups below use operator[]. For a name that is missing it gives
    // empty content, so the comparison fails without stopping the test.
    auto e = entradas(zip);
    EXPECT_EQ(nombres(e), (QStringList{QStringLiteral("otro.xml"), QStringLiteral("recibo.xml")}));
    EXPECT_EQ(e[QStringLiteral("recibo.xml")], "<a/>");  // the first one stays
    EXPECT_TRUE(TextoZip(r).startsWith(QStringLiteral("Se comprimieron 2 archivos al archivo zip:\n")));

    const QString zipDir = salida(QStringLiteral("d.zip"));
    // With folders each entry carries its path, so the same two files no longer clash and both are
    // packed.
    const ResultadoZip d = ComprimeArchivos({a, b}, zipDir, true);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.comprimidos, 2);
    e = entradas(zipDir);
    EXPECT_EQ(e[NombreEnZip(b, true)], "<b/>");
    for (const QString &n : nombres(e)) {
        EXPECT_FALSE(n.startsWith(QLatin1Char('/')));
        EXPECT_TRUE(n.endsWith(QStringLiteral("/recibo.xml")));
    }
    EXPECT_TRUE(restos(dir.filePath(QStringLiteral("salida"))).isEmpty());
}

TEST_F(ArchivosTest, AgregaAUnArchivoExistente)
{
    const QString zip = salida(QStringLiteral("r.zip"));
    ASSERT_TRUE(ComprimeArchivos({a}, zip, false).ok);
    const ResultadoZip r = ComprimeArchivos({b, c}, zip, false);  // b has a's name
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The count is of this call alone: c was added, and b was omitted because of an entry packed
    // by the earlier call. Names already in the archive weigh as much as those of the same batch.
    EXPECT_EQ(r.comprimidos, 1);
    EXPECT_EQ(r.omitidos, 1);
    const auto e = entradas(zip);
    EXPECT_EQ(nombres(e), (QStringList{QStringLiteral("otro.xml"), QStringLiteral("recibo.xml")}));
    EXPECT_EQ(e.at(QStringLiteral("recibo.xml")), "<a/>");
}

TEST_F(ArchivosTest, ArchivoQueFaltaQuedaFueraYElRestoSeComprime)
{
    const QString zip = salida(QStringLiteral("r.zip"));
    const QString falta = dir.filePath(QStringLiteral("no-existe.xml"));
    const ResultadoZip r = ComprimeArchivos({a, falta, c}, zip, false);
    // One missing file does not make the operation fail; ok stays true and the log tells what was
    // left out.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.comprimidos, 2);
    // Unlike the copy's log, this one has no line for the files that went in, so one missing file
    // means one line.
    ASSERT_EQ(r.bitacora.size(), 1);
    EXPECT_TRUE(r.bitacora.first().contains(QStringLiteral("no-existe.xml")));
    EXPECT_EQ(entradas(zip).size(), 2u);
}

TEST_F(ArchivosTest, ArchivoCorruptoNoSeTocaYNoQuedanRestos)
{
    const QString zip = salida(QStringLiteral("r.zip"));
    // A file of another kind is not replaced; an archive that is damaged
    // past its signature is not added to.
    escribe(zip, "esto no es un zip, aunque se llame así");
    // Three contents take three paths. Plain text is refused as not being a zip, an empty file is
    // accepted as an archive with no entries, and the zip signature followed by rubbish passes the
    // first check and fails on opening, which noAbre tells apart.
    ResultadoZip r = ComprimeArchivos({a, b}, zip, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("No se pudo comprimir\n%1 no es un archivo zip; no se reemplaza")
                           .arg(QDir::toNativeSeparators(zip)));
    // After a refusal the target must hold its earlier bytes, whichever step turned it down.
    EXPECT_EQ(lee(zip), "esto no es un zip, aunque se llame así");
    escribe(zip, "");
    EXPECT_TRUE(ComprimeArchivos({a}, zip, false).ok) << "un archivo vacío es un zip sin nada";
    escribe(zip, "PK\3\4 dañado");
    r = ComprimeArchivos({a, b}, zip, false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.noAbre);
    // The reason in Spanish, not libzip's "Not a zip archive".
    EXPECT_EQ(r.error, QStringLiteral("No se pudo abrir el archivo zip:\n%1\nno es un archivo zip")
                           .arg(QDir::toNativeSeparators(zip)));
    EXPECT_EQ(lee(zip), "PK\3\4 dañado");
    EXPECT_TRUE(restos(dir.filePath(QStringLiteral("salida"))).isEmpty());
}

TEST_F(ArchivosTest, CancelarDejaElArchivoComoEstaba)
{
    const QString zip = salida(QStringLiteral("r.zip"));
    ASSERT_TRUE(ComprimeArchivos({a}, zip, false).ok);
    const QByteArray antes = lee(zip);
    QStringList muchos;
    // Enough files for the progress to get past the tenth, where the callback below asks to stop.
    for (int i = 0; i < 300; ++i)
        muchos << escribe(dir.filePath(QStringLiteral("muchos/%1.xml").arg(i)), QByteArray(2000, 'x'));
    int llamadas = 0;
    // Returning true goes on and returning false cancels. With this condition work continues up to
    // nine done and stops at ten.
    const ResultadoZip r = ComprimeArchivos(muchos, zip, false, [&](const Avance &av) {
        ++llamadas;
        return av.hechos < 10;  // stops while the archive is being written
    });
    EXPECT_TRUE(r.cancelado);
    EXPECT_GT(llamadas, 0);
    // Compared byte for byte with the archive of one entry made above. Nothing from the cancelled
    // run may reach the target, and the check below wants no working file left either.
    EXPECT_EQ(lee(zip), antes);
    EXPECT_TRUE(restos(dir.filePath(QStringLiteral("salida"))).isEmpty());
}

TEST_F(ArchivosTest, UnzipLeeElArchivo)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Without the tool the test is reported as skipped, not as passed.
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip no está instalado";
    const QString acentos = escribe(dir.filePath(QStringLiteral("año/nómina ñ.xml")), "<n/>");
    const QString zip = salida(QStringLiteral("Recibos.ZIP"));
    const ResultadoZip r =
        ComprimeArchivos({a, acentos, dir.filePath(QStringLiteral("dos/../dos/./otro.xml"))}, zip, true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.comprimidos, 3);

    // The -t option makes unzip read each entry and check its CRC, so a second implementation
    // confirms the archive.
    const pruebas::Salida prueba = pruebas::Ejecuta(unzip, {QStringLiteral("-t"), zip}, {}, 30);
    EXPECT_EQ(prueba.codigo, 0) << prueba.texto.toStdString();

    // The -Z1 option prints one bare name per line, so the number of lines is the number of
    // entries.
    const pruebas::Salida listado = pruebas::Ejecuta(unzip, {QStringLiteral("-Z1"), zip}, {}, 30);
    ASSERT_EQ(listado.codigo, 0);
    const QStringList lista = QString::fromUtf8(listado.texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lista.size(), 3);
    for (const QString &n : lista) {
        EXPECT_FALSE(n.startsWith(QLatin1Char('/'))) << n.toStdString();
        // Stricter than looking at segments: two dots together are refused anywhere in the name.
        // That is fine while no path of this test has them inside a name.
        EXPECT_FALSE(n.contains(QStringLiteral(".."))) << n.toStdString();
        EXPECT_FALSE(n.contains(QStringLiteral("/./"))) << n.toStdString();
    }
    // The UTF-8 flag lets unzip show the accents as they are.
    EXPECT_TRUE(lista.contains(NombreEnZip(acentos, true))) << lista.join(QLatin1Char('|')).toStdString();
}

// ---- Special inputs and targets -------------------------------------------

// A socket bound at `ruta`; closed (the file stays) on return.
bool creaSocket(const QString &ruta)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed on creation, so the path copied below ends in a null byte without one being added.
    sockaddr_un dir{};
    dir.sun_family = AF_UNIX;
    const QByteArray b = QFile::encodeName(ruta);
    // The path has to be shorter than sun_path, which is small, so that the copy fits and the
    // closing null remains. With a very long temporary folder this returns false and the caller's
    // assertion reports it.
    if (s < 0 || size_t(b.size()) >= sizeof dir.sun_path)
        return false;
    std::memcpy(dir.sun_path, b.constData(), size_t(b.size()));
    const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0;
    ::close(s);
    return ok;
}

// Copy and zip take regular files only: a FIFO (which would hang), a device
// through a link, a socket are refused at once and named with their reason;
// a Latin-1 name is copied and packed under its own bytes.
TEST_F(ArchivosTest, SoloArchivosComunesYNombresComoBytes)
{
    const QString tubo = dir.filePath(QStringLiteral("tubo.xml"));
    // Opening a FIFO for reading waits until somebody writes to it. If the check on the file type
    // came after a plain open, this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
    const QString cero = dir.filePath(QStringLiteral("cero.xml"));
    // The device is reached through a link, so the type that matters is that of the target.
    // Reading it would never come to an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString enchufe = dir.filePath(QStringLiteral("s.xml"));
    ASSERT_TRUE(creaSocket(enchufe));
    const QByteArray bytesLatin1 = QFile::encodeName(dir.path()) + "/ni\xF1o.xml";
    // Created through the system call so that the name on disk has exactly these bytes. The four
    // bytes written are the size checked after the copy.
    const int fd = ::open(bytesLatin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "<n/>", 4), 4);
    ::close(fd);
    const QString latin1 = RutaDeBytes(bytesLatin1);
    // The three special files come first and in the same order as in the next list. The loops
    // below compare message i with special file i, so both lists must change together.
    const QStringList rutas = {tubo, cero, enchufe, latin1, a};
    const QStringList especiales = {tubo, cero, enchufe};
    const QString refusal = QStringLiteral("no es un archivo común");

    const QString destino = dir.filePath(QStringLiteral("salida"));
    const ResultadoCopia copia = CopiaArchivos(rutas, destino);
    EXPECT_EQ(copia.copiados, 2);
    ASSERT_EQ(copia.avisos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(copia.avisos[i].startsWith(especiales[i] + QStringLiteral(": no se pudo leer: ") + refusal))
            << copia.avisos[i].toStdString();
        // A refusal must not leave an empty file of that name in the folder.
        EXPECT_FALSE(QFileInfo::exists(destino + QLatin1Char('/') + QFileInfo(especiales[i]).fileName()));
    }
    struct stat st
    {
    };
    // Looks the copy up by its raw bytes: a name changed on the way would exist under another name
    // and not be found here.
    EXPECT_EQ(::stat((QFile::encodeName(destino) + "/ni\xF1o.xml").constData(), &st), 0);
    EXPECT_EQ(st.st_size, 4);
    EXPECT_TRUE(TextoCopia(copia).contains(cero + QStringLiteral(": no se pudo leer: ") + refusal));

    const QString zip = salida(QStringLiteral("r.zip"));
    const ResultadoZip r = ComprimeArchivos(rutas, zip, false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.comprimidos, 2);
    ASSERT_EQ(r.bitacora.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(r.bitacora[i].startsWith(especiales[i] + QStringLiteral(": no se pudo leer: ") + refusal))
            << r.bitacora[i].toStdString();
    EXPECT_TRUE(TextoZip(r).contains(QStringLiteral("No se comprimieron 3 archivos:\n") + tubo));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(z);
    QByteArrayList guardados;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        guardados << zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    zip_discard(z);
    // This order is that of packing, not alphabetical by design: the Latin-1 file comes before a
    // in the list of paths.
    EXPECT_EQ(guardados, (QByteArrayList{"ni\xF1o.xml", "recibo.xml"}));
    // Packed again, the Latin-1 name is already there.
    const ResultadoZip otra = ComprimeArchivos({latin1}, zip, false);
    // The name read back from the archive has to match the file's bytes. If either side were
    // converted, the file would be packed twice.
    EXPECT_EQ(otra.omitidos, 1);
}

// Each file is read as it is added: one deleted before the archive is
// written is still packed.
TEST_F(ArchivosTest, ArchivoBorradoDespuesDeAgregarseSeComprime)
{
    QStringList muchos;
    for (int i = 0; i < 300; ++i)
        muchos << escribe(dir.filePath(QStringLiteral("muchos/%1.xml").arg(i)), QByteArray::number(i));
    const QString zip = salida(QStringLiteral("r.zip"));
    bool borrado = false;
    // The first call for progress deletes the first file. Should the removal fail, the flag stays
    // false and the next call tries again; the assertion below makes sure that it did happen.
    // libzip by itself reads a file source when the archive is closed, so a file added that way
    // would be gone by then.
    const ResultadoZip r = ComprimeArchivos(muchos, zip, false, [&](const Avance &) {
        if (!borrado)
            borrado = QFile::remove(muchos.first());
        return true;
    });
    ASSERT_TRUE(borrado);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.comprimidos, 300);
    const auto e = entradas(zip);
    // Counts distinct names, so this also shows that no entry was repeated. The content of 0.xml,
    // "0", proves that the deleted file was read and not merely listed.
    EXPECT_EQ(e.size(), 300u);
    EXPECT_EQ(e.at(QStringLiteral("0.xml")), "0");
}

// The archive goes through the output routine: a link is written at its
// target, a folder or a device is refused and left as it was.
TEST_F(ArchivosTest, DestinoDelZip)
{
    const QString real = salida(QStringLiteral("real.zip"));
    const QString enlace = salida(QStringLiteral("enlace.zip"));
    // The link points to a file that does not exist yet, so the first run has to create the
    // archive at the target.
    ASSERT_TRUE(QFile::link(real, enlace));
    ASSERT_TRUE(ComprimeArchivos({a}, enlace, false).ok);
    // Had the finished archive simply been renamed over this path, the link would have been
    // replaced by a regular file and real.zip would not exist.
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(nombres(entradas(real)), QStringList{QStringLiteral("recibo.xml")});
    ASSERT_TRUE(ComprimeArchivos({c}, enlace, false).ok);  // added to the target
    EXPECT_EQ(entradas(real).size(), 2u);

    const QString carpeta = salida(QStringLiteral("carpeta.zip"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    // A folder may have a name ending in .zip, so the extension alone does not make a target
    // valid.
    const ResultadoZip rc = ComprimeArchivos({a}, carpeta, false);
    EXPECT_FALSE(rc.ok);
    EXPECT_TRUE(rc.error.endsWith(QStringLiteral(": es una carpeta"))) << rc.error.toStdString();
    EXPECT_TRUE(QFileInfo(carpeta).isDir());

    const QString disp = salida(QStringLiteral("disp.zip"));
    // Creating a device needs privileges that many test environments lack. This part alone is then
    // passed over with a notice, and the final check on leftovers still runs.
    if (::mknod(QFile::encodeName(disp).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        std::printf("[ omitido ] dispositivo: mknod no se permite aquí\n");
    } else {
        const ResultadoZip rd = ComprimeArchivos({a}, disp, false);
        EXPECT_FALSE(rd.ok);
        EXPECT_TRUE(rd.error.contains(QStringLiteral("no es un archivo común"))) << rd.error.toStdString();
        struct stat st
        {
        };
        // lstat looks at the path itself without following a link, so it shows that the device
        // node is still there and was not replaced by an archive.
        ASSERT_EQ(::lstat(QFile::encodeName(disp).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_TRUE(restos(dir.filePath(QStringLiteral("salida"))).isEmpty());
}

}  // namespace
