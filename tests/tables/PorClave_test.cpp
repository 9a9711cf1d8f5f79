// Amounts by the receipt's own clave ("Desglosar") against the same amounts
// by SAT type: over every readable payroll receipt of the real corpus and of
// the project's own files, the two views, the receipt's own totals and the
// net pay on screen must all agree, and so must a Sum either way.

#include "Utilidades.h"
#include "cfdi/SacaDatosXML.h"
#include "presentation/HtmlRecibo.h"
#include "shell/Catalogos.h"
#include "tables/LlenaTablas.h"
#include "tables/Suma.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Every XML file of the real corpus (when ../shared is there), of the test
// data and of the samples.
QStringList Archivos()
{
    QStringList carpetas = {pruebas::Fuente(QStringLiteral("tests/datos")),
                            pruebas::Fuente(QStringLiteral("muestras"))};
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    if (!corpus.isEmpty())
        carpetas << corpus;
    QStringList rutas;
    for (const QString &c : carpetas) {
        QDirIterator it(c, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            rutas << it.next();
    }
    rutas.sort();
    return rutas;
}

// The receipt's own perception and deduction totals, summed over its payroll
// nodes: the perceptions' TotalGravado + TotalExento, and the deductions'
// TotalDeducciones (1.2) or TotalGravado + TotalExento (1.1).  Empty where a
// node lacks them.
struct TotalesPropios
{
    std::optional<double> percepciones = 0, deducciones = 0;
};

TotalesPropios TotalesDelArchivo(const QString &ruta)
{
    QFile f(ruta);
    TotalesPropios t;
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, std::nullopt};
    QXmlStreamReader x(&f);
    auto suma = [&](std::optional<double> &total, std::initializer_list<const char *> nombres) {
        for (const char *n : nombres) {
            bool ok = false;
            const double v = x.attributes().value(QLatin1String(n)).toDouble(&ok);
            if (!ok)
                total.reset();
            else if (total)
                *total += v;
        }
    };
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView nombre = x.qualifiedName();
        if (nombre == QLatin1String("nomina12:Percepciones") || nombre == QLatin1String("nomina:Percepciones"))
            suma(t.percepciones, {"TotalGravado", "TotalExento"});
        else if (nombre == QLatin1String("nomina12:Nomina")
                 && x.attributes().hasAttribute(QLatin1String("TotalDeducciones")))
            suma(t.deducciones, {"TotalDeducciones"});
        else if (nombre == QLatin1String("nomina:Deducciones"))
            suma(t.deducciones, {"TotalGravado", "TotalExento"});
        else if (nombre == QLatin1String("nomina12:Nomina"))
            t.deducciones.reset();
    }
    return t;
}

// The amount of the "Neto:" cell of a receipt page.
double NetoDeLaPagina(const QStringList &lineas)
{
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
        if (!lineas[i].contains(QLatin1String(">Neto:&nbsp;<")))
            continue;
        static const QRegularExpression importe(QStringLiteral("<b>\\s*(-?[0-9,]+\\.[0-9]{2})&nbsp;</b>"));
        const auto m = importe.match(lineas[i + 1]);
        if (m.hasMatch())
            return m.captured(1).remove(QLatin1Char(',')).toDouble();
    }
    ADD_FAILURE() << "la página no tiene Neto";
    return NAN;
}

struct Vista
{
    double percepciones = 0, deducciones = 0, neto = 0;
};

