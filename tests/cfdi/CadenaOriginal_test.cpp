/*
 * Checks the original strings built from CFDI vouchers against exact expected text, from one field
 * up to the command line. Most tests load an XML1 document, set the version by hand in a DatosCfdi
 * and pass both to SacaCadenaXML for the voucher, SacaCadena2XML for the stamp, or ArmaCadenas for
 * the two together. The version in DatosCfdi, not the document, decides which rules or stylesheet
 * apply. Strings are filled by reference, so several tests reuse one variable or start it with
 * junk to prove it is replaced. Input files and altered stylesheets go to temporary folders that
 * vanish with each test.
 */
#include "cfdi/CadenaOriginal.h"

#include "Utilidades.h"
#include "cfdi/SacaDatosXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened marks the test as failed without stopping it; the read then yields
// no bytes, so the comparison that uses them normally fails too.
QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return f.readAll();
}

QString fixture(const char *nombre)
{
    return pruebas::Fuente(QStringLiteral("tests/datos/cfdi/") + QLatin1String(nombre));
}

// Only the two versions are filled in. Tests can therefore pair a document with a version that is
// not its own, as the CFDI 4.0 test does with "3.3". The UUID stays empty, and a test that wants a
// stamp string from ArmaCadenas must set it.
std::unique_ptr<DatosCfdi> datosVersion(const char *version, const char *versionNomina = "")
{
    auto d = std::make_unique<DatosCfdi>();
    d->Version = QLatin1String(version);
    d->VersionNomina = QLatin1String(versionNomina);
    return d;
}

// A field is its value without outer blanks, with inner runs shortened, followed by one bar; a
// value with nothing left adds neither text nor bar. Runs shrink by turning pairs of blanks into
// one a fixed number of times, so "a   b" goes 3 -> 2 -> 1, but a long enough run keeps more than
// one.
TEST(AgregaCampo, ReglasDeBlancos)
{
    // Seventeen is the shortest run that survives: sixteen blanks would go 16 -> 8 -> 4 -> 2 -> 1
    // and look fully normalised.
    const QString diecisiete(17, QLatin1Char(' '));
    const struct
    {
        const char *caso;
        QString valor;
        QString agregado;
    } casos[] = {
        {"valor simple", QStringLiteral("abc"), QStringLiteral("abc|")},
        {"blancos alrededor y tres dentro", QStringLiteral("  a   b  "), QStringLiteral("a b|")},
        {"solo blancos no deja campo", QStringLiteral("    "), QString()},
        {"vacío no deja campo", QString(), QString()},
        {"controles en los extremos", QStringLiteral("\t\r\nA B\n"), QStringLiteral("A B|")},
        // Four halvings: 17 -> 9 -> 5 -> 3 -> 2 blanks.
        {"más de dieciséis blancos dejan dos", QStringLiteral("a") + diecisiete + QStringLiteral("b"),
         QStringLiteral("a  b|")},
        {"un tabulador interior se queda", QStringLiteral("a\tb"), QStringLiteral("a\tb|")},
        {"acentos intactos", QStringLiteral(" Nómina  Año "), QStringLiteral("Nómina Año|")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Starting from a string that already has content shows that the field is appended, and
        // that an empty value leaves what was there untouched.
        QString cadena = QStringLiteral("||x|");
        AgregaCampo(c.valor, cadena);
        EXPECT_EQ(cadena.toStdString(), (QStringLiteral("||x|") + c.agregado).toStdString());
    }
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and file names
// such as a.xml may repeat between tests without clashing.
class Transformacion : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString escribe(const QString &nombre, const QByteArray &texto)
    {
        const QString ruta = dir.filePath(nombre);
        pruebas::Escribe(ruta, texto);
        return ruta;
    }
};

// The template writes "|ñ|dos" and the result must be "ñ|dos": the wrapper drops the first
// character, whatever follows it. The ñ also shows that the UTF-8 output is decoded properly.
TEST_F(Transformacion, QuitaElPrimerCaracterYCallaLaVersion20)
{
    const QString xml = escribe(QStringLiteral("a.xml"), "<a><b>dos</b></a>");
    // Version 2.0, as the tax authority's stylesheets declare: libxslt warns
    // while compiling and must still transform, without a word on stderr.
    const QString hoja = escribe(QStringLiteral("v20.xslt"), R"(<?xml version="1.0"?>
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">|ñ|<xsl:value-of select="a/b"/></xsl:template>
</xsl:stylesheet>)");
    // The capture has to begin before the first transform, since that is the call that compiles
    // the stylesheet and could print the version warning. GetCapturedStderr ends it, and
    // GoogleTest allows only one capture at a time.
    testing::internal::CaptureStderr();
    const QString r = TransformaXSLT(xml, hoja);
    const QString otra = TransformaXSLT(xml, hoja);  // from the cache
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r, QStringLiteral("ñ|dos"));
    EXPECT_EQ(otra, r);
    EXPECT_TRUE(CompilaHojaXslt(hoja));
}

