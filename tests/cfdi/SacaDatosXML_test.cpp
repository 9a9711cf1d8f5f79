/*
 * Builds payroll receipts from text templates, reads them into a DatosCfdi and checks the fields,
 * the sums and the errors that come out. Partes and `recibo` make the 3.3 documents and `recibo32`
 * the 3.2 ones; Lectura loads a document, runs the reader and then works out the totals, keeping
 * its record between reads so that tests can see what carries over. Table-driven cases take one
 * attribute away at a time and expect the failure to name it. Later tests go through real files
 * when the shared corpus is there, and run the `leer` command to check its JSON lines and exit
 * codes.
 */
#include "cfdi/SacaDatosXML.h"

#include "Utilidades.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A CFDI 3.3 payroll receipt; tests replace the marked parts.
const char *const Recibo33 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina12="http://www.sat.gob.mx/nomina12"
    xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="A" Folio="7"
    Fecha="2019-01-15T10:00:00" Sello="x" FormaPago="99" NoCertificado="0001" SubTotal="1000.00"
    Descuento="100.00" Total="900.00" MetodoPago="PUE" LugarExpedicion="06000" [RAIZ]>
  [RELACIONADOS]
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Patrón &amp; Hijos" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="BBBB800101BB1" Nombre="Juana Pérez" UsoCFDI="P01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago de nómina" ValorUnitario="1000.00" Importe="1000.00" Descuento="100.00"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="11111111-2222-3333-4444-555555555555" FechaTimbrado="2019-01-15T10:05:00"
        RfcProvCertif="SAT970701NN3" SelloCFD="sc" NoCertificadoSAT="0002" SelloSAT="ss"/>
    <nomina12:Nomina Version="1.2" TipoNomina="O" FechaPago="2019-01-15" FechaInicialPago="2019-01-01"
        FechaFinalPago="2019-01-15" NumDiasPagados="15" TotalPercepciones="1000.00" TotalDeducciones="100.00" [NOMINA]>
      <nomina12:Emisor RegistroPatronal="Y1234567890"/>
      <nomina12:Receptor Curp="PEJJ800101MDFRNN09" NumSeguridadSocial="12345678901" FechaInicioRelLaboral="2015-03-01"
          TipoContrato="01" Sindicalizado="No" TipoJornada="01" TipoRegimen="02" NumEmpleado="42"
          Departamento="Ventas" Puesto="Cajera" RiesgoPuesto="1" PeriodicidadPago="04" SalarioBaseCotApor="70.00"
          SalarioDiarioIntegrado="72.00" ClaveEntFed="CMX">[SUBCONTRATACION]</nomina12:Receptor>
      <nomina12:Percepciones TotalSueldos="1000.00" TotalGravado="800.00" TotalExento="200.00">
        [PERCEPCIONES]
      </nomina12:Percepciones>
      <nomina12:Deducciones TotalImpuestosRetenidos="100.00">
        [DEDUCCIONES]
      </nomina12:Deducciones>
      [OTROS]
    </nomina12:Nomina>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";

const char *const PercepcionesComunes =
    R"(<nomina12:Percepcion TipoPercepcion="001" Clave="P001" Concepto="Sueldo" ImporteGravado="600.00" ImporteExento="0.00"/>
       <nomina12:Percepcion TipoPercepcion="001" Clave="001" Concepto="Sueldo extra" ImporteGravado="200.00" ImporteExento="0.00"/>
       <nomina12:Percepcion TipoPercepcion="019" Clave="P019" Concepto="Horas extra" ImporteGravado="0.00" ImporteExento="200.00">
         <nomina12:HorasExtra Dias="1" TipoHoras="Dobles" HorasExtra="2" ImportePagado="120.00"/>
         <nomina12:HorasExtra Dias="1" TipoHoras="Triples" HorasExtra="1" ImportePagado="80.00"/>
       </nomina12:Percepcion>)";

// The two rows add up to the 100.00 of TotalDeducciones. They come in descending order of type, so
// tables ordered by type or clave do not get their order from the document.
const char *const DeduccionesComunes =
    R"(<nomina12:Deduccion TipoDeduccion="002" Clave="D002" Concepto="ISR" Importe="60.00"/>
       <nomina12:Deduccion TipoDeduccion="001" Clave="D001" Concepto="IMSS" Importe="40.00"/>)";

// What goes into the markers of the template. Left at its defaults, as in `recibo({})`, it gives a
// complete receipt: optional parts vanish and the usual perceptions and deductions are filled in.
struct Partes
{
    QString raiz, relacionados, nomina, subcontratacion, otros;
    QString percepciones = QString::fromUtf8(PercepcionesComunes);
    QString deducciones = QString::fromUtf8(DeduccionesComunes);
};

// Every marker is replaced, with an empty text if need be. The replacements run one after the
// other over the whole text, so an inserted part must not contain a marker that is handled later.
QByteArray recibo(const Partes &p)
{
    QString s = QString::fromUtf8(Recibo33);
    s.replace(QLatin1String("[RAIZ]"), p.raiz);
    s.replace(QLatin1String("[RELACIONADOS]"), p.relacionados);
    s.replace(QLatin1String("[NOMINA]"), p.nomina);
    s.replace(QLatin1String("[SUBCONTRATACION]"), p.subcontratacion);
    s.replace(QLatin1String("[PERCEPCIONES]"), p.percepciones);
    s.replace(QLatin1String("[DEDUCCIONES]"), p.deducciones);
    s.replace(QLatin1String("[OTROS]"), p.otros);
    return s.toUtf8();
}

