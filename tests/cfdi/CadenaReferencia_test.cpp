// The original strings against the tax authority's own stylesheets, run
// through the same libxslt wrapper, over the real corpus and over vouchers
// built here for every complement the published stylesheets know.

#include "cfdi/CadenaOriginal.h"

#include "Utilidades.h"
#include "cfdi/SacaDatosXML.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>
#include <map>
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
// 3.3 and 4.0 fixtures, described without the reader so that these tests
// stand alone.
std::vector<Muestra> muestras()
{
    std::vector<Muestra> r;
    QStringList rutas{pruebas::Fuente(QStringLiteral("tests/datos/cfdi/cadena-cfdi33-complementos.xml")),
                      pruebas::Fuente(QStringLiteral("tests/datos/cfdi/cadena-cfdi40-complementos.xml"))};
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
        if (pruebas::Shared(QStringLiteral("reference/sat-xslt")).isEmpty()
            || pruebas::Shared(QStringLiteral("corpus/real")).isEmpty())
            GTEST_SKIP() << "sin ../shared: no hay corpus ni hojas de referencia";
    }
};

// Every corpus voucher of `version`: our string equals the published
// stylesheet's, run through the same wrapper, byte for byte.
void comparaConLaHojaDelSat(const char *version, const char *hojaSat)
{
    const QString sat = referencia(hojaSat);
    auto datos = std::make_unique<DatosCfdi>();
    datos->Version = QLatin1String(version);
    const QString inicio = QStringLiteral("||%1|").arg(datos->Version);
    int comparadas = 0;
    // The SAT files declare version 2.0; compiling them must stay silent.
    testing::internal::CaptureStderr();
    for (const Muestra &m : muestras()) {
        if (m.version != datos->Version)
            continue;
        SCOPED_TRACE(m.ruta.toStdString());
        const QString esperado = QLatin1Char('|') + TransformaXSLT(m.ruta, sat);
        // No ASSERT while standard error is captured: the next capture would abort.
        if (!esperado.startsWith(inicio)) {
            ADD_FAILURE() << esperado.toStdString();
            continue;
        }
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

TEST_F(CadenaReferencia, Cfdi33IgualQueLaHojaDelSat)
{
    comparaConLaHojaDelSat("3.3", "www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt");
}

TEST_F(CadenaReferencia, Cfdi40IgualQueLaHojaDelSat)
{
    comparaConLaHojaDelSat("4.0", "www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt");
}

TEST_F(CadenaReferencia, Nomina12IgualQueLaParteDelSat)
{
    const QString sat = referencia("local-nomina12-part.xslt");
    const QString nuestra = HojasCadena::instaladas().nomina12;
    std::map<QString, int> comparadas;  // by voucher version
    for (const Muestra &m : muestras()) {
        const QStringList versiones{QStringLiteral("3.2"), QStringLiteral("3.3"), QStringLiteral("4.0")};
        if (!m.tieneNomina12 || !versiones.contains(m.version))
            continue;
        SCOPED_TRACE(m.ruta.toStdString());
        const QString esperado = TransformaXSLT(m.ruta, sat);
        ASSERT_TRUE(esperado.startsWith(QLatin1String("1.2|"))) << esperado.toStdString();
        EXPECT_EQ(TransformaXSLT(m.ruta, nuestra).toUtf8(), esperado.toUtf8());
        ++comparadas[m.version];
    }
    EXPECT_GT(comparadas[QStringLiteral("3.3")], 1);
    EXPECT_GT(comparadas[QStringLiteral("4.0")], 1);
}

TEST_F(CadenaReferencia, TimbreIgualQueLaHojaDelSat)
{
    std::map<QString, int> comparadas;  // by voucher version
    for (const Muestra &m : muestras()) {
        // CFDI 3.3 and 4.0 carry TFD 1.1; CFDI 3.2, TFD 1.0.
        const bool tfd11 = m.version == QLatin1String("3.3") || m.version == QLatin1String("4.0");
        if (m.timbres == 0 || (!tfd11 && m.version != QLatin1String("3.2")))
            continue;
        SCOPED_TRACE(m.ruta.toStdString());
        const QString esperado =
            QLatin1Char('|')
            + TransformaXSLT(m.ruta, referencia(tfd11 ? "local-tfd11-from-cfdi.xslt" : "local-tfd10-from-cfdi.xslt"));
        ASSERT_TRUE(esperado.startsWith(QLatin1String(tfd11 ? "||1.1|" : "||1.0|"))) << esperado.toStdString();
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
        ++comparadas[m.version];
    }
    EXPECT_GT(comparadas[QStringLiteral("3.2")], 1);
    EXPECT_GT(comparadas[QStringLiteral("3.3")], 1);
    EXPECT_GT(comparadas[QStringLiteral("4.0")], 1);
}

// ------------------------------------------------------------ complements
//
// No corpus file carries most complements.  For each complement stylesheet
// of the reference folder, the shape of the complement is read from the
// stylesheet itself (the elements it visits, the attributes and element
// values it writes), a voucher carrying that complement is written from the
// shape, and our string is compared with the published voucher stylesheet's.

// One element of a complement as its stylesheet reads it.
struct Forma
{
    QString nombre;                    // local name
    QStringList atributos;             // in the order the stylesheet writes them
    std::map<QString, QString> fijos;  // values a test in the stylesheet asks for
    bool texto = false;                // its own text is a value
    std::list<Forma> hijos;

    Forma &hijo(const QString &local)
    {
        for (Forma &h : hijos) {
            if (h.nombre == local)
                return h;
        }
        hijos.push_back(Forma{local, {}, {}, false, {}});
        return hijos.back();
    }
    void atributo(const QString &a)
    {
        if (!atributos.contains(a))
            atributos << a;
    }
};

// Reads a complement stylesheet: its prefix and namespace, and the shape of
// the complement from the first template that matches an element.
class LectorComplemento
{
public:
    explicit LectorComplemento(const QString &ruta)
    {
        doc_.cargaArchivo(ruta);
        for (NodoXml t = doc_.documentElement().primerHijo(); t; t = t.siguiente()) {
            const QString match = t.es("xsl:template") ? t.atributo("match").value_or(QString()) : QString();
            if (match.isEmpty() || match.startsWith(QLatin1Char('/')))
                continue;
            plantillas_.emplace(local(match), t);
            if (prefijo.isEmpty()) {
                prefijo = match.section(QLatin1Char(':'), 0, 0);
                raiz.nombre = local(match);
            }
        }
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly)) {
            const auto m = QRegularExpression(QStringLiteral("xmlns:%1=\"([^\"]+)\"").arg(prefijo))
                               .match(QString::fromUtf8(f.readAll()));
            uri = m.captured(1);
        }
        aplica(raiz, 0);
    }

    QString prefijo;
    QString uri;
    Forma raiz;

private:
    static QString local(const QString &nombre) { return nombre.section(QLatin1Char(':'), -1); }

    // The element a relative path leads to, created on the way; a path
    // through the descendant axis is taken as a path of children.
    Forma &camino(Forma &f, const QString &ruta)
    {
        Forma *r = &f;
        for (const QString &paso : ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (paso != QLatin1String("."))
                r = &r->hijo(local(paso));
        }
        return *r;
    }

    // A value the stylesheet writes: an attribute or an element's text.
    void valor(Forma &f, const QString &ruta)
    {
        const qsizetype barra = ruta.lastIndexOf(QLatin1Char('/'));
        const QString ultimo = ruta.mid(barra + 1);
        if (ultimo.startsWith(QLatin1Char('@')))
            camino(f, barra < 0 ? QString() : ruta.left(barra)).atributo(ultimo.mid(1));
        else
            camino(f, ruta).texto = true;
    }

    void aplica(Forma &f, int profundidad)
    {
        const auto it = plantillas_.find(f.nombre);
        if (it != plantillas_.end() && profundidad < 20)
            recorre(it->second, f, profundidad + 1);
    }

    void recorre(NodoXml cuerpo, Forma &f, int profundidad)
    {
        for (NodoXml n = cuerpo.primerHijo(); n; n = n.siguiente()) {
            const QString sel = n.atributo("select").value_or(QString());
            if (n.es("xsl:call-template")) {
                for (NodoXml p = n.primerHijo(); p; p = p.siguiente()) {
                    if (p.es("xsl:with-param"))
                        valor(f, p.atributo("select").value_or(QString()));
                }
            } else if (n.es("xsl:for-each")) {
                recorre(n, camino(f, sel), profundidad);
            } else if (n.es("xsl:apply-templates")) {
                aplica(camino(f, sel), profundidad);
            } else if (n.es("xsl:if")) {
                // A test on an attribute's value: the voucher gives it that value.
                const auto m = QRegularExpression(QStringLiteral("@([^\\s=]+)\\s*=\\s*'([^']*)'"))
                                   .match(n.atributo("test").value_or(QString()));
                if (m.hasMatch()) {
                    f.atributo(m.captured(1));
                    f.fijos[m.captured(1)] = m.captured(2);
                }
                recorre(n, f, profundidad);
            } else if (n.esElemento()) {
                recorre(n, f, profundidad);
            }
        }
    }

    XML1 doc_;
    std::map<QString, NodoXml> plantillas_;  // by the local name they match
};

