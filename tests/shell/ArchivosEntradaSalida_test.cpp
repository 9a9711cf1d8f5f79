// The one routine for output files and the one for input files, over every
// kind of destination and source a user (or an attacker) can name.

#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"
#include "shell/RutaBytes.h"
#include "shell/TextoArchivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <cerrno>
#include <climits>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contenido(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se abre>");
}

QStringList temporales(const QString &carpeta)
{
    return QDir(carpeta).entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden);
}

unsigned modo(const QString &ruta)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? unsigned(st.st_mode) & 07777u : 0u;
}

bool esEnlace(const QString &ruta)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Each kind of destination: what is there before, whether the write must be
// refused (and why), and where the bytes must land.
TEST(ArchivoSalida, CadaClaseDeDestino)
{
    struct Caso
    {
        const char *nombre;
        // Makes the destination in `dir`; returns it, or an empty text to skip.
        std::function<QString(const QString &dir)> prepara;
        QString motivo;      // empty: the write succeeds
        QString dondeQueda;  // relative to dir: where the bytes land
    };
    const Caso casos[] = {
        {"nuevo", [](const QString &d) { return d + QStringLiteral("/nuevo.txt"); }, {}, QStringLiteral("nuevo.txt")},
        {"común existente",
         [](const QString &d) {
             const QString r = d + QStringLiteral("/viejo.txt");
             QFile f(r);
             f.open(QIODevice::WriteOnly);
             f.write("anterior");
             f.close();
             ::chmod(QFile::encodeName(r).constData(), 0640);
             return r;
         },
         {},
         QStringLiteral("viejo.txt")},
        {"enlace a un archivo",
         [](const QString &d) {
             QFile f(d + QStringLiteral("/destino.txt"));
             f.open(QIODevice::WriteOnly);
             f.write("anterior");
             f.close();
             QDir(d).mkdir(QStringLiteral("sub"));
             QFile::link(QStringLiteral("../destino.txt"), d + QStringLiteral("/sub/enlace.txt"));
             return d + QStringLiteral("/sub/enlace.txt");
         },
         {},
         QStringLiteral("destino.txt")},
        {"enlace colgante",
         [](const QString &d) {
             QFile::link(QStringLiteral("creado.txt"), d + QStringLiteral("/colgante.txt"));
             return d + QStringLiteral("/colgante.txt");
         },
         {},
         QStringLiteral("creado.txt")},
        {"carpeta",
         [](const QString &d) {
             QDir(d).mkdir(QStringLiteral("carpeta.txt"));
             return d + QStringLiteral("/carpeta.txt");
         },
         QStringLiteral("es una carpeta"),
         {}},
        {"FIFO",
         [](const QString &d) {
             const QString r = d + QStringLiteral("/tubo.txt");
             return ::mkfifo(QFile::encodeName(r).constData(), 0644) == 0 ? r : QString();
         },
         QStringLiteral("no es un archivo común"),
         {}},
        {"enlace a /dev/full",
         [](const QString &d) {
             QFile::link(QStringLiteral("/dev/full"), d + QStringLiteral("/lleno.txt"));
             return d + QStringLiteral("/lleno.txt");
         },
         QStringLiteral("no es un archivo común"),
         {}},
        {"dispositivo hecho con mknod",
         [](const QString &d) {
             const QString r = d + QStringLiteral("/disp.txt");
             // Only a privileged user may make device nodes.
             return ::mknod(QFile::encodeName(r).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? r : QString();
         },
         QStringLiteral("no es un archivo común"),
         {}},
        {"carpeta de solo lectura",
         [](const QString &d) {
             QDir(d).mkdir(QStringLiteral("ro"));
             const QString r = d + QStringLiteral("/ro/a.txt");
             ::chmod(QFile::encodeName(d + QStringLiteral("/ro")).constData(), 0555);
             // root writes anyway: the case says nothing then.
             return ::geteuid() == 0 ? QString() : r;
         },
         QStringLiteral("no hay permiso"),
         {}},
        {"carpeta que no existe",
         [](const QString &d) { return d + QStringLiteral("/no/hay.txt"); },
         QStringLiteral("la carpeta no existe"),
         {}},
    };
    for (const Caso &c : casos) {
        QTemporaryDir dir;
        const QString destino = c.prepara(dir.path());
        if (destino.isEmpty()) {
            std::printf("[ omitido ] %s: no se puede preparar aquí\n", c.nombre);
            continue;
        }
        const bool eraEnlace = esEnlace(destino);
        const QString anterior = QFileInfo(destino).isFile() ? QString::fromLatin1(contenido(destino)) : QString();
        const unsigned modoAnterior = QFileInfo(destino).isFile() ? modo(destino) : 0;
        QString motivo;
        try {
            EscribeArchivo(destino, "nuevo");
        } catch (const ErrorSalida &e) {
            motivo = QString::fromUtf8(e.what());
        }
        if (c.motivo.isEmpty()) {
            EXPECT_TRUE(motivo.isEmpty()) << c.nombre << ": " << motivo.toStdString();
            const QString donde = dir.filePath(c.dondeQueda);
            EXPECT_EQ(contenido(donde), QByteArray("nuevo")) << c.nombre;
            EXPECT_EQ(esEnlace(destino), eraEnlace) << c.nombre << ": el enlace debe seguir siéndolo";
            if (modoAnterior) {
                EXPECT_EQ(modo(donde), modoAnterior) << c.nombre;
            }
        } else {
            EXPECT_TRUE(motivo.startsWith(QStringLiteral("No se pudo escribir el archivo ")))
                << c.nombre << ": " << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(c.motivo)) << c.nombre << ": " << motivo.toStdString();
            EXPECT_EQ(esEnlace(destino), eraEnlace) << c.nombre;
            if (!anterior.isEmpty()) {
                EXPECT_EQ(QString::fromLatin1(contenido(destino)), anterior) << c.nombre;
            }
        }
        EXPECT_EQ(temporales(dir.path()), QStringList()) << c.nombre;
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("ro"))).constData(), 0755);
    }
}

