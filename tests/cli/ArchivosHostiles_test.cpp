// The command-line tool against what a careless user or an attacker can
// hand it: special files and oversized files as input, every kind of
// destination as output, a full standard output, names that are not UTF-8,
// and a formula hidden in a name.  Every run has a time limit: a hang is a
// failure, not a stuck test.

#include "RevisaZip.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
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

    // Files named by the settings or an option, under their own caps: the
    // logo (5 MiB) and the mailing directory (10 MiB).
    const QString mayor = dir.filePath(QStringLiteral("mayor.png"));
    {
        QFile f(mayor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(11) << 20));
    }
    const QString ajustes = dir.filePath(QStringLiteral("ajustes"));
    QDir().mkpath(ajustes);
    qputenv("VEXILO_DIR_CONFIGURACION", QFile::encodeName(ajustes));
    for (const auto &e : {entradas[0], entradas[1], entradas[2], decltype(entradas[0]){"más del tope", mayor, "MiB"}}) {
        const Corrida directorio = vexilo({QStringLiteral("correo"), QStringLiteral("--directorio"), e.ruta, recibo()});
        EXPECT_EQ(directorio.codigo, 2) << e.nombre;
        EXPECT_TRUE(directorio.errores.contains(e.mensaje)) << e.nombre << ": " << directorio.errores.constData();

        escribe(ajustes + QStringLiteral("/pdf_cfg.txt"), "logo=" + QFile::encodeName(e.ruta) + "\r\n");
        const Corrida pdf =
            vexilo({QStringLiteral("pdf"), QStringLiteral("--carpeta"), dir.filePath(QStringLiteral("pdf")), recibo()});
        EXPECT_TRUE(pdf.errores.contains("No se pudo leer el logo")) << e.nombre << ": " << pdf.errores.constData();
        EXPECT_TRUE(pdf.errores.contains(e.mensaje)) << e.nombre << ": " << pdf.errores.constData();
        QDir(dir.filePath(QStringLiteral("pdf"))).removeRecursively();
    }
    qunsetenv("VEXILO_DIR_CONFIGURACION");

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
// leave what was there untouched and say why (status 2); links are written
// through.  Each run reads a copy of the receipt named like its output
// ("entrada.txt" for the TXT), so that only the inputs rule protects it.
TEST(ArchivosHostiles, Destinos)
{
    struct Destino
    {
        const char *nombre;
        // The destination in `dir` for a writer of `ext`; empty: skip.
        std::function<QString(const QString &dir, const QString &ext, const QString &entrada)> prepara;
        const char *mensaje;  // nullptr: written
    };
    const Destino destinos[] = {
        {"común", [](const QString &d, const QString &ext, const QString &) { return d + "/salida" + ext; }, nullptr},
        {"enlace",
         [](const QString &d, const QString &ext, const QString &) {
             // An empty archive: what a workbook or an archive may replace.
             escribe(d + "/real" + ext, QByteArray("PK\5\6") + QByteArray(18, '\0'));
             QFile::link(d + "/real" + ext, d + "/enlace" + ext);
             return d + "/enlace" + ext;
         },
         nullptr},
        {"nombre de 250 bytes",
         [](const QString &d, const QString &ext, const QString &) {
             return d + QLatin1Char('/') + QString(250 - ext.size(), QLatin1Char('n')) + ext;
         },
         nullptr},
        {"la entrada", [](const QString &, const QString &, const QString &entrada) { return entrada; },
         "es uno de los archivos que se leen; no se escribe sobre él"},
        {"de otra clase",
         [](const QString &d, const QString &ext, const QString &) {
             // A workbook or an archive by its signature, the rest by the name.
             const QString r = d + (ext == ".xlsx" || ext == ".zip" ? "/otro" + ext : QStringLiteral("/otro.xml"));
             escribe(r, "<datos de otro programa/>");
             return r;
         },
         "no se reemplaza"},
        {"FIFO",
         [](const QString &d, const QString &ext, const QString &) {
             const QString r = d + "/tubo" + ext;
             return ::mkfifo(QFile::encodeName(r).constData(), 0644) == 0 ? r : QString();
         },
         "no es un archivo común"},
        {"dispositivo",
         [](const QString &d, const QString &ext, const QString &) {
             const QString r = d + "/disp" + ext;
             return ::mknod(QFile::encodeName(r).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? r : QString();
         },
         "no es un archivo común"},
        {"carpeta",
         [](const QString &d, const QString &ext, const QString &) {
             QDir(d).mkdir("carpeta" + ext);
             return d + "/carpeta" + ext;
         },
         "es una carpeta"},
        {"carpeta de solo lectura",
         [](const QString &d, const QString &ext, const QString &) {
             QDir(d).mkdir(QStringLiteral("ro"));
             ::chmod(QFile::encodeName(d + QStringLiteral("/ro")).constData(), 0555);
             return ::geteuid() == 0 ? QString() : d + "/ro/salida" + ext;
         },
         "no hay permiso"},
    };
    using Argumentos = std::function<QStringList(const QString &destino, const QString &entrada)>;
    const struct
    {
        const char *nombre;
        QString ext;
        Argumentos argumentos;
        QByteArray comienzo;  // how a written file starts
        int exito;            // the status of a run that wrote it
    } escritores[] = {
        {"tabla xlsx", ".xlsx",
         [](const QString &s, const QString &e) {
             return QStringList{"tabla", "--xlsx", s, e};
         },
         "PK", 0},
        {"tabla expandida", ".xlsx",
         [](const QString &s, const QString &e) {
             return QStringList{"tabla", "--expandida", "--xlsx", s, e};
         },
         "PK", 0},
        {"tabla txt", ".txt",
         [](const QString &s, const QString &e) {
             return QStringList{"tabla", "--txt", s, e};
         },
         "", 0},
        {"qr jpg", ".jpg",
         [](const QString &s, const QString &e) {
             return QStringList{"qr", e, "--jpg", s};
         },
         "\xFF\xD8", 0},
        // The receipt breaks some filling rule: status 1 with the workbook.
        {"auditar xlsx", ".xlsx",
         [](const QString &s, const QString &e) {
             return QStringList{"auditar", "--xlsx", s, e};
         },
         "PK", 1},
        {"anual xlsx", ".xlsx",
         [](const QString &s, const QString &e) {
             return QStringList{"anual", "--xlsx", s, e};
         },
         "PK", 0},
        {"zip", ".zip",
         [](const QString &s, const QString &e) {
             return QStringList{"zip", s, e};
         },
         "PK", 0},
    };
    for (const auto &d : destinos) {
        for (const auto &w : escritores) {
            const std::string quien = std::string(d.nombre) + " / " + w.nombre;
            QTemporaryDir dir;
            const QString entrada = dir.filePath("entrada" + w.ext);
            ASSERT_TRUE(QFile::copy(recibo(), entrada));
            const QString destino = d.prepara(dir.path(), w.ext, entrada);
            if (destino.isEmpty()) {
                std::printf("[ omitido ] %s: no se puede preparar aquí\n", quien.c_str());
                break;
            }
            const bool eraArchivo = QFileInfo(destino).isFile();
            const QByteArray antes = eraArchivo ? lee(destino) : QByteArray();
            const Corrida c = vexilo(w.argumentos(destino, entrada));
            if (d.mensaje) {
                EXPECT_EQ(c.codigo, 2) << quien << ": " << c.errores.constData();
                EXPECT_TRUE(c.errores.contains(d.mensaje)) << quien << ": " << c.errores.constData();
                if (eraArchivo)
                    EXPECT_EQ(lee(destino), antes) << quien;
                else
                    EXPECT_FALSE(QFileInfo(destino).isFile()) << quien << ": reemplazado por un archivo";
            } else {
                EXPECT_EQ(c.codigo, w.exito) << quien << ": " << c.errores.constData();
                EXPECT_TRUE(lee(destino).startsWith(w.comienzo)) << quien;
                EXPECT_EQ(QFileInfo(destino).isSymLink(), QByteArray(d.nombre) == "enlace") << quien;
            }
            EXPECT_EQ(lee(entrada), lee(recibo())) << quien << ": la entrada cambió";
            const QStringList restos =
                QDir(dir.path()).entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden);
            EXPECT_TRUE(restos.isEmpty()) << quien << ": " << restos.join(QLatin1Char(' ')).toStdString();
            ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("ro"))).constData(), 0755);
        }
    }
}

