// The two table fills over real files: numbering, skipped and unreadable
// files, the expanded rows by kind, the cap, per-type columns and sorting.

#include "Casos.h"
#include "Utilidades.h"

#include "cfdi/SacaDatosXML.h"
#include "presentation/HtmlRecibo.h"
#include "shell/Catalogos.h"
#include "tables/ExportaTablas.h"
#include "tables/LlenaTablas.h"
#include "tables/OrdenaTabla.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The UUID that the generated receipts carry when no --uuid is given. UuidB is passed explicitly
// to tell a second copy of a receipt from the first.
const QString UuidA = QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F");
const QString UuidB = QStringLiteral("11111111-2222-4333-8444-555555555555");

// Both outputs of a fill side by side: what the call returns, and the rows it hands over one by
// one while it runs.
struct Filas
{
    ResultadoTabla resultado;
    std::vector<QStringList> filas;
};

Filas resumen(const QStringList &rutas, const OpcionesGrid &op = {})
{
    Filas f;
    // The row arrives as an rvalue and is moved into the vector. The lambda holds f by reference,
    // which is sound because the fill is done with it before f is returned.
    f.resultado = LlenaGrid(rutas, op, [&f](QStringList &&fila) { f.filas.push_back(std::move(fila)); });
    return f;
}

// The same collection for the expanded table, where the number of rows is not the number of files:
// an invoice gives none and a payroll receipt gives one for each detail.
Filas expandida(const QStringList &rutas, const OpcionesGrid &op = {})
{
    Filas f;
    f.resultado = LlenaGrid2(rutas, op, [&f](QStringList &&fila) { f.filas.push_back(std::move(fila)); });
    return f;
}

class Tablas : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString carpeta() const { return dir.path(); }
};

// The entries are joined as RFC,percentage pairs with commas. The first empty entry ends the list,
// so whatever stands after a gap is left out, as the last case shows.
TEST(RfcLabora, UneLasEntradasHastaLaPrimeraLibre)
{
    struct Caso
    {
        const char *nombre;
        std::vector<SubContratacionEntrada> entradas;
        QString esperado;
    };
    // Hides the namespace casos inside this test, which needs no generated file.
    const Caso casos[] = {
        {"ninguna", {}, QString()},
        {"una", {{"AAA010101AAA", "100.000"}}, QStringLiteral("AAA010101AAA,100.000")},
        {"dos, sin blancos",
         {{"SIB110802AB3", "60.000"}, {"CAP130218QW7", "40.000"}},
         QStringLiteral("SIB110802AB3,60.000,CAP130218QW7,40.000")},
        {"hueco",
         {{"SIB110802AB3", "60.000"}, {"", ""}, {"CAP130218QW7", "40.000"}},
         QStringLiteral("SIB110802AB3,60.000")},
    };
    for (const Caso &c : casos) {
        // A new record for each case, so no entry of the previous one can remain.
        DatosCfdi d;
        d.SubContratacion = c.entradas;
        EXPECT_EQ(RfcLabora(d), c.esperado) << c.nombre;
    }
}