// Transforms run side by side over one compiled stylesheet, each thread with
// its own context; a failing one (its messages collected on its own thread)
// disturbs none of the others.
TEST_F(Transformacion, HilosEnParaleloSobreLaMismaHoja)
{
    const QString hoja = escribe(QStringLiteral("h.xslt"), R"(<?xml version="1.0"?>
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/">|<xsl:for-each select="a/b"><xsl:value-of select="."/>|</xsl:for-each></xsl:template>
</xsl:stylesheet>)");
    QStringList xmls, esperados;
    for (int i = 0; i < 4; ++i) {
        QByteArray x = "<a>";
        // The documents hold 1, 51, 101 and 151 elements, numbered from 0, 1000, 2000 and 3000. No
        // value appears in two of them, so output mixed between threads cannot pass for a right
        // result.
        for (int j = 0; j <= i * 50; ++j)
            x += "<b>" + QByteArray::number(i * 1000 + j) + "</b>";
        xmls << escribe(QStringLiteral("x%1.xml").arg(i), x + "</a>");
        // The expected texts come from a serial run before any thread starts; the test then asks
        // that the parallel runs agree with it.
        esperados << TransformaXSLT(xmls.last(), hoja);
    }
    const QString roto = escribe(QStringLiteral("roto.xml"), "<a><b>");
    testing::internal::CaptureStderr();
    std::vector<std::thread> hilos;
    // The threads only count mismatches; the checks are made once, on the main thread, after they
    // have all finished.
    std::atomic_int diferentes{0};
    for (int h = 0; h < 4; ++h) {
        // The thread number is copied because the loop variable changes while the threads run.
        // Everything else is captured by reference and outlives them, as they are joined before
        // the test returns.
        hilos.emplace_back([&, h] {
            for (int n = 0; n < 40; ++n) {
                // Each thread starts on a different document and moves to the next at every turn:
                // thread 2 takes 2, 3, 0, 1 and so on. The same stylesheet is thus applied to
                // different inputs at once.
                if (TransformaXSLT(xmls[(h + n) % 4], hoja) != esperados[(h + n) % 4])
                    ++diferentes;
                // Each thread runs the broken document five times, at turns shifted by its number:
                // thread 0 at 0, 8, 16, 24 and 32, thread 3 at 3, 11, 19, 27 and 35. Failures are
                // so spread among the good transforms of the others.
                if (n % 8 == h && TransformaXSLT(roto, hoja) != QStringLiteral("error"))
                    ++diferentes;
            }
        });
    }
    // Joining comes before the captured text and the counter are read, so both are final.
    // Destroying a thread that is still joinable would end the whole program.
    for (std::thread &t : hilos)
        t.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(diferentes.load(), 0);
}

