// The original strings against the tax authority's own stylesheets, run
// through the same libxslt wrapper, over the real corpus.

#include "cfdi/CadenaOriginal.h"

#include "cfdi/SacaDatosXML.h"
#include "Utilidades.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Muestra
{
    QString ruta;
    QString version;  // of the voucher: "3.3", "3.2", "4.0"
    int timbres = 0;
    bool tieneNomina12 = false;
};

// Every XML file of the corpus (oversize/ included) plus the project's own
// 3.3 fixture, described without the reader so that these tests stand alone.
std::vector<Muestra> muestras()
{
    std::vector<Muestra> r;
    QStringList rutas{pruebas::Fuente(QStringLiteral("tests/datos/cfdi/cadena-cfdi33-complementos.xml"))};
    QDirIterator it(pruebas::Shared(QStringLiteral("corpus/real")), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        rutas << it.next();
    rutas.sort();
    for (const QString &ruta : rutas) {
        XML1 doc;
        doc.cargaArchivo(ruta);
        const NodoXml raiz = doc.documentElement();
        Muestra m{ruta, raiz.atributo("Version").value_or(raiz.atributo("version").value_or(QString()))};
        for (NodoXml n = raiz.primerHijo(); n; n = n.siguiente()) {
            if (n.nombre().endsWith(QLatin1String("Complemento"))) {
                for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
                    // The stamp is read by prefixed name, as the reader does:
                    // a voucher in the default namespace shows no stamp string.
                    m.timbres += n.es("cfdi:Complemento") && h.es("tfd:TimbreFiscalDigital");
                    m.tieneNomina12 |= h.es("nomina12:Nomina");
                }
            }
        }
        r.push_back(m);
    }
    return r;
}

QString referencia(const char *relativa)
{
    return pruebas::Shared(QStringLiteral("reference/sat-xslt/") + QLatin1String(relativa));
}

class CadenaReferencia : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (pruebas::Shared().isEmpty())
            GTEST_SKIP() << "sin ../shared: no hay corpus ni hojas de referencia";
    }
};

TEST_F(CadenaReferencia, Cfdi33IgualQueLaHojaDelSat)
{
    const QString sat = referencia("www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt");
    auto datos = std::make_unique<DatosCfdi>();
    datos->Version = QStringLiteral("3.3");
    int comparadas = 0;
    // The SAT files declare version 2.0; compiling them must stay silent.
    testing::internal::CaptureStderr();
    for (const Muestra &m : muestras()) {
        if (m.version != QLatin1String("3.3"))
            continue;
        SCOPED_TRACE(m.ruta.toStdString());
        const QString esperado = QLatin1Char('|') + TransformaXSLT(m.ruta, sat);
        ASSERT_TRUE(esperado.startsWith(QLatin1String("||3.3|"))) << esperado.toStdString();
        XML1 doc;
        doc.cargaArchivo(m.ruta);
        QString cadena;
        SacaCadenaXML(doc, m.ruta, *datos, cadena);
        EXPECT_EQ(cadena.toUtf8(), esperado.toUtf8());
        ++comparadas;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(comparadas, 1);
}

TEST_F(CadenaReferencia, Nomina12IgualQueLaParteDelSat)
{
    const QString sat = referencia("local-nomina12-part.xslt");
    const QString nuestra = HojasCadena::instaladas().nomina12;
    int comparadas = 0;
    for (const Muestra &m : muestras()) {
        if (!m.tieneNomina12 || (m.version != QLatin1String("3.3") && m.version != QLatin1String("3.2")))
            continue;
        SCOPED_TRACE(m.ruta.toStdString());
        const QString esperado = TransformaXSLT(m.ruta, sat);
        ASSERT_TRUE(esperado.startsWith(QLatin1String("1.2|"))) << esperado.toStdString();
        EXPECT_EQ(TransformaXSLT(m.ruta, nuestra).toUtf8(), esperado.toUtf8());
        ++comparadas;
    }
    EXPECT_GT(comparadas, 1);
}

TEST_F(CadenaReferencia, TimbreIgualQueLaHojaDelSat)
{
    int comparadas = 0;
    for (const Muestra &m : muestras()) {
        const bool v33 = m.version == QLatin1String("3.3");
        if (m.timbres == 0 || (!v33 && m.version != QLatin1String("3.2")))
            continue;
        SCOPED_TRACE(m.ruta.toStdString());
        const QString esperado =
            QLatin1Char('|') + TransformaXSLT(m.ruta, referencia(v33 ? "local-tfd11-from-cfdi.xslt" : "local-tfd10-from-cfdi.xslt"));
        ASSERT_TRUE(esperado.startsWith(QLatin1String(v33 ? "||1.1|" : "||1.0|"))) << esperado.toStdString();
        XML1 doc;
        doc.cargaArchivo(m.ruta);
        auto datos = std::make_unique<DatosCfdi>();
        datos->Version = m.version;
        QString cadena;
        SacaCadena2XML(doc, *datos, cadena);
        if (m.timbres == 1) {
            EXPECT_EQ(cadena.toUtf8(), esperado.toUtf8());
        } else {
            // Every stamp goes into the one string; the first is the SAT's.
            EXPECT_TRUE(cadena.startsWith(esperado.chopped(1))) << cadena.toStdString();
            EXPECT_GT(cadena.size(), esperado.size());
        }
        ++comparadas;
    }
    EXPECT_GT(comparadas, 1);
}

}  // namespace