// Three outcomes are told apart: a file that does not load gives no row and no number, one that
// loads but cannot be read gives a blank row and uses up a number, and a good one gives a numbered
// row.
TEST_F(Tablas, ResumenNumeraSoloLosArchivosQueCarganYNoMezclaDocumentos)
{
    const QStringList rutas = {
        casos::Caso(carpeta(), QStringLiteral("n12_cfdi33")),
        casos::Caso(carpeta(), QStringLiteral("truncado")),
        casos::Caso(carpeta(), QStringLiteral("n12_cfdi33"), {QStringLiteral("--uuid"), UuidB},
                    QStringLiteral("b.xml")),
        casos::Caso(carpeta(), QStringLiteral("falta_total")),
        casos::Caso(carpeta(), QStringLiteral("factura33")),
        casos::Caso(carpeta(), QStringLiteral("n12_subcontratacion")),
        casos::Caso(carpeta(), QStringLiteral("n12_relacionado")),
    };
    const Filas f = resumen(rutas);
    // Seven files less the malformed rutas[1]. From there on the rows run one behind the list:
    // filas[1] is rutas[2], filas[2] is rutas[3], and so on to filas[5], which is rutas[6]. The
    // indices below depend on this.
    ASSERT_EQ(f.filas.size(), 6u);
    for (const QStringList &fila : f.filas)
        EXPECT_EQ(fila.size(), ColumnasResumen);
    EXPECT_EQ(f.resultado.encabezados, EncabezadosResumen());

    // The malformed file takes no number; the next document is 2.
    EXPECT_EQ(casos::Columna(f.filas, 0), (QStringList{"1", "2", "", "4", "5", "6"}));
    EXPECT_EQ(f.filas[0][1], UuidA);
    EXPECT_EQ(f.filas[1][1], UuidB);
    EXPECT_EQ(f.filas[0][6], QStringLiteral("C00001000000402889638"));
    EXPECT_EQ(f.filas[0][21], QStringLiteral("5261.38"));
    EXPECT_EQ(f.filas[0][18], QString());  // Tot_Ded_Ex has no source

    // Loads but cannot be read: its number (3) is used, its cells stay empty.
    EXPECT_EQ(f.filas[2], QStringList(ColumnasResumen));

    // An invoice: the payroll columns are empty, the voucher ones are not.
    const QStringList &factura = f.filas[3];
    // The invoice follows payroll receipts in the list, so a value carried over from one of them
    // would show in these columns. Column 14, the name, is left out of the list because an invoice
    // fills it too.
    for (int c : {7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 24, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39})
        EXPECT_TRUE(factura[c].isEmpty()) << "columna " << c << ": " << factura[c].toStdString();
    EXPECT_EQ(factura[6], QStringLiteral("C00001000000402889638"));
    EXPECT_EQ(factura[21], QStringLiteral("33799.38"));

    // The same comma-joined text that RfcLabora gives for two entries, here seen through a real
    // file.
    EXPECT_EQ(f.filas[4][26], QStringLiteral("SIB110802AB3,60.000,CAP130218QW7,40.000"));
    EXPECT_EQ(f.filas[5][27], QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));

    // Both left-out files are reported, by path.
    EXPECT_TRUE(f.resultado.avisos.join('\n').contains(rutas[1]));
    EXPECT_TRUE(f.resultado.avisos.join('\n').contains(rutas[3]));
    EXPECT_FALSE(f.resultado.recortada);
    EXPECT_FALSE(f.resultado.cancelado);
}

// The kind column (7) of each detail row, in order: the walk over group
// nodes, the other payments taken from the record once per group node, and
// no row for a voucher without payroll.
TEST_F(Tablas, ExpandidaSigueElOrdenDelXml)
{
    // caso is the name of the generated receipt and also labels a failure. tipos is column 7 of
    // all its rows joined with blanks, where P marks a perception, D a deduction and * another
    // payment.
    struct Caso
    {
        const char *caso;
        QString tipos;
    };
    const Caso tabla[] = {
        {"factura33", QString()},
        {"n12_cfdi33", QStringLiteral("P001 P001 P010 P029 P049 D001 D002 D004 *999")},
        // The other payment of amount 0 is not in the record's table.
        {"n12_otros_pagos", QStringLiteral("P001 P001 P010 P029 P049 D001 D002 D004 *999 *003")},
        {"n12_dos_nominas", QStringLiteral("P001 P001 P010 P029 P049 D001 D002 D004 *999 *003 *999 "
                                           "P038 P001 D002 *999 *003 *999")},
        {"n11_cfdi32", QStringLiteral("P001 P001 P010 P017 P029 D001 D002 D004")},
    };
    for (const Caso &c : tabla) {
        // Each receipt is filled on its own, so the numbering starts again at 1 in every case.
        const Filas f = expandida({casos::Caso(carpeta(), QString::fromLatin1(c.caso))});
        EXPECT_EQ(casos::Columna(f.filas, 7).join(' '), c.tipos) << c.caso;
        QStringList numeros;
        // Column 0 counts detail rows, not files: the nine rows of n12_cfdi33 are numbered 1 to 9.
        // For the invoice both lists are empty and still compare equal.
        for (size_t i = 1; i <= f.filas.size(); ++i)
            numeros << QString::number(i);
        EXPECT_EQ(casos::Columna(f.filas, 0), numeros) << c.caso;
    }
}

