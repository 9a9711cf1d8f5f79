// The receipt and invoice pages of a CFDI 4.0 voucher: the 3.3 pages with the
// receiver's fiscal regime and postal code under the receiver's line.

#include "presentation/HtmlFactura.h"
#include "presentation/HtmlRecibo.h"

#include "Paginas.h"
#include "Utilidades.h"
#include "shell/Catalogos.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

DatosCfdi Recibo(const char *version)
{
    DatosCfdi d;
    d.Version = QString::fromLatin1(version);
    d.EsNomina = true;
    d.UUID = QStringLiteral("6F1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B");
    d.Fecha_Timbrado = QStringLiteral("2023-01-16T10:20:30");
    d.RFC_Emisor = QStringLiteral("EEJ010101AB1");
    d.Nombre_Emisor = QStringLiteral("Empresa Ejemplo SA de CV");
    d.RFC_Receptor = QStringLiteral("PEGJ800101XY2");
    d.Nombre = QStringLiteral("Juan Pérez García");
    // Filled for the older versions too: a 3.3 page without the row then shows that the version
    // decides, not a missing value.
    d.RegimenFiscalReceptor = QStringLiteral("605");
    d.DomicilioFiscalReceptor = QStringLiteral("06300");
    d.Fecha_Pago = QStringLiteral("2023-01-15");
    d.PercepcionesPorTipo[1] = {7500, 0};
    d.DeduccionesPorTipo[2] = {1234.56, 0};
    d.Otros_Pagos = QStringLiteral("94.33");
    d.NumConceptos = 1;
    d.Conceptos = {{QStringLiteral("1"), QString(), QString(), QStringLiteral("Pago de nómina"),
                    QStringLiteral("7500.00"), QStringLiteral("7500.00")}};
    d.Subtotal = QStringLiteral("7500.00");
    d.Descuento = QStringLiteral("1234.56");
    d.Total = QStringLiteral("6265.44");
    return d;
}

// Compared as whole lines, so the double blanks inside the tags count. The 605 and 06300 must stay
// equal to what Recibo() sets.
const QStringList FilaDelReceptor{
    QStringLiteral("<tr bgcolor=\"#a0b8c8\">"),
    QStringLiteral("<td colspan=1  align=\"right\">R&eacute;gimen fiscal:</td>"),
    QStringLiteral("<td colspan=1  align=\"left\">605</td>"),
    QStringLiteral("<td colspan=4  align=\"left\">C&oacute;digo postal: 06300</td>"),
    QStringLiteral("</tr>"),
};

// A 4.0 page is the 3.3 page with the receiver's line added after line 18
// (the close of the receiver's row); everything else line for line the same.
TEST(Paginas40, Son33ConLaFilaDelReceptor)
{
    Catalogos cat;
    const struct
    {
        const char *nombre;
        std::function<void(DatosCfdi &, QStringList &)> pinta;
    } paginas[] = {
        {"recibo", [&cat](DatosCfdi &d, QStringList &l) { HtmlRecibo(d, cat, l); }},
        {"factura", [](DatosCfdi &d, QStringList &l) { HtmlFactura(d, l); }},
    };
    for (const auto &p : paginas) {
        // Each page gets a record of its own because `pinta` takes it by non-const reference;
        // sharing one could carry changes from the first page into the second.
        DatosCfdi d40 = Recibo("4.0"), d33 = Recibo("3.3");
        QStringList l40, l33;
        p.pinta(d40, l40);
        p.pinta(d33, l33);
        ASSERT_EQ(l40.size(), l33.size() + FilaDelReceptor.size()) << p.nombre;
        EXPECT_EQ(l33.at(17), QStringLiteral("</tr>"));
        EXPECT_EQ(l40.mid(0, 18), l33.mid(0, 18)) << p.nombre;
        EXPECT_EQ(l40.mid(18, FilaDelReceptor.size()), FilaDelReceptor) << p.nombre;
        // With five added lines, the 4.0 page from index 23 on must equal the 3.3 page from index
        // 18 on.
        EXPECT_EQ(l40.mid(18 + FilaDelReceptor.size()), l33.mid(18)) << p.nombre;
    }
}

TEST(Paginas40, FilaDelReceptorSoloPara40YEscapada)
{
    const struct
    {
        const char *nombre, *version;
        bool fila;
    } casos[] = {{"4.0", "4.0", true}, {"3.3", "3.3", false}, {"3.2", "3.2", false}, {"suma sin version", "", false}};
    Catalogos cat;
    for (const auto &c : casos) {
        DatosCfdi d = Recibo(c.version);
        QStringList l;
        HtmlRecibo(d, cat, l);
        // The cast reduces the AssertionResult to a bool, so one comparison serves both the cases
        // that expect the row and those that expect it absent.
        EXPECT_EQ(static_cast<bool>(paginas::ContieneBloque(l, FilaDelReceptor)), c.fila) << c.nombre;
    }
    // The Sum command's head texts: no version, no line, whatever the record holds.
    DatosCfdi d = Recibo("4.0");
    // The record below says 4.0 and the row must still be missing, so with this overload the
    // header passed in decides, not d.Version.
    EncabezadoRecibo e;
    e.Nombre = QStringLiteral(" TOTALES ");
    QStringList l;
    HtmlRecibo(d, e, cat, l);
    EXPECT_FALSE(l.join('\n').contains(QLatin1String("R&eacute;gimen")));

    // Values are text from the document: escaped like every other head text.
    d = Recibo("4.0");
    d.RegimenFiscalReceptor = QStringLiteral("<b>605");
    d.DomicilioFiscalReceptor = QStringLiteral("06300&");
    // Drops the totals page, so the two checks below can only be met by lines of the invoice page.
    l.clear();
    HtmlFactura(d, l);
    EXPECT_TRUE(l.contains(QStringLiteral("<td colspan=1  align=\"left\">&lt;b&gt;605</td>")));
    EXPECT_TRUE(l.contains(QStringLiteral("<td colspan=4  align=\"left\">C&oacute;digo postal: 06300&amp;</td>")));
}

// End to end through `vexilo recibo`, against reviewed pages.
TEST(Paginas40, ComandoReciboImprimeLaPaginaRevisada)
{
    const struct
    {
        const char *xml, *dorado;
    } casos[] = {
        {"nomina12_cfdi40.xml", "nomina12_cfdi40.recibo.html"},
        {"factura40_global.xml", "factura40_global.factura.html"},
    };
    for (const auto &c : casos) {
        QByteArray salida, errores;
        // Both documents go through the same `recibo` subcommand. A non-zero exit ends the test
        // and prints what the command wrote to its error output.
        ASSERT_EQ(pruebas::Vexilo({QStringLiteral("recibo"),
                                   pruebas::Fuente(QStringLiteral("tests/datos/presentation/") + QLatin1String(c.xml))},
                                  &salida, &errores),
                  0)
            << errores.constData();
        QStringList lineas = QString::fromUtf8(salida).split(QLatin1Char('\n'));
        // Output that ends in a newline splits into a last empty piece: "a\nb\n" gives "a", "b"
        // and "". Taking it off checks that newline and leaves the bare lines ComparaConDorado
        // expects, since it adds the final newline itself.
        ASSERT_EQ(lineas.takeLast(), QString());
        paginas::ComparaConDorado(lineas, QString::fromLatin1(c.dorado));
    }
}

}  // namespace
