/*
 * Checks the folder search FindDocs against small XML files written to temporary folders,
 * comparing the paths found, their order and the notices. Two parameterized suites, Texto and
 * Campos, each build one folder for all their cases; a Caso supplies the change to a fresh
 * FiltrosDocs and the names expected. The separate tests build their own trees for walk order,
 * size limit, excluded folders, links, unreadable files, cancelling and threads. Most calls go
 * through busca, and nombres turns the paths found into names relative to the root. The last test
 * reads a real corpus and is skipped when that is absent.
 */
#include "discovery/FindDocs.h"

#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

namespace {

// A complete CFDI 3.3 payroll receipt (Nómina 1.2) that the reader takes
// without error, with the fields the filters look at.
QByteArray recibo(const QString &emisor, const QString &receptor, const QString &pago, const QString &ini,
                  const QString &fin)
{
    // The five texts go in with a single arg call, which replaces all markers in one pass, so a
    // value containing "%1" would not be expanded again. %3, the payment date, also dates the
    // receipt and its stamp.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
               "xmlns:nomina12=\"http://www.sat.gob.mx/nomina12\" "
               "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" Version=\"3.3\" "
               "Fecha=\"%3T12:00:00\" Sello=\"c2VsbG8=\" NoCertificado=\"30001000000300023708\" "
               "SubTotal=\"1000.00\" Descuento=\"100.00\" Moneda=\"MXN\" Total=\"900.00\" "
               "TipoDeComprobante=\"N\" FormaPago=\"99\" MetodoPago=\"PUE\" LugarExpedicion=\"01000\">\n"
               "  <cfdi:Emisor Rfc=\"%1\" Nombre=\"Patrón\" RegimenFiscal=\"601\"/>\n"
               "  <cfdi:Receptor Rfc=\"%2\" Nombre=\"Empleado\" UsoCFDI=\"P01\"/>\n"
               "  <cfdi:Conceptos><cfdi:Concepto ClaveProdServ=\"84111505\" Cantidad=\"1\" ClaveUnidad=\"ACT\" "
               "Descripcion=\"Pago de nómina\" ValorUnitario=\"1000.00\" Importe=\"1000.00\" "
               "Descuento=\"100.00\"/></cfdi:Conceptos>\n"
               "  <cfdi:Complemento>\n"
               "    <nomina12:Nomina Version=\"1.2\" TipoNomina=\"O\" FechaPago=\"%3\" FechaInicialPago=\"%4\" "
               "FechaFinalPago=\"%5\" NumDiasPagados=\"15\" TotalPercepciones=\"1000.00\" "
               "TotalDeducciones=\"100.00\">\n"
               "      <nomina12:Receptor Curp=\"XEXX010101HNEXXXA4\" NumEmpleado=\"7\" PeriodicidadPago=\"04\" "
               "TipoContrato=\"01\" ClaveEntFed=\"DIF\" TipoRegimen=\"02\"/>\n"
               "      <nomina12:Percepciones TotalSueldos=\"1000.00\" TotalGravado=\"1000.00\" TotalExento=\"0.00\">"
               "<nomina12:Percepcion TipoPercepcion=\"001\" Clave=\"001\" Concepto=\"Sueldo\" "
               "ImporteGravado=\"1000.00\" ImporteExento=\"0.00\"/></nomina12:Percepciones>\n"
               "      <nomina12:Deducciones TotalImpuestosRetenidos=\"100.00\"><nomina12:Deduccion "
               "TipoDeduccion=\"002\" Clave=\"002\" Concepto=\"ISR\" Importe=\"100.00\"/></nomina12:Deducciones>\n"
               "    </nomina12:Nomina>\n"
               "    <tfd:TimbreFiscalDigital Version=\"1.1\" UUID=\"6F5A1B2C-0000-4000-8000-000000000001\" "
               "FechaTimbrado=\"%3T12:01:00\" RfcProvCertif=\"SAT970701NN3\" SelloCFD=\"c2VsbG8=\" "
               "NoCertificadoSAT=\"30001000000300023708\" SelloSAT=\"dGltYnJl\"/>\n"
               "  </cfdi:Complemento>\n"
               "</cfdi:Comprobante>\n")
        .arg(emisor, receptor, pago, ini, fin)
        .toUtf8();
}

// An invoice without payroll complement: every payroll date stays empty.
QByteArray factura(const QString &emisor)
{
    // Fecha holds a date, 2018-01-20, but it is the invoice's own and not a payroll date, so the
    // payroll date filters must not pick it up.
    return QStringLiteral("<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\" "
                          "Fecha=\"2018-01-20T10:00:00\" Sello=\"c2VsbG8=\" NoCertificado=\"1\" SubTotal=\"10\" "
                          "Descuento=\"0\" Total=\"10\" FormaPago=\"01\" LugarExpedicion=\"01000\">"
                          "<cfdi:Emisor Rfc=\"%1\" RegimenFiscal=\"601\"/><cfdi:Receptor Rfc=\"XAXX010101000\"/>"
                          "</cfdi:Comprobante>")
        .arg(emisor)
        .toUtf8();
}

// Drops the root and the separator after it: with root "/tmp/x", "/tmp/x/a/b.xml" becomes
// "a/b.xml". The root must be given without a trailing slash, or the first letter of each name is
// lost.
QStringList nombres(const QStringList &rutas, const QString &raiz)
{
    QStringList r;
    for (const QString &p : rutas)
        r << p.mid(raiz.size() + 1);
    return r;
}

