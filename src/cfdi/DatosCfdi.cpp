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