// Writes a complement from its shape, indented, each child element twice.
// With `valores`, every attribute and element value is distinct and padded
// with blanks to normalise; without, no attribute and no text at all, so a
// required value gives an empty field and an optional one none.
void escribeForma(const Forma &f, const QString &p, const QString &declaracion, bool valores, int &contador,
                  const QString &sangria, QString &xml)
{
    xml += sangria + QLatin1Char('<') + p + f.nombre + declaracion;
    if (valores) {
        for (const QString &a : f.atributos) {
            const auto fijo = f.fijos.find(a);
            const QString v =
                fijo != f.fijos.end() ? fijo->second : QStringLiteral("  v%1   %2 ").arg(++contador).arg(a);
            xml += QStringLiteral(" %1=\"%2\"").arg(a, v);
        }
    }
    xml += QLatin1Char('>');
    if (valores && f.texto)
        xml += QStringLiteral("  t%1\n   %2 ").arg(++contador).arg(f.nombre);
    for (const Forma &h : f.hijos) {
        for (int copia = 0; copia < 2; ++copia) {
            xml += QLatin1Char('\n');
            escribeForma(h, p, QString(), valores, contador, sangria + QStringLiteral("  "), xml);
        }
    }
    if (!f.hijos.empty())
        xml += QLatin1Char('\n') + sangria;
    xml += QStringLiteral("</") + p + f.nombre + QLatin1Char('>');
}

