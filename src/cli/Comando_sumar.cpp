// vexilo sumar: the totals receipt of the files given, as the window shows
// it after "Sumar +" (HTML lines), or with --json the summed tables.
// vexilo duplicados: the duplicate-UUID report of "Revisa UUID Duplicados".
// Same code as the window.

#include "cli/Comandos.h"
#include "cli/EstadoEnTotales.h"
#include "presentation/FormatoImporte.h"
#include "shell/Catalogos.h"
#include "shell/Rutas.h"
#include "tables/Duplicados.h"
#include "tables/Suma.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// Flushed at once: the notices that follow on standard error come after it.
void escribe(const QByteArray &b)
{
    EscribeSalida(b);
    std::fflush(stdout);
}

// An amount as the exact decimal of the sum: the binary sum rounded to
// millionths (the amounts of the files carry at most six decimals), so that
// 24626.4 prints as such and not as 24626.399999999998.  The double nearest
// to a decimal of up to 15 digits prints back as that decimal.
double importe(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e9)
        return v;
    return std::round(v * 1e6) / 1e6 + 0.0;  // + 0.0: no "-0.0"
}

Json tablaPorTipo(const TablaPorTipo &t, int hasta)
{
    Json o = Json::object();
    for (int k = 1; k <= std::min(hasta, MaxTipos); ++k) {
        if (t[size_t(k)].Gravado != 0 || t[size_t(k)].Exento != 0)
            o[std::to_string(k)] =
                Json{{"Gravado", importe(t[size_t(k)].Gravado)}, {"Exento", importe(t[size_t(k)].Exento)}};
    }
    return o;
}

Json tablaPorClave(const TablaPorClave &t)
{
    Json o = Json::object();
    for (const auto &[clave, e] : t) {
        if (e.Gravado != 0 || e.Exento != 0)
            o[clave.texto().toStdString()] = Json{{"Nombre", e.Nombre.toStdString()},
                                                  {"Tipo", e.Tipo},
                                                  {"Gravado", importe(e.Gravado)},
                                                  {"Exento", importe(e.Exento)}};
    }
    return o;
}

Json comoJson(const ResultadoSuma &r, bool desglosar)
{
    const DatosCfdi &d = *r.datos;
    Json j;
    j["archivos"] = r.archivos;
    j["leidos"] = r.leidos;
    j["desglosar"] = desglosar;
    j["uuidsDuplicados"] = r.hayDuplicados;
    if (desglosar) {
        j["percepciones"] = tablaPorClave(d.SumaPercepcionesPorClave);
        j["deducciones"] = tablaPorClave(d.SumaDeduccionesPorClave);
    } else {
        j["percepciones"] = tablaPorTipo(d.SumaPercepcionesPorTipo, d.NumTiposPercepcion);
        j["deducciones"] = tablaPorTipo(d.SumaDeduccionesPorTipo, d.NumTiposDeduccion);
    }
    j["otrosPagos"] = importe(r.otrosPagos);
    j["totales"] = Json{{"PercepcionesGravado", importe(d.TotalPercepcionesGravado)},
                        {"PercepcionesExento", importe(d.TotalPercepcionesExento)},
                        {"DeduccionesGravado", importe(d.TotalDeduccionesGravado)},
                        {"DeduccionesExento", importe(d.TotalDeduccionesExento)}};
    if (desglosar) {
        // The key texts, in the receipt's order.
        auto textos = [](const std::vector<ClaveConcepto> &v) {
            Json a = Json::array();
            for (const ClaveConcepto &k : v)
                a.push_back(k.texto().toStdString());
            return a;
        };
        j["ListaPercepciones"] = textos(r.listas.ClavesPercepciones);
        j["ListaDeducciones"] = textos(r.listas.ClavesDeducciones);
    } else {
        j["ListaPercepciones"] = r.listas.ListaPercepciones;
        j["ListaDeducciones"] = r.listas.ListaDeducciones;
    }
    return j;
}

Desenlace sumar(const QStringList &argumentos)
{
    OpcionesLeidas o;
    if (const auto fin = LeeOpciones(
            QStringLiteral("sumar"), argumentos,
            {.banderas = {QStringLiteral("--desglosar"), QStringLiteral("--json"), QStringLiteral("--sin-cancelados")}},
            o))
        return *fin;
    const bool desglosar = o.tiene("--desglosar"), json = o.tiene("--json");
    const bool sinCancelados = o.tiene("--sin-cancelados");
    QStringList notas;
    const EstadoEnTotales estado = AbreEstadoEnTotales(sinCancelados, 0, notas);

    OpcionesSuma op;
    op.desglosar = desglosar;
    op.estados = estado.juez.get();
    ResultadoSuma r = Suma(o.rutas, op, SinInterrupcion);
    notas << NotasDeEstado(estado, sinCancelados);
    for (const QString &a : r.avisos)
        Avisa(a);
    for (const QString &a : r.avisosLectura)
        Avisa(a);
    if (r.cancelado)
        return Desenlace::Interrupcion();
    if (r.leidos == 0) {
        Avisa(QStringLiteral("ningún archivo se pudo leer"));
        return Desenlace::NadaSeLeyo();
    }
    if (r.hayDuplicados)
        Avisa(TextoUuidsDuplicadosSuma());
    for (const QString &n : notas)
        Avisa(n);
    if (json) {
        escribe(QByteArray::fromStdString(comoJson(r, desglosar).dump(2)) + '\n');
    } else {
        Catalogos catalogos;
        catalogos.carga();
        try {
            escribe(HtmlTotales(r, catalogos).join(QLatin1Char('\n')).toUtf8() + '\n');
        } catch (const ErrorImporte &e) {
            // The receipt of the totals cannot be written.
            Avisa(QString::fromUtf8(e.what()));
            return Desenlace::SinSalida();
        }
    }
    // An entry left out of the totals counts as a file not wholly read.
    return Desenlace::DeEntradas(r.archivos, r.archivos - r.leidos, r.avisos.size() + r.avisosLectura.size());
}

Desenlace duplicados(const QStringList &argumentos)
{
    OpcionesLeidas o;
    if (const auto fin = LeeOpciones(QStringLiteral("duplicados"), argumentos, {}, o))
        return *fin;
    const ResultadoDuplicados r = RevisaDuplicados(o.rutas, SinInterrupcion);
    for (const QString &a : r.avisos)
        Avisa(a);
    if (r.cancelado)
        return Desenlace::Interrupcion();
    const QString texto = TextoDuplicados(r);
    if (!texto.isEmpty())
        escribe(texto.toUtf8() + '\n');
    return Desenlace::DeEntradas(o.rutas.size(), r.avisos.size());
}

RegistroComando registroSumar(
    "sumar",
    "sumar [--desglosar] [--json] [--sin-cancelados] [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ARCHIVO...",
    &sumar);
RegistroComando registroDuplicados("duplicados", "duplicados [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                                   &duplicados);

}  // namespace
