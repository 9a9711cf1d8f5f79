// Reading CFDI 4.0: the 3.3 spellings and rules, plus what 4.0 added
// (export key, the receiver's regime and postal code, ObjetoImp, global
// information, several relation blocks), all of it optional for reading.

#include "cfdi/SacaDatosXML.h"

#include "Utilidades.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A CFDI 4.0 payroll receipt; [RAIZ] takes more root attributes,
// [ANTES] the nodes before the issuer.
const char *const Recibo40 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:nomina12="http://www.sat.gob.mx/nomina12"
    xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="4.0" Serie="A" Folio="7"
    Fecha="2023-01-15T10:00:00" Sello="x" NoCertificado="0001" SubTotal="1000.00"
    Descuento="100.00" Moneda="MXN" Total="900.00" TipoDeComprobante="N" Exportacion="01" MetodoPago="PUE"
    LugarExpedicion="06000" [RAIZ]>
  [ANTES]
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Patrón &amp; Hijos" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="BBBB800101BB1" Nombre="Juana Pérez" DomicilioFiscalReceptor="06300"
      RegimenFiscalReceptor="605" UsoCFDI="CN01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago de nómina"
        ValorUnitario="1000.00" Importe="1000.00" Descuento="100.00" ObjetoImp="01"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <nomina12:Nomina Version="1.2" TipoNomina="O" FechaPago="2023-01-15" FechaInicialPago="2023-01-01"
        FechaFinalPago="2023-01-15" NumDiasPagados="15" TotalPercepciones="1000.00" TotalDeducciones="100.00"
        TotalOtrosPagos="50.00">
      <nomina12:Emisor RegistroPatronal="Y1234567890"/>
      <nomina12:Receptor Curp="PEJJ800101MDFRNN09" NumSeguridadSocial="12345678901" FechaInicioRelLaboral="2015-03-01"
          TipoContrato="01" Sindicalizado="No" TipoJornada="01" TipoRegimen="02" NumEmpleado="42"
          Departamento="Ventas" Puesto="Cajera" RiesgoPuesto="1" PeriodicidadPago="04" SalarioBaseCotApor="70.00"
          SalarioDiarioIntegrado="72.00" ClaveEntFed="CMX"/>
      <nomina12:Percepciones TotalSueldos="1000.00" TotalGravado="800.00" TotalExento="200.00">
        <nomina12:Percepcion TipoPercepcion="001" Clave="P001" Concepto="Sueldo" ImporteGravado="800.00" ImporteExento="0.00"/>
        <nomina12:Percepcion TipoPercepcion="019" Clave="P019" Concepto="Horas extra" ImporteGravado="0.00" ImporteExento="200.00">
          <nomina12:HorasExtra Dias="1" TipoHoras="01" HorasExtra="2" ImportePagado="200.00"/>
        </nomina12:Percepcion>
      </nomina12:Percepciones>
      <nomina12:Deducciones TotalImpuestosRetenidos="60.00" TotalOtrasDeducciones="40.00">
        <nomina12:Deduccion TipoDeduccion="002" Clave="D002" Concepto="ISR" Importe="60.00"/>
        <nomina12:Deduccion TipoDeduccion="001" Clave="D001" Concepto="IMSS" Importe="40.00"/>
      </nomina12:Deducciones>
      <nomina12:OtrosPagos>
        <nomina12:OtroPago TipoOtroPago="002" Clave="S" Concepto="Subsidio" Importe="50.00">
          <nomina12:SubsidioAlEmpleo SubsidioCausado="50.00"/>
        </nomina12:OtroPago>
      </nomina12:OtrosPagos>
      <nomina12:Incapacidades>
        <nomina12:Incapacidad DiasIncapacidad="2" TipoIncapacidad="02"/>
      </nomina12:Incapacidades>
    </nomina12:Nomina>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="11111111-2222-3333-4444-555555555555" FechaTimbrado="2023-01-15T10:05:00"
        RfcProvCertif="SAT970701NN3" SelloCFD="sc" NoCertificadoSAT="0002" SelloSAT="ss"/>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";

