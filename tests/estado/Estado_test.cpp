// The status of CFDIs: the expression, the reply, the cache's policy, and
// `vexilo estado` against a local SOAP server (servidor_sat.py) answering
// from a table.

#include "ServidorSat.h"
#include "Utilidades.h"
#include "estado/CacheEstado.h"
#include "estado/EstadoSat.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using pruebas::respuesta;
using pruebas::ServidorSat;

namespace {

// ---- Expression, envelope, reply, policy ---------------------------------

TEST(ExpresionEstado, PorVersion)
{
    const QString uuid = QStringLiteral("AD662D33-6934-459C-A128-BDF0393E0F44");
    // The expected expressions end in fe=abcd1234, so just the last eight characters of this
    // 24-character seal reach the result. The X run before them would show up in the comparison if
    // more were taken.
    const QString sello = QStringLiteral("XXXXXXXXXXXXXXXXabcd1234");
    struct Caso
    {
        // The totals pin the number format. For 3.3 and 4.0, trailing zeros go but one decimal
        // stays: 1234.50 gives 1234.5, 100 gives 100.0, and 0.000001 keeps its six decimals. For
        // 3.2 the total is padded to ten integer digits and six decimals, 0000001234.500000, with
        // no address in front and the UUID last.
        const char *version, *emisor, *total, *esperado;
    } casos[] = {
        {"3.3", "AAA010101AAA", "1234.50",
         "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=AD662D33-6934-459C-A128-BDF0393E0F44"
         "&re=AAA010101AAA&rr=XAXX010101000&tt=1234.5&fe=abcd1234"},
        {"4.0", "H&E951128469", "100",
         "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=AD662D33-6934-459C-A128-BDF0393E0F44"
         "&re=H&amp;E951128469&rr=XAXX010101000&tt=100.0&fe=abcd1234"},
        {"4.0", "AAA010101AAA", "0.000001",
         "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=AD662D33-6934-459C-A128-BDF0393E0F44"
         "&re=AAA010101AAA&rr=XAXX010101000&tt=0.000001&fe=abcd1234"},
        {"3.2", "AAA010101AAA", "1234.5",
         "?re=AAA010101AAA&rr=XAXX010101000&tt=0000001234.500000&id=AD662D33-6934-459C-A128-BDF0393E0F44"},
    };
    for (const Caso &c : casos) {
        // The 3.2 case passes an empty seal, since its expression has no fe field. The other
        // versions need the seal.
        const auto e = ExpresionEstado(QLatin1String(c.version), QString::fromUtf8(c.emisor),
                                       QStringLiteral("XAXX010101000"), *Importe::Lee(std::string_view(c.total)), uuid,
                                       QLatin1String(c.version) == QLatin1String("3.2") ? QString() : sello);
        // Fatal, because the next line dereferences the expression.
        ASSERT_TRUE(e) << c.version;
        EXPECT_EQ(e->toStdString(), c.esperado);
    }
    // A version outside the known ones yields no expression, even though the UUID given is a good
    // one.
    EXPECT_FALSE(ExpresionEstado(QStringLiteral("2.0"), {}, {}, Importe(), uuid, {}));
    // Escaped once more inside the envelope.
    EXPECT_TRUE(SobreConsulta(QStringLiteral("?re=H&amp;E&rr=<x>")).contains("?re=H&amp;amp;E&amp;rr=&lt;x&gt;"));
}

TEST(RespuestaSat, LeeYClasifica)
{
    // Wraps the given children in a full SOAP envelope. The prefix a: is bound to a namespace and
    // a default one is declared as well, so children may come prefixed or bare. A value-returning
    // lambda cannot use ASSERT_TRUE, so a failed reading is recorded and an empty reply goes back
    // to the caller.
    auto lee = [](const QByteArray &hijos) {
        QString motivo;
        const auto r = LeeRespuestaSat(
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><ConsultaResponse "
            "xmlns=\"http://tempuri.org/\"><ConsultaResult xmlns:a=\"urn:x\">"
                + hijos + "</ConsultaResult></ConsultaResponse></s:Body></s:Envelope>",
            motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        return r.value_or(RespuestaSat{});
    };
    // The state is written as " Vigente " with blanks around it, and it must still classify as in
    // force, so the surrounding space may not take part in the comparison.
    const RespuestaSat v = lee("<a:CodigoEstatus>S - Comprobante obtenido satisfactoriamente.</a:CodigoEstatus>"
                               "<a:EsCancelable>Cancelable con aceptación</a:EsCancelable><a:Estado> Vigente "
                               "</a:Estado><a:EstatusCancelacion>Solicitud rechazada</a:EstatusCancelacion>"
                               "<a:ValidacionEFOS>200</a:ValidacionEFOS>");
    EXPECT_TRUE(v.encontrado());
    EXPECT_EQ(v.estadoCfdi(), EstadoCfdi::Vigente);
    EXPECT_EQ(v.cancelable(), Cancelable::ConAceptacion);
    EXPECT_EQ(v.cancelacion(), EstatusCancelacion::SolicitudRechazada);
    // The EFOS code has three outcomes in this test: 200 means not listed, 100 (used below) means
    // listed, and a missing field means unknown. Missing must not be taken for not listed.
    EXPECT_EQ(v.efos(), Efos::NoListado);
    // Fields missing (ValidacionEFOS came late) or unprefixed.
    const RespuestaSat n = lee("<CodigoEstatus>N - 602: Comprobante no encontrado.</CodigoEstatus>");
    EXPECT_FALSE(n.encontrado());
    EXPECT_EQ(n.estadoCfdi(), EstadoCfdi::NoEncontrado);
    EXPECT_EQ(n.efos(), Efos::Desconocido);
    EXPECT_EQ(n.cancelacion(), EstatusCancelacion::Ninguno);

    // The last pair is a text the program does not know. It must come out as Otro, not as Ninguno,
    // which is kept for a reply with no cancellation status at all.
    const std::pair<const char *, EstatusCancelacion> estatus[] = {
        {"En proceso", EstatusCancelacion::EnProceso},
        {"Cancelado con aceptación", EstatusCancelacion::CanceladoConAceptacion},
        {"Cancelado sin aceptación", EstatusCancelacion::CanceladoSinAceptacion},
        {"Plazo vencido", EstatusCancelacion::PlazoVencido},
        {"Otra cosa", EstatusCancelacion::Otro}};
    for (const auto &[texto, esperado] : estatus) {
        // The reply is filled by position: the fourth text drives cancelacion() and the fifth
        // efos(), while the third stays empty. Reordering the members of RespuestaSat would shift
        // these values without a compile error, as they are all strings.
        const RespuestaSat c{
            QStringLiteral("S - ok"), QStringLiteral("Cancelado"), {}, QString::fromUtf8(texto), QStringLiteral("100")};
        EXPECT_EQ(c.cancelacion(), esperado) << texto;
        EXPECT_EQ(c.estadoCfdi(), EstadoCfdi::Cancelado);
        EXPECT_EQ(c.efos(), Efos::Listado);
    }

    QString motivo;
    // Two ways to be refused: text that is not well-formed XML, which has its own message, and XML
    // that is well formed but holds no query result.
    EXPECT_FALSE(LeeRespuestaSat("<html>no", motivo));
    EXPECT_EQ(motivo, QStringLiteral("la respuesta del servicio no es XML"));
    EXPECT_FALSE(LeeRespuestaSat("<a/>", motivo));
}

TEST(CacheEstado, PoliticaDeVigencia)
{
    // Taken once and used both to date the records and to decide, so a record's age is exact and
    // does not depend on how long the test takes.
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    // Builds a stored answer of a given age. The extra 60 seconds put it just past the whole day:
    // 30 gives 30 days and a minute, 29 gives 29 days and a minute, so neither case sits on the
    // limit itself. The status code follows the state's first letter, so "No Encontrado" gets an N
    // code and the others an S code.
    auto registro = [&](const char *estado, int diasAtras) {
        RegistroEstado r;
        r.clave = QStringLiteral("U");
        r.respuesta.codigoEstatus = QString::fromLatin1(estado[0] == 'N' ? "N - 602" : "S - ok");
        r.respuesta.estado = QLatin1String(estado);
        r.consultado = ahora.addDays(-diasAtras).addSecs(-60);
        r.hash = "h";
        return r;
    };
    struct Caso
    {
        // Each row is a state, its age in days, whether asking is forced, the hash of the file
        // now, and whether the service must be asked. The stored hash is "h", so "otro" stands for
        // a file that changed since the answer was kept.
        const char *estado;
        int dias;
        bool forzar;
        const char *hash;
        bool pregunta;
    } casos[] = {
        {"Cancelado", 900, true, "otro", false},  // final
        {"Vigente", 29, false, "h", false},      {"Vigente", 30, false, "h", true},
        {"Vigente", 0, true, "h", true},         {"Vigente", 0, false, "otro", true},
        {"No Encontrado", 0, false, "h", false}, {"No Encontrado", 1, false, "h", true},
    };
    for (const Caso &c : casos) {
        // Only forzar is set, so the limits come from the policy's defaults. The rows hold those
        // in place: an answer in force is good at 29 days and stale at 30, one not found is good
        // the same day and stale after one. Changing a default means changing the rows.
        PoliticaEstado p;
        p.forzar = c.forzar;
        EXPECT_EQ(DebeConsultarse(registro(c.estado, c.dias), c.hash, ahora, p), c.pregunta)
            << c.estado << " " << c.dias << " " << c.forzar << " " << c.hash;
    }
}

// ---- vexilo estado against the local server --------------------------------

class ComandoEstado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no command works on the user's
        // own folders when the temporary one could not be made.
        ASSERT_TRUE(tmp_.isValid());
        // The cache and the settings of this test alone.
        qputenv("XDG_DATA_HOME", tmp_.filePath(QStringLiteral("datos")).toUtf8());
        // Set in the environment of the test process, which the programs it starts inherit. It has
        // to happen before the first run of a test.
        qputenv("VEXILO_DIR_CONFIGURACION", tmp_.filePath(QStringLiteral("cfg")).toUtf8());
        QDir().mkpath(tmp_.filePath(QStringLiteral("cfg")));
    }
    // Must match the path the program works out from XDG_DATA_HOME. The damaged-cache test plants
    // a file here before the program has ever run.
    QString cache() const { return tmp_.filePath(QStringLiteral("datos/vexilo-xml/estado.sqlite")); }
    void configura(const QByteArray &lineas)
    {
        // Replaces the settings with these lines. Call it before starting the program whose
        // behaviour they should change.
        pruebas::Escribe(tmp_.filePath(QStringLiteral("cfg/estado_cfg.txt")), lineas);
    }
    // A stamped payroll receipt with `uuid`, as recibos/NOMBRE.xml.
    QString recibo(const QString &uuid, const QString &nombre = {})
    {
        // The generator runs once per test process. Later receipts are made by replacing this
        // UUID's bytes in the kept XML, which is what keeps a test with 80 receipts quick. The
        // base UUID must therefore not occur in the receipt for another reason.
        static const QString base = QStringLiteral("0BA5E000-0000-4000-8000-000000000000");
        static const QByteArray xml =
            pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"), QStringLiteral("--uuid"), base});
        const QString ruta = tmp_.filePath(QStringLiteral("recibos/%1.xml").arg(nombre.isEmpty() ? uuid : nombre));
        pruebas::Escribe(ruta, QByteArray(xml).replace(base.toLatin1(), uuid.toLatin1()));
        return ruta;
    }
    static QString uuid(int n)
    {
        // The number fills the first eight digits, padded with zeros: uuid(7) is
        // 00000007-1111-4222-8333-444444444444. Different numbers give texts of equal length that
        // do not contain one another, so requests can be filtered by UUID.
        return QStringLiteral("%1-1111-4222-8333-444444444444").arg(n, 8, 10, QLatin1Char('0'));
    }

