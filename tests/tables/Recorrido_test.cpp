// The walk under the table fills, the exports, the Sum and the duplicate
// check: what each file yields must not depend on its neighbours nor on the
// number of threads, progress and cancel must keep their promises, and a
// fault in the caller must come back to it without leaving a thread behind.

#include "Casos.h"

#include "tables/Recorrido.h"
#include "tables/TablaExpandida.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using recorrido::Estado;
using recorrido::Fin;
using recorrido::Lectura;

// What the test keeps of a file: enough to tell one document from another
// and a record carrying leftovers of an earlier read.
struct Producto
{
    QString uuid;
    QStringList claves;  // per-clave perceptions this read named
    qsizetype detalles = 0;
};

struct Visto
{
    qsizetype i = -1;
    Estado estado = Estado::NoCarga;
    QString motivo;
    Producto producto;
};

bool operator==(const Visto &a, const Visto &b)
{
    return a.i == b.i && a.estado == b.estado && a.motivo == b.motivo && a.producto.uuid == b.producto.uuid
           && a.producto.claves == b.producto.claves && a.producto.detalles == b.producto.detalles;
}

// By clave, as the Sum reads: the table is emptied before every read, so
// the product holds only the claves of its own file.
std::vector<Visto> recorre(const QStringList &rutas, int hilos, std::atomic<int> *producidos = nullptr)
{
    recorrido::Opciones op{.desglosar = true, .hilos = hilos};
    op.prepara = [](DatosCfdi &d) { d.PercepcionesPorClave.vacia(); };
    std::vector<Visto> vistos;
    const Fin fin = recorrido::Recorre(
        rutas, op,
        [producidos](const XML1 &doc, const DatosCfdi &d, const QString &ruta) {
            if (producidos)
                ++*producidos;
            if (d.UUID.isEmpty())
                throw std::runtime_error("sin UUID");
            Producto p;
            p.uuid = d.UUID;
            for (const auto &e : d.PercepcionesPorClave)
                p.claves << e.clave.texto();
            p.detalles = qsizetype(DetallesExpandidos(doc, d, ruta).size());
            return p;
        },
        [&](qsizetype i, Lectura<Producto> &&l) {
            vistos.push_back({i, l.estado, l.motivo, std::move(l.producto)});
        });
    EXPECT_EQ(fin, Fin::Completo);
    return vistos;
}

class Recorrido : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString carpeta() const { return dir.path(); }
};

// Every file of a long mixed list yields, at its place, exactly what it
// yields walked alone: whatever was read before it on the same thread, and
// with one, two or four threads.
TEST_F(Recorrido, CadaArchivoDaLoMismoQueSoloEnSuLugar)
{
    const QByteArray base = casos::Xml(QStringLiteral("n12_cfdi33"));
    const QStringList tipos = {
        casos::Caso(carpeta(), QStringLiteral("n12_cfdi33")),
        casos::Caso(carpeta(), QStringLiteral("n12_horas_extra"),
                    {QStringLiteral("--uuid"), QStringLiteral("11111111-2222-4333-8444-555555555555")}),
        casos::Caso(carpeta(), QStringLiteral("truncado")),
        QDir(carpeta()).filePath(QStringLiteral("no-existe.xml")),
        casos::Caso(carpeta(), QStringLiteral("sin_timbre")),
        casos::Escribe(carpeta(), QStringLiteral("sin_concepto.xml"),
                       casos::SinAtributo(base, "nomina12:Percepcion", "Concepto")),
    };
    std::vector<Visto> solos;
    for (const QString &ruta : tipos) {
        const std::vector<Visto> v = recorre({ruta}, 1);
        ASSERT_EQ(v.size(), 1u);
        solos.push_back(v[0]);
    }
    // The kinds of outcome, and reasons that name their file once.
    EXPECT_EQ(solos[0].estado, Estado::Leido);
    EXPECT_EQ(solos[1].estado, Estado::Leido);
    EXPECT_NE(solos[0].producto.claves, solos[1].producto.claves);
    EXPECT_EQ(solos[2].estado, Estado::NoCarga);
    EXPECT_EQ(solos[3].estado, Estado::NoCarga);
    EXPECT_EQ(solos[4].estado, Estado::Incompleto);
    EXPECT_EQ(solos[4].motivo, tipos[4] + QStringLiteral(": sin UUID"));
    EXPECT_EQ(solos[5].estado, Estado::Incompleto);
    EXPECT_TRUE(solos[5].motivo.contains(QStringLiteral("Concepto"))) << solos[5].motivo.toStdString();
    for (size_t k = 2; k < solos.size(); ++k)
        EXPECT_EQ(solos[k].motivo.count(tipos[int(k)]), 1) << solos[k].motivo.toStdString();

    QStringList rutas;
    std::vector<size_t> tipo;
    for (size_t i = 0; i < 300; ++i) {
        tipo.push_back((i * 7 + i / 5) % size_t(tipos.size()));
        rutas << tipos[int(tipo.back())];
    }
    for (int hilos : {1, 2, 4}) {
        SCOPED_TRACE(hilos);
        const std::vector<Visto> vistos = recorre(rutas, hilos);
        ASSERT_EQ(vistos.size(), size_t(rutas.size()));
        for (size_t i = 0; i < vistos.size(); ++i) {
            Visto esperado = solos[tipo[i]];
            esperado.i = qsizetype(i);
            ASSERT_TRUE(vistos[i] == esperado) << "archivo " << i << ": " << vistos[i].motivo.toStdString();
        }
    }
}

