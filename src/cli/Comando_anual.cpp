// vexilo anual: the annual totals per employer, employee and fiscal year of
// the payroll receipts given, with the employer's annual ISR calculation:
// a table on standard output, JSON Lines, a workbook or one PDF page per
// employee.  Same code as the window's "Resumen anual".

#include "anual/OpcionesAnual.h"
#include "anual/ResumenAnual.h"
#include "anual/SalidasAnual.h"
#include "cli/Comandos.h"
#include "cli/EstadoEnTotales.h"
#include "pdf/HtmlPdf.h"
#include "shell/Catalogos.h"
#include "shell/Rutas.h"
#include "tables/LibroXlsx.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// LeeOpciones and ErrorDeUso take the name from here; the registration at the end spells it again
// as a literal, so a rename has to touch both.
const QString Nombre = QStringLiteral("anual");

// Amounts leave as JSON numbers, not text, so a consumer reads a double and not the scaled value
// that Importe holds.
double num(Importe m)
{
    return m.aDouble();
}

// toStdString gives UTF-8, which nlohmann requires: the plain dump() used below throws on any
// other encoding.
std::string u8(const QString &s)
{
    return s.toStdString();
}

// Builds one object per employee and fiscal year. The keys come out in the order they are assigned
// here, because Json is the ordered variant. The adjustments are the same for the whole run, so
// the caller builds them once and passes them in.
Json comoJson(const TotalesEmpleado &t, const Json &ajustes)
{
    const CalculoAnual &k = t.calculo;
    Json j;
    j["rfcEmisor"] = u8(t.rfcEmisor);
    j["nombreEmisor"] = u8(t.nombreEmisor);
    j["rfc"] = u8(t.rfc);
    j["nombre"] = u8(t.nombre);
    j["curp"] = u8(t.curp);
    // Starting from Json::array() makes an empty list come out as [] and not as null.
    Json curps = Json::array();
    for (const QString &c : t.curps)
        curps.push_back(u8(c));
    j["curps"] = curps;
    j["numEmpleado"] = u8(t.numEmpleado);
    j["ejercicio"] = t.ejercicio;
    j["recibos"] = t.recibos;
    Json meses = Json::array();
    for (int n : t.recibosPorMes)
        meses.push_back(n);
    j["recibosPorMes"] = meses;
    j["mesesConPago"] = t.mesesConPago();
    j["primerPago"] = u8(t.primerPago.toString(Qt::ISODate));
    j["ultimoPago"] = u8(t.ultimoPago.toString(Qt::ISODate));
    // The cast comes before the division so that the fraction survives: with a scale of 1000000,
    // 15500000 gives 15.5 and not 15.
    j["diasPagados"] = double(t.diasPagados.millonesimas()) / Importe::Escala;
    Json p = Json::object(), d = Json::object(), o = Json::object();
    // Perceptions keep their taxed and exempt parts apart, while deductions and other payments
    // carry a single number per type. The braced list of pairs becomes an object.
    for (const auto &[tipo, v] : t.percepciones)
        p[ClaveTipo(tipo).toStdString()] = Json{{"gravado", num(v.gravado)}, {"exento", num(v.exento)}};
    for (const auto &[tipo, v] : t.deducciones)
        d[ClaveTipo(tipo).toStdString()] = num(v.total());
    for (const auto &[tipo, v] : t.otrosPagos)
        o[ClaveTipo(tipo).toStdString()] = num(v);
    j["percepciones"] = p;
    j["deducciones"] = d;
    j["otrosPagos"] = o;
    j["totalGravado"] = num(t.totalGravado());
    j["totalExento"] = num(t.totalExento());
    j["totalDeducciones"] = num(t.totalDeducciones());
    j["totalOtrosPagos"] = num(t.totalOtrosPagos());
    // The arguments are type codes, and their meaning depends on the group: 2 is the withheld ISR
    // among deductions but the subsidy paid among other payments.
    j["isrRetenido"] = num(t.deduccion(2));
    j["isrEjercicioAnterior"] = num(t.deduccion(101));
    j["subsidioCausado"] = num(t.subsidioCausado);
    j["subsidioPagado"] = num(t.otroPago(2));
    j["compensaciones"] = num(t.otroPago(4));
    Json c;
    c["calcula"] = k.calcula;
    // When no calculation was made the amounts are absent, not zero, so a consumer has to look at
    // "calcula" before reading them. The estimate flag, its reasons and the adjustments are
    // written in both cases.
    if (!k.calcula) {
        c["motivo"] = u8(k.motivo);
    } else {
        c["ingresos"] = num(k.ingresos);
        c["impuestoLocal"] = num(k.impuestoLocal);
        c["base"] = num(k.tarifa.base);
        c["excedente"] = num(k.tarifa.excedente);
        c["marginal"] = num(k.tarifa.marginal);
        c["isrTarifa"] = num(k.tarifa.isr);
        c["subsidio"] = num(k.subsidio);
        c["isrEjercicio"] = num(k.isrEjercicio);
        c["retenido"] = num(k.retenido);
        c["subsidioEntregado"] = num(k.subsidioEntregado);
        c["diferencia"] = num(k.diferencia);
    }
    c["estimado"] = k.estimado;
    Json porque = Json::array();
    for (const QString &s : k.porQueEstimado)
        porque.push_back(u8(s));
    c["porQueEstimado"] = porque;
    c["ajustes"] = ajustes;
    j["calculo"] = c;
    Json avisos = Json::array();
    for (const QString &s : t.avisos)
        avisos.push_back(u8(s));
    j["avisos"] = avisos;
    return j;
}

