// vexilo correo, run from a copy of the program in a folder of its own so that
// it reads that folder's mail_cfg.txt.

#include "ServidorPrueba.h"
#include "Utilidades.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace prueba_correo;

namespace {

class ComandoCorreo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        programa_ = tmp_.filePath(QStringLiteral("vexilo"));
        ASSERT_TRUE(QFile::copy(pruebas::Binarios(QStringLiteral("vexilo")), programa_));
        // Its own folder, as an install beside its settings: the data go with it.
        for (const char *datos : {"catalogos", "imagenes", "xslt"})
            ASSERT_TRUE(QFile::link(pruebas::Binarios(QLatin1String(datos)), tmp_.filePath(QLatin1String(datos))));
        pruebas::Escribe(tmp_.filePath(QStringLiteral("dir.txt")),
                         "RFC,E-mail,Nombre(s)\r\nGOMJ850312AB1,jose@empresa.mx,Jos\xE9 G\xF3mez\r\n");
        for (const char *rfc : {"GOMJ850312AB1", "NADI850312AB1"})
            pruebas::Escribe(tmp_.filePath(QStringLiteral("r/%1.xml").arg(QLatin1String(rfc))),
                             pruebas::Generador({QStringLiteral("caso"), QStringLiteral("n12_cfdi33"),
                                                 QStringLiteral("--rfc-receptor"), QLatin1String(rfc)}));
    }

    void Configura(int puerto)
    {
        pruebas::Escribe(tmp_.filePath(QStringLiteral("mail_cfg.txt")),
                         QStringLiteral("host=127.0.0.1\r\npuerto=%1\r\nusuario=nominas\r\npassword=\r\n"
                                        "quien_envia=nominas@empresa.mx\r\nnombre=N\xF3minas\r\nasunto=Recibo\r\n"
                                        "tls=Explicito\r\nautenticacion=Default\r\nca=%2/ca.pem\r\n")
                             .arg(puerto)
                             .arg(Certificados())
                             .toUtf8());
    }

    int Corre(const QStringList &args, const QByteArray &entrada, QByteArray *salida)
    {
        pruebas::Salida s = pruebas::Ejecuta(programa_, QStringList{QStringLiteral("correo")} + args, entrada, 60);
        *salida = std::move(s.texto);
        return s.codigo;
    }

    QStringList Recibos() const
    {
        return {tmp_.filePath(QStringLiteral("r/GOMJ850312AB1.xml")),
                tmp_.filePath(QStringLiteral("r/NADI850312AB1.xml"))};
    }

    QTemporaryDir tmp_;
    QString programa_;
};

}  // namespace

TEST_F(ComandoCorreo, EnviaConLaPasswordDeLaEntrada)
{
    ASSERT_FALSE(Certificados().isEmpty());
    ServidorSmtp s({QStringLiteral("starttls"), false, QStringLiteral("nominas"), QStringLiteral("clave"), {}, false});
    ASSERT_TRUE(s.listo());
    Configura(s.puerto());
    QByteArray salida;
    const int rc =
        Corre(QStringList{QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt"))} + Recibos(),
              "clave\n", &salida);
    // The second RFC is not in the directory: done, but not everything.
    EXPECT_EQ(rc, 1) << salida.constData();
    const QString texto = QString::fromUtf8(salida);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mensaje enviado OK a: jose@empresa.mx - ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("No tenemos el correo de: NADI850312AB1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de mensajes enviados: 1")));
    EXPECT_FALSE(texto.contains(QStringLiteral("clave")));
    const auto m = s.espera(1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].value(QStringLiteral("asunto")).toString(), QStringLiteral("Recibo"));
}

TEST_F(ComandoCorreo, PruebaNoPideNadaNiEnvia)
{
    Configura(1);
    QByteArray salida;
    const int rc = Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt")),
                          QStringLiteral("--prueba"), Recibos().first()},
                         {}, &salida);
    EXPECT_EQ(rc, 0) << salida.constData();
    EXPECT_TRUE(QFileInfo::exists(tmp_.filePath(QStringLiteral("r/GOMJ850312AB1.html"))));
    EXPECT_TRUE(QString::fromUtf8(salida).contains(QStringLiteral("Total de mensajes enviados: 1")));
}

TEST_F(ComandoCorreo, ErroresDeUso)
{
    Configura(1);
    QByteArray salida;
    EXPECT_EQ(Corre(Recibos(), {}, &salida), 2);
    EXPECT_EQ(Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt"))}, {}, &salida), 2);
    EXPECT_EQ(Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("dir.txt")),
                     QStringLiteral("--retraso"), QStringLiteral("x"), Recibos().first()},
                    {}, &salida),
              2);
    EXPECT_EQ(Corre({QStringLiteral("--directorio"), tmp_.filePath(QStringLiteral("no-existe.txt")), Recibos().first()},
                    {}, &salida),
              2);
}
