// One amount text, one UUID and one payroll prefix through every command:
// the same acceptance, the same value and the same reason.

#include "Utilidades.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds letters in upper case, so that toLower() gives a different text for the same UUID.
const QString UuidA = QStringLiteral("6F1C2B8E-3D4A-4E5B-9C7D-1A2B3C4D5E6F");

struct CorridaLectura
{
    int codigo;
    QString texto;  // standard output and standard error
};

// Standard output comes first in the joined text, so callers can test how a report starts with
// startsWith, and can look for a message without caring which stream carries it.
CorridaLectura corre(const QStringList &argumentos)
{
    QByteArray salida, errores;
    const int codigo = pruebas::Vexilo(argumentos, &salida, &errores);
    return {codigo, QString::fromUtf8(salida + errores)};
}

// The voucher these tests start from; `opciones` go after the case name, as in {"--uuid", UuidA}.
QByteArray receta(const QStringList &opciones = {})
{
    return pruebas::Generador(QStringList{QStringLiteral("caso"), QStringLiteral("n12_cfdi33")} + opciones);
}

}  // namespace

TEST(MismaLectura, UnImporteEnCadaComando)
{
    QTemporaryDir dir;
    const QByteArray base = receta();
    // The first perception's ImporteExento ("0.00").
    const QByteArray atributo = "ImporteExento=\"";
    // `ini` is the first byte after the opening quote and `fin` the closing quote. If the
    // attribute were absent, indexOf would give -1 and `ini` would be one less than the
    // attribute's length, which the assertion below catches.
    const qsizetype ini = base.indexOf(atributo) + atributo.size();
    const qsizetype fin = base.indexOf('"', ini);
    ASSERT_GT(ini, atributo.size());

    const QList<QStringList> comandos = {
        {QStringLiteral("sumar")},   {QStringLiteral("anual")},
        {QStringLiteral("auditar")}, {QStringLiteral("tabla"), QStringLiteral("--csv")},
        {QStringLiteral("qr")},      {QStringLiteral("recibo")}};
    struct Caso
    {
        QString texto;
        bool valido;
    };
    const Caso casos[] = {
        {QStringLiteral("0e0"), false},
        {QStringLiteral("1e308"), false},
        {QStringLiteral("NaN"), false},
        {QStringLiteral("５２６１.３８"), false},  // full-width digits
        {QStringLiteral("0x10"), false},
        {QString(), false},
        {QStringLiteral("abc"), false},
        {QStringLiteral("1,234.50"), false},
        {QStringLiteral("9223372036855"), false},  // past the range
        {QStringLiteral("1234.5"), true},
        {QStringLiteral("\t1234.50 "), true},  // blanks around: xs:decimal collapses them
    };
    // Each text takes the place of the first ImporteExento in a new copy of `base`; as `base`
    // never changes, `ini` and `fin` stay right whatever the length of the previous text.
    for (const Caso &c : casos) {
        QByteArray xml = base;
        xml.replace(ini, fin - ini, c.texto.toUtf8());
        const QString ruta = dir.filePath(QStringLiteral("recibo.xml"));
        pruebas::Escribe(ruta, xml);
        // The reason quotes the rejected text as it was written, so the empty one must appear as
        // «».
        const QString motivo = QStringLiteral("ImporteExento: no es un importe válido: «%1»").arg(c.texto);
        for (const QStringList &comando : comandos) {
            const std::string quien = "«" + c.texto.toStdString() + "» / " + comando.first().toStdString();
            const CorridaLectura r = corre(comando + QStringList{ruta});
            if (c.valido) {
                EXPECT_FALSE(r.texto.contains(QStringLiteral("no es un importe válido")))
                    << quien << r.texto.toStdString();
                // The audit also exits with a nonzero status for findings unrelated to this
                // amount, so for it only the absence of the message is checked.
                if (comando.first() != QLatin1String("auditar")) {
                    EXPECT_EQ(r.codigo, 0) << quien << r.texto.toStdString();
                }
            } else {
                EXPECT_NE(r.codigo, 0) << quien;
                EXPECT_TRUE(r.texto.contains(motivo)) << quien << ": " << r.texto.left(400).toStdString();
            }
        }
        // Both valid texts are worth 1234.5, which is why the expected strings are fixed; a valid
        // case with another value would need its own. The newline and the brace that close the
        // JSON patterns keep a longer number such as 1234.56 from matching.
        if (c.valido) {
            // The same value wherever it is shown.
            EXPECT_TRUE(corre({QStringLiteral("sumar"), QStringLiteral("--json"), ruta})
                            .texto.contains(QStringLiteral("\"Exento\": 1234.5\n")));
            EXPECT_TRUE(corre({QStringLiteral("anual"), QStringLiteral("--json"), ruta})
                            .texto.contains(QStringLiteral("\"exento\":1234.5}")));
            EXPECT_TRUE(corre({QStringLiteral("recibo"), ruta}).texto.contains(QStringLiteral("1,234.50")));
        }
    }

    // A voucher Total that is no amount: the QR and the audit give its reason.
    QByteArray xml = base;
    // The leading space keeps the search from stopping at an attribute whose name merely ends in
    // Total, such as SubTotal.
    const QByteArray total = " Total=\"";
    const qsizetype t = xml.indexOf(total) + total.size();
    xml.replace(t, xml.indexOf('"', t) - t, "1e308");
    const QString ruta = dir.filePath(QStringLiteral("total.xml"));
    pruebas::Escribe(ruta, xml);
    for (const char *comando : {"qr", "auditar"}) {
        const CorridaLectura r = corre({QLatin1String(comando), ruta});
        EXPECT_NE(r.codigo, 0) << comando;
        EXPECT_TRUE(r.texto.contains(QStringLiteral("Total: no es un importe válido: «1e308»")))
            << comando << ": " << r.texto.toStdString();
        // A rejected total must not turn up in the output as if it were zero.
        EXPECT_FALSE(r.texto.contains(QStringLiteral("Total 0.00"))) << comando;
    }
}

