// vexilo leer: one JSON object per file (JSON Lines) with the record as the
// reader leaves it, so that reading can be checked and scripted.

#include "cfdi/SacaDatosXML.h"
#include "cli/Comandos.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include <cstdio>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// toStdString gives UTF-8, the encoding the JSON library expects in its strings.
std::string t(const QString &s)
{
    return s.toStdString();
}

// Sums of amounts carry binary noise (718.4100000000001).  Amounts have at
// most six decimals, so rounding there and printing the shortest text that
// reads back gives 718.41; sums too large for that rounding stay as they are.
double importe(double v)
{
    // Below 1e9 the scaled value stays under 1e15, inside the range where a double holds every
    // integer exactly (about 9e15), so the rounding is sound. NaN and infinities are returned
    // untouched.
    if (!std::isfinite(v) || std::fabs(v) >= 1e9)
        return v;
    return std::round(v * 1e6) / 1e6;
}

// Types are numbered from 1 and hasta is inclusive, capped at MaxTipos so that a larger count
// cannot index past it. Types with both amounts at zero are skipped: amounts only in 1 and 4 give
// an object with just the keys "1" and "4".
Json tablaPorTipo(const TablaPorTipo &tabla, int hasta)
{
    Json o = Json::object();
    for (int i = 1; i <= std::min(hasta, MaxTipos); ++i) {
        if (tabla[i].Gravado != 0 || tabla[i].Exento != 0)
            o[std::to_string(i)] = Json{{"Gravado", importe(tabla[i].Gravado)}, {"Exento", importe(tabla[i].Exento)}};
    }
    return o;
}

// Keyed by the key's text ("1" for "P001", "ISR" for "ISR"), in key order.
Json tablaPorClave(const TablaPorClave &tabla)
{
    // Started as an explicit object because a default Json is null; a table with nothing to show
    // must print as {}.
    Json o = Json::object();
    for (const auto &[clave, e] : tabla) {
        // Names carry over between files, so a clave may be in the table without amounts; the test
        // keeps such entries out of the line.
        if (e.Gravado != 0 || e.Exento != 0)
            o[t(clave.texto())] = Json{{"Nombre", t(e.Nombre)},
                                       {"Tipo", e.Tipo},
                                       {"Gravado", importe(e.Gravado)},
                                       {"Exento", importe(e.Exento)}};
    }
    return o;
}

