// Reading cost: SacaDatosXML (parse + read) against a bare libxml2 parse of
// the same bytes, both from memory, single-threaded, best of five rounds.
//
// Then the same reading with Desglosar (amounts by clave as well), which
// should cost at most 1.1 times the reading without it.
//
//   bench_lectura DIR [MAX_ARCHIVOS]

#include "cfdi/SacaDatosXML.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_lectura DIR [MAX_ARCHIVOS]\n");
        return 2;
    }
    // A limit that is not a number becomes 0, so nothing is loaded and the run ends with the
    // message about no files.
    const qsizetype maximo = argc > 2 ? QByteArray(argv[2]).toLongLong() : 10000;
    std::vector<QByteArray> archivos;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList rutas;
    while (it.hasNext())
        rutas << it.next();
    rutas.sort();
    // The limit counts files actually loaded, so one that cannot be opened is replaced by the next
    // in name order. All the bytes are in memory before any clock starts.
    for (const QString &r : rutas) {
        if (static_cast<qsizetype>(archivos.size()) >= maximo)
            break;
        QFile f(r);
        if (f.open(QIODevice::ReadOnly))
            archivos.push_back(f.readAll());
    }
    if (archivos.empty()) {
        std::fprintf(stderr, "no hay archivos XML en %s\n", argv[1]);
        return 2;
    }
    // Done up front so that libxml2's one-time set-up is not charged to the first phase timed.
    xmlInitParser();

    // xmlReadMemory creates and frees a parser context for each document, a cost that the next
    // variant avoids.
    auto soloParse = [&] {
        for (const QByteArray &b : archivos) {
            xmlDocPtr d =
                xmlReadMemory(b.constData(), static_cast<int>(b.size()), nullptr, nullptr, XML1::opcionesSeguras());
            // A failed parse returns null, which xmlFreeDoc accepts, so bad files need no check
            // here.
            xmlFreeDoc(d);
        }
    };
    // The same parse through one reused parser context, as XML1 does: shows
    // how much of the reader's cost is the parse itself.
    auto parseConContexto = [&] {
        xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
        for (const QByteArray &b : archivos) {
            xmlDocPtr d = xmlCtxtReadMemory(ctxt, b.constData(), static_cast<int>(b.size()), nullptr, nullptr,
                                            XML1::opcionesSeguras());
            // The tree belongs to the caller, not to the context, and has to be freed for each
            // file.
            xmlFreeDoc(d);
        }
        xmlFreeParserCtxt(ctxt);
    };
    int fallidos = 0;
    bool desglosar = false;
    // `desglosar` is captured by reference, so the same lambda measures both kinds of reading. The
    // failure count restarts on each call; otherwise it would add up over the rounds.
    auto lectura = [&] {
        XML1 doc;
        DatosCfdi datos;
        datos.Desglosar = desglosar;
        fallidos = 0;
        for (const QByteArray &b : archivos) {
            try {
                doc.cargaMemoria(b);
                SacaDatosXML(doc, datos);
            } catch (const std::exception &) {
                ++fallidos;
            }
            // Outside the try, so the document is released after a failed reading too.
            doc.libera();
        }
    };
    auto mejor = [](auto &&f) {
        // -1 means no round has been timed yet; the first one replaces it and later ones can only
        // lower it.
        qint64 m = -1;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            f();
            const qint64 ns = t.nsecsElapsed();
            m = m < 0 ? ns : std::min(m, ns);
        }
        // Nanoseconds to seconds: 250,000,000 gives 0.25.
        return m / 1e9;
    };
    const double tParse = mejor(soloParse);
    const double tContexto = mejor(parseConContexto);
    const double tLectura = mejor(lectura);
    // Must change only after the plain reading has been timed, since that is the base of the last
    // ratio.
    desglosar = true;
    const double tDesglosada = mejor(lectura);
    const double n = static_cast<double>(archivos.size());
    // The failure count printed is that of the last round, which ran with Desglosar on.
    std::printf("archivos: %zu (fallidos al leer: %d)\n", archivos.size(), fallidos);
    std::printf("parse libxml2:  %10.0f archivos/s  (%.3f s)\n", n / tParse, tParse);
    std::printf("parse con contexto reutilizado: %10.0f archivos/s  (%.3f s)\n", n / tContexto, tContexto);
    std::printf("SacaDatosXML:   %10.0f archivos/s  (%.3f s)\n", n / tLectura, tLectura);
    // Both times cover the same files, so 1.2 s of reading over 1.0 s of parsing prints 1.20.
    std::printf("razón lectura/parse: %.2f (meta <= 1.30); sobre el parse con contexto: %.2f\n", tLectura / tParse,
                tLectura / tContexto);
    std::printf("SacaDatosXML con Desglosar: %10.0f archivos/s  (%.3f s); razón sobre la lectura sin él: %.2f (meta "
                "<= 1.10)\n",
                n / tDesglosada, tDesglosada, tDesglosada / tLectura);
    return 0;
}
