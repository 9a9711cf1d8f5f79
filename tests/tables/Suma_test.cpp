// The Sum, the duplicate-UUID check and the related-CFDI exclusion over
// generated receipts.

#include "Casos.h"
#include "Utilidades.h"

#include "shell/Catalogos.h"
#include "tables/Duplicados.h"
#include "tables/Suma.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The hex letters matter: toLower() turns this into a different string for the same UUID, which
// the letter-case checks below rely on. UuidSumaB is all digits, so lower-casing it would change
// nothing and it could not take this role.
const QString UuidSumaA = QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F");
const QString UuidSumaB = QStringLiteral("11111111-2222-4333-8444-555555555555");

// Runs the Sum without a progress callback, so nothing here can cancel it. Tests that need
// progress or a cancel call Suma directly.
ResultadoSuma suma(const QStringList &rutas, bool desglosar, int hilos = 0)
{
    OpcionesSuma op;
    op.desglosar = desglosar;
    op.hilos = hilos;
    return Suma(rutas, op);
}

// Compares with ==, without a tolerance: two runs match when they add the same amounts in the same
// order, not when they merely come close.
bool iguales(const TablaPorTipo &a, const TablaPorTipo &b)
{
    // This form of std::equal takes its length from a, so b must hold at least as many entries.
    return std::equal(a.begin(), a.end(), b.begin(), [](const ImportePorTipo &x, const ImportePorTipo &y) {
        return x.Gravado == y.Gravado && x.Exento == y.Exento;
    });
}

// Keeps the order of the list, so comparing the result with an expected list checks both the
// claves and how they are sorted.
QStringList textos(const std::vector<ClaveConcepto> &claves)
{
    QStringList l;
    for (const ClaveConcepto &k : claves)
        l << k.texto();
    return l;
}

// The receipt n12_cfdi33: perceptions 001 (claves 001 and 003), 010, 029
// (exempt) and 049; deductions 001, 002 and 004 (claves 101, 102, 104);
// one other payment of 150.00.
class SumaTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so every test gets an empty folder and names
    // such as a.xml can be used again. The folder and its files go when the fixture is destroyed.
    QTemporaryDir dir;
    QString carpeta() const { return dir.path(); }
    // Writes the same receipt under another file name. Two calls that leave uuid at its default
    // therefore give two files with one UUID, which is how the tests below make duplicates.
    QString uno(const QString &archivo, const QString &uuid = UuidSumaA)
    {
        return casos::Caso(carpeta(), QStringLiteral("n12_cfdi33"), {QStringLiteral("--uuid"), uuid}, archivo);
    }
};

// A repeated UUID is a warning, not a filter: both copies are read and added, so the amounts
// expected here are twice those of one receipt.
TEST_F(SumaTest, MismoUuidDosVecesSumaDobleYAvisa)
{
    const QString a = uno(QStringLiteral("a.xml"));
    const QString b = uno(QStringLiteral("b.xml"));
    const ResultadoSuma r = suma({a, b}, false);
    // Stops the test here if the Sum gave no record, since the lines below dereference it.
    ASSERT_TRUE(r.datos);
    EXPECT_TRUE(r.hayDuplicados);
    EXPECT_EQ(r.leidos, 2);
    // The index is the SAT type, not the clave. Type 1 gathers claves 001 and 003 of the receipt,
    // 4200.00 + 560.00 = 4760.00, and the two files make 9520.00.
    EXPECT_DOUBLE_EQ(r.datos->PercepcionesPorTipo[1].Gravado, 2 * 4760.0);
    EXPECT_DOUBLE_EQ(r.datos->PercepcionesPorTipo[29].Exento, 2 * 380.0);
    EXPECT_DOUBLE_EQ(r.datos->DeduccionesPorTipo[2].Gravado, 2 * 486.17);
    EXPECT_DOUBLE_EQ(r.datos->TotalPercepcionesGravado, 2 * 5600.0);
    // This total is kept as text and without trailing decimals: 150.00 twice reads "300", not
    // "300.00".
    EXPECT_EQ(r.datos->Otros_Pagos, QStringLiteral("300"));
    // Type 1 is listed once although two claves and two files feed it, and the list is in
    // ascending order.
    EXPECT_EQ(r.listas.ListaPercepciones, (std::vector<int>{1, 10, 29, 49}));
    EXPECT_EQ(r.listas.ListaDeducciones, (std::vector<int>{1, 2, 4}));

    const QString c = uno(QStringLiteral("c.xml"), UuidSumaB);
    EXPECT_FALSE(suma({a, c}, false).hayDuplicados);
    // Letter case does not make two UUIDs different for the Sum either.
    const QString d = uno(QStringLiteral("d.xml"), UuidSumaA.toLower());
    EXPECT_TRUE(suma({a, d}, false).hayDuplicados);
    // The counterpart of the check above: a lower-case UUID next to an unrelated one raises no
    // warning.
    EXPECT_FALSE(suma({d, c}, false).hayDuplicados);
}