// Left-aligned text cut or padded to `ancho` characters.
QString col(const QString &s, int ancho)
{
    // The cut is separate because leftJustified only pads by default. With a width of 4, "Nombre"
    // gives "Nomb" and "AB" gives "AB" plus two spaces.
    return s.left(ancho).leftJustified(ancho);
}

// Pads on the left and does not cut: an amount wider than its column shifts the row but keeps its
// digits.
QString der(const QString &s, int ancho)
{
    return s.rightJustified(ancho);
}

void tabla(const ResultadoAnual &r)
{
    QString salida;
    // The widths here are repeated in the rows below and have to change together; " Año" fills the
    // 4 characters given to the year.
    salida += col(QStringLiteral("RFC patrón"), 13) + QLatin1Char(' ') + col(QStringLiteral("RFC"), 13)
              + QLatin1Char(' ') + col(QStringLiteral("Nombre"), 30) + QLatin1Char(' ') + QStringLiteral(" Año")
              + der(QStringLiteral("Recibos"), 8) + der(QStringLiteral("Gravado"), 15)
              + der(QStringLiteral("Exento"), 14) + der(QStringLiteral("ISR retenido"), 14)
              + der(QStringLiteral("ISR anual"), 14) + der(QStringLiteral("Diferencia"), 14) + QLatin1Char('\n');
    for (const TotalesEmpleado &t : r.empleados) {
        const CalculoAnual &k = t.calculo;
        salida += col(t.rfcEmisor, 13) + QLatin1Char(' ') + col(t.rfc, 13) + QLatin1Char(' ') + col(t.nombre, 30)
                  + QLatin1Char(' ') + der(QString::number(t.ejercicio), 4) + der(QString::number(t.recibos), 8)
                  + der(t.totalGravado().conComas(), 15) + der(t.totalExento().conComas(), 14)
                  + der(t.deduccion(2).conComas(), 14);
        // Without a calculation the reason takes the place of the last two columns, so those rows
        // are shorter or longer than the rest.
        if (k.calcula) {
            salida += der(k.isrEjercicio.conComas(), 14) + der(k.diferencia.conComas(), 14);
            if (k.estimado)
                salida += QStringLiteral("  estimado");
        } else {
            salida += QStringLiteral("  sin cálculo: ") + k.motivo;
        }
        salida += QLatin1Char('\n');
    }
    salida += QStringLiteral("\nAjustes del cálculo:\n");
    // The adjustments come from the options carried by the result and are listed even when there
    // are no employees.
    for (const AjusteAnual &a : AjustesCalculoAnual(r.opciones))
        salida += QStringLiteral("  ") + a.descripcion + QLatin1Char('\n');
    EscribeSalida(salida.toUtf8());
}

