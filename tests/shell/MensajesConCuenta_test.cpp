// The messages that count things, built by their own functions for 0, 1 and
// 2: the noun and, where it agrees, the verb follow the count.
#include "anual/ResumenAnual.h"
#include "anual/SalidasAnual.h"
#include "fileops/ComprimeZip.h"
#include "fileops/CopiaArchivos.h"
#include "tables/Duplicados.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One message under test: texto builds it for a count n, and esperado[n] is what it must say.
struct CasoCuenta
{
    const char *mensaje;
    QString (*texto)(qint64 n);
    std::array<const char *, 3> esperado;  // for 0, 1 and 2
};

// conUuid is 1, 3 and 5 for n = 0, 1 and 2, so a message that counted receipts in place of pairs
// would fail. Only the first line of the text is compared.
QString Duplicados(qint64 n)
{
    ResultadoDuplicados r;
    r.conUuid = 2 * n + 1;
    for (qint64 i = 0; i < n; ++i)
        r.pares.push_back({QStringLiteral("U"), QStringLiteral("/a"), QStringLiteral("U"), QStringLiteral("/b")});
    return TextoDuplicados(r).section(QLatin1Char('\n'), 0, 0);
}

QString Referidos(qint64 n)
{
    ResultadoRelacionados r;
    r.referidos = int(n);
    return TextoRelacionados(r);
}

// Both counters get the same n, so one text shows the agreement of the done and the not-done
// sentence. The log gets one line per file left out, to match omitidos.
QString Zip(qint64 n)
{
    ResultadoZip r;
    r.ok = true;
    r.archivo = QStringLiteral("/d/r.zip");
    r.comprimidos = n;
    r.omitidos = n;
    for (qint64 i = 0; i < n; ++i)
        r.bitacora << QStringLiteral("/x: ya está");
    return TextoZip(r);
}

// Works as Zip does: n files copied and n refused, with a notice for each refused one.
QString Copia(qint64 n)
{
    ResultadoCopia r;
    r.destino = QStringLiteral("/d");
    r.copiados = n;
    r.noCopiados = n;
    for (qint64 i = 0; i < n; ++i)
        r.avisos << QStringLiteral("/x: ya existe");
    return TextoCopia(r);
}

// The "Recibos" line of the annual page: n receipts in n months.
QString RecibosAnuales(qint64 n)
{
    TotalesEmpleado t;
    t.ejercicio = 2024;
    t.recibos = int(n);
    // One receipt in each of the first n months makes the receipt count and the month count both
    // n. With all of them in one month, "2 en 2 meses" could not come out.
    for (qint64 i = 0; i < n; ++i)
        t.recibosPorMes[size_t(i)] = 1;
    const QString html = HtmlResumenAnual(t);
    const QString etiqueta = QStringLiteral("<b>Recibos</b></td><td>");
    const qsizetype i = html.indexOf(etiqueta);
    // Without the label the whole page is returned, so the failed comparison prints what was
    // really built. Otherwise the text runs from the label to the first comma.
    return i < 0 ? html : html.mid(i + etiqueta.size()).section(QLatin1Char(','), 0, 0);
}

TEST(MensajesConCuenta, SingularSoloParaUno)
{
    // Zero takes the plural in Spanish, or a sentence of its own for duplicates and referred
    // receipts. In the zip and copy texts the not-done part disappears at zero.
    const CasoCuenta casos[] = {
        {"duplicados",
         Duplicados,
         {"No hay UUIDs duplicados.", "Existe 1 UUID duplicado !", "Existen 2 UUIDs duplicados !"}},
        {"referidos",
         Referidos,
         {"No hay recibos referidos (cancelados).", "Hay 1 recibo referido (cancelado)",
          "Hay 2 recibos referidos (cancelados)"}},
        {"zip",
         Zip,
         {"Se comprimieron 0 archivos al archivo zip:\n/d/r.zip",
          "Se comprimió 1 archivo al archivo zip:\n/d/r.zip\nNo se comprimió 1 archivo:\n/x: ya está",
          "Se comprimieron 2 archivos al archivo zip:\n/d/r.zip\nNo se comprimieron 2 archivos:\n/x: ya está\n/x: ya "
          "está"}},
        {"copia",
         Copia,
         {"Se copiaron 0 archivos al directorio:\n/d",
          "Se copió 1 archivo al directorio:\n/d\nNo se copió 1 archivo:\n/x: ya existe",
          "Se copiaron 2 archivos al directorio:\n/d\nNo se copiaron 2 archivos:\n/x: ya existe\n/x: ya existe"}},
        {"recibos del año", RecibosAnuales, {"0 en 0 meses", "1 en 1 mes", "2 en 2 meses"}},
    };
    for (const CasoCuenta &c : casos) {
        // The bound 3 is the size of esperado, since n is also its index.
        for (qint64 n = 0; n < 3; ++n)
            EXPECT_EQ(c.texto(n), QString::fromUtf8(c.esperado[size_t(n)])) << c.mensaje << " con " << n;
    }
}

}  // namespace