// The same two files are summed in both modes. Desglosar decides which tables and lists carry the
// detail, while the overall total has to agree.
TEST_F(SumaTest, DesglosarEligeLasTablasSumadas)
{
    const QString a = uno(QStringLiteral("a.xml"));
    const QString b = uno(QStringLiteral("b.xml"), UuidSumaB);

    const ResultadoSuma porClave = suma({a, b}, true);
    ASSERT_TRUE(porClave.datos);
    EXPECT_TRUE(porClave.datos->Desglosar);
    // The two claves of SAT type 1 stay apart here: 2 x 4200.00 = 8400.00 and 2 x 560.00 =
    // 1120.00. Together they give the 9520.00 expected by type further down.
    EXPECT_DOUBLE_EQ(porClave.datos->PercepcionesPorClave[ClaveConcepto::DeNumero(1)].Gravado, 8400.0);
    EXPECT_DOUBLE_EQ(porClave.datos->PercepcionesPorClave[ClaveConcepto::DeNumero(3)].Gravado, 1120.0);
    // The summed entry also carries the name and the SAT type of the concept. The column headers
    // are built from them, so losing either in the addition would spoil the header checked below.
    EXPECT_EQ(porClave.datos->PercepcionesPorClave[ClaveConcepto::DeNumero(3)].Nombre,
              QStringLiteral("Dia festivo laborado"));
    EXPECT_EQ(porClave.datos->PercepcionesPorClave[ClaveConcepto::DeNumero(3)].Tipo, 1);
    EXPECT_DOUBLE_EQ(porClave.datos->DeduccionesPorClave[ClaveConcepto::DeNumero(102)].Gravado, 2 * 486.17);
    // The claves come out without leading zeros and in numeric order, with 10 after 3. A plain
    // text sort would put 10 before 3.
    EXPECT_EQ(textos(porClave.listas.ClavesPercepciones), QStringLiteral("1 3 10 29 49").split(QLatin1Char(' ')));
    EXPECT_EQ(textos(porClave.listas.ClavesDeducciones), QStringLiteral("101 102 104").split(QLatin1Char(' ')));

    // The same files without Desglosar: by SAT type, claves 001 and 003 together.
    const ResultadoSuma porTipo = suma({a, b}, false);
    EXPECT_DOUBLE_EQ(porTipo.datos->PercepcionesPorTipo[1].Gravado, 9520.0);
    EXPECT_EQ(porTipo.listas.ListaDeducciones, (std::vector<int>{1, 2, 4}));
    EXPECT_DOUBLE_EQ(porTipo.datos->TotalPercepcionesGravado, porClave.datos->TotalPercepcionesGravado);

    // The per-type columns of "Ver Tabla" follow the mode of the Sum.
    Catalogos cat;
    // The catalog gets a single perception and no deductions. The by-clave header has to take its
    // name from the Sum, and the by-type header takes "Sueldos" from here.
    cat.fija({QStringLiteral("001: Sueldos")}, {});
    const ColumnasPorTipo columnas = ColumnasDeTotales(porClave, cat);
    EXPECT_TRUE(columnas.desglosar);
    // Five perception claves plus three deduction claves. The ASSERT also protects the access to
    // encabezados[1].
    ASSERT_EQ(columnas.encabezados.size(), 8);
    // Column 1 is clave 3, but the number in brackets is its SAT type, 1, written with three
    // digits.
    EXPECT_EQ(columnas.encabezados[1], QStringLiteral("Dia festivo laborado [001]"));
    EXPECT_EQ(ColumnasDeTotales(porTipo, cat).encabezados.first(), QStringLiteral("Sueldos [001]"));
}

