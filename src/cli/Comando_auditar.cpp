// vexilo auditar: every payroll receipt given checked against the filling
// rules of the tax authority; one line per finding, then a summary.

#include "auditoria/Auditoria.h"
#include "auditoria/LibroAuditoria.h"
#include "cli/Comandos.h"
#include "estado/CacheEstado.h"
#include "shell/RutaBytes.h"
#include "tables/LibroXlsx.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// What leeArgumentos hands to auditar. An empty xlsx means that no workbook was asked for;
// entradas serves only to check the workbook's destination against the inputs.
struct OpcionesComando
{
    bool json = false, reglas = false, soloErrores = false;
    QString xlsx;
    QStringList rutas, entradas;
};

// "--json --xlsx SALIDA --reglas --solo-errores" and the shared options;
// --reglas needs no file.
std::optional<Desenlace> leeArgumentos(const QString &comando, const QStringList &argumentos, OpcionesComando &op)
{
    const QString reglas = QStringLiteral("--reglas");
    OpcionesLeidas o;
    // A value returned here ends the command, and op then keeps its defaults. --reglas appears in
    // two lists: as a flag, and as an option that lifts the need for files.
    if (const auto fin = LeeOpciones(comando, argumentos,
                                     {.banderas = {QStringLiteral("--json"), reglas, QStringLiteral("--solo-errores")},
                                      .conValor = {QStringLiteral("--xlsx")},
                                      .sinArchivos = {reglas}},
                                     o))
        return fin;
    op.json = o.tiene("--json");
    op.reglas = o.tiene("--reglas");
    op.soloErrores = o.tiene("--solo-errores");
    op.xlsx = o.valor("--xlsx");
    op.rutas = o.rutas;
    op.entradas = o.entradas();
    return std::nullopt;
}

Desenlace listaReglas()
{
    QByteArray salida;
    for (const DescripcionRegla &r : ReglasImplementadas()) {
        // A rule with no code of the tax authority shows only its source.
        const QString codigo = r.codigo == QStringLiteral("—") ? QString() : QStringLiteral(" — ") + r.codigo;
        // The arg overload with several texts replaces all the markers in one pass, so a percent
        // sign inside a description is not taken for a marker.
        salida += QStringLiteral("%1 %2 [%3] %4%5 (%6)\n")
                      .arg(r.id, TextoSeveridad(r.severidad), r.versiones, r.descripcion, codigo, r.fuente)
                      .toUtf8();
    }
    salida += "\nfuentes:\n";
    for (const FuenteRegla &f : FuentesReglas())
        salida += QStringLiteral("  %1 %2\n").arg(f.etiqueta, f.descripcion).toUtf8();
    // stdout is buffered, so a full disk may show only when it is flushed; without fflush the
    // listing could be lost and still count as done.
    if (!EscribeSalida(salida) || std::fflush(stdout) != 0) {
        Avisa(QStringLiteral("no se pudo escribir la salida"));
        return Desenlace::SinSalida();
    }
    return Desenlace::Hecho();
}