// Without confirma() nothing reaches the destination, and the temporary
// file goes with the object.
TEST(ArchivoSalida, SinConfirmarNoQuedaNada)
{
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("a.txt"));
    EscribeArchivo(destino, "anterior");
    {
        ArchivoSalida s(destino);
        s.escribe("a medias");
        EXPECT_TRUE(QFileInfo::exists(s.temporal()));
    }
    EXPECT_EQ(contenido(destino), QByteArray("anterior"));
    EXPECT_EQ(temporales(dir.path()), QStringList());
}

// Names that must not replace anything, taken by several writers at once:
// each gets its own, none is lost.
TEST(ArchivoSalida, NombreNuevoSinCarreras)
{
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("Recibos_20.pdf"));
    EscribeArchivo(destino, "de una corrida anterior");
    constexpr int Escritores = 8;
    std::vector<std::thread> hilos;
    QStringList tomados[Escritores];
    for (int i = 0; i < Escritores; ++i) {
        hilos.emplace_back([&, i] {
            tomados[i] << EscribeArchivo(destino, QByteArray::number(i),
                                         {.tipo = TipoSalida::Pdf, .nombreNuevo = true});
        });
    }
    for (std::thread &h : hilos)
        h.join();
    EXPECT_EQ(contenido(destino), QByteArray("de una corrida anterior"));
    QSet<QString> vistos;
    for (int i = 0; i < Escritores; ++i) {
        ASSERT_EQ(tomados[i].size(), 1);
        EXPECT_EQ(contenido(tomados[i].first()), QByteArray::number(i));
        vistos.insert(tomados[i].first());
    }
    EXPECT_EQ(vistos.size(), Escritores);
    EXPECT_TRUE(vistos.contains(dir.filePath(QStringLiteral("Recibos_20 (%1).pdf").arg(Escritores + 1))));

    // Exclusive: one writer gets the name, the others are told it is taken.
    const QString uno = dir.filePath(QStringLiteral("uno.pdf"));
    std::atomic_int escritos{0}, rechazados{0};
    hilos.clear();
    for (int i = 0; i < Escritores; ++i) {
        hilos.emplace_back([&, i] {
            try {
                EscribeArchivo(uno, QByteArray::number(i), {.tipo = TipoSalida::Pdf, .exclusivo = true});
                ++escritos;
            } catch (const ErrorSalida &e) {
                if (e.motivo() == QStringLiteral("ya existe un archivo con ese nombre"))
                    ++rechazados;
            }
        });
    }
    for (std::thread &h : hilos)
        h.join();
    EXPECT_EQ(escritos.load(), 1);
    EXPECT_EQ(rechazados.load(), Escritores - 1);
    EXPECT_EQ(temporales(dir.path()), QStringList());
}