// A CFDI 3.2 voucher with Nómina 1.1; `domicilio` holds the attributes of
// the issuer's address node.
QByteArray recibo32(const QString &domicilio, const QString &extraEmisor = QString())
{
    // The 3.2 voucher spells its attributes with small initials. Overtime sits in a node of its
    // own under Nomina rather than inside the perception, and the issuer has two RegimenFiscal
    // nodes. Both arguments go into one `arg` call, which fills %1 and %2 in a single pass, so a
    // percent sign in the address is not taken for a place marker.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina="http://www.sat.gob.mx/nomina"
    xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="3.2" fecha="2016-05-31T12:00:00"
    formaDePago="En una sola exhibición" noCertificado="0001" subTotal="5000.00" descuento="500.00"
    total="4500.00" metodoDePago="NA" LugarExpedicion="Monterrey" tipoDeComprobante="egreso" sello="x">
  <cfdi:Emisor rfc="CCC010101CC1" nombre="Empresa Vieja">
    <cfdi:DomicilioFiscal %1/>
    <cfdi:RegimenFiscal Regimen="Primero"/>
    <cfdi:RegimenFiscal Regimen="General de Ley"/>%2
  </cfdi:Emisor>
  <cfdi:Receptor rfc="DDDD700101DD2" nombre="Pedro Gómez"/>
  <cfdi:Conceptos>
    <cfdi:Concepto cantidad="1" unidad="Servicio" descripcion="Pago de nómina" valorUnitario="5000.00" importe="5000.00"/>
  </cfdi:Conceptos>
  <cfdi:Impuestos totalImpuestosRetenidos="500.00"/>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital version="1.1" UUID="AAAAAAAA-2222-3333-4444-555555555555" FechaTimbrado="2016-05-31T12:05:00"
        selloCFD="sc" noCertificadoSAT="0002" selloSAT="ss"/>
    <nomina:Nomina Version="1.1" NumEmpleado="7" CURP="GOPP700101HNLMDD01" TipoRegimen="2" FechaPago="2016-05-31"
        FechaInicialPago="2016-05-16" FechaFinalPago="2016-05-31" NumDiasPagados="15" PeriodicidadPago="Quincenal"
        RegistroPatronal="R11" Departamento="Almacén">
      <nomina:Percepciones TotalGravado="4000.00" TotalExento="1000.00">
        <nomina:Percepcion TipoPercepcion="001" Clave="001" Concepto="Sueldo" ImporteGravado="4000.00" ImporteExento="0.00"/>
        <nomina:Percepcion TipoPercepcion="019" Clave="019" Concepto="Horas extra" ImporteGravado="0.00" ImporteExento="1000.00"/>
      </nomina:Percepciones>
      <nomina:Deducciones TotalGravado="500.00" TotalExento="0.00">
        <nomina:Deduccion TipoDeduccion="002" Clave="002" Concepto="ISR" ImporteGravado="500.00" ImporteExento="0.00"/>
      </nomina:Deducciones>
      <nomina:Incapacidades>
        <nomina:Incapacidad DiasIncapacidad="2" TipoIncapacidad="2" Descuento="150.00"/>
      </nomina:Incapacidades>
      <nomina:HorasExtras>
        <nomina:HorasExtra Dias="1" TipoHoras="Dobles" HorasExtra="3" ImportePagado="1000.00"/>
      </nomina:HorasExtras>
    </nomina:Nomina>
  </cfdi:Complemento>
</cfdi:Comprobante>
)")
        .arg(domicilio, extraEmisor)
        .toUtf8();
}

// A reader that can be used several times. `datos` survives from one call of `lee` to the next,
// which is what the tests about leftovers and about names kept by clave depend on; `avisos` and
// `error` describe the latest call only.
struct Lectura
{
    DatosCfdi datos;
    AvisosLectura avisos;
    QString error;  // the missing attribute, when the read failed

    // Gives false when the reader throws ErrorCfdi, and then the totals are not worked out again.
    // Malformed XML is not caught here and ends the test.
    bool lee(const QByteArray &xml)
    {
        XML1 doc;
        doc.cargaMemoria(xml);
        // A new object per call, so that the notices of an earlier document are not counted as
        // those of this one.
        avisos = AvisosLectura{};
        error.clear();
        try {
            SacaDatosXML(doc, datos, &avisos);
        } catch (const ErrorCfdi &e) {
            error = e.atributo();
            return false;
        }
        // Comes after the read because it sums the tables the read has just filled; the Total
        // fields of the record are not current before this call.
        datos.CalculaTotales();
        return true;
    }
};

// Covers the receipt with its default parts, and so fixes the values that the tests with one
// changed part start from.
TEST(SacaDatosXML, Recibo33Completo)
{
    Lectura l;
    ASSERT_TRUE(l.lee(recibo({}))) << l.error.toStdString();
    const DatosCfdi &d = l.datos;
    EXPECT_EQ(d.Version, "3.3");
    EXPECT_EQ(d.Total, "900.00");
    // Emisor and Receptor both carry a Nombre attribute: the issuer's goes to Nombre_Emisor and
    // the receiver's to plain Nombre.
    EXPECT_EQ(d.Nombre_Emisor, "Patrón & Hijos");
    EXPECT_EQ(d.RegimenFiscal, "601");
    EXPECT_EQ(d.Nombre, "Juana Pérez");
    EXPECT_EQ(d.NumConceptos, 1);  // indentation is not a child
    EXPECT_EQ(d.UUID, "11111111-2222-3333-4444-555555555555");
    EXPECT_TRUE(d.EsNomina);
    EXPECT_EQ(d.CURP, "PEJJ800101MDFRNN09");
    EXPECT_EQ(d.RegistroPatronal, "Y1234567890");
    EXPECT_EQ(d.Tot_Ded_Gr, "100.00");
    EXPECT_EQ(d.Otros_Pagos, "0");  // TotalOtrosPagos missing
    EXPECT_EQ(d.SumaOtrosPagos, "0");
    // In Nómina 1.2 deductions are not divided into taxed and exempt, so this field has no source
    // and stays empty.
    EXPECT_EQ(d.Tot_Ded_Ex, "");
    EXPECT_EQ(l.avisos.estado, "CFDI 3.3  /  Nomina 1.2");
    // Two perceptions of type 001 add up; the overtime perception fills two entries.
    EXPECT_DOUBLE_EQ(d.PercepcionesPorTipo[1].Gravado, 800.0);
    // Entries are indexed by type number; the "019" of the document is looked up as 19.
    EXPECT_DOUBLE_EQ(d.PercepcionesPorTipo[19].Exento, 200.0);
    ASSERT_EQ(d.HorasExtras.size(), 2u);
    EXPECT_EQ(d.HorasExtras[1].TipoHoras, "Triples");
    // The single Importe of a 1.2 deduction is stored as Gravado, so the ISR row of 60.00 is found
    // there.
    EXPECT_DOUBLE_EQ(d.DeduccionesPorTipo[2].Gravado, 60.0);
    EXPECT_DOUBLE_EQ(d.TotalPercepcionesGravado, 800.0);
    EXPECT_DOUBLE_EQ(d.TotalPercepcionesExento, 200.0);
    EXPECT_DOUBLE_EQ(d.TotalDeduccionesGravado, 100.0);
    // A regular receipt gives no notices, so those expected in other tests come from the rows they
    // add.
    EXPECT_TRUE(l.avisos.avisos.isEmpty());
}