// Checks the options and the workbook's destination before reading any receipt, then makes the
// totals once and feeds every output from that same result. Each early return carries the outcome
// of the command.
Desenlace anual(const QStringList &argumentos)
{
    const QString ano = QStringLiteral("--año"), anio = QStringLiteral("--anio");  // the second without ñ
    OpcionesLeidas leidas;
    if (const auto fin = LeeOpciones(
            Nombre, argumentos,
            {.banderas = {QStringLiteral("--json"), QStringLiteral("--sin-estado")},
             .conValor = {ano, anio, QStringLiteral("--xlsx"), QStringLiteral("--pdf"), QStringLiteral("--opciones")}},
            leidas))
        return *fin;
    OpcionesResumenAnual op;
    // Both spellings are checked and the last one visited wins: with --anio 2022 and --año 2023
    // the year is 2023. With neither, the default of the options stands.
    for (const QString &opcion : {anio, ano}) {
        const auto it = leidas.valores.find(opcion);
        if (it == leidas.valores.end())
            continue;
        bool ok = false;
        op.ejercicio = it->second.toInt(&ok);
        // toInt leaves ok false for text that is not a number; the range then rejects values such
        // as 999 or 12023.
        if (!ok || op.ejercicio < 1900 || op.ejercicio > 9999)
            return ErrorDeUso(Nombre, QStringLiteral("--año espera un año de cuatro cifras"));
    }
    if (leidas.valores.count(QStringLiteral("--opciones"))) {
        const QString archivo = leidas.valor("--opciones");
        const QStringList errores = CargaOpcionesCalculoAnual(archivo, op.calculo);
        // Every error of the options file is shown before the command ends, so they can be
        // corrected in one go.
        for (const QString &e : errores)
            Avisa(QStringLiteral("--opciones %1: %2").arg(archivo, e));
        if (!errores.isEmpty())
            return Desenlace::DeUso();
    }
    const bool json = leidas.tiene("--json");
    const QString xlsx = leidas.valor("--xlsx"), pdf = leidas.valor("--pdf");
    const QStringList &rutas = leidas.rutas;
    if (!xlsx.isEmpty()) {
        if (const auto fin = RevisaDestino(xlsx, TipoSalida::Xlsx, leidas.entradas()))
            return *fin;
    }
    // Receipts the status cache knows as cancelled are left out as they are read.
    QStringList notas;
    // Declared outside the condition because op.estados is a bare pointer into it: it has to live
    // until ResumenAnual returns, and its notes are asked for after that.
    EstadoEnTotales estado;
    if (!leidas.tiene("--sin-estado")) {
        estado = AbreEstadoEnTotales(true, op.ejercicio, notas);
        op.estados = estado.juez.get();
    }

    const ResultadoAnual r = ResumenAnual(rutas, op, SinInterrupcion);
    // An interrupted run ends before anything is printed, so partial totals are not taken for
    // complete ones.
    if (r.cancelado)
        return Desenlace::Interrupcion();
    for (const ReciboOmitido &o : r.omitidos)
        Avisa(o.ruta + QStringLiteral(": ") + o.motivo);
    for (const QString &n : notas + NotasDeEstado(estado, true))
        Avisa(n);

    Catalogos catalogos;
    catalogos.carga();
    // --json can be combined with the file outputs, whereas the table appears only when neither
    // JSON, workbook nor PDF was asked for.
    if (json) {
        Json ajustes = Json::object();
        for (const AjusteAnual &a : AjustesCalculoAnual(r.opciones))
            ajustes[u8(a.clave)] = u8(a.valor);
        QByteArray b;
        // dump() without indentation keeps each object on one line, with line breaks inside texts
        // escaped, as JSON Lines needs.
        for (const TotalesEmpleado &t : r.empleados)
            b += QByteArray::fromStdString(comoJson(t, ajustes).dump()) + '\n';
        EscribeSalida(b);
    } else if (xlsx.isEmpty() && pdf.isEmpty()) {
        tabla(r);
    }
    if (!xlsx.isEmpty()) {
        try {
            EscribeLibroAnual(r, xlsx, &catalogos);
        } catch (const ErrorXlsx &e) {
            Avisa(QString::fromUtf8(e.what()));
            return Desenlace::SinSalida();
        }
    }
    if (!pdf.isEmpty()) {
        try {
            GeneraPdfsAnuales(r, pdf, &catalogos, SinInterrupcion);
            // The flag tells an interrupted generation from a finished one when no exception is
            // thrown; PDF files already written are not removed here.
            if (Interrumpido)
                return Desenlace::Interrupcion();
        } catch (const ErrorPdf &e) {
            Avisa(QString::fromUtf8(e.what()));
            return Desenlace::SinSalida();
        }
    }
    // Files that could not be read make the run incomplete; duplicates,
    // replaced receipts and other CFDI are left out by design.
    qsizetype ilegibles = 0, reportados = 0;
    // Each omission adds to one counter at most: unreadable files first, then those that are not
    // expected. Expected ones add to neither and so do not affect the outcome.
    for (const ReciboOmitido &o : r.omitidos) {
        if (o.causa == Omision::Ilegible)
            ++ilegibles;
        else if (!OmisionPrevista(o.causa))
            ++reportados;
    }
    return Desenlace::DeEntradas(r.archivos, ilegibles, reportados);
}

// Constructed during static initialization, which is how the command becomes known without a call
// by name. The usage text is written by hand and does not follow the option lists given to
// LeeOpciones.
const RegistroComando registroAnual("anual",
                                    "anual [--año AAAA] [--opciones ARCHIVO] [--json] [--xlsx SALIDA] [--pdf CARPETA] "
                                    "[--sin-estado] [--lista ARCHIVO | "
                                    "--lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                                    anual);

}  // namespace