// A UUID in another case or with blanks around it is the same CFDI for
// every command that looks for one twice.
TEST(MismaLectura, UnUuidEnCadaComando)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.xml"));
    pruebas::Escribe(a, receta({QStringLiteral("--uuid"), UuidA}));
    // Lower case alone, blanks on both sides, and a leading blank together with lower case.
    const QString variantes[] = {UuidA.toLower(), QStringLiteral("  ") + UuidA + QStringLiteral(" "),
                                 QStringLiteral(" ") + UuidA.toLower()};
    for (const QString &v : variantes) {
        const QString b = dir.filePath(QStringLiteral("b.xml"));
        // b.xml is overwritten on each pass, while a.xml keeps the UUID in its plain form.
        pruebas::Escribe(b, receta({QStringLiteral("--uuid"), v}));
        const std::string quien = "«" + v.toStdString() + "»";
        EXPECT_TRUE(corre({QStringLiteral("sumar"), a, b}).texto.contains(QStringLiteral("Existen UUIDs duplicados.")))
            << quien;
        // The count comes at the very start of the report, so nothing may be printed to standard
        // output before it.
        EXPECT_TRUE(
            corre({QStringLiteral("duplicados"), a, b}).texto.startsWith(QStringLiteral("Existe 1 UUID duplicado !")))
            << quien;
        const CorridaLectura anual = corre({QStringLiteral("anual"), a, b});
        EXPECT_TRUE(anual.texto.contains(QStringLiteral("duplicado: ya se contó")))
            << quien << anual.texto.toStdString();
        EXPECT_TRUE(corre({QStringLiteral("auditar"), a, b}).texto.contains(QStringLiteral("AUD-151"))) << quien;
        // One file alone: the QR and the receipt take the UUID without its blanks.
        const CorridaLectura qr = corre({QStringLiteral("qr"), b});
        EXPECT_EQ(qr.codigo, 0) << quien << qr.texto.toStdString();
        // Blanks go but the case stays: a lower-case UUID is expected in lower case. The "&" right
        // after it shows that no trailing blank was left in the address.
        EXPECT_TRUE(qr.texto.contains(QStringLiteral("id=") + v.trimmed() + QLatin1Char('&'))) << quien;
        const CorridaLectura recibo = corre({QStringLiteral("recibo"), b});
        EXPECT_EQ(recibo.codigo, 0) << quien;
        EXPECT_TRUE(recibo.texto.contains(v.trimmed())) << quien;
    }
}

// A payroll complement bound to another prefix is read by namespace by
// the annual totals, as by the audit: the same totals and findings.
TEST(MismaLectura, NominaConOtroPrefijo)
{
    QTemporaryDir dir;
    const QByteArray xml = receta({QStringLiteral("--uuid"), UuidA});
    QByteArray otro = xml;
    // Two replacements are needed: the first reaches the names written with the prefix and a
    // colon, the second the declaration, where an equals sign follows. A "nomina12" elsewhere in
    // the file is left alone.
    otro.replace("nomina12:", "nom:").replace("xmlns:nomina12=", "xmlns:nom=");
    // Without a real difference the comparisons below would only compare a file with itself.
    ASSERT_NE(otro, xml);
    // Same file name in two folders: the annual outputs are compared just as they come, so they
    // must not differ by folder.
    const QString rutas[] = {dir.filePath(QStringLiteral("nomina12/r.xml")), dir.filePath(QStringLiteral("nom/r.xml"))};
    pruebas::Escribe(rutas[0], xml);
    pruebas::Escribe(rutas[1], otro);
    const CorridaLectura anual[] = {corre({QStringLiteral("anual"), rutas[0]}),
                                    corre({QStringLiteral("anual"), rutas[1]})};
    EXPECT_EQ(anual[1].codigo, anual[0].codigo);
    EXPECT_EQ(anual[1].texto, anual[0].texto);
    EXPECT_FALSE(anual[1].texto.contains(QStringLiteral("no es un recibo de nómina")));
    const CorridaLectura auditoria[] = {corre({QStringLiteral("auditar"), rutas[0]}),
                                        corre({QStringLiteral("auditar"), rutas[1]})};
    EXPECT_EQ(auditoria[1].codigo, auditoria[0].codigo);
    // The audit names the file's full path, so each path becomes "R" before comparing. The
    // replacement works in place, hence the copies of the constant texts.
    EXPECT_EQ(QString(auditoria[1].texto).replace(rutas[1], QStringLiteral("R")),
              QString(auditoria[0].texto).replace(rutas[0], QStringLiteral("R")));
}