// Which attribute a read must name when it fails, or empty when it reads.
struct CasoRequerido
{
    const char *nombre;
    // Has to be spelled exactly as in the template, spaces included, because it is searched for as
    // plain bytes.
    const char *quita;   // text removed from the receipt
    const char *agrega;  // replaces [RAIZ] (root attributes)
    const char *falta;   // attribute named by the failure, "" when the read succeeds
};

class Requeridos : public testing::TestWithParam<CasoRequerido>
{
};

TEST_P(Requeridos, FallaNombrandoElAtributo)
{
    const CasoRequerido &c = GetParam();
    Partes p;
    p.raiz = QString::fromUtf8(c.agrega);
    QByteArray xml = recibo(p);
    // Removal comes after the markers are filled in, so the text must also be absent from
    // `agrega`, unless that copy is meant to go too.
    xml.replace(QByteArray(c.quita), QByteArray());
    Lectura l;
    const bool leyo = l.lee(xml);
    // The error is empty after a successful read, so this pair of checks works for both kinds of
    // case.
    EXPECT_EQ(leyo, QByteArray(c.falta).isEmpty()) << c.nombre;
    EXPECT_EQ(l.error.toStdString(), c.falta) << c.nombre;
}

// To drop the root's Descuento alone, the case matches it together with Total and puts Total back
// through the root marker, as the Concepto has a Descuento with the same value. Without a Version
// the failure names "version": the small-letter spelling of 3.2 is the last one tried.
INSTANTIATE_TEST_SUITE_P(
    Casos, Requeridos,
    testing::Values(CasoRequerido{"sin Total", R"(Total="900.00")", "", "Total"},
                    CasoRequerido{"sin Descuento se lee", R"(Descuento="100.00" Total="900.00")", R"(Total="900.00")",
                                  ""},
                    CasoRequerido{"sin MetodoPago, Serie ni Folio", R"(MetodoPago="PUE")", R"()", ""},
                    CasoRequerido{"sin version", R"(Version="3.3")", "", "version"},
                    CasoRequerido{"sin Rfc del emisor", R"(Rfc="AAA010101AAA")", "", "Rfc"},
                    CasoRequerido{"sin Nombre del receptor", R"(Nombre="Juana Pérez")", "", ""},
                    CasoRequerido{"sin Curp", R"(Curp="PEJJ800101MDFRNN09")", "", "Curp"},
                    CasoRequerido{"sin ClaveEntFed", R"(ClaveEntFed="CMX")", "", "ClaveEntFed"},
                    CasoRequerido{"sin TotalGravado", R"(TotalGravado="800.00")", "", "TotalGravado"},
                    CasoRequerido{"sin Importe de deducción", R"(Importe="60.00")", "", "Importe"},
                    CasoRequerido{"sin SelloSAT", R"(SelloSAT="ss")", "", "SelloSAT"},
                    CasoRequerido{"sin TotalDeducciones se lee", R"(TotalDeducciones="100.00")", "", ""}),
    [](const testing::TestParamInfo<CasoRequerido> &i) {
        // Anything but ASCII letters and digits turns into an underscore to suit gtest: the comma
        // and the space in "sin MetodoPago, Serie ni Folio" give two in a row.
        std::string n;
        for (char ch : std::string(i.param.nombre))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// The single field holds one UUID, so further related vouchers do not show in it. A block with
// none is an error, not an empty field.
TEST(SacaDatosXML, CfdiRelacionadoSoloElPrimero)
{
    Partes p;
    p.relacionados = QStringLiteral(R"(<cfdi:CfdiRelacionados TipoRelacion="04">
        <cfdi:CfdiRelacionado UUID="AAAA"/><cfdi:CfdiRelacionado UUID="BBBB"/></cfdi:CfdiRelacionados>)");
    Lectura l;
    ASSERT_TRUE(l.lee(recibo(p)));
    EXPECT_EQ(l.datos.CFDI_Relacionado, "AAAA");

    // The node is present but contains only white space; the reader asks for the UUID of a first
    // child that is not there.
    p.relacionados = QStringLiteral(R"(<cfdi:CfdiRelacionados TipoRelacion="04">
    </cfdi:CfdiRelacionados>)");
    // The same Lectura is used again, but its error was cleared at the start of `lee`, so "UUID"
    // can only come from this read.
    EXPECT_FALSE(l.lee(recibo(p)));
    EXPECT_EQ(l.error, "UUID");
}

// Follows the list of other payments and its running sum through rows of zero amount, later nodes
// and an amount that is no number.
TEST(SacaDatosXML, OtrosPagos)
{
    struct Caso
    {
        const char *nombre;
        const char *otros;
        std::vector<const char *> importes;  // entries left in OtrosPagos
        // Printed without trailing zeros: 100.50 + 0.00 + 25 is expected as "125.5".
        const char *suma;
        int incapacidades;
    };
    // A row of zero amount leaves no entry. In the second case the zero stands between two real
    // payments, and the one after it takes its place, so the list is "100.50", "25" with no gap.
    const Caso casos[] = {
        {"subsidio en cero",
         R"(<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago="002" Clave="S" Concepto="Subsidio" Importe="0.00"/></nomina12:OtrosPagos>)",
         {},
         "0",
         0},
        {"el de cero cede su lugar",
         R"(<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago="999" Clave="A" Concepto="a" Importe="100.50"/>
            <nomina12:OtroPago TipoOtroPago="002" Clave="S" Concepto="Subsidio" Importe="0.00"/>
            <nomina12:OtroPago TipoOtroPago="999" Clave="B" Concepto="b" Importe="25"/></nomina12:OtrosPagos>)",
         {"100.50", "25"},
         "125.5",
         0},
        {"incapacidades después conservan la suma",
         R"(<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago="999" Clave="A" Concepto="a" Importe="150.50"/></nomina12:OtrosPagos>
            <nomina12:Incapacidades><nomina12:Incapacidad DiasIncapacidad="3" TipoIncapacidad="01"/></nomina12:Incapacidades>)",
         {"150.50"},
         "150.5",
         1},
        {"sin otros pagos", "", {}, "0", 0},
    };
    for (const Caso &c : casos) {
        Partes p;
        p.otros = QString::fromUtf8(c.otros);
        // A new record per case, so that neither the list nor the sum of the previous case can
        // help this one pass.
        Lectura l;
        ASSERT_TRUE(l.lee(recibo(p))) << c.nombre;
        // Fatal, since the loop below indexes the list by the number of expected amounts.
        ASSERT_EQ(l.datos.OtrosPagos.size(), c.importes.size()) << c.nombre;
        for (size_t i = 0; i < c.importes.size(); ++i)
            EXPECT_EQ(l.datos.OtrosPagos[i].Importe, c.importes[i]) << c.nombre;
        EXPECT_EQ(l.datos.SumaOtrosPagos, c.suma) << c.nombre;
        EXPECT_EQ(static_cast<int>(l.datos.Incapacidades.size()), c.incapacidades) << c.nombre;
    }

    Partes p;
    p.otros = QStringLiteral(
        R"(<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago="999" Clave="A" Concepto="a" Importe="cien"/></nomina12:OtrosPagos>)");
    Lectura l;
    EXPECT_FALSE(l.lee(recibo(p))) << "an other payment that is not a number fails the read";
}