// Both markers are replaced on every call, so the default arguments simply erase them. A marker
// left behind inside the root tag would not be well-formed XML. The text goes through QString and
// back to UTF-8, which keeps names such as "Patrón" and "Año" intact whatever the caller inserts.
QByteArray recibo40(const QString &raiz = QString(), const QString &antes = QString())
{
    QString s = QString::fromUtf8(Recibo40);
    s.replace(QLatin1String("[RAIZ]"), raiz);
    s.replace(QLatin1String("[ANTES]"), antes);
    return s.toUtf8();
}

// One complete read, done by the constructor into a fresh record. Tests look at `ok` first: when
// it is false, `nodo` and `atributo` tell what the reader missed, and when it is true both stay
// empty. Only ErrorCfdi is turned into a result; any other exception leaves the constructor and
// fails the test that built it.
struct Leido
{
    DatosCfdi datos;
    AvisosLectura avisos;
    bool ok = false;
    QString nodo, atributo;  // named by the failure

    explicit Leido(const QByteArray &xml, bool desglosar = false)
    {
        XML1 doc;
        doc.cargaMemoria(xml);
        // Set ahead of both the read and CalculaTotales, since it decides whether the totals come
        // from the clave tables or from the type tables.
        datos.Desglosar = desglosar;
        try {
            SacaDatosXML(doc, datos, &avisos);
            ok = true;
        } catch (const ErrorCfdi &e) {
            nodo = e.nodo();
            atributo = e.atributo();
        }
        // Stands after the catch, so it also runs on the partly filled record of a failed read.
        // Totals mean something only when `ok` is true.
        datos.CalculaTotales();
    }
};

// Flattens the relations into pairs, so that a test compares type, UUID and order in a single
// equality instead of field by field.
std::vector<std::pair<QString, QString>> relaciones(const DatosCfdi &d)
{
    std::vector<std::pair<QString, QString>> r;
    for (const auto &c : d.CfdiRelacionados)
        r.emplace_back(c.TipoRelacion, c.UUID);
    return r;
}

