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

bool sigue(const AvanceTabla &)
{
    return !Interrumpido;
}

void avisa(const QStringList &avisos)
{
    for (const QString &a : avisos)
        Avisa(a);
}

int tabla(const QStringList &argumentos)
{
    bool expandida = false, desglosar = false, csv = false;
    QString xlsx, txt;
    // Files and lists in the order given; the lists are read once every
    // option is known (-0 may follow --lista).
    enum class Fuente { Archivo, Lista, ListaNul };
    std::vector<std::pair<Fuente, QString>> fuentes;
    bool nul = false, opciones = true;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (!opciones || a == QLatin1String("--")) {
            if (opciones)
                opciones = false;
            else
                fuentes.emplace_back(Fuente::Archivo, a);
            continue;
        }
        auto valor = [&](QString &destino) {
            if (i + 1 >= argumentos.size())
                return false;
            destino = argumentos[++i];
            return true;
        };
        if (a == QLatin1String("--expandida")) {
            expandida = true;
        } else if (a == QLatin1String("--desglosar")) {
            desglosar = true;
        } else if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--xlsx")) {
            if (!valor(xlsx))
                return ErrorDeUso(Nombre, QStringLiteral("falta SALIDA después de --xlsx"));
        } else if (a == QLatin1String("--txt")) {
            if (!valor(txt))
                return ErrorDeUso(Nombre, QStringLiteral("falta SALIDA después de --txt"));
        } else if (a == QLatin1String("--lista") || a == QLatin1String("--lista0")) {
            QString lista;
            if (!valor(lista))
                return ErrorDeUso(Nombre, QStringLiteral("falta ARCHIVO después de %1").arg(a));
            fuentes.emplace_back(a == QLatin1String("--lista") ? Fuente::Lista : Fuente::ListaNul, lista);
        } else if (a == QLatin1String("-0")) {
            nul = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return ErrorDeUso(Nombre, QStringLiteral("opción desconocida: %1").arg(a));
        } else {
            fuentes.emplace_back(Fuente::Archivo, a);
        }
    }
    QStringList rutas;
    for (const auto &[fuente, valor] : fuentes) {
        if (fuente == Fuente::Archivo) {
            rutas << valor;
            continue;
        }
        QString error;
        const char separador = fuente == Fuente::ListaNul || nul ? '\0' : '\n';
        if (!LeeListaDeRutas(valor, rutas, separador, &error)) {
            Avisa(QStringLiteral("no se pudo leer la lista %1: %2").arg(valor, error));
            return 2;
        }
    }
    if (int(!xlsx.isEmpty()) + int(!txt.isEmpty()) + int(csv) != 1)
        return ErrorDeUso(Nombre, QStringLiteral("indique una sola salida: --xlsx, --txt o --csv"));
    if (expandida && !txt.isEmpty())
        return ErrorDeUso(Nombre, QStringLiteral("el TXT es de la tabla resumen; no admite --expandida"));
    // No file at all is a usage error; a list that came empty (a search that
    // found nothing) gives an empty table.
    if (fuentes.empty())
        return ErrorDeUso(Nombre, QStringLiteral("falta ARCHIVO"));

    if (!xlsx.isEmpty()) {
        const ResultadoExportacion r =
            expandida ? LlenaGrid3(rutas, xlsx, desglosar, sigue) : LlenaGrid0(rutas, xlsx, ColumnasPorTipo{}, sigue);
        avisa(r.avisos);
        if (r.cancelado)
            return 130;
        if (!r.ok) {
            Avisa(r.error);
            return 2;
        }
        return r.avisos.isEmpty() ? 0 : 1;
    }

    OpcionesGrid op;
    op.desglosar = desglosar;
    op.tope = false;
    ResultadoTabla r;
    if (csv) {
        lineaCsv(expandida ? EncabezadosExpandida() : EncabezadosResumen());
        auto alFila = [](QStringList &&f) { lineaCsv(f); };
        r = expandida ? LlenaGrid2(rutas, op, alFila, sigue) : LlenaGrid(rutas, op, alFila, sigue);
        std::fflush(stdout);
    } else {
        TxtResumen texto;
        r = LlenaGrid(
            rutas, op, [&texto](QStringList &&f) { texto.agrega(f); }, sigue);
        if (!r.cancelado) {
            const ResultadoExportacion e = EscribeTxt(texto, txt);
            if (!e.ok) {
                avisa(r.avisos);
                Avisa(e.error);
                return 2;
            }
        }
    }
    avisa(r.avisos);
    if (r.cancelado)
        return 130;
    return r.avisos.isEmpty() ? 0 : 1;
}

RegistroComando registro("tabla",
                         "tabla [--expandida] [--desglosar] (--xlsx SALIDA | --txt SALIDA | --csv) "
                         "[--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                         &tabla);

}  // namespace
