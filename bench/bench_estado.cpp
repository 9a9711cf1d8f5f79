// Status run benchmark.
//   1. N receipts asked of a local SOAP server (tests/estado/servidor_sat.py)
//      that answers after 5 ms: requests per second (four in flight at most)
//      and the program's own processor time per request, with and without
//      the reading of the files.
//   2. M receipts whose status is all in the cache against the bare read of
//      the same files (the same walk, nothing looked up): at most 1.1 times.
//   3. The Sum of those M without the cancelled (every one looked up in the
//      cache as it is read) against the Sum alone: at most 1.1 times.
//
//   bench_estado CARPETA_N CARPETA_M servidor_sat.py

#include "Banco.h"
#include "cfdi/ClaveUuid.h"
#include "estado/ConsultaEstado.h"
#include "estado/FiltroEstado.h"
#include "tables/Recorrido.h"
#include "tables/Suma.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Unlike banco::Archivos it takes no limit and prints nothing, so main checks for an empty list
// itself. Sorting makes the order independent of how the directory is iterated.
QStringList lista(const char *carpeta)
{
    QStringList r;
    QDirIterator it(QString::fromLocal8Bit(carpeta), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    r.sort();
    return r;
}

// The walk alone: every file read, its UUID taken.
banco::Tiempo lecturaSola(const QStringList &rutas)
{
    return banco::Mide([&] {
        qsizetype n = 0;
        // The first function takes the UUID from each file read; the second receives those
        // products and adds up their lengths. The total only serves to tell afterwards whether the
        // walk yielded any UUID.
        recorrido::Recorre(
            rutas, {}, [](const XML1 &, const DatosCfdi &d, const QString &) { return d.UUID; },
            [&](qsizetype, recorrido::Lectura<QString> &&l) { n += l.producto.size(); });
        if (n == 0)
            std::fprintf(stderr, "bench_estado: ningún UUID\n");
    });
}

// Every file's answer put in the cache as Vigente, asked now.
void llenaCache(const QStringList &rutas, CacheEstado &cache)
{
    std::vector<RegistroEstado> lote;
    const RespuestaSat vigente{QStringLiteral("S - Comprobante obtenido satisfactoriamente."),
                               QStringLiteral("Vigente"), QStringLiteral("Cancelable con aceptación"), QString(),
                               QStringLiteral("200")};
    // Taken once before the walk, so that every record carries the same time of asking.
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    recorrido::Recorre(
        rutas, {},
        [](const XML1 &, const DatosCfdi &d, const QString &) {
            // The expression is built from the receipt's own fields, and its hash is stored beside
            // the answer. A total that cannot be read counts as a default Importe, and a receipt
            // that gives no expression is stored with an empty hash.
            const auto e = ExpresionEstado(d.Version, d.RFC_Emisor, d.RFC_Receptor,
                                           Importe::Lee(d.Total).value_or(Importe()), d.UUID.trimmed(), d.SelloCFD);
            return std::pair{ClaveUuid(d.UUID), e ? HashExpresion(*e) : QByteArray()};
        },
        [&](qsizetype, recorrido::Lectura<std::pair<QString, QByteArray>> &&l) {
            lote.push_back(RegistroEstado{l.producto.first, vigente, ahora, l.producto.second});
            // Saving in batches bounds the records held in memory: 25,000 files make two saves of
            // 10,000 here and leave 5,000 for the save after the walk.
            if (lote.size() >= 10000) {
                cache.guarda(lote);
                lote.clear();
            }
        });
    cache.guarda(lote);
}

}  // namespace

