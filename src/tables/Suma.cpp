#include "tables/Suma.h"

#include "cfdi/SacaDatosXML.h"
#include "estado/FiltroEstado.h"
#include "presentation/FormatoImporte.h"
#include "shell/Catalogos.h"
#include "tables/Duplicados.h"
#include "tables/Recorrido.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>

namespace {

// One accumulator entry a file filled: its amounts and, by clave, the name
// and type this file gave it.
struct Entrada
{
    int k = 0;  // by type
    Importe gravado, exento;
    ClaveConcepto clave;  // by clave
    QString nombre;
    int tipo = 0;
};

struct Parte
{
    QString uuid;
    Importe otrosPagos;
    std::vector<Entrada> percepciones, deducciones;
};

// The exact sums of the Sum, by type and by clave.
struct Sumas
{
    std::array<Importe, MaxTipos + 1> percepcionesGravado{}, percepcionesExento{}, deduccionesGravado{},
        deduccionesExento{};
    std::map<ClaveConcepto, std::pair<Importe, Importe>> percepcionesPorClave, deduccionesPorClave;
    Importe otrosPagos;
};

// The types of the table with an amount.  Every file's table is scanned
// whole (two hundred types by default) for the few it has: an amount is
// told from a zero (+0 or -0) by its bits, both amounts at once.
void tomaPorTipo(const TablaPorTipo &t, int hasta, std::vector<Entrada> &v)
{
    const int fin = std::min(hasta, MaxTipos);
    for (int k = 1; k <= fin; ++k) {
        const ImportePorTipo &e = t[size_t(k)];
        const uint64_t gravado = std::bit_cast<uint64_t>(e.Gravado), exento = std::bit_cast<uint64_t>(e.Exento);
        if (((gravado | exento) << 1) == 0)
            continue;
        v.push_back({k, Importe::Aproxima(e.Gravado), Importe::Aproxima(e.Exento), {}, {}, 0});
    }
}

// The walk empties the tables by clave before each read, so every entry is
// one this file has: its name counts even when its amounts are 0.
void tomaPorClave(const TablaPorClave &t, std::vector<Entrada> &v)
{
    for (const auto &[clave, e] : t)
        v.push_back({0, Importe::Aproxima(e.Gravado), Importe::Aproxima(e.Exento), clave, e.Nombre, e.Tipo});
}

void sumaPorClave(const std::vector<Entrada> &v, TablaPorClave &suma,
                  std::map<ClaveConcepto, std::pair<Importe, Importe>> &exactas)
{
    for (const Entrada &e : v) {
        auto &[gravado, exento] = exactas[e.clave];
        gravado += e.gravado;
        exento += e.exento;
        ImportePorClave &s = suma[e.clave];
        s.Gravado = gravado.valorExacto();
        s.Exento = exento.valorExacto();
        s.Nombre = e.nombre;
        s.Tipo = e.tipo;
    }
}

}  // namespace

QString TextoUuidsDuplicadosSuma()
{
    return QStringLiteral("Existen UUIDs duplicados.");
}

