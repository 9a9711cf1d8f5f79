// The whole real corpus audited: every finding on a real file was checked by
// hand against the file and the rule's reading, and is listed here; any
// other finding is a false one.

#include "Utilidades.h"
#include "auditoria/Auditoria.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Fila = std::tuple<std::string, std::string, std::string>;  // file, rule, severity

// Notes of the hand check, by kind:
// - n11-*: invoice-like totals in Nómina 1.1 test files (subTotal 35,000,
//   total 40,600 with 5,600 of VAT) that match neither the lines nor the
//   payroll;
//   the test RFC AAA010101AAA and the SAT example's E&Ñ831019M53 fail the
//   verifier; pycfdi-02 reuses pycfdi-01's UUID; pycfdi-03 is pycfdi-01
//   unstamped (same employee, same period); its CLABE ends in 3, not 9.
// - n12-cfdi32-pycfdi-01 and -33-pycfdi-06 carry TotalOtrosPagos or
//   TotalOtrasDeducciones of 0.00 with no such lines (notices).
// - n12-cfdi33-pycfdi-06: SubTotal 116,474.28 against perceptions of
//   94,040.80; its separation pay declares all of it cumulative income.
// - pycfdi-07: CURP "XAXX010101000" (an RFC), account "0101", and a 13-
//   character issuer without Curp.
// - satcfdi: receiver KIJ0906199R1 is a company RFC; P96W of seniority for a
//   job begun 2020-01-01; 601 is a company regime on a person's RFC.
// - swjava-03: a separation paid wholly exempt that declares 10,000.00 of
//   cumulative income (art. 95 accumulates only the taxed part).
// - swdotnet-nodesc: a concept with taxes and a Descuento of 0.00 against
//   112.03 of deductions.  swjava-*: MetodoPago PPD; 03 regime without a
//   pension line.  swjava-03: TotalPercepciones 10,000.0 against 10,500.
const std::vector<Fila> &Esperadas()
{
    static const std::vector<Fila> f = {
        {"n11-cfdi32-pycfdi-01.xml", "AUD-115", "aviso"},
        {"n11-cfdi32-pycfdi-01.xml", "AUD-146", "aviso"},
        {"n11-cfdi32-pycfdi-01.xml", "AUD-147", "aviso"},
        {"n11-cfdi32-pycfdi-02-two-nomina.xml", "AUD-115", "aviso"},
        {"n11-cfdi32-pycfdi-02-two-nomina.xml", "AUD-144", "error"},
        {"n11-cfdi32-pycfdi-02-two-nomina.xml", "AUD-145", "error"},
        {"n11-cfdi32-pycfdi-02-two-nomina.xml", "AUD-146", "aviso"},
        {"n11-cfdi32-pycfdi-02-two-nomina.xml", "AUD-147", "aviso"},
        {"n11-cfdi32-pycfdi-02-two-nomina.xml", "AUD-151", "error"},
        {"n11-cfdi32-pycfdi-03-unstamped.xml", "AUD-115", "aviso"},
        {"n11-cfdi32-pycfdi-03-unstamped.xml", "AUD-122", "error"},
        {"n11-cfdi32-pycfdi-03-unstamped.xml", "AUD-146", "aviso"},
        {"n11-cfdi32-pycfdi-03-unstamped.xml", "AUD-147", "aviso"},
        {"n11-cfdi32-pycfdi-03-unstamped.xml", "AUD-152", "aviso"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-003", "error"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-115", "aviso"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-115", "aviso"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-144", "error"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-145", "error"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-146", "aviso"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-147", "aviso"},
        {"n11-cfdi32-satcfdi-sat-example.xml", "AUD-150", "error"},
        {"n12-cfdi32-fmcsharp-unsealed.xml", "AUD-030", "error"},
        {"n12-cfdi32-fmcsharp-unsealed.xml", "AUD-120", "aviso"},
        {"n12-cfdi32-pycfdi-01.xml", "AUD-046", "aviso"},
        {"n12-cfdi32-pycfdi-01.xml", "AUD-056", "aviso"},
        {"n12-cfdi32-pycfdi-01.xml", "AUD-117", "aviso"},
        {"n12-cfdi32-pycfdi-01.xml", "AUD-118", "aviso"},
        {"n12-cfdi33-pycfdi-01.xml", "AUD-084", "aviso"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-033", "error"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-034", "error"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-036", "error"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-037", "error"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-038", "error"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-039", "error"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-056", "aviso"},
        {"n12-cfdi33-pycfdi-06.xml", "AUD-077", "aviso"},
        {"n12-cfdi33-pycfdi-07-two-nomina.xml", "AUD-116", "error"},
        {"n12-cfdi33-pycfdi-07-two-nomina.xml", "AUD-116", "error"},
        {"n12-cfdi33-pycfdi-07-two-nomina.xml", "AUD-121", "error"},
        {"n12-cfdi33-pycfdi-07-two-nomina.xml", "AUD-121", "error"},
        {"n12-cfdi33-pycfdi-08.xml", "AUD-015", "error"},
        {"n12-cfdi33-pycfdi-08.xml", "AUD-084", "aviso"},
        {"n12-cfdi33-pycfdi-08.xml", "AUD-115", "aviso"},
        {"n12-cfdi33-pycfdi-08.xml", "AUD-117", "aviso"},
        {"n12-cfdi33-pycfdi-08.xml", "AUD-120", "aviso"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-015", "error"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-092", "error"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-101", "error"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-107", "error"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-117", "aviso"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-120", "aviso"},
        {"n12-cfdi33-satcfdi-sealed-unstamped.xml", "AUD-143", "error"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-016", "error"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-034", "error"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-036", "error"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-039", "error"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-117", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-118", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped-nodesc.xml", "AUD-120", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped.xml", "AUD-111", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped.xml", "AUD-115", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped.xml", "AUD-117", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped.xml", "AUD-118", "aviso"},
        {"n12-cfdi33-swdotnet-sealed-unstamped.xml", "AUD-120", "aviso"},
        {"n12-cfdi33-swjava-01.xml", "AUD-115", "aviso"},
        {"n12-cfdi33-swjava-01.xml", "AUD-120", "aviso"},
        {"n12-cfdi40-nodepdf-01-subsidio-compensacion.xml", "AUD-115", "aviso"},
        {"n12-cfdi40-nodepdf-01-subsidio-compensacion.xml", "AUD-117", "aviso"},
        {"n12-cfdi40-pycfdi-01.xml", "AUD-090", "aviso"},
        {"n12-cfdi40-pycfdi-01.xml", "AUD-120", "aviso"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-009", "aviso"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-013", "error"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-015", "error"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-023", "aviso"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-092", "error"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-101", "error"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-107", "error"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-117", "aviso"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-120", "aviso"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-143", "error"},
        {"n12-cfdi40-satcfdi-01-sealed-unstamped.xml", "AUD-152", "aviso"},
        {"n12-cfdi40-swjava-01.xml", "AUD-010", "error"},
        {"n12-cfdi40-swjava-01.xml", "AUD-090", "aviso"},
        {"n12-cfdi40-swjava-01.xml", "AUD-120", "aviso"},
        {"n12-cfdi40-swjava-02-horasextra-incapacidad.xml", "AUD-010", "error"},
        {"n12-cfdi40-swjava-02-horasextra-incapacidad.xml", "AUD-090", "aviso"},
        {"n12-cfdi40-swjava-02-horasextra-incapacidad.xml", "AUD-120", "aviso"},
        {"n12-cfdi40-swjava-02-horasextra-incapacidad.xml", "AUD-152", "aviso"},
        {"n12-cfdi40-swjava-03-separacion.xml", "AUD-010", "error"},
        {"n12-cfdi40-swjava-03-separacion.xml", "AUD-043", "error"},
        {"n12-cfdi40-swjava-03-separacion.xml", "AUD-077", "aviso"},
        {"n12-cfdi40-swjava-03-separacion.xml", "AUD-090", "aviso"},
        {"n12-cfdi40-swjava-03-separacion.xml", "AUD-120", "aviso"},
        {"n12-cfdi40-swjava-04-jubilacion.xml", "AUD-010", "error"},
        {"n12-cfdi40-swjava-04-jubilacion.xml", "AUD-120", "aviso"},
    };
    return f;
}

TEST(Corpus, CadaHallazgoRealEstaRevisado)
{
    const QString dir = pruebas::Shared(QStringLiteral("corpus/real"));
    if (dir.isEmpty())
        GTEST_SKIP() << "sin ../shared";
    QStringList rutas;
    for (const QString &n : QDir(dir).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        rutas << dir + QLatin1Char('/') + n;
    const CifrasAnuales cifras =
        CifrasAnuales::Carga(pruebas::Fuente(QStringLiteral("catalogos/auditoria_cifras.txt")));
    // One thread and two: the batch rules see the files in list order either way.
    for (int hilos : {1, 2}) {
        std::vector<Fila> halladas;
        OpcionesAuditoria op;
        op.hilos = hilos;
        const ResultadoAuditoria r = AuditaArchivos(
            rutas, cifras,
            [&](ReciboAuditado &&a) {
                for (const Hallazgo &h : a.hallazgos)
                    halladas.emplace_back(QFileInfo(a.ruta).fileName().toStdString(), h.regla.toStdString(),
                                          TextoSeveridad(h.severidad).toStdString());
            },
            op);
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.archivos, rutas.size());
        EXPECT_EQ(halladas, Esperadas()) << "hilos " << hilos;
    }
}

}  // namespace