// A voucher of `version` with `complemento` in a concept's complements and in
// the voucher's.  `c` is the prefix of the voucher's nodes with its colon,
// or empty for the default namespace.
QString comprobante(const QString &version, const QString &c, const QString &complemento)
{
    const bool v40 = version == QLatin1String("4.0");
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<{c}Comprobante xmlns{d}="http://www.sat.gob.mx/cfd/{n}" Version="{v}" Serie="S" Folio="1"
    Fecha="2023-01-02T03:04:05" NoCertificado="30001000000500003416" SubTotal="10.00" Moneda="MXN"
    Total="10.00" TipoDeComprobante="I" {e}LugarExpedicion="45110">
  <{c}Emisor Rfc="EKU9003173C9" Nombre="EMISOR" RegimenFiscal="601"/>
  <{c}Receptor Rfc="XAXX010101000" Nombre="RECEPTOR" {r}UsoCFDI="S01"/>
  <{c}Conceptos>
    <{c}Concepto ClaveProdServ="01010101" Cantidad="1" ClaveUnidad="ACT" Descripcion="Uno"
        ValorUnitario="10.00" Importe="10.00" {o}>
      <{c}ComplementoConcepto>
{x}
      </{c}ComplementoConcepto>
    </{c}Concepto>
  </{c}Conceptos>
  <{c}Complemento>
{x}
  </{c}Complemento>
</{c}Comprobante>
)");
    xml.replace(QLatin1String("{c}"), c)
        .replace(QLatin1String("{d}"), c.isEmpty() ? QString() : QLatin1Char(':') + c.chopped(1))
        .replace(QLatin1String("{n}"), v40 ? QStringLiteral("4") : QStringLiteral("3"))
        .replace(QLatin1String("{v}"), version)
        .replace(QLatin1String("{e}"), v40 ? QStringLiteral("Exportacion=\"01\" ") : QString())
        .replace(QLatin1String("{r}"),
                 v40 ? QStringLiteral("DomicilioFiscalReceptor=\"45110\" RegimenFiscalReceptor=\"616\" ") : QString())
        .replace(QLatin1String("{o}"), v40 ? QStringLiteral("ObjetoImp=\"01\"") : QString())
        .replace(QLatin1String("{x}"), complemento);
    return xml;
}

// The complement stylesheets a voucher stylesheet includes, as absolute paths.
QStringList incluidas(const QString &hojaSat)
{
    QStringList r;
    XML1 doc;
    doc.cargaArchivo(hojaSat);
    for (NodoXml n = doc.documentElement().primerHijo(); n; n = n.siguiente()) {
        if (n.es("xsl:include"))
            r << QFileInfo(QFileInfo(hojaSat).dir(), n.atributo("href").value_or(QString())).canonicalFilePath();
    }
    return r;
}