    QTemporaryDir tmp_;
};

TEST_F(ComandoEstado, RespondeDesdeLaTablaYLaSegundaVezDesdeLaCache)
{
    // A short wait keeps the silent case brief, as it is tried three times. The figure also
    // appears in that case's expected message, so both change together.
    configura("espera=0.4\n");
    struct Caso
    {
        // An empty object is never put in the server's table, so that receipt gets the server's
        // reply for an unknown UUID.
        QJsonObject respuesta;
        const char *linea;  // what follows "ruta: "
        // Requests expected in the first run, retries included. A failure of transport is tried
        // again (2 when the second try succeeds, 3 when none does), but a reply that arrives and
        // is not XML is final after one.
        int peticiones;
    } casos[] = {
        {respuesta("Vigente", "En proceso"), "Vigente", 1},
        {respuesta("Vigente", "Solicitud rechazada", "100"), "Vigente; emisor en la lista de EFOS (100)", 1},
        {respuesta("Cancelado", "Cancelado con aceptación"), "Cancelado (Cancelado con aceptación)", 1},
        {respuesta("Cancelado", "Cancelado sin aceptación"), "Cancelado (Cancelado sin aceptación)", 1},
        {respuesta("Cancelado", "Plazo vencido"), "Cancelado (Plazo vencido)", 1},
        {{}, "No encontrado en el SAT", 1},  // not in the table: N - 602
        {{{QStringLiteral("CodigoEstatus"),
           QStringLiteral("N - 601: La expresión impresa proporcionada no es válida.")}},
         "No encontrado en el SAT (N - 601: La expresión impresa proporcionada no es válida.)",
         1},
        {[] {
             // Starts from a normal reply and adds a failure counted as 1, so the first request
             // fails and the retry gets the usual "Vigente". The same holds for the cut reply
             // below.
             QJsonObject o = respuesta("Vigente");
             o[QStringLiteral("http500")] = 1;
             return o;
         }(),
         "Vigente", 2},
        {[] {
             QJsonObject o = respuesta("Vigente");
             o[QStringLiteral("corta")] = 1;
             return o;
         }(),
         "Vigente", 2},
        {{{QStringLiteral("crudo"), QStringLiteral("esto no es XML")}},
         "sin respuesta: la respuesta del servicio no es XML",
         1},
        {{{QStringLiteral("mudo"), true}}, "sin respuesta: el servicio no respondió en 0.4 s (tras 3 intentos)", 3},
    };
    QJsonObject tabla;
    QStringList rutas, respondidas;
    // Case i owns uuid(i) and rutas[i], and the later loop relies on that pairing. The table is
    // complete before the server is built from it.
    for (int i = 0; i < int(std::size(casos)); ++i) {
        if (!casos[i].respuesta.isEmpty())
            tabla[uuid(i)] = casos[i].respuesta;
        rutas << recibo(uuid(i));
        // Keeps the nine files that will have an answer in the cache. The two without one are left
        // out, as asking for them again would cause new requests and a failing exit status.
        if (!QByteArray(casos[i].linea).startsWith("sin respuesta"))
            respondidas << rutas.last();
    }
    ServidorSat servidor(tabla);
    ASSERT_GT(servidor.puerto(), 0);

    QByteArray salida, errores;
    // Exit status 1 comes from the two files without an answer. Being cancelled or not found is an
    // answer, not a failure, as the next run's status 0 shows.
    EXPECT_EQ(
        pruebas::Vexilo(QStringList{QStringLiteral("estado"), QStringLiteral("--servicio"), servidor.url()} + rutas,
                        &salida, &errores),
        1)
        << errores.constData();
    const QStringList lineas = QString::fromUtf8(salida).split(QLatin1Char('\n'));
    int total = 0;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        // Output keeps the order of the arguments, so line i belongs to file i. value() gives an
        // empty string past the end, so output that is too short fails the comparison instead of
        // stopping the test.
        EXPECT_EQ(lineas.value(i).toStdString(), (rutas[i] + QStringLiteral(": ")).toStdString() + casos[i].linea);
        const QStringList suyas = servidor.peticiones().filter(uuid(i));
        EXPECT_EQ(suyas.size(), casos[i].peticiones) << casos[i].linea;
        total += casos[i].peticiones;
    }
    // The cases add up to 15 requests. Comparing the whole count as well catches a request that
    // carries none of the expected UUIDs.
    EXPECT_EQ(servidor.peticiones().size(), total);
    EXPECT_TRUE(salida.contains("11 archivos: 4 vigentes, 3 cancelados, 2 no encontrados, 2 sin respuesta;"))
        << salida.constData();

    // Again: every answer is in the cache, nothing is asked.
    salida.clear();
    EXPECT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("estado"), QStringLiteral("--json"),
                                          QStringLiteral("--servicio"), servidor.url()}
                                  + respondidas,
                              &salida, &errores),
              0)
        << errores.constData();
    EXPECT_EQ(servidor.peticiones().size(), total);
    // With --json each file is one object on its own line. Trimming drops the final newline, which
    // would otherwise leave an empty last piece that parses to nothing.
    for (const QByteArray &l : salida.trimmed().split('\n')) {
        const QJsonObject j = QJsonDocument::fromJson(l).object();
        EXPECT_TRUE(j[QStringLiteral("deCache")].toBool()) << l.constData();
    }
    EXPECT_TRUE(errores.contains("9 de caché, 0 consultas al SAT")) << errores.constData();

    // --forzar asks again all but the cancelled; --sin-red asks nothing.
    EXPECT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("estado"), QStringLiteral("--forzar"),
                                          QStringLiteral("--servicio"), servidor.url()}
                              + respondidas),
              0);
    // Nine files less the three cancelled make six. Those with a passing failure need one request
    // now, because their single failure was used up in the first run.
    EXPECT_EQ(servidor.peticiones().size(), total + 6);
    salida.clear();
    // One receipt is in the cache and the other was never asked. The missing one alone is enough
    // for status 1, and the count below shows that no request went out for it.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("estado"), QStringLiteral("--sin-red"), QStringLiteral("--servicio"),
                               servidor.url(), rutas[0], recibo(uuid(99))},
                              &salida),
              1);
    EXPECT_TRUE(salida.contains("no está en la caché")) << salida.constData();
    EXPECT_EQ(servidor.peticiones().size(), total + 6);
}

