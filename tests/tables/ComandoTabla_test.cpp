// vexilo tabla: the same tables and exports from the command line.

#include "Casos.h"
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder for receipts and outputs, deleted with the fixture.
class ComandoTabla : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString ruta(const QString &nombre) const { return QDir(dir.path()).filePath(nombre); }
};

TEST_F(ComandoTabla, CsvEnElOrdenDadoYEstadoDeSalida)
{
    const QString a = casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"));
    const QString f = casos::Caso(dir.path(), QStringLiteral("factura33"));
    const QString malo = casos::Caso(dir.path(), QStringLiteral("truncado"));

    QByteArray salida, errores;
    // The files are passed in the opposite order to their creation, so the rows must follow the
    // arguments.
    ASSERT_EQ(pruebas::Vexilo({"tabla", "--csv", f, a}, &salida, &errores), 0) << errores.constData();
    const QList<QByteArray> lineas = salida.split('\n');
    ASSERT_GE(lineas.size(), 3);
    // The first heading is empty because that column holds the row number.
    EXPECT_TRUE(lineas[0].startsWith(",UUID,Fecha_Timbrado,RFC_Emisor,"));
    EXPECT_TRUE(lineas[1].startsWith("1,6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F,2018-03-14T11:06:02,"));  // the invoice
    // Both receipts carry the same UUID, so the stamping time is what tells the rows apart.
    EXPECT_TRUE(lineas[2].startsWith("2,6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F,2018-03-14T18:24:41,"));

    // A file left out: the rest is written, the status says so.
    ASSERT_EQ(pruebas::Vexilo({"tabla", "--expandida", "--csv", malo, a}, &salida, &errores), 1);
    EXPECT_TRUE(errores.contains(malo.toUtf8())) << errores.constData();
    // One heading and nine rows, all from the good receipt: the expanded table gives one receipt
    // several rows, and the damaged one adds none.
    EXPECT_EQ(salida.count('\n'), 1 + 9);
    EXPECT_TRUE(salida.contains("\n9,MLC090415KR2,GOMA850312JD4,1047,GOMEZ MARQUEZ ANA LUCIA,OTROS PAGOS,*299,*999,"));
}

