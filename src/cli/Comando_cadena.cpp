// vexilo cadena ARCHIVO: the voucher's original string on the first line and
// the stamp's on the second (empty when there is none), as the " Cadena "
// page builds them.  A file that cannot be read is nothing readable; a
// voucher's string that could not be built whole is reported.

#include "cfdi/CadenaOriginal.h"
#include "cfdi/SacaDatosXML.h"
#include "cli/Comandos.h"
#include "shell/ErrorMotivo.h"

#include <cstdio>
#include <memory>

namespace {

Desenlace cadena(const QStringList &argumentos)
{
    QStringList resto = argumentos;
    if (!resto.isEmpty() && resto.first() == QLatin1String("--"))
        resto.removeFirst();
    if (resto.size() != 1)
        return ErrorDeUso(QStringLiteral("cadena"), QStringLiteral("se espera un archivo"));
    const QString ruta = resto.first();

    XML1 doc;
    // The record holds whole accumulator tables: too big for the stack.
    auto datos = std::make_unique<DatosCfdi>();
    try {
        doc.cargaArchivo(ruta);
        SacaDatosXML(doc, *datos);
    } catch (const ErrorMotivo &e) {
        Avisa(TextoError(e, ruta));
        return Desenlace::DeUna(false);
    }

    const CadenasOriginales c = ArmaCadenas(doc, ruta, *datos);
    const QByteArray salida = c.CadenaOriginal.toUtf8() + '\n' + c.CadenaOriginalTFD.toUtf8() + '\n';
    std::fwrite(salida.constData(), 1, static_cast<size_t>(salida.size()), stdout);
    return Desenlace::DeUna(true, c.Completa ? 0 : 1);
}

RegistroComando registroCadena("cadena", "cadena ARCHIVO", &cadena);

}  // namespace
