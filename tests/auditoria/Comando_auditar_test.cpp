// vexilo auditar: output forms, options and exit statuses.

#include "RevisaZip.h"
#include "Utilidades.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Fixture for the command tests. SetUp writes two payroll receipts into a temporary folder, and
// the tests pass their paths to pruebas::Vexilo, then compare the returned status, standard output
// and standard error. The expectations fix three statuses: 0 when no error is found, 1 when a
// receipt has one, 2 for bad usage or when nothing could be read.
class ComandoAuditar : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so files a test adds to the folder do not
    // reach the next one. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // A clean receipt, one with an error (Total) and an aviso (RFC
        // verifier), and a copy of the clean one (same UUID).
        base_ = {QStringLiteral("caso"),           QStringLiteral("n12_cfdi33"),
                 QStringLiteral("--rfc-emisor"),   QStringLiteral("MLC090415KR9"),
                 QStringLiteral("--rfc-receptor"), QStringLiteral("GOMA850312JD2"),
                 QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@Curp=GOMA850312MJCMRN05"),
                 QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@NumSeguridadSocial=04168512343")};
        limpio_ = dir_.filePath(QStringLiteral("limpio.xml"));
        malo_ = dir_.filePath(QStringLiteral("malo.xml"));
        pruebas::Escribe(limpio_, pruebas::Generador(base_));
        // Starts from base_ and lets --fija overwrite two attributes: the Total, and the issuer's
        // RFC, whose last digit turns from 9 to 2. It also needs its own UUID and an earlier
        // period. With those of limpio_, auditing both files together would add batch findings
        // (AUD-151, AUD-152) to the exact output TextoYEstados expects.
        pruebas::Escribe(
            malo_, pruebas::Generador(
                       base_
                       + QStringList{QStringLiteral("--uuid"), QStringLiteral("11111111-2222-3333-4444-555555555555"),
                                     QStringLiteral("--fecha-inicial"), QStringLiteral("2018-02-01"),
                                     QStringLiteral("--fecha-final"), QStringLiteral("2018-02-15"),
                                     QStringLiteral("--fija"), QStringLiteral("Comprobante@Total=5300.00"),
                                     QStringLiteral("--fija"), QStringLiteral("Emisor@Rfc=MLC090415KR2")}));
    }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so the
    // paths below are valid during one test.
    QTemporaryDir dir_;
    // Generator arguments common to the receipts made here. Variants append to them, which keeps
    // employer and employee equal; the overlap test depends on that. No --uuid is given, so
    // limpio_ carries the generator's default one, which TextoYEstados spells out.
    QStringList base_;
    QString limpio_, malo_;
};

TEST_F(ComandoAuditar, TextoYEstados)
{
    QByteArray salida, errores;
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), limpio_}, &salida, &errores), 0) << errores.constData();
    // The comparison is exact: the summary starts with an empty line even with no findings above
    // it, and there is no line for files that are not payroll when their count is zero.
    EXPECT_EQ(salida, "\nrecibos leídos: 1\nrecibos con errores: 0\nsin hallazgos\n");

    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), limpio_, malo_}, &salida, &errores), 1);
    // Findings come first, prefixed with the path as given, then the summary with one count per
    // rule. The difference is 5,300.00 − 5,261.38 = 38.62. limpio_ adds to the receipts read but
    // prints no line of its own.
    EXPECT_EQ(salida, malo_.toUtf8()
                          + ": AUD-036 error: Total 5,300.00; percepciones + otros pagos − deducciones = 5,261.38 "
                            "(diferencia 38.62)\n"
                          + malo_.toUtf8()
                          + ": AUD-115 aviso: RFC del emisor \"MLC090415KR2\": el dígito verificador debería ser 9\n"
                            "\nrecibos leídos: 2\nrecibos con errores: 1\nhallazgos por regla:\n"
                            "  AUD-036 error: 1\n  AUD-115 aviso: 1\n");

    // --solo-errores hides the aviso in the lines, not in the summary.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--solo-errores"), malo_}, &salida), 1);
    // The search text runs into the start of the message because "AUD-115 aviso: " alone also
    // occurs in the summary, where a count follows it.
    EXPECT_FALSE(salida.contains("AUD-115 aviso: RFC"));
    EXPECT_TRUE(salida.contains("  AUD-115 aviso: 1\n"));

    // A file given twice: the batch rule names the first.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), limpio_, limpio_}, &salida), 1);
    EXPECT_TRUE(salida.contains(": AUD-151 error: UUID 6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F repetido; ya está en "
                                + limpio_.toUtf8()));

    // Three usage errors with status 2: no file at all, an unknown option, and --xlsx without the
    // path it needs.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar")}, nullptr, &errores), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--nada"), limpio_}), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--xlsx")}), 2);
    // The only file cannot be read: named, nothing readable (2).
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), dir_.filePath(QStringLiteral("no.xml"))}, &salida, &errores),
              2);
    EXPECT_TRUE(errores.contains("no.xml")) << errores.constData();
}

