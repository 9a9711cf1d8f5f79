// The options every command shares, read by one parser: "--" ends the
// options of every command, and a list that names no file (lines of blanks
// count as none) is an empty run with a notice and status 0.

#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString reciboDePrueba()
{
    return pruebas::Fuente(QStringLiteral("tests/datos/presentation/nomina12_basico.xml"));
}

TEST(OpcionesComunes, DobleGuionEnCadaComando)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // A copy: the PDF run writes the QR picture beside the XML.
    const QString xml = d + QStringLiteral("/recibo.xml");
    ASSERT_TRUE(QFile::copy(reciboDePrueba(), xml));
    QDir().mkpath(d + QStringLiteral("/copias"));
    // The arguments before "--" and after it (the file goes last), and the
    // status: the audit finds errors in this receipt.
    const struct
    {
        QStringList antes, despues;
        int estado = 0;
    } comandos[] = {
        {{QStringLiteral("leer")}, {}},
        {{QStringLiteral("recibo")}, {}},
        {{QStringLiteral("cadena")}, {}},
        {{QStringLiteral("qr")}, {}},
        {{QStringLiteral("tabla"), QStringLiteral("--csv")}, {}},
        {{QStringLiteral("sumar")}, {}},
        {{QStringLiteral("duplicados")}, {}},
        {{QStringLiteral("copiar")}, {d + QStringLiteral("/copias")}},
        {{QStringLiteral("zip")}, {d + QStringLiteral("/r.zip")}},
        {{QStringLiteral("pdf"), QStringLiteral("--carpeta"), d}, {}},
        {{QStringLiteral("auditar"), QStringLiteral("--solo-errores")}, {}, 1},
        {{QStringLiteral("anual"), QStringLiteral("--json")}, {}},
    };
    for (const auto &c : comandos) {
        QByteArray salida, errores;
        const int estado = pruebas::Vexilo(c.antes + QStringList{QStringLiteral("--")} + c.despues + QStringList{xml},
                                           &salida, &errores);
        EXPECT_EQ(estado, c.estado) << c.antes.first().toStdString() << ": " << errores.toStdString();
    }
    QByteArray salida, errores;
    EXPECT_EQ(pruebas::Vexilo(
                  {QStringLiteral("buscar"), QStringLiteral("--"), pruebas::Fuente(QStringLiteral("tests/datos"))},
                  &salida, &errores),
              0)
        << errores.toStdString();
}

TEST(OpcionesComunes, ListaVaciaEsUnaCorridaVacia)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const QString lista = d + QStringLiteral("/lista.txt");
    pruebas::Escribe(lista, "  \n\t\n\n");
    const QString directorio = d + QStringLiteral("/dir.txt");
    pruebas::Escribe(directorio, "RFC,E-mail,Nombre(s)\n");
    const QStringList comandos[] = {
        {QStringLiteral("leer")},
        {QStringLiteral("tabla"), QStringLiteral("--csv")},
        {QStringLiteral("sumar"), QStringLiteral("--json")},
        {QStringLiteral("duplicados")},
        {QStringLiteral("copiar"), d},
        {QStringLiteral("zip"), d + QStringLiteral("/r.zip")},
        {QStringLiteral("pdf"), QStringLiteral("--carpeta"), d},
        {QStringLiteral("correo"), QStringLiteral("--directorio"), directorio, QStringLiteral("--prueba")},
        {QStringLiteral("auditar"), QStringLiteral("--json")},
        {QStringLiteral("anual"), QStringLiteral("--xlsx"), d + QStringLiteral("/anual.xlsx")},
    };
    for (const QStringList &c : comandos) {
        for (const QStringList &forma : {QStringList{QStringLiteral("--lista"), lista},
                                         QStringList{QStringLiteral("--lista0"), QStringLiteral("-")}}) {
            const std::string quien = (c + forma).join(QLatin1Char(' ')).toStdString();
            QByteArray salida, errores;
            EXPECT_EQ(pruebas::Vexilo(c + forma, &salida, &errores, QByteArray()), 0)
                << quien << ": " << errores.toStdString();
            EXPECT_EQ(errores.count("vexilo: la lista no nombra ningún archivo\n"), 1)
                << quien << ": " << errores.toStdString();
            EXPECT_FALSE(errores.contains("uso:")) << quien;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/r.zip")));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/anual.xlsx")));
    // No file and no list at all is still a usage error.
    EXPECT_EQ(pruebas::Vexilo({QStringLiteral("sumar")}), 2);
}

}  // namespace
