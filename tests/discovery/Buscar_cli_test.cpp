// vexilo buscar: options onto the filter boxes, output and exit statuses.

#include "Utilidades.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// One table covers the runs that work and those refused for bad options. Refused runs have an
// empty salida, so they must print no path at all.
TEST(VexiloBuscar, OpcionesSalidaYEstados)
{
    QTemporaryDir d;
    const QString r = d.path();
    // The four files separate the filters: a is version 3.3 with payroll, b is version 3.2, c lies
    // in Programas, which is skipped unless --incluir-sistema is given, and d is not a CFDI.
    pruebas::Escribe(r + "/a.xml", "<cfdi:Comprobante Version=\"3.3\"><nomina12:Nomina/></cfdi:Comprobante>");
    pruebas::Escribe(r + "/b.xml", "<cfdi:Comprobante version=\"3.2\"/>");
    pruebas::Escribe(r + "/Programas/c.xml", "<cfdi:Comprobante Version=\"3.3\"/>");
    pruebas::Escribe(r + "/sub/d.xml", "<otro/>");

    // In each row salida must match exactly and in order, while errores only has to appear
    // somewhere in standard error. The date row fails on its month, 13.
    struct
    {
        const char *nombre;
        QStringList argumentos;
        int estado;
        QStringList salida;  // relative paths, in order
        QString errores;     // contained in standard error
    } casos[] = {
        {"sin_opciones", {}, 0, {"a.xml", "b.xml", "sub/d.xml"}, "3 - " + r},
        {"incluir_sistema", {"--incluir-sistema"}, 0, {"a.xml", "b.xml", "Programas/c.xml", "sub/d.xml"}, "4 - " + r},
        {"cfdi33", {"--solo-cfdi33", "--incluir-sistema"}, 0, {"a.xml", "Programas/c.xml"}, "2 - " + r},
        // A payroll filter given acts on its own (it turns the CFDI test on).
        {"nomina12_sola", {"--solo-nomina12"}, 0, {"a.xml"}, "1 - " + r},
        {"nomina12_con_cfdi", {"--solo-nomina12", "--solo-cfdi"}, 0, {"a.xml"}, "1 - " + r},
        {"fecha_mal_escrita", {"--fecha-fin", "2018-13-01"}, 2, {}, "AAAA-MM-DD"},
        {"opcion_desconocida", {"--todo"}, 2, {}, "opción desconocida: --todo"},
        {"falta_valor", {"--emisor"}, 2, {}, "falta el valor de --emisor"},
    };
    for (const auto &c : casos) {
        QByteArray salida, errores;
        const int estado = pruebas::Vexilo(QStringList{"buscar", r} + c.argumentos, &salida, &errores);
        EXPECT_EQ(estado, c.estado) << c.nombre << errores.constData();
        QStringList esperada;
        // The rows hold relative paths because the temporary folder changes with every run.
        for (const QString &s : c.salida)
            esperada << r + "/" + s;
        // Skipping empty parts removes the one after the final line break, and turns an empty
        // output into an empty list.
        EXPECT_EQ(QString::fromUtf8(salida).split('\n', Qt::SkipEmptyParts), esperada) << c.nombre;
        // The total goes to standard error, which leaves standard output as a plain list of paths.
        EXPECT_TRUE(QString::fromUtf8(errores).contains(c.errores)) << c.nombre << errores.constData();
    }
}

TEST(VexiloBuscar, RaizInexistenteEsError)
{
    QByteArray salida, errores;
    // A missing folder gives status 2, unlike an existing one where only some file fails, which
    // gives 1 in the next test.
    EXPECT_EQ(pruebas::Vexilo({"buscar", "/no/existe/vexilo"}, &salida, &errores), 2);
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_EQ(errores, QByteArray("vexilo: la carpeta no existe: /no/existe/vexilo\n"));
}

// A file that cannot be read is named on standard error and the exit
// status says so, while the rest is still listed.
TEST(VexiloBuscar, ArchivoOmitidoDaEstadoUno)
{
    QTemporaryDir d;
    const QString r = d.path();
    pruebas::Escribe(r + "/a.xml", "<cfdi:Comprobante/>");
    // The root element is never closed, so the file is malformed.
    pruebas::Escribe(r + "/b.xml", "<cfdi:Comprobante>");
    QByteArray salida, errores;
    EXPECT_EQ(pruebas::Vexilo({"buscar", r, "--emisor", ""}, &salida, &errores), 1);
    EXPECT_EQ(salida, (r + "/a.xml\n").toUtf8());
    const QStringList lineas = QString::fromUtf8(errores).split('\n', Qt::SkipEmptyParts);
    // Exactly two lines are expected: the notice for b.xml and then the total, which counts only
    // the file listed.
    ASSERT_EQ(lineas.size(), 2) << errores.constData();
    EXPECT_TRUE(lineas[0].startsWith(r + "/b.xml: XML mal formado")) << lineas[0].toStdString();
    EXPECT_EQ(lineas[1], "1 - " + r);
}

}  // namespace
