#include "cfdi/XML1.h"

#include <gtest/gtest.h>

TEST(XML1, HijosSinEspaciosNiEntidades)
{
    XML1 x;
    x.cargaMemoria("<a:r xmlns:a='u' v='' w='1'>\n  <a:c/>\n  <!--k-->\n  <b>t</b>\n</a:r>");
    NodoXml r = x.documentElement();
    EXPECT_TRUE(r.es("a:r"));
    EXPECT_FALSE(r.es("r"));
    EXPECT_EQ(r.numHijos(), 3);
    EXPECT_EQ(r.atributo("v").value(), QString());
    EXPECT_FALSE(r.atributo("x").has_value());
    EXPECT_EQ(r.primerHijo().nombre(), QStringLiteral("a:c"));
}