TEST_F(ComandoEstado, ExpresionConAmpersandYArchivosSinTimbre)
{
    ServidorSat servidor({});
    const QString ruta = tmp_.filePath(QStringLiteral("recibos/amp.xml"));
    // Calls the generator directly, as recibo() cannot change the issuer. The RFC needs an "&" to
    // show how many times it is escaped on the way.
    pruebas::Escribe(
        ruta, pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"), QStringLiteral("--rfc-emisor"),
                                  QStringLiteral("H&E951128469"), QStringLiteral("--uuid"), uuid(1)}));
    const QString sinTimbre = tmp_.filePath(QStringLiteral("recibos/sin.xml"));
    pruebas::Escribe(sinTimbre, pruebas::Generador({QStringLiteral("caso"), QStringLiteral("sin_timbre")}));
    const QString roto = tmp_.filePath(QStringLiteral("recibos/roto.xml"));
    pruebas::Escribe(roto, "<cfdi:Comprobante");
    QByteArray salida;
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("estado"), QStringLiteral("--servicio"), servidor.url(), ruta, sinTimbre, roto},
                        &salida),
        1);
    // Of the three files only the stamped, readable one leads to a request. Fatal, since the first
    // request is read next.
    ASSERT_EQ(servidor.peticiones().size(), 1);
    // The server unescapes the body once: the RFC's "&" stays "&amp;".
    EXPECT_TRUE(servidor.peticiones()[0].contains(QStringLiteral("&re=H&amp;E951128469&rr=")))
        << servidor.peticiones()[0].toStdString();
    EXPECT_TRUE(salida.contains(sinTimbre.toUtf8() + ": no está timbrado (no tiene UUID)\n")) << salida.constData();
    // Just the start of the message is checked; what follows is the reader's own reason for
    // rejecting the cut-off XML.
    EXPECT_TRUE(salida.contains(roto.toUtf8() + ": no se pudo leer: ")) << salida.constData();
}

