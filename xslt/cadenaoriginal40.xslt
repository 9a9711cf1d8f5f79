<?xml version="1.0" encoding="UTF-8"?>
<!--
  Vexilo XML: the original string (cadena original) of a CFDI 4.0 voucher.

  "||" + the voucher's values in the order of the tax authority's rules for
  CFDI 4.0 + "||": each value preceded by "|", white space normalised, an
  optional attribute written only when the node carries it (even empty), a
  required one always (empty when missing).  The complements, of the voucher
  and of each concept, are written by complementos.xslt in document order:
  every complement that the published CFDI 4.0 stylesheet includes.  The
  stamp, a complement that only CFDI 3.3 knows and any unknown one add only
  the text they hold (usually none); the Addenda adds nothing.

  Nodes are matched by namespace URI, never by prefix, so a voucher written
  in the default namespace gives the same string as one using "cfdi:".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:cfdi="http://www.sat.gob.mx/cfd/4"
    xmlns:pago10="http://www.sat.gob.mx/Pagos"
    xmlns:terceros="http://www.sat.gob.mx/terceros"
    xmlns:cartaporte="http://www.sat.gob.mx/CartaPorte"
    xmlns:ecc11="http://www.sat.gob.mx/EstadoDeCuentaCombustible"
    xmlns:consumodecombustibles="http://www.sat.gob.mx/consumodecombustibles">

  <!-- The complements (and through them the Nómina 1.2 templates and the
       "opcional" mode); this file's templates take precedence over those. -->
  <xsl:import href="complementos.xslt"/>

  <xsl:output method="text" encoding="UTF-8" indent="no"/>

  <!-- A document whose root is not a CFDI 4.0 voucher gives "|||". -->
  <xsl:template match="/">|<xsl:apply-templates select="cfdi:Comprobante"/>||</xsl:template>

  <xsl:template match="cfdi:Comprobante">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:apply-templates select="@Serie" mode="opcional"/>
    <xsl:apply-templates select="@Folio" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Fecha))"/>
    <xsl:apply-templates select="@FormaPago" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@NoCertificado))"/>
    <xsl:apply-templates select="@CondicionesDePago" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@SubTotal))"/>
    <xsl:apply-templates select="@Descuento" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Moneda))"/>
    <xsl:apply-templates select="@TipoCambio" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Total))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoDeComprobante))"/>
    <xsl:value-of select="concat('|', normalize-space(@Exportacion))"/>
    <xsl:apply-templates select="@MetodoPago" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@LugarExpedicion))"/>
    <xsl:apply-templates select="@Confirmacion" mode="opcional"/>
    <!-- The children go by kind, not by document order. -->
    <xsl:apply-templates select="cfdi:InformacionGlobal"/>
    <xsl:apply-templates select="cfdi:CfdiRelacionados"/>
    <xsl:apply-templates select="cfdi:Emisor"/>
    <xsl:apply-templates select="cfdi:Receptor"/>
    <xsl:apply-templates select="cfdi:Conceptos/cfdi:Concepto"/>
    <xsl:apply-templates select="cfdi:Impuestos"/>
    <!-- The complements in document order. -->
    <xsl:apply-templates select="cfdi:Complemento/*" mode="complemento"/>
  </xsl:template>

  <!-- Complements that only the CFDI 3.3 rules include count as unknown
       ones: only the text they hold, if any, is written. -->
  <xsl:template match="pago10:Pagos | terceros:PorCuentadeTerceros | cartaporte:CartaPorte
                       | ecc11:EstadoDeCuentaCombustible | consumodecombustibles:ConsumoDeCombustibles"
                mode="complemento">
    <xsl:apply-templates mode="complemento"/>
  </xsl:template>

  <!-- A global invoice to the public: its period. -->
  <xsl:template match="cfdi:InformacionGlobal">
    <xsl:value-of select="concat('|', normalize-space(@Periodicidad))"/>
    <xsl:value-of select="concat('|', normalize-space(@Meses))"/>
    <xsl:value-of select="concat('|', normalize-space(@Año))"/>
  </xsl:template>

  <!-- Each block of related vouchers has its own relation type. -->
  <xsl:template match="cfdi:CfdiRelacionados">
    <xsl:value-of select="concat('|', normalize-space(@TipoRelacion))"/>
    <xsl:for-each select="cfdi:CfdiRelacionado">
      <xsl:value-of select="concat('|', normalize-space(@UUID))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="cfdi:Emisor">
    <xsl:value-of select="concat('|', normalize-space(@Rfc))"/>
    <xsl:value-of select="concat('|', normalize-space(@Nombre))"/>
    <xsl:value-of select="concat('|', normalize-space(@RegimenFiscal))"/>
    <xsl:apply-templates select="@FacAtrAdquirente" mode="opcional"/>
  </xsl:template>

  <xsl:template match="cfdi:Receptor">
    <xsl:value-of select="concat('|', normalize-space(@Rfc))"/>
    <xsl:value-of select="concat('|', normalize-space(@Nombre))"/>
    <xsl:value-of select="concat('|', normalize-space(@DomicilioFiscalReceptor))"/>
    <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
    <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@RegimenFiscalReceptor))"/>
    <xsl:value-of select="concat('|', normalize-space(@UsoCFDI))"/>
  </xsl:template>

  <xsl:template match="cfdi:Concepto">
    <xsl:value-of select="concat('|', normalize-space(@ClaveProdServ))"/>
    <xsl:apply-templates select="@NoIdentificacion" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
    <xsl:value-of select="concat('|', normalize-space(@ClaveUnidad))"/>
    <xsl:apply-templates select="@Unidad" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Descripcion))"/>
    <xsl:value-of select="concat('|', normalize-space(@ValorUnitario))"/>
    <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    <xsl:apply-templates select="@Descuento" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@ObjetoImp))"/>
    <xsl:for-each select="cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado">
      <xsl:value-of select="concat('|', normalize-space(@Base))"/>
      <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoFactor))"/>
      <xsl:apply-templates select="@TasaOCuota" mode="opcional"/>
      <xsl:apply-templates select="@Importe" mode="opcional"/>
    </xsl:for-each>
    <xsl:for-each select="cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion">
      <xsl:value-of select="concat('|', normalize-space(@Base))"/>
      <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoFactor))"/>
      <xsl:value-of select="concat('|', normalize-space(@TasaOCuota))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
    <!-- Billed on behalf of a third party. -->
    <xsl:for-each select="cfdi:ACuentaTerceros">
      <xsl:value-of select="concat('|', normalize-space(@RfcACuentaTerceros))"/>
      <xsl:value-of select="concat('|', normalize-space(@NombreACuentaTerceros))"/>
      <xsl:value-of select="concat('|', normalize-space(@RegimenFiscalACuentaTerceros))"/>
      <xsl:value-of select="concat('|', normalize-space(@DomicilioFiscalACuentaTerceros))"/>
    </xsl:for-each>
    <xsl:for-each select="cfdi:InformacionAduanera">
      <xsl:value-of select="concat('|', normalize-space(@NumeroPedimento))"/>
    </xsl:for-each>
    <xsl:for-each select="cfdi:CuentaPredial">
      <xsl:value-of select="concat('|', normalize-space(@Numero))"/>
    </xsl:for-each>
    <xsl:apply-templates select="cfdi:ComplementoConcepto/*" mode="complemento"/>
    <!-- Parts at any depth, each with its customs data at any depth. -->
    <xsl:for-each select=".//cfdi:Parte">
      <xsl:value-of select="concat('|', normalize-space(@ClaveProdServ))"/>
      <xsl:apply-templates select="@NoIdentificacion" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
      <xsl:apply-templates select="@Unidad" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@Descripcion))"/>
      <xsl:apply-templates select="@ValorUnitario" mode="opcional"/>
      <xsl:apply-templates select="@Importe" mode="opcional"/>
      <xsl:for-each select=".//cfdi:InformacionAduanera">
        <xsl:value-of select="concat('|', normalize-space(@NumeroPedimento))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Withholdings first, then transfers, each list followed by its total.
       A transfer carries its base; an exempt one has no rate nor amount. -->
  <xsl:template match="cfdi:Impuestos">
    <xsl:for-each select="cfdi:Retenciones/cfdi:Retencion">
      <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
    <xsl:apply-templates select="@TotalImpuestosRetenidos" mode="opcional"/>
    <xsl:for-each select="cfdi:Traslados/cfdi:Traslado">
      <xsl:value-of select="concat('|', normalize-space(@Base))"/>
      <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoFactor))"/>
      <xsl:apply-templates select="@TasaOCuota" mode="opcional"/>
      <xsl:apply-templates select="@Importe" mode="opcional"/>
    </xsl:for-each>
    <xsl:apply-templates select="@TotalImpuestosTrasladados" mode="opcional"/>
  </xsl:template>

</xsl:stylesheet>
