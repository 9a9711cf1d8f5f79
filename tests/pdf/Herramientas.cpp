/*
 * Gives the PDF tests their common ground: a QGuiApplication that lives through the run, receipts
 * made by the generator, and readers for the finished PDFs. The application is registered while
 * static variables are initialised, so a test program only has to link this code. Texto reads
 * through an external tool, while Paginas uses the program's own DocumentoPdf.
 */
#include "Herramientas.h"

#include "Utilidades.h"
#include "pdf/VistaPdf.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fonts and pictures need a QGuiApplication for the whole run.
class EntornoGui : public testing::Environment
{
public:
    void SetUp() override
    {
        // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
        // static, not locals of SetUp.
        static int argc = 1;
        static char nombre[] = "prueba_pdf";
        static char *argv[] = {nombre, nullptr};
        if (!QGuiApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

// GoogleTest takes ownership of the environment and deletes it, so this pointer must not be
// deleted.
const auto *const entorno = testing::AddGlobalTestEnvironment(new EntornoGui);

}  // namespace

namespace prueba_pdf {

QStringList Recibos(const QString &carpeta, int n, int semilla)
{
    pruebas::Generador({QStringLiteral("recibos"), carpeta, QStringLiteral("--archivos"), QString::number(n),
                        QStringLiteral("--semilla"), QString::number(semilla)});
    QStringList rutas;
    QDirIterator it(carpeta, {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext())
        rutas << it.next();
    // QDirIterator promises no order; sorting keeps positions such as xml.at(0) the same from run
    // to run.
    rutas.sort();
    return rutas;
}

void Caso(const QString &nombre, const QString &ruta, const QStringList &opciones)
{
    pruebas::Escribe(ruta, pruebas::Generador(QStringList{QStringLiteral("caso"), nombre} + opciones));
}

QByteArray Herramienta(const QString &programa, const QStringList &argumentos)
{
    return pruebas::Ejecuta(programa, argumentos, {}, 120).texto;
}

QString Texto(const QString &pdf)
{
    return QString::fromUtf8(
        Herramienta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int Paginas(const QString &pdf)
{
    const auto doc = DocumentoPdf::Abre(pdf);
    return doc ? doc->paginas() : -1;
}

}  // namespace prueba_pdf
