// vexilo sumar, duplicados, copiar and zip: output and exit status.

#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

const QString UuidA = QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F");
// A second identity, for receipts that must not count as duplicates of UuidA.
const QString UuidB = QStringLiteral("11111111-2222-4333-8444-555555555555");

// Three receipts generated from the same case, in a temporary folder that each test gets anew. `a`
// and `a2` share a UUID and `b` has its own, so amounts are equal in all three and a total is a
// multiple of one receipt's. All are called r.xml, each in a different folder, which CopiarYZip
// depends on.
class SumaCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a folder that could not be created.
        ASSERT_TRUE(dir.isValid());
        a = escribe(QStringLiteral("a/r.xml"), UuidA);
        b = escribe(QStringLiteral("b/r.xml"), UuidB);
        a2 = escribe(QStringLiteral("c/r.xml"), UuidA);
    }
    // Writes a generated receipt with the given UUID and returns its full path; the UUID goes in
    // exactly as passed, so a test can choose its case.
    QString escribe(const QString &nombre, const QString &uuid)
    {
        const QString ruta = dir.filePath(nombre);
        pruebas::Escribe(ruta, pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"),
                                                   QStringLiteral("--uuid"), uuid}));
        return ruta;
    }
    QTemporaryDir dir;
    QString a, b, a2;
};

TEST_F(SumaCli, SumarImprimeElReciboDeTotales)
{
    QByteArray salida, errores;
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("sumar"), a, b}, &salida, &errores), 0) << errores.toStdString();
    EXPECT_TRUE(salida.contains(" TOTALES ")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("9,520.00")) << salida.toStdString();  // 2 x 4,760.00 of type 001
    EXPECT_FALSE(errores.contains("duplicados"));

    // A list file, the same UUID twice and a file that does not read.
    const QString lista = dir.filePath(QStringLiteral("lista.txt"));
    // One path per line. The list and the loose file `falta` are given in the same command, so
    // both sources have to be joined.
    pruebas::Escribe(lista, (a + QLatin1Char('\n') + a2 + QLatin1Char('\n')).toUtf8());
    const QString falta = dir.filePath(QStringLiteral("no-existe.xml"));
    // Status 1: some files were read and one was not. When no file can be read, as at the end of
    // this test, the status is 2, the same as for an unknown option.
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("sumar"), QStringLiteral("--json"), QStringLiteral("--lista"), lista, falta},
                        &salida, &errores),
        1);
    EXPECT_TRUE(errores.contains("Existen UUIDs duplicados.")) << errores.toStdString();
    EXPECT_TRUE(errores.contains("no-existe.xml")) << errores.toStdString();
    const QJsonObject j = QJsonDocument::fromJson(salida).object();
    // Repeated UUIDs are reported but still added: both copies count as read, and the missing file
    // does not.
    EXPECT_EQ(j.value(QStringLiteral("leidos")).toInt(), 2);
    // 150.00 from each of the two copies.
    EXPECT_DOUBLE_EQ(j.value(QStringLiteral("otrosPagos")).toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(j.value(QStringLiteral("percepciones"))
                         .toObject()
                         .value(QStringLiteral("1"))
                         .toObject()
                         .value(QStringLiteral("Gravado"))
                         .toDouble(),
                     9520.0);

    // Without this option, key 3 would not be expected as an entry of its own among the
    // perceptions.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("sumar"), QStringLiteral("--desglosar"), QStringLiteral("--json"), a},
                              &salida, &errores),
              0);
    EXPECT_TRUE(QJsonDocument::fromJson(salida)
                    .object()
                    .value(QStringLiteral("percepciones"))
                    .toObject()
                    .contains(QStringLiteral("3")));  // clave 003 on its own
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("sumar"), falta}, &salida, &errores), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("sumar"), QStringLiteral("--nada"), a}, &salida, &errores), 2);
}