// Checks where each kind of row puts its amounts: perceptions in columns 8 and 9, deductions in 10
// and 11, other payments in 15 to 18, with the remaining cells at zero or empty.
TEST_F(Tablas, ExpandidaColocaCadaClaseDeFila)
{
    // A 1.1 deduction carries its own exempt amount; a 1.2 deduction shows
    // the constant "0.00" there.
    const QByteArray n11 =
        casos::ConAtributo(casos::Xml(QStringLiteral("n11_cfdi32")), "nomina:Deduccion", "ImporteExento", "12.34");
    // The order fixes the row indices used below. The 1.1 receipt gives eight rows, 0 to 7, and
    // the 1.2 receipt starts at row 8.
    const QStringList rutas = {casos::Escribe(carpeta(), QStringLiteral("n11.xml"), n11),
                               casos::Caso(carpeta(), QStringLiteral("n12_cfdi33"))};
    const Filas f = expandida(rutas);
    // Finds the first row with this kind in column 7 and this value in column 12, which is a date
    // in the calls below. P010 is in both files, so the earlier match is returned.
    auto fila = [&f](const QString &tipo, const QString &archivoEmpleado) -> QStringList {
        for (const QStringList &r : f.filas) {
            if (r[7] == tipo && r[12] == archivoEmpleado)
                return r;
        }
        // Not found comes back as an empty list, which the size check in the loop below reports
        // under the name of the case.
        return {};
    };
    // Both ranges are inclusive: columns 5 to 11 are seven cells and 15 to 18 are four, as in the
    // mid() calls that read them.
    struct Caso
    {
        const char *nombre;
        QStringList fila;
        QStringList columnas5a11, columnas15a18;
    };
    const QString fecha = QStringLiteral("2018-03-15");
    // Deductions are taken by position because D001 and D002 are in both files. Row 5 follows the
    // five perceptions of the 1.1 receipt and is its D001. Row 14 is 8 + 6, the D002 of the 1.2
    // receipt. The table is built before any assertion, so an empty fill is turned into an empty
    // row instead of being indexed.
    const Caso tabla[] = {
        {"percepción",
         fila("P010", fecha),
         {"Premio por puntualidad", "010", "P010", "420.00", "0.00", "0", "0"},
         {"", "", "", ""}},
        {"deducción 1.1",
         f.filas.empty() ? QStringList() : f.filas[5],
         {"Cuota IMSS", "101", "D001", "0", "0", "132.45", "12.34"},
         {"", "", "", ""}},
        {"deducción 1.2",
         f.filas.empty() ? QStringList() : f.filas[14],
         {"ISR", "102", "D002", "0", "0", "486.17", "0.00"},
         {"", "", "", ""}},
        {"otro pago",
         fila("*999", fecha),
         {"OTROS PAGOS", "*299", "*999", "0", "0", "0", "0"},
         {"999", "299", "Reembolso de viaticos", "150.00"}},
    };
    for (const Caso &c : tabla) {
        // Must come first and must stop the test: mid() on a row that was not found would only
        // give confusing differences.
        ASSERT_EQ(c.fila.size(), ColumnasExpandida) << c.nombre;
        EXPECT_EQ(c.fila.mid(5, 7), c.columnas5a11) << c.nombre;
        EXPECT_EQ(c.fila.mid(15, 4), c.columnas15a18) << c.nombre;
        // Employer, employee and dates are repeated on every kind of row and are the same in both
        // receipts, so one expected value serves all the cases.
        EXPECT_EQ(c.fila.mid(1, 4), (QStringList{"MLC090415KR2", "GOMA850312JD4", "1047", "GOMEZ MARQUEZ ANA LUCIA"}))
            << c.nombre;
        EXPECT_EQ(c.fila.mid(12, 3), (QStringList{fecha, "2018-03-01", fecha})) << c.nombre;
    }
}