// Whatever goes wrong, whether a missing file, bad XML, a bad expression, a requested stop or
// forbidden access, the caller gets the plain text "error" and nothing reaches stderr.
TEST_F(Transformacion, CadaFalloDaError)
{
    const QString xml = escribe(QStringLiteral("a.xml"), "<a>uno</a>");
    // Nothing in the test creates this file, so finding it at the end would mean that the
    // stylesheet had written it.
    const QString escrito = dir.filePath(QStringLiteral("escrito.txt"));
    // This file exists and is well formed, so the "error" expected from document() cannot be
    // blamed on a missing or broken input.
    const QString secreto = escribe(QStringLiteral("secreto.xml"), "<s>secreto</s>");
    // Version and body are given to a single arg() call, which replaces both marks in one pass; a
    // percent sign inside the body, as in an escaped file URL, is left as it is. The version can
    // be changed because xsl:document belongs to XSLT 1.1.
    const auto hoja = [&](const char *nombre, const QString &cuerpo, const char *version = "1.0") {
        return escribe(QLatin1String(nombre), QStringLiteral(R"(<?xml version="1.0"?>
<xsl:stylesheet version="%1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/">%2</xsl:template>
</xsl:stylesheet>)")
                                                  .arg(QLatin1String(version), cuerpo)
                                                  .toUtf8());
    };
    const struct
    {
        const char *caso;
        QString xml;
        QString hoja;
    } casos[] = {
        {"hoja inexistente", xml, dir.filePath(QStringLiteral("no-existe.xslt"))},
        {"xml inexistente", dir.filePath(QStringLiteral("no-existe.xml")), hoja("ok.xslt", QStringLiteral("|x"))},
        {"xml mal formado", escribe(QStringLiteral("roto.xml"), "<a><b></a>"), hoja("ok.xslt", QStringLiteral("|x"))},
        {"hoja que no es XML", xml, escribe(QStringLiteral("roto.xslt"), "<xsl:stylesheet")},
        {"expresión inválida", xml, hoja("xpath.xslt", QStringLiteral("<xsl:value-of select=\"a[[\"/>"))},
        {"terminación pedida", xml,
         hoja("fin.xslt", QStringLiteral("<xsl:message terminate=\"yes\">alto</xsl:message>"))},
        {"escribir un archivo", xml,
         hoja("escribe.xslt", QStringLiteral("<xsl:document href=\"%1\" method=\"text\">x</xsl:document>").arg(escrito),
              "1.1")},
        {"leer otro archivo", xml,
         hoja(
             "lee.xslt",
             QStringLiteral("<xsl:value-of select=\"document('%1')\"/>").arg(QUrl::fromLocalFile(secreto).toString()))},
    };
    testing::internal::CaptureStderr();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(TransformaXSLT(c.xml, c.hoja), QStringLiteral("error"));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(QFileInfo::exists(escrito));

    // Compiling directly also tells the reason of a failure through the optional second argument.
    // Only its beginning is compared, because the path that follows changes with the temporary
    // folder.
    QString motivo;
    EXPECT_FALSE(CompilaHojaXslt(dir.filePath(QStringLiteral("no-existe.xslt")), &motivo));
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("No se encuentra el archivo: "))) << motivo.toStdString();
}

// ------------------------------------------------------------------ CFDI 3.3

TEST(CadenaCfdi33, ComplementosConocidosYDesconocidos)
{
    const QString ruta = fixture("cadena-cfdi33-complementos.xml");
    const QString esperado = QString::fromUtf8(lee(fixture("cadena-cfdi33-complementos.cadena.txt")));
    XML1 doc;
    doc.cargaArchivo(ruta);
    auto datos = datosVersion("3.3");

    QString cadena;
    SacaCadenaXML(doc, ruta, *datos, cadena);
    EXPECT_EQ(cadena.toStdString(), esperado.toStdString());

    // The same voucher under another prefix: nodes go by namespace, not name.
    QTemporaryDir dir;
    const QString otro = dir.filePath(QStringLiteral("prefijo.xml"));
    // The order of the replacements does not matter: the declaration reads "xmlns:cfdi=", with no
    // colon after cfdi, so the replacement of "cfdi:" misses it and it needs its own. Leaving it
    // out would give a document with an undeclared prefix.
    pruebas::Escribe(otro, lee(ruta).replace("cfdi:", "c:").replace("xmlns:cfdi=", "xmlns:c="));
    // The document passed is still the one loaded from the original file; only the path points to
    // the renamed copy.
    SacaCadenaXML(doc, otro, *datos, cadena);
    EXPECT_EQ(cadena.toStdString(), esperado.toStdString());

    // Installed under a folder whose name needs escaping in a URI: the imports
    // of complementos.xslt and cadenomina12.xslt must still resolve beside the
    // main stylesheet.
    HojasCadena copia;
    copia.cfdi33 = dir.filePath(QStringLiteral("Mis datos ñ%/cadenaoriginal33.xslt"));
    copia.nomina12 = dir.filePath(QStringLiteral("Mis datos ñ%/cadenomina12.xslt"));
    pruebas::Escribe(copia.cfdi33, lee(HojasCadena::instaladas().cfdi33));
    pruebas::Escribe(copia.nomina12, lee(HojasCadena::instaladas().nomina12));
    // complementos.xslt is reached through an import and not through a path set in HojasCadena
    // here, so it is taken from the installed folder and copied by name beside the other two.
    const QDir instaladas = QFileInfo(HojasCadena::instaladas().cfdi33).dir();
    pruebas::Escribe(dir.filePath(QStringLiteral("Mis datos ñ%/complementos.xslt")),
                     lee(instaladas.filePath(QStringLiteral("complementos.xslt"))));
    SacaCadenaXML(doc, ruta, *datos, cadena, copia);
    EXPECT_EQ(cadena.toStdString(), esperado.toStdString());

    HojasCadena sinHoja = HojasCadena::instaladas();
    // The copies made above are in a subfolder, so no file has this name. The transform gives
    // "error" and the voucher's leading bar goes before it, hence "|error".
    sinHoja.cfdi33 = dir.filePath(QStringLiteral("cadenaoriginal33.xslt"));
    SacaCadenaXML(doc, ruta, *datos, cadena, sinHoja);
    EXPECT_EQ(cadena, QStringLiteral("|error"));
}

