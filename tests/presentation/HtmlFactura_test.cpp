/*
 * Renders invoices to a list of HTML lines and checks them in three ways: a whole page against a
 * golden file, runs of lines for variants of the same invoice, and the output list after a failed
 * conversion. Each case starts from a fresh Factura33, changes a few fields and renders again, so
 * cases share no state. Amounts travel as text in the record and are converted while the page is
 * made, which is why a bad one surfaces as ErrorImporte from HtmlFactura.
 */
#include "presentation/HtmlFactura.h"

#include "Paginas.h"
#include "presentation/FormatoImporte.h"

#include <gtest/gtest.h>

#include <functional>

using paginas::Celda;
using paginas::ContieneBloque;

namespace {

// The figures agree with each other: 2 x 1250.00 and 1.5 x 400 give the subtotal of 3100.00, and
// 3100.00 - 100.00 + 480.00 gives the total of 3480.00. Cases that change one figure rely on the
// others staying as they are here.
DatosCfdi Factura33()
{
    DatosCfdi d;
    d.Version = QStringLiteral("3.3");
    d.UUID = QStringLiteral("0A1B2C3D-1111-4222-8333-444455556666");
    d.Fecha_Timbrado = QStringLiteral("2018-03-02T09:15:00");
    d.RFC_Emisor = QStringLiteral("PRO020202CD3");
    d.Nombre_Emisor = QStringLiteral("Proveedora del Centro SA de CV");
    d.RFC_Receptor = QStringLiteral("EEJ010101AB1");
    d.Nombre = QStringLiteral("Empresa Ejemplo SA de CV");
    d.Conceptos = {{QStringLiteral("2"), QStringLiteral("H87"), QStringLiteral("A-100"),
                    QStringLiteral("Silla de oficina"), QStringLiteral("1250.00"), QStringLiteral("2500.00")},
                   {QStringLiteral("1.5"), QStringLiteral("E48"), QStringLiteral("SRV-7"),
                    QStringLiteral("Instalación"), QStringLiteral("400"), QStringLiteral("600.00")}};
    // Kept apart from the size of Conceptos, so a case that empties the list must reset this count
    // as well.
    d.NumConceptos = 2;
    d.Subtotal = QStringLiteral("3100.00");
    d.Descuento = QStringLiteral("100.00");
    d.Impuestos_Transladados = QStringLiteral("480.00");
    d.Total = QStringLiteral("3480.00");
    return d;
}

// Takes a non-const reference, so callers need a named record and cannot pass Factura33()
// directly.
QStringList Renderiza(DatosCfdi &d)
{
    QStringList l;
    HtmlFactura(d, l);
    return l;
}

TEST(HtmlFactura, DosConceptosIgualAlaPaginaRevisada)
{
    DatosCfdi d = Factura33();
    paginas::ComparaConDorado(Renderiza(d), QStringLiteral("factura33_dos_conceptos.factura.html"));
}

// One totals row as eight consecutive lines. importe must already carry its padding to nine
// characters, as in "    80.00". Joining several results with + makes a single run, which also
// proves that the rows are adjacent and in that order.
QStringList FilaTotal(const char *etiqueta, const char *importe)
{
    return {QStringLiteral("<tr>"),
            QStringLiteral("<td>&nbsp;</td>"),
            QStringLiteral("<td>&nbsp;</td>"),
            QStringLiteral("<td>&nbsp;</td>"),
            QStringLiteral("<td>&nbsp;</td>"),
            QStringLiteral("<td align=right>") + QString::fromLatin1(etiqueta) + QStringLiteral(".&nbsp;</td>"),
            Celda(importe),
            QStringLiteral("</tr>")};
}

struct CasoFactura
{
    const char *nombre;
    std::function<void(DatosCfdi &)> prepara;
    // Each entry is a run of lines the page must contain; an empty list checks nothing, as in the
    // case that only looks for absent text.
    std::vector<QStringList> bloques;
    // Searched as substrings of each line, not as whole lines.
    QStringList ausentes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoFactura; failures then show the case name instead of raw bytes.
void PrintTo(const CasoFactura &c, std::ostream *os)
{
    *os << c.nombre;
}

const CasoFactura casosFactura[] = {
    {"sin_conceptos_los_totales_siguen_a_los_encabezados",
     [](DatosCfdi &d) {
         d.Conceptos.clear();
         d.NumConceptos = 0;
     },
     {{QStringLiteral("<td align=center>Importe</td>"), QStringLiteral("</tr>"), QStringLiteral("<tr></tr><tr></tr>"),
       QStringLiteral("<tr>"), QStringLiteral("<td>&nbsp;</td>")}},
     {}},
    {"concepto_sin_codigo",
     [](DatosCfdi &d) { d.Conceptos[1].NoIdentificacion.clear(); },
     {{QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>1.5&nbsp;</td>"),
       QStringLiteral("<td bgcolor=\"#dcdcdc\">&nbsp;&nbsp;</td>")}},
     {}},
    // The reader leaves absent optional attributes empty: the page shows 0.00
    // instead of failing as a whole.
    {"sin_impuestos_trasladados_ni_descuento",
     [](DatosCfdi &d) {
         // Total keeps its 3480.00 although tax and discount are gone: the page prints the
         // declared total and does not recompute it.
         d.Impuestos_Transladados.clear();
         d.Descuento.clear();
     },
     {FilaTotal("Descuento", "     0.00") + FilaTotal("IVA", "     0.00") + FilaTotal("Total", " 3,480.00")},
     {}},
    // Withheld taxes get their row between "IVA." and "Total.", so the
    // figures add up; a voucher without them shows no such row.
    {"con_retenciones",
     [](DatosCfdi &d) {
         d.Impuestos_Retenidos = QStringLiteral("80.00");
         // Lowered by the 80.00 withheld, 3480.00 - 80.00, to keep the sample consistent.
         d.Total = QStringLiteral("3400.00");
     },
     {FilaTotal("IVA", "   480.00") + FilaTotal("Retenciones", "    80.00") + FilaTotal("Total", " 3,400.00")},
     {}},
    {"sin_retenciones", [](DatosCfdi &) {}, {}, {QStringLiteral("Retenciones")}},
    {"conceptos_escapados",
     [](DatosCfdi &d) {
         d.Conceptos[0].Descripcion = QStringLiteral("Tornillo 1/4\" <M6> & tuerca");
         d.Conceptos[0].Unidad = QStringLiteral("<pz>");
         d.Nombre = QStringLiteral("</table><script>x()</script>");
     },
     {{QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>&lt;pz&gt;&nbsp;</td>"),
       QStringLiteral("<td bgcolor=\"#dcdcdc\">Tornillo 1/4&quot; &lt;M6&gt; &amp; tuerca&nbsp;</td>")},
      {QStringLiteral("<td colspan=4  align=\"left\">&lt;/table&gt;&lt;script&gt;x()&lt;/script&gt;</td>")}},
     {QStringLiteral("<script>"), QStringLiteral("<pz>")}},
    {"mas_conceptos_contados_que_leidos",
     [](DatosCfdi &d) { d.NumConceptos = 5; },
     {{QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>   600.00&nbsp;</td>"), QStringLiteral("</tr>"),
       QStringLiteral("<tr></tr><tr></tr>")}},
     {}},
};

class BloquesFactura : public testing::TestWithParam<CasoFactura>
{
};

TEST_P(BloquesFactura, MuestraLasLineas)
{
    const auto &c = GetParam();
    DatosCfdi d = Factura33();
    c.prepara(d);
    const QStringList l = Renderiza(d);
    for (const QStringList &b : c.bloques)
        EXPECT_TRUE(ContieneBloque(l, b));
    for (const QString &a : c.ausentes)
        for (const QString &linea : l)
            EXPECT_FALSE(linea.contains(a)) << linea.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Facturas, BloquesFactura, testing::ValuesIn(casosFactura),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST(HtmlFactura, ImporteNoNumericoNoDejaMediaPagina)
{
    // The second row spells its amount with two letters O. It sits in the last concept, after a
    // valid one, so the failure comes when part of the page could already have been produced.
    // Concepts are numbered from 1 in the field name, hence index 1 is "concepto 2".
    const struct
    {
        const char *campo;
        std::function<void(DatosCfdi &)> estropea;
    } casos[] = {
        {"Total", [](DatosCfdi &d) { d.Total = QStringLiteral("tres mil"); }},
        {"Importe del concepto 2", [](DatosCfdi &d) { d.Conceptos[1].Importe = QStringLiteral("6OO.00"); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        DatosCfdi d = Factura33();
        c.estropea(d);
        QStringList l = {QStringLiteral("previa")};
        try {
            HtmlFactura(d, l);
            ADD_FAILURE() << "se esperaba ErrorImporte";
        } catch (const ErrorImporte &e) {
            EXPECT_EQ(e.campo(), QString::fromUtf8(c.campo));
        }
        // The caller's list must hold just what it held before the call, with no partial page
        // appended.
        EXPECT_EQ(l, QStringList{QStringLiteral("previa")});
    }
}

}  // namespace
