// The scan and `vexilo buscar` with CFDI 4.0 files: the "CFDI 4.0" box, and
// the other filters taking 4.0 files as they take 3.3 ones.

#include "discovery/FindDocs.h"

#include "Utilidades.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Cuts the root and the slash after it: with /tmp/x as the root, /tmp/x/r40.xml becomes r40.xml.
// The root must come without a final slash, and every path must start with it. Sorting makes the
// comparisons independent of the order of the scan.
QStringList relativas(const QStringList &rutas, const QString &raiz)
{
    QStringList r;
    for (const QString &p : rutas)
        r << p.mid(raiz.size() + 1);
    r.sort();
    return r;
}

// The folder is built once for all the tests of the suite, which saves running the generator for
// each one. The tests share it, so they must not change its files.
class Busqueda40 : public ::testing::Test
{
protected:
    // Generated receipts (read by the RFC and date filters) and small files
    // for the textual tests.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        const QString r = dir_->path();
        pruebas::Escribe(r + "/r40.xml", pruebas::Generador({"caso", "n12_cfdi40", "--rfc-emisor", "AAA010101AAA"}));
        // The payment date is set to the one that the date filters below ask for, so this 3.3
        // receipt passes them together with r40.xml.
        pruebas::Escribe(r + "/r33.xml", pruebas::Generador({"caso", "n12_cfdi33", "--rfc-emisor", "AAA010101AAA",
                                                             "--fecha-pago", "2023-03-15"}));
        pruebas::Escribe(r + "/f40.xml",
                         pruebas::Generador({"caso", "factura40_global", "--rfc-emisor", "BBB010101BBB"}));
        // This file and the next are near misses: single quotes here, and a lower case attribute
        // name there. The 4.0 filter compares the exact text Version="4.0", so both stay out.
        pruebas::Escribe(r + "/comillas40.xml", "<cfdi:Comprobante Version='4.0' Sello=\"s\"/>");
        pruebas::Escribe(r + "/minuscula40.xml", "<cfdi:Comprobante version=\"4.0\" sello=\"s\"/>");
        // Passes the 4.0 filter by its text alone, and drops out once SoloCFDI is added.
        pruebas::Escribe(r + "/otro40.xml", "<factura Version=\"4.0\"/>");
    }
    // Deleting the object also removes the temporary folder with its files.
    static void TearDownTestSuite() { delete dir_; }
    static inline QTemporaryDir *dir_ = nullptr;
};