TEST_F(Tablas, ConceptoSinAtributoDejaFueraSoloSuArchivoYLoDice)
{
    const QByteArray base = casos::Xml(QStringLiteral("n12_cfdi33"));
    struct Caso
    {
        const char *archivo, *nodo, *atributo;
    };
    // Each entry removes one attribute from an otherwise good receipt, and the error has to name
    // that attribute.
    const Caso faltas[] = {
        {"sin_concepto.xml", "nomina12:Percepcion", "Concepto"},
        {"sin_clave.xml", "nomina12:Deduccion", "Clave"},
        {"sin_importe.xml", "nomina12:Percepcion", "ImporteGravado"},
    };
    // Good files stand at both ends, so the test also shows that the fill goes on after the faulty
    // ones.
    QStringList rutas = {casos::Caso(carpeta(), QStringLiteral("n12_cfdi33"))};
    for (const Caso &c : faltas)
        rutas << casos::Escribe(carpeta(), QString::fromLatin1(c.archivo),
                                casos::SinAtributo(base, c.nodo, c.atributo));
    rutas << casos::Caso(carpeta(), QStringLiteral("n12_otros_pagos"));

    // A faulty file must give no rows at all, even when the fault comes late: in sin_clave.xml the
    // perceptions stand before the deduction that lacks its Clave, and they must not appear
    // either.
    const Filas f = expandida(rutas);
    // Rows of the good files only, numbered without gaps.
    EXPECT_EQ(f.filas.size(), 9u + 10u);
    // Nine rows from the first file and ten from the last. The three files between them use up no
    // numbers.
    EXPECT_EQ(f.filas.back()[0], QStringLiteral("19"));
    ASSERT_EQ(f.resultado.errores.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The errors keep the order of the files. The index is one ahead because rutas[0] is a
        // good file.
        EXPECT_TRUE(f.resultado.errores[i].contains(rutas[i + 1])) << f.resultado.errores[i].toStdString();
        EXPECT_TRUE(f.resultado.errores[i].contains(QString::fromLatin1(faltas[i].atributo)))
            << f.resultado.errores[i].toStdString();
    }
}

// The two tables apply the cap to different things, the summary to documents shown and the
// expanded one to files selected, so the list is changed between the two fills to tell them apart.
TEST_F(Tablas, SeleccionMuyGrandeSeRecorta)
{
    const QString bueno = casos::Caso(carpeta(), QStringLiteral("n12_cfdi33"));
    const QString falta = QDir(carpeta()).filePath(QStringLiteral("no-existe.xml"));
    // One missing path repeated makes a huge selection without writing files. The 150 good ones at
    // the start are more than the cap lets through.
    QStringList rutas(70000, falta);
    for (int i = 0; i < 150; ++i)
        rutas[i] = bueno;

    // The summary counts documents shown: 99, then the notice row.
    const Filas r = resumen(rutas);
    // 99 documents and the notice. The size has to be certain before rows 98 and 99 are read.
    ASSERT_EQ(r.filas.size(), 100u);
    EXPECT_TRUE(r.resultado.recortada);
    EXPECT_EQ(r.filas[98][0], QStringLiteral("99"));
    EXPECT_EQ(r.filas[99][1], TextoHayMasRegistros());
    // The notice is not a document: it takes no number and has its text in column 1.
    EXPECT_EQ(r.filas[99][0], QString());

    // The expanded table counts selected files, loaded or not: 100.
    for (int i = 50; i < 150; ++i)
        rutas[i] = falta;
    const Filas e = expandida(rutas);
    // The first 100 files are now 50 good and 50 missing. The good ones give 50 x 9 = 450 rows,
    // and the notice makes 451. If missing files did not count towards the cap, the list would run
    // on past them.
    ASSERT_EQ(e.filas.size(), 50u * 9u + 1u);
    EXPECT_EQ(e.filas.back()[1], TextoHayMasRegistros());

    // Without the cap (the exports, the command line) every file counts.
    OpcionesGrid sinTope;
    sinTope.tope = false;
    QStringList pocos = rutas.mid(0, 200);
    // Position 180 lies beyond the first 100 files, so this receipt can appear only when the cap
    // is off: 50 + 1 files of nine rows each, and no notice row.
    pocos.replace(180, bueno);
    EXPECT_EQ(expandida(pocos, sinTope).filas.size(), 51u * 9u);
}

