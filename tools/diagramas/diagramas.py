#!/usr/bin/python3
"""Schema diagrams of " Diagramas XSD ": CFDI 3.2, 3.3 and 4.0, Nómina 1.1 and 1.2.

Writes one Graphviz file per schema beside this script and, when `dot` is
installed, renders it into imagenes/ at the repository root:

    /usr/bin/python3 tools/diagramas/diagramas.py          # .dot and .png
    /usr/bin/python3 tools/diagramas/diagramas.py --solo-dot
    /usr/bin/python3 tools/diagramas/diagramas.py cfdv40   # only the schemas named

Each element is a box headed by its qualified name and listing its
attributes, the required ones in bold; an edge carries the child's
occurrences.  The structures follow the tax authority's published schemas.
"""

import html
import pathlib
import shutil
import subprocess
import sys

AQUI = pathlib.Path(__file__).resolve().parent
IMAGENES = AQUI.parent.parent / "imagenes"

COLORES = {"cfdi": "#cfe2f3", "tfd": "#fce5cd", "nomina": "#d9ead3", "nomina12": "#d9ead3"}

# Element: (attributes, [(occurrences, child element), ...]).  A leading "*"
# marks a required attribute; "nombre=valor" shows a fixed value.
UBICACION_FISCAL = "calle noExterior noInterior colonia localidad referencia *municipio *estado *pais *codigoPostal"
UBICACION = "calle noExterior noInterior colonia localidad referencia municipio estado *pais codigoPostal"

CFDI32 = {
    "titulo": "CFDI 3.2  (cfdv32.xsd)",
    "raiz": "cfdi:Comprobante",
    "elementos": {
        "cfdi:Comprobante": (
            "*version=3.2 serie folio *fecha *sello *formaDePago *noCertificado *certificado "
            "condicionesDePago *subTotal descuento motivoDescuento TipoCambio Moneda *total "
            "*tipoDeComprobante *metodoDePago *LugarExpedicion NumCtaPago FolioFiscalOrig "
            "SerieFolioFiscalOrig FechaFolioFiscalOrig MontoFolioFiscalOrig",
            [("1", "cfdi:Emisor"), ("1", "cfdi:Receptor"), ("1", "cfdi:Conceptos"), ("1", "cfdi:Impuestos"),
             ("0..1", "cfdi:Complemento"), ("0..1", "cfdi:Addenda")]),
        "cfdi:Emisor": ("*rfc nombre", [("0..1", "cfdi:DomicilioFiscal"), ("0..1", "cfdi:ExpedidoEn"),
                                         ("1..*", "cfdi:RegimenFiscal")]),
        "cfdi:DomicilioFiscal": (UBICACION_FISCAL, []),
        "cfdi:ExpedidoEn": (UBICACION, []),
        "cfdi:RegimenFiscal": ("*Regimen", []),
        "cfdi:Receptor": ("*rfc nombre", [("0..1", "cfdi:Domicilio")]),
        "cfdi:Domicilio": (UBICACION, []),
        "cfdi:Conceptos": ("", [("1..*", "cfdi:Concepto")]),
        "cfdi:Concepto": ("*cantidad *unidad noIdentificacion *descripcion *valorUnitario *importe",
                          [("0..*", "cfdi:InformacionAduanera"), ("0..1", "cfdi:CuentaPredial"),
                           ("0..1", "cfdi:ComplementoConcepto"), ("0..*", "cfdi:Parte")]),
        "cfdi:InformacionAduanera": ("*numero *fecha aduana", []),
        "cfdi:CuentaPredial": ("*numero", []),
        "cfdi:ComplementoConcepto": ("(cualquier elemento)", []),
        "cfdi:Parte": ("*cantidad unidad noIdentificacion *descripcion valorUnitario importe",
                       [("0..*", "cfdi:InformacionAduanera ")]),
        "cfdi:InformacionAduanera ": ("*numero *fecha aduana", []),
        "cfdi:Impuestos": ("totalImpuestosRetenidos totalImpuestosTrasladados",
                           [("0..1", "cfdi:Retenciones"), ("0..1", "cfdi:Traslados")]),
        "cfdi:Retenciones": ("", [("1..*", "cfdi:Retencion")]),
        "cfdi:Retencion": ("*impuesto(ISR|IVA) *importe", []),
        "cfdi:Traslados": ("", [("1..*", "cfdi:Traslado")]),
        "cfdi:Traslado": ("*impuesto(IVA|IEPS) *tasa *importe", []),
        "cfdi:Complemento": ("(complementos)", [("0..1", "tfd:TimbreFiscalDigital"), ("0..*", "nomina:Nomina")]),
        "tfd:TimbreFiscalDigital": ("*version=1.0 *UUID *FechaTimbrado *selloCFD *noCertificadoSAT *selloSAT", []),
        "nomina:Nomina": ("(ver nómina 1.1)", []),
        "cfdi:Addenda": ("(cualquier elemento)", []),
    },
}

