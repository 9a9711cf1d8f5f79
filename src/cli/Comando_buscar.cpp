// vexilo buscar: the folder scan of the window's file list, from the shell.
// Prints the found paths on standard output as they are found, in list
// order, and the count label ("12 - /ruta") on standard error at the end.

#include "cli/Comandos.h"
#include "discovery/FindDocs.h"
#include "shell/Ayudas.h"
#include "shell/RutaBytes.h"

#include <QDate>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

bool fechaValida(const QString &texto)
{
    // Exactly the form the date boxes give: the filter compares texts.
    return texto.size() == 10 && QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")).isValid();
}

Desenlace buscar(const QStringList &argumentos)
{
    const QString comando = QStringLiteral("buscar");
    FiltrosDocs filtros;
    QString raiz;
    bool hayRaiz = false;

    const struct
    {
        const char *opcion;
        bool FiltrosDocs::*bandera;
    } banderas[] = {
        {"--solo-cfdi", &FiltrosDocs::SoloCFDI},           {"--solo-cfdi33", &FiltrosDocs::SoloCFDI33},
        {"--solo-cfdi40", &FiltrosDocs::SoloCFDI40},       {"--solo-sellados", &FiltrosDocs::SoloSellados},
        {"--solo-timbrados", &FiltrosDocs::SoloTimbrados}, {"--solo-nomina11", &FiltrosDocs::SoloNomina11},
        {"--solo-nomina12", &FiltrosDocs::SoloNomina12},
    };
    const struct
    {
        const char *opcion;
        QString FiltrosDocs::*texto;
        bool esFecha;
    } valores[] = {
        {"--emisor", &FiltrosDocs::Emisor, false},
        {"--receptor", &FiltrosDocs::Receptor, false},
        {"--fecha-pago", &FiltrosDocs::FiltroFechaPago, true},
        {"--fecha-ini", &FiltrosDocs::FiltroFechaIni, true},
        {"--fecha-fin", &FiltrosDocs::FiltroFechaFin, true},
    };

    char separador = '\n';  // -0: NUL, for names holding line breaks
    bool opciones = true;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (opciones && a == QLatin1String("--")) {
            opciones = false;
            continue;
        }
        if (opciones && (a == QLatin1String("-0") || a == QLatin1String("--nul"))) {
            separador = '\0';
            continue;
        }
        if (!opciones) {
            if (hayRaiz)
                return ErrorDeUso(comando, QStringLiteral("sobra un argumento: %1").arg(a));
            raiz = a;
            hayRaiz = true;
            continue;
        }
        if (a == QLatin1String("--incluir-sistema")) {
            filtros.ExcluirWindows = false;
            filtros.ExcluirProgramas = false;
            continue;
        }
        bool conocida = false;
        for (const auto &b : banderas) {
            if (a == QLatin1String(b.opcion)) {
                filtros.*b.bandera = true;
                conocida = true;
            }
        }
        for (const auto &v : valores) {
            if (a != QLatin1String(v.opcion))
                continue;
            if (i + 1 >= argumentos.size())
                return ErrorDeUso(comando, QStringLiteral("falta el valor de %1").arg(a));
            const QString valor = argumentos[++i];
            if (v.esFecha && !fechaValida(valor))
                return ErrorDeUso(comando,
                                  QStringLiteral("fecha no válida para %1: %2 (se espera AAAA-MM-DD)").arg(a, valor));
            filtros.*v.texto = valor;
            if (v.texto == &FiltrosDocs::Emisor)
                filtros.SoloEmisor = true;
            if (v.texto == &FiltrosDocs::Receptor)
                filtros.SoloReceptor = true;
            conocida = true;
        }
        if (conocida)
            continue;
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            return ErrorDeUso(comando, QStringLiteral("opción desconocida: %1").arg(a));
        if (hayRaiz)
            return ErrorDeUso(comando, QStringLiteral("sobra un argumento: %1").arg(a));
        raiz = a;
        hayRaiz = true;
    }
    if (!hayRaiz)
        return ErrorDeUso(comando, QStringLiteral("falta la carpeta"));
    // As the two boxes of the window: a file is of one version or the other.
    if (filtros.SoloCFDI33 && filtros.SoloCFDI40)
        return ErrorDeUso(comando, QStringLiteral("--solo-cfdi33 y --solo-cfdi40 se excluyen"));
    // The payroll-version and date filters count only while a content test
    // is on; the window keeps "Incluir solo XML CFDI" on by default, so here
    // giving one of them turns that test on: a filter given always acts.
    if (filtros.SoloNomina11 || filtros.SoloNomina12 || !filtros.FiltroFechaPago.isEmpty()
        || !filtros.FiltroFechaIni.isEmpty() || !filtros.FiltroFechaFin.isEmpty())
        filtros.SoloCFDI = true;

    const QFileInfo info(raiz);
    if (!info.exists()) {
        Avisa(QStringLiteral("la carpeta no existe: %1").arg(raiz));
        return Desenlace::NadaSeLeyo();
    }
    if (!info.isDir()) {
        Avisa(QStringLiteral("no es una carpeta: %1").arg(raiz));
        return Desenlace::NadaSeLeyo();
    }

    const bool progreso = ::isatty(STDERR_FILENO) != 0;
    const ResultadoBusqueda r = FindDocs(raiz, filtros, [progreso, separador](const AvanceBusqueda &a) {
        for (const QString &p : a.nuevos) {
            // The name's own bytes, whatever their encoding.
            const QByteArray b = BytesDeRuta(p);
            std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stdout);
            std::fputc(separador, stdout);
        }
        if (progreso && !a.final)
            std::fprintf(stderr, "\r%s, %s", Cuenta(a.revisados, u"revisado", u"revisados").toUtf8().constData(),
                         Cuenta(a.aceptados, u"aceptado", u"aceptados").toUtf8().constData());
        return !Interrumpido.load();
    });
    std::fflush(stdout);
    if (progreso)
        std::fputs("\r\033[K", stderr);

    for (const QString &aviso : r.avisos)
        std::fprintf(stderr, "%s\n", aviso.toUtf8().constData());
    std::fprintf(stderr, "%s\n", r.textoCuenta().toUtf8().constData());
    if (r.cancelado)
        return Desenlace::Interrupcion();
    // The folder was walked; the parts of it that could not be read are
    // reported.
    return Desenlace::DeUna(true, r.avisos.size());
}

const RegistroComando registroBuscar(
    "buscar",
    "buscar CARPETA [--solo-cfdi] [--solo-cfdi33] [--solo-cfdi40] [--solo-sellados] [--solo-timbrados] "
    "[--solo-nomina11] "
    "[--solo-nomina12] [--emisor RFC] [--receptor RFC] [--fecha-pago AAAA-MM-DD] [--fecha-ini AAAA-MM-DD] "
    "[--fecha-fin AAAA-MM-DD] [--incluir-sistema] [-0|--nul] [--]",
    &buscar);

}  // namespace