// ------------------------------------------------------------------ CFDI 4.0

TEST(CadenaCfdi40, NodosDeLaVersionComplementosYTimbre)
{
    const QString ruta = fixture("cadena-cfdi40-complementos.xml");
    const QString esperado = QString::fromUtf8(lee(fixture("cadena-cfdi40-complementos.cadena.txt")));
    XML1 doc;
    doc.cargaArchivo(ruta);
    auto datos = datosVersion("4.0");
    // ArmaCadenas gives a stamp string only when the data carry a UUID; the CFDI 3.2 page test
    // clears it and gets an empty one.
    datos->UUID = QStringLiteral("ABCDEF01-2345-6789-ABCD-EF0123456789");

    const CadenasOriginales r = ArmaCadenas(doc, ruta, *datos);
    EXPECT_TRUE(r.Completa);
    EXPECT_EQ(r.CadenaOriginal.toStdString(), esperado.toStdString());
    EXPECT_EQ(r.CadenaOriginalTFD.toStdString(),
              "||1.1|ABCDEF01-2345-6789-ABCD-EF0123456789|2023-05-06T07:09:00|SPR190613I52|c2VsbG8=|"
              "30001000000500003456||");

    // The voucher in the default namespace: nodes go by namespace, not name.
    QTemporaryDir dir;
    const QString otro = dir.filePath(QStringLiteral("sin-prefijo.xml"));
    pruebas::Escribe(otro, lee(ruta).replace("cfdi:", "").replace("xmlns:cfdi=", "xmlns="));
    QString cadena;
    SacaCadenaXML(doc, otro, *datos, cadena);
    EXPECT_EQ(cadena.toStdString(), esperado.toStdString());

    // The version read chooses the stylesheet: the 3.3 one finds no voucher
    // of its namespace here.
    SacaCadenaXML(doc, ruta, *datosVersion("3.3"), cadena);
    // This is not a failure: with no voucher matched, only the bars that frame the fields remain.
    // A missing stylesheet gives "|error" instead.
    EXPECT_EQ(cadena, QStringLiteral("|||"));

    HojasCadena sinHoja = HojasCadena::instaladas();
    sinHoja.cfdi40 = dir.filePath(QStringLiteral("cadenaoriginal40.xslt"));
    // Starts as true so that the false expected below can only come from the call.
    bool completa = true;
    SacaCadenaXML(doc, ruta, *datos, cadena, sinHoja, &completa);
    EXPECT_EQ(cadena, QStringLiteral("|error"));
    EXPECT_FALSE(completa);
}

// ------------------------------------------------------------------ CFDI 3.2