TEST_F(Busqueda40, FiltrosConArchivos40)
{
    const struct
    {
        const char *nombre;
        // Each case changes a FiltrosDocs built with its defaults, so a filter not named in the
        // case keeps its default value.
        std::function<void(FiltrosDocs &)> ajuste;
        QStringList esperados;
    } casos[] = {
        {"solo 4.0 por texto exacto",
         [](FiltrosDocs &f) { f.SoloCFDI40 = true; },
         {"f40.xml", "otro40.xml", "r40.xml"}},
        {"4.0 y cfdi", [](FiltrosDocs &f) { f.SoloCFDI40 = f.SoloCFDI = true; }, {"f40.xml", "r40.xml"}},
        {"3.3 deja fuera 4.0", [](FiltrosDocs &f) { f.SoloCFDI33 = true; }, {"r33.xml"}},
        {"las dos versiones no dejan nada", [](FiltrosDocs &f) { f.SoloCFDI33 = f.SoloCFDI40 = true; }, {}},
        {"ventana: cfdi y nómina 1.2", [](FiltrosDocs &f) { f = FiltrosDocs::DeLaVentana(); }, {"r33.xml", "r40.xml"}},
        {"timbrados", [](FiltrosDocs &f) { f.SoloTimbrados = true; }, {"f40.xml", "r33.xml", "r40.xml"}},
        // The RFC and date filters read the 4.0 voucher with the reader.
        {"emisor",
         [](FiltrosDocs &f) {
             f.SoloEmisor = true;
             f.Emisor = "AAA";
         },
         {"r33.xml", "r40.xml"}},
        {"emisor de la factura",
         [](FiltrosDocs &f) {
             f.SoloEmisor = true;
             f.Emisor = "BBB";
         },
         {"f40.xml"}},
        {"fecha de pago",
         [](FiltrosDocs &f) {
             // f40.xml is a CFDI as well, yet it is not among the expected files: the payment date
             // is what leaves it out.
             f.SoloCFDI = true;
             f.FiltroFechaPago = "2023-03-15";
         },
         {"r33.xml", "r40.xml"}},
        {"periodo de 2023 con 4.0",
         [](FiltrosDocs &f) {
             // The version filter and the period must both hold, so r33.xml stays out whatever its
             // dates are.
             f.SoloCFDI40 = true;
             f.FiltroFechaIni = "2023-03-01";
             f.FiltroFechaFin = "2023-03-15";
         },
         {"r40.xml"}},
    };
    for (const auto &c : casos) {
        FiltrosDocs f;
        c.ajuste(f);
        // Each case runs with hilos at 1 and at 2, and both must find the same files.
        for (int hilos : {1, 2}) {
            const ResultadoBusqueda r = FindDocs(dir_->path(), f, {}, hilos);
            EXPECT_EQ(relativas(r.archivos, dir_->path()), c.esperados) << c.nombre << ", hilos " << hilos;
            // None of the cases may produce a notice, not even those that leave some files out.
            EXPECT_TRUE(r.avisos.isEmpty()) << c.nombre;
        }
    }
}

TEST_F(Busqueda40, VexiloBuscarSoloCfdi40)
{
    const QString r = dir_->path();
    QByteArray salida, errores;
    // otro40.xml has the 4.0 text but is no CFDI, so the two options together leave only the
    // generated files.
    ASSERT_EQ(pruebas::Vexilo({"buscar", r, "--solo-cfdi40", "--solo-cfdi"}, &salida, &errores), 0)
        << errores.constData();
    QStringList lista = QString::fromUtf8(salida).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(relativas(lista, r), (QStringList{"f40.xml", "r40.xml"}));
    EXPECT_TRUE(QString::fromUtf8(errores).contains("2 - " + r));

    salida.clear();
    errores.clear();
    // FindDocs accepts both versions at once and returns an empty list, as a case above shows. The
    // command refuses the pair with status 2 before listing anything.
    EXPECT_EQ(pruebas::Vexilo({"buscar", r, "--solo-cfdi33", "--solo-cfdi40"}, &salida, &errores), 2);
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_TRUE(errores.contains("--solo-cfdi33 y --solo-cfdi40 se excluyen")) << errores.constData();
}

// Of the real corpus, the 4.0 box lists exactly the vouchers of version 4.0
// that are small enough to be listed at all.
TEST(Busqueda40Corpus, SoloLosDeVersion40)
{
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    if (corpus.isEmpty())
        GTEST_SKIP() << "sin corpus real";
    QStringList esperados;
    QDirIterator it(corpus, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The expected list comes from a plain search of the bytes, independent of FindDocs. A
        // file of exactly 29000 bytes still counts, and a larger one is not even read.
        if (f.size() <= 29000 && f.readAll().contains("Version=\"4.0\""))
            esperados << ruta;
    }
    // Without a minimum, a corpus with no 4.0 vouchers would make the test pass by comparing two
    // empty lists.
    ASSERT_GE(esperados.size(), 12);
    FiltrosDocs f;
    f.SoloCFDI40 = true;
    const ResultadoBusqueda r = FindDocs(corpus, f, {}, 2);
    EXPECT_EQ(relativas(r.archivos, corpus), relativas(esperados, corpus));
    // A second check that does not depend on the text search: each file found must also say cfdi40
    // in its name.
    for (const QString &p : r.archivos)
        EXPECT_TRUE(QFileInfo(p).fileName().contains(QLatin1String("cfdi40"))) << p.toStdString();
}

}  // namespace