// Prepares the answer table and the local server, then runs the three measurements in turn; the
// last two share one cache, filled before either is timed. Returns 2 for a bad command line or an
// empty folder, 1 when the server does not start or a target is missed, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "uso: bench_estado CARPETA_N CARPETA_M servidor_sat.py\n");
        return 2;
    }
    const QStringList pocos = lista(argv[1]), muchos = lista(argv[2]);
    if (pocos.isEmpty() || muchos.isEmpty()) {
        std::fprintf(stderr, "bench_estado: faltan archivos XML\n");
        return 2;
    }
    QTemporaryDir tmp;
    const QString tabla = tmp.filePath(QStringLiteral("tabla.json"));
    {
        // The inner block closes the file, and so writes it out, before the server is started with
        // its path.
        QFile f(tabla);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("*"),
                                           QJsonObject{{QStringLiteral("CodigoEstatus"), QStringLiteral("S - ok")},
                                                       {QStringLiteral("Estado"), QStringLiteral("Vigente")}}}})
                    .toJson());
    }
    QProcess servidor;
    // The server's errors go straight to this program's error output, which leaves its standard
    // output for the start-up line read below.
    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With 5 ms per answer and four requests in flight, the ceiling is 4 / 0.005 = 800 requests
    // per second, so the target of 500 leaves room for the client's own work.
    servidor.start(QStringLiteral("/usr/bin/python3"),
                   {QString::fromLocal8Bit(argv[3]), QStringLiteral("--tabla"), tabla, QStringLiteral("--registro"),
                    QStringLiteral("/dev/null"), QStringLiteral("--retraso"), QStringLiteral("5")});
    QByteArray linea;
    // The line may arrive in pieces, so reading goes on until a newline. The wait gives up after
    // 20 seconds without output, or when the process ends.
    while (!linea.contains('\n') && servidor.waitForReadyRead(20000))
        linea += servidor.readAllStandardOutput();
    if (!linea.startsWith("LISTO ")) {
        std::fprintf(stderr, "bench_estado: el servidor no arrancó\n");
        return 1;
    }
    OpcionesConsulta op;
    // The port follows the six characters of "LISTO ": "LISTO 8080" and its newline give 8080 once
    // trimmed.
    op.config.servicio =
        QStringLiteral("http://127.0.0.1:%1/ConsultaCFDIService.svc").arg(linea.mid(6).trimmed().toInt());

    // 1. Over the network.
    const banco::Tiempo lectura = lecturaSola(pocos);
    int respondidas = 0;
    ResultadoConsulta r;
    banco::Tiempo red;
    {
        // A new file in the temporary folder, so no answers from an earlier run are found in it;
        // the block closes this cache before the next phase opens its own.
        CacheEstado cache(tmp.filePath(QStringLiteral("red.sqlite")));
        red = banco::Mide([&] {
            r = ConsultaArchivos(pocos, cache, op,
                                 [&](EntradaEstado &&e) { respondidas += e.clase == ClaseEstado::Respondido; });
        });
    }
    // Processor seconds become milliseconds per request: 0.8 s over 2,000 requests is 0.4 ms. The
    // clock covers this process only, so the Python server's work is not in it.
    const double porSegundo = double(r.peticiones) / red.pared, cpu = red.cpu * 1000 / double(r.peticiones);
    const auto ok = [](bool b) { return b ? "ok" : "NO"; };
    std::printf("estado: %lld recibos, %lld consultas (%d respondidas) en %.2f s\n", qint64(pocos.size()), r.peticiones,
                respondidas, red.pared);
    std::printf("estado: %.0f consultas/s (meta >= 500) %s\n", porSegundo, ok(porSegundo >= 500));
    // The second figure takes away the bare reading measured earlier, but the verdict uses the
    // first, with the reading included.
    std::printf("estado: CPU propia %.3f ms por consulta, %.3f sin la lectura (meta <= 0.5) %s\n", cpu,
                (red.cpu - lectura.cpu) * 1000 / double(r.peticiones), ok(cpu <= 0.5));
    std::printf("estado: memoria pico %ld KiB\n", banco::MemoriaPicoKiB());
    servidor.closeWriteChannel();

    // 2. All from the cache.
    CacheEstado cache(tmp.filePath(QStringLiteral("cache.sqlite")));
    // Filled outside the timed rounds, so that writing the records does not count against the
    // lookups.
    llenaCache(muchos, cache);
    banco::Tiempo sola, conCache;
    qint64 deCache = 0, peticiones = 0;
    // Both sides alternate within each round, so a slow spell of the machine tends to touch both.
    // The count from the cache restarts every round and ends as the last round's, while the
    // requests add up over all three, so that one sent in any round shows.
    for (int i = 0; i < 3; ++i) {
        banco::Mejor(sola, lecturaSola(muchos));
        deCache = 0;
        banco::Mejor(conCache, banco::Mide([&] {
                         peticiones += ConsultaArchivos(muchos, cache, op, [&](EntradaEstado &&e) {
                                           deCache += e.clase == ClaseEstado::DeCache;
                                       }).peticiones;
                     }));
    }
    banco::Linea("lectura sola", muchos.size(), sola);
    banco::Linea("estado de caché", muchos.size(), conCache);
    const double razon = conCache.pared / sola.pared;
    std::printf(
        "estado: %lld de caché, %lld consultas; de caché / lectura sola: %.3f pared, %.3f cpu (meta <= 1.1) %s\n",
        deCache, peticiones, razon, conCache.cpu / sola.cpu, ok(razon <= 1.1));
    std::printf("estado: memoria pico %ld KiB\n", banco::MemoriaPicoKiB());

    // 3. The Sum judged by the cache as it reads.
    banco::Tiempo suma, sumaJuzgada;
    // Starting at -1 keeps the two counts from matching unless the judged Sum has really run.
    qint64 leidos = 0, juzgados = -1;
    for (int i = 0; i < 3; ++i) {
        banco::Mejor(suma, banco::Mide([&] { leidos = Suma(muchos, {}).leidos; }));
        // The judge is built anew inside the timed function, so its set-up is part of the cost.
        // The options hold only a pointer to it, so it has to outlive the call to Suma.
        banco::Mejor(sumaJuzgada, banco::Mide([&] {
                         OpcionesFiltro filtro;
                         filtro.quita = true;
                         JuezEstado juez(cache, filtro);
                         OpcionesSuma op;
                         op.estados = &juez;
                         juzgados = Suma(muchos, op).leidos;
                     }));
    }
    banco::Linea("suma", muchos.size(), suma);
    banco::Linea("suma sin cancelados", muchos.size(), sumaJuzgada);
    const double razonSuma = sumaJuzgada.pared / suma.pared;
    // Speed alone is not enough here: every cached answer is Vigente, so leaving out the cancelled
    // must drop nothing and both Sums must have read the same number of receipts.
    std::printf("estado: suma sin cancelados / suma: %.3f pared, %.3f cpu (meta <= 1.1) %s\n", razonSuma,
                sumaJuzgada.cpu / suma.cpu, ok(razonSuma <= 1.1 && juzgados == leidos));
    servidor.waitForFinished(5000);
    // Besides the speed targets, each of the N receipts must have come back as Respondido; a fast
    // run with failed requests still returns 1.
    return porSegundo >= 500 && cpu <= 0.5 && razon <= 1.1 && razonSuma <= 1.1 && juzgados == leidos
                   && respondidas == pocos.size()
               ? 0
               : 1;
}