TEST_F(ComandoTabla, XlsxYTxtDesdeUnaLista)
{
    const QString a = casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"), {"--nombre", "NUÑEZ PAZ"});
    // The same path is listed twice on purpose: a repeated receipt gives a repeated row.
    const QString lista = casos::Escribe(dir.path(), QStringLiteral("lista.txt"), (a + "\n" + a + "\n").toUtf8());

    QByteArray errores;
    ASSERT_EQ(pruebas::Vexilo({"tabla", "--txt", ruta("t.txt"), "--lista", lista}, nullptr, &errores), 0)
        << errores.constData();
    QFile txt(ruta("t.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // The text export has no heading and ends its lines with CR LF, unlike the CSV heading test,
    // which looks at line feeds only.
    const QByteArray linea = "1047,6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F,MLC090415KR2,GOMA850312JD4,2018-03-15\r\n";
    EXPECT_EQ(txt.readAll(), linea + linea);

    for (const char *opcion : {"--xlsx", "--expandida"}) {
        // The first pass asks for the plain workbook; the second puts --expandida right behind the
        // subcommand.
        QStringList args = {"tabla", "--xlsx", ruta("t.xlsx"), "--lista", lista};
        if (QByteArray(opcion) == "--expandida")
            args.insert(1, opcion);
        ASSERT_EQ(pruebas::Vexilo(args, nullptr, &errores), 0) << errores.constData();
        QFile libro(ruta("t.xlsx"));
        ASSERT_TRUE(libro.open(QIODevice::ReadOnly));
        // An xlsx file is a ZIP archive, which begins with the letters PK.
        EXPECT_TRUE(libro.read(2) == "PK") << opcion;
        libro.close();
        // Removed so that the second pass cannot succeed on the workbook of the first. It is
        // closed before that because some systems refuse to delete an open file.
        QFile::remove(ruta("t.xlsx"));
    }

    // A workbook that cannot be written is a failure.
    ASSERT_EQ(pruebas::Vexilo({"tabla", "--xlsx", ruta("no/hay/t.xlsx"), a}, nullptr, &errores), 2);
    // Usage errors also end with status 2, so the message is needed to tell this failure from
    // them.
    EXPECT_TRUE(errores.contains("No se pudo escribir el archivo")) << errores.constData();
}

TEST_F(ComandoTabla, ErroresDeUso)
{
    const QString a = casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"));
    // The first names no output format, the second names two, and the third joins --expandida with
    // --txt. The fourth gives neither a receipt nor a list, and the fifth gives --xlsx no path.
    const QStringList casosDeUso[] = {
        {"tabla", a},
        {"tabla", "--csv", "--xlsx", ruta("x.xlsx"), a},
        {"tabla", "--expandida", "--txt", ruta("x.txt"), a},
        {"tabla", "--csv"},
        {"tabla", "--xlsx"},
        {"tabla", "--csv", "--columnas", a},
    };
    for (const QStringList &args : casosDeUso) {
        QByteArray errores;
        EXPECT_EQ(pruebas::Vexilo(args, nullptr, &errores), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(errores.contains("uso: vexilo tabla")) << args.join(' ').toStdString();
    }
    // A rejected command line must not leave an output file behind, even when it named one.
    EXPECT_FALSE(QFile::exists(ruta("x.xlsx")));
    EXPECT_FALSE(QFile::exists(ruta("x.txt")));
}

// A search that found nothing, piped in, gives an empty table: the heading
// alone, not a usage error.
TEST_F(ComandoTabla, ListaVaciaDaTablaVacia)
{
    QByteArray salida, errores;
    // The dash reads the list from standard input, which is empty here. This ends with 0, while
    // giving no list at all is a usage error.
    EXPECT_EQ(pruebas::Vexilo({"tabla", "--lista", "-", "--csv"}, &salida, &errores, QByteArray()), 0)
        << errores.constData();
    EXPECT_EQ(salida.count('\n'), 1) << salida.constData();
    EXPECT_TRUE(salida.contains(",UUID,")) << salida.constData();
    EXPECT_EQ(pruebas::Vexilo({"tabla", "--lista", "-", "--txt", ruta("v.txt")}, nullptr, &errores, QByteArray()), 0)
        << errores.constData();
    // The text export has no heading, so only the file's existence is checked.
    EXPECT_TRUE(QFile::exists(ruta("v.txt")));

    // The workbooks: the sheet with its headers and no data row, whole for
    // unzip and for openpyxl.
    const std::pair<const char *, const char *> libros[] = {{"--xlsx", "UUID"}, {"--expandida", "RFC_Emisor"}};
    for (const auto &[opcion, encabezado] : libros) {
        SCOPED_TRACE(opcion);
        const QString xlsx = ruta("v.xlsx");
        // Clears the workbook of the previous pass; on the first pass there is none and the call
        // merely returns false.
        QFile::remove(xlsx);
        QStringList args = {"tabla", "--lista", "-", "--xlsx", xlsx};
        if (QByteArray(opcion) == "--expandida")
            args << opcion;
        ASSERT_EQ(pruebas::Vexilo(args, nullptr, &errores, QByteArray()), 0) << errores.constData();
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), xlsx});
        // The wait is in milliseconds, and it also returns false when the program could not be
        // started.
        ASSERT_TRUE(unzip.waitForFinished(60000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().constData();
        QProcess py;
        // With -c the workbook path becomes sys.argv[1]. The script prints the sheet names, the
        // last used row and the cell in row 2, column 2.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\nws=wb.worksheets[0]\n"
                                 "print(wb.sheetnames, ws.max_row, ws.cell(2,2).value)"),
                  xlsx});
        ASSERT_TRUE(py.waitForFinished(60000));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
        // The headers are on row 2, so a last row of 2 means no data row follows. Column 2 holds
        // the first named heading: UUID in the plain table, RFC_Emisor in the expanded one.
        EXPECT_EQ(py.readAllStandardOutput(), QByteArray("['VexiloXML Tolvek'] 2 ") + encabezado + "\n");
    }
}

}  // namespace