// With a declared total of zero, the amounts of the payments themselves have to be used. If the
// zero were taken at its word, the sum would be 0 instead of 250.
TEST_F(SumaTest, OtrosPagosEnCeroTomanLaSumaDeSusImportes)
{
    // TotalOtrosPagos="0" while the other payments add up to 100 and 150.
    QByteArray xml = casos::Xml(QStringLiteral("n12_cfdi33"));
    // The zero total goes into the shared base, so both files carry it. The amount of 100.00 is
    // then set in a.xml alone, and b.xml keeps the receipt's 150.00.
    xml = casos::ConAtributo(xml, "nomina12:Nomina", "TotalOtrosPagos", "0");
    const QString a = casos::Escribe(carpeta(), QStringLiteral("a.xml"),
                                     casos::ConAtributo(xml, "nomina12:OtroPago", "Importe", "100.00"));
    const QString b = casos::Escribe(carpeta(), QStringLiteral("b.xml"), xml);
    const ResultadoSuma r = suma({a, b}, false);
    EXPECT_DOUBLE_EQ(r.otrosPagos, 250.0);
    EXPECT_EQ(r.datos->Otros_Pagos, QStringLiteral("250"));
    // Guards the front() below, which is undefined on an empty container.
    ASSERT_FALSE(r.datos->OtrosPagos.empty());
    EXPECT_EQ(r.datos->OtrosPagos.front().Importe, QStringLiteral("250"));

    // Left empty on purpose of the check: the totals and their amounts must appear without a
    // catalog to supply names.
    Catalogos cat;
    const QString html = HtmlTotales(r, cat).join(QLatin1Char('\n'));
    EXPECT_TRUE(html.contains(QStringLiteral(" TOTALES "))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("250.00"))) << html.toStdString();
    EXPECT_FALSE(html.contains(UuidSumaA));  // the head shows no document of its own
}

// Two kinds of bad file are tried, one that is malformed and one that lacks its total, between the
// good files and after them. Wherever it stands, the result must equal the Sum of the good files
// alone.
TEST_F(SumaTest, ArchivoQueNoSeLeeNoSumaNadaYSeNombra)
{
    const QString a = uno(QStringLiteral("a.xml"));
    const QString malo = casos::Caso(carpeta(), QStringLiteral("truncado"));
    const QString sinTotal = casos::Caso(carpeta(), QStringLiteral("falta_total"));
    const QString b = uno(QStringLiteral("b.xml"), UuidSumaB);
    const ResultadoSuma solo = suma({a, b}, false);
    // A file failing after the root would otherwise add the previous
    // file's amounts a second time.
    for (const QStringList &rutas : {QStringList{a, malo, b}, QStringList{a, sinTotal, b}, QStringList{a, b, malo}}) {
        const ResultadoSuma r = suma(rutas, false);
        EXPECT_EQ(r.leidos, 2);
        ASSERT_EQ(r.avisos.size(), 1);
        // Each list holds one bad file, so the path to look for is malo's if the list has it and
        // sinTotal's otherwise.
        EXPECT_TRUE(r.avisos.first().contains(rutas.contains(malo) ? malo : sinTotal))
            << r.avisos.first().toStdString();
        EXPECT_TRUE(iguales(r.datos->SumaPercepcionesPorTipo, solo.datos->SumaPercepcionesPorTipo));
        EXPECT_EQ(r.otrosPagos, solo.otrosPagos);
    }
}