// Searches with an empty progress callback, so nothing can cancel it; the cancelling test calls
// FindDocs itself. One thread is the default, as the reference the other counts are compared with.
ResultadoBusqueda busca(const QString &raiz, const FiltrosDocs &f, int hilos = 1)
{
    return FindDocs(raiz, f, {}, hilos);
}

using Ajuste = std::function<void(FiltrosDocs &)>;

// One row of a parameterized suite. The change is applied to a default FiltrosDocs, so a row
// states just the flags it needs and keeps the default folder exclusions.
struct Caso
{
    // Shown by PrintTo when a case fails; the suites are instantiated without a name generator, so
    // the test names themselves carry an index.
    const char *nombre;
    Ajuste ajuste;
    QStringList esperados;  // relative to the root, in walk order
};

// googletest finds this by argument-dependent lookup, which is why it sits in the same namespace
// as Caso; without it a failure would print the raw bytes of the struct.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

// One folder of small files, one per textual trait the filters look at.
class Texto : public ::testing::TestWithParam<Caso>
{
protected:
    // Runs once before the first case of the suite. The cases share the folder and must not write
    // to it, since a new file would change the list the others expect.
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder goes away at the end of the suite and not at program
        // exit: deleting a QTemporaryDir removes its files.
        dir_ = new QTemporaryDir;
        const QString r = dir_->path();
        // Has every trait the filters seek except payroll 1.1, and serves three files: a33.xml and
        // the two UTF-16 ones, which must therefore get the same verdict in each case.
        const QByteArray completo =
            "<cfdi:Comprobante Version=\"3.3\" Sello=\"s\"><cfdi:Complemento><nomina12:Nomina Version=\"1.2\"/>"
            "<tfd:TimbreFiscalDigital SelloSAT=\"t\"/></cfdi:Complemento></cfdi:Comprobante>";
        pruebas::Escribe(r + "/a33.xml", completo);
        // Single quotes around the version: refused by the 3.3 filter, which wants the
        // double-quoted text, yet still a CFDI and still sealed.
        pruebas::Escribe(r + "/comillas.xml", "<cfdi:Comprobante Version='3.3' Sello=\"s\"/>");
        // Lower-case attribute names: "version" fails the 3.3 filter while "sello" is accepted as
        // a seal.
        pruebas::Escribe(r + "/minuscula.xml", "<cfdi:Comprobante version=\"3.3\" sello=\"s\"/>");
        // The one file with payroll 1.1. Its "selloSAT" in lower case must still count as a stamp.
        pruebas::Escribe(r + "/n11.xml",
                         "<cfdi:Comprobante version=\"3.2\" sello=\"s\"><cfdi:Complemento><nomina:Nomina "
                         "Version=\"1.1\"/><tfd:TimbreFiscalDigital selloSAT=\"t\"/></cfdi:Complemento>"
                         "</cfdi:Comprobante>");
        // Has the version text but no cfdi element, so SoloCFDI33 alone lists it and SoloCFDI does
        // not: the 3.3 filter does not imply the other.
        pruebas::Escribe(r + "/otro.xml", "<factura Version=\"3.3\"/>");
        // "SelloSAT=" must not pass for "Sello=".
        pruebas::Escribe(r + "/solo_timbre.xml", "<cfdi:Comprobante Version=\"3.3\"><nomina12:Nomina/>"
                                                 "<tfd:TimbreFiscalDigital SelloSAT=\"t\"/></cfdi:Comprobante>");
        // A substring is never sought across a line break.
        pruebas::Escribe(r + "/partido.xml", "<cfdi:Comprobante Version=\n\"3.3\" Sello\r\n=\"s\"/>");
        // An encoder writes the byte order mark just at the start of its stream, so each one is
        // used for a single file.
        QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QStringEncoder be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        pruebas::Escribe(r + "/utf16be.xml", be(QString::fromUtf8(completo)));
        pruebas::Escribe(r + "/utf16le.xml", le(QString::fromUtf8(completo)));
    }
    static void TearDownTestSuite() { delete dir_; }
    // Static because SetUpTestSuite is static and googletest makes a new Texto object for each
    // case.
    static QTemporaryDir *dir_;
};
QTemporaryDir *Texto::dir_ = nullptr;

// Runs each row on one thread and on two. Comparing QStringLists checks the order as well as the
// contents, so a result that depended on which thread finished first would fail.
TEST_P(Texto, PruebasDeTexto)
{
    FiltrosDocs f;
    GetParam().ajuste(f);
    for (int hilos : {1, 2}) {
        const auto r = busca(dir_->path(), f, hilos);
        EXPECT_EQ(nombres(r.archivos, dir_->path()), GetParam().esperados) << "hilos " << hilos;
        // No notice is expected although the cfdi files use prefixes they never declare: the
        // textual filters look for substrings and do not need a valid document.
        EXPECT_TRUE(r.avisos.isEmpty());
    }
}

// The whole folder in walk order. It is the expected list both with no filter and with the gate
// closed, so a file added to the folder must be added here too.
const QStringList todos{"a33.xml",     "comillas.xml",    "minuscula.xml", "n11.xml",    "otro.xml",
                        "partido.xml", "solo_timbre.xml", "utf16be.xml",   "utf16le.xml"};