// Files read that are no payroll receipt are counted, in the lines and in
// the workbook.
TEST_F(ComandoAuditar, CuentaLosQueNoSonNomina)
{
    const QString factura = dir_.filePath(QStringLiteral("factura.xml"));
    pruebas::Escribe(factura, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\" "
                              "TipoDeComprobante=\"I\" Total=\"116.00\"/>\n");
    const QString libro = dir_.filePath(QStringLiteral("cuenta.xlsx"));
    QByteArray salida;
    // The invoice does not raise the status: it stays 0, and "recibos leídos" counts limpio_
    // alone.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--xlsx"), libro, limpio_, factura}, &salida),
              0);
    EXPECT_EQ(salida, "\nrecibos leídos: 1\nrecibos con errores: 0\narchivos que no son recibos de nómina: 1\n"
                      "sin hallazgos\n");
    // Python's zipfile unpacks the sheet, so the check reads the workbook with code independent of
    // the program that wrote it.
    const pruebas::Salida partes =
        pruebas::Ejecuta(QStringLiteral(VEXILO_PYTHON),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                         "sys.stdout.write(z.read('xl/worksheets/sheet2.xml').decode())\n"),
                          libro});
    ASSERT_EQ(partes.codigo, 0) << partes.errores.constData();
    // Matches the end of the label cell and the number cell after it as one string, so it is tied
    // to the layout: the count must stay in B3 of the second sheet, right beside its label. A row
    // inserted above breaks it.
    EXPECT_TRUE(partes.texto.contains("Archivos que no son recibos de nómina</t></is></c><c r=\"B3\"><v>1</v>"))
        << partes.texto.constData();
}

TEST_F(ComandoAuditar, Traslape)
{
    // The same employee, same employer, an ordinary payroll of an
    // overlapping period under another UUID.
    const QString otro = dir_.filePath(QStringLiteral("otro.xml"));
    // The new UUID keeps the duplicate rule AUD-151 out of the way, leaving the overlap as what
    // links the two receipts. The dates must keep crossing the generator's default period, which
    // limpio_ uses.
    pruebas::Escribe(otro,
                     pruebas::Generador(base_
                                        + QStringList{QStringLiteral("--uuid"),
                                                      QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555"),
                                                      QStringLiteral("--fecha-inicial"), QStringLiteral("2018-03-10"),
                                                      QStringLiteral("--fecha-final"), QStringLiteral("2018-03-24")}));
    QByteArray salida;
    pruebas::Vexilo({QStringLiteral("auditar"), limpio_, otro}, &salida);
    // The finding falls on the file given second, so the order of the arguments matters. The
    // status is not checked here.
    EXPECT_TRUE(salida.contains(otro.toUtf8() + ": AUD-152 aviso: el periodo 2018-03-10 a 2018-03-24 de GOMA850312JD"))
        << salida.constData();
}

