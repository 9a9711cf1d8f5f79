/*
 * Checks the HTML lines that HtmlRecibo produces for a payroll receipt. Two builder functions make
 * sample records; each goes through RenderizaRecibo with a small catalogue, and the result is
 * compared either with a whole stored page or with runs of lines and texts that must be absent.
 * The parameterised cases start from a fresh record, alter it or its header, and render once. Two
 * separate tests call HtmlRecibo directly, because they look at what it does to its output
 * arguments: the line list, the concept lists and the totals it writes back into the record.
 */
#include "presentation/HtmlRecibo.h"

#include "Paginas.h"
#include "presentation/FormatoImporte.h"
#include "shell/Catalogos.h"

#include <gtest/gtest.h>

#include <functional>

using paginas::Celda;
using paginas::ContieneBloque;

namespace {

// Holds only a few types on purpose: 038, used by Recibo33, is absent, so the page also covers a
// type without a catalogue name. Each entry is a three-digit code, two spaces and the label.
Catalogos CatalogosDePrueba()
{
    Catalogos c;
    c.fija({QStringLiteral("001  Sueldos, Salarios  Rayas y Jornales"), QStringLiteral("019  Horas extra")},
           {QStringLiteral("001  Seguridad social"), QStringLiteral("002  ISR")});
    return c;
}

// A CFDI 3.3 receipt with three perception types (one missing from the
// catalogue), one deduction, other payments declared as 0 but listed, and
// each optional table.
DatosCfdi Recibo33()
{
    DatosCfdi d;
    d.Version = QStringLiteral("3.3");
    d.EsNomina = true;
    d.UUID = QStringLiteral("6F1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B");
    d.Fecha_Timbrado = QStringLiteral("2018-01-16T10:20:30");
    d.RFC_Emisor = QStringLiteral("EEJ010101AB1");
    d.Nombre_Emisor = QStringLiteral("Empresa Ejemplo SA de CV");
    d.RFC_Receptor = QStringLiteral("PEGJ800101XY2");
    d.Nombre = QStringLiteral("Juan Pérez García");
    d.Fecha_Pago = QStringLiteral("2018-01-15");
    d.Fecha_Inicio = QStringLiteral("2018-01-01");
    d.Fecha_Fin = QStringLiteral("2018-01-15");
    // In each pair the taxable amount comes first and the exempt one second. Taxable adds up to
    // 7500 + 250.5 + 0 = 7750.5 and exempt to 0 + 250.5 + 1000 = 1250.5, so perceptions total
    // 9,001.00. The expected nets further down depend on these figures.
    d.PercepcionesPorTipo[1] = {7500, 0};
    d.PercepcionesPorTipo[19] = {250.5, 250.5};
    d.PercepcionesPorTipo[38] = {0, 1000};
    d.DeduccionesPorTipo[2] = {1234.56, 0};
    // The text "0" and an empty text are different inputs. With "0" SumaOtrosPagos is parsed too,
    // as the non-numeric test shows; with an empty text the row shows 0.00 even though the sum
    // says 150.5.
    d.Otros_Pagos = QStringLiteral("0");
    d.SumaOtrosPagos = QStringLiteral("150.5");
    d.Incapacidades = {{QStringLiteral("2"), QStringLiteral("02"), QStringLiteral("0.00")}};
    // The third entry is left empty to stand for an unused slot after two filled ones.
    d.HorasExtras = {{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("250.50")},
                     {QStringLiteral("1"), QStringLiteral("02"), QStringLiteral("3"), QStringLiteral("250.50")},
                     {}};
    d.OtrosPagos = {{QStringLiteral("002"), QStringLiteral("OP01"), QStringLiteral("Subsidio para el empleo"),
                     QStringLiteral("150.50")}};
    return d;
}

// A CFDI 3.2 / Nómina 1.1 receipt: deductions with taxable and exempt parts,
// no other payments, no optional table.
DatosCfdi Recibo32()
{
    DatosCfdi d;
    d.Version = QStringLiteral("3.2");
    d.EsNomina = true;
    d.UUID = QStringLiteral("AB12CD34-0000-4000-8000-1234567890AB");
    d.Fecha_Timbrado = QStringLiteral("2016-06-30T18:00:00");
    d.RFC_Emisor = QStringLiteral("EEJ010101AB1");
    d.Nombre_Emisor = QStringLiteral("Empresa Ejemplo SA de CV");
    d.RFC_Receptor = QStringLiteral("LOMA750505QQ1");
    d.Nombre = QStringLiteral("Ana López Martínez");
    d.Fecha_Pago = QStringLiteral("2016-06-30");
    d.Fecha_Inicio = QStringLiteral("2016-06-16");
    d.Fecha_Fin = QStringLiteral("2016-06-30");
    d.PercepcionesPorTipo[1] = {4000, 0};
    // One deduction is wholly taxable and the next has both parts, so the two columns differ:
    // 120.4 + 300 = 420.4 taxable against 15 exempt.
    d.DeduccionesPorTipo[1] = {120.4, 0};
    d.DeduccionesPorTipo[2] = {300, 15};
    return d;
}

// The record is taken by non-const reference because HtmlRecibo stores the computed totals in it.
// The header travels separately, so a test can change what the top of the page says without
// touching the amounts.
QStringList RenderizaRecibo(DatosCfdi &d, const EncabezadoRecibo &e, ListasConceptos *listas = nullptr)
{
    QStringList l;
    HtmlRecibo(d, e, CatalogosDePrueba(), l, listas);
    return l;
}

// Uses the header that the record itself yields, for tests that don't alter it.
QStringList RenderizaRecibo(DatosCfdi &d)
{
    return RenderizaRecibo(d, EncabezadoRecibo::DelRegistro(d));
}

// Whole pages, reviewed line by line against the template.
struct CasoPaginaRecibo
{
    // Becomes the last part of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char *nombre;
    // A function rather than a stored record: rendering writes into the record, so each test
    // builds its own.
    std::function<DatosCfdi()> recibo;
    const char *archivo;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const CasoPaginaRecibo &c, std::ostream *os)
{
    *os << c.nombre;
}

class PaginasRecibo : public testing::TestWithParam<CasoPaginaRecibo>
{
};

TEST_P(PaginasRecibo, IgualAlaPaginaRevisada)
{
    DatosCfdi d = GetParam().recibo();
    paginas::ComparaConDorado(RenderizaRecibo(d), QString::fromLatin1(GetParam().archivo));
}

INSTANTIATE_TEST_SUITE_P(Recibos, PaginasRecibo,
                         testing::Values(CasoPaginaRecibo{"cfdi33_completo", Recibo33, "recibo33_completo.recibo.html"},
                                         CasoPaginaRecibo{"cfdi32_dos_columnas", Recibo32, "recibo32.recibo.html"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

// Runs of lines that a variant of one of the two receipts must show, and
// texts that must appear on no line.
struct CasoBloques
{
    const char *nombre;
    std::function<DatosCfdi()> base;
    // Receives the record and the header already extracted from it. A case that wants different
    // header text must therefore edit the header, not the record.
    std::function<void(DatosCfdi &, EncabezadoRecibo &)> prepara;
    // Each inner list must appear as consecutive lines; the runs are searched for independently,
    // so their order here doesn't matter.
    std::vector<QStringList> bloques;
    QStringList ausentes;
};

// These shared cells must stay above casosBloques: globals of one source file are initialised in
// order of definition, and the table copies their values while it is being built.
const QString otrosPagos33 =
    QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" width=\"25%\" align=right><b>+</b> Otros Pagos:&nbsp;</td>");
const QString neto33 = QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Neto:&nbsp;</td>");
const QString vacia = QStringLiteral("<td bgcolor=\"#a0b8c8\" width=\"25%\" align=right>&nbsp;</td>");

// Takes the amount already formatted and padded on the left to nine characters, as in " 7,500.00"
// or "     0.00"; the leading spaces are part of the match.
QString Importe(const char *formateado)
{
    return QStringLiteral("<td bgcolor=\"#a0b8c8\" width=\"25%\" align=right>") + QString::fromLatin1(formateado)
           + QStringLiteral("&nbsp;</td>");
}

// Inserts the text as it is, so callers pass it already escaped.
QString Dato(const QString &texto)
{
    return QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>") + texto + QStringLiteral("</td>");
}

// Clears only the amounts by type; those by clave are left alone.
void SinImportes(DatosCfdi &d)
{
    d.PercepcionesPorTipo = {};
    d.DeduccionesPorTipo = {};
}

// Every expected net comes from 9,001.00 - 1,234.56 = 7,766.44 plus the other payments, unless the
// case removes the amounts. The last case fixes the order of cutting and escaping: 300 ampersands
// become 255 and then 255 whole "&amp;" entities, whereas cutting the escaped text at 255 would
// leave only 51.
const CasoBloques casosBloques[] = {
    {"otros_pagos_declarados_ignoran_la_suma",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) { d.Otros_Pagos = QStringLiteral("200"); },
     // P 9,001.00 - D 1,234.56 + 200
     {{otrosPagos33, Celda("   200.00")}, {neto33, Celda(" 7,966.44")}},
     {}},
    {"otros_pagos_vacio_es_cero_aunque_haya_suma",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) { d.Otros_Pagos.clear(); },
     {{otrosPagos33, Celda("     0.00")}, {neto33, Celda(" 7,766.44")}},
     {}},
    {"sin_importes_no_hay_filas_y_el_neto_son_otros_pagos",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) {
         SinImportes(d);
         d.Otros_Pagos = QStringLiteral("75");
     },
     {{QStringLiteral("<td></td>"), QStringLiteral("</tr>"), QStringLiteral("<tr></tr><tr></tr>"),
       QStringLiteral("<tr>"), QStringLiteral("<td align=right>Percepciones:&nbsp;</td>"), Celda("     0.00"),
       Celda("     0.00"), QStringLiteral("<td colspan=2 align=right>Total deducciones.&nbsp;</td>"),
       Celda("     0.00"), QStringLiteral("</tr>")},
      {neto33, Celda("    75.00")}},
     {QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\"")}},
    {"desglosar_lista_por_clave_con_el_nombre_del_recibo",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) {
         // Perceptions and deductions share rows, so two of the first and one listed deduction
         // give a second row with a blank right half. The bold number is the concept's type, not
         // its clave: clave 7 with type 1 prints 001.
         d.Desglosar = true;
         d.PercepcionesPorClave[ClaveConcepto::DeNumero(7)] = {QStringLiteral("Sueldo <quincenal>"), 1, 7500, 0};
         d.PercepcionesPorClave[ClaveConcepto::DeNumero(12)] = {QStringLiteral("Prima dominical"), 20, 0, 300};
         d.DeduccionesPorClave[ClaveConcepto::DeNumero(3)] = {QStringLiteral("Retención ISR"), 2, 900, 0};
         // Only Gravado carries a deduction's amount by clave.
         d.DeduccionesPorClave[ClaveConcepto::DeNumero(4)] = {QStringLiteral("Solo exento"), 1, 0, 50};
     },
     {{QStringLiteral("<tr>"),
       QStringLiteral(
           "<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Sueldo &lt;quincenal&gt; <b>001</b>&nbsp;</td>"),
       Importe(" 7,500.00"), Importe("     0.00"),
       QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" align=right>Retención ISR <b>002</b>&nbsp;</td>"),
       Importe("   900.00"), QStringLiteral("</tr>"), QStringLiteral("<tr>"),
       QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Prima dominical <b>020</b>&nbsp;</td>"),
       Importe("     0.00"), Importe("   300.00"),
       QStringLiteral("<td colspan=2 bgcolor=\"#dcdcdc\" align=right>&nbsp;</td>"), vacia, QStringLiteral("</tr>"),
       QStringLiteral("<tr></tr><tr></tr>")}},
     // The per-type amounts still in the record are not this mode's.
     {QStringLiteral("Solo exento"), QStringLiteral("Sueldos, Salarios")}},
    {"textos_del_documento_escapados",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &e) {
         // The absent texts leave out "<b>", which the template itself writes, so escaping of that
         // tag is checked only through the exact name cell.
         e.Nombre = QStringLiteral("<b>&\"");
         e.Nombre_Emisor = QStringLiteral("A&B <i>S.A.</i>");
         e.Fecha_Pago = QStringLiteral("<img src=x>");
         d.OtrosPagos[0].Concepto = QStringLiteral("<script>alert(1)</script>");
     },
     {{QStringLiteral("<td colspan=4  align=\"left\">&lt;b&gt;&amp;&quot;</td>")},
      {QStringLiteral("<td colspan=4  align=\"left\">A&amp;B &lt;i&gt;S.A.&lt;/i&gt;</td>")},
      {QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right><b>&lt;img src=x&gt;</b></td>")},
      {Dato(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"))}},
     {QStringLiteral("<script>"), QStringLiteral("<i>"), QStringLiteral("<img")}},
    {"etiqueta_del_catalogo_por_tipo",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) {
         // Leaves type 1 as the only perception. Its label loses the code and the two spaces after
         // it, but keeps the double space inside the name.
         d.PercepcionesPorTipo[19] = {};
         d.PercepcionesPorTipo[38] = {};
     },
     {{QStringLiteral("<td bgcolor=\"#dcdcdc\" width=\"25%\" align=right>Sueldos, Salarios  Rayas y Jornales "
                      "<b>001</b>&nbsp;</td>")}},
     {}},
    {"incapacidad_de_tipo_desconocido_sin_nombre",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) {
         // Three values give four cells: the third is the type's name, which stays empty for "04".
         d.Incapacidades = {{QStringLiteral("3"), QStringLiteral("04"), QStringLiteral("10.00")}};
     },
     {{QStringLiteral("<td></td>"), QStringLiteral("<td></td>"), Dato(QStringLiteral("3")), Dato(QStringLiteral("04")),
       Dato(QString()), Dato(QStringLiteral("10.00")), QStringLiteral("</tr>")}},
     {}},
    {"horas_de_tipo_desconocido_sin_prefijo",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) {
         d.HorasExtras = {{QStringLiteral("1"), QStringLiteral("05"), QStringLiteral("4"), QStringLiteral("100")}};
     },
     {{Dato(QStringLiteral("1")), Dato(QStringLiteral("05")), Dato(QStringLiteral("4")), Dato(QStringLiteral("100"))}},
     {}},
    {"tabla_opcional_con_primera_entrada_libre_no_se_escribe",
     Recibo33,
     [](DatosCfdi &d, EncabezadoRecibo &) {
         // The first entry decides: the filled second one doesn't bring the table back. The absent
         // heading is searched for with its bold tags because the totals row still contains the
         // words "Otros Pagos".
         d.Incapacidades = {{}, {QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("5")}};
         d.HorasExtras.clear();
         d.OtrosPagos.clear();
     },
     {{QStringLiteral("</tr>"), QStringLiteral("</table>"), QStringLiteral("<br>"), QStringLiteral("</body></html>")}},
     {QStringLiteral("Incapacidades"), QStringLiteral("Horas Extras"), QStringLiteral("<b>Otros Pagos</b>")}},
    {"totales_del_comando_sumar",
     Recibo33,
     [](DatosCfdi &, EncabezadoRecibo &e) {
         // Replaces the whole header, so every other header cell must come out empty while the
         // record keeps its amounts.
         e = EncabezadoRecibo{};
         e.Nombre = QStringLiteral(" TOTALES ");
     },
     {{QStringLiteral("<td colspan=3  align=\"left\"><b></b></td>"),
       QStringLiteral("<td colspan=2  align=\"right\"><b></b></td>")},
      {QStringLiteral("<td colspan=1  align=\"left\"></td>"),
       QStringLiteral("<td colspan=4  align=\"left\"> TOTALES </td>")},
      {QStringLiteral("<td align=right>Fecha pago:</td>"),
       QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right><b></b></td>")}},
     {}},
    {"textos_cortados_a_255_antes_de_escapar",
     Recibo33,
     [](DatosCfdi &, EncabezadoRecibo &e) { e.Nombre = QStringLiteral("&").repeated(300); },
     {{QStringLiteral("<td colspan=4  align=\"left\">") + QStringLiteral("&amp;").repeated(255)
       + QStringLiteral("</td>")}},
     {}},
};

void PrintTo(const CasoBloques &c, std::ostream *os)
{
    *os << c.nombre;
}

class BloquesRecibo : public testing::TestWithParam<CasoBloques>
{
};

TEST_P(BloquesRecibo, MuestraLasLineas)
{
    const auto &c = GetParam();
    DatosCfdi d = c.base();
    // Must come before prepara, which would otherwise have its header changes overwritten.
    EncabezadoRecibo e = EncabezadoRecibo::DelRegistro(d);
    c.prepara(d, e);
    const QStringList l = RenderizaRecibo(d, e);
    for (const QStringList &b : c.bloques)
        EXPECT_TRUE(ContieneBloque(l, b));
    // Matches substrings, so the start of a cell is enough to rule out every cell that begins that
    // way.
    for (const QString &a : c.ausentes)
        for (const QString &linea : l)
            EXPECT_FALSE(linea.contains(a)) << linea.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Recibos, BloquesRecibo, testing::ValuesIn(casosBloques),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST(HtmlRecibo, ListasYTotalesSonLosDelRegistroActual)
{
    ListasConceptos listas;
    DatosCfdi d = Recibo33();
    // Left by an earlier rendering: must not survive this one.
    d.TotalPercepcionesGravado = 999;
    listas.ListaPercepciones = {5};
    // Beyond the type bound (200): neither listed nor totalled.
    d.PercepcionesPorTipo[250] = {10, 0};
    // A line already in the list shows that rendering appends instead of starting the list afresh.
    QStringList l = {QStringLiteral("previa")};
    HtmlRecibo(d, CatalogosDePrueba(), l, &listas);
    EXPECT_EQ(l.value(0), QStringLiteral("previa"));
    EXPECT_EQ(l.value(1), QStringLiteral("<html><body>"));
    // Type 38 is listed although it has only an exempt amount and no catalogue entry.
    EXPECT_EQ(listas.ListaPercepciones, (std::vector<int>{1, 19, 38}));
    EXPECT_EQ(listas.ListaDeducciones, (std::vector<int>{2}));
    // Neither the earlier 999 nor the 10 of type 250 is included; counting the latter would give
    // 7760.5.
    EXPECT_DOUBLE_EQ(d.TotalPercepcionesGravado, 7750.5);
    EXPECT_DOUBLE_EQ(d.TotalPercepcionesExento, 1250.5);

    d.Desglosar = true;
    // Inserted with the higher clave first, to show that the lists come out in ascending order.
    d.PercepcionesPorClave[ClaveConcepto::DeNumero(9)] = {QStringLiteral("Bono"), 10, 0, 40};
    d.PercepcionesPorClave[ClaveConcepto::DeNumero(3)] = {QStringLiteral("Sueldo"), 1, 100, 0};
    d.DeduccionesPorClave[ClaveConcepto::DeNumero(4)] = {QStringLiteral("Solo exento"), 1, 0, 50};
    const ListasConceptos porClave = ListasDeConceptos(d);
    EXPECT_EQ(porClave.ClavesPercepciones,
              (std::vector<ClaveConcepto>{ClaveConcepto::DeNumero(3), ClaveConcepto::DeNumero(9)}));
    EXPECT_TRUE(porClave.ClavesDeducciones.empty());
    // The amounts by type are still in the record, but with Desglosar set only the lists by clave
    // are filled.
    EXPECT_TRUE(porClave.ListaPercepciones.empty());
}

TEST(HtmlRecibo, OtrosPagosNoNumericoNoDejaMediaPagina)
{
    const struct
    {
        // Each case spoils one field and names it. The second keeps Otros_Pagos at "0" so that the
        // sum is read, and its decimal comma is rejected.
        const char *otrosPagos, *suma, *campo;
    } casos[] = {{"abc", "0", "Otros_Pagos"}, {"0", "1,5", "SumaOtrosPagos"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        DatosCfdi d = Recibo33();
        d.Otros_Pagos = QString::fromLatin1(c.otrosPagos);
        d.SumaOtrosPagos = QString::fromLatin1(c.suma);
        QStringList l = {QStringLiteral("previa")};
        ListasConceptos listas;
        listas.ListaPercepciones = {5};
        try {
            HtmlRecibo(d, CatalogosDePrueba(), l, &listas);
            ADD_FAILURE() << "se esperaba ErrorImporte";
        } catch (const ErrorImporte &e) {
            EXPECT_EQ(e.campo(), QString::fromLatin1(c.campo));
        }
        // After the exception both outputs must be exactly as the caller left them, with no
        // partial page and no replaced list.
        EXPECT_EQ(l, QStringList{QStringLiteral("previa")});
        EXPECT_EQ(listas.ListaPercepciones, std::vector<int>{5});
    }
}

}  // namespace
