/*
 * Checks that SAT catalogues are read from text and from the shipped files, and that Catalogos
 * gives the same names for the same codes. The first tests pass short texts to DeTexto and look at
 * the parsed codes or at the ErrorMotivo it throws. The last one loads the shipped files with
 * Carga and compares them code by code with the receipts' look-up.
 */
#include "shell/CatalogoSat.h"

#include "shell/Catalogos.h"

#include "Utilidades.h"
#include "shell/ErrorMotivo.h"

#include <gtest/gtest.h>

namespace {

TEST(CatalogoSat, LeeClaveNombreYVigencia)
{
    const CatalogoSat c = CatalogoSat::DeTexto(QStringLiteral("# comentario\n\n032|IXE||2017-08-12\n"
                                                              "150 | INMOBILIARIO |2017-08-13|\n"));
    ASSERT_EQ(c.codigos().size(), 2u);
    const CodigoSat *k = c.busca(u"150");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->nombre, QStringLiteral("INMOBILIARIO"));
    // Both limits are inclusive: 150 starts on August 13 and 032 still holds on the 12th, its last
    // day.
    EXPECT_FALSE(k->vigente(QDate(2017, 8, 12)));
    EXPECT_TRUE(k->vigente(QDate(2017, 8, 13)));
    EXPECT_TRUE(c.busca(u"032")->vigente(QDate(2017, 8, 12)));
    EXPECT_FALSE(c.busca(u"032")->vigente(QDate(2017, 8, 13)));
    EXPECT_EQ(c.busca(u"33"), nullptr);
}

TEST(CatalogoSat, UnaLineaMalaNombraSuNumero)
{
    for (const char *texto : {"001|Sueldos|", "001|Sueldos|2017-13-01|", "|Sueldos||"}) {
        try {
            CatalogoSat::DeTexto(QStringLiteral("# c\n") + QString::fromUtf8(texto), QStringLiteral("c.txt"));
            ADD_FAILURE() << texto;
        } catch (const ErrorMotivo &e) {
            EXPECT_TRUE(e.motivo().startsWith(QStringLiteral("línea 2 no válida"))) << e.motivo().toStdString();
        }
    }
}

// The shipped catalogues parse, and the receipts name every type code the
// audit accepts (both read the same files).
TEST(CatalogoSat, LosDelProgramaSeLeen)
{
    const CatalogoSat c = CatalogoSat::Carga(pruebas::Fuente(QStringLiteral("catalogos/c_Banco.txt")));
    ASSERT_TRUE(c.busca(u"072"));
    EXPECT_EQ(c.busca(u"072")->nombre, QStringLiteral("BANORTE"));

    Catalogos vista;
    vista.carga(pruebas::Fuente());
    const std::pair<const char *, QString (Catalogos::*)(int) const> tipos[] = {
        {"catalogos/TipoPercepcion.txt", &Catalogos::BuscaTipoPercepcion},
        {"catalogos/TipoDeduccion.txt", &Catalogos::BuscaTipoDeduccion}};
    for (const auto &[archivo, busca] : tipos) {
        const CatalogoSat t = CatalogoSat::Carga(pruebas::Fuente(QString::fromLatin1(archivo)));
        ASSERT_GT(t.codigos().size(), 40u) << archivo;
        for (const CodigoSat &k : t.codigos()) {
            EXPECT_FALSE(k.nombre.isEmpty()) << archivo << " " << k.clave.toStdString();
            // Catalogos looks codes up by number, so the text code loses its leading zeros here:
            // "019" is asked for as 19.
            EXPECT_EQ((vista.*busca)(k.clave.toInt()), k.nombre) << archivo << " " << k.clave.toStdString();
        }
    }
    EXPECT_TRUE(CatalogoSat::Carga(pruebas::Fuente(QStringLiteral("catalogos/TipoOtroPago.txt"))).busca(u"999"));
}

}  // namespace