TEST_F(ComandoAuditar, JsonLines)
{
    QByteArray salida, errores;
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--json"), malo_}, &salida, &errores), 1);
    // One JSON object per finding, and malo_ has two. Trimming removes the final line break, which
    // would otherwise give split an empty third element. The size is an ASSERT because the next
    // step indexes the list.
    const QList<QByteArray> lineas = salida.trimmed().split('\n');
    ASSERT_EQ(lineas.size(), 2);
    const auto j = nlohmann::json::parse(lineas[0].toStdString());
    EXPECT_EQ(j["archivo"], malo_.toStdString());
    EXPECT_EQ(j["uuid"], "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(j["rfcEmpleado"], "GOMA850312JD2");
    EXPECT_EQ(j["regla"], "AUD-036");
    EXPECT_EQ(j["severidad"], "error");
    EXPECT_EQ(j["conjunto"], "Matriz 2017");
    // Amounts are strings formatted as in the text output, with thousands separators; in the
    // workbook they are plain numbers.
    EXPECT_EQ(j["esperado"], "5,261.38");
    EXPECT_EQ(j["encontrado"], "5,300.00");
    EXPECT_EQ(j["mensaje"], "Total 5,300.00; percepciones + otros pagos − deducciones = 5,261.38 (diferencia 38.62)");
    // The summary goes to standard error, out of the JSON.
    EXPECT_TRUE(errores.contains("recibos con errores: 1"));
}

TEST_F(ComandoAuditar, LibroYReglas)
{
    const QString libro = dir_.filePath(QStringLiteral("auditoria.xlsx"));
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--xlsx"), libro, malo_}), 1);
    // RevisaZip returns an empty result when it has nothing to object to. This looks at the
    // container itself, before Python reads the parts inside.
    EXPECT_TRUE(pruebas::RevisaZip(libro).isEmpty());
    // The workbook's XML parts, read back whole.
    const pruebas::Salida partes =
        pruebas::Ejecuta(QStringLiteral(VEXILO_PYTHON),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, zipfile\n"
                                         "z = zipfile.ZipFile(sys.argv[1])\n"
                                         "for n in sorted(z.namelist()):\n"
                                         "    if n.startswith('xl/'): sys.stdout.write(z.read(n).decode() + '\\n')\n"),
                          libro});
    ASSERT_EQ(partes.codigo, 0) << partes.errores.constData();
    // The folder and the file in columns of their own; the amounts, and their
    // difference, as numbers.
    for (const char *texto :
         {"name=\"Hallazgos\"", "name=\"Resumen\"", "AUD-036", "Matriz 2017", "Recibos con errores", "AUD-115",
          "Carpeta", "Diferencia", "<v>5261.38</v>", "<v>5300</v>", "<v>38.62</v>", ">malo.xml<"})
        EXPECT_TRUE(partes.texto.contains(texto)) << texto;

    QByteArray salida;
    // --reglas lists the rules and needs no file to audit, hence status 0 rather than the 2 of a
    // call without files.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("auditar"), QStringLiteral("--reglas")}, &salida), 0);
    EXPECT_TRUE(salida.contains("AUD-036 error [V32 V33 V40] Total = percepciones + otros pagos − deducciones — M17 "
                                "NOM109 ([M17])\n"))
        << salida.left(400).constData();
    // Batch rules show "lote" in the brackets where the others list versions such as V32.
    EXPECT_TRUE(salida.contains("AUD-152 aviso [lote]"));
    // A rule without a code of the tax authority shows its source alone; the
    // sources' legend follows the rules.
    EXPECT_TRUE(salida.contains("AUD-056 error [V32 V33 V40] TotalOtrasDeducciones = deducciones distintas de 002 "
                                "([G33])\n"));
    // Two dashes in a row would mean that an empty code was printed between its separators.
    EXPECT_FALSE(salida.contains("— —"));
    EXPECT_TRUE(salida.contains("\nfuentes:\n  [CAT] catálogos del SAT"));
}

// The bundled samples are sound unless they say otherwise: outside
// con_errores/ the audit finds nothing at all, and each faulty sample there
// gives the finding its name announces.
TEST(Muestras, SonSanasSalvoLasConErrores)
{
    QStringList sanas, conErrores;
    // The walk is recursive, and the folder in the path decides the group: a new sample counts as
    // sound unless it is placed under con_errores/.
    QDirIterator it(pruebas::Fuente(QStringLiteral("muestras")), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        (ruta.contains(QStringLiteral("/con_errores/")) ? conErrores : sanas) << ruta;
    }
    // Guards against a wrong path or a missing folder, where the loop would find few samples or
    // none and the checks below would say little.
    ASSERT_GE(sanas.size(), 30);
    QByteArray salida;
    // The sound samples go through in a single run, so the batch rules compare them with one
    // another as well. A new sample that repeats a UUID or overlaps another's period for the same
    // employee and employer would fail here.
    EXPECT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("auditar")} + sanas, &salida), 0) << salida.constData();
    EXPECT_TRUE(salida.contains("sin hallazgos")) << salida.constData();

    salida.clear();
    // The sound samples go first because batch findings fall on the later file: a repeated UUID is
    // reported against the faulty sample, not against the one it copies.
    pruebas::Vexilo(QStringList{QStringLiteral("auditar")} + sanas + conErrores, &salida);
    EXPECT_TRUE(salida.contains("uuid_repetido.xml: AUD-151 error")) << salida.constData();
    EXPECT_TRUE(salida.contains("sustituido_por_otro_recibo_3.3.xml: AUD-152 aviso")) << salida.constData();
    EXPECT_TRUE(salida.contains("sustituido_por_otro_recibo_4.0.xml: AUD-152 aviso")) << salida.constData();
}

}  // namespace