// Progress after every thousandth of the list, each report after the files
// it counts were handed over; a cancel or a stop ends the walk there, long
// before the rest of the list is read.
TEST_F(Recorrido, AvanceCancelarYDetener)
{
    const QStringList rutas(2500, casos::Caso(carpeta(), QStringLiteral("n12_cfdi33")));
    auto produce = [](const XML1 &, const DatosCfdi &d, const QString &) { return d.UUID; };

    for (int hilos : {1, 4}) {
        SCOPED_TRACE(hilos);
        qsizetype entregados = 0;
        std::vector<qint64> avances;
        const recorrido::Opciones op{.hilos = hilos, .alAvanzar = [&](const Avance &a) {
                                         EXPECT_EQ(a.total, 2500);
                                         EXPECT_EQ(a.hechos, entregados);
                                         avances.push_back(a.hechos);
                                         return true;
                                     }};
        EXPECT_EQ(recorrido::Recorre(rutas, op, produce, [&](qsizetype, Lectura<QString> &&) { ++entregados; }),
                  Fin::Completo);
        ASSERT_EQ(avances.size(), 1250u);
        EXPECT_EQ(avances.front(), 2);
        EXPECT_EQ(avances.back(), 2500);
    }

    struct Caso
    {
        const char *nombre;
        int hilos;
        bool cancela;  // by the progress callback, else by `consume`
        Fin fin;
        qsizetype entregados;
    };
    const Caso casosDeCorte[] = {
        {"cancelar, 1 hilo", 1, true, Fin::Cancelado, 2},
        {"cancelar, 4 hilos", 4, true, Fin::Cancelado, 2},
        {"detener, 4 hilos", 4, false, Fin::Detenido, 11},
    };
    for (const Caso &c : casosDeCorte) {
        SCOPED_TRACE(c.nombre);
        std::atomic<int> leidos{0};
        qsizetype entregados = 0, avances = 0;
        const recorrido::Opciones op{.hilos = c.hilos, .alAvanzar = [&](const Avance &) {
                                         ++avances;
                                         return !c.cancela;
                                     }};
        const Fin fin = recorrido::Recorre(
            rutas, op,
            [&leidos](const XML1 &, const DatosCfdi &d, const QString &) {
                ++leidos;
                return d.UUID;
            },
            [&](qsizetype i, Lectura<QString> &&) {
                ++entregados;
                return c.cancela || i < 10;
            });
        EXPECT_EQ(fin, c.fin);
        EXPECT_EQ(entregados, c.entregados);
        EXPECT_EQ(avances, c.cancela ? 1 : 5);
        EXPECT_LT(leidos.load(), 1000);
    }

    // Nothing to walk: nothing called, nothing reported.
    EXPECT_EQ(recorrido::Recorre(QStringList(),
                                 {.alAvanzar =
                                      [](const Avance &) {
                                          ADD_FAILURE();
                                          return true;
                                      }},
                                 produce, [](qsizetype, Lectura<QString> &&) { ADD_FAILURE(); }),
              Fin::Completo);
}

// A caller's exception (a workbook that cannot be written) reaches the
// caller once the workers have stopped, whatever the number of threads.
TEST_F(Recorrido, ExcepcionDelConsumidorLlegaAlLlamador)
{
    const QStringList rutas(400, casos::Caso(carpeta(), QStringLiteral("n12_cfdi33")));
    for (int hilos : {1, 4}) {
        qsizetype entregados = 0;
        EXPECT_THROW(recorrido::Recorre(
                         rutas, {.hilos = hilos},
                         [](const XML1 &, const DatosCfdi &d, const QString &) { return d.UUID; },
                         [&](qsizetype i, Lectura<QString> &&) {
                             ++entregados;
                             if (i == 100)
                                 throw std::runtime_error("disco lleno");
                         }),
                     std::runtime_error)
            << hilos;
        EXPECT_EQ(entregados, 101) << hilos;
    }
}

}  // namespace