// The entry of a clave as the reader keys it, or an empty one.
ImportePorClave PorClave(const TablaPorClave &t, const char *clave, char letra)
{
    // The lookup builds its key in the same way as the reader, letter included, so "P019", "019"
    // and "19" find the same perception.
    const ImportePorClave *e = t.busca(ClaveConcepto::DeClave(QString::fromUtf8(clave), QLatin1Char(letra)));
    // Copies the entry, which lets callers read a field directly even when the clave is absent. A
    // zero amount therefore does not prove that an entry exists; a name or a type does.
    return e ? *e : ImportePorClave{};
}

QStringList Claves(const TablaPorClave &t)
{
    // Collects the keys in the order in which the table is walked, so comparing the result checks
    // the ordering as well as the contents.
    QStringList l;
    for (const auto &e : t)
        l << e.clave.texto();
    return l;
}

// Fixes what makes two claves the same and how they are sorted, on which both the breakdown and
// its printed order depend.
TEST(ClaveConcepto, LlaveYOrden)
{
    // `letra` is the one prefix that may be dropped, P for perceptions and D for deductions. If
    // digits alone remain, the key is a number without leading zeros: "D041" with D gives 41.
    // Otherwise the clave is kept whole as text, as with "D041" under P, the lower-case "p001", a
    // lone "P" or " 1" with its space. "000" keeps one digit and becomes "0".
    const struct
    {
        const char *clave;
        char letra;
        bool numero;
        const char *texto;
    } casos[] = {
        {"P001", 'P', true, "1"},     {"001", 'P', true, "1"},
        {"1", 'P', true, "1"},        {"D041", 'D', true, "41"},
        {"I041", 'D', false, "I041"}, {"D041", 'P', false, "D041"},
        {"p001", 'P', false, "p001"}, {"PP01", 'P', false, "PP01"},
        {"P", 'P', false, "P"},       {"000", 'P', true, "0"},
        {"600", 'D', true, "600"},    {" 1", 'P', false, " 1"},
        {"0P1", 'P', false, "0P1"},   {"123456789012345678901234", 'D', true, "123456789012345678901234"},
    };
    for (const auto &c : casos) {
        const ClaveConcepto k = ClaveConcepto::DeClave(QString::fromUtf8(c.clave), QLatin1Char(c.letra));
        EXPECT_EQ(k.esNumero(), c.numero) << c.clave;
        EXPECT_EQ(k.texto(), QString::fromUtf8(c.texto)) << c.clave;
    }

    // Numbers by value (whatever their length), then texts.
    TablaPorClave t;
    // Eight claves but seven entries, since "2" and "P002" share a key. The 20-digit one is beyond
    // 64 bits, whose unsigned maximum is 18446744073709551615, so ordering by value cannot rely on
    // a conversion to an integer.
    for (const char *clave : {"ISR", "P600", "0P1", "99999999999999999999", "P041", "IMSS", "2", "P002"})
        t[ClaveConcepto::DeClave(QString::fromUtf8(clave), QLatin1Char('P'))].Gravado += 1;
    // "0P1" starts with a digit but is a text, and so comes after the largest number.
    EXPECT_EQ(Claves(t), (QStringList{QStringLiteral("2"), QStringLiteral("41"), QStringLiteral("600"),
                                      QStringLiteral("99999999999999999999"), QStringLiteral("0P1"),
                                      QStringLiteral("IMSS"), QStringLiteral("ISR")}));
    // Two additions of 1 to one entry that started at zero.
    EXPECT_DOUBLE_EQ(t.busca(ClaveConcepto::DeNumero(2))->Gravado, 2.0);
}