const char *const Recibo32 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina="http://www.sat.gob.mx/nomina"
    xmlns:nomina12="http://www.sat.gob.mx/nomina12" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital"
    version="3.2" serie="N" folio="15" fecha="2016-01-15T12:00:00" tipoDeComprobante="egreso"
    formaDePago="En una sola exhibición" noCertificado="20001000000100005867" subTotal="5000.00"
    descuento="  450.50 " motivoDescuento="Deducciones nómina" Moneda="MXN" total="4549.50"
    metodoDePago="NA" LugarExpedicion="Zapopan,   Jalisco" NumCtaPago="   ">
  <cfdi:Emisor rfc="AAA010101AAA" nombre="Empresa   de Pruebas">
    <cfdi:DomicilioFiscal calle="Av. Juárez" noExterior="100" municipio="Guadalajara" estado="Jalisco"
        pais="México" codigoPostal="44100"/>
    <cfdi:ExpedidoEn pais="México"/>
    <cfdi:RegimenFiscal Regimen="Personas Morales"/>
  </cfdi:Emisor>
  <cfdi:Receptor rfc="CACX7605101P8" nombre="Juan Pérez">
    <cfdi:Domicilio pais="México" estado="Jalisco"/>
  </cfdi:Receptor>
  <cfdi:Conceptos>
    <!-- not a concept -->
    <cfdi:Concepto cantidad="1" unidad="Servicio" descripcion="Pago de nómina" valorUnitario="5000.00" importe="5000.00"/>
    <cfdi:Concepto cantidad="9" unidad="No" descripcion="Segundo" valorUnitario="1.00" importe="9.00"/>
  </cfdi:Conceptos>
  <cfdi:Impuestos totalImpuestosRetenidos="400.00">
    <cfdi:Retenciones>
      <cfdi:Retencion impuesto="ISR" importe="400.00"/>
    </cfdi:Retenciones>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <nomina:Nomina Version="1.1" NumEmpleado="7" CURP="PEPJ800101HJCRRN05" TipoRegimen="2" FechaPago="2016-01-15"
        FechaInicialPago="2016-01-01" FechaFinalPago="2016-01-15" NumDiasPagados="15" PeriodicidadPago="Quincenal"
        Departamento="Ventas">
      <nomina:Percepciones TotalGravado="5000.00" TotalExento="0.00">
        <nomina:Percepcion TipoPercepcion="001" Clave="P01" Concepto="Sueldo" ImporteGravado="5000.00" ImporteExento="0.00"/>
      </nomina:Percepciones>
      <nomina:Deducciones TotalGravado="0.00" TotalExento="450.50">
        <nomina:Deduccion TipoDeduccion="002" Clave="D01" Concepto="ISR" ImporteGravado="0.00" ImporteExento="400.00"/>
        <nomina:Deduccion TipoDeduccion="001" Clave="D02" Concepto="IMSS" ImporteGravado="0.00" ImporteExento="50.50"/>
      </nomina:Deducciones>
      <nomina:Incapacidades>
        <nomina:Incapacidad DiasIncapacidad="1" TipoIncapacidad="2" Descuento="0.00"/>
      </nomina:Incapacidades>
      <nomina:HorasExtras>
        <nomina:HorasExtra Dias="1" TipoHoras="Dobles" HorasExtra="2" ImportePagado="100.00"/>
      </nomina:HorasExtras>
    </nomina:Nomina>
    <tfd:TimbreFiscalDigital version="1.0" UUID="AD662D33-6934-459C-A128-BDF0393E0F44"
        FechaTimbrado="2016-01-15T12:05:00" selloCFD="c2VsbG8=" noCertificadoSAT="20001000000100005761" selloSAT="c2F0"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// The parts of Recibo32's string, in order.
const QString Comprobante32 = QStringLiteral(
    "||3.2|2016-01-15T12:00:00|egreso|En una sola exhibición|5000.00|450.50|Deducciones nómina|MXN|4549.50|NA|"
    "Zapopan, Jalisco|");
// The first México closes the tax address with its postal code, and the second is the place of
// issue, which has only a country. The three blanks inside the company name become one.
const QString Emisor32 = QStringLiteral(
    "AAA010101AAA|Empresa de Pruebas|Av. Juárez|100|Guadalajara|Jalisco|México|44100|México|Personas Morales|");
// The state comes before the country although the file has them the other way round: the order is
// that of the rules, not of the attributes.
const QString Receptor32 = QStringLiteral("CACX7605101P8|Juan Pérez|Jalisco|México|");
// One concept only: the XML comment before it is skipped, and the second concept, with quantity 9,
// adds nothing to the string.
const QString Concepto32 = QStringLiteral("1|Servicio|Pago de nómina|5000.00|5000.00|");
// Tax and amount of the one withholding, then the total withheld, which happens to be the same
// 400.00.
const QString Impuestos32 = QStringLiteral("ISR|400.00|400.00|");
// Totals come before the lines they add up, for perceptions and then for deductions, followed by
// the sick leave and the overtime. Each field carries its own bar, so the voucher needs just one
// more to close.
const QString Nomina11 =
    QStringLiteral("1.1|7|PEPJ800101HJCRRN05|2|2016-01-15|2016-01-01|2016-01-15|15|Ventas|Quincenal|"
                   "5000.00|0.00|001|P01|Sueldo|5000.00|0.00|"
                   "0.00|450.50|002|D01|ISR|0.00|400.00|001|D02|IMSS|0.00|50.50|"
                   "1|2|0.00|1|Dobles|2|100.00|");

