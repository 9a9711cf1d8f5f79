// vexilo tabla: the summary or expanded table of the files given, in the
// order given, as the window's workbook, as the window's TXT export, or as
// CSV on standard output.  Same code as the window; no on-screen cap.

#include "cli/Comandos.h"
#include "tables/ExportaTablas.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

const QString Nombre = QStringLiteral("tabla");

// A plain amount such as "-1,234.50": the only cell starting with a sign
// that a spreadsheet may take as it is.
bool esImporte(const QString &v)
{
    static const QRegularExpression importe(QStringLiteral("^[+-]?[0-9][0-9,]*(\\.[0-9]+)?$"));
    return importe.match(v).hasMatch();
}

// RFC 4180 quoting: only values holding a comma, a quote or a line break.
// A value that a spreadsheet would run as a formula (a name such as
// "=HYPERLINK(...)") takes a leading apostrophe, so it shows as text.
QByteArray campoCsv(const QString &v)
{
    QByteArray b = v.toUtf8();
    static const QByteArray peligrosos("=+-@\t\r");
    if (!b.isEmpty() && peligrosos.contains(b.front()) && !esImporte(v))
        b.prepend('\'');
    if (b.contains(',') || b.contains('"') || b.contains('\n') || b.contains('\r'))
        b = '"' + b.replace("\"", "\"\"") + '"';
    return b;
}

void lineaCsv(const QStringList &celdas)
{
    QByteArray linea;
    for (qsizetype c = 0; c < celdas.size(); ++c) {
        if (c > 0)
            linea += ',';
        linea += campoCsv(celdas[c]);
    }
    linea += '\n';
    std::fwrite(linea.constData(), 1, size_t(linea.size()), stdout);
}

void avisa(const QStringList &avisos)
{
    for (const QString &a : avisos)
        Avisa(a);
}

Desenlace tabla(const QStringList &argumentos)
{
    OpcionesLeidas o;
    const ReglasOpciones reglas{
        .banderas = {QStringLiteral("--expandida"), QStringLiteral("--desglosar"), QStringLiteral("--csv")},
        .conValor = {QStringLiteral("--xlsx"), QStringLiteral("--txt")},
        // A list that came empty (a search that found nothing) gives an
        // empty table.
        .correSinArchivos = true};
    if (const auto fin = LeeOpciones(Nombre, argumentos, reglas, o))
        return *fin;
    const bool expandida = o.tiene("--expandida"), desglosar = o.tiene("--desglosar"), csv = o.tiene("--csv");
    const QString xlsx = o.valor("--xlsx"), txt = o.valor("--txt");
    const QStringList &rutas = o.rutas;
    if (int(!xlsx.isEmpty()) + int(!txt.isEmpty()) + int(csv) != 1)
        return ErrorDeUso(Nombre, QStringLiteral("indique una sola salida: --xlsx, --txt o --csv"));
    if (expandida && !txt.isEmpty())
        return ErrorDeUso(Nombre, QStringLiteral("el TXT es de la tabla resumen; no admite --expandida"));
    if (!csv) {
        if (const auto fin = RevisaDestino(xlsx.isEmpty() ? txt : xlsx,
                                           xlsx.isEmpty() ? TipoSalida::Txt : TipoSalida::Xlsx, o.entradas()))
            return *fin;
    }

    if (!xlsx.isEmpty()) {
        const ResultadoExportacion r = expandida ? LlenaGrid3(rutas, xlsx, desglosar, SinInterrupcion)
                                                 : LlenaGrid0(rutas, xlsx, ColumnasPorTipo{}, SinInterrupcion);
        avisa(r.avisos);
        if (r.cancelado)
            return Desenlace::Interrupcion();
        if (!r.ok) {
            Avisa(r.error);
            return Desenlace::SinSalida();
        }
        return Desenlace::DeEntradas(rutas.size(), r.ilegibles, r.avisos.size());
    }

    OpcionesGrid op;
    op.desglosar = desglosar;
    op.tope = false;
    ResultadoTabla r;
    if (csv) {
        lineaCsv(expandida ? EncabezadosExpandida() : EncabezadosResumen());
        auto alFila = [](QStringList &&f) { lineaCsv(f); };
        r = expandida ? LlenaGrid2(rutas, op, alFila, SinInterrupcion) : LlenaGrid(rutas, op, alFila, SinInterrupcion);
        std::fflush(stdout);
    } else {
        TxtResumen texto;
        r = LlenaGrid(
            rutas, op, [&texto](QStringList &&f) { texto.agrega(f); }, SinInterrupcion);
        if (!r.cancelado) {
            const ResultadoExportacion e = EscribeTxt(texto, txt);
            if (!e.ok) {
                avisa(r.avisos);
                Avisa(e.error);
                return Desenlace::SinSalida();
            }
        }
    }
    avisa(r.avisos);
    if (r.cancelado)
        return Desenlace::Interrupcion();
    return Desenlace::DeEntradas(rutas.size(), r.ilegibles, r.avisos.size());
}

RegistroComando registroTabla("tabla",
                              "tabla [--expandida] [--desglosar] (--xlsx SALIDA | --txt SALIDA | --csv) "
                              "[--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                              &tabla);

}  // namespace