TEST_F(ComandoEstado, ServidorTlsSinConfianzaYDireccionesInseguras)
{
    // The mail tests' throw-away authorities: "ajeno" is trusted by nobody.
    QTemporaryDir certs;
    QProcess p;
    // Has the mail server's script write its authorities and keys into the folder. This must
    // finish before the server below is built, as it is given two of those files.
    p.start(QStringLiteral(VEXILO_PYTHON),
            {pruebas::Fuente(QStringLiteral("tests/mail/servidor_smtp.py")), QStringLiteral("ca"), certs.path()});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    ServidorSat servidor({{uuid(1), respuesta("Vigente")}}, certs.filePath(QStringLiteral("ajeno.pem")),
                         certs.filePath(QStringLiteral("ajeno.key")));
    ASSERT_GT(servidor.puerto(), 0);
    QByteArray salida;
    // An untrusted certificate counts as a file without an answer, with status 1 and a line on the
    // normal output. A refused address, below, is an error of use with status 2.
    EXPECT_EQ(
        pruebas::Vexilo(
            {QStringLiteral("estado"), QStringLiteral("--servicio"), servidor.url("https"), recibo(uuid(1))}, &salida),
        1);
    EXPECT_TRUE(salida.contains(": sin respuesta: el certificado del servidor no es de confianza: "))
        << salida.constData();

    QByteArray errores;
    for (const char *url : {"http://consultaqr.facturaelectronica.sat.gob.mx/x", "ftp://127.0.0.1/x"}) {
        EXPECT_EQ(pruebas::Vexilo(
                      {QStringLiteral("estado"), QStringLiteral("--servicio"), QLatin1String(url), recibo(uuid(1))},
                      nullptr, &errores),
                  2)
            << url;
        EXPECT_TRUE(errores.contains("https://")) << errores.constData();
    }
}