// The base case for the rest of the suite: the template with nothing inserted has to read whole,
// otherwise the cases that remove or add one piece would prove little.
TEST(Cfdi40, SeLeeConLasReglasDe33YLoQue40Agrega)
{
    const Leido l(recibo40());
    ASSERT_TRUE(l.ok) << l.atributo.toStdString();
    const DatosCfdi &d = l.datos;
    EXPECT_EQ(d.Version, "4.0");
    EXPECT_EQ(d.Total, "900.00");
    EXPECT_EQ(d.FormaPago, "") << "a 4.0 payroll receipt carries none";
    // The template holds `&amp;` in the name, so the record must carry the decoded character.
    EXPECT_EQ(d.Nombre_Emisor, "Patrón & Hijos");
    EXPECT_EQ(d.RFC_Receptor, "BBBB800101BB1");
    EXPECT_EQ(d.Exportacion, "01");
    EXPECT_EQ(d.DomicilioFiscalReceptor, "06300");
    EXPECT_EQ(d.RegimenFiscalReceptor, "605");
    ASSERT_EQ(d.Conceptos.size(), 1u);
    EXPECT_EQ(d.Conceptos[0].ObjetoImp, "01");
    EXPECT_FALSE(d.InfoGlobal.Presente);
    EXPECT_TRUE(d.CfdiRelacionados.empty());
    EXPECT_EQ(d.UUID, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(d.SelloCFD, "sc");
    // The state text is built from two versions, that of the voucher and that of the payroll
    // complement, not from the root alone.
    EXPECT_EQ(l.avisos.estado, "CFDI 4.0  /  Nomina 1.2");
    // Payroll exactly as on 3.3.
    EXPECT_TRUE(d.EsNomina);
    EXPECT_EQ(d.CURP, "PEJJ800101MDFRNN09");
    // Otros_Pagos is the attribute as written, "50.00", while SumaOtrosPagos is added up from the
    // OtroPago rows and printed as a number, hence "50" without decimals.
    EXPECT_EQ(d.Otros_Pagos, "50.00");
    EXPECT_EQ(d.SumaOtrosPagos, "50");
    ASSERT_EQ(d.OtrosPagos.size(), 1u);
    ASSERT_EQ(d.HorasExtras.size(), 1u);
    ASSERT_EQ(d.Incapacidades.size(), 1u);
    // The Incapacidad of the template has no ImporteMonetario. The row is still kept, with an
    // empty text in place of the amount.
    EXPECT_EQ(d.Incapacidades[0].ImporteMonetario, "");
    // Added up from the rows: 800.00 + 0.00 taxed and 0.00 + 200.00 exempt. Deductions have a
    // single amount per row, so 60.00 + 40.00 goes entirely into the Gravado side.
    EXPECT_DOUBLE_EQ(d.TotalPercepcionesGravado, 800.0);
    EXPECT_DOUBLE_EQ(d.TotalPercepcionesExento, 200.0);
    EXPECT_DOUBLE_EQ(d.TotalDeduccionesGravado, 100.0);
}

// The same receipt written as 3.3 and as 4.0 gives the same payroll record.
TEST(Cfdi40, NominaIgualQueEn33)
{
    // Runs with and without the breakdown by clave, because the totals are taken from different
    // tables in the two modes.
    for (const bool desglosar : {false, true}) {
        QByteArray como33 = recibo40();
        // Only the voucher's own version matches `Version="4.0"`; the 1.2 of the payroll and the
        // 1.1 of the stamp stay as they are. FormaPago is added in the same step because the 4.0
        // receipt has none and the 3.3 rules ask for it.
        como33.replace("http://www.sat.gob.mx/cfd/4", "http://www.sat.gob.mx/cfd/3")
            .replace("Version=\"4.0\"", "Version=\"3.3\" FormaPago=\"99\"");
        const Leido a(recibo40(), desglosar), b(como33, desglosar);
        ASSERT_TRUE(a.ok && b.ok);
        const DatosCfdi &x = a.datos, &y = b.datos;
        // Every entry is a pointer to a QString member, which gives the braced list one type and
        // lets the loop read the same field from both records.
        for (auto campo :
             {&DatosCfdi::NumEmpleado, &DatosCfdi::Fecha_Pago, &DatosCfdi::Fecha_Inicio, &DatosCfdi::Fecha_Fin,
              &DatosCfdi::Dias_pagados, &DatosCfdi::Periodicidad, &DatosCfdi::Tot_Per_Gr, &DatosCfdi::Tot_Per_Ex,
              &DatosCfdi::Tot_Ded_Gr, &DatosCfdi::Otros_Pagos, &DatosCfdi::SumaOtrosPagos, &DatosCfdi::RegistroPatronal,
              &DatosCfdi::SalarioDiarioIntegrado, &DatosCfdi::ClaveEntFed, &DatosCfdi::UUID})
            EXPECT_EQ(x.*campo, y.*campo);
        // The index is the SAT type number itself, so the loop starts at 1 and includes MaxTipos.
        // Type 001 is entry 1, type 019 entry 19.
        for (int k = 1; k <= MaxTipos; ++k) {
            EXPECT_EQ(x.PercepcionesPorTipo[k].Gravado, y.PercepcionesPorTipo[k].Gravado) << k;
            EXPECT_EQ(x.PercepcionesPorTipo[k].Exento, y.PercepcionesPorTipo[k].Exento) << k;
            EXPECT_EQ(x.DeduccionesPorTipo[k].Gravado, y.DeduccionesPorTipo[k].Gravado) << k;
        }
        EXPECT_TRUE(x.PercepcionesPorClave == y.PercepcionesPorClave);
        EXPECT_TRUE(x.DeduccionesPorClave == y.DeduccionesPorClave);
        // Exact equality of doubles holds here because both records add the same amounts in the
        // same order.
        EXPECT_EQ(x.TotalDeduccionesGravado, y.TotalDeduccionesGravado);
        EXPECT_EQ(a.avisos.avisos, b.avisos.avisos);
        // 3.3 knows nothing of the 4.0 attributes, even when a file carries them.
        EXPECT_TRUE(y.Exportacion.isEmpty() && y.RegimenFiscalReceptor.isEmpty() && y.Conceptos[0].ObjetoImp.isEmpty());
    }
}

// One row of the table below: a document, the attribute its failure must name, and what to look at
// when it reads.
struct Caso40
{
    const char *nombre;
    // A function rather than the bytes, so the document is built while the test runs and a failed
    // EXPECT inside `sin` counts against that case.
    std::function<QByteArray()> xml;
    const char *falta;  // attribute named by the failure; "" when the read succeeds
    // May be left empty with `{}`, as the failing cases do; the test body checks for that before
    // calling it.
    std::function<void(const DatosCfdi &)> revisa;
};

// Removes every occurrence of the text, after checking that it is there at all. Without that check
// a misspelt case would quietly read the untouched receipt. Because the document comes in by value
// and goes out as the result, calls can be nested to take out several attributes.
QByteArray sin(const char *quita, QByteArray xml = recibo40())
{
    EXPECT_TRUE(xml.contains(quita)) << quita;
    return xml.replace(quita, "");
}

class Lectura40 : public testing::TestWithParam<Caso40>
{
};

TEST_P(Lectura40, LeeOFallaNombrandoElAtributo)
{
    const Caso40 &c = GetParam();
    const Leido l(c.xml());
    // Success and an empty `falta` must go together, in both directions: a case that should fail
    // but reads is as wrong as the reverse.
    EXPECT_EQ(l.ok, QByteArray(c.falta).isEmpty());
    // Holds for successful reads too, as `atributo` is then still the empty string.
    EXPECT_EQ(l.atributo.toStdString(), c.falta);
    if (l.ok && c.revisa)
        c.revisa(l.datos);
}

// Three relations spread over two blocks. Type 07 comes before 04, so a reader that sorted by type
// instead of keeping document order would be noticed.
const QString DosBloques = QStringLiteral(R"(
  <cfdi:CfdiRelacionados TipoRelacion="07"><cfdi:CfdiRelacionado UUID="AAAA"/></cfdi:CfdiRelacionados>
  <cfdi:CfdiRelacionados TipoRelacion="04">
    <cfdi:CfdiRelacionado UUID="BBBB"/>
    <cfdi:CfdiRelacionado UUID="CCCC"/>
  </cfdi:CfdiRelacionados>)");

// Text to remove has to be unique to the spot that is meant. `Descuento="100.00"` stands both on
// the root and on the Concepto, which is why the case without Descuento matches it together with
// the Moneda that follows on the root.
INSTANTIATE_TEST_SUITE_P(
    Casos, Lectura40,
    testing::Values(
        Caso40{"varios bloques de relacionados en orden", [] { return recibo40({}, DosBloques); }, "",
               [](const DatosCfdi &d) {
                   // The type belongs to the block and is repeated for each UUID in it: two blocks
                   // with one and two UUIDs give three entries, the last two both "04".
                   const std::vector<std::pair<QString, QString>> esperadas{
                       {"07", "AAAA"}, {"04", "BBBB"}, {"04", "CCCC"}};
                   EXPECT_EQ(relaciones(d), esperadas);
                   EXPECT_EQ(d.CFDI_Relacionado, "AAAA") << "the first related UUID";
               }},
        Caso40{"bloque sin TipoRelacion",
               [] {
                   // A relation without its type is accepted and kept with an empty TipoRelacion;
                   // the UUID is the part that cannot be left out.
                   return recibo40({}, QStringLiteral(R"(<cfdi:CfdiRelacionados>
                  <cfdi:CfdiRelacionado UUID="DDDD"/></cfdi:CfdiRelacionados>)"));
               },
               "",
               [](const DatosCfdi &d) {
                   const std::vector<std::pair<QString, QString>> esperadas{{"", "DDDD"}};
                   EXPECT_EQ(relaciones(d), esperadas);
               }},
        Caso40{"bloque vacío",
               [] {
                   // A block holding only white space has no related voucher to take a UUID from,
                   // and it fails just as one whose UUID attribute is absent.
                   return recibo40({}, QStringLiteral(R"(<cfdi:CfdiRelacionados TipoRelacion="04">
                  </cfdi:CfdiRelacionados>)"));
               },
               "UUID",
               {}},
        Caso40{
            "relacionado sin UUID", [] { return recibo40({}, DosBloques).replace(R"(UUID="CCCC")", ""); }, "UUID", {}},
        Caso40{"información global",
               [] {
                   // The attribute name itself has a letter outside ASCII, Año, and its value
                   // lands in the field Anio.
                   return recibo40(
                       {}, QStringLiteral(R"(<cfdi:InformacionGlobal Periodicidad="04" Meses="02" Año="2023"/>)"));
               },
               "",
               [](const DatosCfdi &d) {
                   EXPECT_TRUE(d.InfoGlobal.Presente);
                   EXPECT_EQ(d.InfoGlobal.Periodicidad, "04");
                   EXPECT_EQ(d.InfoGlobal.Meses, "02");
                   EXPECT_EQ(d.InfoGlobal.Anio, "2023");
               }},
        Caso40{"información global sin atributos",
               [] { return recibo40({}, QStringLiteral("<cfdi:InformacionGlobal/>")); }, "",
               [](const DatosCfdi &d) {
                   // Presente follows from the element being there, not from its attributes, so an
                   // empty node still counts.
                   EXPECT_TRUE(d.InfoGlobal.Presente);
                   EXPECT_TRUE(d.InfoGlobal.Meses.isEmpty());
               }},
        Caso40{"sin los atributos nuevos de 4.0",
               [] {
                   // The innermost call runs first and hands its shortened receipt outwards. Every
                   // call checks its own text, so all four attributes are known to be gone.
                   return sin(
                       R"(RegimenFiscalReceptor="605")",
                       sin(R"(DomicilioFiscalReceptor="06300")", sin(R"(Exportacion="01")", sin(R"(ObjetoImp="01")"))));
               },
               "",
               [](const DatosCfdi &d) {
                   EXPECT_TRUE(d.Exportacion.isEmpty());
                   EXPECT_TRUE(d.DomicilioFiscalReceptor.isEmpty());
                   EXPECT_TRUE(d.RegimenFiscalReceptor.isEmpty());
                   EXPECT_TRUE(d.Conceptos.at(0).ObjetoImp.isEmpty());
                   // The stamp is the last node of the receipt; finding its UUID shows that the
                   // gaps did not cut the read short.
                   EXPECT_EQ(d.UUID, "11111111-2222-3333-4444-555555555555");
               }},
        Caso40{"con FormaPago", [] { return recibo40(QStringLiteral(R"(FormaPago="99")")); }, "",
               [](const DatosCfdi &d) { EXPECT_EQ(d.FormaPago, "99"); }},
        Caso40{"sin Descuento", [] { return recibo40().replace(R"(Descuento="100.00" Moneda)", "Moneda"); }, "",
               [](const DatosCfdi &d) { EXPECT_TRUE(d.Descuento.isEmpty()); }},
        // What 3.3 requires, 4.0 requires too, with the capitalised spelling.
        Caso40{"sin Total", [] { return sin(R"(Total="900.00")"); }, "Total", {}},
        Caso40{"sin NoCertificado", [] { return sin(R"(NoCertificado="0001")"); }, "NoCertificado", {}},
        Caso40{"sin Rfc del receptor", [] { return sin(R"(Rfc="BBBB800101BB1")"); }, "Rfc", {}},
        Caso40{"sin RegimenFiscal del emisor", [] { return sin(R"(RegimenFiscal="601")"); }, "RegimenFiscal", {}},
        Caso40{"sin Curp", [] { return sin(R"(Curp="PEJJ800101MDFRNN09")"); }, "Curp", {}},
        Caso40{"sin SelloCFD", [] { return sin(R"(SelloCFD="sc")"); }, "SelloCFD", {}}),
    [](const testing::TestParamInfo<Caso40> &i) {
        // Test names may hold only ASCII letters, digits and underscores, so "sin Curp" becomes
        // "sin_Curp". Two cases that differ only in replaced characters would get the same name,
        // which gtest rejects.
        std::string n;
        // The cast matters for accented names: their UTF-8 bytes can be negative as char, and
        // std::isalnum is undefined for such values.
        for (char ch : std::string(i.param.nombre))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// The next read starts clean: nothing of a 4.0 voucher is left in the record.
TEST(Cfdi40, LecturaSiguienteNoArrastraCampos)
{
    // One document object and one record serve both reads on purpose; fresh ones would hide any
    // leftovers.
    XML1 doc;
    DatosCfdi d;
    doc.cargaMemoria(recibo40({}, DosBloques + QStringLiteral("<cfdi:InformacionGlobal Meses=\"01\"/>")));
    SacaDatosXML(doc, d);
    // Makes sure the first read did fill the list, as the emptiness checked further down would
    // otherwise prove nothing.
    ASSERT_FALSE(d.CfdiRelacionados.empty());
    QByteArray como33 = recibo40();
    // The namespace stays that of 4.0 and the Exportacion attribute is still in the text. The
    // rules are chosen by Version, so the second read must ignore that attribute as well as clear
    // the old value.
    como33.replace("Version=\"4.0\"", "Version=\"3.3\" FormaPago=\"99\"");
    doc.cargaMemoria(como33);
    SacaDatosXML(doc, d);
    EXPECT_TRUE(d.CfdiRelacionados.empty());
    EXPECT_FALSE(d.InfoGlobal.Presente);
    EXPECT_TRUE(d.InfoGlobal.Meses.isEmpty());
    EXPECT_TRUE(d.CFDI_Relacionado.isEmpty());
    EXPECT_TRUE(d.Exportacion.isEmpty());
}

// Whether some element called `nodo` lacks `atributo`: the reader's failure
// must name something that really is missing.
bool FaltaDeVerdad(const NodoXml &n, const QString &nodo, const QString &atributo)
{
    // Goes through the node and its later siblings, entering the children of each before moving
    // on. A null node ends the loop at once, which also ends the recursion at the leaves.
    for (NodoXml h = n; h; h = h.siguiente()) {
        if (h.esElemento() && h.nombre() == nodo && !h.atributo(atributo.toStdString()))
            return true;
        if (FaltaDeVerdad(h.primerHijo(), nodo, atributo))
            return true;
    }
    return false;
}

TEST(Cfdi40, CorpusRealLeeOFallaPorLoQueDeVerdadFalta)
{
    const QString dir = pruebas::Shared(QStringLiteral("corpus/real"));
    if (dir.isEmpty())
        GTEST_SKIP() << "../shared no está";
    int vistos = 0, leidos = 0, recibos = 0;
    QDirIterator it(dir, {QStringLiteral("*cfdi40*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        SCOPED_TRACE(ruta.toStdString());
        ++vistos;
        // Declared outside the try block because the handler walks the parsed tree again to verify
        // what the exception claims.
        XML1 doc;
        DatosCfdi d;
        try {
            doc.cargaArchivo(ruta);
            SacaDatosXML(doc, d);
            ++leidos;
            EXPECT_EQ(d.Version, "4.0");
            EXPECT_FALSE(d.Total.isEmpty());
            EXPECT_FALSE(d.RFC_Emisor.isEmpty());
            // The bool adds 1 for a payroll receipt and 0 for another voucher.
            recibos += d.EsNomina;
        } catch (const ErrorCfdi &e) {
            EXPECT_TRUE(FaltaDeVerdad(doc.documentElement(), e.nodo(), e.atributo()))
                << e.nodo().toStdString() << " / " << e.atributo().toStdString();
        } catch (const ErrorXml &e) {
            ADD_FAILURE() << e.what();
        }
    }
    // The twelve 4.0 files of the corpus (seven receipts, five invoices, a
    // payment voucher among them) all carry what the 3.3 rules require once
    // FormaPago is optional.
    EXPECT_GE(vistos, 12);
    EXPECT_GE(recibos, 7);
    // With exactly twelve files every one of them has to read. If the corpus grows, a further file
    // may fail, provided the attribute named is really absent.
    EXPECT_GE(leidos, 12);
}

// The generator's 4.0 cases and samples are what the other tests and the
// demo rely on: each reads, and carries what its name promises.
TEST(Cfdi40, CasosYMuestrasDelGenerador)
{
    // Uses EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
    // in a function that returns one. Callers therefore still get the record after a failure.
    const auto lee = [](const QByteArray &xml) {
        auto l = std::make_unique<Leido>(xml);
        EXPECT_TRUE(l->ok) << l->nodo.toStdString() << " / " << l->atributo.toStdString();
        EXPECT_EQ(l->datos.Version, "4.0");
        return l;
    };
    const auto n12 = lee(pruebas::Generador({"caso", "n12_cfdi40"}));
    EXPECT_EQ(n12->datos.OtrosPagos.size(), 2u);
    EXPECT_EQ(n12->datos.HorasExtras.size(), 2u);
    EXPECT_EQ(n12->datos.Incapacidades.size(), 1u);
    EXPECT_EQ(n12->datos.RegimenFiscalReceptor, "605");
    EXPECT_TRUE(n12->datos.FormaPago.isEmpty());
    const auto global = lee(pruebas::Generador({"caso", "factura40_global"}));
    EXPECT_TRUE(global->datos.InfoGlobal.Presente);
    EXPECT_EQ(global->datos.InfoGlobal.Anio, "2023");
    EXPECT_FALSE(global->datos.Impuestos_Transladados.isEmpty());
    const auto rel = lee(pruebas::Generador({"caso", "factura40_relacionados"}));
    // Fatal, because the lines after it index entries 0 and 2.
    ASSERT_EQ(rel->datos.CfdiRelacionados.size(), 3u);
    EXPECT_EQ(rel->datos.CfdiRelacionados[0].TipoRelacion, "07");
    EXPECT_EQ(rel->datos.CfdiRelacionados[2].TipoRelacion, "04");

    int muestras = 0, relacionados = 0, globales = 0;
    QDirIterator it(pruebas::Fuente(QStringLiteral("muestras/CFDI40")), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto l = lee(f.readAll());
        ++muestras;
        relacionados += !l->datos.CfdiRelacionados.empty();
        globales += l->datos.InfoGlobal.Presente;
        // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, plus four hyphens, make 36.
        EXPECT_EQ(l->datos.UUID.size(), 36);
    }
    EXPECT_GE(muestras, 10);
    // Exact counts, unlike the lower bound on the samples: plain samples can be added freely, but
    // one more with relations or global information changes these numbers.
    EXPECT_EQ(relacionados, 2);
    EXPECT_EQ(globales, 1);
}

TEST(Cfdi40, VexiloLeerAgregaLoDe40SoloA40)
{
    QTemporaryDir tmp;
    const QString de40 = tmp.filePath(QStringLiteral("r40.xml"));
    const QString de33 = tmp.filePath(QStringLiteral("r33.xml"));
    pruebas::Escribe(
        de40,
        recibo40({},
                 DosBloques + QStringLiteral(R"(<cfdi:InformacionGlobal Periodicidad="04" Meses="02" Año="2023"/>)")));
    QByteArray como33 = recibo40();
    como33.replace("Version=\"4.0\"", "Version=\"3.3\" FormaPago=\"99\"");
    pruebas::Escribe(de33, como33);

    QByteArray salida;
    // The 4.0 file goes first and the 3.3 one second in the same run, so anything carried over
    // from one to the next would show in the second line.
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("leer"), de40, de33}, &salida), 0);
    // Without trimming, the final newline would give an additional empty entry and the count of
    // two would not hold.
    const QList<QByteArray> lineas = salida.trimmed().split('\n');
    ASSERT_EQ(lineas.size(), 2);
    // The adjacent literals join into one text, which fixes not only the values but also the order
    // of the keys and that nothing stands between them.
    EXPECT_TRUE(lineas[0].contains(
        R"("CFDI_Relacionado":"AAAA","Exportacion":"01","DomicilioFiscalReceptor":"06300","RegimenFiscalReceptor":"605",)"
        R"("InformacionGlobal":{"Periodicidad":"04","Meses":"02","Año":"2023"},)"
        R"("CfdiRelacionados":[{"TipoRelacion":"07","UUID":"AAAA"},{"TipoRelacion":"04","UUID":"BBBB"},)"
        R"({"TipoRelacion":"04","UUID":"CCCC"}],"NumConceptos":1)"))
        << lineas[0].constData();
    EXPECT_TRUE(lineas[0].contains(R"("Importe":"1000.00","ObjetoImp":"01"})"));
    // For 3.3 the keys are left out altogether, not written empty. The second file still holds
    // Exportacion and ObjetoImp, so their absence comes from the version.
    for (const char *clave : {"\"Exportacion\"", "\"InformacionGlobal\"", "\"CfdiRelacionados\"", "\"ObjetoImp\""})
        EXPECT_FALSE(lineas[1].contains(clave)) << clave;
}

}  // namespace