// Reads two documents in a row into one record with the breakdown on, then turns it off to see
// which table the totals use.
TEST(SacaDatosXML, DesglosePorClave)
{
    Lectura l;
    // Has to be set before the first read, as the clave tables are wanted from that read on.
    l.datos.Desglosar = true;
    Partes p;
    // Appended to the usual rows, not in place of them, so the new sums are 60 + 40 + 5 = 105 for
    // deductions and, with the perception below, 800 + 1 = 801 taxed.
    p.deducciones +=
        QStringLiteral(R"(<nomina12:Deduccion TipoDeduccion="004" Clave="DXYZ" Concepto="Otra" Importe="5.00"/>)");
    p.percepciones += QStringLiteral(
        R"(<nomina12:Percepcion TipoPercepcion="038" Clave="PABC" Concepto="Rara" ImporteGravado="1.00" ImporteExento="0.00"/>)");
    ASSERT_TRUE(l.lee(recibo(p)));
    // "P001" and "001" land in the same entry; the later concept names it.
    EXPECT_DOUBLE_EQ(PorClave(l.datos.PercepcionesPorClave, "1", 'P').Gravado, 800.0);
    EXPECT_EQ(PorClave(l.datos.PercepcionesPorClave, "1", 'P').Nombre, "Sueldo extra");
    // The type comes from TipoPercepcion and is kept beside the amounts; here it happens to equal
    // the clave.
    EXPECT_EQ(PorClave(l.datos.PercepcionesPorClave, "P019", 'P').Tipo, 19);
    EXPECT_DOUBLE_EQ(PorClave(l.datos.DeduccionesPorClave, "D002", 'D').Gravado, 60.0);
    // Claves that are not numbers are entries of their own, kept whole.
    EXPECT_DOUBLE_EQ(PorClave(l.datos.PercepcionesPorClave, "PABC", 'P').Gravado, 1.0);
    // Here the type, 38, has nothing to do with the clave, which shows that it is not derived from
    // it.
    EXPECT_EQ(PorClave(l.datos.PercepcionesPorClave, "PABC", 'P').Tipo, 38);
    EXPECT_DOUBLE_EQ(PorClave(l.datos.DeduccionesPorClave, "DXYZ", 'D').Gravado, 5.0);
    // "P001" and "001" appear once, as "1", and the text clave comes after the numbers.
    EXPECT_EQ(Claves(l.datos.PercepcionesPorClave),
              (QStringList{QStringLiteral("1"), QStringLiteral("19"), QStringLiteral("PABC")}));
    EXPECT_TRUE(l.avisos.avisos.isEmpty());
    EXPECT_DOUBLE_EQ(l.datos.TotalPercepcionesGravado, 801.0);
    EXPECT_DOUBLE_EQ(l.datos.TotalDeduccionesGravado, 105.0);

    // A later document without clave 19 keeps its name and type, with no amount.
    p = Partes{};
    p.percepciones = QStringLiteral(
        R"(<nomina12:Percepcion TipoPercepcion="001" Clave="P001" Concepto="Sueldo" ImporteGravado="800.00" ImporteExento="200.00"/>)");
    ASSERT_TRUE(l.lee(recibo(p)));
    // Name and type are checked next to the amount because the helper also gives zero for a clave
    // that is not in the table at all.
    EXPECT_EQ(PorClave(l.datos.PercepcionesPorClave, "19", 'P').Nombre, "Horas extra");
    EXPECT_EQ(PorClave(l.datos.PercepcionesPorClave, "19", 'P').Tipo, 19);
    EXPECT_DOUBLE_EQ(PorClave(l.datos.PercepcionesPorClave, "19", 'P').Exento, 0.0);

    // Without the breakdown the totals come from the type table, whatever the
    // clave table still holds.
    l.datos.Desglosar = false;
    // Writes an amount no document has into clave 5. If the totals still came from the clave
    // table, the result would be 1000800 instead of 800.
    l.datos.PercepcionesPorClave[ClaveConcepto::DeNumero(5)].Gravado = 1e6;
    l.datos.CalculaTotales();
    EXPECT_DOUBLE_EQ(l.datos.TotalPercepcionesGravado, 800.0);
}