// By clave, both commands key the entries by the key's text, in key order.
TEST(ClavesCli, LeerYSumarPorTextoDeLaClave)
{
    const QString ruta = pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_claves.xml"));
    QByteArray salida, errores;
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("leer"), QStringLiteral("--desglosar"), ruta}, &salida, &errores), 0)
        << errores.constData();
    const QJsonObject leido = QJsonDocument::fromJson(salida).object();
    EXPECT_EQ(leido.value(QStringLiteral("PercepcionesPorClave")).toObject().keys(),
              (QStringList{QStringLiteral("1"), QStringLiteral("600"), QStringLiteral("PRODUCTIVIDAD15")}));
    // I041 and 41 are different keys: the letter is part of the key, and reading it as a number
    // would merge or lose entries.
    EXPECT_DOUBLE_EQ(leido.value(QStringLiteral("DeduccionesPorClave"))
                         .toObject()
                         .value(QStringLiteral("I041"))
                         .toObject()
                         .value(QStringLiteral("Gravado"))
                         .toDouble(),
                     150.0);

    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("sumar"), QStringLiteral("--desglosar"), QStringLiteral("--json"), ruta},
                              &salida, &errores),
              0);
    // Three deductions must survive both in the list and in the object, so 41 and I041 are not
    // added together here either.
    const QJsonObject suma = QJsonDocument::fromJson(salida).object();
    // Object keys come back sorted; the list keeps the receipt's order.
    EXPECT_EQ(suma.value(QStringLiteral("ListaDeducciones")).toVariant().toStringList(),
              (QStringList{QStringLiteral("41"), QStringLiteral("I041"), QStringLiteral("ISR")}));
    EXPECT_EQ(suma.value(QStringLiteral("deducciones")).toObject().size(), 3);
}

TEST_F(SumaCli, DuplicadosImprimeLosPares)
{
    QByteArray salida, errores;
    // Finding duplicates is a result and not a failure: the status is 0 with or without them.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("duplicados"), a, b, a2}, &salida, &errores), 0);
    EXPECT_TRUE(salida.startsWith("Existe 1 UUID duplicado !\n\n")) << salida.toStdString();
    EXPECT_TRUE(salida.contains(("  -> " + a2).toUtf8()));
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("duplicados"), a, b}, &salida, &errores), 0);
    EXPECT_EQ(salida, "No hay UUIDs duplicados.\n");

    // A copy holding the UUID in lower case is the same CFDI; each text is
    // listed as written.
    const QString minusculas = escribe(QStringLiteral("d/r.xml"), UuidA.toLower());
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("duplicados"), a, minusculas}, &salida, &errores), 0);
    // The whole report is compared, blank lines included. The four values go to a single arg()
    // call, which replaces them in one pass, so a percent sign in a path is not taken for another
    // placeholder.
    EXPECT_EQ(QString::fromUtf8(salida), QStringLiteral("Existe 1 UUID duplicado !\n\n%1\n  -> %2\n%3\n  -> %4\n\n")
                                             .arg(UuidA, a, UuidA.toLower(), minusculas));
}

// The JSON amounts are the decimal sums, not the binary noise of adding
// doubles (3 x 132.45 would print as 397.34999999999997).
TEST_F(SumaCli, SumarJsonImprimeDecimalesExactos)
{
    QByteArray salida, errores;
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("sumar"), QStringLiteral("--json"), a, b, a2}, &salida, &errores), 0)
        << errores.toStdString();
    // Seven or more decimals mark binary noise: 397.34999999999997 matches, 397.35 does not.
    EXPECT_FALSE(QString::fromUtf8(salida).contains(QRegularExpression(QStringLiteral("\\d\\.\\d{7,}"))))
        << salida.toStdString();
    // The comma after each amount is part of the check, since it rules out further digits. The
    // sums are 3 x 132.45 and 3 x 868.62, with the receipt of the repeated UUID included.
    EXPECT_TRUE(salida.contains("\"Gravado\": 397.35,")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("\"DeduccionesGravado\": 2605.86,")) << salida.toStdString();
}

TEST_F(SumaCli, CopiarYZip)
{
    QByteArray salida, errores;
    const QString destino = dir.filePath(QStringLiteral("destino"));
    QDir().mkpath(destino);
    // Both sources are called r.xml and the destination is a single folder, so one is copied, the
    // other is refused and the status is 1.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("copiar"), destino, a, b}, &salida, &errores), 1);
    EXPECT_TRUE(salida.contains("Copiando: ")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("Se copió 1 archivo al directorio:")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("No se copió 1 archivo:")) << salida.toStdString();

    const QString zip = dir.filePath(QStringLiteral("r.ZIP"));
    // With folders kept, the two r.xml have different names inside the archive and both go in. The
    // extension in capitals is accepted.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("zip"), QStringLiteral("--con-carpetas"), zip, a, b}, &salida, &errores),
              0)
        << errores.toStdString();
    EXPECT_TRUE(salida.startsWith("Se comprimieron 2 archivos al archivo zip:\n")) << salida.toStdString();
    // A wrong extension is a usage error, and no file may be left under that name.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("zip"), dir.filePath(QStringLiteral("r.zi")), a}, &salida, &errores), 2);
    EXPECT_TRUE(errores.contains("El archivo debe tener extencion .zip")) << errores.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r.zi"))));
}

}  // namespace