TEST_F(CadenaReferencia, ComplementosSinteticosIgualQueLaHojaDelSat)
{
    const struct
    {
        const char *version;
        const char *hoja;
    } versiones[] = {
        {"3.3", "www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt"},
        {"4.0", "www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt"},
    };
    // How the voucher and the complement spell their namespaces: the SAT's
    // prefixes, then the voucher in the default namespace and the complement
    // under another prefix, then the other way round.
    const struct
    {
        const char *caso;
        QString cfdi;
        QString complemento;  // empty: the SAT's own prefix
        bool predeterminado;  // the complement in the default namespace
    } grafias[] = {
        {"prefijos del SAT", QStringLiteral("cfdi:"), QString(), false},
        {"comprobante sin prefijo, complemento con otro", QString(), QStringLiteral("otro"), false},
        {"comprobante con otro prefijo, complemento sin prefijo", QStringLiteral("c:"), QString(), true},
    };

    QStringList hojas;
    const QString raiz = referencia("www.sat.gob.mx/sitio_internet/cfd");
    QDirIterator it(raiz, {QStringLiteral("*.xslt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = QFileInfo(it.next()).canonicalFilePath();
        const QString carpeta = QDir(raiz).relativeFilePath(ruta).section(QLatin1Char('/'), 0, 0);
        // The voucher and stamp stylesheets and the shared utilities are no complements.
        if (!QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("TimbreFiscalDigital")}
                 .contains(carpeta))
            hojas << ruta;
    }
    hojas.sort();
    ASSERT_GE(hojas.size(), 30);

    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("comprobante.xml"));
    XML1 doc;
    int comparadas = 0;
    testing::internal::CaptureStderr();
    for (const auto &v : versiones) {
        const QString hojaSat = referencia(v.hoja);
        const QStringList incluye = incluidas(hojaSat);
        auto datos = std::make_unique<DatosCfdi>();
        datos->Version = QLatin1String(v.version);
        pruebas::Escribe(archivo, comprobante(datos->Version, QStringLiteral("cfdi:"), QString()).toUtf8());
        const QString sinComplemento = TransformaXSLT(archivo, hojaSat);

        for (const QString &hoja : hojas) {
            const LectorComplemento lector(hoja);
            const bool incluido = incluye.contains(hoja);
            for (const bool valores : {true, false}) {
                QString esperado;
                for (const auto &g : grafias) {
                    SCOPED_TRACE(QStringLiteral("CFDI %1, %2, %3, %4")
                                     .arg(datos->Version, QFileInfo(hoja).fileName(),
                                          valores ? QStringLiteral("con valores") : QStringLiteral("sin valores"),
                                          QLatin1String(g.caso))
                                     .toStdString());
                    const QString p = g.predeterminado ? QString()
                                                       : (g.complemento.isEmpty() ? lector.prefijo : g.complemento)
                                                             + QLatin1Char(':');
                    const QString declaracion =
                        QStringLiteral(" xmlns%1=\"%2\"")
                            .arg(p.isEmpty() ? QString() : QLatin1Char(':') + p.chopped(1), lector.uri);
                    int contador = 0;
                    QString complemento;
                    escribeForma(lector.raiz, p, declaracion, valores, contador, QStringLiteral("        "),
                                 complemento);
                    pruebas::Escribe(archivo, comprobante(datos->Version, g.cfdi, complemento).toUtf8());
                    if (esperado.isEmpty()) {
                        esperado = QLatin1Char('|') + TransformaXSLT(archivo, hojaSat);
                        // The published stylesheet writes the fields of what it
                        // includes (so the case tests something), and of any
                        // other complement only the text it holds: here the
                        // line breaks and indentation.
                        ASSERT_TRUE(esperado.startsWith(QLatin1String("||"))) << esperado.toStdString();
                        const QString campos = QString(esperado).remove(QRegularExpression(QStringLiteral("\\s")));
                        EXPECT_EQ(campos == QLatin1Char('|') + sinComplemento, !incluido) << esperado.toStdString();
                    }
                    doc.cargaArchivo(archivo);
                    QString cadena;
                    SacaCadenaXML(doc, archivo, *datos, cadena);
                    EXPECT_EQ(cadena.toUtf8(), esperado.toUtf8());
                    ++comparadas;
                }
            }
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(comparadas, 200);
}

}  // namespace