CFDI33 = {
    "titulo": "CFDI 3.3  (cfdv33.xsd)",
    "raiz": "cfdi:Comprobante",
    "elementos": {
        "cfdi:Comprobante": (
            "*Version=3.3 Serie Folio *Fecha *Sello FormaPago *NoCertificado *Certificado CondicionesDePago "
            "*SubTotal Descuento *Moneda TipoCambio *Total *TipoDeComprobante MetodoPago *LugarExpedicion "
            "Confirmacion",
            [("0..1", "cfdi:CfdiRelacionados"), ("1", "cfdi:Emisor"), ("1", "cfdi:Receptor"),
             ("1", "cfdi:Conceptos"), ("0..1", "cfdi:Impuestos"), ("0..*", "cfdi:Complemento"),
             ("0..1", "cfdi:Addenda")]),
        "cfdi:CfdiRelacionados": ("*TipoRelacion", [("1..*", "cfdi:CfdiRelacionado")]),
        "cfdi:CfdiRelacionado": ("*UUID", []),
        "cfdi:Emisor": ("*Rfc Nombre *RegimenFiscal", []),
        "cfdi:Receptor": ("*Rfc Nombre ResidenciaFiscal NumRegIdTrib *UsoCFDI", []),
        "cfdi:Conceptos": ("", [("1..*", "cfdi:Concepto")]),
        "cfdi:Concepto": (
            "*ClaveProdServ NoIdentificacion *Cantidad *ClaveUnidad Unidad *Descripcion *ValorUnitario "
            "*Importe Descuento",
            [("0..1", "cfdi:Impuestos "), ("0..*", "cfdi:InformacionAduanera"), ("0..1", "cfdi:CuentaPredial"),
             ("0..1", "cfdi:ComplementoConcepto"), ("0..*", "cfdi:Parte")]),
        "cfdi:Impuestos ": ("", [("0..1", "cfdi:Traslados "), ("0..1", "cfdi:Retenciones ")]),
        "cfdi:Traslados ": ("", [("1..*", "cfdi:Traslado ")]),
        "cfdi:Traslado ": ("*Base *Impuesto *TipoFactor TasaOCuota Importe", []),
        "cfdi:Retenciones ": ("", [("1..*", "cfdi:Retencion ")]),
        "cfdi:Retencion ": ("*Base *Impuesto *TipoFactor *TasaOCuota *Importe", []),
        "cfdi:InformacionAduanera": ("*NumeroPedimento", []),
        "cfdi:CuentaPredial": ("*Numero", []),
        "cfdi:ComplementoConcepto": ("(cualquier elemento)", []),
        "cfdi:Parte": ("*ClaveProdServ NoIdentificacion *Cantidad Unidad *Descripcion ValorUnitario Importe",
                       [("0..*", "cfdi:InformacionAduanera ")]),
        "cfdi:InformacionAduanera ": ("*NumeroPedimento", []),
        "cfdi:Impuestos": ("TotalImpuestosRetenidos TotalImpuestosTrasladados",
                           [("0..1", "cfdi:Retenciones"), ("0..1", "cfdi:Traslados")]),
        "cfdi:Retenciones": ("", [("1..*", "cfdi:Retencion")]),
        "cfdi:Retencion": ("*Impuesto *Importe", []),
        "cfdi:Traslados": ("", [("1..*", "cfdi:Traslado")]),
        "cfdi:Traslado": ("*Impuesto *TipoFactor *TasaOCuota *Importe", []),
        "cfdi:Complemento": ("(complementos)", [("0..1", "tfd:TimbreFiscalDigital"), ("0..*", "nomina12:Nomina")]),
        "tfd:TimbreFiscalDigital": (
            "*Version=1.1 *UUID *FechaTimbrado *RfcProvCertif Leyenda *SelloCFD *NoCertificadoSAT *SelloSAT", []),
        "nomina12:Nomina": ("(ver nómina 1.2)", []),
        "cfdi:Addenda": ("(cualquier elemento)", []),
    },
}

