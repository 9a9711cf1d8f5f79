/*
 * Checks the printable pages line by line: first the helpers that cut long texts, take the cents
 * and name the periodicity, then the receipt, then whole pages against reviewed files. The receipt
 * tests start from the record that Recibo builds, change the few fields or options they care
 * about, and render it through Pagina into a list of lines. ParteInferior cuts out of that list
 * the area below the net amount, whose wrappers depend on what the record holds. The whole-page
 * tests take their data from XML samples through Lee instead. Many checks rely on exact text or on
 * the position of a line, so a change in the markup shows up here.
 */
#include "presentation/HtmlReciboPDF.h"

#include "Paginas.h"
#include "Utilidades.h"
#include "cfdi/CadenaOriginal.h"
#include "cfdi/SacaDatosXML.h"
#include "presentation/FormatoImporte.h"
#include "shell/Catalogos.h"
#include "shell/Configuracion.h"

#include <gtest/gtest.h>

#include <memory>

using paginas::ContieneBloque;

namespace {

// ---- PartirTexto ----------------------------------------------------------------

struct CasoPartir
{
    // largo is the length of the text to cut and ancho the width asked for, both in characters
    // before escaping.
    const char *nombre;
    int largo;
    int ancho;
    std::vector<int> piezas;  // lengths of the five pieces
};

class PartirTextoCasos : public testing::TestWithParam<CasoPartir>
{
};

TEST_P(PartirTextoCasos, PiezasYCuatroSaltos)
{
    const CasoPartir &c = GetParam();
    QString texto;
    // The letters run in a cycle from A to Z, so a piece that is lost, repeated or out of order
    // would show when the pieces are joined again.
    for (int i = 0; i < c.largo; ++i)
        texto += QChar(u'A' + i % 26);
    // There are four breaks whatever the length, so the split must give five pieces, the unused
    // ones empty.
    const QStringList piezas = PartirTexto(texto, c.ancho).split(QStringLiteral("<br>"));
    ASSERT_EQ(piezas.size(), 5);
    std::vector<int> largos;
    for (const QString &p : piezas)
        largos.push_back(int(p.size()));
    EXPECT_EQ(largos, c.piezas);
    EXPECT_EQ(piezas.join(QString()), texto);
}

// The first four pieces take at most the width and the fifth takes all that remains, even if it is
// wider. With 700 characters at 108, four pieces use 432 and the last holds 268. With 344 at 105,
// three use 315, the fourth holds 29 and the fifth is empty.
INSTANTIATE_TEST_SUITE_P(Tabla, PartirTextoCasos,
                         testing::Values(CasoPartir{"sello_344_en_105", 344, 105, {105, 105, 105, 29, 0}},
                                         CasoPartir{"sello_344_en_90", 344, 90, {90, 90, 90, 74, 0}},
                                         CasoPartir{"cadena_700_en_108", 700, 108, {108, 108, 108, 108, 268}},
                                         CasoPartir{"corto", 10, 105, {10, 0, 0, 0, 0}},
                                         CasoPartir{"justo_un_ancho", 105, 105, {105, 0, 0, 0, 0}},
                                         CasoPartir{"dos_anchos", 210, 105, {105, 105, 0, 0, 0}},
                                         CasoPartir{"dos_anchos_y_uno", 211, 105, {105, 105, 1, 0, 0}},
                                         CasoPartir{"vacio", 0, 105, {0, 0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<CasoPartir> &i) { return std::string(i.param.nombre); });

TEST(PartirTexto, EscapaCadaPiezaDespuesDelCorte)
{
    // The cut counts the raw characters: "&" is one, never half an entity.
    EXPECT_EQ(PartirTexto(QStringLiteral("ab&cd"), 3), QStringLiteral("ab&amp;<br>cd<br><br><br>"));
}

// ---- Cents and periodicity ----------------------------------------------------

TEST(CentavosNeto, RedondeoAlCentavoConMitadesAlPar)
{
    // Halves go to the even cent: 0.125 is 12.5 cents and gives 12, 0.375 is 37.5 and gives 38.
    // This differs from FormatoImporte, which writes 0.125 as 0.13. A carry leaves no cents, as
    // 99.999 becomes 100.00 and gives 0, and the sign is dropped, so -12.34 gives 34.
    const std::pair<double, int> casos[] = {{1234.56, 56}, {1000.05, 5}, {99.999, 0}, {0.125, 12},
                                            {0.375, 38},   {-12.34, 34}, {0, 0},      {7, 0}};
    for (const auto &[neto, centavos] : casos)
        EXPECT_EQ(CentavosNeto(neto), centavos) << neto;
}

TEST(NombrePeriodicidad, CodigosDelCatalogo)
{
    // A code outside the table gives an empty name and no error. The match is on the whole text,
    // so "4" without its leading zero is not "04".
    const std::pair<const char *, const char *> casos[] = {{"01", "Diario"},
                                                           {"02", "Semanal"},
                                                           {"03", "Catorcenal"},
                                                           {"04", "Quincenal"},
                                                           {"05", "Mensual"},
                                                           {"06", "Bimestral"},
                                                           {"07", "Unidad_obra"},
                                                           {"08", "Comision"},
                                                           {"09", "Precio_alzado"},
                                                           {"99", ""},
                                                           {"4", ""},
                                                           {"", ""}};
    for (const auto &[codigo, nombre] : casos)
        EXPECT_EQ(NombrePeriodicidad(QLatin1String(codigo)).toStdString(), nombre) << codigo;
}

// ---- The receipt ----------------------------------------------------------------

const QString Qr = QStringLiteral("<td><img src=\"/x/r.jpg\" width=\"120\" height=\"120\"></td>");
// These constants are lines of the page exactly as printed. The comparisons are on whole lines, so
// the spaces and quotes inside them count.
const QString Vacia = QStringLiteral("<tr><td></td></tr>");
const QString Separa = QStringLiteral("<tr></tr><tr></tr>");
const QString AbreOpciones = QStringLiteral("<td></td><td colspan=4 align=\"right\">");
const QString TablaOpciones = QStringLiteral("<table border=0 width=90%>");

// The smallest record that the tests share. Its single perception of 1234.56, with no deductions,
// makes the net amount 1234.56, which the amount in words relies on. The incapacity, overtime and
// other payment lists stay empty, so a test adds just the ones it needs.
std::unique_ptr<DatosCfdi> Recibo(const char *version = "3.3")
{
    auto d = std::make_unique<DatosCfdi>();
    d->Version = QLatin1String(version);
    d->EsNomina = true;
    d->UUID = QStringLiteral("6F1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B");
    d->Nombre_Emisor = QStringLiteral("Empresa Ejemplo SA de CV");
    d->Domicilio_Emisor = QStringLiteral("Av. Juárez 10");
    d->RFC_Emisor = QStringLiteral("EEJ010101AB1");
    d->Nombre = QStringLiteral("Juan Pérez García");
    d->RFC_Receptor = QStringLiteral("PEGJ800101XY2");
    d->Periodicidad = QStringLiteral("04");
    d->SalarioBaseCotApor = QStringLiteral("350.25");
    d->SalarioDiarioIntegrado = QStringLiteral("366.80");
    d->FechaInicioRelLaboral = QStringLiteral("2015-02-01");
    d->RegimenFiscal = QStringLiteral("601");
    d->FormaPago = QStringLiteral("99");
    d->MetodoPago = QStringLiteral("PUE");
    d->PercepcionesPorTipo[1] = {1234.56, 0};
    return d;
}

// The image path is the one inside the Qr constant; change both together or the comparisons with
// that line fail.
EntradaImpresion Entrada(const DatosCfdi &d)
{
    return EntradaImpresion::DelRegistro(d, QStringLiteral("/x/r.jpg"), QStringLiteral("||1.1|UUID|"));
}

QStringList Pagina(DatosCfdi &d, const OpcionesPdf &op = {}, EntradaImpresion e = {})
{
    // An empty rutaQR means that the caller passed no input of its own, and the standard one is
    // used. A test that changes the input must therefore start from Entrada and keep the path, or
    // its changes are replaced here.
    if (e.rutaQR.isEmpty())
        e = Entrada(d);
    QStringList l;
    // The catalogues are empty, so these pages do not depend on catalogue files.
    HtmlReciboPDF(d, e, op, Catalogos(), l);
    return l;
}

// The lines between the net row and the closing rows of the main table.
QStringList ParteInferior(const QStringList &l)
{
    const qsizetype neto =
        l.indexOf(QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>Neto:&nbsp;</td>"));
    const qsizetype cierre = l.indexOf(QStringLiteral(
        "<td colspan=6 bgcolor=\"#e2e9ee\"><b>ESTE DOCUMENTO ES UNA REPRESENTACION IMPRESA DE UN CFDI</b></td>"));
    // An empty list tells the caller that one of the two landmarks is not on the page.
    if (neto < 0 || cierre < 0)
        return {};
    // After CellE(neto) and "</tr>"; before "<tr><td></td></tr>" twice and "<tr>".
    return l.mid(neto + 3, cierre - 3 - (neto + 3));
}

struct CasoInferior
{
    const char *nombre;
    bool U, I, H, O, Opt;
};

class ParteInferiorCasos : public testing::TestWithParam<CasoInferior>
{
};

// The QR and options area by the five flags: which wrappers open and close.
TEST_P(ParteInferiorCasos, EnvolturasSegunBanderas)
{
    const CasoInferior &c = GetParam();
    auto d = Recibo();
    if (c.I)
        d->Incapacidades = {{QStringLiteral("3"), QStringLiteral("02"), QStringLiteral("420.00")}};
    if (c.H)
        d->HorasExtras = {{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("250.50")}};
    if (c.O)
        d->OtrosPagos = {
            {QStringLiteral("002"), QStringLiteral("OP01"), QStringLiteral("Subsidio"), QStringLiteral("0.00")}};
    OpcionesPdf op;
    op.PdfMetodoPago = c.Opt;
    EntradaImpresion e = Entrada(*d);
    // The UUID is cleared in the print input and not in the record, since that is the copy this
    // area of the page depends on.
    if (!c.U)
        e.UUID.clear();
    const QStringList parte = ParteInferior(Pagina(*d, op, e));
    // Without this stop, a landmark that was not found would show up below as a confusing
    // difference in the wrappers.
    ASSERT_FALSE(parte.isEmpty());

    QStringList esperado;
    // The two separators and the opening row come with the UUID or with any of the three lists;
    // the option alone does not bring them.
    if (c.U || c.I || c.H || c.O)
        esperado << Separa << Separa << QStringLiteral("<tr>");
    esperado << Qr;
    // The nested table beside the QR holds both the lists and the options, so any one of them is
    // enough to open it.
    const bool tabla = c.I || c.H || c.O || c.Opt;
    if (tabla)
        esperado << AbreOpciones << TablaOpciones;
    // Only the beginning and the end of the area are compared, because the rows between them vary
    // with the flags.
    EXPECT_EQ(parte.mid(0, esperado.size()), esperado);
    QStringList final;
    if (tabla)
        final << QStringLiteral("</table></td>");
    if (c.U || tabla)
        final << QStringLiteral("</tr>");
    // With no flag set, final is empty and this comparison holds by itself.
    EXPECT_EQ(parte.mid(parte.size() - final.size()), final);
    // Comparing with the flag checks both ways: the row is there when asked for and absent when
    // not.
    EXPECT_EQ(parte.contains(QStringLiteral("<td colspan=2 align=right>Metodo de pago: </td>")), c.Opt);
    EXPECT_EQ(
        parte.contains(QStringLiteral("<td bgcolor=\"#e2e9ee\" colspan=4 align=center><b>Incapacidades</b></td>")),
        c.I);
    EXPECT_EQ(parte.contains(QStringLiteral("<td bgcolor=\"#e2e9ee\" colspan=4 align=center><b>Horas Extras</b></td>")),
              c.H);
    EXPECT_EQ(parte.contains(QStringLiteral("<td bgcolor=\"#e2e9ee\" colspan=4 align=center><b>Otros Pagos</b></td>")),
              c.O);
}

// The cases take each section alone or in company, with and without the UUID, rather than all 32
// combinations.
INSTANTIATE_TEST_SUITE_P(Tabla, ParteInferiorCasos,
                         testing::Values(CasoInferior{"solo_timbre", true, false, false, false, false},
                                         CasoInferior{"sin_timbre_ni_nada", false, false, false, false, false},
                                         CasoInferior{"sin_timbre_con_opciones", false, false, false, false, true},
                                         CasoInferior{"incapacidad", true, true, false, false, false},
                                         CasoInferior{"horas_sin_timbre", false, false, true, false, false},
                                         CasoInferior{"otros_pagos_y_opciones", true, false, false, true, true},
                                         CasoInferior{"todo", true, true, true, true, true}),
                         [](const testing::TestParamInfo<CasoInferior> &i) { return std::string(i.param.nombre); });

TEST(HtmlReciboPDF, SinOpcionesLaParteInferiorEsSoloElQr)
{
    auto d = Recibo();
    // Compares the whole area and not just its ends, so an unexpected line between the QR and the
    // closing of the row fails here.
    EXPECT_EQ(ParteInferior(Pagina(*d)),
              (QStringList{Separa, Separa, QStringLiteral("<tr>"), Qr, QStringLiteral("</tr>")}));
}

TEST(HtmlReciboPDF, CantidadConLetraConDosBlancosAntesDePesos)
{
    auto d = Recibo();
    OpcionesPdf op;
    // The net of 1234.56 is split in two: the whole pesos are spelled out and the cents go as
    // 56/100. The two blanks before "pesos" are part of the expected text.
    op.PdfCantidadLetra = true;
    EXPECT_TRUE(ContieneBloque(
        Pagina(*d, op),
        {QStringLiteral("<tr>"),
         QStringLiteral("<td colspan=2 align=right>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Neto recibido: </td>"),
         QStringLiteral("<td colspan=2 bgcolor=\"#f5f7f9\" align=left><b>Un Mil Doscientos Treinta y Cuatro  pesos "
                        "56/100</b></td>"),
         QStringLiteral("</tr>")}));
}

// bandera is a pointer to a member of OpcionesPdf, which lets one test body turn on a different
// option in each case.
struct CasoOpcion
{
    const char *nombre;
    bool OpcionesPdf::*bandera;
    const char *linea;  // a line the option adds (3.3 receipt)
};

class OpcionesCasos : public testing::TestWithParam<CasoOpcion>
{
};

TEST_P(OpcionesCasos, CadaCasillaAnadeSuRenglon)
{
    const CasoOpcion &c = GetParam();
    auto d = Recibo();
    const QString linea = QString::fromUtf8(c.linea);
    // The line must be missing first; otherwise finding it later would not prove that the option
    // added it.
    EXPECT_FALSE(Pagina(*d).contains(linea));
    OpcionesPdf op;
    op.*(c.bandera) = true;
    EXPECT_TRUE(Pagina(*d, op).contains(linea)) << c.linea;
}

// The values 601, PUE, 350.25, 366.80 and 2015-02-01 are the ones set in Recibo, so a change there
// must be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Tabla, OpcionesCasos,
    testing::Values(
        CasoOpcion{"regimen", &OpcionesPdf::PdfRegimen, "<td colspan=2 bgcolor=\"#f5f7f9\" align=left>601</td>"},
        CasoOpcion{"forma_pago", &OpcionesPdf::PdfFormaPago, "<td colspan=2 align=right>Forma de pago: </td>"},
        CasoOpcion{"metodo_pago", &OpcionesPdf::PdfMetodoPago, "<td colspan=2 bgcolor=\"#f5f7f9\" align=left>PUE</td>"},
        CasoOpcion{"salario_base", &OpcionesPdf::PdfSalarioBase, "<td align=left>350.25</td>"},
        CasoOpcion{"sdi", &OpcionesPdf::PdfSDI, "<td align=left>366.80</td>"},
        CasoOpcion{"inicio_relacion", &OpcionesPdf::PdfFecIniRel,
                   "<td bgcolor=\"#f5f7f9\" align=right><b>2015-02-01</b></td>"}),
    [](const testing::TestParamInfo<CasoOpcion> &i) { return std::string(i.param.nombre); });

TEST(HtmlReciboPDF, Cfdi32UsaSusEtiquetasYNoMuestraInicioDeRelacion)
{
    auto d = Recibo("3.2");
    OpcionesPdf op;
    // The three options are on and the record has its start date, so the date's absence below is
    // due to version 3.2 alone. The cells it would fill stay empty in the net row.
    op.PdfSalarioBase = op.PdfSDI = op.PdfFecIniRel = true;
    const QStringList l = Pagina(*d, op);
    EXPECT_TRUE(l.contains(QStringLiteral("<td align=right>S.B.C.:</td>")));
    EXPECT_TRUE(l.contains(QStringLiteral("<td align=right>S.D.I:</td>")));
    EXPECT_FALSE(l.join(QString()).contains(QStringLiteral("2015-02-01")));
    EXPECT_TRUE(
        ContieneBloque(l, {QStringLiteral("<tr>"), QStringLiteral("<td></td><td></td>"), QStringLiteral("<td></td>"),
                           QStringLiteral("<td></td>"),
                           QStringLiteral("<td bgcolor=\"#f5f7f9\" width=\"25%\" align=right>Neto:&nbsp;</td>")}));
}

// An unknown periodicity does not fail the page: the code is printed with its dash and nothing
// after it.
TEST(HtmlReciboPDF, PeriodicidadFueraDelCatalogo)
{
    auto d = Recibo();
    d->Periodicidad = QStringLiteral("99");
    EXPECT_TRUE(Pagina(*d).contains(QStringLiteral("<td align=right>N&oacute;mina:</td><td align=left>99 - </td>")));
}

TEST(HtmlReciboPDF, NombreDelArchivoDeOpcionesReemplazaAlEmisorYQuitaElPie)
{
    auto d = Recibo();
    OpcionesPdf op;
    // The name from the options is escaped like the values from the XML, so its angle brackets
    // appear as text.
    op.PdfNombre = QStringLiteral("Otra <Razón> Social");
    op.PdfCalle = QStringLiteral("Calle 1");
    op.PdfRfc = QStringLiteral("OTR010101AAA");
    const QStringList l = Pagina(*d, op);
    EXPECT_TRUE(l.contains(QStringLiteral("<td colspan=5 align=\"left\"><b>Otra &lt;Razón&gt; Social</b></td>")));
    EXPECT_TRUE(l.contains(QStringLiteral("<td colspan=5 align=\"left\">Calle 1</td>")));
    EXPECT_TRUE(l.contains(QStringLiteral("<td colspan=2 align=\"left\">OTR010101AAA</td>")));
    // The search runs over the joined page, so the text is found wherever it might appear and not
    // only in the footer.
    EXPECT_FALSE(l.join(QString()).contains(QStringLiteral("Impreso con")));
    // The footer row stays, empty.
    EXPECT_EQ(l.mid(l.size() - 6),
              (QStringList{QStringLiteral("<font size=2>"), Vacia, QStringLiteral("<tr>"), QStringLiteral("</tr>"),
                           QStringLiteral("</table>"), QStringLiteral("</body></html>")}));
}

TEST(HtmlReciboPDF, LogoConSuAlineacionYMedidasEscapadas)
{
    auto d = Recibo();
    OpcionesPdf op;
    // An unescaped quote in the path would end the src attribute early and break the tag.
    op.LogoArchivo = QStringLiteral("/logos/a\"b.png");
    op.LogoAlinea = QStringLiteral("right");
    op.LogoAncho = QStringLiteral("80");
    op.LogoAltura = QStringLiteral("40");
    const QStringList l = Pagina(*d, op);
    EXPECT_EQ(l.mid(3, 4),
              (QStringList{QStringLiteral("<tr>"), QStringLiteral("<td colspan=6 align=\"right\">"),
                           QStringLiteral("<img src=\"/logos/a&quot;b.png\" width=\"80\" height=\"40\"/></td>"),
                           QStringLiteral("</tr>")}));
    // Without a logo the title row follows the head directly.
    EXPECT_EQ(Pagina(*d).at(3), QStringLiteral("<tr>"));
    EXPECT_TRUE(Pagina(*d).at(4).startsWith(QStringLiteral("<td colspan=3")));
}

TEST(HtmlReciboPDF, ValoresDelXmlVanEscapados)
{
    auto d = Recibo();
    d->Nombre = QStringLiteral("<script>x</script> & Cía");
    d->Puesto = QStringLiteral("\"Jefe\"");
    d->Serie = QStringLiteral("A<");
    const QString pagina = Pagina(*d).join(QLatin1Char('\n'));
    // The raw tag must not appear anywhere on the page, while the checks after it look for the
    // escaped form of each value.
    EXPECT_FALSE(pagina.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp; Cía")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("&quot;Jefe&quot;")));
    // The record has no folio here, and the serie is printed with no blank left after it.
    EXPECT_TRUE(pagina.contains(QStringLiteral("<b>Serie Folio: A&lt;</b>")));
}

// Serie and folio share one unbreakable text; without either the cell is
// blank, not an empty grey bar.
TEST(HtmlReciboPDF, SerieYFolio)
{
    auto d = Recibo();
    d->Serie = QStringLiteral("H");
    d->Folio = QStringLiteral("11541");
    EXPECT_TRUE(Pagina(*d).contains(
        QStringLiteral("<td colspan=3 bgcolor=\"#e2e9ee\" align=\"center\"><b>Serie Folio: H 11541</b></td>")));
    d->Serie.clear();
    d->Folio.clear();
    const QStringList l = Pagina(*d);
    EXPECT_EQ(l.at(4), QStringLiteral("<td colspan=3>&nbsp;</td>"));
    EXPECT_FALSE(l.join(QString()).contains(QStringLiteral("Serie Folio")));
}

TEST(HtmlReciboPDF, OtrosPagosNoNumericoNoEscribeNada)
{
    auto d = Recibo();
    d->Otros_Pagos = QStringLiteral("abc");
    // The list starts with a line of its own so that the test can tell "nothing added" from "list
    // cleared" when the page fails.
    QStringList l{QStringLiteral("previa")};
    EXPECT_THROW(HtmlReciboPDF(*d, Entrada(*d), {}, Catalogos(), l), ErrorImporte);
    EXPECT_EQ(l, QStringList{QStringLiteral("previa")});
}

// ---- Whole pages against reviewed files -------------------------------------------

std::unique_ptr<DatosCfdi> Lee(const char *nombre, QString &cadenaTFD)
{
    auto d = std::make_unique<DatosCfdi>();
    XML1 doc;
    // The order matters: the file is loaded first, then the data are taken from the document, and
    // the chain is taken last from that same document and record.
    doc.cargaArchivo(pruebas::Fuente(QStringLiteral("tests/datos/presentation/") + QLatin1String(nombre)));
    SacaDatosXML(doc, *d);
    SacaCadena2XML(doc, *d, cadenaTFD);
    return d;
}

TEST(PaginasImprimibles, ReciboConTodasLasOpciones)
{
    QString cadena;
    auto d = Lee("nomina12_basico.xml", cadena);
    ConfigPdf c;
    // The options go in as a configuration and pass through DeConfig, so this page also covers
    // that conversion, which the tests that fill OpcionesPdf directly skip.
    c.regimen = c.formapago = c.metodopago = c.cantidad_con_letra = c.sbase = c.sdi = c.fecini = true;
    c.logo = QStringLiteral("/logos/empresa.png");
    c.alinear = 0;
    QStringList l;
    Catalogos cat;
    // The concept names are given here, so the reviewed page does not depend on the catalogue
    // files of the machine.
    cat.fija({QStringLiteral("001  Sueldos, Salarios  Rayas y Jornales")}, {QStringLiteral("002  ISR")});
    HtmlReciboPDF(*d, EntradaImpresion::DelRegistro(*d, QStringLiteral("/xml/nomina12_basico.jpg"), cadena),
                  OpcionesPdf::DeConfig(c), cat, l);
    paginas::ComparaConDorado(l, QStringLiteral("nomina12_basico.impreso.html"));
}

TEST(PaginasImprimibles, FacturaSinImpuestosImprimeCeros)
{
    QString cadena;
    auto d = Lee("factura33_sin_impuestos.xml", cadena);
    QStringList l;
    HtmlFacturaPDF(*d, EntradaImpresion::DelRegistro(*d, QStringLiteral("/xml/factura.jpg"), cadena), l);
    // The reviewed file covers the whole page; the block after it states the zero IVA separately,
    // with the blanks that pad the amount to nine characters.
    paginas::ComparaConDorado(l, QStringLiteral("factura33_sin_impuestos.impreso.html"));
    EXPECT_TRUE(ContieneBloque(l, {QStringLiteral("<td align=right>IVA.&nbsp;</td>"),
                                   QStringLiteral("<td bgcolor=\"#f5f7f9\" align=right><b>     0.00&nbsp;</b></td>")}));
}

TEST(HtmlFacturaPDF, SinTimbreElQrVaSinRenglon)
{
    QString cadena;
    auto d = Lee("factura33_sin_impuestos.xml", cadena);
    EntradaImpresion e = EntradaImpresion::DelRegistro(*d, QStringLiteral("/x/r.jpg"), cadena);
    // The record still has its UUID; only the print input loses it, as in the receipt tests.
    e.UUID.clear();
    QStringList l;
    HtmlFacturaPDF(*d, e, l);
    const qsizetype i = l.indexOf(Qr);
    // Rules out -1, for a QR that is not on the page, and 0, so that the line before it can be
    // read.
    ASSERT_GT(i, 0);
    EXPECT_EQ(l.at(i - 1), QStringLiteral("</tr>"));  // the Total row's end
    // The QR cell stands directly between the end of the Total row and the blank row, with no row
    // tags of its own.
    EXPECT_EQ(l.at(i + 1), Vacia);
}

}  // namespace