// Carries its own opening and closing Complemento tags, so it must replace the whole element and
// not just its content.
const char *const Nomina12En32 = R"(<cfdi:Complemento>
    <nomina12:Nomina Version="1.2" TipoNomina="O" FechaPago="2016-01-15" FechaInicialPago="2016-01-01"
        FechaFinalPago="2016-01-15" NumDiasPagados="15.000" TotalPercepciones="5000.00" TotalDeducciones="450.50">
      <nomina12:Receptor ClaveEntFed="JAL" Curp="PEPJ800101HJCRRN05" TipoContrato="01" TipoRegimen="02"
          NumEmpleado="7" PeriodicidadPago="04"/>
      <nomina12:Percepciones TotalSueldos="5000.00" TotalGravado="5000.00" TotalExento="0.00">
        <nomina12:Percepcion TipoPercepcion="001" Clave="P01" Concepto="Sueldo" ImporteGravado="5000.00" ImporteExento="0.00"/>
      </nomina12:Percepciones>
      <nomina12:Deducciones TotalImpuestosRetenidos="400.00" TotalOtrasDeducciones="50.50">
        <nomina12:Deduccion TipoDeduccion="002" Clave="D01" Concepto="ISR" Importe="400.00"/>
      </nomina12:Deducciones>
    </nomina12:Nomina>
  </cfdi:Complemento>)";

// The Nómina 1.2 part as the voucher's string carries it (stylesheet order,
// not the attributes' order in the file).
const QString Nomina12 =
    QStringLiteral("1.2|O|2016-01-15|2016-01-01|2016-01-15|15.000|5000.00|450.50|PEPJ800101HJCRRN05|01|02|7|04|JAL|"
                   "5000.00|5000.00|0.00|001|P01|Sueldo|5000.00|0.00|50.50|400.00|002|D01|ISR|400.00");

// The check keeps a case from quietly testing the unchanged receipt if its text is edited and the
// fragment is no longer found. Every occurrence is replaced.
QByteArray reemplaza(QByteArray texto, const char *antes, const char *despues)
{
    EXPECT_TRUE(texto.contains(antes)) << antes;
    return texto.replace(antes, despues);
}

// Recibo32 with its complement replaced by a Nómina 1.2 one.
QByteArray conNomina12()
{
    QByteArray t(Recibo32);
    const qsizetype i = t.indexOf("<cfdi:Complemento>");
    // sizeof counts the terminating null of the literal, hence the minus one; the result is the
    // position just after the closing tag, where the rest of the receipt resumes.
    const qsizetype f = t.indexOf("</cfdi:Complemento>") + qsizetype(sizeof "</cfdi:Complemento>") - 1;
    return t.left(i) + Nomina12En32 + t.mid(f);
}

