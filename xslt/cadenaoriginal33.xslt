<?xml version="1.0" encoding="UTF-8"?>
<!--
  Vexilo XML: the original string (cadena original) of a CFDI 3.3 voucher.

  "||" + the voucher's values in the order of the tax authority's rules for
  CFDI 3.3 + "||": each value preceded by "|", white space normalised, an
  optional attribute written only when the node carries it (even empty), a
  required one always (empty when missing).  The complements written are
  Nómina 1.2, local taxes (implocal 1.0), payments (Pagos 1.0) and, inside a
  concept, private schools (iedu 1.0); any other complement, the stamp
  among them, adds nothing, and neither does the Addenda.

  Nodes are matched by namespace URI, never by prefix, so a voucher written
  in the default namespace gives the same string as one using "cfdi:".
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:cfdi="http://www.sat.gob.mx/cfd/3"
    xmlns:nomina12="http://www.sat.gob.mx/nomina12"
    xmlns:implocal="http://www.sat.gob.mx/implocal"
    xmlns:pago10="http://www.sat.gob.mx/Pagos"
    xmlns:iedu="http://www.sat.gob.mx/iedu">

  <!-- The Nómina 1.2 templates and the "opcional" mode; this file's root
       template takes precedence over that one's. -->
  <xsl:import href="cadenomina12.xslt"/>

  <xsl:output method="text" encoding="UTF-8" indent="no"/>

  <!-- A document whose root is not a CFDI 3.3 voucher gives "|||". -->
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
    <xsl:apply-templates select="@MetodoPago" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@LugarExpedicion))"/>
    <xsl:apply-templates select="@Confirmacion" mode="opcional"/>
    <!-- The children go by kind, not by document order. -->
    <xsl:apply-templates select="cfdi:CfdiRelacionados"/>
    <xsl:apply-templates select="cfdi:Emisor"/>
    <xsl:apply-templates select="cfdi:Receptor"/>
    <xsl:apply-templates select="cfdi:Conceptos/cfdi:Concepto"/>
    <xsl:apply-templates select="cfdi:Impuestos"/>
    <!-- Known complements in document order; the union keeps that order. -->
    <xsl:apply-templates select="cfdi:Complemento/nomina12:Nomina
                                 | cfdi:Complemento/implocal:ImpuestosLocales
                                 | cfdi:Complemento/pago10:Pagos"/>
  </xsl:template>

  <xsl:template match="cfdi:CfdiRelacionados">
    <xsl:value-of select="concat('|', normalize-space(@TipoRelacion))"/>
    <xsl:for-each select="cfdi:CfdiRelacionado">
      <xsl:value-of select="concat('|', normalize-space(@UUID))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="cfdi:Emisor">
    <xsl:value-of select="concat('|', normalize-space(@Rfc))"/>
    <xsl:apply-templates select="@Nombre" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@RegimenFiscal))"/>
  </xsl:template>

  <xsl:template match="cfdi:Receptor">
    <xsl:value-of select="concat('|', normalize-space(@Rfc))"/>
    <xsl:apply-templates select="@Nombre" mode="opcional"/>
    <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
    <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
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
    <xsl:for-each select="cfdi:InformacionAduanera">
      <xsl:value-of select="concat('|', normalize-space(@NumeroPedimento))"/>
    </xsl:for-each>
    <xsl:for-each select="cfdi:CuentaPredial">
      <xsl:value-of select="concat('|', normalize-space(@Numero))"/>
    </xsl:for-each>
    <xsl:apply-templates select="cfdi:ComplementoConcepto/iedu:instEducativas"/>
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

  <!-- Withholdings first, then transfers, each list followed by its total. -->
  <xsl:template match="cfdi:Impuestos">
    <xsl:for-each select="cfdi:Retenciones/cfdi:Retencion">
      <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
    <xsl:apply-templates select="@TotalImpuestosRetenidos" mode="opcional"/>
    <xsl:for-each select="cfdi:Traslados/cfdi:Traslado">
      <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoFactor))"/>
      <xsl:value-of select="concat('|', normalize-space(@TasaOCuota))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
    <xsl:apply-templates select="@TotalImpuestosTrasladados" mode="opcional"/>
  </xsl:template>

  <!-- Local taxes 1.0: its version attribute is spelled in small letters. -->
  <xsl:template match="implocal:ImpuestosLocales">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TotaldeRetenciones))"/>
    <xsl:value-of select="concat('|', normalize-space(@TotaldeTraslados))"/>
    <xsl:for-each select="implocal:RetencionesLocales">
      <xsl:value-of select="concat('|', normalize-space(@ImpLocRetenido))"/>
      <xsl:value-of select="concat('|', normalize-space(@TasadeRetencion))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
    <xsl:for-each select="implocal:TrasladosLocales">
      <xsl:value-of select="concat('|', normalize-space(@ImpLocTrasladado))"/>
      <xsl:value-of select="concat('|', normalize-space(@TasadeTraslado))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Payments 1.0. -->
  <xsl:template match="pago10:Pagos">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:for-each select="pago10:Pago">
      <xsl:value-of select="concat('|', normalize-space(@FechaPago))"/>
      <xsl:value-of select="concat('|', normalize-space(@FormaDePagoP))"/>
      <xsl:value-of select="concat('|', normalize-space(@MonedaP))"/>
      <xsl:apply-templates select="@TipoCambioP" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@Monto))"/>
      <xsl:apply-templates select="@NumOperacion" mode="opcional"/>
      <xsl:apply-templates select="@RfcEmisorCtaOrd" mode="opcional"/>
      <xsl:apply-templates select="@NomBancoOrdExt" mode="opcional"/>
      <xsl:apply-templates select="@CtaOrdenante" mode="opcional"/>
      <xsl:apply-templates select="@RfcEmisorCtaBen" mode="opcional"/>
      <xsl:apply-templates select="@CtaBeneficiario" mode="opcional"/>
      <xsl:apply-templates select="@TipoCadPago" mode="opcional"/>
      <xsl:apply-templates select="@CertPago" mode="opcional"/>
      <xsl:apply-templates select="@CadPago" mode="opcional"/>
      <xsl:apply-templates select="@SelloPago" mode="opcional"/>
      <xsl:for-each select="pago10:DoctoRelacionado">
        <xsl:value-of select="concat('|', normalize-space(@IdDocumento))"/>
        <xsl:apply-templates select="@Serie" mode="opcional"/>
        <xsl:apply-templates select="@Folio" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@MonedaDR))"/>
        <xsl:apply-templates select="@TipoCambioDR" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@MetodoDePagoDR))"/>
        <xsl:apply-templates select="@NumParcialidad" mode="opcional"/>
        <xsl:apply-templates select="@ImpSaldoAnt" mode="opcional"/>
        <xsl:apply-templates select="@ImpPagado" mode="opcional"/>
        <xsl:apply-templates select="@ImpSaldoInsoluto" mode="opcional"/>
      </xsl:for-each>
      <xsl:for-each select="pago10:Impuestos">
        <xsl:apply-templates select="@TotalImpuestosRetenidos" mode="opcional"/>
        <xsl:apply-templates select="@TotalImpuestosTrasladados" mode="opcional"/>
        <xsl:for-each select="pago10:Retenciones/pago10:Retencion">
          <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
          <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
        </xsl:for-each>
        <xsl:for-each select="pago10:Traslados/pago10:Traslado">
          <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
          <xsl:value-of select="concat('|', normalize-space(@TipoFactor))"/>
          <xsl:value-of select="concat('|', normalize-space(@TasaOCuota))"/>
          <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Private schools 1.0, a concept's complement. -->
  <xsl:template match="iedu:instEducativas">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@nombreAlumno))"/>
    <xsl:value-of select="concat('|', normalize-space(@CURP))"/>
    <xsl:value-of select="concat('|', normalize-space(@nivelEducativo))"/>
    <xsl:value-of select="concat('|', normalize-space(@autRVOE))"/>
    <xsl:apply-templates select="@rfcPago" mode="opcional"/>
  </xsl:template>

</xsl:stylesheet>
