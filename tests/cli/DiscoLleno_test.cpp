// Every writer of the program on a full disk and on a read-only one: each
// says so in the same words ("no queda espacio en el disco", "el disco es de
// solo lectura"), naming its file, and leaves nothing behind.  The disks are
// small tmpfs mounts in a mount namespace of the test's own (the programs it
// starts see them, nobody else does); where mounting is not allowed the test
// is skipped.

#include "Utilidades.h"

#include "pdf/GeneraPdf.h"
#include "pdf/HtmlPdf.h"
#include "shell/TextoArchivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool espacioPropio()
{
    static const bool ok =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

// A tmpfs of 64 KiB at `carpeta`: filled to the last byte, or read-only.
bool monta(const QString &carpeta, bool soloLectura)
{
    QDir().mkpath(carpeta);
    const QByteArray ruta = QFile::encodeName(carpeta);
    if (!espacioPropio() || ::mount("tmpfs", ruta.constData(), "tmpfs", soloLectura ? MS_RDONLY : 0, "size=64k") != 0)
        return false;
    if (soloLectura)
        return true;
    const int fd = ::open((ruta + "/relleno").constData(), O_WRONLY | O_CREAT, 0644);
    const QByteArray bloque(512, 'x');
    while (fd >= 0 && ::write(fd, bloque.constData(), size_t(bloque.size())) > 0) {
    }
    const bool lleno = errno == ENOSPC;
    ::close(fd);
    return lleno;
}

class DiscoLleno : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        lleno = dir.filePath(QStringLiteral("lleno"));
        soloLectura = dir.filePath(QStringLiteral("ro"));
        if (!monta(lleno, false) || !monta(soloLectura, true))
            GTEST_SKIP() << "no se puede montar un tmpfs aquí";
        // A copy: the PDF run writes the QR picture beside the XML.
        recibo = dir.filePath(QStringLiteral("recibo.xml"));
        ASSERT_TRUE(
            QFile::copy(pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_basico.xml")), recibo));
        // A PDF to merge, made where there is room.
        ASSERT_EQ(pruebas::Vexilo({QStringLiteral("pdf"), QStringLiteral("--carpeta"), dir.path(), recibo}), 0);
        const QStringList pdfs = QDir(dir.path()).entryList({QStringLiteral("*.pdf")});
        ASSERT_EQ(pdfs.size(), 1);
        pdf = dir.filePath(pdfs.first());
    }
    void TearDown() override
    {
        for (const QString &m : {lleno, soloLectura})
            ::umount2(QFile::encodeName(m).constData(), MNT_DETACH);
    }

    QTemporaryDir dir;
    QString lleno, soloLectura, pdf, recibo;
};

TEST_F(DiscoLleno, CadaEscritorLoDiceIgual)
{
    // `corre` writes into the folder given and returns what the user reads;
    // `esperado` is that text, %1 the folder, %2 the reason, RECIBO the file.
    struct Escritor
    {
        const char *nombre;
        std::function<QString(const QString &carpeta)> corre;
        const char *esperado;
    };
    auto vexilo = [](const QStringList &args) {
        QByteArray errores;
        pruebas::Vexilo(args, nullptr, &errores);
        return QString::fromUtf8(errores);
    };
    const Escritor escritores[] = {
        {"libro",
         [&](const QString &c) {
             return vexilo({QStringLiteral("tabla"), QStringLiteral("--xlsx"), c + QStringLiteral("/t.xlsx"), recibo});
         },
         "vexilo: No se pudo escribir el archivo %1/t.xlsx: %2\n"},
        {"TXT",
         [&](const QString &c) {
             return vexilo({QStringLiteral("tabla"), QStringLiteral("--txt"), c + QStringLiteral("/t.txt"), recibo});
         },
         "vexilo: No se pudo escribir el archivo %1/t.txt: %2\n"},
        {"zip",
         [&](const QString &c) {
             return vexilo({QStringLiteral("zip"), c + QStringLiteral("/a.zip"), recibo});
         },
         "vexilo: No se pudo comprimir\nNo se pudo escribir el archivo %1/a.zip: %2\n"},
        {"copia",
         [&](const QString &c) {
             return vexilo({QStringLiteral("copiar"), c, recibo});
         },
         "vexilo: RECIBO: no se pudo copiar: %2\n"},
        {"PDF",
         [&](const QString &c) {
             const QString e = vexilo({QStringLiteral("pdf"), QStringLiteral("--carpeta"), c, recibo});
             const qsizetype i = e.indexOf(QStringLiteral("No se pudo generar"));
             return i < 0 ? e : e.mid(i, e.indexOf(QLatin1Char('\n'), i) + 1 - i);
         },
         "No se pudo generar. %2\n"},
        {"PDF unido",
         [&](const QString &c) {
             try {
                 UnePdf({pdf, pdf}, c + QStringLiteral("/u.pdf"));
             } catch (const ErrorPdf &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         },
         "No se pudo escribir el PDF %1/u.pdf: %2"},
        {"configuración",
         [&](const QString &c) {
             QString error;
             EscribeLineas(c + QStringLiteral("/mail_cfg.txt"), {QStringLiteral("host=x")}, &error);
             return error;
         },
         "No se pudo escribir el archivo %1/mail_cfg.txt: %2"},
    };
    const struct
    {
        QString carpeta;
        QString motivo;
    } discos[] = {
        {lleno, QStringLiteral("no queda espacio en el disco")},
        {soloLectura, QStringLiteral("el disco es de solo lectura")},
    };
    for (const auto &d : discos) {
        for (const Escritor &w : escritores) {
            const std::string quien = std::string(w.nombre) + " / " + d.motivo.toStdString();
            QString esperado = QString::fromUtf8(w.esperado);
            esperado.replace(QStringLiteral("%1"), d.carpeta)
                .replace(QStringLiteral("%2"), d.motivo)
                .replace(QStringLiteral("RECIBO"), recibo);
            if (QByteArray(w.nombre) == "copia" && d.carpeta == soloLectura)
                esperado.replace(QStringLiteral("no se pudo copiar"), QStringLiteral("no se pudo crear"));
            EXPECT_EQ(w.corre(d.carpeta).toStdString(), esperado.toStdString()) << quien;
        }
    }
    // Nothing left behind but the filler.
    EXPECT_EQ(QDir(lleno).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("relleno")});
}

}  // namespace