// A missing required attribute throws ErrorCfdi and leaves in the string what was built until
// then, with no closing bar. Without TipoHoras, the last 16 characters of Nomina11,
// "Dobles|2|100.00|", are gone and the string ends in "1|2|0.00|1|". The Nómina 1.2 part comes
// from a stylesheet without a final bar, so two bars follow it; if that stylesheet is missing, the
// word "error" takes its place and the rest goes on.
TEST(CadenaCfdi32, PorReglasDeLaVersion)
{
    QTemporaryDir dir;
    HojasCadena sinNomina12 = HojasCadena::instaladas();
    sinNomina12.nomina12 = dir.filePath(QStringLiteral("cadenomina12.xslt"));
    // The voucher's own part ends at the place of issue because NumCtaPago holds only blanks and
    // leaves no field. Serie, folio and certificate number are in the file but not in the string.
    const QString hastaImpuestos = Comprobante32 + Emisor32 + Receptor32 + Concepto32 + Impuestos32;
    const struct
    {
        const char *caso;
        QByteArray xml;
        const char *versionNomina;
        HojasCadena hojas;
        QString esperado;
        const char *faltante;  // attribute named by the ErrorCfdi, or nullptr
    } casos[] = {
        {"recibo Nómina 1.1 con un concepto y una retención", Recibo32, "1.1", HojasCadena::instaladas(),
         hastaImpuestos + Nomina11 + QStringLiteral("|"), nullptr},
        {"receptor sin rfc corta la cadena",
         reemplaza(Recibo32, R"(<cfdi:Receptor rfc="CACX7605101P8")", "<cfdi:Receptor"), "1.1",
         HojasCadena::instaladas(), Comprobante32 + Emisor32, "rfc"},
        {"impuestos sin detalle se omiten sin error",
         reemplaza(Recibo32, R"(<cfdi:Retencion impuesto="ISR" importe="400.00"/>)", ""), "1.1",
         HojasCadena::instaladas(), Comprobante32 + Emisor32 + Receptor32 + Concepto32 + Nomina11 + QStringLiteral("|"),
         nullptr},
        {"nómina 1.1 sin un atributo requerido", reemplaza(Recibo32, R"(TipoHoras="Dobles" )", ""), "1.1",
         HojasCadena::instaladas(), hastaImpuestos + Nomina11.chopped(QStringLiteral("Dobles|2|100.00|").size()),
         "TipoHoras"},
        {"nómina 1.2 por hoja de estilo", conNomina12(), "1.2", HojasCadena::instaladas(),
         hastaImpuestos + Nomina12 + QStringLiteral("||"), nullptr},
        {"nómina 1.2 sin hoja de estilo", conNomina12(), "1.2", sinNomina12, hastaImpuestos + QStringLiteral("error||"),
         nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString ruta = dir.filePath(QStringLiteral("recibo.xml"));
        pruebas::Escribe(ruta, c.xml);
        XML1 doc;
        doc.cargaArchivo(ruta);
        auto datos = datosVersion("3.2", c.versionNomina);
        // The call must discard earlier content, also when it ends in an exception.
        QString cadena = QStringLiteral("basura de la lectura anterior");
        if (c.faltante) {
            try {
                SacaCadenaXML(doc, ruta, *datos, cadena, c.hojas);
                ADD_FAILURE() << "no lanzó ErrorCfdi";
            } catch (const ErrorCfdi &e) {
                EXPECT_EQ(e.atributo(), QLatin1String(c.faltante));
            }
        } else {
            SacaCadenaXML(doc, ruta, *datos, cadena, c.hojas);
        }
        // Checked after both paths: when ErrorCfdi is thrown, the partial string is part of the
        // contract, since ArmaCadenas shows it.
        EXPECT_EQ(cadena.toStdString(), c.esperado.toStdString());
    }
}

// ArmaCadenas does not let ErrorCfdi out: it keeps the partial string, adds a note to it and
// leaves the stamp string empty, even though this receipt has a stamp and the UUID is set.
TEST(CadenaCfdi32, PaginaAgregaLaNotaDeErrorYOmiteElTimbre)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("recibo.xml"));
    pruebas::Escribe(ruta, reemplaza(Recibo32, R"(<cfdi:Receptor rfc="CACX7605101P8")", "<cfdi:Receptor"));
    XML1 doc;
    doc.cargaArchivo(ruta);
    auto datos = datosVersion("3.2", "1.1");
    datos->UUID = QStringLiteral("AD662D33-6934-459C-A128-BDF0393E0F44");
    const CadenasOriginales c = ArmaCadenas(doc, ruta, *datos);
    EXPECT_EQ(c.CadenaOriginal, Comprobante32 + Emisor32 + QStringLiteral(" ... error al formar la cadena."));
    EXPECT_EQ(c.CadenaOriginalTFD, QString());

    // With the receipt restored and the same data, the stamp string appears, so its absence above
    // was due to the error. The document has to be loaded again, as it holds the previous content
    // of the file.
    pruebas::Escribe(ruta, Recibo32);
    doc.cargaArchivo(ruta);
    EXPECT_EQ(ArmaCadenas(doc, ruta, *datos).CadenaOriginalTFD,
              QStringLiteral("||1.0|AD662D33-6934-459C-A128-BDF0393E0F44|2016-01-15T12:05:00|c2VsbG8=|"
                             "20001000000100005761||"));
    datos->UUID.clear();
    EXPECT_EQ(ArmaCadenas(doc, ruta, *datos).CadenaOriginalTFD, QString());
}

// ------------------------------------------------------------------ stamp