// Copies the record into one object, in the order the keys are to be printed. Fields held as text
// stay text, so "100.00" is not turned into 100.0; only the sums by type and clave and the four
// totals are numbers, passed through importe. The totals are printed as they stand, so the caller
// must have run CalculaTotales first.
Json comoJson(const DatosCfdi &d)
{
    Json j;
    j["Version"] = t(d.Version);
    j["Fecha_XML"] = t(d.Fecha_XML);
    j["Total"] = t(d.Total);
    j["Subtotal"] = t(d.Subtotal);
    j["Descuento"] = t(d.Descuento);
    j["NumCertificado"] = t(d.NumCertificado);
    j["FormaPago"] = t(d.FormaPago);
    j["MetodoPago"] = t(d.MetodoPago);
    j["LugarExpedicion"] = t(d.LugarExpedicion);
    j["Serie"] = t(d.Serie);
    j["Folio"] = t(d.Folio);
    j["RFC_Emisor"] = t(d.RFC_Emisor);
    j["Nombre_Emisor"] = t(d.Nombre_Emisor);
    j["Domicilio_Emisor"] = t(d.Domicilio_Emisor);
    j["RegimenFiscal"] = t(d.RegimenFiscal);
    j["RFC_Receptor"] = t(d.RFC_Receptor);
    j["Nombre"] = t(d.Nombre);
    j["Impuestos_Transladados"] = t(d.Impuestos_Transladados);
    j["Impuestos_Retenidos"] = t(d.Impuestos_Retenidos);
    j["CFDI_Relacionado"] = t(d.CFDI_Relacionado);
    // What CFDI 4.0 added; 3.3 and 3.2 lines stay as they always were.
    const bool v40 = d.Version == QLatin1String("4.0");
    // These keys are absent, not null, for other versions, so a consumer can tell "does not apply"
    // from "applies but empty".
    if (v40) {
        j["Exportacion"] = t(d.Exportacion);
        j["DomicilioFiscalReceptor"] = t(d.DomicilioFiscalReceptor);
        j["RegimenFiscalReceptor"] = t(d.RegimenFiscalReceptor);
        const InformacionGlobal &g = d.InfoGlobal;
        // null marks a 4.0 receipt without the node, as opposed to one whose fields are blank.
        if (!g.Presente)
            j["InformacionGlobal"] = nullptr;
        else
            j["InformacionGlobal"] =
                Json{{"Periodicidad", t(g.Periodicidad)}, {"Meses", t(g.Meses)}, {"Año", t(g.Anio)}};
        Json rel = Json::array();
        // The nested braces become an object because each inner pair starts with a string. The
        // list itself is declared as an array so that it prints as [] when empty; the lists
        // further down do the same.
        for (const auto &r : d.CfdiRelacionados)
            rel.push_back({{"TipoRelacion", t(r.TipoRelacion)}, {"UUID", t(r.UUID)}});
        j["CfdiRelacionados"] = rel;
    }
    j["NumConceptos"] = d.NumConceptos;
    j["UUID"] = t(d.UUID);
    j["Fecha_Timbrado"] = t(d.Fecha_Timbrado);
    j["SelloSAT"] = t(d.SelloSAT);
    j["NoCertificadoSAT"] = t(d.NoCertificadoSAT);
    j["SelloCFD"] = t(d.SelloCFD);

    j["EsNomina"] = d.EsNomina;
    j["VersionNomina"] = t(d.VersionNomina);
    j["NumEmpleado"] = t(d.NumEmpleado);
    j["CURP"] = t(d.CURP);
    j["Fecha_Pago"] = t(d.Fecha_Pago);
    j["Fecha_Inicio"] = t(d.Fecha_Inicio);
    j["Fecha_Fin"] = t(d.Fecha_Fin);
    j["Dias_pagados"] = t(d.Dias_pagados);
    j["Periodicidad"] = t(d.Periodicidad);
    j["Tot_Per_Gr"] = t(d.Tot_Per_Gr);
    j["Tot_Per_Ex"] = t(d.Tot_Per_Ex);
    j["Tot_Ded_Gr"] = t(d.Tot_Ded_Gr);
    j["Tot_Ded_Ex"] = t(d.Tot_Ded_Ex);
    j["Otros_Pagos"] = t(d.Otros_Pagos);
    j["SumaOtrosPagos"] = t(d.SumaOtrosPagos);
    j["Depto"] = t(d.Depto);
    j["Puesto"] = t(d.Puesto);
    j["RiesgoPuesto"] = t(d.RiesgoPuesto);
    j["SalarioBaseCotApor"] = t(d.SalarioBaseCotApor);
    j["SalarioDiarioIntegrado"] = t(d.SalarioDiarioIntegrado);
    j["ClaveEntFed"] = t(d.ClaveEntFed);
    j["NumeroSeguridadSocial"] = t(d.NumeroSeguridadSocial);
    j["FechaInicioRelLaboral"] = t(d.FechaInicioRelLaboral);
    j["TipoContrato"] = t(d.TipoContrato);
    j["Sindicalizado"] = t(d.Sindicalizado);
    j["TipoJornada"] = t(d.TipoJornada);
    j["RegistroPatronal"] = t(d.RegistroPatronal);

    Json conceptos = Json::array();
    for (const auto &c : d.Conceptos) {
        Json linea{{"Cantidad", t(c.Cantidad)},
                   {"Unidad", t(c.Unidad)},
                   {"NoIdentificacion", t(c.NoIdentificacion)},
                   {"Descripcion", t(c.Descripcion)},
                   {"ValorUnitario", t(c.ValorUnitario)},
                   {"Importe", t(c.Importe)}};
        // Same condition as the 4.0 block above, and set before the move below, which leaves linea
        // unusable.
        if (v40)
            linea["ObjetoImp"] = t(c.ObjetoImp);
        conceptos.push_back(std::move(linea));
    }
    j["Conceptos"] = conceptos;
    Json sub = Json::array();
    // Bounded by the record's own count and not by the size of the container.
    for (int i = 0; i < d.numSubContratacion(); ++i)
        sub.push_back({{"RfcLabora", t(d.SubContratacion[i].RfcLabora)},
                       {"PorcentajeTiempo", t(d.SubContratacion[i].PorcentajeTiempo)}});
    j["SubContratacion"] = sub;
    Json horas = Json::array();
    for (const auto &h : d.HorasExtras)
        horas.push_back({{"Dias", t(h.Dias)},
                         {"TipoHoras", t(h.TipoHoras)},
                         {"HorasExtra", t(h.HorasExtra)},
                         {"ImportePagado", t(h.ImportePagado)}});
    j["HorasExtras"] = horas;
    Json inc = Json::array();
    for (const auto &i : d.Incapacidades)
        inc.push_back({{"DiasIncapacidad", t(i.DiasIncapacidad)},
                       {"TipoIncapacidad", t(i.TipoIncapacidad)},
                       {"ImporteMonetario", t(i.ImporteMonetario)}});
    j["Incapacidades"] = inc;
    Json otros = Json::array();
    for (const auto &o : d.OtrosPagos)
        otros.push_back({{"TipoOtroPago", t(o.TipoOtroPago)},
                         {"Clave", t(o.Clave)},
                         {"Concepto", t(o.Concepto)},
                         {"Importe", t(o.Importe)}});
    j["OtrosPagos"] = otros;

    // Each table goes with its own type count; swapping the two would cut off or widen the range
    // examined.
    j["PercepcionesPorTipo"] = tablaPorTipo(d.PercepcionesPorTipo, d.NumTiposPercepcion);
    j["DeduccionesPorTipo"] = tablaPorTipo(d.DeduccionesPorTipo, d.NumTiposDeduccion);
    j["PercepcionesPorClave"] = tablaPorClave(d.PercepcionesPorClave);
    j["DeduccionesPorClave"] = tablaPorClave(d.DeduccionesPorClave);
    j["TotalPercepcionesGravado"] = importe(d.TotalPercepcionesGravado);
    j["TotalPercepcionesExento"] = importe(d.TotalPercepcionesExento);
    j["TotalDeduccionesGravado"] = importe(d.TotalDeduccionesGravado);
    j["TotalDeduccionesExento"] = importe(d.TotalDeduccionesExento);
    return j;
}