std::optional<Vista> Lee(const QString &ruta, bool desglosar, bool *esNomina)
{
    auto d = std::make_unique<DatosCfdi>();
    d->Desglosar = desglosar;
    XML1 doc;
    AvisosLectura avisos;
    try {
        LeeCfdi(doc, ruta, *d, &avisos);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    *esNomina = d->EsNomina;
    if (!d->EsNomina)
        return std::nullopt;
    EXPECT_TRUE(avisos.avisos.isEmpty()) << avisos.avisos.join(QLatin1Char(' ')).toStdString();
    QStringList lineas;
    HtmlRecibo(*d, Catalogos(), lineas);
    Vista v;
    v.percepciones = d->TotalPercepcionesGravado + d->TotalPercepcionesExento;
    v.deducciones = d->TotalDeduccionesGravado + d->TotalDeduccionesExento;
    // By type, whatever the mode: the sums of the type table as they stand.
    double porTipoP = 0, porTipoD = 0;
    for (int k = 1; k <= MaxTipos; ++k) {
        porTipoP += d->PercepcionesPorTipo[size_t(k)].Gravado + d->PercepcionesPorTipo[size_t(k)].Exento;
        porTipoD += d->DeduccionesPorTipo[size_t(k)].Gravado + d->DeduccionesPorTipo[size_t(k)].Exento;
    }
    EXPECT_NEAR(v.percepciones, porTipoP, 0.005) << "percepciones";
    EXPECT_NEAR(v.deducciones, porTipoD, 0.005) << "deducciones";
    v.neto = NetoDeLaPagina(lineas);
    EXPECT_NEAR(v.neto, porTipoP - porTipoD + OtrosPagosValor(*d), 0.005) << "neto";
    return v;
}

TEST(PorClave, LasTresCuentasCoincidenEnCadaRecibo)
{
    int recibos = 0;
    QStringList descuadrados;
    for (const QString &ruta : Archivos()) {
        SCOPED_TRACE(ruta.toStdString());
        bool esNomina = false;
        const auto porTipo = Lee(ruta, false, &esNomina);
        if (!porTipo)
            continue;
        ++recibos;
        const auto porClave = Lee(ruta, true, &esNomina);
        ASSERT_TRUE(porClave);
        EXPECT_NEAR(porClave->percepciones, porTipo->percepciones, 0.005);
        EXPECT_NEAR(porClave->deducciones, porTipo->deducciones, 0.005);
        EXPECT_NEAR(porClave->neto, porTipo->neto, 0.005);
        // The receipt's own totals, where it has them.  Two files of the corpus
        // carry totals that their own lines do not add up to (edited copies);
        // they disagree with the lines by type just as much, and are named.
        const TotalesPropios propios = TotalesDelArchivo(ruta);
        const bool cuadra = (!propios.percepciones || std::fabs(*propios.percepciones - porTipo->percepciones) < 0.005)
                            && (!propios.deducciones || std::fabs(*propios.deducciones - porTipo->deducciones) < 0.005);
        if (!cuadra) {
            descuadrados << QFileInfo(ruta).fileName();
            continue;
        }
        if (propios.percepciones) {
            EXPECT_NEAR(porClave->percepciones, *propios.percepciones, 0.005) << "TotalPercepciones";
        }
        if (propios.deducciones) {
            EXPECT_NEAR(porClave->deducciones, *propios.deducciones, 0.005) << "TotalDeducciones";
        }
    }
    if (!pruebas::Shared(QStringLiteral("corpus/real")).isEmpty()) {
        EXPECT_EQ(descuadrados, (QStringList{QStringLiteral("n11-cfdi32-pycfdi-02-two-nomina.xml"),
                                             QStringLiteral("n11-cfdi32-satcfdi-sat-example.xml")}));
    }
    EXPECT_GT(recibos, 10);
}

// Amounts of every readable receipt, summed by type and by clave: the same
// grand totals; and the per-clave columns of the summary table add up, row
// by row, to what each receipt's totals say.
TEST(PorClave, SumaYColumnasDeLaTablaDanLosMismosTotales)
{
    QStringList rutas;
    for (const QString &ruta : Archivos()) {
        DatosCfdi d;
        XML1 doc;
        try {
            LeeCfdi(doc, ruta, d);
        } catch (const std::exception &) {
            continue;
        }
        if (d.EsNomina)
            rutas << ruta;
    }
    ASSERT_GT(rutas.size(), 10);

    const ResultadoSuma porTipo = Suma(rutas, {.desglosar = false});
    const ResultadoSuma porClave = Suma(rutas, {.desglosar = true});
    ASSERT_TRUE(porTipo.datos && porClave.datos);
    EXPECT_TRUE(porTipo.avisos.isEmpty());
    EXPECT_EQ(porTipo.leidos, porClave.leidos);
    const DatosCfdi &t = *porTipo.datos, &c = *porClave.datos;
    EXPECT_NEAR(t.TotalPercepcionesGravado + t.TotalPercepcionesExento,
                c.TotalPercepcionesGravado + c.TotalPercepcionesExento, 0.005);
    EXPECT_NEAR(t.TotalDeduccionesGravado + t.TotalDeduccionesExento,
                c.TotalDeduccionesGravado + c.TotalDeduccionesExento, 0.005);
    EXPECT_NEAR(NetoDeLaPagina(HtmlTotales(porTipo, Catalogos())), NetoDeLaPagina(HtmlTotales(porClave, Catalogos())),
                0.005);

    // "Ver Tabla" after the Sum by clave: one column per key, perceptions
    // first; each row's columns add up to that receipt's totals.
    const ColumnasPorTipo columnas = ColumnasDeTotales(porClave, Catalogos());
    ASSERT_EQ(columnas.cuenta(),
              int(porClave.listas.ClavesPercepciones.size() + porClave.listas.ClavesDeducciones.size()));
    const int nP = int(columnas.clavesPercepciones.size());
    for (const QString &ruta : rutas) {
        SCOPED_TRACE(ruta.toStdString());
        DatosCfdi d;
        d.Desglosar = true;
        XML1 doc;
        LeeCfdi(doc, ruta, d);
        d.CalculaTotales();
        const std::vector<double> v = ImportesPorTipo(columnas, d);
        double p = 0, q = 0;
        for (int i = 0; i < int(v.size()); ++i)
            (i < nP ? p : q) += v[size_t(i)];
        EXPECT_NEAR(p, d.TotalPercepcionesGravado + d.TotalPercepcionesExento, 0.005);
        EXPECT_NEAR(q, d.TotalDeduccionesGravado + d.TotalDeduccionesExento, 0.005);
    }
}

// The columns of a Sum by clave over the receipt with claves of every shape:
// numbers first by value ("P001" and "001" one column, "600" after it), then
// the text claves; "D041" and "I041" two columns.
TEST(PorClave, ColumnasDeLaTablaEnOrdenDeClave)
{
    const QString ruta = pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_claves.xml"));
    const ResultadoSuma r = Suma({ruta}, {.desglosar = true});
    ASSERT_TRUE(r.datos);
    const ColumnasPorTipo c = ColumnasDeTotales(r, Catalogos());
    EXPECT_EQ(c.encabezados,
              (QStringList{QStringLiteral("Sueldo complemento [001]"), QStringLiteral("Prima vacacional [021]"),
                           QStringLiteral("Bono de productividad [038]"), QStringLiteral("Préstamo [004]"),
                           QStringLiteral("Crédito Infonavit [010]"), QStringLiteral("ISR [002]")}));
    DatosCfdi d;
    d.Desglosar = true;
    XML1 doc;
    LeeCfdi(doc, ruta, d);
    EXPECT_EQ(CeldasPorTipo(c, d),
              (QStringList{QStringLiteral(" 1,500.00"), QStringLiteral("   200.00"), QStringLiteral("   300.00"),
                           QStringLiteral("   100.00"), QStringLiteral("   150.00"), QStringLiteral("   200.00")}));
}

// An entry whose type code is not a number is left out by type and by clave
// alike; the runs over many files name it with its file instead of stopping.
TEST(PorClave, AvisosDeLecturaConSuArchivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_claves.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    ASSERT_TRUE(xml.contains("TipoDeduccion=\"010\""));
    xml.replace("TipoDeduccion=\"010\"", "TipoDeduccion=\"x10\"");
    const QString ruta = dir.filePath(QStringLiteral("malo.xml"));
    pruebas::Escribe(ruta, xml);
    const QStringList esperado = {ruta + QStringLiteral(": aviso al leer: error")};

    for (bool desglosar : {false, true}) {
        const ResultadoSuma r = Suma({ruta}, {.desglosar = desglosar});
        ASSERT_TRUE(r.datos);
        EXPECT_TRUE(r.avisos.isEmpty());
        EXPECT_EQ(r.avisosLectura, esperado);
        EXPECT_DOUBLE_EQ(r.datos->TotalDeduccionesGravado, 300.0) << desglosar;
    }
    OpcionesGrid op;
    op.desglosar = true;
    const ResultadoTabla t = LlenaGrid({ruta}, op, [](QStringList &&) {});
    EXPECT_EQ(t.avisos, esperado);
}

}  // namespace
