// The invoice pages as a reader checks them: the printed figures add up to
// the Total, and payment receipts show their payments.

#include "Paginas.h"
#include "Utilidades.h"
#include "cfdi/Importe.h"
#include "cfdi/SacaDatosXML.h"
#include "presentation/HtmlFactura.h"
#include "presentation/HtmlReciboPDF.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using paginas::ContieneBloque;

namespace {

std::unique_ptr<DatosCfdi> LeeRuta(const QString &ruta, AvisosLectura *avisos = nullptr)
{
    auto d = std::make_unique<DatosCfdi>();
    XML1 doc;
    LeeCfdi(doc, ruta, *d, avisos);
    return d;
}

std::unique_ptr<DatosCfdi> LeeDatos(const char *nombre)
{
    return LeeRuta(pruebas::Fuente(QStringLiteral("tests/datos/presentation/") + QLatin1String(nombre)));
}

// The rows "Etiqueta." of the totals and their amounts, as printed.
std::map<QString, Importe> Totales(const QStringList &l)
{
    static const QRegularExpression etiqueta(QStringLiteral("^<td align=right>([^<]+)\\.&nbsp;</td>$"));
    static const QRegularExpression cifra(QStringLiteral("^<td bgcolor=\"#[0-9a-f]+\" align=right><b>([^&<]+)&nbsp;"));
    std::map<QString, Importe> r;
    for (qsizetype i = 0; i + 1 < l.size(); ++i) {
        const auto e = etiqueta.match(l.at(i));
        const auto c = cifra.match(l.at(i + 1));
        if (e.hasMatch() && c.hasMatch())
            r[e.captured(1)] = Importe::DeTexto(c.captured(1).remove(QLatin1Char(',')), e.captured(1));
    }
    return r;
}

// Subtotal - Descuento + IVA - Retenciones + Impuestos locales, as printed.
testing::AssertionResult Cuadra(const QStringList &l)
{
    auto t = Totales(l);
    if (!t.count(QStringLiteral("Total")))
        return testing::AssertionFailure() << "sin renglón Total";
    const Importe suma = t[QStringLiteral("Subtotal")] - t[QStringLiteral("Descuento")] + t[QStringLiteral("IVA")]
                         - t[QStringLiteral("Retenciones")] + t[QStringLiteral("Impuestos locales")];
    if (suma == t[QStringLiteral("Total")])
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "las cifras suman " << suma.conComas().toStdString() << " y el Total es "
                                       << t[QStringLiteral("Total")].conComas().toStdString();
}

// Every invoice of the real corpus, on screen and printed.  Left out: the
// documents whose own figures do not add up (a SAT sample with made-up
// taxes; an implocal sample without its tax block) and the one that binds
// the CFDI namespace as the default, of which only the root is read.
TEST(FacturasDelCorpus, LasCifrasImpresasSumanElTotal)
{
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    if (corpus.isEmpty())
        GTEST_SKIP() << "sin corpus real";
    const QStringList fuera = {QStringLiteral("fact-cfdi33-satcfdi-02-sat-example.xml"),
                               QStringLiteral("fact-cfdi40-pycfdi-03-implocal.xml"),
                               QStringLiteral("fact-cfdi33-pycfdi-01-default-ns.xml")};
    int facturas = 0, locales = 0;
    for (const QString &nombre : QDir(corpus).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        if (fuera.contains(nombre))
            continue;
        SCOPED_TRACE(nombre.toStdString());
        std::unique_ptr<DatosCfdi> d;
        try {
            d = LeeRuta(QDir(corpus).filePath(nombre));
        } catch (const ErrorMotivo &) {
            continue;  // files the reader refuses are the reader tests' concern
        }
        if (d->EsNomina || d->esReciboPago())
            continue;
        ++facturas;
        locales += d->ImpLocales.Presente;
        QStringList pantalla, impresa;
        HtmlFactura(*d, pantalla);
        HtmlFacturaPDF(*d, EntradaImpresion::DelRegistro(*d, QStringLiteral("/x/qr.jpg"), QString()), impresa);
        EXPECT_TRUE(Cuadra(pantalla)) << "en pantalla";
        EXPECT_TRUE(Cuadra(impresa)) << "impresa";
        EXPECT_EQ(Totales(pantalla).count(QStringLiteral("Impuestos locales")), d->ImpLocales.Presente ? 1u : 0u);
    }
    EXPECT_GE(facturas, 12);
    EXPECT_GE(locales, 2);
}

// The production invoice whose local tax was printed nowhere.
TEST(FacturasDelCorpus, ImpuestoLocalEntreRetencionesYTotal)
{
    const QString ruta = pruebas::Shared(QStringLiteral("corpus/real/fact-cfdi33-cfdiutils-real.xml"));
    if (ruta.isEmpty())
        GTEST_SKIP() << "sin corpus real";
    auto d = LeeRuta(ruta);
    QStringList l;
    HtmlFacturaPDF(*d, EntradaImpresion::DelRegistro(*d, QStringLiteral("/x/qr.jpg"), QString()), l);
    const qsizetype iva = l.indexOf(QStringLiteral("<td align=right>IVA.&nbsp;</td>"));
    const qsizetype loc = l.indexOf(QStringLiteral("<td align=right>Impuestos locales.&nbsp;</td>"));
    const qsizetype total = l.indexOf(QStringLiteral("<td align=right>Total.&nbsp;</td>"));
    ASSERT_GT(iva, 0);
    EXPECT_LT(iva, loc);
    EXPECT_LT(loc, total);
    EXPECT_EQ(Totales(l)[QStringLiteral("Impuestos locales")], Importe::DeTexto(u"27.43"));
}

// Withheld local taxes count against the Total.
TEST(Facturas, ImpuestosLocalesRetenidosRestan)
{
    auto d = LeeDatos("factura33_sin_impuestos.xml");
    d->ImpLocales = {true, QStringLiteral("10.00"), QStringLiteral("60.000000")};
    d->Total = QStringLiteral("1700.00");
    QStringList l;
    HtmlFactura(*d, l);
    EXPECT_EQ(Totales(l)[QStringLiteral("Impuestos locales")], -Importe::DeTexto(u"50"));
    EXPECT_TRUE(Cuadra(l));
}

// ---- payment receipts ----------------------------------------------------------

struct CasoPago
{
    const char *archivo;
    const char *version;
    QStringList bloque;  // the first related document's row
};

void PrintTo(const CasoPago &c, std::ostream *os)
{
    *os << c.archivo;
}

class RecibosDePago : public testing::TestWithParam<CasoPago>
{
};

TEST_P(RecibosDePago, SeLeenYMuestranSusPagos)
{
    const CasoPago &c = GetParam();
    // Type "P" carries no FormaPago/MetodoPago: the read must not ask for them.
    auto d = LeeDatos(c.archivo);
    ASSERT_TRUE(d->esReciboPago());
    EXPECT_EQ(d->VersionPagos, QLatin1String(c.version));
    EXPECT_TRUE(d->FormaPago.isEmpty());

    QStringList pantalla, impresa;
    HtmlFactura(*d, pantalla);
    HtmlFacturaPDF(*d, EntradaImpresion::DelRegistro(*d, QStringLiteral("/x/qr.jpg"), QString()), impresa);
    for (const QStringList *l : {&pantalla, &impresa}) {
        const QString pagina = l->join(QLatin1Char('\n'));
        EXPECT_TRUE(pagina.contains(QStringLiteral("RECIBO ELECTR&Oacute;NICO DE PAGO")));
        EXPECT_FALSE(pagina.contains(QStringLiteral("FACTURA")));
        // No concepts, no voucher totals of 0.00.
        EXPECT_FALSE(pagina.contains(QStringLiteral("P.Unitario")));
        EXPECT_FALSE(pagina.contains(QStringLiteral("Total.&nbsp;")));
        EXPECT_FALSE(pagina.contains(QStringLiteral("<Ejemplo>")));
        EXPECT_FALSE(pagina.contains(QStringLiteral("A&B")));
    }
    EXPECT_TRUE(ContieneBloque(pantalla, c.bloque));
}

INSTANTIATE_TEST_SUITE_P(
    Pagos, RecibosDePago,
    testing::Values(
        CasoPago{
            "pago10.xml",
            "1.0",
            {QStringLiteral("<td bgcolor=\"#dcdcdc\"><font size=1>11111111-2222-4333-8444-555566667777</font>&nbsp;"
                            "</td>"),
             QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>A / 101&nbsp;</td>"),
             QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>2&nbsp;</td>"),
             QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>3,000.50&nbsp;</td>"),
             QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>1,000.50&nbsp;</td>"),
             QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>2,000.00&nbsp;</td>")}},
        CasoPago{"pago20.xml",
                 "2.0",
                 {QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>2023-01-31T18:30:00&nbsp;</td>"),
                  QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>02&nbsp;</td>"),
                  QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>MXN&nbsp;</td>"),
                  QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right>1&nbsp;</td>"),
                  QStringLiteral("<td bgcolor=\"#dcdcdc\" align=center>A&amp;B-9&nbsp;</td>"),
                  QStringLiteral("<td bgcolor=\"#dcdcdc\" align=right><b>1,160.00</b>&nbsp;</td>")}}));

// A payment amount that is not an amount fails the page before any line.
TEST(RecibosDePago, MontoInvalidoNoDejaMediaPagina)
{
    auto d = LeeDatos("pago10.xml");
    d->Pagos.front().Documentos.back().ImpPagado = QStringLiteral("1,000");
    QStringList l;
    EXPECT_THROW(HtmlFactura(*d, l), ErrorImporte);
    EXPECT_THROW(HtmlFacturaPDF(*d, EntradaImpresion::DelRegistro(*d, QString(), QString()), l), ErrorImporte);
    EXPECT_TRUE(l.isEmpty());
}

// The corpus's Pagos 1.0 voucher was refused for its missing FormaPago.
TEST(RecibosDePago, LosDelCorpusSeLeen)
{
    for (const char *n : {"fact-cfdi33-swjava-03-pagos10.xml", "fact-cfdi40-pycfdi-02-pagos20.xml"}) {
        const QString ruta = pruebas::Shared(QStringLiteral("corpus/real/") + QLatin1String(n));
        if (ruta.isEmpty())
            GTEST_SKIP() << "sin corpus real";
        SCOPED_TRACE(n);
        auto d = LeeRuta(ruta);
        EXPECT_TRUE(d->esReciboPago());
        ASSERT_EQ(d->Pagos.size(), 1u);
        EXPECT_FALSE(d->Pagos.front().Documentos.empty());
    }
}

}  // namespace