// Nómina 1.1 deductions go by clave too, their exempt amount added into the
// one deduction amount; the totals by clave and by type agree.
TEST(SacaDatosXML, Nomina11DeduccionesPorClave)
{
    Lectura l;
    l.datos.Desglosar = true;
    QFile f(pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina11_claves.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(l.lee(f.readAll()));
    // Numbers first and then the text, in the same order as for perceptions.
    EXPECT_EQ(Claves(l.datos.DeduccionesPorClave),
              (QStringList{QStringLiteral("2"), QStringLiteral("45"), QStringLiteral("IMSS")}));
    EXPECT_DOUBLE_EQ(PorClave(l.datos.DeduccionesPorClave, "IMSS", 'D').Gravado, 150.0);
    EXPECT_EQ(PorClave(l.datos.DeduccionesPorClave, "IMSS", 'D').Nombre, "Cuota IMSS");
    // Asked for as "045" and listed as "45": leading zeros make no difference to the key.
    EXPECT_DOUBLE_EQ(PorClave(l.datos.DeduccionesPorClave, "045", 'D').Gravado, 80.0);
    EXPECT_DOUBLE_EQ(PorClave(l.datos.DeduccionesPorClave, "045", 'D').Exento, 0.0);
    // `lee` has already done this once. Running it again must give the same figures, so the totals
    // are worked out afresh and not added to the earlier ones.
    l.datos.CalculaTotales();
    // IMSS with 150 and clave 45 with 80 make 230, which leaves 300 for clave 2.
    EXPECT_DOUBLE_EQ(l.datos.TotalDeduccionesGravado + l.datos.TotalDeduccionesExento, 530.0);
    EXPECT_DOUBLE_EQ(l.datos.TotalPercepcionesGravado + l.datos.TotalPercepcionesExento, 5000.0);
}

// An unusable type costs only its own row: the reader adds a notice and goes on to the next
// perception.
TEST(SacaDatosXML, TipoFueraDeTablaAvisaYSigue)
{
    Partes p;
    // "1000" is a number beyond the table and "abc" is no number. The three rows have the same
    // clave, so only their type tells them apart.
    p.percepciones = QStringLiteral(
        R"(<nomina12:Percepcion TipoPercepcion="1000" Clave="P1" Concepto="x" ImporteGravado="1.00" ImporteExento="0.00"/>
        <nomina12:Percepcion TipoPercepcion="abc" Clave="P1" Concepto="x" ImporteGravado="1.00" ImporteExento="0.00"/>
        <nomina12:Percepcion TipoPercepcion="001" Clave="P1" Concepto="x" ImporteGravado="2.00" ImporteExento="0.00"/>)");
    Lectura l;
    ASSERT_TRUE(l.lee(recibo(p)));
    EXPECT_EQ(l.avisos.avisos, (QStringList{QStringLiteral("error"), QStringLiteral("error")}));
    // The rejected rows are not added anywhere: 1.00 + 1.00 + 2.00 would give 4.
    EXPECT_DOUBLE_EQ(l.datos.TotalPercepcionesGravado, 2.0);
}

// Two payroll nodes in one voucher show which data add up, which are overwritten and which start
// again.
TEST(SacaDatosXML, DosNominasYSubcontratacion)
{
    Partes p;
    p.subcontratacion = QStringLiteral(R"(<nomina12:SubContratacion RfcLabora="EEE010101EE1" PorcentajeTiempo="60"/>
        <nomina12:SubContratacion RfcLabora="FFF010101FF1" PorcentajeTiempo="40"/>)");
    p.otros = QStringLiteral(
        R"(<nomina12:OtrosPagos><nomina12:OtroPago TipoOtroPago="999" Clave="A" Concepto="a" Importe="10"/></nomina12:OtrosPagos>)");
    QString una = QString::fromUtf8(recibo(p));
    // The space after the name limits the match to the opening tag of the payroll node itself.
    const int ini = una.indexOf(QLatin1String("<nomina12:Nomina "));
    // Points just past the closing tag, so the piece cut out is a whole element and the copy can
    // be inserted at the same position.
    const int fin = una.indexOf(QLatin1String("</nomina12:Nomina>")) + int(strlen("</nomina12:Nomina>"));
    QString segunda = una.mid(ini, fin - ini);
    // The copy differs in employee, first subcontractor and other payment, so each value checked
    // below can be traced to one of the two nodes.
    segunda.replace(QLatin1String("NumEmpleado=\"42\""), QLatin1String("NumEmpleado=\"43\""));
    segunda.replace(QLatin1String("RfcLabora=\"EEE010101EE1\" PorcentajeTiempo=\"60\"/>"),
                    QLatin1String("RfcLabora=\"GGG010101GG1\" PorcentajeTiempo=\"60\"/>"));
    // The closing quote is part of the search, which keeps amounts such as "1000.00" out of it.
    segunda.replace(QLatin1String("Importe=\"10\""), QLatin1String("Importe=\"5\""));
    una.insert(fin, segunda);

    Lectura l;
    ASSERT_TRUE(l.lee(una.toUtf8()));
    const DatosCfdi &d = l.datos;
    EXPECT_EQ(d.NumEmpleado, "43");
    // Amounts by type add up over both nodes, 800 + 800; overtime grows in the same way, 2 + 2
    // entries.
    EXPECT_DOUBLE_EQ(d.PercepcionesPorTipo[1].Gravado, 1600.0);
    EXPECT_EQ(d.HorasExtras.size(), 4u);
    // The rows of both nodes are kept although the sum covers only those of the second.
    ASSERT_EQ(d.OtrosPagos.size(), 2u);
    EXPECT_EQ(d.SumaOtrosPagos, "5") << "the running sum starts again at each OtrosPagos node";
    // Two and not four: the second node writes its subcontractors from the start of the list,
    // replacing EEE with GGG.
    ASSERT_EQ(d.numSubContratacion(), 2);
    EXPECT_EQ(d.SubContratacion[0].RfcLabora, "GGG010101GG1");
    EXPECT_EQ(d.SubContratacion[1].RfcLabora, "FFF010101FF1");
}

TEST(SacaDatosXML, Nomina11DespuesDe12NoDejaCampos)
{
    Lectura l;
    // Fills the fields that exist only in 1.2, so that finding them empty after the next read
    // means they were cleared.
    ASSERT_TRUE(l.lee(recibo({})));
    ASSERT_TRUE(l.lee(recibo32(QStringLiteral(R"(calle="Hidalgo" codigoPostal="64000")"))));
    const DatosCfdi &d = l.datos;
    // Otros_Pagos is empty here and not "0": the zero for an absent total belongs to 1.2.
    // Tot_Ded_Gr is empty too, although the 1.1 Deducciones node does carry a TotalGravado.
    for (const QString *campo : {&d.ClaveEntFed, &d.TipoContrato, &d.TipoJornada, &d.Sindicalizado, &d.RiesgoPuesto,
                                 &d.FechaInicioRelLaboral, &d.Tot_Ded_Gr, &d.Otros_Pagos, &d.CFDI_Relacionado})
        EXPECT_TRUE(campo->isEmpty()) << campo->toStdString();
    EXPECT_EQ(d.Version, "3.2");
    EXPECT_EQ(d.CURP, "GOPP700101HNLMDD01");
    EXPECT_EQ(d.RegistroPatronal, "R11");
    EXPECT_EQ(d.RegimenFiscal, "General de Ley") << "the last RegimenFiscal wins";
    EXPECT_EQ(d.SelloSAT, "ss") << "a 3.2 voucher reads the stamp with small letters";
    ASSERT_EQ(d.Incapacidades.size(), 1u);
    // Nómina 1.1 has this amount in the attribute Descuento; it goes into the same field that 1.2
    // fills from ImporteMonetario.
    EXPECT_EQ(d.Incapacidades[0].ImporteMonetario, "150.00");
    // One entry, from the separate HorasExtras node. The two of the 3.3 receipt read before are
    // gone.
    ASSERT_EQ(d.HorasExtras.size(), 1u);
    EXPECT_DOUBLE_EQ(d.DeduccionesPorTipo[2].Gravado, 500.0);
    EXPECT_EQ(l.avisos.estado, "CFDI 3.2  /  Nomina 1.1");
}

// The address is one text put together from the attributes, and the gaps left by absent parts
// belong to the expected result.
TEST(SacaDatosXML, DomicilioDelEmisor32)
{
    // "No." appears as soon as either house number is there; with the interior one alone, two
    // spaces remain where the exterior would be. A full address has five commas, while the cases
    // without colonia, municipio, estado and pais have four. Spaces at the ends are not trimmed.
    const struct
    {
        const char *atributos;
        const char *esperado;
    } casos[] = {
        {R"(calle="Hidalgo" codigoPostal="64000")", "Hidalgo , , , , 64000"},
        {R"(calle="C" noExterior="E" noInterior="I" colonia="L" municipio="M" estado="S" pais="P" codigoPostal="Z")",
         "C No. E I, L, M, S, P, Z"},
        {R"(calle="C" noInterior="I")", "C No.  I, , , , "},
        {"", " , , , , "},
    };
    for (const auto &c : casos) {
        Lectura l;
        ASSERT_TRUE(l.lee(recibo32(QString::fromUtf8(c.atributos)))) << l.error.toStdString();
        EXPECT_EQ(l.datos.Domicilio_Emisor.toStdString(), c.esperado) << c.atributos;
    }
    // The issuer's name is required in 3.2.
    QByteArray sinNombre = recibo32(QString());
    // The search includes the space before the attribute, and the receiver's nombre has another
    // value, so only the issuer loses its name.
    sinNombre.replace(R"( nombre="Empresa Vieja")", "");
    Lectura l;
    EXPECT_FALSE(l.lee(sinNombre));
    EXPECT_EQ(l.error, "nombre");
}

// Many more lines than a normal receipt, to see that the list keeps its first entries and its
// order while it grows.
TEST(SacaDatosXML, ConceptosCrecenSinPerderLineas)
{
    QString conceptos;
    // These concepts have neither ClaveProdServ nor ClaveUnidad, so the read also depends on both
    // being optional.
    for (int i = 1; i <= 150; ++i)
        conceptos +=
            QStringLiteral(R"(<cfdi:Concepto Cantidad="1" Descripcion="Linea %1" ValorUnitario="1" Importe="1"/>)")
                .arg(i)
            + QLatin1Char('\n');
    QByteArray xml = recibo({});
    // Must equal the Concepto of the template byte for byte. If the two drift apart nothing is
    // replaced, and the count of 150 fails with 1.
    const QByteArray uno =
        R"(<cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago de nómina" ValorUnitario="1000.00" Importe="1000.00" Descuento="100.00"/>)";
    xml.replace(uno, conceptos.toUtf8());
    Lectura l;
    ASSERT_TRUE(l.lee(xml));
    EXPECT_EQ(l.datos.NumConceptos, 150);
    ASSERT_EQ(l.datos.Conceptos.size(), 150u);
    // Zero-based, so entry 149 is the last of the 150 lines numbered from 1.
    EXPECT_EQ(l.datos.Conceptos[149].Descripcion, "Linea 150");
}

