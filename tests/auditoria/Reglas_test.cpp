// Every rule against a generated receipt that breaks it: the receipt as the
// generator writes it (mended of what the synthetic data gets wrong on
// purpose) must give no finding, and each row's edits must give exactly the
// rules the row names.  Arithmetic rules chain (a line amount feeds its
// total, which feeds the voucher's), so a row names every rule its edit
// reaches.

#include "Utilidades.h"
#include "auditoria/Auditoria.h"
#include "cfdi/XML1.h"
#include "shell/Rutas.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace {

// The generator's cases with their synthetic slips mended: RFC, CURP and
// social-security check digits, the 3.2 leftovers, the 4.0 subsidy paid
// while tax is withheld.
const QStringList Verificadores = {
    QStringLiteral("--rfc-emisor"),   QStringLiteral("MLC090415KR9"),
    QStringLiteral("--rfc-receptor"), QStringLiteral("GOMA850312JD2"),
    QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@Curp=GOMA850312MJCMRN05"),
    QStringLiteral("--fija"),         QStringLiteral("Receptor[2]@NumSeguridadSocial=04168512343")};

const std::map<QString, std::pair<QString, QStringList>> &Bases()
{
    // A mended amount drags its totals along. In base 40 the first OtroPago goes to 0.00, which
    // leaves 150.00 of other payments; with 6,540.00 of perceptions the SubTotal is 6,690.00, and
    // less 1,288.62 of deductions the Total is 5,401.38. Changing one of these figures alone would
    // make the base itself break the arithmetic rules. Base 11 does not use Verificadores because
    // its CURP is an attribute of Nomina, not of a payroll Receptor.
    static const std::map<QString, std::pair<QString, QStringList>> b = {
        {QStringLiteral("33"), {QStringLiteral("n12_cfdi33"), Verificadores}},
        {QStringLiteral("40"),
         {QStringLiteral("n12_cfdi40"),
          Verificadores
              + QStringList{QStringLiteral("--fija"), QStringLiteral("OtroPago[1]@Importe=0.00"),
                            QStringLiteral("--fija"), QStringLiteral("Nomina@TotalOtrosPagos=150.00"),
                            QStringLiteral("--fija"), QStringLiteral("Comprobante@SubTotal=6690.00"),
                            QStringLiteral("--fija"), QStringLiteral("Comprobante@Total=5401.38"),
                            QStringLiteral("--fija"), QStringLiteral("Concepto@ValorUnitario=6690.00"),
                            QStringLiteral("--fija"), QStringLiteral("Concepto@Importe=6690.00")}}},
        {QStringLiteral("40-2026"),
         {QStringLiteral("n12_cfdi40"),
          Verificadores + QStringList{QStringLiteral("--fija"),
                                      QStringLiteral("OtroPago[1]@Importe=0.00"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("SubsidioAlEmpleo@SubsidioCausado=0.00"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("Nomina@TotalOtrosPagos=150.00"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("Comprobante@SubTotal=6690.00"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("Comprobante@Total=5401.38"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("Concepto@ValorUnitario=6690.00"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("Concepto@Importe=6690.00"),
                                      QStringLiteral("--fecha-pago"),
                                      QStringLiteral("2026-03-15"),
                                      QStringLiteral("--fecha-inicial"),
                                      QStringLiteral("2026-03-01"),
                                      QStringLiteral("--fecha-final"),
                                      QStringLiteral("2026-03-15"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("Comprobante@Fecha=2026-03-14T18:22:05"),
                                      QStringLiteral("--fija"),
                                      QStringLiteral("TimbreFiscalDigital@FechaTimbrado=2026-03-14T18:24:41")}}},
        {QStringLiteral("32"),
         {QStringLiteral("n12_cfdi32"),
          Verificadores
              + QStringList{QStringLiteral("--quita"), QStringLiteral("Comprobante@motivoDescuento"),
                            QStringLiteral("--quita"), QStringLiteral("DomicilioFiscal"), QStringLiteral("--fija"),
                            QStringLiteral("Comprobante@LugarExpedicion=45680")}}},
        {QStringLiteral("11"),
         {QStringLiteral("n11_cfdi32"),
          {QStringLiteral("--rfc-emisor"), QStringLiteral("MLC090415KR9"), QStringLiteral("--rfc-receptor"),
           QStringLiteral("GOMA850312JD2"), QStringLiteral("--fija"),
           QStringLiteral("Nomina@CURP=GOMA850312MJCMRN05")}}},
    };
    return b;
}

CifrasAnuales Cifras()
{
    // The project's own figures file, not a copy for the tests, so an edit to that catalogue can
    // change what the rows below find.
    return CifrasAnuales::Carga(pruebas::Fuente(QStringLiteral("catalogos/auditoria_cifras.txt")));
}

// The findings of one generated receipt.
std::vector<Hallazgo> Audita(const QString &base, const QStringList &ediciones)
{
    // at() throws on an unknown base, so a mistyped key in a row stops the test with an exception
    // instead of auditing something else.
    const auto &[caso, opciones] = Bases().at(base);
    // The row's edits go after the base's options. Several rows set again what the base has
    // already mended, such as Receptor[2]@Curp or the voucher's Total, and they count on the later
    // edit being the one that stays.
    const QByteArray xml = pruebas::Generador(QStringList{QStringLiteral("caso"), caso} + opciones + ediciones);
    XML1 doc;
    doc.cargaMemoria(xml, QStringLiteral("caso"));
    // Read on the first call and shared by the later ones, since this function runs once or more
    // for each row of the tables.
    static const CifrasAnuales cifras = Cifras();
    // One document is audited by itself, so the rules that compare receipts with each other, such
    // as a UUID used twice, can't be reached from here; the table of cases stops at AUD-150 and
    // the corpus test has findings of AUD-151 and AUD-152.
    ReciboAuditado r = AuditaDocumento(doc, cifras);
    // An EXPECT because ASSERT can't be used in a function that returns a value. It must hold also
    // for the row that removes the Nomina node and for those that change the voucher's type:
    // either sign is enough for the receipt to be audited as payroll.
    EXPECT_TRUE(r.esNomina);
    return r.hallazgos;
}

// One line per finding with its rule, severity and message, for the text of a failed check. No
// findings give an empty string.
QString Describe(const std::vector<Hallazgo> &h)
{
    QStringList l;
    for (const Hallazgo &x : h)
        l << x.regla + QLatin1Char(' ') + TextoSeveridad(x.severidad) + QStringLiteral(": ") + x.mensaje;
    return l.join(QLatin1Char('\n'));
}

// The ids alone, as a set: two findings of one rule count as one and their order is lost. A test
// that cares about the number of findings has to look at the vector's size as well.
std::set<std::string> Reglas(const std::vector<Hallazgo> &h)
{
    std::set<std::string> s;
    for (const Hallazgo &x : h)
        s.insert(x.regla.toStdString());
    return s;
}

// The ground the table of cases stands on. Its rows compare the whole set of rules found, so a
// finding already present in a base would turn up in all the rows built on it; when this test
// fails, mend the base first and look at the rows afterwards.
TEST(Reglas, LosCasosBaseNoTienenHallazgos)
{
    for (const auto &[base, caso] : Bases()) {
        const auto h = Audita(base, {});
        EXPECT_TRUE(h.empty()) << base.toStdString() << ":\n" << Describe(h).toStdString();
    }
}

// A row of the table: CadaCasoRompeSoloSusReglas passes base and ediciones to Audita and compares
// the rules found with esperadas.
struct Caso
{
    // A label for the failure message. It is not compared with anything, so the id must also be in
    // esperadas for the row to test it.
    const char *regla;  // the rule the row breaks
    // A key of Bases.
    const char *base;
    // Generator arguments in pairs, an action and its target, as F, A and Qt_ build them. They can
    // be joined with +, and their order matters when one edit works on a node that an earlier one
    // added.
    QStringList ediciones;
    std::set<std::string> esperadas;  // every rule the edit reaches
};

// Puts the action before each edit, so F({"a", "b"}) gives --fija a --fija b. An edit reads
// Node[n]@Attribute=value. The index counts nodes of the same name through the document: Receptor
// is the voucher's and Receptor[2] the payroll's, and the same goes for Emisor.
QStringList F(std::initializer_list<const char *> ediciones, const char *accion = "--fija")
{
    QStringList l;
    // The edits are read as UTF-8 because attribute names such as Antigüedad and NumAñosServicio
    // have letters outside ASCII; read as Latin-1 they would name attributes that don't exist.
    for (const char *e : ediciones)
        l << QString::fromLatin1(accion) << QString::fromUtf8(e);
    return l;
}

// Adds a node: the parent, a slash, the child with its prefix, and then its attributes, each after
// an @. The parent must exist by then, so a row that needs Incapacidad inside Incapacidades adds
// the outer node first.
QStringList A(const char *e)
{
    return {QStringLiteral("--agrega"), QString::fromUtf8(e)};
}

// Removes a whole node (OtrosPagos) or a single attribute (Nomina@TotalPercepciones), according to
// whether the text has an @. Totals that counted what was removed stay as they were unless the row
// edits them too.
QStringList Qt_(const char *e)
{
    return {QStringLiteral("--quita"), QString::fromUtf8(e)};
}

// Builds std::string values, not pointers, so that the sets are compared by text; the order in
// which a row writes its ids makes no difference.
std::set<std::string> R(std::initializer_list<const char *> ids)
{
    return std::set<std::string>(ids.begin(), ids.end());
}

// Percepcion[3] (010, 420.00 taxed) turned into a type that needs a node,
// with TotalSueldos moved to match.
QStringList Convierte(const char *tipo, const char *total)
{
    // The 420.00 leaves TotalSueldos (5,980.00 - 420.00 = 5,560.00) and goes to the total named by
    // the second argument, so both still add up to TotalPercepciones. The node the new type needs
    // is left to the caller: without it the receipt breaks a rule of its own. The pointers come
    // from temporaries that live until the end of this statement, and F has copied the text by
    // then.
    return F({(QByteArray("Percepcion[3]@TipoPercepcion=") + tipo).constData(), "Percepciones@TotalSueldos=5560.00",
              (QByteArray("Percepciones@") + total + "=420.00").constData()});
}

// Both dates move together and keep the stamp 2 minutes 36 seconds after the issue; moving one
// alone would also disturb the rule on the time between them (AUD-032). On base 33 this edit is
// not neutral: it reaches AUD-082 unless the receipt carries a subsidy node, as SubsidioCero gives
// it.
const QStringList Fecha2021 =
    F({"Comprobante@Fecha=2021-03-14T18:22:05", "TimbreFiscalDigital@FechaTimbrado=2021-03-14T18:24:41"});

// OtroPago 999 of 150.00 turned into an employment subsidy of 0.00 with
// its node; the totals moved to match.
const QStringList SubsidioCero = F({"OtroPago@TipoOtroPago=002", "OtroPago@Importe=0.00", "Nomina@TotalOtrosPagos=0.00",
                                    "Comprobante@SubTotal=5980.00", "Comprobante@Total=5111.38",
                                    "Concepto@ValorUnitario=5980.00", "Concepto@Importe=5980.00"})
                                 + A("OtroPago/nomina12:SubsidioAlEmpleo@SubsidioCausado=0.00");

// The OtrosPagos node removed with a zero total and the voucher moved to match.
const QStringList SinOtrosPagos =
    Qt_("OtrosPagos")
    + F({"Nomina@TotalOtrosPagos=0.00", "Comprobante@SubTotal=5980.00", "Comprobante@Total=5111.38",
         "Concepto@ValorUnitario=5980.00", "Concepto@Importe=5980.00"});

// Every deduction an ISR line, with TotalOtrasDeducciones="0.00".
const QStringList SoloIsr = F({"Deduccion[1]@TipoDeduccion=002", "Deduccion[3]@TipoDeduccion=002",
                               "Deducciones@TotalImpuestosRetenidos=868.62", "Deducciones@TotalOtrasDeducciones=0.00"});

// Percepcion[3] a separation payment of 420.00, 300.00 of it taxed.
const QStringList SeparacionConExento =
    Convierte("022", "TotalSeparacionIndemnizacion")
    + F({"Percepcion[3]@ImporteGravado=300.00", "Percepcion[3]@ImporteExento=120.00",
         "Percepciones@TotalGravado=5480.00", "Percepciones@TotalExento=500.00"});

std::vector<Caso> Casos()
{
    // A correct overtime payment: the node pays the same 420.00 as the perception, and
    // LosCasosEnmendadosNoTienenHallazgos has this receipt with no finding. The rows that use it
    // spoil one attribute of HorasExtra afterwards, so what they find comes from that attribute.
    const QStringList horas019 =
        F({"Percepcion[3]@TipoPercepcion=019"})
        + A("Percepcion[3]/nomina12:HorasExtra@Dias=1@TipoHoras=01@HorasExtra=2@ImportePagado=420.00");
    // Unfinished on purpose: the Incapacidades node is empty and the row must add an Incapacidad
    // to it. With 420.00 in ImporteMonetario, the amount of the perception, nothing is found; with
    // 400.00 it is AUD-062, and with a type 05 it is AUD-141.
    const QStringList incapacidad014 = F({"Percepcion[3]@TipoPercepcion=014"}) + A("Nomina/nomina12:Incapacidades");
    return {
        {"AUD-001", "33", A("Concepto/nomina12:Nomina@Version=1.2"), R({"AUD-001", "AUD-016"})},
        {"AUD-002", "33", F({"Nomina@Version=1.1"}), R({"AUD-002"})},
        {"AUD-003", "32", F({"Comprobante@tipoDeComprobante=ingreso"}), R({"AUD-003"})},
        {"AUD-003", "11", F({"Comprobante@tipoDeComprobante=ingreso"}), R({"AUD-003"})},
        {"AUD-004", "33", F({"Comprobante@TipoDeComprobante=E"}), R({"AUD-004"})},
        // The voucher's arithmetic against a missing payroll stays silent.
        {"AUD-004", "33", Qt_("Nomina"), R({"AUD-004"})},
        {"AUD-005", "33", F({"Comprobante@Moneda=USD"}), R({"AUD-005"})},
        {"AUD-006", "33", F({"Comprobante@TipoCambio=18.50"}), R({"AUD-006"})},
        {"AUD-007", "32", F({"Comprobante@metodoDePago=Efectivo"}), R({"AUD-007"})},
        {"AUD-008", "33", F({"Comprobante@FormaPago=03"}), R({"AUD-008"})},
        {"AUD-009", "40", F({"Comprobante@FormaPago=99"}), R({"AUD-009"})},
        {"AUD-010", "33", F({"Comprobante@MetodoPago=PPD"}), R({"AUD-010"})},
        {"AUD-011", "40", F({"Comprobante@Exportacion=02"}), R({"AUD-011"})},
        {"AUD-012", "33", F({"Receptor@UsoCFDI=G03"}), R({"AUD-012"})},
        {"AUD-012", "40", F({"Receptor@UsoCFDI=P01"}), R({"AUD-012"})},
        {"AUD-013", "40", F({"Receptor@RegimenFiscalReceptor=601"}), R({"AUD-013"})},
        {"AUD-014", "40", F({"Receptor@DomicilioFiscalReceptor=4568"}), R({"AUD-014"})},
        {"AUD-015", "33", F({"Receptor@Rfc=GMA850312JD2"}), R({"AUD-015"})},
        {"AUD-016", "33", A("Conceptos/cfdi:Concepto@ClaveProdServ=84111505"), R({"AUD-016"})},
        {"AUD-017", "33", F({"Concepto@ClaveProdServ=84111506"}), R({"AUD-017"})},
        {"AUD-018", "33", F({"Concepto@NoIdentificacion=N1"}), R({"AUD-018"})},
        {"AUD-019", "33", F({"Concepto@Cantidad=2"}), R({"AUD-019"})},
        {"AUD-020", "33", F({"Concepto@ClaveUnidad=E48"}), R({"AUD-020"})},
        {"AUD-021", "33", F({"Concepto@Unidad=Actividad"}), R({"AUD-021"})},
        {"AUD-022", "33", F({"Concepto@Descripcion=Pago de nomina"}), R({"AUD-022"})},
        {"AUD-023", "40", F({"Concepto@ObjetoImp=02"}), R({"AUD-023"})},
        {"AUD-024", "33", A("Comprobante/cfdi:Impuestos"), R({"AUD-024"})},
        {"AUD-024", "32", F({"Impuestos@totalImpuestosRetenidos=1.00"}), R({"AUD-024"})},
        {"AUD-025", "32", F({"Comprobante@NumCtaPago=1234"}), R({"AUD-025"})},
        {"AUD-026", "32", A("Emisor/cfdi:ExpedidoEn@pais=MEXICO"), R({"AUD-026"})},
        {"AUD-027", "32", A("Emisor/cfdi:RegimenFiscal@Regimen=OTRO"), R({"AUD-027"})},
        {"AUD-028", "32", A("Receptor/cfdi:Domicilio@pais=MEXICO"), R({"AUD-028"})},
        {"AUD-029", "32", F({"Comprobante@fecha=2018-03-14 18:22:05"}), R({"AUD-029"})},
        {"AUD-030", "32", F({"Comprobante@noCertificado=1234"}), R({"AUD-030"})},
        {"AUD-031", "33", F({"Comprobante@LugarExpedicion=4568"}), R({"AUD-031"})},
        {"AUD-032", "33", F({"TimbreFiscalDigital@FechaTimbrado=2018-03-18T18:24:41"}), R({"AUD-032"})},
        {"AUD-033", "33", F({"Comprobante@SubTotal=6131.00"}), R({"AUD-033"})},
        {"AUD-034", "33", F({"Comprobante@Descuento=868.00"}), R({"AUD-034"})},
        {"AUD-035", "32", F({"Comprobante@total=5261.385"}), R({"AUD-035"})},
        {"AUD-036", "33", F({"Comprobante@Total=5300.00"}), R({"AUD-036"})},
        {"AUD-037", "33", F({"Concepto@ValorUnitario=6000.00"}), R({"AUD-037"})},
        {"AUD-038", "33", F({"Concepto@Importe=6000.00"}), R({"AUD-038"})},
        {"AUD-039", "33", F({"Concepto@Descuento=800.00"}), R({"AUD-039"})},
        {"AUD-040", "33", F({"Comprobante@Total=-5261.38"}), R({"AUD-036", "AUD-040"})},
        {"AUD-041", "33", Qt_("Nomina@TotalPercepciones") + Qt_("Nomina@TotalOtrosPagos"),
         R({"AUD-033", "AUD-036", "AUD-037", "AUD-038", "AUD-041", "AUD-042", "AUD-043", "AUD-046"})},
        {"AUD-042", "33", Qt_("Nomina@TotalPercepciones"),
         R({"AUD-033", "AUD-036", "AUD-037", "AUD-038", "AUD-042", "AUD-043"})},
        {"AUD-043", "33", F({"Percepciones@TotalSueldos=5900.00"}), R({"AUD-043", "AUD-047", "AUD-048"})},
        {"AUD-044", "33", Qt_("Nomina@TotalDeducciones"), R({"AUD-034", "AUD-036", "AUD-039", "AUD-044", "AUD-045"})},
        {"AUD-045", "33", F({"Deducciones@TotalOtrasDeducciones=380.00"}), R({"AUD-045", "AUD-056"})},
        {"AUD-046", "33", F({"OtroPago@Importe=140.00"}), R({"AUD-046"})},
        {"AUD-046", "33", Qt_("OtrosPagos") + F({"Nomina@TotalOtrosPagos=150.00"}), R({"AUD-046"})},
        // A zero total without its lines: a notice (see LaSeveridadDependeDelCaso).
        {"AUD-046", "33", SinOtrosPagos, R({"AUD-046"})},
        {"AUD-047", "33", F({"Percepciones@TotalGravado=5500.00"}), R({"AUD-047", "AUD-051"})},
        {"AUD-048", "33", F({"Percepcion[1]@ImporteGravado=4100.00"}), R({"AUD-048", "AUD-051"})},
        {"AUD-049", "33", F({"Percepciones@TotalSeparacionIndemnizacion=10.00"}), R({"AUD-043", "AUD-047", "AUD-049"})},
        {"AUD-050", "33", F({"Percepciones@TotalJubilacionPensionRetiro=10.00"}), R({"AUD-043", "AUD-047", "AUD-050"})},
        {"AUD-051", "33", F({"Percepcion[1]@ImporteGravado=4100.00", "Percepcion[1]@ImporteExento=100.00"}),
         R({"AUD-051", "AUD-052"})},
        {"AUD-053", "33", Qt_("Percepciones@TotalSueldos"), R({"AUD-043", "AUD-047", "AUD-048", "AUD-053"})},
        {"AUD-054", "33", F({"Deducciones@TotalImpuestosRetenidos=480.00"}), R({"AUD-045", "AUD-054"})},
        {"AUD-055", "33", F({"Deduccion[2]@TipoDeduccion=003"}), R({"AUD-055", "AUD-056"})},
        {"AUD-056", "33", Qt_("Deducciones@TotalOtrasDeducciones"), R({"AUD-045", "AUD-056"})},
        {"AUD-056", "33", SoloIsr, R({"AUD-056"})},
        {"AUD-057", "33",
         F({"Percepcion[5]@ImporteGravado=0.00", "Percepciones@TotalSueldos=5560.00",
            "Percepciones@TotalGravado=5180.00", "Nomina@TotalPercepciones=5560.00", "Comprobante@SubTotal=5710.00",
            "Comprobante@Total=4841.38", "Concepto@ValorUnitario=5710.00", "Concepto@Importe=5710.00"}),
         R({"AUD-057"})},
        {"AUD-058", "33",
         F({"Deduccion[3]@Importe=0.00", "Deducciones@TotalOtrasDeducciones=132.45", "Nomina@TotalDeducciones=618.62",
            "Comprobante@Descuento=618.62", "Comprobante@Total=5511.38", "Concepto@Descuento=618.62"}),
         R({"AUD-058"})},
        {"AUD-059", "33",
         F({"OtroPago@Importe=0.00", "Nomina@TotalOtrosPagos=0.00", "Comprobante@SubTotal=5980.00",
            "Comprobante@Total=5111.38", "Concepto@ValorUnitario=5980.00", "Concepto@Importe=5980.00"}),
         R({"AUD-059"})},
        {"AUD-060", "33", A("Percepcion[1]/nomina12:HorasExtra@Dias=1@TipoHoras=01@HorasExtra=1@ImportePagado=10.00"),
         R({"AUD-060"})},
        {"AUD-060", "33", F({"Percepcion[3]@TipoPercepcion=019"}), R({"AUD-060"})},
        {"AUD-061", "33", horas019 + F({"HorasExtra@ImportePagado=400.00"}), R({"AUD-061"})},
        {"AUD-062", "33", F({"Percepcion[3]@TipoPercepcion=014"}), R({"AUD-062"})},
        {"AUD-062", "33",
         incapacidad014
             + A("Incapacidades/nomina12:Incapacidad@DiasIncapacidad=1@TipoIncapacidad=01@ImporteMonetario=400.00"),
         R({"AUD-062"})},
        {"AUD-063", "33", F({"Deduccion[3]@TipoDeduccion=006"}), R({"AUD-063"})},
        {"AUD-064", "33", F({"Percepcion[3]@TipoPercepcion=022"}), R({"AUD-048", "AUD-049", "AUD-064"})},
        {"AUD-065", "33", F({"Percepcion[3]@TipoPercepcion=039"}), R({"AUD-048", "AUD-050", "AUD-065"})},
        {"AUD-066", "33",
         Convierte("039", "TotalJubilacionPensionRetiro")
             + A("Percepciones/nomina12:JubilacionPensionRetiro@TotalParcialidad=420.00@MontoDiario=14.00"
                 "@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00"),
         R({"AUD-066"})},
        {"AUD-067", "33",
         Convierte("044", "TotalJubilacionPensionRetiro")
             + A("Percepciones/nomina12:JubilacionPensionRetiro@TotalUnaExhibicion=420.00"
                 "@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00"),
         R({"AUD-067"})},
        {"AUD-068", "33",
         F({"Percepcion[3]@TipoPercepcion=039", "Percepcion[5]@TipoPercepcion=044", "Percepciones@TotalSueldos=5140.00",
            "Percepciones@TotalJubilacionPensionRetiro=840.00"})
             + A("Percepciones/nomina12:JubilacionPensionRetiro@TotalUnaExhibicion=420.00"
                 "@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00"),
         R({"AUD-068"})},
        {"AUD-069", "33", A("Percepcion[1]/nomina12:AccionesOTitulos@ValorMercado=1.00@PrecioAlOtorgarse=1.00"),
         R({"AUD-069"})},
        {"AUD-070", "33", F({"OtroPago@TipoOtroPago=002"}), R({"AUD-070", "AUD-084"})},
        {"AUD-071", "40", A("OtroPago[2]/nomina12:SubsidioAlEmpleo@SubsidioCausado=0.00"), R({"AUD-071"})},
        {"AUD-072", "33", F({"OtroPago@TipoOtroPago=004"}), R({"AUD-072"})},
        {"AUD-073", "33",
         F({"OtroPago@TipoOtroPago=004"})
             + A("OtroPago/nomina12:CompensacionSaldosAFavor@SaldoAFavor=100.00@Año=2017@RemanenteSalFav=200.00"),
         R({"AUD-073"})},
        {"AUD-074", "33",
         F({"OtroPago@TipoOtroPago=004"})
             + A("OtroPago/nomina12:CompensacionSaldosAFavor@SaldoAFavor=300.00@Año=2018@RemanenteSalFav=150.00"),
         R({"AUD-074"})},
        {"AUD-075", "33",
         F({"OtroPago@TipoOtroPago=004"})
             + A("OtroPago/nomina12:CompensacionSaldosAFavor@SaldoAFavor=300.00@Año=2015@RemanenteSalFav=150.00"),
         R({"AUD-075"})},
        {"AUD-076", "33",
         Convierte("022", "TotalSeparacionIndemnizacion")
             + A("Percepciones/nomina12:SeparacionIndemnizacion@TotalPagado=400.00@NumAñosServicio=1"
                 "@UltimoSueldoMensOrd=10000.00@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00"),
         R({"AUD-076"})},
        {"AUD-077", "33",
         Convierte("022", "TotalSeparacionIndemnizacion")
             + A("Percepciones/nomina12:SeparacionIndemnizacion@TotalPagado=420.00@NumAñosServicio=1"
                 "@UltimoSueldoMensOrd=10000.00@IngresoAcumulable=100.00@IngresoNoAcumulable=0.00"),
         R({"AUD-077"})},
        // Art. 95 splits the taxed part (300.00), not the whole payment.
        {"AUD-077", "33",
         SeparacionConExento
             + A("Percepciones/nomina12:SeparacionIndemnizacion@TotalPagado=420.00@NumAñosServicio=1"
                 "@UltimoSueldoMensOrd=200.00@IngresoAcumulable=200.00@IngresoNoAcumulable=220.00"),
         R({"AUD-077"})},
        {"AUD-078", "33",
         Convierte("039", "TotalJubilacionPensionRetiro")
             + A("Percepciones/nomina12:JubilacionPensionRetiro@TotalUnaExhibicion=400.00"
                 "@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00"),
         R({"AUD-078"})},
        {"AUD-079", "40",
         F({"OtroPago[1]@Importe=71.45", "Nomina@TotalOtrosPagos=221.45", "Comprobante@SubTotal=6761.45",
            "Comprobante@Total=5472.83", "Concepto@ValorUnitario=6761.45", "Concepto@Importe=6761.45",
            "SubsidioAlEmpleo@SubsidioCausado=70.00"}),
         R({"AUD-079", "AUD-084"})},
        {"AUD-080", "40", F({"SubsidioAlEmpleo@SubsidioCausado=500.00"}), R({"AUD-080"})},
        {"AUD-081", "40-2026", F({"SubsidioAlEmpleo@SubsidioCausado=300.00"}), R({"AUD-081", "AUD-085"})},
        {"AUD-082", "33", Fecha2021, R({"AUD-082"})},
        {"AUD-083", "40", F({"Receptor[2]@TipoRegimen=03"}), R({"AUD-083", "AUD-090"})},
        {"AUD-084", "40",
         F({"OtroPago[1]@Importe=71.45", "Nomina@TotalOtrosPagos=221.45", "Comprobante@SubTotal=6761.45",
            "Comprobante@Total=5472.83", "Concepto@ValorUnitario=6761.45", "Concepto@Importe=6761.45"}),
         R({"AUD-084"})},
        {"AUD-086", "40-2026", F({"Percepcion[4]@TipoPercepcion=038"}), R({"AUD-086"})},
        {"AUD-087", "33", F({"Receptor[2]@TipoRegimen=09"}), R({"AUD-087"})},
        {"AUD-088", "33", F({"Receptor[2]@TipoContrato=09"}), R({"AUD-088", "AUD-094"})},
        // 13 entered the catalogue on 2018-10-15, after this receipt.
        {"AUD-089", "33", F({"Receptor[2]@TipoRegimen=13"}), R({"AUD-087", "AUD-089", "AUD-133"})},
        {"AUD-090", "33", F({"Receptor[2]@TipoRegimen=03"}), R({"AUD-090"})},
        {"AUD-091", "33", F({"Emisor[2]@Curp=GOMA850312MJCMRN05"}), R({"AUD-091"})},
        // t_RFC collapses whitespace: a company's RFC with a blank is still 12 characters.
        {"AUD-091", "33", F({"Emisor@Rfc= MLC090415KR9", "Emisor[2]@Curp=GOMA850312MJCMRN05"}), R({"AUD-091"})},
        {"AUD-092", "33", F({"Emisor@Rfc=GOMA850312JD2"}), R({"AUD-092", "AUD-143"})},
        {"AUD-093", "33", Qt_("Emisor[2]@RegistroPatronal"), R({"AUD-093"})},
        {"AUD-094", "33", F({"Receptor[2]@TipoContrato=09", "Receptor[2]@TipoRegimen=09"}), R({"AUD-094"})},
        {"AUD-095", "33", Qt_("Receptor[2]@RiesgoPuesto"), R({"AUD-095"})},
        {"AUD-096", "33", A("Emisor[2]/nomina12:EntidadSNCF@OrigenRecurso=IM"), R({"AUD-096"})},
        {"AUD-097", "33", A("Emisor[2]/nomina12:EntidadSNCF@OrigenRecurso=IP@MontoRecursoPropio=10.00"),
         R({"AUD-097"})},
        {"AUD-098", "33", A("Emisor[2]/nomina12:EntidadSNCF@OrigenRecurso=IM@MontoRecursoPropio=7000.00"),
         R({"AUD-098"})},
        {"AUD-099", "33", A("Receptor[2]/nomina12:SubContratacion@RfcLabora=MLC090415KR9@PorcentajeTiempo=50.000"),
         R({"AUD-099"})},
        {"AUD-100", "33", F({"Receptor[2]@CuentaBancaria=002180000118359710"}), R({"AUD-100"})},
        {"AUD-101", "33", Qt_("Receptor[2]@Banco"), R({"AUD-101"})},
        {"AUD-102", "33", F({"Receptor[2]@Banco=099"}), R({"AUD-102"})},
        {"AUD-102", "40", F({"Receptor[2]@Banco=699"}), R({"AUD-102"})},
        {"AUD-102", "33", F({"Receptor[2]@CuentaBancaria=999180000118359713"}) + Qt_("Receptor[2]@Banco"),
         R({"AUD-102"})},
        {"AUD-103", "33", F({"Receptor[2]@PeriodicidadPago=99"}), R({"AUD-103"})},
        {"AUD-104", "33", F({"Nomina@TipoNomina=E"}), R({"AUD-104"})},
        {"AUD-105", "33", {QStringLiteral("--fecha-inicial"), QStringLiteral("2018-03-20")}, R({"AUD-105"})},
        {"AUD-105", "11", F({"Nomina@FechaInicialPago=2018-03-20"}), R({"AUD-105"})},
        {"AUD-106", "33", F({"Receptor[2]@FechaInicioRelLaboral=2018-03-20"}), R({"AUD-106", "AUD-107"})},
        {"AUD-107", "33", F({"Receptor[2]@Antigüedad=P400W"}), R({"AUD-107"})},
        {"AUD-108", "33", F({"Receptor[2]@Antigüedad=P5Y8M20D"}), R({"AUD-108"})},
        {"AUD-109", "33", F({"Receptor[2]@Antigüedad=P297"}), R({"AUD-109"})},
        {"AUD-110", "33", F({"Nomina@NumDiasPagados=0"}), R({"AUD-110"})},
        {"AUD-111", "33", F({"Nomina@NumDiasPagados=16"}), R({"AUD-111"})},
        {"AUD-112", "33", F({"Receptor[2]@PeriodicidadPago=02"}), R({"AUD-112"})},
        {"AUD-113", "33", {QStringLiteral("--fecha-pago"), QStringLiteral("2018-02-30")}, R({"AUD-113"})},
        {"AUD-113", "11", F({"Nomina@FechaPago=2018-02-30"}), R({"AUD-113"})},
        {"AUD-114", "33", F({"Emisor@Rfc=MLC090415KR"}), R({"AUD-114"})},
        {"AUD-115", "33", F({"Emisor@Rfc=MLC090415KR2"}), R({"AUD-115"})},
        {"AUD-116", "33", F({"Receptor[2]@Curp=GOMA850312MJCMRN0"}), R({"AUD-116"})},
        {"AUD-117", "33", F({"Receptor[2]@Curp=GOMA850312MJCMRN04"}), R({"AUD-117"})},
        {"AUD-118", "33", F({"Receptor[2]@Curp=GOMA850313MJCMRN06"}), R({"AUD-118"})},
        {"AUD-119", "33", F({"Receptor[2]@NumSeguridadSocial=04168A12343"}), R({"AUD-119"})},
        {"AUD-120", "33", F({"Receptor[2]@NumSeguridadSocial=04168512345"}), R({"AUD-120"})},
        {"AUD-121", "33", F({"Receptor[2]@CuentaBancaria=019283746"}), R({"AUD-121"})},
        {"AUD-122", "33", F({"Receptor[2]@CuentaBancaria=002180000118359711"}) + Qt_("Receptor[2]@Banco"),
         R({"AUD-122"})},
        {"AUD-122", "11", F({"Nomina@CLABE=002180000118359711"}), R({"AUD-122"})},
        {"AUD-123", "33", F({"Emisor[2]@RegistroPatronal=B551|0768108"}), R({"AUD-123"})},
        {"AUD-124", "33", F({"Percepcion[1]@Clave=01"}), R({"AUD-124"})},
        {"AUD-125", "33", F({"Percepcion[1]@ImporteGravado=4200.001"}), R({"AUD-125"})},
        {"AUD-126", "33", horas019 + F({"HorasExtra@Dias=0"}), R({"AUD-126"})},
        {"AUD-127", "33", F({"Receptor[2]@Sindicalizado=Si"}), R({"AUD-127"})},
        {"AUD-128", "33", F({"Receptor[2]@SalarioBaseCotApor=3000.00"}), R({"AUD-128"})},
        {"AUD-129", "33", F({"Nomina@TipoNomina=X"}), R({"AUD-129"})},
        {"AUD-130", "33", F({"Receptor[2]@PeriodicidadPago=11"}), R({"AUD-103", "AUD-130"})},
        {"AUD-131", "33", F({"Receptor[2]@TipoContrato=11"}), R({"AUD-131"})},
        {"AUD-132", "33", F({"Receptor[2]@TipoJornada=09"}), R({"AUD-132"})},
        {"AUD-133", "33", F({"Receptor[2]@TipoRegimen=14"}), R({"AUD-087", "AUD-133"})},
        {"AUD-134", "33", F({"Receptor[2]@RiesgoPuesto=6"}), R({"AUD-134"})},
        {"AUD-135", "33", F({"Receptor[2]@Banco=032"}), R({"AUD-135"})},
        {"AUD-136", "33", F({"Receptor[2]@ClaveEntFed=CMX"}), R({"AUD-136"})},
        {"AUD-137", "33", F({"Percepcion[5]@TipoPercepcion=057"}), R({"AUD-137"})},
        // A code outside the catalogue silences the rules that read the type (here AUD-060).
        {"AUD-137", "33",
         F({"Percepcion[3]@TipoPercepcion=19"})
             + A("Percepcion[3]/nomina12:HorasExtra@Dias=1@TipoHoras=01@HorasExtra=2@ImportePagado=420.00"),
         R({"AUD-137"})},
        {"AUD-138", "33", F({"Deduccion[3]@TipoDeduccion=107"}), R({"AUD-138"})},
        {"AUD-138", "33", F({"Deduccion[2]@TipoDeduccion=02"}), R({"AUD-138"})},
        {"AUD-139", "33",
         F({"OtroPago@TipoOtroPago=02"}) + A("OtroPago/nomina12:SubsidioAlEmpleo@SubsidioCausado=0.00"),
         R({"AUD-139"})},
        {"AUD-139", "33", F({"OtroPago@TipoOtroPago=006"}), R({"AUD-139"})},
        {"AUD-140", "33", horas019 + F({"HorasExtra@TipoHoras=04"}), R({"AUD-140"})},
        {"AUD-141", "33",
         incapacidad014
             + A("Incapacidades/nomina12:Incapacidad@DiasIncapacidad=1@TipoIncapacidad=05@ImporteMonetario=420.00"),
         R({"AUD-141"})},
        {"AUD-142", "33", A("Emisor[2]/nomina12:EntidadSNCF@OrigenRecurso=IX"), R({"AUD-142"})},
        {"AUD-143", "33", F({"Emisor@RegimenFiscal=612"}), R({"AUD-143"})},
        {"AUD-143", "33", F({"Emisor@RegimenFiscal=607"}), R({"AUD-143"})},
        {"AUD-144", "11", F({"Percepcion[1]@ImporteGravado=4100.00"}), R({"AUD-144"})},
        {"AUD-145", "11", F({"Deduccion[1]@ImporteGravado=130.00"}), R({"AUD-145", "AUD-147"})},
        {"AUD-146", "11", F({"Comprobante@subTotal=5648.50", "Comprobante@total=4779.88"}), R({"AUD-146"})},
        {"AUD-147", "11", F({"Comprobante@descuento=383.45", "Comprobante@total=4777.88"}), R({"AUD-147"})},
        {"AUD-148", "11", F({"Comprobante@total=4780.00"}), R({"AUD-148"})},
        {"AUD-148", "11", F({"Impuestos@totalImpuestosTrasladados=16.00"}), R({"AUD-148"})},
        {"AUD-149", "11", F({"Nomina@Antiguedad=400"}), R({"AUD-149"})},
        {"AUD-150", "11", F({"Nomina@CURP=GOMA850312"}), R({"AUD-150"})},
    };
}

// Equality of sets works both ways: a rule that keeps silent fails the row, and so does one that
// speaks without being named. A new rule that an old row happens to reach therefore breaks that
// row, and its id has to be added there if the finding is right. AUD-052 and AUD-085 have no row
// of their own; they are tested through the rows of AUD-051 and AUD-081.
TEST(Reglas, CadaCasoRompeSoloSusReglas)
{
    for (const Caso &c : Casos()) {
        const auto h = Audita(QString::fromLatin1(c.base), c.ediciones);
        // A failed row does not stop the loop, so one run shows all the rows a change has broken.
        // For a Total of -5,261.38 the set must be AUD-036, for not being 5,261.38, and AUD-040,
        // for being negative.
        EXPECT_EQ(Reglas(h), c.esperadas)
            << c.regla << " (base " << c.base << ", " << c.ediciones.join(QLatin1Char(' ')).toStdString() << "):\n"
            << Describe(h).toStdString();
    }
}

// Mended rows of the rules: each with no finding.
TEST(Reglas, LosCasosEnmendadosNoTienenHallazgos)
{
    // Counterparts of rows in Casos, a small step away from them, to show that the rule doesn't
    // fire too early. In AUD-077, 300.00 of the payment is taxed: with a last monthly salary of
    // 10,000.00 all of it is cumulative and 0.00 is not. In Casos the salary is 200.00, so 200.00
    // and 100.00 would be right and the declared 220.00 is the fault. In AUD-148 the 16.00 of tax
    // is matched in the total, 4,778.88 + 16.00 = 4,794.88.
    const std::vector<std::tuple<const char *, const char *, QStringList>> enmendados = {
        {"AUD-114", "33", F({"Emisor@Rfc= MLC090415KR9 ", "Receptor@Rfc=\tGOMA850312JD2"})},
        {"AUD-077", "33",
         SeparacionConExento
             + A("Percepciones/nomina12:SeparacionIndemnizacion@TotalPagado=420.00@NumAñosServicio=1"
                 "@UltimoSueldoMensOrd=10000.00@IngresoAcumulable=300.00@IngresoNoAcumulable=0.00")},
        {"AUD-148", "11", F({"Impuestos@totalImpuestosTrasladados=16.00", "Comprobante@total=4794.88"})},
        {"AUD-061", "33",
         F({"Percepcion[3]@TipoPercepcion=019"})
             + A("Percepcion[3]/nomina12:HorasExtra@Dias=1@TipoHoras=01@HorasExtra=2@ImportePagado=420.00")},
        {"AUD-062", "33",
         F({"Percepcion[3]@TipoPercepcion=014"}) + A("Nomina/nomina12:Incapacidades")
             + A("Incapacidades/nomina12:Incapacidad@DiasIncapacidad=1@TipoIncapacidad=01@ImporteMonetario=420.00")},
        {"AUD-076", "33",
         Convierte("022", "TotalSeparacionIndemnizacion")
             + A("Percepciones/nomina12:SeparacionIndemnizacion@TotalPagado=420.00@NumAñosServicio=1"
                 "@UltimoSueldoMensOrd=10000.00@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00")},
        {"AUD-066", "33",
         Convierte("039", "TotalJubilacionPensionRetiro")
             + A("Percepciones/nomina12:JubilacionPensionRetiro@TotalUnaExhibicion=420.00"
                 "@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00")},
        {"AUD-067", "33",
         Convierte("044", "TotalJubilacionPensionRetiro")
             + A("Percepciones/nomina12:JubilacionPensionRetiro@TotalParcialidad=420.00@MontoDiario=14.00"
                 "@IngresoAcumulable=420.00@IngresoNoAcumulable=0.00")},
        {"AUD-073", "33",
         F({"OtroPago@TipoOtroPago=004"})
             + A("OtroPago/nomina12:CompensacionSaldosAFavor@SaldoAFavor=300.00@Año=2017"
                 "@RemanenteSalFav=150.00")},
        {"AUD-099", "33", A("Receptor[2]/nomina12:SubContratacion@RfcLabora=MLC090415KR9@PorcentajeTiempo=100.000")},
        {"AUD-108", "33", F({"Receptor[2]@Antigüedad=P5Y8M13D"})},
    };
    for (const auto &[regla, base, ediciones] : enmendados) {
        const auto h = Audita(QString::fromLatin1(base), ediciones);
        // No rule at all may speak, not just the one in the label, so an edit here has to keep the
        // rest of the receipt consistent too.
        EXPECT_TRUE(h.empty()) << regla << ":\n" << Describe(h).toStdString();
    }
}

// The 2020 revision lets the employment subsidy carry 0.00: the same
// receipt is an error under the 2017 matrix and fine after.
TEST(Reglas, UnaReglaCambiaConLaRevision)
{
    // The voucher keeps its date of 2018, which puts it under the first set of rules.
    const auto antes = Audita(QStringLiteral("33"), SubsidioCero);
    // Has to be an ASSERT: front() on an empty vector is undefined, and this stops the test before
    // the next two lines read it.
    ASSERT_EQ(Reglas(antes), R({"AUD-059"})) << Describe(antes).toStdString();
    EXPECT_EQ(antes.front().conjunto, QStringLiteral("Matriz 2017"));
    EXPECT_EQ(antes.front().severidad, Severidad::Error);

    // The same edits with the two dates moved to 2021, so the date alone makes the difference
    // between the results. The subsidy node with 0.00 also keeps AUD-082 silent here.
    const auto despues = Audita(QStringLiteral("33"), SubsidioCero + Fecha2021);
    EXPECT_TRUE(despues.empty()) << Describe(despues).toStdString();

    // A finding under the revision names it.
    const auto b = Audita(QStringLiteral("33"), SubsidioCero + Fecha2021 + F({"Comprobante@Total=5000.00"}));
    // The right Total is 5,980.00 - 868.62 = 5,111.38, so 5,000.00 breaks the sum and nothing
    // else. AUD-036 exists under the 2017 matrix as well, so the name checked next comes from the
    // receipt's date and not from the rule.
    ASSERT_EQ(Reglas(b), R({"AUD-036"}));
    EXPECT_EQ(b.front().conjunto, QStringLiteral("Revisión B (2020)"));
}

// Findings whose weight depends on the case: a zero total written without
// its lines (the filling rules constrain a total when the lines exist), a
// bank code outside the 2017 catalogue on a voucher after 2022, a CLABE
// whose prefix names no bank.
TEST(Reglas, LaSeveridadDependeDelCaso)
{
    // Each case must leave exactly one finding, which takes some care. The CLABE that starts with
    // 999 ends in the check digit that belongs to it, 3, so AUD-122 stays silent, and Banco is
    // removed because giving it together with a CLABE is AUD-100. The two cases of TotalOtrosPagos
    // reach the same rule, and the amount decides: 0.00 is a notice and 150.00 an error.
    const std::vector<std::tuple<const char *, QStringList, Severidad, const char *>> casos = {
        {"33", SinOtrosPagos, Severidad::Aviso, "hay TotalOtrosPagos 0.00 y no hay nodo OtrosPagos"},
        {"33", Qt_("OtrosPagos") + F({"Nomina@TotalOtrosPagos=150.00"}), Severidad::Error,
         "hay TotalOtrosPagos 150.00 y no hay nodo OtrosPagos"},
        {"33", SoloIsr, Severidad::Aviso, "hay TotalOtrasDeducciones 0.00 y no hay deducciones distintas de 002"},
        {"33", F({"Receptor[2]@Banco=099"}), Severidad::Error, "Banco \"099\" no está en el catálogo c_Banco"},
        {"40", F({"Receptor[2]@Banco=699"}), Severidad::Aviso,
         "Banco \"699\" no está en el catálogo c_Banco (de 2017; puede faltarle un banco reciente)"},
        {"33", F({"Receptor[2]@CuentaBancaria=999180000118359713"}) + Qt_("Receptor[2]@Banco"), Severidad::Aviso,
         "la CLABE 999180000118359713 empieza con 999, que no es un banco del catálogo c_Banco"},
    };
    for (const auto &[base, ediciones, severidad, mensaje] : casos) {
        const auto h = Audita(QString::fromLatin1(base), ediciones);
        // Guards h[0] below. It also ends the whole test, so the cases after a failed one are not
        // tried until that one is mended.
        ASSERT_EQ(h.size(), 1u) << Describe(h).toStdString();
        EXPECT_EQ(h[0].severidad, severidad) << Describe(h).toStdString();
        // The full text is compared, accents and quotes included: rewording a message in the rules
        // means changing it here as well.
        EXPECT_EQ(h[0].mensaje, QString::fromUtf8(mensaje));
    }
}

// The finding of a structural fault names the rules it silences.
TEST(Reglas, LaFallaDeEstructuraDiceQueReglasOmite)
{
    // Without the Nomina node the six voucher sums have nothing to be compared with. They must
    // keep silent and be named in the one finding left; otherwise the user would see six false
    // differences, or would not learn that those checks were not made.
    auto h = Audita(QStringLiteral("33"), Qt_("Nomina"));
    ASSERT_EQ(h.size(), 1u) << Describe(h).toStdString();
    // The list is part of the expected text, so a new rule that depends on the payroll in this way
    // changes this message.
    EXPECT_EQ(h[0].mensaje, QStringLiteral("TipoDeComprobante es \"N\" y no hay complemento de nómina; se omiten las "
                                           "reglas que dependen de la nómina (AUD-033, AUD-034, AUD-036, AUD-037, "
                                           "AUD-038, AUD-039)"));
    // A valid but different type in this line, 003, gives AUD-055 and AUD-056 in the table of
    // cases. With "02", which is no type of the catalogue, those two must not guess: the finding
    // is the code itself, and the rules that read the type are listed as left out.
    h = Audita(QStringLiteral("33"), F({"Deduccion[2]@TipoDeduccion=02"}));
    ASSERT_EQ(h.size(), 1u) << Describe(h).toStdString();
    EXPECT_EQ(h[0].mensaje, QStringLiteral("TipoDeduccion \"02\" no está en el catálogo; se omiten las reglas que "
                                           "dependen de TipoDeduccion (AUD-054, AUD-055, AUD-056, AUD-063)"));
}

// The wording of a finding: an absent value is missing, counts agree with
// their nouns, whole days show no decimals.
TEST(Reglas, LaRedaccionDeLosHallazgos)
{
    // Each receipt gives a single finding so that its wording can be read from h[0]. In the last
    // one 7.5 days are within the 15 of the period, so the rule on the period (AUD-111) keeps
    // quiet and the one on the weekly limit of 7 speaks. The 7.5 keeps its decimal while 16 and 7
    // are written without any.
    const std::vector<std::pair<QStringList, const char *>> casos = {
        {Qt_("Comprobante@MetodoPago"), "falta MetodoPago; debe ser \"PUE\""},
        {F({"Receptor[2]@NumSeguridadSocial=1"}), "NumSeguridadSocial \"1\" tiene 1 dígito; el del IMSS tiene 11"},
        {F({"Nomina@NumDiasPagados=16"}), "NumDiasPagados 16 pasa de los 15 días del periodo"},
        {F({"Nomina@NumDiasPagados=7.5", "Receptor[2]@PeriodicidadPago=02"}),
         "NumDiasPagados 7.5 pasa de 7 días para PeriodicidadPago 02"},
    };
    for (const auto &[ediciones, mensaje] : casos) {
        const auto h = Audita(QStringLiteral("33"), ediciones);
        ASSERT_EQ(h.size(), 1u) << Describe(h).toStdString();
        EXPECT_EQ(h[0].mensaje, QString::fromUtf8(mensaje));
    }
}

// The rules run from AUD-001 to the last one with no gap and no id twice.
TEST(Reglas, LosIdsVanSinHuecosNiRepetidos)
{
    // Position and number are tied: the rule at index 0 is AUD-001, the one at index 9 is AUD-010.
    // This also fixes the order of the list, so a new rule goes at the end with the next number,
    // and taking one out of the middle makes all the later ones fail.
    const auto reglas = ReglasImplementadas();
    // With an empty list the loop would check nothing and the test would pass.
    ASSERT_FALSE(reglas.empty());
    for (size_t i = 0; i < reglas.size(); ++i)
        EXPECT_EQ(reglas[i].id, QStringLiteral("AUD-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
}

// Every source tag a rule names is in the legend of `vexilo auditar --reglas`.
TEST(Reglas, CadaFuenteTieneSuLeyenda)
{
    std::set<QString> leyenda;
    for (const FuenteRegla &f : FuentesReglas())
        leyenda.insert(f.etiqueta);
    // Matches a pair of brackets with what is between them up to the first closing one, so "[a]
    // [b]" gives two tags and not one long one. The brackets stay in the captured text, and the
    // legend's tags have to be written with them to be found.
    static const QRegularExpression etiqueta(QStringLiteral("\\[[^]]+\\]"));
    // A rule's source can hold several tags and each is looked up. A source with no tag in
    // brackets passes unseen, since there is nothing to match.
    for (const DescripcionRegla &r : ReglasImplementadas()) {
        for (const QRegularExpressionMatch &m : etiqueta.globalMatch(r.fuente))
            EXPECT_TRUE(leyenda.count(m.captured())) << r.id.toStdString() << " " << m.captured().toStdString();
    }
}

// The values have their own fields besides the message, so that they can be shown or compared
// without taking the sentence apart. The difference is given without a sign: 5,300.00 - 5,261.38 =
// 38.62.
TEST(Reglas, ElHallazgoDiceEsperadoEncontradoYDiferencia)
{
    const auto h = Audita(QStringLiteral("33"), F({"Comprobante@Total=5300.00"}));
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].mensaje, QStringLiteral("Total 5,300.00; percepciones + otros pagos − deducciones = 5,261.38 "
                                           "(diferencia 38.62)"));
    // The expected side is the sum worked out from the payroll, 5,980.00 + 150.00 - 868.62, and
    // the found side is what the voucher says. Both are text with thousands separators and two
    // decimals, the same as in the message, and not numbers to calculate with.
    EXPECT_EQ(h[0].esperado, QStringLiteral("5,261.38"));
    EXPECT_EQ(h[0].encontrado, QStringLiteral("5,300.00"));
    // Within a cent is equal.
    EXPECT_TRUE(Audita(QStringLiteral("33"), F({"Comprobante@Total=5261.39"})).empty());
    // 5,261.39 is one cent from 5,261.38 and passes; 5,261.40 is two cents away and must be found.
    // The two checks together fix the edge of the tolerance, so widening it by a cent would be
    // noticed here.
    EXPECT_EQ(Reglas(Audita(QStringLiteral("33"), F({"Comprobante@Total=5261.40"}))), R({"AUD-036"}));
}

}  // namespace