CFDI40 = {
    "titulo": "CFDI 4.0  (cfdv40.xsd)",
    "raiz": "cfdi:Comprobante",
    "elementos": {
        "cfdi:Comprobante": (
            "*Version=4.0 Serie Folio *Fecha *Sello FormaPago *NoCertificado *Certificado CondicionesDePago "
            "*SubTotal Descuento *Moneda TipoCambio *Total *TipoDeComprobante *Exportacion MetodoPago "
            "*LugarExpedicion Confirmacion",
            [("0..1", "cfdi:InformacionGlobal"), ("0..*", "cfdi:CfdiRelacionados"), ("1", "cfdi:Emisor"),
             ("1", "cfdi:Receptor"), ("1", "cfdi:Conceptos"), ("0..1", "cfdi:Impuestos"),
             ("0..1", "cfdi:Complemento"), ("0..1", "cfdi:Addenda")]),
        "cfdi:InformacionGlobal": ("*Periodicidad *Meses *Año", []),
        "cfdi:CfdiRelacionados": ("*TipoRelacion", [("1..*", "cfdi:CfdiRelacionado")]),
        "cfdi:CfdiRelacionado": ("*UUID", []),
        "cfdi:Emisor": ("*Rfc *Nombre *RegimenFiscal FacAtrAdquirente", []),
        "cfdi:Receptor": ("*Rfc *Nombre *DomicilioFiscalReceptor ResidenciaFiscal NumRegIdTrib "
                          "*RegimenFiscalReceptor *UsoCFDI", []),
        "cfdi:Conceptos": ("", [("1..*", "cfdi:Concepto")]),
        "cfdi:Concepto": (
            "*ClaveProdServ NoIdentificacion *Cantidad *ClaveUnidad Unidad *Descripcion *ValorUnitario "
            "*Importe Descuento *ObjetoImp",
            [("0..1", "cfdi:Impuestos "), ("0..1", "cfdi:ACuentaTerceros"), ("0..*", "cfdi:InformacionAduanera"),
             ("0..*", "cfdi:CuentaPredial"), ("0..1", "cfdi:ComplementoConcepto"), ("0..*", "cfdi:Parte")]),
        "cfdi:Impuestos ": ("", [("0..1", "cfdi:Traslados "), ("0..1", "cfdi:Retenciones ")]),
        "cfdi:Traslados ": ("", [("1..*", "cfdi:Traslado ")]),
        "cfdi:Traslado ": ("*Base *Impuesto *TipoFactor TasaOCuota Importe", []),
        "cfdi:Retenciones ": ("", [("1..*", "cfdi:Retencion ")]),
        "cfdi:Retencion ": ("*Base *Impuesto *TipoFactor *TasaOCuota *Importe", []),
        "cfdi:ACuentaTerceros": ("*RfcACuentaTerceros *NombreACuentaTerceros *RegimenFiscalACuentaTerceros "
                                 "*DomicilioFiscalACuentaTerceros", []),
        "cfdi:InformacionAduanera": ("*NumeroPedimento", []),
        "cfdi:CuentaPredial": ("*Numero", []),
        "cfdi:ComplementoConcepto": ("(cualquier elemento)", []),
        "cfdi:Parte": ("*ClaveProdServ NoIdentificacion *Cantidad Unidad *Descripcion ValorUnitario Importe",
                       [("0..*", "cfdi:InformacionAduanera ")]),
        "cfdi:InformacionAduanera ": ("*NumeroPedimento", []),
        "cfdi:Impuestos": ("TotalImpuestosRetenidos TotalImpuestosTrasladados",
                           [("0..1", "cfdi:Retenciones"), ("0..1", "cfdi:Traslados")]),
        "cfdi:Retenciones": ("", [("1..*", "cfdi:Retencion")]),
        "cfdi:Retencion": ("*Impuesto *Importe", []),
        "cfdi:Traslados": ("", [("1..*", "cfdi:Traslado")]),
        "cfdi:Traslado": ("*Base *Impuesto *TipoFactor TasaOCuota Importe", []),
        "cfdi:Complemento": ("(complementos)", [("0..1", "tfd:TimbreFiscalDigital"), ("0..*", "nomina12:Nomina")]),
        "tfd:TimbreFiscalDigital": (
            "*Version=1.1 *UUID *FechaTimbrado *RfcProvCertif Leyenda *SelloCFD *NoCertificadoSAT *SelloSAT", []),
        "nomina12:Nomina": ("(ver nómina 1.2)", []),
        "cfdi:Addenda": ("(cualquier elemento)", []),
    },
}

