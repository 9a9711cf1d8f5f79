// The synthetic CFDI generator that the samples, the fixtures and the
// benchmarks rely on: same arguments, same bytes; cases that parse; the size
// mix the folder scan is measured on.

#include "Utilidades.h"
#include "cfdi/XML1.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Relative path -> contents of every file below `raiz`, hidden folders included.
QMap<QString, QByteArray> LeeArbol(const QString &raiz)
{
    QMap<QString, QByteArray> arbol;
    QDirIterator it(raiz, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(raiz);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no se pudo leer " << ruta.toStdString();
            continue;
        }
        arbol.insert(base.relativeFilePath(ruta), f.readAll());
    }
    return arbol;
}

bool EsRecibo(const QByteArray &datos)
{
    return datos.contains("<nomina12:Nomina") || datos.contains("<nomina:Nomina");
}

class GeneradorArbol : public ::testing::Test
{
protected:
    static constexpr int kArchivos = 300;

    // One tree for the suite: generating it is the slow part.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        pruebas::Generador({"arbol", dir_->path(), "--archivos", QString::number(kArchivos), "--semilla", "5"});
        arbol_ = LeeArbol(dir_->path());
    }
    static void TearDownTestSuite()
    {
        arbol_.clear();
        dir_.reset();
    }

    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline QMap<QString, QByteArray> arbol_;
};

TEST_F(GeneradorArbol, MismaSemillaMismoArbolOtraSemillaOtro)
{
    ASSERT_EQ(arbol_.size(), kArchivos);

    QTemporaryDir otra;
    pruebas::Generador({"arbol", otra.path(), "--archivos", QString::number(kArchivos), "--semilla", "5"});
    const auto repetido = LeeArbol(otra.path());
    EXPECT_EQ(repetido.keys(), arbol_.keys());
    EXPECT_TRUE(repetido == arbol_);

    QTemporaryDir distinta;
    pruebas::Generador({"arbol", distinta.path(), "--archivos", QString::number(kArchivos), "--semilla", "6"});
    EXPECT_FALSE(LeeArbol(distinta.path()) == arbol_);
}

TEST_F(GeneradorArbol, MezclaDeTamanosCarpetasYExtensiones)
{
    int grandes = 0, recibos = 0, ocultos = 0, otrasExtensiones = 0;
    for (auto it = arbol_.cbegin(); it != arbol_.cend(); ++it) {
        const QByteArray &datos = it.value();
        if (datos.size() > 29000)
            ++grandes;
        if (EsRecibo(datos)) {
            ++recibos;
            // The benchmarks count on every receipt being listable.
            EXPECT_LE(datos.size(), 29000) << it.key().toStdString();
            EXPECT_GE(datos.size(), 4000) << it.key().toStdString();
        }
        if (it.key().startsWith('.') || it.key().contains(QStringLiteral("/.")))
            ++ocultos;
        if (!it.key().endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            ++otrasExtensiones;
    }
    EXPECT_GT(grandes, 0);
    EXPECT_GT(recibos, kArchivos / 2);
    EXPECT_GT(ocultos, 0);
    EXPECT_GT(otrasExtensiones, 0);
}

QStringList Casos()
{
    return QString::fromUtf8(pruebas::Generador({"casos"})).split('\n', Qt::SkipEmptyParts);
}

TEST(Generador, CasoRepetidoEsIdentico)
{
    const QStringList caso{"caso", "n12_cfdi33", "--rfc-receptor", "XAXX010101000"};
    const QByteArray primero = pruebas::Generador(caso);
    ASSERT_FALSE(primero.isEmpty());
    EXPECT_EQ(pruebas::Generador(caso), primero);
    EXPECT_TRUE(primero.contains("Rfc=\"XAXX010101000\""));
}

// Every case parses and has the root it stands for, except the ones that are
// broken on purpose, which must stay broken.
TEST(Generador, CasosBienFormadosYRotosAProposito)
{
    const QMap<QString, QString> raizEsperada{{"no_cfdi", "Acuse"}, {"prefijos_otros", "c:Comprobante"}};
    const QStringList rotos{"truncado", "binario"};
    // Hostile DTDs: how the parser refuses them is the XML layer's own business.
    const QStringList hostiles{"bomba_entidades", "entidad_externa"};

    const QStringList casos = Casos();
    ASSERT_TRUE(casos.contains("n12_cfdi33"));
    for (const QString &c : casos) {
        SCOPED_TRACE(c.toStdString());
        if (hostiles.contains(c))
            continue;
        const QByteArray datos = pruebas::Generador({"caso", c});
        XML1 x;
        if (rotos.contains(c)) {
            EXPECT_THROW(x.cargaMemoria(datos, c), ErrorXml);
            continue;
        }
        try {
            x.cargaMemoria(datos, c);
        } catch (const ErrorXml &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(x.documentElement().nombre(), raizEsperada.value(c, QStringLiteral("cfdi:Comprobante")));
    }
}

// The committed samples are the generator's output; editing one side alone
// would make the demo and the tests disagree.
TEST(Generador, MuestrasAlDia)
{
    QTemporaryDir dir;
    pruebas::Generador({"muestras", dir.path()});
    const auto generadas = LeeArbol(dir.path());
    const auto guardadas = LeeArbol(pruebas::Fuente(QStringLiteral("muestras")));
    ASSERT_FALSE(generadas.isEmpty());
    EXPECT_EQ(guardadas.keys(), generadas.keys());
    for (auto it = generadas.cbegin(); it != generadas.cend(); ++it)
        EXPECT_TRUE(guardadas.value(it.key()) == it.value()) << it.key().toStdString();
}

}  // namespace