// A run that finds its destination held by another waits, says so, and
// ends on SIGINT, SIGTERM or SIGHUP with 128 + the signal, leaving the
// target as it was and no temporary file behind.
TEST(ArchivosHostiles, SenalesMientrasEspera)
{
    const struct
    {
        int senal;
        QString salida;
        QStringList argumentos;
    } casos[] = {
        {SIGINT, QStringLiteral("a.zip"), {QStringLiteral("zip")}},
        {SIGTERM, QStringLiteral("a.zip"), {QStringLiteral("zip")}},
        {SIGHUP, QStringLiteral("t.xlsx"), {QStringLiteral("tabla"), QStringLiteral("--xlsx")}},
        {SIGTERM, QStringLiteral("t.txt"), {QStringLiteral("tabla"), QStringLiteral("--txt")}},
    };
    for (const auto &k : casos) {
        QTemporaryDir dir;
        const QString destino = dir.filePath(k.salida);
        const QByteArray antes = QByteArray("PK\5\6") + QByteArray(18, '\0');
        escribe(destino, antes);
        // The other process: this one, holding the lock.
        const int fd = ::open(QFile::encodeName(destino).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        QProcess p;
        p.start(pruebas::Binarios(QStringLiteral("vexilo")), k.argumentos + QStringList{destino, recibo()});
        QByteArray errores;
        for (int i = 0; i < 100 && !errores.contains("esperando"); ++i) {
            p.waitForReadyRead(100);
            errores += p.readAllStandardError();
        }
        EXPECT_TRUE(errores.contains("esperando a que otro proceso termine con " + QFile::encodeName(destino)))
            << errores.constData();
        ::kill(pid_t(p.processId()), k.senal);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 128 + k.senal) << k.senal;
        ::close(fd);
        EXPECT_EQ(lee(destino), antes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{k.salida});
    }
}

