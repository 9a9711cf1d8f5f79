// The workbooks read back with a real reader (openpyxl), and the ways an
// export can fail without pretending it succeeded.

#include "Casos.h"
#include "Utilidades.h"

#include "presentation/HtmlRecibo.h"
#include "shell/Catalogos.h"
#include "tables/ExportaTablas.h"
#include "tables/Suma.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// UuidA is what the generator case n12_cfdi33 carries by itself. UuidB is handed to the generator
// with --uuid, to get a second receipt from the same case that can be told from the first.
const QString UuidA = QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F");
const QString UuidB = QStringLiteral("11111111-2222-4333-8444-555555555555");
// Two sections: positive amounts with thousands and two decimals, negative ones in red with a
// minus sign.
const QString Rojo = QStringLiteral("#,##0.00;[Red]-#,##0.00");

struct Celda
{
    QVariant valor;
    QString tipo;     // openpyxl: "s" text, "n" number
    QString formato;  // number format
};

// What the tests need from a workbook, with rows and columns counted from 0. A cell without a
// value has no entry in celdas, so "empty" and "absent" are the same here. anchos holds only
// columns with a width of their own, and formatosColumna only the columns the file describes.
struct Libro
{
    QStringList hojas;
    std::map<std::pair<int, int>, Celda> celdas;  // (row, column) from 0, first sheet
    std::map<int, double> anchos;
    std::map<int, QString> formatosColumna;

    // Null means an empty cell. The pointer goes into celdas, so it is good only while the Libro
    // lives.
    const Celda *celda(int fila, int columna) const
    {
        auto it = celdas.find({fila, columna});
        return it == celdas.end() ? nullptr : &it->second;
    }
    // A row exists only through its cells, so it is empty when no key carries its number. A row
    // past the end of the sheet is empty too.
    bool filaVacia(int fila) const
    {
        for (const auto &[pos, c] : celdas) {
            if (pos.first == fila)
                return false;
        }
        return true;
    }
};

// Run by lee with the workbook's path as its argument; it prints one JSON object. openpyxl counts
// from 1, hence the - 1 on every position. One column record may cover a range, so min to max is
// unrolled into single columns. JSON keys are text, so column numbers travel as strings and lee
// turns them back into integers.
const char *const Lector = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"hojas": wb.sheetnames, "celdas": [], "anchos": {}, "formatos": {}}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            out["celdas"].append([c.row - 1, c.column - 1, c.value, c.data_type, c.number_format])
for d in ws.column_dimensions.values():
    if d.min is None:
        continue
    for col in range(d.min, d.max + 1):
        if d.customWidth:
            out["anchos"][str(col - 1)] = d.width
        out["formatos"][str(col - 1)] = d.number_format
print(json.dumps(out))
)";

// Reads a workbook through the Python script. A failed run is recorded with the script's error
// output but does not stop the test; with nothing to parse, the Libro stays empty and the checks
// that follow fail as well.
Libro lee(const QString &ruta)
{
    const pruebas::Salida s = pruebas::Ejecuta(QStringLiteral("/usr/bin/python3"),
                                               {QStringLiteral("-c"), QString::fromUtf8(Lector), ruta}, {}, 120);
    EXPECT_EQ(s.codigo, 0) << s.errores.constData();
    const QJsonObject o = QJsonDocument::fromJson(s.texto).object();
    Libro l;
    for (const auto &h : o[QStringLiteral("hojas")].toArray())
        l.hojas << h.toString();
    for (const auto &c : o[QStringLiteral("celdas")].toArray()) {
        const QJsonArray a = c.toArray();
        // The five positions follow the order in which Lector appends them: row, column, value,
        // type, number format.
        l.celdas[{a[0].toInt(), a[1].toInt()}] = Celda{a[2].toVariant(), a[3].toString(), a[4].toString()};
    }
    const QJsonObject anchos = o[QStringLiteral("anchos")].toObject();
    for (auto it = anchos.begin(); it != anchos.end(); ++it)
        l.anchos[it.key().toInt()] = it.value().toDouble();
    const QJsonObject formatos = o[QStringLiteral("formatos")].toObject();
    for (auto it = formatos.begin(); it != formatos.end(); ++it)
        l.formatosColumna[it.key().toInt()] = it.value().toString();
    return l;
}

