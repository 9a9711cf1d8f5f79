// CFDI 4.0 files in the tables and their exports: the same columns as 3.3,
// "Version" 4.0 and "CFDI Relacionado" the first related UUID.

#include "Casos.h"
#include "Utilidades.h"

#include "tables/ExportaTablas.h"
#include "tables/LlenaTablas.h"
#include "tables/TablaResumen.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs one of the two fills and returns its rows in the order they were handed over. A warning
// marks the test failed and prints its text, but the rows still come back, so the caller's own
// checks run too.
std::vector<QStringList> filas(const QStringList &rutas, bool expandida)
{
    std::vector<QStringList> f;
    const auto recibe = [&f](QStringList &&fila) { f.push_back(std::move(fila)); };
    const ResultadoTabla r = expandida ? LlenaGrid2(rutas, {}, recibe) : LlenaGrid(rutas, {}, recibe);
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join('\n').toStdString();
    return f;
}

class Tablas40 : public ::testing::Test
{
protected:
    // The tests pick files by position: 0 is the 3.3 receipt, 1 its 4.0 counterpart, 2 a 4.0
    // invoice. A new case belongs at the end.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rutas = {casos::Caso(dir.path(), QStringLiteral("n12_cfdi33")),
                 casos::Caso(dir.path(), QStringLiteral("n12_cfdi40_relacionado")),
                 casos::Caso(dir.path(), QStringLiteral("factura40_relacionados"))};
    }
    QTemporaryDir dir;
    QStringList rutas;
};

TEST_F(Tablas40, ResumenVersionYPrimerRelacionado)
{
    const auto f = filas(rutas, false);
    ASSERT_EQ(f.size(), 3u);
    const QStringList &encabezados = EncabezadosResumen();
    const int version = int(encabezados.indexOf(QStringLiteral("Version")));
    const int relacionado = int(encabezados.indexOf(QStringLiteral("CFDI Relacionado")));
    // The columns are looked up by header, and indexOf gives -1 for a missing one, so the
    // positions are settled before they index a row. The workbook test below relies on the same 25
    // and 27.
    ASSERT_EQ(version, 25);
    ASSERT_EQ(relacionado, 27);
    EXPECT_EQ(casos::Columna(f, version), (QStringList{"3.3", "4.0", "4.0"}));
    EXPECT_EQ(casos::Columna(f, relacionado),
              (QStringList{"", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "2A3B4C5D-6E7F-4A8B-9C0D-1E2F3A4B5C6D"}));
    // The 4.0 receipt is the 3.3 one moved to 2023: its payroll columns match.
    for (int c : {3, 4, 7, 8, 12, 13, 14, 15, 16, 17, 24, 28, 29, 33, 39})
        EXPECT_EQ(f[1].at(c), f[0].at(c)) << encabezados.at(c).toStdString();
    EXPECT_EQ(f[1].at(9), "2023-03-15");
}

TEST_F(Tablas40, ExpandidaComoEn33)
{
    const auto de33 = filas({rutas[0]}, true);
    const auto de40 = filas({rutas[1]}, true);
    // Two empty tables would agree without comparing anything, and the equal sizes keep de40[i] in
    // range.
    ASSERT_FALSE(de33.empty());
    ASSERT_EQ(de40.size(), de33.size());
    for (size_t i = 0; i < de33.size(); ++i) {
        // Everything but the dates (2018 and 2023).
        for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18})
            EXPECT_EQ(de40[i].at(c), de33[i].at(c)) << "fila " << i << " columna " << c;
    }
}

TEST_F(Tablas40, LibroResumenLleva40)
{
    const QString xlsx = dir.filePath(QStringLiteral("resumen.xlsx"));
    const ResultadoExportacion r = LlenaGrid0(rutas, xlsx, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Rows 3 to 5 (from 0), columns 25 and 27, read back with openpyxl.
    const pruebas::Salida s =
        pruebas::Ejecuta(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                         "for f in range(4,7): print(ws.cell(f,26).value, ws.cell(f,28).value or '-')"),
                          xlsx},
                         {}, 60);
    // Checked before the text, so that a Python that fails to run or to import openpyxl shows its
    // own error output.
    ASSERT_EQ(s.codigo, 0) << s.errores.constData();
    EXPECT_EQ(
        QString::fromUtf8(s.texto),
        QStringLiteral("3.3 -\n4.0 0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\n4.0 2A3B4C5D-6E7F-4A8B-9C0D-1E2F3A4B5C6D\n"));
}

}  // namespace