// One record per line: the compact dump adds no line breaks and those inside strings come out
// escaped. Invalid UTF-8 is replaced, since the default handler would throw and end the run.
void imprime(const Json &j)
{
    const std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
}

// Each file goes through load, extraction, release, totals, conversion and printing, and yields
// one line whether it succeeds or not. A file that fails does not stop the ones after it.
Desenlace leer(const QStringList &argumentos)
{
    bool desglosar = false;
    QStringList archivos;
    if (const auto fin = LeeDesglosarYArchivos(QStringLiteral("leer"), argumentos, desglosar, archivos))
        return *fin;

    // One record for the whole run, as in the window: the names met by clave
    // carry over from file to file.
    DatosCfdi datos;
    // Set once, before the first file, together with the two resets; the loop itself does not
    // repeat them.
    datos.Desglosar = desglosar;
    datos.ReiniciaAcumulados();
    datos.ReiniciaSumas();
    XML1 doc;
    qsizetype fallidos = 0;
    for (const QString &ruta : archivos) {
        // Looked at between files only, so a file already begun gets its complete line before the
        // run ends.
        if (Interrumpido)
            return Desenlace::Interrupcion();
        AvisosLectura avisos;
        Json j;
        try {
            doc.cargaArchivo(ruta);
        } catch (const ErrorXml &e) {
            // Nothing was extracted, so the line holds just the path and the reason. Without the
            // continue, the shared record would be printed with the previous file's data under
            // this name.
            ++fallidos;
            imprime(Json{{"archivo", t(ruta)}, {"error", t(e.motivo())}});
            continue;
        }
        QString error;
        try {
            // A failure here, unlike one in loading, still prints the record as the reader left
            // it, with "error" added. The file is counted once, because a load failure never gets
            // this far.
            SacaDatosXML(doc, datos, &avisos);
        } catch (const ErrorCfdi &e) {
            error = e.motivo();
            ++fallidos;
        }
        // Placed after the catch so that the document is released on both paths before the next
        // load.
        doc.libera();
        // Has to come before comoJson, which only copies the totals.
        datos.CalculaTotales();
        j = comoJson(datos);
        Json lista = Json::array();
        for (const QString &a : avisos.avisos)
            lista.push_back(t(a));
        // Present even when empty, so a script can read it without testing for it; a warning alone
        // does not count the file as failed.
        j["avisos"] = lista;
        j["archivo"] = t(ruta);
        if (!error.isEmpty())
            j["error"] = t(error);
        imprime(j);
    }
    std::fflush(stdout);
    // fallidos joins the files that could not be loaded and those whose extraction failed.
    return Desenlace::DeEntradas(archivos.size(), fallidos);
}

// A namespace-scope object, built before main; the usage text is kept by hand and has to follow
// the options that leer accepts.
RegistroComando registroLeer("leer", "leer [--desglosar] [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] ARCHIVO...",
                             &leer);

}  // namespace
