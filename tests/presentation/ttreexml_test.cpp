/*
 * Checks the tree that TXMLToTree builds in a QStandardItemModel from an XML file. The
 * table-driven cases write their XML to a temporary file, load it, flatten the model into indented
 * lines and compare those with the expected text. The remaining tests cover what that table can't:
 * a failed load must leave the model untouched, an external entity must not bring in another file,
 * and a real receipt, when the corpus is present, must give the expected top-level rows.
 */
#include "presentation/ttreexml.h"

#include "Utilidades.h"
#include "cfdi/XML1.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tree as indented lines, two blanks per level.
void vuelca(const QStandardItem *padre, int nivel, QStringList &lineas)
{
    // Depth first, each item before its children, so the lines keep the order of the model.
    // child(i) reads column 0, the only column the dump shows. At level 3 the indent is six
    // blanks, as in the Curp line of the first case.
    for (int i = 0; i < padre->rowCount(); ++i) {
        const QStandardItem *h = padre->child(i);
        lineas << QString(nivel * 2, QLatin1Char(' ')) + h->text();
        vuelca(h, nivel + 1, lineas);
    }
}

QStringList arbol(const QByteArray &xml)
{
    // The folder and the file in it are deleted when `dir` goes out of scope, so it has to outlive
    // the load below.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("doc.xml"));
    pruebas::Escribe(ruta, xml);
    QStandardItemModel modelo;
    TXMLToTree().XMLToTree2(&modelo, ruta);
    QStringList lineas;
    // The invisible root is the parent of the top-level rows and has no line of its own, which is
    // why those rows start at level 0.
    vuelca(modelo.invisibleRootItem(), 0, lineas);
    return lineas;
}

struct Caso
{
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char *nombre;
    QByteArray xml;
    QStringList esperado;
};

class ArbolXml : public testing::TestWithParam<Caso>
{
};

TEST_P(ArbolXml, ArbolComoElArchivo)
{
    // Joined into one string so that a failure shows the two trees as text, line against line.
    EXPECT_EQ(arbol(GetParam().xml).join(QLatin1Char('\n')).toStdString(),
              GetParam().esperado.join(QLatin1Char('\n')).toStdString());
}

// A CFDI 3.3 payroll receipt cut to what the tree shows: namespace
// declarations before, among and after ordinary attributes, an empty root
// attribute, root names beginning with "x" and "X", a comment, a text node
// and an empty attribute below the root.
const QByteArray Recibo33 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.sat.gob.mx/cfd/3 http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd" Version="3.3" Folio="" xFolio="7" XCampo="9" Total="1500.00" Sello="c2VsbG8=">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Empresa &amp; Hijos"/>
  <cfdi:Receptor Rfc="XAXX010101000" UsoCFDI="P01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" Descripcion="Pago de nómina"/>
  </cfdi:Conceptos>
  <!-- nota -->
  <cfdi:Complemento>
    <nomina12:Nomina Version="1.2" xmlns:nomina12="http://www.sat.gob.mx/nomina12" TipoNomina="O" xmlns:xs="http://www.w3.org/2001/XMLSchema" TotalOtrosPagos="">
      <nomina12:Receptor Curp="XEXX010101HNEXXXA4">texto</nomina12:Receptor>
    </nomina12:Nomina>
    <tfd:TimbreFiscalDigital xsi:schemaLocation="http://www.sat.gob.mx/TimbreFiscalDigital x.xsd" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="ad662d33-6934-459c-a128-bdf0393e0f44"/>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";

