<?xml version="1.0" encoding="UTF-8"?>
<!--
  Vexilo XML: the Nómina 1.2 complement's part of a CFDI original string.

  Applied to a whole document it writes, for every nomina12:Nomina node in
  document order, the complement's values as the tax authority's rules for
  the original string order them: each value preceded by "|", white space
  normalised, an optional attribute written only when the node carries it
  (even empty), a required one always (empty when missing).  The result
  therefore starts with "|" ("|1.2|O|2019-..."): the CFDI 3.2 string drops
  that first character before joining it to the fields built by hand.

  cadenaoriginal33.xslt imports this file for the same templates and
  replaces the root template, so the complement is written once, here.

  Nodes are matched by namespace URI, never by prefix: a document may bind
  the payroll namespace to any prefix or make it the default one.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:nomina12="http://www.sat.gob.mx/nomina12">

  <xsl:output method="text" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <xsl:apply-templates select="//nomina12:Nomina"/>
  </xsl:template>

  <!-- An optional attribute: written only when present.  Required ones are
       written inline with concat('|', normalize-space(@Name)), which yields
       the lone separator when the attribute is missing. -->
  <xsl:template match="@*" mode="opcional">|<xsl:value-of select="normalize-space(.)"/></xsl:template>

  <xsl:template match="nomina12:Nomina">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoNomina))"/>
    <xsl:value-of select="concat('|', normalize-space(@FechaPago))"/>
    <xsl:value-of select="concat('|', normalize-space(@FechaInicialPago))"/>
    <xsl:value-of select="concat('|', normalize-space(@FechaFinalPago))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumDiasPagados))"/>
    <xsl:apply-templates select="@TotalPercepciones" mode="opcional"/>
    <xsl:apply-templates select="@TotalDeducciones" mode="opcional"/>
    <xsl:apply-templates select="@TotalOtrosPagos" mode="opcional"/>
    <!-- The children go by kind, not by document order. -->
    <xsl:apply-templates select="nomina12:Emisor"/>
    <xsl:apply-templates select="nomina12:Receptor"/>
    <xsl:apply-templates select="nomina12:Percepciones"/>
    <xsl:apply-templates select="nomina12:Deducciones"/>
    <xsl:apply-templates select="nomina12:OtrosPagos"/>
    <xsl:apply-templates select="nomina12:Incapacidades"/>
  </xsl:template>

  <xsl:template match="nomina12:Emisor">
    <xsl:apply-templates select="@Curp" mode="opcional"/>
    <xsl:apply-templates select="@RegistroPatronal" mode="opcional"/>
    <xsl:apply-templates select="@RfcPatronOrigen" mode="opcional"/>
    <xsl:for-each select="nomina12:EntidadSNCF">
      <xsl:value-of select="concat('|', normalize-space(@OrigenRecurso))"/>
      <xsl:apply-templates select="@MontoRecursoPropio" mode="opcional"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="nomina12:Receptor">
    <xsl:value-of select="concat('|', normalize-space(@Curp))"/>
    <xsl:apply-templates select="@NumSeguridadSocial" mode="opcional"/>
    <xsl:apply-templates select="@FechaInicioRelLaboral" mode="opcional"/>
    <xsl:apply-templates select="@Antigüedad" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoContrato))"/>
    <xsl:apply-templates select="@Sindicalizado" mode="opcional"/>
    <xsl:apply-templates select="@TipoJornada" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoRegimen))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumEmpleado))"/>
    <xsl:apply-templates select="@Departamento" mode="opcional"/>
    <xsl:apply-templates select="@Puesto" mode="opcional"/>
    <xsl:apply-templates select="@RiesgoPuesto" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@PeriodicidadPago))"/>
    <xsl:apply-templates select="@Banco" mode="opcional"/>
    <xsl:apply-templates select="@CuentaBancaria" mode="opcional"/>
    <xsl:apply-templates select="@SalarioBaseCotApor" mode="opcional"/>
    <xsl:apply-templates select="@SalarioDiarioIntegrado" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@ClaveEntFed))"/>
    <xsl:for-each select="nomina12:SubContratacion">
      <xsl:value-of select="concat('|', normalize-space(@RfcLabora))"/>
      <xsl:value-of select="concat('|', normalize-space(@PorcentajeTiempo))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="nomina12:Percepciones">
    <xsl:apply-templates select="@TotalSueldos" mode="opcional"/>
    <xsl:apply-templates select="@TotalSeparacionIndemnizacion" mode="opcional"/>
    <xsl:apply-templates select="@TotalJubilacionPensionRetiro" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@TotalGravado))"/>
    <xsl:value-of select="concat('|', normalize-space(@TotalExento))"/>
    <xsl:for-each select="nomina12:Percepcion">
      <xsl:value-of select="concat('|', normalize-space(@TipoPercepcion))"/>
      <xsl:value-of select="concat('|', normalize-space(@Clave))"/>
      <xsl:value-of select="concat('|', normalize-space(@Concepto))"/>
      <xsl:value-of select="concat('|', normalize-space(@ImporteGravado))"/>
      <xsl:value-of select="concat('|', normalize-space(@ImporteExento))"/>
      <xsl:for-each select="nomina12:AccionesOTitulos">
        <xsl:value-of select="concat('|', normalize-space(@ValorMercado))"/>
        <xsl:value-of select="concat('|', normalize-space(@PrecioAlOtorgarse))"/>
      </xsl:for-each>
      <xsl:for-each select="nomina12:HorasExtra">
        <xsl:value-of select="concat('|', normalize-space(@Dias))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoHoras))"/>
        <xsl:value-of select="concat('|', normalize-space(@HorasExtra))"/>
        <xsl:value-of select="concat('|', normalize-space(@ImportePagado))"/>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:for-each select="nomina12:JubilacionPensionRetiro">
      <xsl:apply-templates select="@TotalUnaExhibicion" mode="opcional"/>
      <xsl:apply-templates select="@TotalParcialidad" mode="opcional"/>
      <xsl:apply-templates select="@MontoDiario" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@IngresoAcumulable))"/>
      <xsl:value-of select="concat('|', normalize-space(@IngresoNoAcumulable))"/>
    </xsl:for-each>
    <xsl:for-each select="nomina12:SeparacionIndemnizacion">
      <xsl:value-of select="concat('|', normalize-space(@TotalPagado))"/>
      <xsl:value-of select="concat('|', normalize-space(@NumAñosServicio))"/>
      <xsl:value-of select="concat('|', normalize-space(@UltimoSueldoMensOrd))"/>
      <xsl:value-of select="concat('|', normalize-space(@IngresoAcumulable))"/>
      <xsl:value-of select="concat('|', normalize-space(@IngresoNoAcumulable))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="nomina12:Deducciones">
    <xsl:apply-templates select="@TotalOtrasDeducciones" mode="opcional"/>
    <xsl:apply-templates select="@TotalImpuestosRetenidos" mode="opcional"/>
    <xsl:for-each select="nomina12:Deduccion">
      <xsl:value-of select="concat('|', normalize-space(@TipoDeduccion))"/>
      <xsl:value-of select="concat('|', normalize-space(@Clave))"/>
      <xsl:value-of select="concat('|', normalize-space(@Concepto))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="nomina12:OtrosPagos">
    <xsl:for-each select="nomina12:OtroPago">
      <xsl:value-of select="concat('|', normalize-space(@TipoOtroPago))"/>
      <xsl:value-of select="concat('|', normalize-space(@Clave))"/>
      <xsl:value-of select="concat('|', normalize-space(@Concepto))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
      <xsl:for-each select="nomina12:SubsidioAlEmpleo">
        <xsl:value-of select="concat('|', normalize-space(@SubsidioCausado))"/>
      </xsl:for-each>
      <xsl:for-each select="nomina12:CompensacionSaldosAFavor">
        <xsl:value-of select="concat('|', normalize-space(@SaldoAFavor))"/>
        <xsl:value-of select="concat('|', normalize-space(@Año))"/>
        <xsl:value-of select="concat('|', normalize-space(@RemanenteSalFav))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="nomina12:Incapacidades">
    <xsl:for-each select="nomina12:Incapacidad">
      <xsl:value-of select="concat('|', normalize-space(@DiasIncapacidad))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoIncapacidad))"/>
      <xsl:apply-templates select="@ImporteMonetario" mode="opcional"/>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
