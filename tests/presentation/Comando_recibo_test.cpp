// `vexilo recibo` end to end: reader, dispatch between receipt and invoice,
// catalogues beside the binary, exit statuses.

#include "Paginas.h"
#include "Utilidades.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Paths are relative to the source tree, so the XML samples are read from there and not from the
// build directory.
QString Datos(const char *nombre)
{
    return pruebas::Fuente(QStringLiteral("tests/datos/presentation/") + QString::fromLatin1(nombre));
}

// nombre becomes the suffix of the test name, where googletest accepts only letters, digits and
// underscores and wants no duplicates. argumentos holds what follows "recibo" on the command line,
// and dorado names the reviewed file.
struct CasoPagina
{
    const char *nombre;
    QStringList argumentos;
    const char *dorado;
};

// googletest finds this overload through the argument's namespace, so a failing case is reported
// by name and not as a dump of the struct's bytes.
void PrintTo(const CasoPagina &c, std::ostream *os)
{
    *os << c.nombre;
}

class PaginasComando : public testing::TestWithParam<CasoPagina>
{
};

TEST_P(PaginasComando, ImprimeLaPaginaRevisada)
{
    QByteArray salida, errores;
    // A nonzero status stops the test here and shows what the program wrote to stderr, so a failed
    // run is not reported as a page difference.
    ASSERT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("recibo")} + GetParam().argumentos, &salida, &errores), 0)
        << errores.constData();
    // Splitting "a\nb\n" gives "a", "b" and an empty string. takeLast checks that empty tail and
    // also removes it, leaving just the page lines for the comparison.
    QStringList lineas = QString::fromUtf8(salida).split(QLatin1Char('\n'));
    ASSERT_EQ(lineas.takeLast(), QString()) << "la salida termina en salto de línea";
    paginas::ComparaConDorado(lineas, QString::fromLatin1(GetParam().dorado));
}

INSTANTIATE_TEST_SUITE_P(
    Recibo, PaginasComando,
    testing::Values(CasoPagina{"nomina_por_tipo", {Datos("nomina12_basico.xml")}, "nomina12_basico.recibo.html"},
                    CasoPagina{"nomina_desglosada",
                               {QStringLiteral("--desglosar"), Datos("nomina12_basico.xml")},
                               "nomina12_basico.desglosado.recibo.html"},
                    // Own claves of every shape: "P001" and "001" make one line, "D041"
                    // and "I041" two, then "600", then the text claves.
                    CasoPagina{"nomina_claves_propias",
                               {QStringLiteral("--desglosar"), Datos("nomina12_claves.xml")},
                               "nomina12_claves.desglosado.recibo.html"},
                    // Nómina 1.1 deductions by clave, exempt amount included.
                    CasoPagina{"nomina11_por_clave",
                               {QStringLiteral("--desglosar"), Datos("nomina11_claves.xml")},
                               "nomina11_claves.desglosado.recibo.html"},
                    CasoPagina{"factura_sin_impuestos_ni_descuento",
                               {Datos("factura33_sin_impuestos.xml")},
                               "factura33_sin_impuestos.factura.html"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST(ComandoRecibo, ErroresDeLecturaYDeUso)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString truncado = dir.filePath(QStringLiteral("truncado.xml"));
    pruebas::Escribe(truncado, "<?xml version=\"1.0\"?><cfdi:Comprobante Version=\"3.3\"");
    const QString ajeno = dir.filePath(QStringLiteral("ajeno.xml"));
    // This one is well-formed XML, so it gets past the parser and fails on the root node's missing
    // version attribute.
    pruebas::Escribe(ajeno, "<?xml version=\"1.0\"?><catalogo/>");

    // mensaje is only a fragment of the expected stderr, because the temporary directory in front
    // of the file name changes from run to run.
    const struct
    {
        const char *nombre;
        QStringList argumentos;
        int estado;
        const char *mensaje;
    } casos[] = {
        {"xml_truncado", {truncado}, 2, "truncado.xml: XML mal formado en la línea 1: el archivo está incompleto"},
        {"xml_que_no_es_cfdi",
         {ajeno},
         2,
         "ajeno.xml: falta el atributo requerido \"version\" en el nodo \"catalogo\""},
        {"archivo_inexistente",
         {dir.filePath(QStringLiteral("no-existe.xml"))},
         2,
         "no-existe.xml: el archivo no existe"},
        {"sin_archivo", {}, 2, "uso: vexilo recibo"},
        {"dos_archivos", {ajeno, truncado}, 2, "uso: vexilo recibo"},
        {"opcion_desconocida", {QStringLiteral("--todo"), ajeno}, 2, "--todo"},
    };
    // The checks in the loop are EXPECT, so one failing case does not hide the later ones, and the
    // trace tells which case failed.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QByteArray salida, errores;
        EXPECT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("recibo")} + c.argumentos, &salida, &errores), c.estado);
        // An error must leave stdout empty, so a caller who redirects it never gets part of a
        // page.
        EXPECT_TRUE(salida.isEmpty()) << salida.constData();
        EXPECT_TRUE(errores.contains(c.mensaje)) << errores.constData();
    }
}

}  // namespace
