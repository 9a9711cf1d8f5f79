// vexilo qr ARCHIVO [--jpg SALIDA]: prints the text of the document's QR code
// (the verification link of a CFDI 3.3, the bare query of a 3.2) and, with
// --jpg, writes the 1200 x 1200 picture.  A file that cannot be read, or
// has no 36-character UUID or a valid total, gives nothing to show.

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "cfdi/Importe.h"
#include "cfdi/SacaDatosXML.h"
#include "cli/Comandos.h"
#include "shell/ErrorMotivo.h"
#include "shell/Rutas.h"

#include <cstdio>
#include <memory>

namespace {

Desenlace qr(const QStringList &argumentos)
{
    QString ruta, jpg;
    bool opciones = true;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (opciones && a == QLatin1String("--")) {
            opciones = false;
        } else if (!opciones) {
            if (!ruta.isEmpty())
                return ErrorDeUso(QStringLiteral("qr"), QStringLiteral("argumento inesperado: %1").arg(a));
            ruta = a;
        } else if (a == QLatin1String("--jpg")) {
            if (++i >= argumentos.size())
                return ErrorDeUso(QStringLiteral("qr"), QStringLiteral("--jpg espera un archivo"));
            jpg = argumentos.at(i);
        } else if (a.startsWith(QLatin1String("--")) || !ruta.isEmpty()) {
            return ErrorDeUso(QStringLiteral("qr"), QStringLiteral("argumento inesperado: %1").arg(a));
        } else {
            ruta = a;
        }
    }
    if (ruta.isEmpty())
        return ErrorDeUso(QStringLiteral("qr"), QStringLiteral("se espera un archivo"));
    if (!jpg.isEmpty()) {
        if (const auto fin = RevisaDestino(jpg, TipoSalida::Jpeg, {ruta}))
            return *fin;
    }

    const QString aviso = CargaBaseVerificacion(RutaConfiguracion(QStringLiteral("cbb_cfg.txt")));
    if (!aviso.isEmpty())
        Avisa(aviso);

    XML1 doc;
    // The record holds whole accumulator tables: too big for the stack.
    auto datos = std::make_unique<DatosCfdi>();
    try {
        LeeCfdi(doc, ruta, *datos);
    } catch (const ErrorMotivo &e) {
        Avisa(TextoError(e, ruta));
        return Desenlace::DeUna(false);
    }
    if (datos->UUID.size() != 36) {
        Avisa(QStringLiteral("%1: el documento no tiene un UUID de 36 caracteres").arg(ruta));
        return Desenlace::DeUna(false);
    }
    const std::optional<Moneda> total = TextoAMoneda(datos->Total);
    if (!total) {
        Avisa(QStringLiteral("%1: %2").arg(ruta, ErrorImporte(QStringLiteral("Total"), datos->Total).motivo()));
        return Desenlace::DeUna(false);
    }

    QString liga;
    try {
        liga = TGeneradorCBB().GenerarImagen(datos->RFC_Emisor, datos->RFC_Receptor, *total, datos->UUID, jpg,
                                             SelloCbb(datos->Version, datos->SelloCFD));
    } catch (const ErrorCbb &e) {
        // The picture could not be written: nothing was done, as when a
        // table's output is refused.
        Avisa(e.mensaje());
        return Desenlace::SinSalida();
    }
    const QByteArray salida = liga.toUtf8() + '\n';
    std::fwrite(salida.constData(), 1, static_cast<size_t>(salida.size()), stdout);
    return Desenlace::DeUna(true);
}

RegistroComando registroQr("qr", "qr ARCHIVO [--jpg SALIDA]", &qr);

}  // namespace
