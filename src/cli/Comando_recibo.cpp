// vexilo recibo: the page the receipt view shows for one file, line by line:
// the payroll receipt for a payroll CFDI, the invoice summary otherwise.

#include "cfdi/SacaDatosXML.h"
#include "cli/Comandos.h"
#include "presentation/FormatoImporte.h"
#include "presentation/HtmlFactura.h"
#include "presentation/HtmlRecibo.h"
#include "shell/Catalogos.h"
#include "shell/ErrorMotivo.h"
#include "shell/Rutas.h"

#include <cstdio>

namespace {

Desenlace recibo(const QStringList &argumentos)
{
    OpcionesLeidas o;
    // With `listas` false and `fijos` 1, exactly one word is accepted: none ends in "falta
    // ARCHIVO", and a second one in "sobra ...".
    if (const auto fin = LeeOpciones(QStringLiteral("recibo"), argumentos,
                                     {.banderas = {QStringLiteral("--desglosar")}, .fijos = 1, .listas = false}, o))
        return *fin;
    const bool desglosar = o.tiene("--desglosar");
    const QStringList archivos = o.fijos;

    Catalogos catalogos;
    catalogos.carga();

    DatosCfdi datos;
    datos.Desglosar = desglosar;
    datos.ReiniciaAcumulados();
    XML1 doc;
    QStringList lineas;
    try {
        LeeCfdi(doc, archivos.first(), datos);
    } catch (const ErrorMotivo &e) {
        Avisa(TextoError(e, archivos.first()));
        // One input, unreadable: DeUna(false) sets 1 of 1, which EstadoDeSalida turns into status
        // 2, not 1.
        return Desenlace::DeUna(false);
    }
    // The page is gathered whole in `lineas` before anything is printed, so an ErrorImporte
    // halfway leaves standard output empty.
    try {
        if (datos.EsNomina)
            HtmlRecibo(datos, catalogos, lineas);
        else
            HtmlFactura(datos, lineas);
    } catch (const ErrorImporte &e) {
        Avisa(TextoError(e, archivos.first()));
        return Desenlace::DeUna(false);
    }

    const QByteArray salida = lineas.join(QLatin1Char('\n')).toUtf8() + '\n';
    // The length is that of the UTF-8 bytes, not of the characters. The result is not tested here:
    // a failed write leaves the error mark on stdout, which terminaSalida() reads once the command
    // returns.
    std::fwrite(salida.constData(), 1, static_cast<std::size_t>(salida.size()), stdout);
    std::fflush(stdout);
    return Desenlace::DeUna(true);
}

// Built before main() runs, which is how the dispatcher finds the command.
RegistroComando registroRecibo("recibo", "recibo [--desglosar] ARCHIVO", &recibo);

}  // namespace