TEST_F(SumaTest, VariosHilosDanLoMismoQueUno)
{
    // The seed is fixed so that a failure can be repeated with the same receipts.
    pruebas::Generador({QStringLiteral("recibos"), carpeta(), QStringLiteral("--archivos"), QStringLiteral("700"),
                        QStringLiteral("--semilla"), QStringLiteral("3")});
    QStringList rutas;
    for (const QFileInfo &f : QDir(carpeta()).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        rutas << f.absoluteFilePath();
    // A path that cannot be read makes sure there is a warning to compare between the two runs.
    rutas << QDir(carpeta()).filePath(QStringLiteral("no-existe.xml"));
    // Without this check, a generator that wrote few or no files would let the comparisons pass on
    // almost nothing.
    ASSERT_GT(rutas.size(), 600);
    for (bool desglosar : {false, true}) {
        // This local hides the fixture's uno() for the rest of the loop body.
        const ResultadoSuma uno = suma(rutas, desglosar, 1);
        const ResultadoSuma cuatro = suma(rutas, desglosar, 4);
        EXPECT_EQ(uno.leidos, cuatro.leidos);
        EXPECT_EQ(uno.avisos, cuatro.avisos);
        EXPECT_EQ(uno.otrosPagos, cuatro.otrosPagos);  // bit for bit: same order of additions
        EXPECT_EQ(uno.hayDuplicados, cuatro.hayDuplicados);
        EXPECT_TRUE(iguales(uno.datos->SumaPercepcionesPorTipo, cuatro.datos->SumaPercepcionesPorTipo));
        EXPECT_TRUE(iguales(uno.datos->SumaDeduccionesPorTipo, cuatro.datos->SumaDeduccionesPorTipo));
        EXPECT_TRUE(uno.datos->SumaPercepcionesPorClave == cuatro.datos->SumaPercepcionesPorClave);
        EXPECT_TRUE(uno.datos->SumaDeduccionesPorClave == cuatro.datos->SumaDeduccionesPorClave);
        EXPECT_EQ(uno.listas.ListaPercepciones, cuatro.listas.ListaPercepciones);
        EXPECT_EQ(uno.listas.ClavesPercepciones, cuatro.listas.ClavesPercepciones);
        // Two empty results would also be equal. At least one of the lists must hold something for
        // the comparison to mean anything.
        EXPECT_FALSE(uno.listas.ListaPercepciones.empty() && uno.listas.ClavesPercepciones.empty());
    }
}

// Repeating one path 600 times gives a long list cheaply. The shared UUID does not stop the Sum.
TEST_F(SumaTest, ProgresoLlegaAlFinalYCancelarDetiene)
{
    QStringList rutas;
    const QString a = uno(QStringLiteral("a.xml"));
    for (int i = 0; i < 600; ++i)
        rutas << a;
    qint64 ultimo = 0;
    const ResultadoSuma r = Suma(rutas, {}, [&](const Avance &av) {
        // Keeps the latest report alone, so the test depends on the last one covering the whole
        // list and not on how often reports come.
        ultimo = av.hechos;
        return true;
    });
    EXPECT_EQ(ultimo, 600);
    EXPECT_FALSE(r.cancelado);
    const ResultadoSuma c = Suma(rutas, {}, [](const Avance &) { return false; });
    EXPECT_TRUE(c.cancelado);
    // A cancelled Sum hands back no record at all, so a partial total cannot be taken for a
    // complete one. Callers must check datos before using it.
    EXPECT_FALSE(c.datos);
}

// ---- Duplicate UUIDs ---------------------------------------------------------

TEST_F(SumaTest, DuplicadosPorCasos)
{
    const QString a1 = uno(QStringLiteral("a1.xml"));
    const QString a2 = uno(QStringLiteral("a2.xml"));
    const QString a3 = uno(QStringLiteral("a3.xml"));
    const QString b = uno(QStringLiteral("b.xml"), UuidSumaB);
    const QString minusculas = uno(QStringLiteral("min.xml"), UuidSumaA.toLower());
    // Two blanks before and one after, so trimming a single side would not be enough.
    const QString blancos = uno(QStringLiteral("blancos.xml"), QStringLiteral("  ") + UuidSumaA + QStringLiteral(" "));
    const QString sinUuid = casos::Caso(carpeta(), QStringLiteral("sin_timbre"));
    const QString malo = casos::Caso(carpeta(), QStringLiteral("truncado"));

    // An empty empieza means that the whole text must be empty, not that any beginning will do.
    struct Caso
    {
        const char *nombre;
        QStringList rutas;
        qsizetype pares;
        QString empieza;
    };
    // Every further copy adds one pair: three files with one UUID give 2 pairs, not the 3 possible
    // combinations. The headline counts those pairs. When no file yields a UUID there is no text
    // at all, which differs from having UUIDs and finding none repeated.
    const std::vector<Caso> tabla = {
        {"tres archivos, dos pares", {a1, b, a2, a3}, 2, QStringLiteral("Existen 2 UUIDs duplicados !\n\n")},
        // One key: letter case and blanks around the UUID do not count.
        {"solo difieren en mayúsculas", {a1, minusculas, b}, 1, QStringLiteral("Existe 1 UUID duplicado !")},
        {"copia en minúsculas entre el par", {a1, minusculas, a2}, 2, QStringLiteral("Existen 2 UUIDs duplicados !")},
        {"blancos alrededor", {blancos, b, a1}, 1, QStringLiteral("Existe 1 UUID duplicado !")},
        {"ninguno repetido", {a1, b, malo}, 0, QStringLiteral("No hay UUIDs duplicados.")},
        {"ninguno con UUID", {sinUuid, malo}, 0, QString()},
    };
    for (const Caso &c : tabla) {
        SCOPED_TRACE(c.nombre);
        const ResultadoDuplicados r = RevisaDuplicados(c.rutas);
        EXPECT_EQ(qsizetype(r.pares.size()), c.pares);
        const QString texto = TextoDuplicados(r);
        // Needs its own branch because startsWith() is true for an empty string and would accept
        // any text.
        if (c.empieza.isEmpty())
            EXPECT_TRUE(texto.isEmpty()) << texto.toStdString();
        else
            EXPECT_TRUE(texto.startsWith(c.empieza)) << texto.toStdString();
    }

    // The three-way case lists four path lines, both files of each pair.
    const QString texto = TextoDuplicados(RevisaDuplicados({a1, b, a2, a3}));
    // Two pairs with two files each. A file that belongs to both pairs is listed twice, so three
    // files fill four lines.
    EXPECT_EQ(texto.count(QStringLiteral("  -> ")), 4);
    EXPECT_TRUE(texto.contains(QStringLiteral("  -> ") + a1));
    EXPECT_TRUE(texto.contains(QStringLiteral("  -> ") + a3));
    EXPECT_FALSE(texto.contains(b));
    EXPECT_TRUE(texto.contains(UuidSumaA + QStringLiteral("\n  -> ")));
}

// ---- Related CFDI ------------------------------------------------------------

TEST(Relacionados, PorCasos)
{
    const QString a = QStringLiteral("/x/a.xml"), b = QStringLiteral("/x/b.xml"), c = QStringLiteral("/x/c.xml");
    // The fields are the path, the document's own UUID and the UUID it refers to, which is empty
    // when it refers to none.
    const FilaRelacionada filaA{a, UuidSumaA, QString()};
    const FilaRelacionada filaB{b, UuidSumaB, UuidSumaA};  // B replaced A
    // Refers to a UUID that no row has, so it must exclude nothing.
    const FilaRelacionada filaC{c, QStringLiteral("C"), QStringLiteral("OTRO")};
    const FilaRelacionada filaBmin{b, UuidSumaB, UuidSumaA.toLower()};
    struct Caso
    {
        const char *nombre;
        std::vector<FilaRelacionada> filas;
        QStringList excluir;
        QString texto;
    };
    // The file to exclude is the one referred to, not the one that names it: B carries A's UUID,
    // so A's path is expected.
    const std::vector<Caso> tabla = {
        {"ninguna fila nombra otra", {filaA, filaC}, {}, QStringLiteral("No hay recibos referidos (cancelados).")},
        {"B nombra a A", {filaA, filaB, filaC}, {a}, QStringLiteral("Hay 1 recibo referido (cancelado)")},
        // After a sort B comes first: still A's file, not the first row's.
        {"tabla ordenada", {filaB, filaC, filaA}, {a}, QStringLiteral("Hay 1 recibo referido (cancelado)")},
        {"mayúsculas no cuentan", {filaBmin, filaA}, {a}, QStringLiteral("Hay 1 recibo referido (cancelado)")},
    };
    for (const Caso &k : tabla) {
        SCOPED_TRACE(k.nombre);
        const ResultadoRelacionados r = BuscaRelacionados(k.filas);
        EXPECT_EQ(r.excluir, k.excluir);
        EXPECT_EQ(TextoRelacionados(r), k.texto);
    }
}

}  // namespace