ResultadoSuma Suma(const QStringList &rutas, const OpcionesSuma &op, const AlAvanzar &alAvanzar)
{
    ResultadoSuma r;
    r.archivos = rutas.size();
    const bool desglosar = op.desglosar;

    auto suma = std::make_unique<DatosCfdi>();
    suma->Desglosar = desglosar;
    suma->ReiniciaSumas();
    ListaUuids uuids;
    qsizetype ultimo = -1;  // the last file that went into the sums
    Sumas exactas;
    std::optional<ErrorImporte> desborde;  // a sum past the range: no totals

    recorrido::Opciones opciones{.desglosar = desglosar, .hilos = op.hilos, .alAvanzar = alAvanzar};
    auto produce = [desglosar](const XML1 &, const DatosCfdi &d, const QString &) {
        Parte p;
        p.uuid = d.UUID;
        p.otrosPagos = Importe::Aproxima(OtrosPagosValor(d));
        if (desglosar) {
            tomaPorClave(d.PercepcionesPorClave, p.percepciones);
            tomaPorClave(d.DeduccionesPorClave, p.deducciones);
        } else {
            tomaPorTipo(d.PercepcionesPorTipo, d.NumTiposPercepcion, p.percepciones);
            tomaPorTipo(d.DeduccionesPorTipo, d.NumTiposDeduccion, p.deducciones);
        }
        return p;
    };
    // In list order: the sums are the same whatever the number of threads.
    auto sumaArchivo = [&](qsizetype i, const recorrido::Lectura<Parte> &l, bool cuenta) {
        if (!cuenta)
            return;
        if (!l.leido()) {
            // A file that adds nothing is named once, without its notices.
            r.avisos << l.motivo;
            return;
        }
        ++r.leidos;
        r.avisosLectura += l.avisos;
        ultimo = i;
        uuids.agrega(l.producto.uuid);
        if (desborde)
            return;
        try {
            exactas.otrosPagos += l.producto.otrosPagos;
            if (desglosar) {
                sumaPorClave(l.producto.percepciones, suma->SumaPercepcionesPorClave, exactas.percepcionesPorClave);
                sumaPorClave(l.producto.deducciones, suma->SumaDeduccionesPorClave, exactas.deduccionesPorClave);
            } else {
                for (const Entrada &e : l.producto.percepciones) {
                    exactas.percepcionesGravado[size_t(e.k)] += e.gravado;
                    exactas.percepcionesExento[size_t(e.k)] += e.exento;
                }
                for (const Entrada &e : l.producto.deducciones) {
                    exactas.deduccionesGravado[size_t(e.k)] += e.gravado;
                    exactas.deduccionesExento[size_t(e.k)] += e.exento;
                }
            }
        } catch (const ErrorImporte &e) {
            desborde = e;
        }
    };
    // With the status cache, files wait in list order until it has judged
    // their batch of stamped receipts.
    EsperaVeredicto<Parte> espera(op.estados, sumaArchivo);
    auto consume = [&](qsizetype i, recorrido::Lectura<Parte> &&l) {
        espera.entra(i, std::move(l), [&](const recorrido::Lectura<Parte> &x) -> std::optional<JuezEstado::Recibo> {
            if (!x.leido() || x.producto.uuid.trimmed().isEmpty())
                return std::nullopt;
            return JuezEstado::Recibo{rutas[i], x.producto.uuid, 0};  // a Sum is of every year
        });
    };
    if (recorrido::Recorre(rutas, opciones, produce, consume) == recorrido::Fin::Cancelado) {
        r.cancelado = true;
        return r;
    }
    espera.termina();

    if (desborde)
        throw *desborde;
    r.hayDuplicados = uuids.hayRepetido();
    r.otrosPagos = exactas.otrosPagos.valorExacto();
    for (int k = 1; k <= MaxTipos; ++k) {
        suma->SumaPercepcionesPorTipo[size_t(k)] = {exactas.percepcionesGravado[size_t(k)].valorExacto(),
                                                    exactas.percepcionesExento[size_t(k)].valorExacto()};
        suma->SumaDeduccionesPorTipo[size_t(k)] = {exactas.deduccionesGravado[size_t(k)].valorExacto(),
                                                   exactas.deduccionesExento[size_t(k)].valorExacto()};
    }

    // The record keeps the last file's own fields (its version chooses the
    // receipt's layout); it is read again rather than kept from the threads.
    auto datos = std::make_shared<DatosCfdi>();
    datos->Desglosar = desglosar;
    if (ultimo >= 0) {
        try {
            XML1 doc;
            LeeCfdi(doc, rutas[ultimo], *datos);
        } catch (const std::exception &) {
            // Changed on disk meanwhile: the totals go on a blank record.
            datos->limpia();
        }
    }
    datos->SumaPercepcionesPorTipo = suma->SumaPercepcionesPorTipo;
    datos->SumaDeduccionesPorTipo = suma->SumaDeduccionesPorTipo;
    datos->SumaPercepcionesPorClave = suma->SumaPercepcionesPorClave;
    datos->SumaDeduccionesPorClave = suma->SumaDeduccionesPorClave;
    if (desglosar) {
        datos->PercepcionesPorClave = suma->SumaPercepcionesPorClave;
        datos->DeduccionesPorClave = suma->SumaDeduccionesPorClave;
    } else {
        for (int k = 1; k <= std::min(datos->NumTiposPercepcion, MaxTipos); ++k)
            datos->PercepcionesPorTipo[size_t(k)] = suma->SumaPercepcionesPorTipo[size_t(k)];
        for (int k = 1; k <= std::min(datos->NumTiposDeduccion, MaxTipos); ++k)
            datos->DeduccionesPorTipo[size_t(k)] = suma->SumaDeduccionesPorTipo[size_t(k)];
    }
    datos->CalculaTotales();

    // Shortest form, "." as decimal point.  SumaOtrosPagos goes along: with
    // a total of 0 the receipt would otherwise show the last file's.
    const QString otros = exactas.otrosPagos.textoCanonico();
    datos->Otros_Pagos = otros;
    datos->SumaOtrosPagos = otros;
    if (datos->OtrosPagos.empty())
        datos->OtrosPagos.resize(1);
    datos->OtrosPagos.front().Importe = otros;

    r.listas = ListasDeConceptos(*datos);
    r.datos = std::move(datos);
    return r;
}

QStringList HtmlTotales(const ResultadoSuma &suma, const Catalogos &catalogos)
{
    QStringList lineas;
    if (!suma.datos)
        return lineas;
    auto copia = std::make_unique<DatosCfdi>(*suma.datos);
    EncabezadoRecibo e;
    e.Nombre = QStringLiteral(" TOTALES ");
    HtmlRecibo(*copia, e, catalogos, lineas);
    return lineas;
}

ColumnasPorTipo ColumnasDeTotales(const ResultadoSuma &suma, const Catalogos &catalogos)
{
    if (!suma.datos)
        return {};
    return ColumnasDeSuma(*suma.datos, suma.listas, catalogos);
}