TEST_F(ComandoEstado, CacheDanadaSeApartaYDosProcesosEscribenALaVez)
{
    // These bytes are no SQLite database. They are put in place before the first run, so the
    // program meets them when it opens its cache.
    pruebas::Escribe(cache(), QByteArray(4096, 'x'));
    QByteArray errores;
    // The program goes on with a new cache after setting the damaged one aside. Status 1 is due to
    // the receipt, which is not in that empty cache and cannot be asked for with --sin-red.
    EXPECT_EQ(
        pruebas::Vexilo({QStringLiteral("estado"), QStringLiteral("--sin-red"), recibo(uuid(1))}, nullptr, &errores),
        1);
    EXPECT_TRUE(errores.contains("estaba dañada")) << errores.constData();
    const QStringList apartados =
        QDir(QFileInfo(cache()).absolutePath()).entryList({QStringLiteral("estado.sqlite.danado-*")});
    ASSERT_EQ(apartados.size(), 1);
    QFile viejo(QFileInfo(cache()).absolutePath() + QLatin1Char('/') + apartados[0]);
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    // The damaged file is moved, not rewritten: its bytes must be the same under the new name.
    EXPECT_EQ(viejo.readAll(), QByteArray(4096, 'x'));

    // Two runs at once over files of their own, then both sets from the cache.
    QJsonObject tabla;
    QStringList a, b;
    // Odd numbers go to one run and even ones to the other, 40 files each with none in common.
    // Numbers from 100 up keep clear of the receipt used above.
    for (int i = 0; i < 80; ++i) {
        tabla[uuid(100 + i)] = respuesta("Vigente");
        (i % 2 ? a : b) << recibo(uuid(100 + i));
    }
    ServidorSat servidor(tabla);
    QProcess pa, pb;
    // Both programs are started before either is waited for, so that they overlap. Waiting inside
    // this loop would run them one after the other and the test would prove nothing about shared
    // writing.
    for (auto [p, rutas] : {std::pair{&pa, &a}, std::pair{&pb, &b}})
        p->start(pruebas::Binarios(QStringLiteral("vexilo")),
                 QStringList{QStringLiteral("estado"), QStringLiteral("--servicio"), servidor.url()} + *rutas);
    for (QProcess *p : {&pa, &pb}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        // A run that finds the cache busy with the other's writing must still end well, so status
        // 0 is required of both.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    EXPECT_EQ(servidor.peticiones().size(), 80);
    QByteArray salida;
    // A third process, with the network off, has to find the rows of both writers. Had one run
    // lost or replaced the other's rows, the count would fall below 80.
    EXPECT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("estado"), QStringLiteral("--sin-red")} + a + b, &salida), 0);
    EXPECT_TRUE(salida.contains("80 de caché")) << salida.constData();
}