// The type is checked apart from the value because a number would also pass as text: a numeric 15
// turns into "15" in toString(). The ASSERT leaves only this function, so the calling test goes on
// to its next cell.
void esperaTexto(const Libro &l, int fila, int columna, const QString &texto)
{
    const Celda *c = l.celda(fila, columna);
    ASSERT_NE(c, nullptr) << "(" << fila << "," << columna << ")";
    EXPECT_EQ(c->tipo, QStringLiteral("s")) << "(" << fila << "," << columna << ")";
    EXPECT_EQ(c->valor.toString(), texto) << "(" << fila << "," << columna << ")";
}

// Checks type, value and format together. Without a format given, the cell must have the plain
// General one.
void esperaNumero(const Libro &l, int fila, int columna, double valor,
                  const QString &formato = QStringLiteral("General"))
{
    const Celda *c = l.celda(fila, columna);
    ASSERT_NE(c, nullptr) << "(" << fila << "," << columna << ")";
    EXPECT_EQ(c->tipo, QStringLiteral("n")) << "(" << fila << "," << columna << ")";
    EXPECT_DOUBLE_EQ(c->valor.toDouble(), valor) << "(" << fila << "," << columna << ")";
    EXPECT_EQ(c->formato, formato) << "(" << fila << "," << columna << ")";
}

// Widths are given in characters; the file stores them with the font's padding.
void esperaAnchos(const Libro &l, std::initializer_list<std::pair<int, double>> anchos)
{
    // The stored width may exceed the given one by less than a character: for 8, anything from 8
    // up to but not including 9 passes. A column with no width of its own ends the loop, so those
    // after it are not checked.
    for (const auto &[columna, caracteres] : anchos) {
        auto it = l.anchos.find(columna);
        ASSERT_NE(it, l.anchos.end()) << "columna " << columna;
        EXPECT_GE(it->second, caracteres) << "columna " << columna;
        EXPECT_LT(it->second, caracteres + 1) << "columna " << columna;
    }
}

// Each test gets a new temporary folder for its receipts and workbooks, deleted with the fixture,
// so no test sees another's files.
class Exportaciones : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString ruta(const QString &nombre) const { return QDir(dir.path()).filePath(nombre); }
};