// Findings are printed receipt by receipt while the audit runs; the summary and the workbook wait
// until it ends.
Desenlace auditar(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("auditar");
    OpcionesComando op;
    if (const auto fin = leeArgumentos(nombre, argumentos, op))
        return *fin;
    // Comes before the destination check and the loading of the figures, so listing the rules
    // depends on neither.
    if (op.reglas)
        return listaReglas();
    if (!op.xlsx.isEmpty()) {
        if (const auto fin = RevisaDestino(op.xlsx, TipoSalida::Xlsx, op.entradas))
            return *fin;
    }

    CifrasAnuales cifras;
    // Without the annual figures no receipt is audited: the failure is told and the command ends
    // at once.
    try {
        cifras = CifrasAnuales::DelPrograma();
    } catch (const std::exception &e) {
        Avisa(TextoError(e));
        return Desenlace::DeUso();
    }

    ResumenAuditoria resumen;
    std::vector<FilaHallazgo> filas;  // kept only for the workbook
    // A failed write is only noted here, since the callback returns nothing; the audit goes on and
    // the failure decides the outcome after the summary.
    bool salidaFallida = false;
    auto alRecibo = [&](ReciboAuditado &&r) {
        // Counting comes first for two reasons: the summary includes the findings that
        // --solo-errores hides, and the loop below may move the findings out of the receipt.
        resumen.cuenta(r);
        QByteArray salida;
        for (Hallazgo &h : r.hallazgos) {
            // The filter applies to the printed lines and to the workbook rows alike.
            if (op.soloErrores && h.severidad != Severidad::Error)
                continue;
            if (op.json) {
                const Json j{{"archivo", BytesDeRuta(r.ruta).toStdString()},
                             {"uuid", r.uuid.toStdString()},
                             {"rfcEmpleado", r.rfcEmpleado.toStdString()},
                             {"regla", h.regla.toStdString()},
                             {"severidad", TextoSeveridad(h.severidad).toStdString()},
                             {"conjunto", h.conjunto.toStdString()},
                             {"esperado", h.esperado.toStdString()},
                             {"encontrado", h.encontrado.toStdString()},
                             {"mensaje", h.mensaje.toStdString()}};
                // A path is raw bytes and may not be UTF-8. The replace handler puts U+FFFD in
                // place of a bad byte, such as a lone F1, where the default would throw and stop
                // the audit.
                salida += QByteArray::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
            } else {
                // The path goes out with its own bytes, unlike the rest of the line, which is
                // converted to UTF-8.
                salida += BytesDeRuta(r.ruta) + ": "
                          + QStringLiteral("%1 %2: %3").arg(h.regla, TextoSeveridad(h.severidad), h.mensaje).toUtf8()
                          + '\n';
            }
            // The finding is moved, so this has to stay its last use in the loop.
            if (!op.xlsx.isEmpty())
                filas.push_back(FilaHallazgo{r.ruta, r.uuid, r.rfcEmpleado, std::move(h)});
        }
        if (!salida.isEmpty() && !EscribeSalida(salida))
            salidaFallida = true;
    };
    OpcionesAuditoria opciones;
    opciones.alAvanzar = SinInterrupcion;
    // What the status cache knows, when there is one (nothing is asked).
    std::unique_ptr<CacheEstado> estado;
    // A cache that cannot be opened does not stop the audit: the pointer stays null and the
    // receipts are checked without known states.
    try {
        estado = CacheEstado::AbreSiExiste();
    } catch (const ErrorCacheEstado &e) {
        Avisa(QStringLiteral("no se pudo abrir la caché de estados: %1").arg(TextoError(e)));
    }
    if (estado && !estado->aviso().isEmpty())
        Avisa(estado->aviso());
    // A borrowed pointer, possibly null; the unique_ptr above keeps the cache alive throughout the
    // audit.
    opciones.estado = estado.get();
    const ResultadoAuditoria r = AuditaArchivos(op.rutas, cifras, alRecibo, opciones);
    for (const QString &a : r.avisos)
        Avisa(a);
    // Has to be set before LineasResumen builds the summary. The same notices are counted as
    // unread inputs in the final outcome.
    resumen.noLeidos = r.avisos;
    // Lines already printed stay, but an interrupted audit gives neither summary nor workbook.
    if (r.cancelado)
        return Desenlace::Interrupcion();

    const QByteArray lineas = LineasResumen(resumen).join(QLatin1Char('\n')).toUtf8() + '\n';
    // With --json the summary goes to standard error, so that standard output holds nothing but
    // JSON Lines.
    if (op.json) {
        std::fwrite(lineas.constData(), 1, size_t(lineas.size()), stderr);
    } else if (!EscribeSalida("\n" + lineas)) {
        salidaFallida = true;
    }
    // The flush is the first operand so that it runs even after an earlier failure. A failure here
    // also leaves the workbook unwritten.
    if (std::fflush(stdout) != 0 || salidaFallida) {
        Avisa(QStringLiteral("no se pudo escribir la salida"));
        return Desenlace::SinSalida();
    }
    if (!op.xlsx.isEmpty()) {
        try {
            EscribeLibroAuditoria(op.xlsx, filas, resumen);
        } catch (const ErrorXlsx &e) {
            Avisa(QString::fromUtf8(e.what()));
            return Desenlace::SinSalida();
        }
    }
    // Receipts with errors are the findings the command reports.
    return Desenlace::DeEntradas(op.rutas.size(), r.avisos.size(), resumen.recibosConError);
}

// Registers the command through its constructor at program start; nothing else here refers to
// auditar.
RegistroComando registroAuditar("auditar",
                                "auditar [--json] [--xlsx SALIDA] [--reglas] [--solo-errores] [--lista ARCHIVO | "
                                "--lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                                &auditar);

}  // namespace