NOMINA11 = {
    "titulo": "Nómina 1.1  (nomina11.xsd)",
    "raiz": "nomina:Nomina",
    "elementos": {
        "nomina:Nomina": (
            "*Version=1.1 RegistroPatronal *NumEmpleado *CURP *TipoRegimen NumSeguridadSocial *FechaPago "
            "*FechaInicialPago *FechaFinalPago *NumDiasPagados Departamento CLABE Banco FechaInicioRelLaboral "
            "Antiguedad Puesto TipoContrato TipoJornada *PeriodicidadPago SalarioBaseCotApor RiesgoPuesto "
            "SalarioDiarioIntegrado",
            [("0..1", "nomina:Percepciones"), ("0..1", "nomina:Deducciones"), ("0..1", "nomina:Incapacidades"),
             ("0..1", "nomina:HorasExtras")]),
        "nomina:Percepciones": ("*TotalGravado *TotalExento", [("1..*", "nomina:Percepcion")]),
        "nomina:Percepcion": ("*TipoPercepcion *Clave *Concepto *ImporteGravado *ImporteExento", []),
        "nomina:Deducciones": ("*TotalGravado *TotalExento", [("1..*", "nomina:Deduccion")]),
        "nomina:Deduccion": ("*TipoDeduccion *Clave *Concepto *ImporteGravado *ImporteExento", []),
        "nomina:Incapacidades": ("", [("1..*", "nomina:Incapacidad")]),
        "nomina:Incapacidad": ("*DiasIncapacidad *TipoIncapacidad *Descuento", []),
        "nomina:HorasExtras": ("", [("1..*", "nomina:HorasExtra")]),
        "nomina:HorasExtra": ("*Dias *TipoHoras *HorasExtra *ImportePagado", []),
    },
}

NOMINA12 = {
    "titulo": "Nómina 1.2  (nomina12.xsd)",
    "raiz": "nomina12:Nomina",
    "elementos": {
        "nomina12:Nomina": (
            "*Version=1.2 *TipoNomina *FechaPago *FechaInicialPago *FechaFinalPago *NumDiasPagados "
            "TotalPercepciones TotalDeducciones TotalOtrosPagos",
            [("0..1", "nomina12:Emisor"), ("1", "nomina12:Receptor"), ("0..1", "nomina12:Percepciones"),
             ("0..1", "nomina12:Deducciones"), ("0..1", "nomina12:OtrosPagos"), ("0..1", "nomina12:Incapacidades")]),
        "nomina12:Emisor": ("Curp RegistroPatronal RfcPatronOrigen", [("0..1", "nomina12:EntidadSNCF")]),
        "nomina12:EntidadSNCF": ("*OrigenRecurso MontoRecursoPropio", []),
        "nomina12:Receptor": (
            "*Curp NumSeguridadSocial FechaInicioRelLaboral Antigüedad *TipoContrato Sindicalizado TipoJornada "
            "*TipoRegimen *NumEmpleado Departamento Puesto RiesgoPuesto *PeriodicidadPago Banco CuentaBancaria "
            "SalarioBaseCotApor SalarioDiarioIntegrado *ClaveEntFed",
            [("0..*", "nomina12:SubContratacion")]),
        "nomina12:SubContratacion": ("*RfcLabora *PorcentajeTiempo", []),
        "nomina12:Percepciones": (
            "TotalSueldos TotalSeparacionIndemnizacion TotalJubilacionPensionRetiro *TotalGravado *TotalExento",
            [("1..*", "nomina12:Percepcion"), ("0..1", "nomina12:JubilacionPensionRetiro"),
             ("0..1", "nomina12:SeparacionIndemnizacion")]),
        "nomina12:Percepcion": ("*TipoPercepcion *Clave *Concepto *ImporteGravado *ImporteExento",
                                [("0..1", "nomina12:AccionesOTitulos"), ("0..*", "nomina12:HorasExtra")]),
        "nomina12:AccionesOTitulos": ("*ValorMercado *PrecioAlOtorgarse", []),
        "nomina12:HorasExtra": ("*Dias *TipoHoras *HorasExtra *ImportePagado", []),
        "nomina12:JubilacionPensionRetiro": (
            "TotalUnaExhibicion TotalParcialidad MontoDiario *IngresoAcumulable *IngresoNoAcumulable", []),
        "nomina12:SeparacionIndemnizacion": (
            "*TotalPagado *NumAñosServicio *UltimoSueldoMensOrd *IngresoAcumulable *IngresoNoAcumulable", []),
        "nomina12:Deducciones": ("TotalOtrasDeducciones TotalImpuestosRetenidos", [("1..*", "nomina12:Deduccion")]),
        "nomina12:Deduccion": ("*TipoDeduccion *Clave *Concepto *Importe", []),
        "nomina12:OtrosPagos": ("", [("1..*", "nomina12:OtroPago")]),
        "nomina12:OtroPago": ("*TipoOtroPago *Clave *Concepto *Importe",
                              [("0..1", "nomina12:SubsidioAlEmpleo"), ("0..1", "nomina12:CompensacionSaldosAFavor")]),
        "nomina12:SubsidioAlEmpleo": ("*SubsidioCausado", []),
        "nomina12:CompensacionSaldosAFavor": ("*SaldoAFavor *Año *RemanenteSalFav", []),
        "nomina12:Incapacidades": ("", [("1..*", "nomina12:Incapacidad")]),
        "nomina12:Incapacidad": ("*DiasIncapacidad *TipoIncapacidad ImporteMonetario", []),
    },
}