// Temporary names fit NAME_MAX whatever the length of the target's name,
// and those left by a process that is gone are removed by the next write
// of the same target; a live process's and another target's stay.
TEST(ArchivoSalida, TemporalesCortosYRestosViejos)
{
    QTemporaryDir dir;
    for (const int largo : {1, 234, 250, 255}) {
        const QString destino = dir.filePath(QString(largo - 4, QLatin1Char('n')) + QStringLiteral(".txt"));
        ArchivoSalida s(destino, {.tipo = TipoSalida::Txt});
        EXPECT_LE(QFileInfo(s.temporal()).fileName().toUtf8().size(), NAME_MAX - 7) << largo;
        s.escribe("x");
        s.confirma();
        EXPECT_EQ(contenido(destino), QByteArray("x")) << largo;
    }

    // A folder not written in yet by this process (each is listed once); a
    // pid that has just ended.
    QDir(dir.path()).mkdir(QStringLiteral("otra"));
    const QString otra = dir.filePath(QStringLiteral("otra"));
    const pid_t hijo = ::fork();
    if (hijo == 0)
        ::_exit(0);
    ::waitpid(hijo, nullptr, 0);
    const auto resto = [&](const char *objetivo, pid_t pid) {
        const QString r = otra + QStringLiteral("/.%1.vexilo-%2-0123abcd.tmp").arg(QLatin1String(objetivo)).arg(pid);
        QFile f(r);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resto");
        f.close();
        const struct timespec viejo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(r).constData(), viejo, 0);
        return QFileInfo(r).fileName();
    };
    const QString muerto = resto("a.zip", hijo), vivo = resto("a.zip", ::getpid()), otro = resto("b.zip", hijo);
    EscribeArchivo(otra + QStringLiteral("/a.zip"), "PK\5\6");
    const QStringList quedan = temporales(otra);
    EXPECT_FALSE(quedan.contains(muerto));
    EXPECT_TRUE(quedan.contains(vivo));
    EXPECT_TRUE(quedan.contains(otro));
}

// Settings and "Guardar HTML" go through EscribeLineas: the same refusals.
TEST(ArchivoSalida, EscribeLineasRechazaLoQueNoEsArchivo)
{
    QTemporaryDir dir;
    const QString tubo = dir.filePath(QStringLiteral("cfg.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
    QString error;
    EXPECT_FALSE(EscribeLineas(tubo, {QStringLiteral("a=1")}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no es un archivo común"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo(tubo).isFile());
}

// Sources that must be refused at once: nothing hangs (a FIFO without a
// writer), nothing runs out of memory (/dev/zero), nothing past the limit.
TEST(ArchivoEntrada, FuentesHostiles)
{
    QTemporaryDir dir;
    const QString comun = dir.filePath(QStringLiteral("a.xml"));
    EscribeArchivo(comun, "<a/>");
    const QString tubo = dir.filePath(QStringLiteral("tubo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0644), 0);
    const QString cero = dir.filePath(QStringLiteral("cero.xml"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString grande = dir.filePath(QStringLiteral("grande.xml"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(LimiteEntrada + 1));  // sparse: costs no disk
    }
    const struct
    {
        QString ruta;
        QString motivo;  // empty: read
    } casos[] = {
        {comun, {}},
        {tubo, QStringLiteral("no es un archivo común")},
        {cero, QStringLiteral("no es un archivo común")},
        {dir.path(), QStringLiteral("es una carpeta")},
        {grande, QStringLiteral("más de los 64.0 MiB")},
        {dir.filePath(QStringLiteral("no.xml")), QStringLiteral("el archivo no existe")},
    };
    for (const auto &c : casos) {
        try {
            const QByteArray datos = LeeArchivoEntrada(c.ruta);
            EXPECT_TRUE(c.motivo.isEmpty()) << c.ruta.toStdString();
            EXPECT_EQ(datos, QByteArray("<a/>"));
        } catch (const ErrorEntrada &e) {
            EXPECT_TRUE(e.motivo().contains(c.motivo)) << c.ruta.toStdString() << ": " << e.what();
            EXPECT_FALSE(c.motivo.isEmpty()) << c.ruta.toStdString() << ": " << e.what();
        }
    }
    // A limit of its own for the caller.
    EXPECT_THROW(LeeArchivoEntrada(comun, 3), ErrorEntrada);
    EXPECT_EQ(LeeArchivoEntrada(comun, 4), QByteArray("<a/>"));
}

// Names as the disk holds them: every byte sequence comes back exactly, and
// a name that is not UTF-8 opens.
TEST(RutaBytes, IdaYVuelta)
{
    const QByteArray casos[] = {
        "simple.xml",
        "a\xC3\xB1o.xml",             // UTF-8 "año"
        "ni\xF1o.xml",                // Latin-1 "niño"
        "\xFF\xFE\x80",               // no UTF-8 at all
        "\xC3",                       // a sequence cut short
        "\xE2\x82",                   // likewise
        "\xED\xA0\x80",               // an encoded surrogate is not UTF-8
        "\xC0\xAF",                   // nor an overlong "/"
        "mix \xF0\x9F\x98\x80 \xE9",  // a four-byte character beside a Latin-1 byte
    };
    for (const QByteArray &b : casos) {
        const QString r = RutaDeBytes(b);
        EXPECT_EQ(BytesDeRuta(r), b) << b.toHex().constData();
    }
    EXPECT_EQ(RutaDeBytes("a\xC3\xB1o"), QStringLiteral("año"));

    QTemporaryDir dir;
    const QByteArray nombre = QFile::encodeName(dir.path()) + "/ni\xF1o.xml";
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "<a/>", 4), 4);
    ::close(fd);
    EXPECT_EQ(LeeArchivoEntrada(RutaDeBytes(nombre)), QByteArray("<a/>"));
}

}  // namespace
