// vexilo sumar: the totals receipt of the files given, as the window shows
// it after "Sumar +" (HTML lines), or with --json the summed tables.
// vexilo duplicados: the duplicate-UUID report of "Revisa UUID Duplicados".
// Same code as the window.

#include "cli/Comandos.h"
#include "presentation/FormatoImporte.h"
#include "shell/Catalogos.h"
#include "shell/Rutas.h"
#include "tables/Duplicados.h"
#include "tables/Suma.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

void escribe(const QByteArray &b)
{
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

bool sigue(const AvanceTabla &)
{
    return !Interrumpido;
}

// "[--desglosar] [--json] [--lista FILE] ARCHIVO..."; options not allowed
// by the command are usage errors.
int leeArgumentos(const QString &comando, const QStringList &argumentos, bool admiteOpciones, bool &desglosar,
                  bool &json, QStringList &rutas)
{
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (admiteOpciones && a == QLatin1String("--desglosar")) {
            desglosar = true;
        } else if (admiteOpciones && a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--lista")) {
            if (i + 1 >= argumentos.size())
                return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO después de --lista"));
            if (!LeeListaDeRutas(argumentos[++i], rutas))
                return ErrorDeUso(comando, QStringLiteral("no se pudo leer la lista %1").arg(argumentos[i]));
        } else if (a.startsWith(QLatin1String("--"))) {
            return ErrorDeUso(comando, QStringLiteral("opción desconocida: %1").arg(a));
        } else {
            rutas << a;
        }
    }
    if (rutas.isEmpty())
        return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO"));
    return 0;
}

Json tablaPorTipo(const TablaPorTipo &t, int hasta)
{
    Json o = Json::object();
    for (int k = 1; k <= std::min(hasta, MaxTipos); ++k) {
        if (t[size_t(k)].Gravado != 0 || t[size_t(k)].Exento != 0)
            o[std::to_string(k)] = Json{{"Gravado", t[size_t(k)].Gravado}, {"Exento", t[size_t(k)].Exento}};
    }
    return o;
}

Json tablaPorClave(const TablaPorClave &t)
{
    Json o = Json::object();
    for (const auto &[clave, e] : t) {
        if (e.Gravado != 0 || e.Exento != 0)
            o[clave.texto().toStdString()] = Json{
                {"Nombre", e.Nombre.toStdString()}, {"Tipo", e.Tipo}, {"Gravado", e.Gravado}, {"Exento", e.Exento}};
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
    j["otrosPagos"] = r.otrosPagos;
    j["totales"] = Json{{"PercepcionesGravado", d.TotalPercepcionesGravado},
                        {"PercepcionesExento", d.TotalPercepcionesExento},
                        {"DeduccionesGravado", d.TotalDeduccionesGravado},
                        {"DeduccionesExento", d.TotalDeduccionesExento}};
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

int sumar(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("sumar");
    bool desglosar = false, json = false;
    QStringList rutas;
    if (const int uso = leeArgumentos(nombre, argumentos, true, desglosar, json, rutas))
        return uso;

    OpcionesSuma op;
    op.desglosar = desglosar;
    ResultadoSuma r = Suma(rutas, op, sigue);
    for (const QString &a : r.avisos)
        Avisa(a);
    for (const QString &a : r.avisosLectura)
        Avisa(a);
    if (r.cancelado)
        return 130;
    if (r.leidos == 0) {
        Avisa(QStringLiteral("ningún archivo se pudo leer"));
        return 2;
    }
    if (r.hayDuplicados)
        Avisa(TextoUuidsDuplicadosSuma());
    if (json) {
        escribe(QByteArray::fromStdString(comoJson(r, desglosar).dump(2)) + '\n');
    } else {
        Catalogos catalogos;
        catalogos.carga(DirPrograma());
        try {
            escribe(HtmlTotales(r, catalogos).join(QLatin1Char('\n')).toUtf8() + '\n');
        } catch (const ErrorImporte &e) {
            Avisa(QString::fromUtf8(e.what()));
            return 2;
        }
    }
    // An entry left out of the totals counts as a file not wholly read.
    return r.avisos.isEmpty() && r.avisosLectura.isEmpty() ? 0 : 1;
}

int duplicados(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("duplicados");
    bool desglosar = false, json = false;
    QStringList rutas;
    if (const int uso = leeArgumentos(nombre, argumentos, false, desglosar, json, rutas))
        return uso;
    const ResultadoDuplicados r = RevisaDuplicados(rutas, sigue);
    for (const QString &a : r.avisos)
        Avisa(a);
    if (r.cancelado)
        return 130;
    const QString texto = TextoDuplicados(r);
    if (!texto.isEmpty())
        escribe(texto.toUtf8() + '\n');
    return r.avisos.isEmpty() ? 0 : 1;
}

RegistroComando registroSumar("sumar", "sumar [--desglosar] [--json] [--lista ARCHIVO] ARCHIVO...", &sumar);
RegistroComando registroDuplicados("duplicados", "duplicados [--lista ARCHIVO] ARCHIVO...", &duplicados);

}  // namespace