TEST_F(ComandoEstado, LosTotalesYLaAuditoriaUsanLaCache)
{
    // Three receipts of one employee in 2026: the first cancelled (issuer on
    // the EFOS list), the second in force, the third never asked.
    QStringList r;
    // Receipt i has uuid(i) and is paid on the 15th of month i, January to March 2026. The
    // generator runs for each one because the date changes too, which recibo() does not offer.
    for (int i = 1; i <= 3; ++i) {
        const QString ruta = tmp_.filePath(QStringLiteral("anio/%1.xml").arg(i));
        pruebas::Escribe(
            ruta, pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"), QStringLiteral("--uuid"),
                                      uuid(i), QStringLiteral("--fecha-pago"), QStringLiteral("2026-0%1-15").arg(i)}));
        r << ruta;
    }
    QByteArray salida, errores;
    // No cache yet: the annual totals say they cannot know.
    ASSERT_EQ(pruebas::Vexilo(QStringList{QStringLiteral("anual"), QStringLiteral("--json")} + r, &salida, &errores),
              0);
    EXPECT_TRUE(errores.contains("no hay caché de estados")) << errores.constData();

    ServidorSat servidor(
        {{uuid(1), respuesta("Cancelado", "Cancelado sin aceptación", "100")}, {uuid(2), respuesta("Vigente")}});
    // The third receipt is left out on purpose, so the cache knows two of the three and the
    // commands below meet each situation.
    ASSERT_EQ(pruebas::Vexilo({QStringLiteral("estado"), QStringLiteral("--servicio"), servidor.url(), r[0], r[1]}), 0);

    struct Caso
    {
        QStringList argumentos;
        // Texts to look for in the normal output and in the errors, and one that must be absent
        // from the errors; a null pointer means no check. The search is literal, so the blank
        // after the colon in "leidos" and its absence in "recibos" matter.
        const char *enSalida, *enErrores, *noEnErrores;
    } casos[] = {
        {{QStringLiteral("anual"), QStringLiteral("--json")},
         "\"recibos\":2",
         "1.xml: cancelado en el SAT (Cancelado sin aceptación), consultado el ",
         nullptr},
        {{QStringLiteral("anual"), QStringLiteral("--json"), QStringLiteral("--año"), QStringLiteral("2026")},
         "\"recibos\":2",
         "1 recibo sin estado conocido en el SAT",
         nullptr},
        {{QStringLiteral("anual"), QStringLiteral("--json"), QStringLiteral("--sin-estado")},
         "\"recibos\":3",
         nullptr,
         "cancelado"},
        {{QStringLiteral("sumar"), QStringLiteral("--json")}, "\"leidos\": 3", "1 cancelado incluido (", nullptr},
        {{QStringLiteral("sumar"), QStringLiteral("--json"), QStringLiteral("--sin-cancelados")},
         "\"leidos\": 2",
         "1.xml: cancelado en el SAT",
         "incluido"},
        {{QStringLiteral("auditar")},
         "AUD-153 error: cancelado en el SAT (Cancelado sin aceptación), consultado el ",
         nullptr,
         nullptr},
        {{QStringLiteral("auditar")}, "AUD-154 aviso: el emisor ", nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        salida.clear();
        errores.clear();
        pruebas::Vexilo(c.argumentos + r, &salida, &errores);
        const std::string que = c.argumentos.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(salida.contains(c.enSalida)) << que << "\n" << salida.constData();
        if (c.enErrores) {
            EXPECT_TRUE(errores.contains(c.enErrores)) << que << "\n" << errores.constData();
        }
        // The guard is needed: a null pointer is an empty search text, which is found in any
        // output, so the check would fail for cases that ask for none.
        if (c.noEnErrores) {
            EXPECT_FALSE(errores.contains(c.noEnErrores)) << que << "\n" << errores.constData();
        }
    }
    // Only the cancelled receipt has the finding.
    salida.clear();
    pruebas::Vexilo({QStringLiteral("auditar"), r[1]}, &salida);
    EXPECT_FALSE(salida.contains("AUD-153")) << salida.constData();
}

}  // namespace