// The root element gets no row; its attributes and children stand at the top level. Root
// attributes that are empty or begin with a lowercase "x" are left out: Folio and xFolio go,
// XCampo stays. Below the root both kinds are kept, so xmlns:nomina12 and the empty
// TotalOtrosPagos appear. Attributes come before child nodes, comments and text show only as
// #comment and #text, and the blanks between elements give no row. In SoloRaiz both attributes
// begin with "x", which leaves an empty tree.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArbolXml,
    testing::Values(
        Caso{"Recibo33",
             Recibo33,
             {
                 QStringLiteral("Version: 3.3"),
                 QStringLiteral("XCampo: 9"),
                 QStringLiteral("Total: 1500.00"),
                 QStringLiteral("Sello: c2VsbG8="),
                 QStringLiteral("cfdi:Emisor"),
                 QStringLiteral("  Rfc: AAA010101AAA"),
                 QStringLiteral("  Nombre: Empresa & Hijos"),
                 QStringLiteral("cfdi:Receptor"),
                 QStringLiteral("  Rfc: XAXX010101000"),
                 QStringLiteral("  UsoCFDI: P01"),
                 QStringLiteral("cfdi:Conceptos"),
                 QStringLiteral("  cfdi:Concepto"),
                 QStringLiteral("    ClaveProdServ: 84111505"),
                 QStringLiteral("    Cantidad: 1"),
                 QStringLiteral("    Descripcion: Pago de nómina"),
                 QStringLiteral("#comment"),
                 QStringLiteral("cfdi:Complemento"),
                 QStringLiteral("  nomina12:Nomina"),
                 QStringLiteral("    Version: 1.2"),
                 QStringLiteral("    xmlns:nomina12: http://www.sat.gob.mx/nomina12"),
                 QStringLiteral("    TipoNomina: O"),
                 QStringLiteral("    xmlns:xs: http://www.w3.org/2001/XMLSchema"),
                 QStringLiteral("    TotalOtrosPagos: "),
                 QStringLiteral("    nomina12:Receptor"),
                 QStringLiteral("      Curp: XEXX010101HNEXXXA4"),
                 QStringLiteral("      #text"),
                 QStringLiteral("  tfd:TimbreFiscalDigital"),
                 QStringLiteral("    xsi:schemaLocation: http://www.sat.gob.mx/TimbreFiscalDigital x.xsd"),
                 QStringLiteral("    xmlns:tfd: http://www.sat.gob.mx/TimbreFiscalDigital"),
                 QStringLiteral("    Version: 1.1"),
                 QStringLiteral("    UUID: ad662d33-6934-459c-a128-bdf0393e0f44"),
             }},
        // Default namespace: names without a prefix; a bare xmlns below the root.
        Caso{
            "SinPrefijo",
            R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/3" version="3.2"><Emisor rfc="A"/><Otro xmlns="urn:x" a="1"/></Comprobante>)",
            {
                QStringLiteral("version: 3.2"),
                QStringLiteral("Emisor"),
                QStringLiteral("  rfc: A"),
                QStringLiteral("Otro"),
                QStringLiteral("  xmlns: urn:x"),
                QStringLiteral("  a: 1"),
            }},
        Caso{"SoloRaiz", R"(<raiz xmlns:x="urn:x" x:a="1"/>)", {}}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST(XMLToTree2, ErrorDejaElArbolComoEstaba)
{
    QTemporaryDir dir;
    QStandardItemModel modelo;
    // A row already in the model, which takes ownership of it, makes a premature clear or a
    // half-built tree visible.
    modelo.appendRow(new QStandardItem(QStringLiteral("anterior")));
    const QString malo = dir.filePath(QStringLiteral("malo.xml"));
    pruebas::Escribe(malo, "<a><b></a>");
    // The first path exists but its tags don't match; the second names no file. Both must end in
    // ErrorXml, and they share one model, so the old row has to survive both loads.
    for (const QString &ruta : {malo, dir.filePath(QStringLiteral("no-existe.xml"))}) {
        EXPECT_THROW(TXMLToTree().XMLToTree2(&modelo, ruta), ErrorXml);
        // Fatal on purpose: the next line dereferences item(0), which is null in an empty model.
        ASSERT_EQ(modelo.rowCount(), 1);
        EXPECT_EQ(modelo.item(0)->text(), QStringLiteral("anterior"));
    }
}

// Entities are never expanded from outside the document.
TEST(XMLToTree2, EntidadExternaNoSeLee)
{
    QTemporaryDir dir;
    // The file really exists and is readable, so the text can't be missing merely because the
    // entity pointed nowhere.
    pruebas::Escribe(dir.filePath(QStringLiteral("secreto.txt")), "SECRETO");
    const QByteArray xml = "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + dir.filePath(QStringLiteral("secreto.txt")).toUtf8()
                           + "\">]><r a=\"1\"><h b=\"&amp;\">&e;</h></r>";
    const QStringList lineas = arbol(xml);
    EXPECT_FALSE(lineas.join(QLatin1Char('\n')).contains(QStringLiteral("SECRETO")))
        << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lineas.value(1), QStringLiteral("h"));
    EXPECT_EQ(lineas.value(2), QStringLiteral("  b: &"));
}

TEST(XMLToTree2, ReciboRealCfdi33)
{
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    // Without the corpus the test is reported as skipped, not failed.
    if (corpus.isEmpty())
        GTEST_SKIP() << "sin corpus real";
    QStandardItemModel modelo;
    TXMLToTree().XMLToTree2(&modelo, QDir(corpus).filePath(QStringLiteral("n12-cfdi33-swjava-01.xml")));
    // Rows are sorted by whether they contain a colon followed by a blank: "Version: 3.3" is an
    // attribute, while "cfdi:Emisor" has no blank after its colon and counts as an element.
    QStringList elementos, atributos;
    for (int i = 0; i < modelo.rowCount(); ++i) {
        const QString t = modelo.item(i)->text();
        EXPECT_FALSE(t.startsWith(QLatin1String("xmlns")) || t.startsWith(QLatin1String("xsi:"))) << t.toStdString();
        (t.contains(QLatin1String(": ")) ? atributos : elementos) << t;
    }
    EXPECT_TRUE(atributos.contains(QStringLiteral("Version: 3.3")));
    EXPECT_FALSE(elementos.contains(QStringLiteral("cfdi:Comprobante")));
    // Pins the order as well as the names; an extra top-level node, even a #comment, would land in
    // this list and fail the check.
    EXPECT_EQ(elementos.join(QLatin1Char(' ')).toStdString(),
              "cfdi:Emisor cfdi:Receptor cfdi:Conceptos cfdi:Complemento");
}

}  // namespace