// Each row can be checked by hand against the folder. For example, solo_timbre.xml has the version
// and a stamp but no seal, so it is listed by the 3.3, CFDI and stamp filters and missing from the
// sealed one; partido.xml is a CFDI whose split version and seal both go unseen.
INSTANTIATE_TEST_SUITE_P(
    FindDocs, Texto,
    ::testing::Values(
        Caso{"sin_filtros", [](FiltrosDocs &) {}, todos},
        Caso{"cfdi33_rechaza_comillas_simples_y_v_minuscula",
             [](FiltrosDocs &f) { f.SoloCFDI33 = true; },
             {"a33.xml", "otro.xml", "solo_timbre.xml", "utf16be.xml", "utf16le.xml"}},
        Caso{"cfdi",
             [](FiltrosDocs &f) { f.SoloCFDI = true; },
             {"a33.xml", "comillas.xml", "minuscula.xml", "n11.xml", "partido.xml", "solo_timbre.xml", "utf16be.xml",
              "utf16le.xml"}},
        Caso{"sellados_mayuscula_o_minuscula",
             [](FiltrosDocs &f) { f.SoloSellados = true; },
             {"a33.xml", "comillas.xml", "minuscula.xml", "n11.xml", "utf16be.xml", "utf16le.xml"}},
        Caso{"timbrados",
             [](FiltrosDocs &f) { f.SoloTimbrados = true; },
             {"a33.xml", "n11.xml", "solo_timbre.xml", "utf16be.xml", "utf16le.xml"}},
        Caso{"nomina12_con_cfdi",
             [](FiltrosDocs &f) { f.SoloCFDI = f.SoloNomina12 = true; },
             {"a33.xml", "solo_timbre.xml", "utf16be.xml", "utf16le.xml"}},
        Caso{"nomina11_con_sellados", [](FiltrosDocs &f) { f.SoloSellados = f.SoloNomina11 = true; }, {"n11.xml"}},
        Caso{"ventana",
             [](FiltrosDocs &f) { f = FiltrosDocs::DeLaVentana(); },
             {"a33.xml", "solo_timbre.xml", "utf16be.xml", "utf16le.xml"}},
        // Without a first-group flag nothing is opened: payroll versions and
        // dates alone filter nothing.
        Caso{"compuerta_cerrada_nomina_y_fechas",
             [](FiltrosDocs &f) {
                 // Both payroll versions and a payment date that no file carries are set, and all
                 // nine files must still come back.
                 f.SoloNomina11 = f.SoloNomina12 = true;
                 f.FiltroFechaPago = "2000-01-01";
             },
             todos}));

// Receipts whose fields the RFC and date filters read.
class Campos : public ::testing::TestWithParam<Caso>
{
protected:
    // The receipts overlap on purpose: q1 and q2 share the issuer, q1 and q3 the receiver, and
    // each has its own period, so every filter picks a different subset.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        const QString r = dir_->path();
        // Paid on January 15 for January 1 to 15; the one receipt that has both the AAA issuer and
        // the XOJI receiver.
        pruebas::Escribe(r + "/q1.xml",
                         recibo("AAA010101AAA", "XOJI740919U48", "2018-01-15", "2018-01-01", "2018-01-15"));
        // The second half of January. Its dates fall exactly on limits used below, the 16th and
        // the 31st, which shows that those limits are inclusive.
        pruebas::Escribe(r + "/q2.xml",
                         recibo("AAA010101AAA", "PEMJ800101AB1", "2018-01-31", "2018-01-16", "2018-01-31"));
        // The issuer differs from the others in its third letter, so a three-letter prefix is
        // enough to separate it.
        pruebas::Escribe(r + "/q3.xml",
                         recibo("AAB010101AAA", "XOJI740919U48", "2018-02-15", "2018-02-01", "2018-02-15"));
        // Same issuer as q1 and q2 but no payroll dates, to show how an empty date fares against
        // each date filter.
        pruebas::Escribe(r + "/sin_nomina.xml", factura("AAA010101AAA"));
        // Well-formed but no CFDI: the reader gives up at once, every field empty.
        pruebas::Escribe(r + "/x.xml", "<otro/>");
    }
    static void TearDownTestSuite() { delete dir_; }
    static QTemporaryDir *dir_;
};
QTemporaryDir *Campos::dir_ = nullptr;