TEST(CadenaTimbre, CamposPorVersion)
{
    // Only the attributes, without the element, so that each case can put a Leyenda before them or
    // rename one.
    const char *const tfd11 =
        R"(Version="1.1" UUID="U-1" FechaTimbrado="2021-01-02T03:04:05" RfcProvCertif="SPR190613I52" SelloCFD="Sc" NoCertificadoSAT="N1" SelloSAT="x")";
    // Two blanks instead of nothing: the value is present but empties when normalised, which is
    // where CFDI 3.3 and 4.0 differ.
    const QByteArray selloVacio = QByteArray(tfd11).replace("SelloCFD=\"Sc\"", "SelloCFD=\"  \"");
    const struct
    {
        const char *caso;
        const char *version;
        QByteArray complemento;
        QString esperado;
        // Here only null or not null counts: the check below looks at the type of the exception,
        // not at the attribute it names.
        const char *faltante;
    } casos[] = {
        {"TFD 1.1", "3.3", QByteArray("<tfd:TimbreFiscalDigital ") + tfd11 + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|SPR190613I52|Sc|N1||"), nullptr},
        {"TFD 1.1 con leyenda", "3.3",
         QByteArray("<tfd:TimbreFiscalDigital Leyenda=\"  Una   leyenda \" ") + tfd11 + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|SPR190613I52|Una leyenda|Sc|N1||"), nullptr},
        {"TFD 1.0 de un CFDI 3.2", "3.2",
         R"(<tfd:TimbreFiscalDigital version="1.0" UUID="U-2" FechaTimbrado="2014-01-02T03:04:05" selloCFD="sc" noCertificadoSAT="N0" selloSAT="x"/>)",
         QStringLiteral("||1.0|U-2|2014-01-02T03:04:05|sc|N0||"), nullptr},
        {"un CFDI 3.2 lee las minúsculas aunque el timbre sea 1.1", "3.2",
         QByteArray("<tfd:TimbreFiscalDigital ") + tfd11 + "/>", QStringLiteral("||"), "version"},
        {"TFD 1.1 sin proveedor", "3.3",
         QByteArray("<tfd:TimbreFiscalDigital ") + QByteArray(tfd11).replace("RfcProvCertif=", "Otro=") + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|"), "RfcProvCertif"},
        {"sin timbre", "3.3", "<otro:X xmlns:otro=\"urn:x\"/>", QStringLiteral("|||"), nullptr},
        {"TFD 1.1 de un CFDI 4.0, blancos como los normaliza XPath", "4.0",
         QByteArray("<tfd:TimbreFiscalDigital Leyenda=\"  Una \t  leyenda \" ") + tfd11 + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|SPR190613I52|Una leyenda|Sc|N1||"), nullptr},
        // The published stylesheet writes a present but empty value as an
        // empty field; the CFDI 3.3 string keeps dropping it.
        {"CFDI 4.0 con sello vacío deja el campo vacío", "4.0",
         QByteArray("<tfd:TimbreFiscalDigital ") + selloVacio + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|SPR190613I52||N1||"), nullptr},
        {"CFDI 3.3 con sello vacío omite el campo", "3.3", QByteArray("<tfd:TimbreFiscalDigital ") + selloVacio + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|SPR190613I52|N1||"), nullptr},
        {"TFD 1.1 de un CFDI 4.0 sin proveedor", "4.0",
         QByteArray("<tfd:TimbreFiscalDigital ") + QByteArray(tfd11).replace("RfcProvCertif=", "Otro=") + "/>",
         QStringLiteral("||1.1|U-1|2021-01-02T03:04:05|"), "RfcProvCertif"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        XML1 doc;
        // The wrapper keeps the cfd/3 namespace for every case, CFDI 4.0 included, so differences
        // between cases come from the version in the data and from the stamp itself. The element
        // without a stamp gives "|||" and no exception.
        doc.cargaMemoria(QByteArray(R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
                                    R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital"><cfdi:Complemento>)")
                         + c.complemento + "</cfdi:Complemento></cfdi:Comprobante>");
        auto datos = datosVersion(c.version);
        QString cadena = QStringLiteral("de antes");
        if (c.faltante) {
            EXPECT_THROW(SacaCadena2XML(doc, *datos, cadena), ErrorCfdi);
        } else {
            SacaCadena2XML(doc, *datos, cadena);
        }
        // After an exception the string holds the fields before the missing one: without
        // RfcProvCertif it stops right after the stamping date.
        EXPECT_EQ(cadena.toStdString(), c.esperado.toStdString());
    }
}

// ------------------------------------------------------------------ CLI

TEST(CadenaCli, DosLineasComoLaPagina)
{
    const QString ruta = fixture("cadena-cfdi33-complementos.xml");
    QByteArray salida, errores;
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("cadena"), ruta}, &salida, &errores), 0) << errores.constData();
    // The expected file must have no newline at its end: the one added here separates the
    // voucher's string from the stamp's, and each line of the output ends with its own.
    EXPECT_EQ(salida, lee(fixture("cadena-cfdi33-complementos.cadena.txt"))
                          + "\n||1.1|ABCDEF01-2345-6789-ABCD-EF0123456789|2021-03-04T10:12:00|SPR190613I52|"
                            "Leyenda de prueba|c2VsbG8=|30001000000400002495||\n");
    EXPECT_EQ(errores, QByteArray());

    // The only file given cannot be read: nothing readable (2), as a usage error.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("cadena"), ruta + QStringLiteral(".no-existe")}), 2);
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("cadena")}), 2);
}

}  // namespace
