// The command-line tool against what a careless user or an attacker can
// hand it: special files and oversized files as input, every kind of
// destination as output, a full standard output, names that are not UTF-8,
// and a formula hidden in a name.  Every run has a time limit: a hang is a
// failure, not a stuck test.

#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>

namespace {

struct Corrida
{
    int codigo = -1;  // -1: crashed or killed after the time limit
    QByteArray salida, errores;
};

// `salidaA`: a file standard output goes to (e.g. /dev/full) instead of a pipe.
Corrida vexilo(const QStringList &argumentos, const QByteArray &entrada = {}, const QString &salidaA = {})
{
    QProcess p;
    if (!salidaA.isEmpty())
        p.setStandardOutputFile(salidaA);
    p.start(pruebas::Binarios(QStringLiteral("vexilo")), argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    Corrida c;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "vexilo no terminó: " << argumentos.join(QLatin1Char(' ')).toStdString();
        return c;
    }
    c.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    c.salida = p.readAllStandardOutput();
    c.errores = p.readAllStandardError();
    return c;
}

QString recibo()
{
    return pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_basico.xml"));
}

QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribe(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Inputs that must be refused with a message, never read: a FIFO (which
// would hang), a link to /dev/zero (which would exhaust memory), a folder, a
// file past the size limit, and an amount that is not a number.
TEST(ArchivosHostiles, EntradasEspeciales)
{
    QTemporaryDir dir;
    const QString tubo = dir.filePath(QStringLiteral("tubo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
    const QString cero = dir.filePath(QStringLiteral("cero.xml"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString grande = dir.filePath(QStringLiteral("grande.xml"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(65) << 20));
    }
    const struct
    {
        const char *nombre;
        QString ruta;
        const char *mensaje;
    } entradas[] = {
        {"FIFO", tubo, "no es un archivo común"},
        {"enlace a /dev/zero", cero, "no es un archivo común"},
        {"carpeta", dir.path(), "es una carpeta"},
        {"más de 64 MiB", grande, "MiB"},
    };
    const QStringList comandos[] = {
        {QStringLiteral("leer")},
        {QStringLiteral("recibo")},
        {QStringLiteral("cadena")},
        {QStringLiteral("qr")},
        {QStringLiteral("tabla"), QStringLiteral("--csv")},
    };
    for (const auto &e : entradas) {
        for (const QStringList &comando : comandos) {
            const Corrida c = vexilo(comando + QStringList{e.ruta});
            const std::string quien = std::string(e.nombre) + " / " + comando.first().toStdString();
            EXPECT_GE(c.codigo, 1) << quien;
            EXPECT_LE(c.codigo, 2) << quien;
            EXPECT_TRUE(c.errores.contains(e.mensaje) || c.salida.contains(e.mensaje))
                << quien << ": " << c.errores.constData() << c.salida.left(300).constData();
        }
    }

    // NaN, infinity and an amount past the range are no amount: the file is
    // not read, with the one reason.
    const QByteArray xml = lee(recibo());
    for (const char *valor : {"NaN", "inf", "-Infinity", "1e300", "99999999999999999"}) {
        QByteArray malo = xml;
        malo.replace("ImporteGravado=\"7200.00\"", QByteArray("ImporteGravado=\"") + valor + '"');
        ASSERT_NE(malo, xml);
        const QString ruta = dir.filePath(QStringLiteral("importe.xml"));
        escribe(ruta, malo);
        const Corrida c = vexilo({QStringLiteral("recibo"), ruta});
        EXPECT_FALSE(c.salida.contains("NAN") || c.salida.contains("INF") || c.salida.contains("nan"))
            << valor << ": " << c.salida.constData();
        const Corrida l = vexilo({QStringLiteral("leer"), ruta});
        EXPECT_TRUE(l.salida.contains(QStringLiteral("\"error\":\"ImporteGravado: no es un importe válido: «%1»\"")
                                          .arg(QLatin1String(valor))
                                          .toUtf8()))
            << valor << ": " << l.salida.constData();
    }
}

// Whatever keeps a file from being read, each single-file command says so on
// one line, "vexilo: ruta: motivo", with the path once and a Spanish reason,
// and exits with 1.
TEST(ArchivosHostiles, UnMotivoPorArchivo)
{
    QTemporaryDir dir;
    const QByteArray xml = lee(recibo());
    QByteArray sinTotal = xml;
    const qsizetype total = sinTotal.indexOf(" Total=\"");
    ASSERT_GT(total, 0);
    sinTotal.remove(total, sinTotal.indexOf('"', total + 8) + 1 - total);
    const QString ilegible = dir.filePath(QStringLiteral("ilegible.xml"));
    escribe(ilegible, xml);
    QFile::setPermissions(ilegible, QFileDevice::Permissions());
    const struct
    {
        const char *nombre;
        QByteArray datos;  // written to <nombre>.xml unless `ruta` is given
        QString ruta;
        const char *motivo;
    } casos[] = {
        {"vacío", "", {}, "el archivo está vacío"},
        {"truncado", xml.left(xml.size() / 2), {}, "XML mal formado en la línea "},
        {"latin1", QByteArray(xml).replace("Pérez", "P\xe9rez"), {}, "el texto no está codificado en UTF-8"},
        {"sin total", sinTotal, {}, "falta el atributo requerido \"Total\" en el nodo \"cfdi:Comprobante\""},
        {"carpeta", {}, dir.path(), "es una carpeta, no un archivo"},
        {"inexistente", {}, dir.filePath(QStringLiteral("no-existe.xml")), "el archivo no existe"},
        {"ilegible", {}, ilegible, "no hay permiso para leer el archivo"},
    };
    const QRegularExpression ingles(QStringLiteral("expected|not found|mismatch|Premature|Input|proper|Extra "
                                                   "content|Couldn't|Bytes|\\bline\\b|No such|Permission"));
    for (const auto &c : casos) {
        if (c.ruta == ilegible && ::geteuid() == 0) {
            std::printf("[ omitido ] %s: root lee cualquier archivo\n", c.nombre);
            continue;
        }
        QString ruta = c.ruta;
        if (ruta.isEmpty()) {
            ruta = dir.filePath(QString::fromUtf8(c.nombre) + QStringLiteral(".xml"));
            escribe(ruta, c.datos);
        }
        for (const char *comando : {"qr", "cadena", "recibo"}) {
            const std::string quien = std::string(c.nombre) + " / " + comando;
            const Corrida r = vexilo({QString::fromUtf8(comando), ruta});
            EXPECT_EQ(r.codigo, 2) << quien;
            const QString errores = QString::fromUtf8(r.errores);
            const QString prefijo = QStringLiteral("vexilo: ") + ruta + QStringLiteral(": ");
            EXPECT_TRUE(errores.startsWith(prefijo) && errores.endsWith(QLatin1Char('\n')))
                << quien << ": " << r.errores.constData();
            EXPECT_EQ(errores.count(QLatin1Char('\n')), 1) << quien << ": " << r.errores.constData();
            EXPECT_EQ(errores.count(ruta), 1) << quien << ": " << r.errores.constData();
            EXPECT_TRUE(errores.contains(QString::fromUtf8(c.motivo))) << quien << ": " << r.errores.constData();
            EXPECT_FALSE(errores.contains(QLatin1String("mal formado: "))) << quien << ": " << r.errores.constData();
            EXPECT_FALSE(ingles.match(errores).hasMatch()) << quien << ": " << r.errores.constData();
        }
    }
}

// Every kind of destination for every writer of the tool: refused ones
// leave what was there untouched and say why; links are written through.
TEST(ArchivosHostiles, Destinos)
{
    struct Destino
    {
        const char *nombre;
        std::function<QString(const QString &dir)> prepara;  // empty result: skip
        const char *mensaje;                                 // nullptr: written
        const char *dondeQueda;                              // relative to dir
    };
    const Destino destinos[] = {
        {"común", [](const QString &d) { return d + QStringLiteral("/salida"); }, nullptr, "salida"},
        {"enlace",
         [](const QString &d) {
             escribe(d + QStringLiteral("/real"), "anterior");
             QFile::link(d + QStringLiteral("/real"), d + QStringLiteral("/enlace"));
             return d + QStringLiteral("/enlace");
         },
         nullptr, "real"},
        {"FIFO",
         [](const QString &d) {
             const QString r = d + QStringLiteral("/tubo");
             return ::mkfifo(QFile::encodeName(r).constData(), 0644) == 0 ? r : QString();
         },
         "no es un archivo común", nullptr},
        {"dispositivo",
         [](const QString &d) {
             const QString r = d + QStringLiteral("/disp");
             return ::mknod(QFile::encodeName(r).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? r : QString();
         },
         "no es un archivo común", nullptr},
        {"carpeta",
         [](const QString &d) {
             QDir(d).mkdir(QStringLiteral("carpeta"));
             return d + QStringLiteral("/carpeta");
         },
         "es una carpeta", nullptr},
        {"carpeta de solo lectura",
         [](const QString &d) {
             QDir(d).mkdir(QStringLiteral("ro"));
             ::chmod(QFile::encodeName(d + QStringLiteral("/ro")).constData(), 0555);
             return ::geteuid() == 0 ? QString() : d + QStringLiteral("/ro/salida");
         },
         "no hay permiso", nullptr},
    };
    const struct
    {
        const char *nombre;
        QStringList antes, despues;  // the destination goes between them
        QByteArray comienzo;         // how a written file starts
    } escritores[] = {
        {"xlsx", {QStringLiteral("tabla"), QStringLiteral("--xlsx")}, {recibo()}, "PK"},
        {"xlsx expandida",
         {QStringLiteral("tabla"), QStringLiteral("--expandida"), QStringLiteral("--xlsx")},
         {recibo()},
         "PK"},
        {"txt", {QStringLiteral("tabla"), QStringLiteral("--txt")}, {recibo()}, ""},
        {"jpg", {QStringLiteral("qr"), recibo(), QStringLiteral("--jpg")}, {}, "\xFF\xD8"},
    };
    for (const auto &d : destinos) {
        for (const auto &w : escritores) {
            const std::string quien = std::string(d.nombre) + " / " + w.nombre;
            QTemporaryDir dir;
            const QString destino = d.prepara(dir.path());
            if (destino.isEmpty()) {
                std::printf("[ omitido ] %s: no se puede preparar aquí\n", quien.c_str());
                break;
            }
            const Corrida c = vexilo(w.antes + QStringList{destino} + w.despues);
            if (d.mensaje) {
                EXPECT_EQ(c.codigo, 2) << quien << ": " << c.errores.constData();
                EXPECT_TRUE(c.errores.contains(d.mensaje)) << quien << ": " << c.errores.constData();
                QFileInfo info(destino);
                EXPECT_FALSE(info.isFile() && !info.isSymLink()) << quien << ": reemplazado por un archivo";
            } else {
                EXPECT_EQ(c.codigo, 0) << quien << ": " << c.errores.constData();
                EXPECT_TRUE(lee(dir.filePath(QString::fromLatin1(d.dondeQueda))).startsWith(w.comienzo)) << quien;
                EXPECT_EQ(QFileInfo(destino).isSymLink(), QByteArray(d.nombre) == "enlace") << quien;
            }
            const QStringList restos =
                QDir(dir.path()).entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden);
            EXPECT_TRUE(restos.isEmpty()) << quien << ": " << restos.join(QLatin1Char(' ')).toStdString();
            ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("ro"))).constData(), 0755);
        }
    }
}

// A full disk behind standard output is an error, not a silent success.
TEST(ArchivosHostiles, SalidaEstandarLlena)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "sin /dev/full";
    const QStringList comandos[] = {
        {QStringLiteral("buscar"), pruebas::Fuente(QStringLiteral("tests/datos"))},
        {QStringLiteral("leer"), recibo()},
        {QStringLiteral("recibo"), recibo()},
        {QStringLiteral("cadena"), recibo()},
        {QStringLiteral("qr"), recibo()},
        {QStringLiteral("tabla"), QStringLiteral("--csv"), recibo()},
    };
    for (const QStringList &comando : comandos) {
        const Corrida c = vexilo(comando, {}, QStringLiteral("/dev/full"));
        EXPECT_EQ(c.codigo, 2) << comando.first().toStdString() << ": " << c.errores.constData();
        EXPECT_TRUE(c.errores.contains("no se pudo escribir en la salida estándar"))
            << comando.first().toStdString() << ": " << c.errores.constData();
    }
}

// A Latin-1 name (an old Windows copy) goes from `buscar` to `tabla` as the
// bytes it is, one per line or NUL-separated; a name with a line break
// needs the NUL form.
TEST(ArchivosHostiles, NombresQueNoSonUtf8)
{
    QTemporaryDir dir;
    const QByteArray carpeta = QFile::encodeName(dir.path());
    const QByteArray xml = lee(recibo());
    for (const QByteArray &nombre : {QByteArray("/ni\xF1o.xml"), QByteArray("/dos\nl\xEDneas.xml")}) {
        const int fd = ::open((carpeta + nombre).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, xml.constData(), size_t(xml.size())), xml.size());
        ::close(fd);
    }
    const Corrida lineas = vexilo({QStringLiteral("buscar"), dir.path()});
    EXPECT_TRUE(lineas.salida.contains(carpeta + "/ni\xF1o.xml\n")) << lineas.salida.toHex().constData();
    const Corrida nul = vexilo({QStringLiteral("buscar"), QStringLiteral("-0"), dir.path()});
    EXPECT_TRUE(nul.salida.contains(carpeta + "/dos\nl\xEDneas.xml" + '\0')) << nul.salida.toHex().constData();

    // The line form: the Latin-1 name is read; the broken line is two bad names.
    const Corrida t =
        vexilo({QStringLiteral("tabla"), QStringLiteral("--lista"), QStringLiteral("-"), QStringLiteral("--csv")},
               lineas.salida);
    EXPECT_EQ(t.salida.count("\n1,") + t.salida.count("\n2,"), 1) << t.salida.constData() << t.errores.constData();
    for (const QStringList &forma :
         {QStringList{QStringLiteral("--lista0"), QStringLiteral("-")},
          QStringList{QStringLiteral("-0"), QStringLiteral("--lista"), QStringLiteral("-")}}) {
        const Corrida n =
            vexilo(QStringList{QStringLiteral("tabla")} + forma + QStringList{QStringLiteral("--csv")}, nul.salida);
        EXPECT_EQ(n.codigo, 0) << n.errores.constData();
        EXPECT_TRUE(n.salida.contains("\n1,") && n.salida.contains("\n2,")) << n.salida.constData();
    }
    // And straight from the command line, after "--".
    const Corrida a =
        vexilo({QStringLiteral("leer"), QStringLiteral("--"), QFile::decodeName(carpeta) + QStringLiteral("/x")});
    EXPECT_EQ(a.codigo, 2);
}

// A name that a spreadsheet would run as a formula reaches the CSV as text;
// amounts, negative ones too, stay numbers.
TEST(ArchivosHostiles, FormulaEnCeldaCsv)
{
    QTemporaryDir dir;
    QByteArray xml = lee(recibo());
    xml.replace("Nombre=\"Juan P\xC3\xA9rez Garc\xC3\xAD"
                "a\"",
                "Nombre=\"=HYPERLINK(&quot;http://x&quot;,&quot;a&quot;)\"");
    ASSERT_TRUE(xml.contains("HYPERLINK"));
    const QString ruta = dir.filePath(QStringLiteral("formula.xml"));
    escribe(ruta, xml);
    const Corrida c = vexilo({QStringLiteral("tabla"), QStringLiteral("--csv"), ruta});
    EXPECT_EQ(c.codigo, 0) << c.errores.constData();
    EXPECT_TRUE(c.salida.contains(",\"'=HYPERLINK(\"\"http://x\"\",\"\"a\"\")\",")) << c.salida.constData();
    EXPECT_FALSE(c.salida.contains(",=") || c.salida.contains(",\"=")) << c.salida.constData();
}

}  // namespace