// Elements are looked up by their literal prefix. With another one the children are not found,
// which is no error: fields stay empty and only the root's attributes are read.
TEST(SacaDatosXML, OtrosPrefijosSoloLeenLaRaiz)
{
    QByteArray xml = recibo({});
    // The declarations need their own replacement because there the prefix is followed by an
    // equals sign and not by a colon. With both changed the document remains well-formed XML.
    xml.replace("cfdi:", "c:").replace("xmlns:cfdi", "xmlns:c").replace("tfd:", "t:").replace("xmlns:tfd", "xmlns:t");
    Lectura l;
    ASSERT_TRUE(l.lee(xml));
    EXPECT_EQ(l.datos.Total, "900.00");
    EXPECT_TRUE(l.datos.RFC_Emisor.isEmpty());
    EXPECT_TRUE(l.datos.UUID.isEmpty());
    // The nomina12 prefix was left alone, but the node hangs from a Complemento that is no longer
    // recognised.
    EXPECT_FALSE(l.datos.EsNomina);
}

TEST(SacaDatosXML, EntradaHostilNoRevientaNiCuelga)
{
    // The binary case gives its length, 11, because its first byte is zero and would end a C
    // string at once. In the entity case every level repeats the one before ten times: "a" has 10
    // characters, "b" 100, and so on up to 100 million for "h", which Total refers to.
    const struct
    {
        const char *nombre;
        QByteArray bytes;
    } casos[] = {
        {"truncado", recibo({}).left(900)},
        {"basura binaria", QByteArray("\x00\x01\xff\xfe<\x80\x81junk", 11)},
        {"vacío", QByteArray()},
        {"bomba de entidades",
         R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;"><!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;">]>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Total="&h;">&h;&h;&h;</cfdi:Comprobante>)"},
        {"entidad externa", R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3">&x;</cfdi:Comprobante>)"},
    };
    for (const auto &c : casos) {
        XML1 doc;
        DatosCfdi d;
        try {
            doc.cargaMemoria(c.bytes, QStringLiteral("prueba.xml"));
            SacaDatosXML(doc, d);
            // Reached only if nothing was thrown. Every one of these inputs has to be refused,
            // either by the parser or by the voucher rules.
            ADD_FAILURE() << c.nombre << ": read as a voucher";
        } catch (const ErrorXml &e) {
            EXPECT_FALSE(e.motivo().isEmpty()) << c.nombre;
        } catch (const ErrorCfdi &) {
            // Parsed safely (entities left unexpanded) and then rejected as a voucher.
        }
        EXPECT_FALSE(d.Total.contains(QLatin1String("root:"))) << c.nombre;
        // A limit far below the expanded size, so a Total with its entities replaced would not
        // pass.
        EXPECT_LT(d.Total.size(), 1000) << c.nombre;
    }
}