// Same scheme as Texto, but here the filters need fields taken from the parsed document, so the
// reader runs on the worker threads too.
TEST_P(Campos, RfcYFechas)
{
    FiltrosDocs f;
    GetParam().ajuste(f);
    for (int hilos : {1, 2}) {
        const auto r = busca(dir_->path(), f, hilos);
        EXPECT_EQ(nombres(r.archivos, dir_->path()), GetParam().esperados) << "hilos " << hilos;
        // Not even x.xml may leave a notice: a well-formed document that is no CFDI is judged by
        // its empty fields and not reported as unreadable.
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(FindDocs, Campos,
                         ::testing::Values(Caso{"emisor_prefijo_de_tres_letras",
                                                [](FiltrosDocs &f) {
                                                    f.SoloEmisor = true;
                                                    // The text is compared with the start of the RFC, so
                                                    // "AAA" takes AAA010101AAA and leaves AAB010101AAA
                                                    // out.
                                                    f.Emisor = "AAA";
                                                },
                                                {"q1.xml", "q2.xml", "sin_nomina.xml"}},
                                           Caso{"emisor_con_blancos_alrededor",
                                                [](FiltrosDocs &f) {
                                                    f.SoloEmisor = true;
                                                    // Blanks around the text are dropped before
                                                    // comparing; with them no RFC would match.
                                                    f.Emisor = "  AAB ";
                                                },
                                                {"q3.xml"}},
                                           Caso{"emisor_distingue_mayusculas",
                                                [](FiltrosDocs &f) {
                                                    f.SoloEmisor = true;
                                                    // Case counts: "aaa" is no prefix of "AAA010101AAA",
                                                    // so nothing is listed.
                                                    f.Emisor = "aaa";
                                                },
                                                {}},
                                           Caso{"emisor_mas_largo_que_el_rfc",
                                                [](FiltrosDocs &f) {
                                                    f.SoloEmisor = true;
                                                    // Thirteen characters against an RFC of twelve. The
                                                    // RFC has to begin with the text; that the text
                                                    // begins with the RFC is not enough.
                                                    f.Emisor = "AAA010101AAAX";
                                                },
                                                {}},
                                           Caso{"emisor_vacio_admite_todo",
                                                [](FiltrosDocs &f) { f.SoloEmisor = true; },
                                                {"q1.xml", "q2.xml", "q3.xml", "sin_nomina.xml", "x.xml"}},
                                           Caso{"texto_sin_casilla_no_filtra",
                                                [](FiltrosDocs &f) {
                                                    f.SoloCFDI = true;
                                                    // SoloEmisor stays off, so "ZZZ" has no effect. The
                                                    // missing x.xml is the work of SoloCFDI, not of this
                                                    // text.
                                                    f.Emisor = "ZZZ";
                                                },
                                                {"q1.xml", "q2.xml", "q3.xml", "sin_nomina.xml"}},
                                           Caso{"receptor",
                                                [](FiltrosDocs &f) {
                                                    f.SoloReceptor = true;
                                                    f.Receptor = "XOJI";
                                                },
                                                {"q1.xml", "q3.xml"}},
                                           Caso{"emisor_y_receptor",
                                                [](FiltrosDocs &f) {
                                                    // Both conditions must hold: q2 has the issuer but
                                                    // another receiver, q3 the receiver but another
                                                    // issuer, and q1 alone has both.
                                                    f.SoloEmisor = f.SoloReceptor = true;
                                                    f.Emisor = "AAA";
                                                    f.Receptor = "XOJI";
                                                },
                                                {"q1.xml"}},
                                           Caso{"fecha_pago",
                                                [](FiltrosDocs &f) {
                                                    f.SoloCFDI = true;
                                                    // The payment date must be equal, not merely earlier
                                                    // or later: of January 15, January 31 and February
                                                    // 15, just q2 matches, and the empty date of
                                                    // sin_nomina.xml does not.
                                                    f.FiltroFechaPago = "2018-01-31";
                                                },
                                                {"q2.xml"}},
                                           Caso{"fecha_inicial_sola",
                                                [](FiltrosDocs &f) {
                                                    f.SoloCFDI = true;
                                                    // Keeps periods that start on this day or later: q2
                                                    // starts on it and q3 on February 1, while q1 starts
                                                    // on January 1. An empty start sorts before the
                                                    // limit, so sin_nomina.xml is out, the reverse of
                                                    // the next case.
                                                    f.FiltroFechaIni = "2018-01-16";
                                                },
                                                {"q2.xml", "q3.xml"}},
                                           // An empty Fecha_Fin sorts before any date.
                                           Caso{"fecha_final_sola_admite_la_vacia",
                                                [](FiltrosDocs &f) {
                                                    f.SoloCFDI = true;
                                                    // Keeps periods that end on this day or earlier:
                                                    // January 15 and 31 pass, February 15 does not.
                                                    f.FiltroFechaFin = "2018-01-31";
                                                },
                                                {"q1.xml", "q2.xml", "sin_nomina.xml"}},
                                           Caso{"periodo_completo",
                                                [](FiltrosDocs &f) {
                                                    // The period has to lie wholly inside the range. q1
                                                    // starts too early, on January 1; q3 starts inside
                                                    // but ends on February 15, after the limit; q2, from
                                                    // January 16 to 31, fits.
                                                    f.SoloCFDI = true;
                                                    f.FiltroFechaIni = "2018-01-10";
                                                    f.FiltroFechaFin = "2018-02-10";
                                                },
                                                {"q2.xml"}},
                                           Caso{"periodo_y_pago_deben_cumplirse_ambos",
                                                [](FiltrosDocs &f) {
                                                    // Each condition alone has a match: q1 is paid on
                                                    // January 15 and q2 starts on the 16th. No receipt
                                                    // meets both, so the list is empty.
                                                    f.SoloCFDI = true;
                                                    f.FiltroFechaPago = "2018-01-15";
                                                    f.FiltroFechaIni = "2018-01-16";
                                                },
                                                {}},
                                           Caso{"fechas_con_rfc_vacio",
                                                [](FiltrosDocs &f) {
                                                    // An empty receiver admits every file but still
                                                    // opens the gate, so the dates do filter. The start
                                                    // limit drops the files without payroll dates and
                                                    // the end limit drops q3.
                                                    f.SoloReceptor = true;
                                                    f.FiltroFechaIni = "2018-01-01";
                                                    f.FiltroFechaFin = "2018-01-31";
                                                },
                                                {"q1.xml", "q2.xml"}}));

// Files come level by level: those of the root, then those of its subfolders, then those two
// levels down, which is why Sub0/zz/v.xml follows t/u.xml. Names sort without regard to case, and
// "B.xml" goes before "b.xml".
TEST(FindDocs, OrdenPorNivelesYCarpetasOcultas)
{
    QTemporaryDir d;
    const QString r = d.path();
    // Fifteen files, of which eleven are expected. n.txt and the bare name "xml" lack the
    // extension, and two lie in hidden folders; "a.XML" counts in spite of its capitals, and the
    // folder carpeta.xml is entered, not listed.
    for (const char *n :
         {"z.xml", "b.xml", "B.xml", "a.XML", ".oculto.xml", "n.txt", "xml", "Sub0/y.xml", "sub1/x.xml", "t/u.xml",
          "Sub0/zz/v.xml", "sub1/deep/w.xml", ".oculta/h.xml", "t/.oculta/i.xml", "carpeta.xml/dentro.xml"})
        pruebas::Escribe(r + "/" + n, "<a/>");
    // Hidden files in a visible folder are examined; hidden folders are not entered.
    const QStringList esperados{
        ".oculto.xml", "a.XML",      "B.xml",   "b.xml",         "z.xml",          "carpeta.xml/dentro.xml",
        "Sub0/y.xml",  "sub1/x.xml", "t/u.xml", "Sub0/zz/v.xml", "sub1/deep/w.xml"};
    const auto res = busca(r, {});
    EXPECT_EQ(nombres(res.archivos, r), esperados);
    // The summary text is the number of files found, a dash and the root.
    EXPECT_EQ(res.textoCuenta(), QStringLiteral("11 - ") + r);
    // A trailing separator on the root is not doubled.
    EXPECT_EQ(busca(r + "/", {}).archivos, res.archivos);
}

// A file of exactly 29000 bytes is listed and one byte more leaves it out.
TEST(FindDocs, LimiteDeTamano)
{
    QTemporaryDir d;
    const QByteArray cabeza = "<cfdi:Comprobante Version=\"3.3\"/>";
    // Spaces after the root element keep the XML well formed while bringing the file to its exact
    // size: 33 bytes of element and 28967 of padding.
    pruebas::Escribe(d.path() + "/29000.xml", cabeza + QByteArray(29000 - cabeza.size(), ' '));
    pruebas::Escribe(d.path() + "/29001.xml", cabeza + QByteArray(29001 - cabeza.size(), ' '));
    // The limit holds with and without a content filter, so it does not depend on the files being
    // opened.
    for (bool leer : {false, true}) {
        FiltrosDocs f;
        f.SoloCFDI = leer;
        EXPECT_EQ(nombres(busca(d.path(), f).archivos, d.path()), QStringList{"29000.xml"}) << leer;
    }
}

// Covers the two exclusion flags one by one and together. The folder names include near misses:
// "windowsx" and "Mis programas" must stay listed in all three cases, while "WINDOWS" and
// "Documents and Settings2" must be caught.
TEST(FindDocs, ExclusionesDeCarpetas)
{
    QTemporaryDir d;
    const QString r = d.path();
    const QStringList archivos{"Windows/a.xml",
                               "x/WINDOWS/b.xml",
                               "windowsx/c.xml",
                               "Documents and Settings2/d.xml",
                               "ProgramData/e.xml",
                               "Programas/f.xml",
                               "Archivos de Programa/g.xml",
                               "Mis programas/h.xml",
                               "x/Program Files/y/i.xml"};
    for (const QString &n : archivos)
        pruebas::Escribe(r + "/" + n, "<a/>");
    // Each list of expected names is in the order of QStringList::sort, where capitals come before
    // small letters, so "Mis programas" stands before "windowsx".
    struct
    {
        bool windows, programas;
        QStringList esperados;
    } casos[] = {
        {true, true, {"Mis programas/h.xml", "windowsx/c.xml"}},
        {true,
         false,
         {"Archivos de Programa/g.xml", "Mis programas/h.xml", "ProgramData/e.xml", "Programas/f.xml", "windowsx/c.xml",
          "x/Program Files/y/i.xml"}},
        {false,
         true,
         {"Documents and Settings2/d.xml", "Mis programas/h.xml", "Windows/a.xml", "windowsx/c.xml",
          "x/WINDOWS/b.xml"}},
    };
    for (const auto &c : casos) {
        FiltrosDocs f;
        f.ExcluirWindows = c.windows;
        f.ExcluirProgramas = c.programas;
        QStringList obtenidos = nombres(busca(r, f).archivos, r);
        // This test is about which files remain, so walk order, which goes by levels, is replaced
        // by plain text order.
        obtenidos.sort();
        EXPECT_EQ(obtenidos, c.esperados) << c.windows << c.programas;
    }
    // Only the folders below the chosen root are judged: a root inside an
    // excluded folder lists its files, its excluded subfolders stay out.
    EXPECT_EQ(nombres(busca(r + "/Programas", {}).archivos, r + "/Programas"), QStringList{"f.xml"});
    // The root is searched with a trailing slash and passed to nombres without one, since nombres
    // counts one separator itself.
    EXPECT_EQ(nombres(busca(r + "/Windows/", {}).archivos, r + "/Windows"), QStringList{"a.xml"});
    // Both subfolders of x, WINDOWS and Program Files, are excluded by a default FiltrosDocs, so
    // nothing is left to list.
    EXPECT_TRUE(busca(r + "/x", {}).archivos.isEmpty());
}

// Links to folders may lead back to places already visited. Without a record of those,
// a/raiz/a/raiz and so on would be followed again and again; each file is expected once, under its
// real path.
TEST(FindDocs, EnlacesQueVuelvenSeEntranUnaVez)
{
    QTemporaryDir d;
    const QString r = d.path();
    pruebas::Escribe(r + "/a/uno.xml", "<a/>");
    pruebas::Escribe(r + "/b/dos.xml", "<a/>");
    // Leads from a subfolder back up to the root of the search.
    ASSERT_EQ(::symlink(r.toUtf8().constData(), (r + "/a/raiz").toUtf8().constData()), 0);
    // A relative target is resolved from the link's own folder, so this one makes b contain
    // itself.
    ASSERT_EQ(::symlink(".", (r + "/b/yo").toUtf8().constData()), 0);
    // Reaches a second time a folder that the walk also meets directly; uno.xml must not appear
    // again as b/hermana/uno.xml.
    ASSERT_EQ(::symlink("../a", (r + "/b/hermana").toUtf8().constData()), 0);
    // A broken link whose own name has no .xml extension. The name of its target must not get it
    // listed.
    ASSERT_EQ(::symlink("nada.xml", (r + "/b/roto").toUtf8().constData()), 0);
    EXPECT_EQ(nombres(busca(r, {}).archivos, r), (QStringList{"a/uno.xml", "b/dos.xml"}));
}

// Files that cannot be read, or not parsed when a parse is needed, are
// skipped with a notice and the walk goes on.
TEST(FindDocs, ArchivosIlegiblesSeOmitenYSigue)
{
    QTemporaryDir d;
    const QString r = d.path();
    pruebas::Escribe(r + "/a.xml", "<cfdi:Comprobante Version=\"3.3\"/>");
    // The element is never closed, so a parse fails, but the text the 3.3 filter seeks is there.
    pruebas::Escribe(r + "/mal.xml", "<cfdi:Comprobante Version=\"3.3\">");
    // Lies in a later folder, to show that the walk continues past the files skipped in the root.
    pruebas::Escribe(r + "/z/b.xml", "<cfdi:Comprobante Version=\"3.3\"/>");
    ASSERT_EQ(::symlink("no_existe", (r + "/roto.xml").toUtf8().constData()), 0);
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a search
    // that opened it as an ordinary file would hang.
    ASSERT_EQ(::mkfifo((r + "/tubo.xml").toUtf8().constData(), 0600), 0);
    // Permission bits do not stop root from reading, so the locked file would be no obstacle there
    // and is left out of both the folder and the expected lists.
    const bool soyRoot = ::geteuid() == 0;
    if (!soyRoot) {
        pruebas::Escribe(r + "/cerrado.xml", "<cfdi:Comprobante Version=\"3.3\"/>");
        ASSERT_EQ(::chmod((r + "/cerrado.xml").toUtf8().constData(), 0), 0);
    }

    struct
    {
        const char *nombre;
        Ajuste ajuste;
        QStringList esperados, omitidos;
    } casos[] = {
        {"sin_leer", [](FiltrosDocs &) {}, {"a.xml", "mal.xml", "z/b.xml"}, {"roto.xml", "tubo.xml"}},
        // Textual tests do not need well-formed XML.
        {"solo_texto",
         [](FiltrosDocs &f) { f.SoloCFDI33 = true; },
         {"a.xml", "mal.xml", "z/b.xml"},
         {"roto.xml", "tubo.xml"}},
        {"con_analisis",
         [](FiltrosDocs &f) { f.SoloEmisor = true; },
         {"a.xml", "z/b.xml"},
         {"mal.xml", "roto.xml", "tubo.xml"}},
    };
    for (const auto &c : casos) {
        FiltrosDocs f;
        c.ajuste(f);
        // The rows are const and do not mention the locked file, so copies are made to add it.
        QStringList esperados = c.esperados, omitidos = c.omitidos;
        // Without a content filter the locked file is listed unopened.
        if (!soyRoot)
            (f.SoloCFDI33 || f.SoloEmisor ? omitidos : esperados).insert(0, "cerrado.xml");
        // The locked file was put first, but walk order places it after a.xml. Among the skipped
        // files it does come first, ahead of mal.xml, and needs no swap.
        if (!soyRoot && esperados.first() == "cerrado.xml")
            esperados.swapItemsAt(0, 1);
        for (int hilos : {1, 2}) {
            const auto res = busca(r, f, hilos);
            EXPECT_EQ(nombres(res.archivos, r), esperados) << c.nombre;
            // A notice has the form "path: reason". Keeping what precedes the first ": " and
            // cutting the root leaves the name, so the check does not depend on the wording of the
            // reason.
            QStringList avisados;
            for (const QString &a : res.avisos)
                avisados << a.section(QStringLiteral(": "), 0, 0).mid(r.size() + 1);
            EXPECT_EQ(avisados, omitidos) << c.nombre << "\n" << res.avisos.join('\n').toStdString();
            // The counter must agree with the notices, one for each file skipped.
            EXPECT_EQ(res.omitidos, omitidos.size());
        }
    }
}

// A notice the reader gives on a file the scan parses is kept with the
// skipped files, in walk order, on one thread or several; the file itself is
// judged as usual.
TEST(FindDocs, AvisosDelLectorSeCuentan)
{
    QTemporaryDir d;
    QByteArray malo = pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33")});
    const qsizetype i = malo.indexOf("TipoPercepcion=\"");
    // Generador records a failure but does not stop the test, and indexOf gives -1 when the text
    // is missing; stopping here prevents an insertion at a meaningless position.
    ASSERT_GT(i, 0);
    // The text searched for is 16 characters long, so the letter lands just after the opening
    // quote.
    malo.insert(i + 16, "x");  // "x001" is no type code
    pruebas::Escribe(d.filePath(QStringLiteral("a.xml")), malo);
    pruebas::Escribe(d.filePath(QStringLiteral("b.xml")),
                     pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33")}));
    FiltrosDocs f;
    f.SoloCFDI = true;
    f.SoloEmisor = true;  // the reader runs only when a field filter needs it
    for (int hilos : {1, 3}) {
        const auto r = busca(d.path(), f, hilos);
        // The damaged type code does not remove a.xml: the issuer filter has an empty text and
        // admits both files.
        EXPECT_EQ(nombres(r.archivos, d.path()), (QStringList{"a.xml", "b.xml"})) << hilos;
        EXPECT_EQ(r.avisos, QStringList{d.filePath(QStringLiteral("a.xml")) + QStringLiteral(": aviso al leer: error")})
            << hilos;
        // Notices from the reader are counted in notas, apart from omitidos, because the file was
        // read and judged, not skipped.
        EXPECT_EQ(r.notas, 1);
        EXPECT_EQ(r.omitidos, 0);
    }
}

// A root that does not exist is no exception: the result is empty, with one notice, and the
// summary still names the folder.
TEST(FindDocs, RaizInexistente)
{
    const auto r = busca(QStringLiteral("/no/existe/vexilo"), {});
    EXPECT_TRUE(r.archivos.isEmpty());
    EXPECT_EQ(r.avisos.size(), 1);
    EXPECT_EQ(r.textoCuenta(), QStringLiteral("0 - /no/existe/vexilo"));
}

// Cancelling keeps exactly what was found before, in order, and the
// callback has handed over every one of those paths.
TEST(FindDocs, CancelarDentroDeUnaCarpeta)
{
    QTemporaryDir d;
    const QString r = d.path();
    // Numbers padded to five digits make text order equal to numeric order. All the files share
    // one folder so that cancelling has to take effect in the middle of it.
    for (int i = 0; i < 3000; ++i)
        pruebas::Escribe(QStringLiteral("%1/%2.xml").arg(r).arg(i, 5, 10, QLatin1Char('0')), "<cfdi:Comprobante/>");
    // One level down and so last in walk order; it brings the complete list to 3001.
    pruebas::Escribe(r + "/sub/despues.xml", "<cfdi:Comprobante/>");
    for (bool leer : {false, true}) {
        for (int hilos : {1, 2}) {
            FiltrosDocs f;
            f.SoloCFDI = leer;
            // An uncancelled run with the same settings gives the reference that the cancelled one
            // must be a beginning of.
            const QStringList completo = busca(r, f, hilos).archivos;
            ASSERT_EQ(completo.size(), 3001);
            QStringList entregados;
            int finales = 0;
            // The callback returns true to go on and false to cancel. It adds the new paths first,
            // so it asks to stop on the first call that brings some.
            const auto res = FindDocs(
                r, f,
                [&](const AvanceBusqueda &a) {
                    entregados << a.nuevos;
                    // final is a bool and adds 0 or 1. The check below wants exactly one closing
                    // call, even for a cancelled search.
                    finales += a.final;
                    return entregados.isEmpty();
                },
                hilos);
            EXPECT_TRUE(res.cancelado);
            EXPECT_EQ(finales, 1);
            // The batches joined together must equal the final list, so a caller that shows paths
            // as they arrive needs no correction at the end.
            EXPECT_EQ(entregados, res.archivos);
            EXPECT_FALSE(res.archivos.isEmpty());
            // Fewer than 3000 means that the search stopped inside the first folder and did not
            // wait to finish it.
            EXPECT_LT(res.archivos.size(), 3000) << leer << hilos;
            EXPECT_EQ(res.archivos, completo.mid(0, res.archivos.size()));
        }
    }
}

// Readers on several threads give the single-threaded walk's answer.
TEST(FindDocs, HilosDanElMismoResultado)
{
    QTemporaryDir d;
    const QString r = d.path();
    // The fixed seed gives the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator azar(20180115);
    const QStringList emisores{"AAA010101AAA", "AAB010101AAA", "BBB010101AAA"};
    for (int i = 0; i < 1200; ++i) {
        QString carpeta = r;
        // From zero to three levels below the root, with five possible names at each, so folders
        // are shared by many files.
        for (int nivel = azar.bounded(4); nivel > 0; --nivel)
            carpeta += QStringLiteral("/c%1").arg(azar.bounded(5));
        const QString ruta = QStringLiteral("%1/r%2.xml").arg(carpeta).arg(i);
        // Days stop at 28 so that the date exists in each of the three months drawn, February
        // included.
        const int dia = 1 + azar.bounded(28);
        const QString fecha = QStringLiteral("2018-0%1-%2").arg(1 + azar.bounded(3)).arg(dia, 2, 10, QLatin1Char('0'));
        // About one file in ten is malformed, one an invoice and one oversize; the rest are
        // ordinary receipts. The mix gives the threads files with unequal work and different
        // outcomes.
        switch (azar.bounded(10)) {
        case 0:
            pruebas::Escribe(ruta, "<cfdi:Comprobante Version=\"3.3\">");
            break;
        case 1:
            pruebas::Escribe(ruta, factura(emisores[azar.bounded(3)]));
            break;
        case 2:
            // The padding alone is as large as the size limit, so the file exceeds it whatever the
            // length of the receipt.
            pruebas::Escribe(ruta, recibo("AAA", "X", fecha, fecha, fecha) + QByteArray(29000, ' '));
            break;
        default:
            pruebas::Escribe(ruta, recibo(emisores[azar.bounded(3)], "XOJI740919U48", fecha, fecha, fecha));
        }
    }
    // Adds a generated tree, with its own fixed seed, when the script is present; otherwise the
    // 1200 files above are enough for the test.
    if (QFile::exists(pruebas::Fuente(QStringLiteral("tools/generador_cfdi.py"))))
        pruebas::Generador({QStringLiteral("arbol"), r + QStringLiteral("/generado"), QStringLiteral("--archivos"),
                            QStringLiteral("1500"), QStringLiteral("--semilla"), QStringLiteral("3")});

    // Four loads: no reading, the window's own filters, parsing that admits any issuer, and
    // parsing with conditions that drop files.
    const Ajuste ajustes[] = {
        [](FiltrosDocs &) {},
        [](FiltrosDocs &f) { f = FiltrosDocs::DeLaVentana(); },
        [](FiltrosDocs &f) { f.SoloEmisor = true; },
        [](FiltrosDocs &f) {
            f.SoloEmisor = true;
            f.Emisor = "AA";
            f.FiltroFechaIni = "2018-02-01";
        },
    };
    for (const auto &ajuste : ajustes) {
        FiltrosDocs f;
        ajuste(f);
        const auto uno = busca(r, f, 1);
        // Guards the comparison: two empty lists would be equal and prove nothing.
        EXPECT_FALSE(uno.archivos.isEmpty());
        for (int hilos : {2, 4}) {
            const auto varios = busca(r, f, hilos);
            EXPECT_EQ(varios.archivos, uno.archivos);
            // Notices must match in order too, not just the paths, although several threads may
            // produce them.
            EXPECT_EQ(varios.avisos, uno.avisos);
            EXPECT_EQ(varios.revisados, uno.revisados);
        }
    }
}

// The real corpus: each textual filter alone lists exactly the files whose
// recorded text flags carry it; the oversize file is never listed.
TEST(FindDocs, CorpusReal)
{
    const QString corpus = pruebas::Shared(QStringLiteral("corpus/real"));
    if (corpus.isEmpty() || !QFileInfo(corpus + "/SOURCES.md").exists())
        GTEST_SKIP() << "sin corpus real";
    QFile fuentes(corpus + "/SOURCES.md");
    ASSERT_TRUE(fuentes.open(QIODevice::ReadOnly));
    // Stays at -1 until the header row is found; rows before it are searched for the column title
    // and otherwise ignored.
    int columna = -1;
    QMap<QString, QString> banderas;
    for (const QString &linea : QString::fromUtf8(fuentes.readAll()).split('\n')) {
        // A table row begins with a bar, so splitting leaves an empty cell 0 and the file name in
        // cell 1. Lines with fewer than three pieces are not table rows.
        const QStringList celdas = linea.split('|');
        if (celdas.size() < 3)
            continue;
        if (columna < 0) {
            for (int i = 0; i < celdas.size(); ++i)
                if (celdas[i].trimmed() == QLatin1String("Text flags"))
                    columna = i;
            continue;
        }
        const QString archivo = celdas[1].trimmed();
        // The .xml test also drops the dashed row under the header, and the size check keeps a
        // short row from being read past its end.
        if (archivo.endsWith(QLatin1String(".xml")) && columna < celdas.size())
            banderas[archivo] = celdas[columna].trimmed();
    }
    // Makes sure that the table was really understood: with a changed layout the map would be
    // empty and the loop below would have nothing to compare.
    ASSERT_GT(banderas.size(), 20);

    // Ties each letter of the flags column to the filter it stands for, by pointer to member, so
    // one loop can switch on a different flag each time.
    const struct
    {
        QChar letra;
        bool FiltrosDocs::*bandera;
    } pruebas_[] = {{'3', &FiltrosDocs::SoloCFDI33},   {'C', &FiltrosDocs::SoloCFDI},
                    {'S', &FiltrosDocs::SoloSellados}, {'1', &FiltrosDocs::SoloNomina11},
                    {'2', &FiltrosDocs::SoloNomina12}, {'T', &FiltrosDocs::SoloTimbrados}};
    for (const auto &p : pruebas_) {
        FiltrosDocs f;
        f.*p.bandera = true;
        // The payroll flags filter only behind the gate.
        if (p.letra == '1' || p.letra == '2')
            f.SoloCFDI = true;
        // A file is expected when its flags contain the letter, and also "C" if SoloCFDI is on.
        // For '2', a file marked with 2 but not C is left out, since the gate is one more filter.
        QStringList esperados;
        for (auto it = banderas.cbegin(); it != banderas.cend(); ++it)
            if (!it.key().startsWith(QLatin1String("oversize/")) && it.value().contains(p.letra)
                && (f.SoloCFDI == false || it.value().contains('C')))
                esperados << it.key();
        QStringList obtenidos = nombres(busca(corpus, f, 2).archivos, corpus);
        // The search returns walk order and the map gives key order, so both lists are sorted
        // before they are compared.
        obtenidos.sort();
        esperados.sort();
        EXPECT_EQ(obtenidos, esperados) << p.letra.toLatin1();
    }
}

}  // namespace
