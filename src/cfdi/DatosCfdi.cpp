#include "cfdi/DatosCfdi.h"

#include <algorithm>

namespace {

void ceroImportes(TablaPorTipo &t, int hasta)
{
    for (int i = 1; i <= std::min(hasta, MaxTipos); ++i)
        t[i] = ImportePorTipo{};
}

void ceroImportes(TablaPorClave &t)
{
    for (auto &e : t) {
        e.Gravado = 0;
        e.Exento = 0;
    }
}

}  // namespace

void DatosCfdi::limpia()
{
    Version.clear();
    Fecha_XML.clear(); Total.clear(); Subtotal.clear(); Descuento.clear(); NumCertificado.clear();
    FormaPago.clear(); MetodoPago.clear(); LugarExpedicion.clear(); Serie.clear(); Folio.clear();
    RFC_Emisor.clear(); Nombre_Emisor.clear(); Domicilio_Emisor.clear(); RegimenFiscal.clear();
    RFC_Receptor.clear(); Nombre.clear();
    Impuestos_Transladados.clear(); Impuestos_Retenidos.clear();
    CFDI_Relacionado.clear();
    Exportacion.clear(); DomicilioFiscalReceptor.clear(); RegimenFiscalReceptor.clear();
    InfoGlobal = InformacionGlobal{};
    CfdiRelacionados.clear();
    NumConceptos = 0;
    UUID.clear(); Fecha_Timbrado.clear(); SelloSAT.clear(); NoCertificadoSAT.clear(); SelloCFD.clear();

    EsNomina = false;
    VersionNomina.clear(); NumEmpleado.clear(); CURP.clear(); Fecha_Pago.clear();
    Fecha_Inicio.clear(); Fecha_Fin.clear(); Dias_pagados.clear(); Periodicidad.clear();
    Tot_Per_Gr.clear(); Tot_Per_Ex.clear(); Tot_Ded_Gr.clear(); Tot_Ded_Ex.clear();
    Otros_Pagos.clear();
    SumaOtrosPagos = QStringLiteral("0");
    Depto.clear(); Puesto.clear(); RiesgoPuesto.clear(); SalarioBaseCotApor.clear();
    SalarioDiarioIntegrado.clear(); ClaveEntFed.clear(); NumeroSeguridadSocial.clear();
    FechaInicioRelLaboral.clear(); TipoContrato.clear(); Sindicalizado.clear();
    TipoJornada.clear(); RegistroPatronal.clear();

    Conceptos.clear();
    SubContratacion.clear();
    HorasExtras.clear();
    Incapacidades.clear();
    OtrosPagos.clear();
}

void DatosCfdi::ReiniciaAcumulados()
{
    ceroImportes(PercepcionesPorTipo, NumTiposPercepcion);
    ceroImportes(DeduccionesPorTipo, NumTiposDeduccion);
    if (Desglosar) {
        ceroImportes(PercepcionesPorClave);
        ceroImportes(DeduccionesPorClave);
    }
}

void DatosCfdi::ReiniciaSumas()
{
    if (Desglosar) {
        ceroImportes(SumaPercepcionesPorClave);
        ceroImportes(SumaDeduccionesPorClave);
    } else {
        ceroImportes(SumaPercepcionesPorTipo, NumTiposPercepcion);
        ceroImportes(SumaDeduccionesPorTipo, NumTiposDeduccion);
    }
}

void DatosCfdi::CalculaTotales()
{
    TotalPercepcionesGravado = TotalPercepcionesExento = 0;
    TotalDeduccionesGravado = TotalDeduccionesExento = 0;
    if (Desglosar) {
        for (int i = 1; i <= MaxClaves; ++i) {
            TotalPercepcionesGravado += PercepcionesPorClave[i].Gravado;
            TotalPercepcionesExento += PercepcionesPorClave[i].Exento;
            TotalDeduccionesGravado += DeduccionesPorClave[i].Gravado;
            TotalDeduccionesExento += DeduccionesPorClave[i].Exento;
        }
        return;
    }
    for (int i = 1; i <= std::min(NumTiposPercepcion, MaxTipos); ++i) {
        TotalPercepcionesGravado += PercepcionesPorTipo[i].Gravado;
        TotalPercepcionesExento += PercepcionesPorTipo[i].Exento;
    }
    for (int i = 1; i <= std::min(NumTiposDeduccion, MaxTipos); ++i) {
        TotalDeduccionesGravado += DeduccionesPorTipo[i].Gravado;
        TotalDeduccionesExento += DeduccionesPorTipo[i].Exento;
    }
}

int DatosCfdi::numSubContratacion() const
{
    int k = 0;
    while (k < static_cast<int>(SubContratacion.size()) && !SubContratacion[k].RfcLabora.isEmpty())
        ++k;
    return k;
}