TEST_F(Exportaciones, ResumenXlsx)
{
    // The order decides the rows checked below: a good receipt, a malformed file, a second good
    // receipt with another UUID, one that cannot be read for lack of data, and an invoice.
    const QStringList rutas = {
        casos::Caso(dir.path(), QStringLiteral("n12_cfdi33")),
        casos::Caso(dir.path(), QStringLiteral("truncado")),
        casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"), {QStringLiteral("--uuid"), UuidB},
                    QStringLiteral("b.xml")),
        casos::Caso(dir.path(), QStringLiteral("falta_total")),
        casos::Caso(dir.path(), QStringLiteral("factura33")),
    };
    const ResultadoExportacion r = LlenaGrid0(rutas, ruta(QStringLiteral("resumen.xlsx")), {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Five inputs give four rows. truncado gets none and falta_total keeps an empty one, which
    // still counts; the notices must name both files.
    EXPECT_EQ(r.filas, 4);
    EXPECT_TRUE(r.avisos.join('\n').contains(rutas[1]));
    EXPECT_TRUE(r.avisos.join('\n').contains(rutas[3]));

    const Libro l = lee(r.ruta);
    EXPECT_EQ(l.hojas, QStringList{QStringLiteral("VexiloXML Tolvek")});
    // Rows 0 and 2 are blank, the headers stand in row 1 and the documents start at row 3.
    EXPECT_TRUE(l.filaVacia(0));
    EXPECT_TRUE(l.filaVacia(2));

    // The headers that differ from the screen's.
    EXPECT_EQ(l.celda(1, 0), nullptr);
    for (const auto &[c, texto] : std::initializer_list<std::pair<int, const char *>>{{1, "UUID"},
                                                                                      {2, "Fecha Timbrado"},
                                                                                      {6, "NumCertificado"},
                                                                                      {19, "SubTotal"},
                                                                                      {22, "Impuestos Transladados"},
                                                                                      {26, "RFC Labora"},
                                                                                      {27, "CFDI Relacionado"},
                                                                                      {28, "Departamento"},
                                                                                      {33, "ClaveFedEnt"},
                                                                                      {39, "RegistroPatronal"}})
        esperaTexto(l, 1, c, QString::fromUtf8(texto));
    // The fixed columns end at 39. Column 40 is where the extra columns of the next two tests
    // begin.
    EXPECT_EQ(l.celda(1, 40), nullptr);

    // First document: numbers where the table says so, text elsewhere.
    esperaTexto(l, 3, 0, QStringLiteral("1"));
    esperaTexto(l, 3, 1, UuidA);
    // The certificate number is text with a c in front; as a number it would lose its leading
    // zeros.
    esperaTexto(l, 3, 6, QStringLiteral("c00001000000402889638"));
    esperaTexto(l, 3, 12, QStringLiteral("15"));
    esperaNumero(l, 3, 15, 5600);
    esperaNumero(l, 3, 17, 868.62);
    esperaNumero(l, 3, 18, 0);  // empty Tot_Ded_Ex counts as 0
    esperaNumero(l, 3, 21, 5261.38);
    EXPECT_EQ(l.celda(3, 23), nullptr);  // no taxes withheld: the cell stays empty
    esperaNumero(l, 3, 24, 150);
    // The malformed file took no number; the unreadable one kept number 3 and an empty row.
    esperaTexto(l, 4, 0, QStringLiteral("2"));
    esperaTexto(l, 4, 1, UuidB);
    EXPECT_TRUE(l.filaVacia(5));
    esperaTexto(l, 6, 0, QStringLiteral("4"));
    // The invoice gets a row as well, with the number 0 in column 15 and its taxes in column 22,
    // while column 7 has no cell at all.
    esperaNumero(l, 6, 15, 0);
    esperaNumero(l, 6, 22, 4661.98);
    EXPECT_EQ(l.celda(6, 7), nullptr);
    EXPECT_TRUE(l.filaVacia(7));

    esperaAnchos(l, {{0, 8}, {1, 40}, {2, 19}, {6, 23}, {14, 34}, {18, 12}, {27, 15}, {29, 15}});
    // Column 30 sets no width, so it must be missing from the map and not present with some
    // default.
    EXPECT_EQ(l.anchos.count(30), 0u);
}

TEST_F(Exportaciones, ResumenXlsxConColumnasPorTipo)
{
    Catalogos catalogos;
    catalogos.carga(pruebas::Fuente());
    ListasConceptos listas;
    // Two perception types and one deduction type give three extra columns, in that order: 40 for
    // type 1, 41 for type 19 and 42 for deduction 2.
    listas.ListaPercepciones = {1, 19};
    listas.ListaDeducciones = {2};
    const ColumnasPorTipo porTipo = ColumnasDeSuma(DatosCfdi{}, listas, catalogos);
    const QStringList rutas = {casos::Caso(dir.path(), QStringLiteral("n12_cfdi33")),
                               casos::Caso(dir.path(), QStringLiteral("n12_horas_extra"))};
    const ResultadoExportacion r = LlenaGrid0(rutas, ruta(QStringLiteral("tipos.xlsx")), porTipo);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Libro l = lee(r.ruta);
    for (int i = 0; i < 3; ++i)
        esperaTexto(l, 1, 40 + i, porTipo.encabezados[i]);
    esperaNumero(l, 3, 40, 4760);
    // A receipt without the type gets the number 0 and not an empty cell. The second receipt does
    // have type 19, and shows 560 in the same column.
    esperaNumero(l, 3, 41, 0);
    esperaNumero(l, 3, 42, 486.17);
    esperaNumero(l, 4, 41, 560);
}

// The columns of a Sum by clave: one per key, in key order, each with the
// receipt's amount ("P001" and "001" in one column, "D041" and "I041" apart).
TEST_F(Exportaciones, ResumenXlsxConColumnasPorClave)
{
    const QString recibo = pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_claves.xml"));
    const ResultadoSuma suma = Suma({recibo}, {.desglosar = true});
    // The Catalogos passed here was never loaded, so the headings checked below have to do without
    // a catalogue file.
    const ColumnasPorTipo porClave = ColumnasDeTotales(suma, Catalogos());
    ASSERT_EQ(porClave.cuenta(), 6);
    const ResultadoExportacion r = LlenaGrid0({recibo}, ruta(QStringLiteral("claves.xlsx")), porClave);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Libro l = lee(r.ruta);
    esperaTexto(l, 1, 40, QStringLiteral("Sueldo complemento [001]"));
    esperaTexto(l, 1, 43, QStringLiteral("Préstamo [004]"));
    esperaTexto(l, 1, 44, QStringLiteral("Crédito Infonavit [010]"));
    // One amount for each of the six columns, from column 40 on. The ASSERT on cuenta() above
    // keeps this list and the columns the same length.
    const double importes[] = {1500, 200, 300, 100, 150, 200};
    for (int i = 0; i < 6; ++i)
        esperaNumero(l, 3, 40 + i, importes[i]);
}

TEST_F(Exportaciones, ExpandidaXlsx)
{
    // Only the first deduction of the 1.1 receipt is changed. Its negative exempt amount is what
    // shows, in row 8, that minus signs reach the sheet as numbers.
    const QByteArray n11 =
        casos::ConAtributo(casos::Xml(QStringLiteral("n11_cfdi32")), "nomina:Deduccion", "ImporteExento", "-12.34");
    const QStringList rutas = {casos::Escribe(dir.path(), QStringLiteral("n11.xml"), n11),
                               casos::Caso(dir.path(), QStringLiteral("truncado")),
                               casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"))};
    const ResultadoExportacion r = LlenaGrid3(rutas, ruta(QStringLiteral("expandida.xlsx")), false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The 1.1 receipt fills rows 3 to 10 and the 1.2 receipt rows 11 to 19; the truncated file
    // between them adds nothing and leaves no gap. Column 0 numbers rows, not receipts, so the
    // last one, in row 19, is 17.
    EXPECT_EQ(r.filas, 8 + 9);

    const Libro l = lee(r.ruta);
    EXPECT_EQ(l.hojas, QStringList{QStringLiteral("VexiloXML Tolvek")});
    EXPECT_TRUE(l.filaVacia(0));
    EXPECT_TRUE(l.filaVacia(2));
    esperaTexto(l, 1, 18, QStringLiteral("Op Importe"));
    esperaTexto(l, 1, 19, QStringLiteral("CFDI_Relacionado"));
    esperaTexto(l, 1, 7, QStringLiteral("Tipo"));

    // A 1.1 perception, then the 1.1 deduction with both amounts as red-minus numbers.
    esperaTexto(l, 3, 0, QStringLiteral("1"));
    esperaTexto(l, 3, 7, QStringLiteral("P001"));
    esperaNumero(l, 3, 8, 4200, Rojo);
    esperaNumero(l, 3, 10, 0, Rojo);
    esperaNumero(l, 3, 18, 0, Rojo);
    EXPECT_EQ(l.celda(3, 15), nullptr);
    esperaTexto(l, 8, 7, QStringLiteral("D001"));
    esperaNumero(l, 8, 10, 132.45, Rojo);
    esperaNumero(l, 8, 11, -12.34, Rojo);
    // The date is a text cell, not a spreadsheet date.
    esperaTexto(l, 8, 12, QStringLiteral("2018-03-15"));
    // The 1.2 deduction: its amount in column 10, the number 0 in column 11.
    esperaTexto(l, 17, 7, QStringLiteral("D002"));
    esperaNumero(l, 17, 10, 486.17, Rojo);
    esperaNumero(l, 17, 11, 0, Rojo);
    // The other payment: its texts, and the amount as a number.
    esperaTexto(l, 19, 0, QStringLiteral("17"));
    esperaTexto(l, 19, 5, QStringLiteral("OTROS PAGOS"));
    esperaTexto(l, 19, 6, QStringLiteral("*299"));
    // The first character tells the kind of row: P for a perception, D for a deduction and an
    // asterisk for another payment. Column 15 has the same code without it, and is empty in the
    // perception row checked above.
    esperaTexto(l, 19, 7, QStringLiteral("*999"));
    esperaTexto(l, 19, 15, QStringLiteral("999"));
    esperaTexto(l, 19, 17, QStringLiteral("Reembolso de viaticos"));
    esperaNumero(l, 19, 18, 150, Rojo);
    EXPECT_TRUE(l.filaVacia(20));
    // The related-receipt column has its header, but none of the 17 rows may hold a value there.
    for (int fila = 3; fila <= 19; ++fila)
        EXPECT_EQ(l.celda(fila, 19), nullptr) << fila;

    // These formats belong to the whole column, apart from those of the cells. at() throws when
    // the file does not describe the column, which fails the test too.
    for (int c : {8, 9, 10, 11, 18})
        EXPECT_EQ(l.formatosColumna.at(c), Rojo) << c;
    EXPECT_EQ(l.formatosColumna.at(7), QStringLiteral("General"));
    esperaAnchos(l, {{0, 8}, {4, 30}, {5, 20}, {6, 5}, {8, 10}, {17, 12}, {19, 15}});
}

// A failed export says why and leaves no file behind, nor touches one
// already there.
TEST_F(Exportaciones, FallasNoSeDanPorExito)
{
    const QStringList una = {casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"))};
    // The cancelled runs aim at this file, which holds a few known bytes and is no real workbook.
    // Comparing them exactly shows any write, even a partial one.
    const QString existente = ruta(QStringLiteral("existente.xlsx"));
    casos::Escribe(dir.path(), QStringLiteral("existente.xlsx"), "PK\3\4 anterior");
    // A folder that already has the output's name makes the write fail although its parent exists.
    QDir().mkpath(ruta(QStringLiteral("carpeta.xlsx")));

    struct Caso
    {
        const char *nombre;
        QStringList rutas;
        QString salida;
        bool cancela;
        QString mensaje;  // part of the reason
    };
    const Caso tabla[] = {
        {"carpeta inexistente", una, ruta(QStringLiteral("no/hay/salida.xlsx")), false,
         QStringLiteral("No se pudo escribir el archivo")},
        {"la salida es una carpeta", una, ruta(QStringLiteral("carpeta.xlsx")), false,
         QStringLiteral("No se pudo escribir el archivo")},
        {"cancelada", una, existente, true, QString()},
    };
    for (const Caso &c : tabla) {
        // Both exporters go through every case, six runs in all, and the old file is read again
        // after each one.
        for (bool expandida : {false, true}) {
            // Returning false asks the export to stop, so the cancelled case ends at its first
            // progress call. The other cases return true and go on until the output cannot be
            // written.
            const AlAvanzar avance = [&c](const Avance &) { return !c.cancela; };
            const ResultadoExportacion r =
                expandida ? LlenaGrid3(c.rutas, c.salida, false, avance) : LlenaGrid0(c.rutas, c.salida, {}, avance);
            EXPECT_FALSE(r.ok) << c.nombre;
            EXPECT_EQ(r.cancelado, c.cancela) << c.nombre;
            EXPECT_TRUE(r.error.contains(c.mensaje)) << c.nombre << ": " << r.error.toStdString();
            QFile f(existente);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("PK\3\4 anterior")) << c.nombre;
        }
    }
    // No temporary file is left behind anywhere.
    const QStringList restos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Hidden files are listed too, so a temporary one with a leading dot would show up.
    // carpeta.xlsx is missing from the list because only files are asked for.
    EXPECT_EQ(restos, (QStringList{QStringLiteral("existente.xlsx"), QStringLiteral("n12_cfdi33.xml")}));

    // The text export must report the bad path even with no rows to write.
    const ResultadoExportacion txt = ExportaTxt({}, ruta(QStringLiteral("no/hay/salida.txt")));
    EXPECT_FALSE(txt.ok);
    EXPECT_TRUE(txt.error.contains(QStringLiteral("No se pudo escribir el archivo"))) << txt.error.toStdString();
}

TEST_F(Exportaciones, ReemplazaElLibroAnteriorAlTerminarBien)
{
    const QString salida = ruta(QStringLiteral("libro.xlsx"));
    casos::Escribe(dir.path(), QStringLiteral("libro.xlsx"), "PK\3\4 anterior");
    const ResultadoExportacion r = LlenaGrid0({casos::Caso(dir.path(), QStringLiteral("n12_cfdi33"))}, salida, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The old bytes were not a workbook, so being able to read the UUID back proves that the new
    // file took their place.
    esperaTexto(lee(salida), 3, 1, UuidA);
}

}  // namespace