ESQUEMAS = {"cfdv32": CFDI32, "cfdv33": CFDI33, "cfdv40": CFDI40, "nomina11": NOMINA11, "nomina12": NOMINA12}


def etiqueta(nombre, atributos):
    prefijo = nombre.split(":")[0]
    filas = [f'<TR><TD BGCOLOR="{COLORES.get(prefijo, "#eeeeee")}"><B>{html.escape(nombre.strip())}</B></TD></TR>']
    for a in atributos.split():
        if a.startswith("("):
            a = atributos  # a note, not a list of attributes
            filas.append(f'<TR><TD ALIGN="LEFT"><I>{html.escape(a)}</I></TD></TR>')
            break
        requerido = a.startswith("*")
        texto = html.escape(a.lstrip("*").replace("=", " = ").replace("(", " (").replace("|", " | "))
        filas.append(f'<TR><TD ALIGN="LEFT">{"<B>" + texto + "</B>" if requerido else texto}</TD></TR>')
    return "<<TABLE BORDER=\"0\" CELLBORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"3\">" + "".join(filas) + "</TABLE>>"


def dot(esquema):
    ids = {n: f"n{i}" for i, n in enumerate(esquema["elementos"])}
    lineas = [
        "digraph esquema {",
        '  graph [rankdir=LR, nodesep=0.15, ranksep=0.45, pad=0.3, bgcolor="white", fontname="DejaVu Sans",'
        f' fontsize=18, labelloc=t, labeljust=l, label="{esquema["titulo"]}    (negrita: requerido)"];',
        '  node [shape=plaintext, fontname="DejaVu Sans", fontsize=11];',
        '  edge [fontname="DejaVu Sans", fontsize=10, color="#555555", arrowsize=0.7];',
    ]
    for nombre, (atributos, _) in esquema["elementos"].items():
        lineas.append(f"  {ids[nombre]} [label={etiqueta(nombre, atributos)}];")
    for nombre, (_, hijos) in esquema["elementos"].items():
        for veces, hijo in hijos:
            lineas.append(f'  {ids[nombre]} -> {ids[hijo]} [label="{veces}"];')
    lineas.append("}")
    return "\n".join(lineas) + "\n"


def main():
    solo_dot = "--solo-dot" in sys.argv[1:]
    nombrados = [a for a in sys.argv[1:] if not a.startswith("--")]
    for nombre in nombrados:
        if nombre not in ESQUEMAS:
            sys.exit("diagramas.py: esquema desconocido: %s" % nombre)
    for archivo, esquema in ESQUEMAS.items():
        if nombrados and archivo not in nombrados:
            continue
        fuente = AQUI / f"{archivo}.dot"
        fuente.write_text(dot(esquema), encoding="utf-8")
        if solo_dot:
            continue
        if not shutil.which("dot"):
            sys.exit("diagramas.py: falta Graphviz (dot); use --solo-dot")
        subprocess.run(["dot", "-Tpng", "-Gdpi=96", str(fuente), "-o", str(IMAGENES / f"{archivo}.png")], check=True)


if __name__ == "__main__":
    main()