// Two runs adding to one archive at the same time: the second adds to what
// the first wrote, and no file of either is lost.
TEST(ArchivosHostiles, DosCorridasEnUnArchivo)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("A.zip"));
    QStringList listas[2];
    for (int c = 0; c < 2; ++c) {
        QByteArray lista;
        for (int i = 0; i < 400; ++i) {
            const QString r = dir.filePath(QStringLiteral("c%1/r%2.xml").arg(c).arg(i));
            QDir().mkpath(QFileInfo(r).path());
            escribe(r, QByteArray(4000, char('a' + i % 26)));
            lista += QFile::encodeName(r) + '\n';
        }
        escribe(dir.filePath(QStringLiteral("lista%1").arg(c)), lista);
    }
    ASSERT_EQ(vexilo({QStringLiteral("zip"), zip, recibo()}).codigo, 0);
    // Both start while a third holds the archive, so that they overlap.
    const int fd = ::open(QFile::encodeName(zip).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    QProcess corridas[2];
    for (int c = 0; c < 2; ++c)
        corridas[c].start(pruebas::Binarios(QStringLiteral("vexilo")),
                          {QStringLiteral("zip"), QStringLiteral("--con-carpetas"), QStringLiteral("--lista"),
                           dir.filePath(QStringLiteral("lista%1").arg(c)), zip});
    for (QProcess &p : corridas)
        p.waitForReadyRead(1000);
    ::close(fd);
    for (QProcess &p : corridas) {
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    QList<pruebas::EntradaZip> entradas;
    EXPECT_EQ(pruebas::RevisaZip(zip, &entradas), QStringList());
    EXPECT_EQ(entradas.size(), 801);
}

// Where an installed program (its data under ../share) keeps its settings:
// XDG_CONFIG_HOME, else HOME/.config; with neither, none at all, said once;
// never beside the executable.
TEST(ArchivosHostiles, AjustesDelProgramaInstalado)
{
    QTemporaryDir raiz;
    const QString bin = raiz.filePath(QStringLiteral("bin")), datos = raiz.filePath(QStringLiteral("share/vexilo-xml"));
    QDir().mkpath(bin);
    QDir().mkpath(datos);
    const QString programa = bin + QStringLiteral("/vexilo");
    ASSERT_TRUE(QFile::copy(pruebas::Binarios(QStringLiteral("vexilo")), programa));
    for (const char *d : {"catalogos", "imagenes", "xslt"})
        ASSERT_TRUE(QFile::link(pruebas::Binarios(QLatin1String(d)), datos + QLatin1Char('/') + QLatin1String(d)));
    const struct
    {
        const char *nombre;
        QStringList variables;  // NAME=value
        const char *carpeta;    // where the settings folder is made; nullptr: none
    } casos[] = {
        {"XDG_CONFIG_HOME", {"XDG_CONFIG_HOME=" + raiz.filePath("xdg"), "HOME=" + raiz.filePath("casa")}, "xdg"},
        {"HOME", {"HOME=" + raiz.filePath("casa")}, "casa/.config"},
        {"ninguna", {}, nullptr},
        {"relativas", {QStringLiteral("XDG_CONFIG_HOME=relativa"), QStringLiteral("HOME=")}, nullptr},
    };
    for (const auto &k : casos) {
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"XDG_CONFIG_HOME", "HOME", "VEXILO_DIR_CONFIGURACION", "VEXILO_DIR_DATOS"})
            entorno.remove(QLatin1String(v));
        for (const QString &v : k.variables)
            entorno.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(entorno);
        p.setWorkingDirectory(raiz.path());
        p.start(programa, {QStringLiteral("qr"), recibo()});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QByteArray errores = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << k.nombre << ": " << errores.constData();
        EXPECT_EQ(errores.count("No hay carpeta para los ajustes"), k.carpeta ? 0 : 1) << k.nombre;
        if (k.carpeta) {
            EXPECT_TRUE(QFileInfo(raiz.filePath(QLatin1String(k.carpeta) + "/Vexilo XML")).isDir()) << k.nombre;
        }
        EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("vexilo")})
            << k.nombre;
        EXPECT_FALSE(QFileInfo::exists(raiz.filePath(QStringLiteral("relativa")))) << k.nombre;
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
        {QStringLiteral("--help")},
        {QStringLiteral("--version")},
        {QStringLiteral("leer"), QStringLiteral("--help")},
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