// Unlike the 4.0 test, this one takes every XML file whatever its version and accepts a failure
// that names some attribute, without looking it up in the tree.
TEST(SacaDatosXML, CorpusRealLeeOFallaNombrandoAtributo)
{
    const QString dir = pruebas::Shared(QStringLiteral("corpus/real"));
    if (dir.isEmpty())
        GTEST_SKIP() << "../shared no está";
    int leidos = 0;
    QDirIterator it(dir, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        XML1 doc;
        DatosCfdi d;
        try {
            // Loads the path and reads it in one call, so errors of either step arrive at the
            // handlers below.
            LeeCfdi(doc, ruta, d);
            ++leidos;
        } catch (const ErrorCfdi &e) {
            EXPECT_FALSE(e.atributo().isEmpty()) << ruta.toStdString() << ": " << e.what();
        } catch (const ErrorXml &e) {
            ADD_FAILURE() << ruta.toStdString() << ": " << e.what();
        }
    }
    EXPECT_GT(leidos, 20);
}

// Runs the command as a user would, with a file that is not XML between two that read, to see that
// the rest of the run goes on.
TEST(VexiloLeer, JsonPorArchivoYEstadoDeSalida)
{
    QTemporaryDir tmp;
    const QString bueno = tmp.filePath(QStringLiteral("bueno.xml"));
    const QString malo = tmp.filePath(QStringLiteral("malo.xml"));
    const QString otro = tmp.filePath(QStringLiteral("otro.xml"));
    pruebas::Escribe(bueno, recibo({}));
    pruebas::Escribe(malo, "<cfdi:Comprobante");
    Partes p;
    p.percepciones = QStringLiteral(
        R"(<nomina12:Percepcion TipoPercepcion="001" Clave="P001" Concepto="Sueldo" ImporteGravado="800.00" ImporteExento="200.00"/>)");
    pruebas::Escribe(otro, recibo(p));

    QByteArray salida, errores;
    // Exit code 1 tells that some file failed, even though the other two were read and printed.
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("leer"), QStringLiteral("--desglosar"), bueno, malo, otro}, &salida, &errores),
        1);
    const QList<QByteArray> lineas = salida.trimmed().split('\n');
    // One line per file in the order of the arguments; the failed one has its line too, so output
    // and input can be matched by position.
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].startsWith(R"({"Version":"3.3","Fecha_XML":)")) << lineas[0].constData();
    EXPECT_TRUE(lineas[0].contains(R"("EsNomina":true)"));
    // Only types with an amount are listed, which is why 1 is followed directly by 19.
    EXPECT_TRUE(lineas[0].contains(
        R"("PercepcionesPorTipo":{"1":{"Gravado":800.0,"Exento":0.0},"19":{"Gravado":0.0,"Exento":200.0}})"));
    EXPECT_FALSE(lineas[0].contains(R"("error")"));
    EXPECT_TRUE(lineas[1].startsWith(R"({"archivo":")")) << lineas[1].constData();
    EXPECT_TRUE(lineas[1].contains(R"("error":"XML mal formado)"));
    // Names met by clave carry over to the next file of the run.
    EXPECT_FALSE(lineas[2].contains(R"("19":{"Nombre")")) << "no amount, not listed";
    // The first file named this clave "Sueldo extra"; the name in this file replaces it, together
    // with the amounts.
    EXPECT_TRUE(lineas[2].contains(R"("1":{"Nombre":"Sueldo","Tipo":1,"Gravado":800.0,"Exento":200.0})"));

    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("leer"), bueno}), 0);
    // Without a file there is nothing to read, and the command answers with a code distinct from
    // that of a failed file.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("leer")}), 2);
}

// Sums print as the amounts they are: 0.1 + 0.2 reads back as 0.3, not
// 0.30000000000000004.
TEST(VexiloLeer, SumasSinRuidoBinario)
{
    QTemporaryDir tmp;
    const QString ruta = tmp.filePath(QStringLiteral("suma.xml"));
    Partes p;
    // Three rows of one type with different claves, so the table by type has to add them: 0.10 +
    // 0.20 + 0 taxed and 0 + 0 + 0.000001 exempt.
    p.percepciones = QStringLiteral(
        R"(<nomina12:Percepcion TipoPercepcion="001" Clave="A" Concepto="a" ImporteGravado="0.10" ImporteExento="0"/>)"
        R"(<nomina12:Percepcion TipoPercepcion="001" Clave="B" Concepto="b" ImporteGravado="0.20" ImporteExento="0"/>)"
        R"(<nomina12:Percepcion TipoPercepcion="001" Clave="C" Concepto="c" ImporteGravado="0" ImporteExento="0.000001"/>)");
    pruebas::Escribe(ruta, recibo(p));
    QByteArray salida;
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("leer"), ruta}, &salida), 0);
    // What follows the number is part of the text searched for, so 0.30000000000000004 cannot
    // match. Small amounts keep their value and are written with an exponent.
    EXPECT_TRUE(salida.contains(R"("1":{"Gravado":0.3,"Exento":1e-06})")) << salida.constData();
    EXPECT_TRUE(salida.contains(R"("TotalPercepcionesGravado":0.3,)")) << salida.constData();
}

}  // namespace
