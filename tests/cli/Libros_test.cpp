// The four workbooks the program writes (summary, expanded, audit, annual),
// read back by openpyxl as a clerk opens them: a bold, frozen header row
// with an autofilter over the data, and annual columns that fit their text.

#include "Utilidades.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Run as `python3 -c`, so sys.argv[1] is the workbook and sys.argv[2] the header row. Only the
// first worksheet is read, and one JSON object is printed. Each entry of "anchos" is [title,
// column width, length of the longest string below the header]; cells that are not strings do not
// count, so a column of numbers gives 0.
const char *const Lector = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
fila = int(sys.argv[2])
encabezado = [c for c in ws[fila] if c.value is not None]
anchos = []
for c in range(1, ws.max_column + 1):
    largo = max(len(str(ws.cell(r, c).value)) for r in range(fila + 1, ws.max_row + 1)
                if isinstance(ws.cell(r, c).value, str)) if any(
                isinstance(ws.cell(r, c).value, str) for r in range(fila + 1, ws.max_row + 1)) else 0
    anchos.append([ws.cell(fila, c).value, ws.column_dimensions[get_column_letter(c)].width, largo])
print(json.dumps({
    "congelada": ws.freeze_panes,
    "filtro": ws.auto_filter.ref,
    "ultima": ws.max_row,
    "columnas": ws.max_column,
    "titulos": len(encabezado),
    "negritas": sum(1 for c in encabezado if c.font.b),
    "anchos": anchos,
    "fechas": [ws.cell(fila + 1, c).is_date for c in range(1, ws.max_column + 1)
               if ws.cell(fila, c).value in ("Primer pago", "Último pago")],
}, ensure_ascii=False))
)";

// Runs Lector on the workbook and returns its JSON. A failed run is recorded without stopping,
// because an ASSERT cannot be used in a function that returns a value; text that is not JSON then
// gives an empty object, whose fields read as 0 or as empty strings.
QJsonObject Lee(const QString &ruta, int filaEncabezado)
{
    const pruebas::Salida s = pruebas::Ejecuta(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromUtf8(Lector), ruta, QString::number(filaEncabezado)}, {}, 120);
    EXPECT_EQ(s.codigo, 0) << s.errores.constData();
    return QJsonDocument::fromJson(s.texto).object();
}

// Column number, from 1, to its letters. There is no digit for zero, hence the c - 1 in both
// steps: 26 gives "Z"; 28 gives "B", then (28 - 1) / 26 = 1 gives "A", so "AB".
QString Letra(int columna)
{
    QString r;
    for (int c = columna; c > 0; c = (c - 1) / 26)
        r.prepend(QChar(u'A' + (c - 1) % 26));
    return r;
}

struct CasoLibro
{
    const char *nombre;
    QStringList orden;   // the command before "--xlsx"
    int filaEncabezado;  // 1-based, as Excel numbers rows
    int estado;          // the command's exit status
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoLibro; without it a failure would show the parameter as raw bytes.
void PrintTo(const CasoLibro &c, std::ostream *os)
{
    *os << c.nombre;
}

class Libros : public testing::TestWithParam<CasoLibro>
{
};

TEST_P(Libros, EncabezadoEnNegritaFijoYConFiltro)
{
    const CasoLibro &c = GetParam();
    QTemporaryDir dir;
    const QString libro = dir.filePath(QStringLiteral("libro.xlsx"));
    const QString datos = pruebas::Fuente(QStringLiteral("tests/datos/presentation/"));
    QByteArray errores;
    // Stops the test here on a wrong status, before a workbook that may not exist is read. The
    // audit's expected 1 still has to leave a complete workbook.
    ASSERT_EQ(pruebas::Vexilo(c.orden
                                  + QStringList{QStringLiteral("--xlsx"), libro,
                                                datos + QStringLiteral("nomina12_basico.xml"),
                                                datos + QStringLiteral("nomina12_claves.xml")},
                              nullptr, &errores),
              c.estado)
        << errores.constData();
    const QJsonObject j = Lee(libro, c.filaEncabezado);
    // Also the guard against an empty object from Lee: without it, the comparison of bold cells
    // with titles would pass as 0 == 0.
    ASSERT_GT(j[QStringLiteral("titulos")].toInt(), 3);
    EXPECT_EQ(j[QStringLiteral("negritas")].toInt(), j[QStringLiteral("titulos")].toInt());
    // openpyxl gives the first cell that scrolls: for a header in row 2 it is "A3", with the rows
    // above fixed and no column frozen.
    EXPECT_EQ(j[QStringLiteral("congelada")].toString(), QStringLiteral("A%1").arg(c.filaEncabezado + 1));
    // From the header row to the last cell used: header row 2, 5 columns and last row 4 give
    // "A2:E4".
    EXPECT_EQ(j[QStringLiteral("filtro")].toString(), QStringLiteral("A%1:%2%3")
                                                          .arg(c.filaEncabezado)
                                                          .arg(Letra(j[QStringLiteral("columnas")].toInt()))
                                                          .arg(j[QStringLiteral("ultima")].toInt()));
    EXPECT_GT(j[QStringLiteral("ultima")].toInt(), c.filaEncabezado);

    if (c.orden.first() != QLatin1String("anual"))
        return;
    // Every column holds its title (with room for the filter button) and its
    // texts, the 18-character CURP among them; the payment dates are dates.
    for (const QJsonValue &v : j[QStringLiteral("anchos")].toArray()) {
        const QJsonArray a = v.toArray();
        const QString titulo = a[0].toString();
        const double ancho = a[1].toDouble();
        // Required widths stop at 60: a title of 10 characters needs 12, a text of 80 only 60.
        EXPECT_GE(ancho, std::min<qsizetype>(titulo.size() + 2, 60)) << titulo.toStdString();
        EXPECT_GE(ancho, std::min(a[2].toInt(), 60)) << titulo.toStdString();
    }
    // Exactly two columns may match the titles the script looks for, so a renamed or missing one
    // shortens the array and fails too.
    EXPECT_EQ(j[QStringLiteral("fechas")].toArray(), (QJsonArray{true, true}));
}

INSTANTIATE_TEST_SUITE_P(
    Cuatro, Libros,
    testing::Values(CasoLibro{"resumen", {QStringLiteral("tabla")}, 2, 0},
                    CasoLibro{"expandida", {QStringLiteral("tabla"), QStringLiteral("--expandida")}, 2, 0},
                    // The audit finds faults in these receipts: status 1.
                    CasoLibro{"auditoria", {QStringLiteral("auditar")}, 1, 1},
                    CasoLibro{"anual", {QStringLiteral("anual")}, 1, 0}));

}  // namespace