TEST_F(Tablas, AvanceLlegaAlFinalYCancelarDetiene)
{
    const QStringList rutas(20, casos::Caso(carpeta(), QStringLiteral("n12_cfdi33")));
    qint64 ultimo = 0;
    int filas = 0;
    ResultadoTabla r = LlenaGrid(
        rutas, {}, [&](QStringList &&) { ++filas; },
        [&](const Avance &a) {
            EXPECT_EQ(a.total, 20);
            ultimo = a.hechos;
            return true;
        });
    EXPECT_EQ(ultimo, 20);
    EXPECT_EQ(filas, 20);

    // The counter is shared by the two fills and has to start again from zero.
    filas = 0;
    // The callback returns false when the third file is reported. The rows of the files counted
    // are delivered before their report, so exactly 27 rows arrive and the other 17 files add
    // none.
    r = LlenaGrid2(
        rutas, {}, [&](QStringList &&) { ++filas; }, [](const Avance &a) { return a.hechos < 3; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(filas, 3 * 9);
}

// "Ver Tabla" after a Sum: one column per listed entry, the document's own
// amount in "%9.2n", 0.00 for a concept it lacks.
TEST_F(Tablas, ColumnasPorTipoDeUnaSuma)
{
    Catalogos catalogos;
    catalogos.carga(pruebas::Fuente());
    // The headers below are looked up in this catalog. Were it empty, the lookups could agree with
    // each other and prove nothing.
    ASSERT_TRUE(catalogos.hayPercepciones());
    const QStringList rutas = {casos::Caso(carpeta(), QStringLiteral("n12_cfdi33")),
                               casos::Caso(carpeta(), QStringLiteral("n12_horas_extra"))};

    // Left without amounts: in the by-type mode the headers come from the listed types and the
    // catalog, and the amounts come later from each document.
    DatosCfdi suma;
    ListasConceptos listas;
    // Type 19 is in n12_horas_extra but not in n12_cfdi33, so one column shows both a real amount
    // and the 0.00 of a concept the document lacks.
    listas.ListaPercepciones = {1, 19};
    listas.ListaDeducciones = {2};
    const ColumnasPorTipo porTipo = ColumnasDeSuma(suma, listas, catalogos);
    ASSERT_EQ(porTipo.encabezados.size(), 3);
    EXPECT_EQ(porTipo.encabezados[0], catalogos.BuscaTipoPercepcion(1) + QStringLiteral(" [001]"));
    EXPECT_EQ(porTipo.encabezados[1], catalogos.BuscaTipoPercepcion(19) + QStringLiteral(" [019]"));
    EXPECT_EQ(porTipo.encabezados[2], catalogos.BuscaTipoDeduccion(2) + QStringLiteral(" [002]"));

    OpcionesGrid op;
    op.porTipo = porTipo;
    const Filas f = resumen(rutas, op);
    // The extra columns are added after the fixed ones, so column k of porTipo stands at
    // ColumnasResumen + k, in the headers and in the rows.
    EXPECT_EQ(f.resultado.encabezados.mid(ColumnasResumen), porTipo.encabezados);
    ASSERT_EQ(f.filas.size(), 2u);
    // Nine characters wide: "4,760.00" has eight and gets one leading blank, "0.00" has four and
    // gets five.
    EXPECT_EQ(f.filas[0].mid(ColumnasResumen), (QStringList{" 4,760.00", "     0.00", "   486.17"}));
    EXPECT_EQ(f.filas[1].mid(ColumnasResumen, 2), (QStringList{" 4,760.00", "   560.00"}));

    // By clave: headers from the Sum's names and SAT types, amounts from the
    // per-clave tables (the files are read in that mode).
    DatosCfdi porClave;
    // Must be set before LeeCfdi, because the mode decides which tables the read fills and so
    // which lists can be drawn from them.
    porClave.Desglosar = true;
    XML1 doc;
    LeeCfdi(doc, rutas[1], porClave);
    const ListasConceptos claves = ListasDeConceptos(porClave);
    const ColumnasPorTipo desglose = ColumnasDeSuma(porClave, claves, catalogos);
    EXPECT_TRUE(desglose.desglosar);
    // Looked up by its text, since its position depends on how many claves come before it.
    const qsizetype horas = desglose.encabezados.indexOf(QStringLiteral("Horas extra [019]"));
    // indexOf gives -1 when the header is missing, and the sums below would then point at the last
    // fixed column.
    ASSERT_GE(horas, 0) << desglose.encabezados.join(" | ").toStdString();
    op.porTipo = desglose;
    const Filas g = resumen(rutas, op);
    EXPECT_EQ(g.filas[1][ColumnasResumen + horas], QStringLiteral("   560.00"));
    EXPECT_EQ(g.filas[0][ColumnasResumen + horas], QStringLiteral("     0.00"));
}

// The class of a column is recognized from its cells and decides how they are compared. Each case
// checks the class first and then the order it leads to.
TEST(OrdenaFilas, ReconoceLaClaseDeCadaColumna)
{
    // Makes rows of two cells: a running number in column 0, so the test can see it being cleared,
    // and the value under test in column 1.
    auto filas = [](std::initializer_list<const char *> valores) {
        std::vector<QStringList> f;
        int n = 0;
        for (const char *v : valores)
            f.push_back({QString::number(++n), QString::fromUtf8(v)});
        return f;
    };
    struct Caso
    {
        const char *nombre;
        std::vector<QStringList> filas;
        ClaseColumna clase;
        QStringList orden;
    };
    // An empty cell does not stop a column from being numeric, and it sorts before the negatives.
    // A date alone comes before the same day with a time. Names ignore letter case and keep
    // accented letters near their base: by character code "nava" would fall after "ZAPATA", and
    // "Ángel" and "ÑANDU" after both.
    const Caso tabla[] = {
        // As text, "10000.00" would sort before "868.62".
        {"importes",
         filas({"5261.38", "868.62", "", "10000.00", "-5"}),
         ClaseColumna::Numero,
         {"", "-5", "868.62", "5261.38", "10000.00"}},
        {"importes con miles",
         filas({" 4,760.00", "     0.00", "   560.00"}),
         ClaseColumna::Numero,
         {"     0.00", "   560.00", " 4,760.00"}},
        {"fechas",
         filas({"2018-03-15T10:00:00", "2017-12-31", "2018-03-15"}),
         ClaseColumna::Fecha,
         {"2017-12-31", "2018-03-15", "2018-03-15T10:00:00"}},
        {"nombres",
         filas({"ZAPATA", "ÑANDU", "nava", "ALBA", "Ángel"}),
         ClaseColumna::Texto,
         {"ALBA", "Ángel", "nava", "ÑANDU", "ZAPATA"}},
        {"claves mixtas", filas({"P010", "P001", "*999"}), ClaseColumna::Texto, {"*999", "P001", "P010"}},
    };
    // Copied on purpose, since OrdenaFilas sorts in place and the table is const.
    for (Caso c : tabla) {
        EXPECT_EQ(ReconoceClase(c.filas, 1), c.clase) << c.nombre;
        OrdenaFilas(c.filas, 1);
        EXPECT_EQ(casos::Columna(c.filas, 1), c.orden) << c.nombre;
        // Sorting blanks the row numbers, which would otherwise show the order before the sort.
        EXPECT_EQ(casos::Columna(c.filas, 0).join(QString()), QString()) << c.nombre;
    }
}

TEST_F(Tablas, OrdenarPorTotalYPorNombreYExportarElTxt)
{
    const QStringList rutas = {
        casos::Caso(carpeta(), QStringLiteral("n12_otros_pagos"), {"--nombre", "ZAPATA LUNA"}, "z.xml"),
        casos::Caso(carpeta(), QStringLiteral("factura33"), {"--nombre", "ÁLVAREZ SOTO"}, "a.xml"),
        casos::Caso(carpeta(), QStringLiteral("n12_cfdi33"), {"--nombre", "NUÑEZ PAZ", "--uuid", UuidB}, "n.xml"),
    };
    Filas f = resumen(rutas);
    // Total: 5236.88, 33799.38, 5261.38.
    OrdenaFilas(f.filas, 21);
    // Compared as numbers. As text, "33799.38" would come before "5236.88".
    EXPECT_EQ(casos::Columna(f.filas, 21), (QStringList{"5236.88", "5261.38", "33799.38"}));
    EXPECT_EQ(casos::Columna(f.filas, 0), (QStringList{"", "", ""}));

    // Sorts rows that are already sorted by total, so the second order must replace the first
    // completely.
    OrdenaFilas(f.filas, 14);
    EXPECT_EQ(casos::Columna(f.filas, 14), (QStringList{"ÁLVAREZ SOTO", "NUÑEZ PAZ", "ZAPATA LUNA"}));
    // The text lines follow the order shown.
    const QByteArray txt = TextoTxt(f.filas);
    // The invoice comes first by name and has neither employee number nor date, so its line starts
    // and ends with an empty field. The commas remain, which keeps every line at five fields.
    EXPECT_EQ(txt, QByteArray(",") + UuidA.toLatin1()
                       + ",MLC090415KR2,GOMA850312JD4,\r\n"
                         "1047,"
                       + UuidB.toLatin1()
                       + ",MLC090415KR2,GOMA850312JD4,2018-03-15\r\n"
                         "1047,"
                       + UuidA.toLatin1() + ",MLC090415KR2,GOMA850312JD4,2018-03-15\r\n");
}

TEST(TextoTxt, CodificacionYFilaDeAviso)
{
    // Fills just the five columns that the text uses. They are written in the order 7, 1, 3, 4, 9,
    // which is why the employee number leads the line.
    auto fila = [](const QString &empleado) {
        QStringList f(ColumnasResumen);
        f[7] = empleado;
        f[1] = QStringLiteral("U");
        f[3] = QStringLiteral("E");
        f[4] = QStringLiteral("R");
        f[9] = QStringLiteral("F");
        return f;
    };
    struct Caso
    {
        const char *nombre;
        QString empleado;
        QByteArray bytes;
    };
    // The text is written in Windows-1252 while every character fits: Ñ is the byte D1 and € the
    // byte 80. With Ł, which that code page lacks, it becomes UTF-8 with a byte order mark in
    // front. The D1 literal is split because a hex escape takes all the hex digits that follow,
    // and "\xD11" would be read as a single character.
    const Caso tabla[] = {
        {"ascii", QStringLiteral("1047"), "1047,U,E,R,F\r\n"},
        {"latin", QStringLiteral("Ñ1"),
         "\xD1"
         "1,U,E,R,F\r\n"},
        {"propio de Windows-1252", QStringLiteral("€"), "\x80,U,E,R,F\r\n"},
        {"fuera de Windows-1252", QStringLiteral("Ł"), "\xEF\xBB\xBF\xC5\x81,U,E,R,F\r\n"},
    };
    for (const Caso &c : tabla)
        EXPECT_EQ(TextoTxt({fila(c.empleado)}), c.bytes) << c.nombre;

    // The capped table's last row, as it stands.
    QStringList aviso(ColumnasResumen);
    // With its text in column 1, the notice lands in the second field: one comma before it and
    // three after for the empty cells.
    aviso[1] = TextoHayMasRegistros();
    EXPECT_EQ(TextoTxt({aviso}), QByteArray(",Hay mas registros !,,,\r\n"));
    // No rows give no bytes at all, not even a line end or a byte order mark.
    EXPECT_EQ(TextoTxt({}), QByteArray());
}

}  // namespace
