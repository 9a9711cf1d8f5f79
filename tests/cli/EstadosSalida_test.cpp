// The exit statuses of every command, from one table: 0 all read and nothing
// to report, 1 some input unreadable or something reported, 2 a usage error,
// nothing readable or an output refused.

#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the tool once per row of a table and compares only its exit status. The input files are
// made once in a temporary folder that all the rows share, so files left by earlier rows are still
// there when later ones run, as in the `buscar` row over the whole folder.
TEST(EstadosSalida, TablaPorComando)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList base = {
        QStringLiteral("caso"),           QStringLiteral("n12_cfdi33"),
        QStringLiteral("--rfc-emisor"),   QStringLiteral("MLC090415KR9"),
        QStringLiteral("--rfc-receptor"), QStringLiteral("GOMA850312JD2"),
        QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@Curp=GOMA850312MJCMRN05"),
        QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@NumSeguridadSocial=04168512343")};
    const QString bueno = dir.filePath(QStringLiteral("bueno.xml")), copia = dir.filePath(QStringLiteral("copia.xml"));
    // Nothing is ever written at `falta`: it stands for the unreadable input. Alone it makes the
    // commands end with 2, beside a readable file with 1.
    const QString malo = dir.filePath(QStringLiteral("malo.xml")), falta = dir.filePath(QStringLiteral("falta.xml"));
    const QByteArray limpio = pruebas::Generador(base);
    pruebas::Escribe(bueno, limpio);
    pruebas::Escribe(copia, limpio);  // the same UUID
    // The same arguments as the clean receipt plus one more `--fija` that sets the total, so the
    // status 1 of its `auditar` row comes from that value alone.
    pruebas::Escribe(
        malo,
        pruebas::Generador(base + QStringList{QStringLiteral("--fija"), QStringLiteral("Comprobante@Total=5300.00")}));
    // "@" is a fresh output path for each case.
    const QString S = QStringLiteral("@");
    // Its parent `no-hay` is never created either, so this path serves both as an output that
    // cannot be written and as a folder that cannot be searched. Creating it would break the rows
    // that expect 2.
    const QString carpeta = dir.filePath(QStringLiteral("no-hay/carpeta"));

    const struct
    {
        QStringList argumentos;
        int estado;
    } casos[] = {
        // Commands over a list of files.
        {{"leer", bueno}, 0},
        {{"leer", bueno, falta}, 1},
        {{"leer", falta}, 2},
        {{"leer", "--nada", bueno}, 2},
        {{"sumar", bueno}, 0},
        {{"sumar", bueno, falta}, 1},
        {{"sumar", falta}, 2},
        {{"duplicados", bueno, copia}, 0},
        {{"duplicados", bueno, falta}, 1},
        {{"duplicados", falta}, 2},
        {{"anual", bueno}, 0},
        {{"anual", bueno, copia}, 0},  // a repeated UUID is left out by the rule, not reported
        {{"anual", bueno, falta}, 1},
        {{"anual", falta}, 2},
        {{"anual", "--año", "99", bueno}, 2},
        {{"anual", "--xlsx", carpeta, bueno}, 2},
        {{"auditar", bueno}, 0},
        {{"auditar", malo}, 1},  // findings
        {{"auditar", bueno, falta}, 1},
        {{"auditar", falta}, 2},
        {{"auditar", "--xlsx", carpeta, bueno}, 2},
        // A table is written even of files that cannot be read.
        {{"tabla", "--csv", bueno}, 0},
        {{"tabla", "--csv", bueno, falta}, 1},
        {{"tabla", "--csv", falta}, 2},
        {{"tabla", "--expandida", "--csv", falta}, 2},
        {{"tabla", "--xlsx", S + ".xlsx", falta}, 2},
        {{"tabla", "--txt", S + ".txt", bueno, falta}, 1},
        {{"tabla", "--xlsx", carpeta, bueno}, 2},
        {{"tabla", bueno}, 2},
        {{"copiar", S, bueno}, 0},
        {{"copiar", S, bueno, falta}, 1},
        {{"copiar", S, falta}, 2},
        {{"copiar", carpeta, bueno}, 2},
        {{"zip", S + ".zip", bueno}, 0},
        {{"zip", S + ".zip", bueno, falta}, 1},
        {{"zip", S + ".txt", bueno}, 2},
        {{"pdf", "--carpeta", S, bueno}, 0},
        {{"pdf", "--carpeta", S, falta}, 2},
        {{"pdf", "--unir", bueno}, 2},
        // Commands over one file.
        {{"cadena", bueno}, 0},
        {{"cadena", falta}, 2},
        {{"cadena", bueno, bueno}, 2},
        {{"recibo", bueno}, 0},
        {{"recibo", falta}, 2},
        {{"qr", bueno}, 0},
        {{"qr", falta}, 2},
        {{"qr", bueno, "--jpg", carpeta}, 2},
        {{"buscar", dir.path()}, 0},
        {{"buscar", carpeta}, 2},
        // The tool itself.
        {{"--help"}, 0},
        {{"sumar", "--help"}, 0},
        {{}, 2},
        {{"no-es-comando"}, 2},
    };
    // Counts across the whole table, not per row, so no two outputs share a path.
    int n = 0;
    for (const auto &c : casos) {
        QStringList argumentos;
        for (const QString &a : c.argumentos) {
            // Only the leading "@" is replaced and the suffix stays: the first such argument,
            // "@.xlsx", becomes `salida-1.xlsx` inside the temporary folder, the next, "@.txt",
            // `salida-2.txt`. An input argument that began with "@" would be rewritten too.
            if (a.startsWith(S)) {
                const QString salida = dir.filePath(QStringLiteral("salida-%1").arg(++n));
                // `copiar` gets a destination that already exists, while `pdf --carpeta` is handed
                // one that does not and must still end with 0. Calling first() is valid here
                // because the row without arguments never enters this loop.
                if (c.argumentos.first() == QLatin1String("copiar"))
                    QDir().mkpath(salida);
                argumentos << salida + a.mid(1);
            } else {
                argumentos << a;
            }
        }
        QByteArray errores;
        // EXPECT rather than ASSERT, so one wrong status does not hide the rows after it; the
        // captured error text is shown only on failure.
        EXPECT_EQ(pruebas::Vexilo(argumentos, nullptr, &errores), c.estado)
            << argumentos.join(QLatin1Char(' ')).toStdString() << ": " << errores.constData();
    }
}

}  // namespace
