<?xml version="1.0" encoding="UTF-8"?>
<!--
  Vexilo XML: the complements' part of a CFDI original string (cadena
  original), shared by cadenaoriginal33.xslt and cadenaoriginal40.xslt.

  Each complement is written here once, as the tax authority's rules for the
  original string order its values (Anexo 20 and the complement's own
  rules): each value preceded by "|", white space normalised, an optional
  attribute written only when the node carries it (even empty), a required
  one always (empty when missing).  Child elements go by kind in the order of
  the rules, each kind in document order.

  A voucher stylesheet applies the templates of mode "complemento" to every
  child of cfdi:Complemento and of each concept's cfdi:ComplementoConcepto,
  in document order.  A complement that is known here writes its values.  Any
  other element (the stamp, an unknown complement) goes to XSLT's built-in
  rules, as in the tax authority's stylesheets: it writes the text it holds,
  line breaks and indentation included, and nothing when it holds none (an
  empty stamp, for one).  A voucher stylesheet drops a complement that its
  version's rules do not include by overriding its template with that rule.

  Nodes are matched by namespace URI, never by prefix: a document may bind a
  complement's namespace to any prefix or make it the default one.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:nomina12="http://www.sat.gob.mx/nomina12"
    xmlns:implocal="http://www.sat.gob.mx/implocal"
    xmlns:pago10="http://www.sat.gob.mx/Pagos"
    xmlns:pago20="http://www.sat.gob.mx/Pagos20"
    xmlns:cce11="http://www.sat.gob.mx/ComercioExterior11"
    xmlns:cce20="http://www.sat.gob.mx/ComercioExterior20"
    xmlns:cartaporte="http://www.sat.gob.mx/CartaPorte"
    xmlns:cartaporte20="http://www.sat.gob.mx/CartaPorte20"
    xmlns:cartaporte30="http://www.sat.gob.mx/CartaPorte30"
    xmlns:cartaporte31="http://www.sat.gob.mx/CartaPorte31"
    xmlns:ecc11="http://www.sat.gob.mx/EstadoDeCuentaCombustible"
    xmlns:ecc12="http://www.sat.gob.mx/EstadoDeCuentaCombustible12"
    xmlns:consumodecombustibles="http://www.sat.gob.mx/consumodecombustibles"
    xmlns:consumodecombustibles11="http://www.sat.gob.mx/ConsumoDeCombustibles11"
    xmlns:donat="http://www.sat.gob.mx/donat"
    xmlns:divisas="http://www.sat.gob.mx/divisas"
    xmlns:leyendasFisc="http://www.sat.gob.mx/leyendasFiscales"
    xmlns:pfic="http://www.sat.gob.mx/pfic"
    xmlns:tpe="http://www.sat.gob.mx/TuristaPasajeroExtranjero"
    xmlns:registrofiscal="http://www.sat.gob.mx/registrofiscal"
    xmlns:pagoenespecie="http://www.sat.gob.mx/pagoenespecie"
    xmlns:aerolineas="http://www.sat.gob.mx/aerolineas"
    xmlns:valesdedespensa="http://www.sat.gob.mx/valesdedespensa"
    xmlns:notariospublicos="http://www.sat.gob.mx/notariospublicos"
    xmlns:vehiculousado="http://www.sat.gob.mx/vehiculousado"
    xmlns:ventavehiculos="http://www.sat.gob.mx/ventavehiculos"
    xmlns:servicioparcial="http://www.sat.gob.mx/servicioparcialconstruccion"
    xmlns:decreto="http://www.sat.gob.mx/renovacionysustitucionvehiculos"
    xmlns:destruccion="http://www.sat.gob.mx/certificadodestruccion"
    xmlns:obrasarte="http://www.sat.gob.mx/arteantiguedades"
    xmlns:ine="http://www.sat.gob.mx/ine"
    xmlns:iedu="http://www.sat.gob.mx/iedu"
    xmlns:terceros="http://www.sat.gob.mx/terceros"
    xmlns:detallista="http://www.sat.gob.mx/detallista"
    xmlns:gceh="http://www.sat.gob.mx/GastosHidrocarburos10"
    xmlns:ieeh="http://www.sat.gob.mx/IngresosHidrocarburos10"
    xmlns:hidrocarburospetroliferos="http://www.sat.gob.mx/hidrocarburospetroliferos">

  <!-- The Nómina 1.2 templates and the "opcional" mode for attributes. -->
  <xsl:import href="cadenomina12.xslt"/>

  <xsl:output method="text" encoding="UTF-8" indent="no"/>

  <!-- An optional element's value: written only when the element is there. -->
  <xsl:template match="*" mode="opcional">|<xsl:value-of select="normalize-space(.)"/></xsl:template>

  <!-- Payroll 1.2: the templates of cadenomina12.xslt. -->
  <xsl:template match="nomina12:Nomina" mode="complemento">
    <xsl:apply-templates select="."/>
  </xsl:template>

  <!-- Local taxes 1.0: its version attribute is spelled in small letters. -->
  <xsl:template match="implocal:ImpuestosLocales" mode="complemento">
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

  <!-- Payments 1.0 (CFDI 3.3). -->
  <xsl:template match="pago10:Pagos" mode="complemento">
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

  <!-- Payments 2.0 (CFDI 4.0): the totals, then each payment with its related
       documents (each with its taxes) and then the payment's own taxes. -->
  <xsl:template match="pago20:Pagos" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:for-each select="pago20:Totales">
      <xsl:apply-templates select="@TotalRetencionesIVA" mode="opcional"/>
      <xsl:apply-templates select="@TotalRetencionesISR" mode="opcional"/>
      <xsl:apply-templates select="@TotalRetencionesIEPS" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosBaseIVA16" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosImpuestoIVA16" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosBaseIVA8" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosImpuestoIVA8" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosBaseIVA0" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosImpuestoIVA0" mode="opcional"/>
      <xsl:apply-templates select="@TotalTrasladosBaseIVAExento" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@MontoTotalPagos))"/>
    </xsl:for-each>
    <xsl:for-each select="pago20:Pago">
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
      <xsl:for-each select="pago20:DoctoRelacionado">
        <xsl:value-of select="concat('|', normalize-space(@IdDocumento))"/>
        <xsl:apply-templates select="@Serie" mode="opcional"/>
        <xsl:apply-templates select="@Folio" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@MonedaDR))"/>
        <xsl:apply-templates select="@EquivalenciaDR" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NumParcialidad))"/>
        <xsl:value-of select="concat('|', normalize-space(@ImpSaldoAnt))"/>
        <xsl:value-of select="concat('|', normalize-space(@ImpPagado))"/>
        <xsl:value-of select="concat('|', normalize-space(@ImpSaldoInsoluto))"/>
        <xsl:value-of select="concat('|', normalize-space(@ObjetoImpDR))"/>
        <xsl:for-each select="pago20:ImpuestosDR/pago20:RetencionesDR/pago20:RetencionDR">
          <xsl:value-of select="concat('|', normalize-space(@BaseDR))"/>
          <xsl:value-of select="concat('|', normalize-space(@ImpuestoDR))"/>
          <xsl:value-of select="concat('|', normalize-space(@TipoFactorDR))"/>
          <xsl:value-of select="concat('|', normalize-space(@TasaOCuotaDR))"/>
          <xsl:value-of select="concat('|', normalize-space(@ImporteDR))"/>
        </xsl:for-each>
        <xsl:for-each select="pago20:ImpuestosDR/pago20:TrasladosDR/pago20:TrasladoDR">
          <xsl:value-of select="concat('|', normalize-space(@BaseDR))"/>
          <xsl:value-of select="concat('|', normalize-space(@ImpuestoDR))"/>
          <xsl:value-of select="concat('|', normalize-space(@TipoFactorDR))"/>
          <xsl:apply-templates select="@TasaOCuotaDR" mode="opcional"/>
          <xsl:apply-templates select="@ImporteDR" mode="opcional"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:for-each select="pago20:ImpuestosP">
        <xsl:for-each select="pago20:RetencionesP/pago20:RetencionP">
          <xsl:value-of select="concat('|', normalize-space(@ImpuestoP))"/>
          <xsl:value-of select="concat('|', normalize-space(@ImporteP))"/>
        </xsl:for-each>
        <xsl:for-each select="pago20:TrasladosP/pago20:TrasladoP">
          <xsl:value-of select="concat('|', normalize-space(@BaseP))"/>
          <xsl:value-of select="concat('|', normalize-space(@ImpuestoP))"/>
          <xsl:value-of select="concat('|', normalize-space(@TipoFactorP))"/>
          <xsl:apply-templates select="@TasaOCuotaP" mode="opcional"/>
          <xsl:apply-templates select="@ImporteP" mode="opcional"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Foreign trade 1.1 (CFDI 3.3 and 4.0). -->
  <xsl:template match="cce11:ComercioExterior" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:apply-templates select="@MotivoTraslado" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoOperacion))"/>
    <xsl:apply-templates select="@ClaveDePedimento" mode="opcional"/>
    <xsl:apply-templates select="@CertificadoOrigen" mode="opcional"/>
    <xsl:apply-templates select="@NumCertificadoOrigen" mode="opcional"/>
    <xsl:apply-templates select="@NumeroExportadorConfiable" mode="opcional"/>
    <xsl:apply-templates select="@Incoterm" mode="opcional"/>
    <xsl:apply-templates select="@Subdivision" mode="opcional"/>
    <xsl:apply-templates select="@Observaciones" mode="opcional"/>
    <xsl:apply-templates select="@TipoCambioUSD" mode="opcional"/>
    <xsl:apply-templates select="@TotalUSD" mode="opcional"/>
    <xsl:for-each select="cce11:Emisor">
      <xsl:apply-templates select="@Curp" mode="opcional"/>
      <xsl:apply-templates select="cce11:Domicilio"/>
    </xsl:for-each>
    <xsl:apply-templates select="cce11:Propietario"/>
    <xsl:for-each select="cce11:Receptor">
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="cce11:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cce11:Destinatario">
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="@Nombre" mode="opcional"/>
      <xsl:apply-templates select="cce11:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cce11:Mercancias/cce11:Mercancia">
      <xsl:value-of select="concat('|', normalize-space(@NoIdentificacion))"/>
      <xsl:apply-templates select="@FraccionArancelaria" mode="opcional"/>
      <xsl:apply-templates select="@CantidadAduana" mode="opcional"/>
      <xsl:apply-templates select="@UnidadAduana" mode="opcional"/>
      <xsl:apply-templates select="@ValorUnitarioAduana" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@ValorDolares))"/>
      <xsl:apply-templates select="cce11:DescripcionesEspecificas"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Foreign trade 2.0 (CFDI 4.0). -->
  <xsl:template match="cce20:ComercioExterior" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:apply-templates select="@MotivoTraslado" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@ClaveDePedimento))"/>
    <xsl:value-of select="concat('|', normalize-space(@CertificadoOrigen))"/>
    <xsl:apply-templates select="@NumCertificadoOrigen" mode="opcional"/>
    <xsl:apply-templates select="@NumeroExportadorConfiable" mode="opcional"/>
    <xsl:apply-templates select="@Incoterm" mode="opcional"/>
    <xsl:apply-templates select="@Observaciones" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoCambioUSD))"/>
    <xsl:value-of select="concat('|', normalize-space(@TotalUSD))"/>
    <xsl:for-each select="cce20:Emisor">
      <xsl:apply-templates select="@Curp" mode="opcional"/>
      <xsl:apply-templates select="cce20:Domicilio"/>
    </xsl:for-each>
    <xsl:apply-templates select="cce20:Propietario"/>
    <xsl:for-each select="cce20:Receptor">
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="cce20:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cce20:Destinatario">
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="@Nombre" mode="opcional"/>
      <xsl:apply-templates select="cce20:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cce20:Mercancias/cce20:Mercancia">
      <xsl:value-of select="concat('|', normalize-space(@NoIdentificacion))"/>
      <xsl:apply-templates select="@FraccionArancelaria" mode="opcional"/>
      <xsl:apply-templates select="@CantidadAduana" mode="opcional"/>
      <xsl:apply-templates select="@UnidadAduana" mode="opcional"/>
      <xsl:apply-templates select="@ValorUnitarioAduana" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@ValorDolares))"/>
      <xsl:apply-templates select="cce20:DescripcionesEspecificas"/>
    </xsl:for-each>
  </xsl:template>

  <!-- The parts both versions of foreign trade share. -->
  <xsl:template match="cce11:Domicilio | cce20:Domicilio">
    <xsl:value-of select="concat('|', normalize-space(@Calle))"/>
    <xsl:apply-templates select="@NumeroExterior" mode="opcional"/>
    <xsl:apply-templates select="@NumeroInterior" mode="opcional"/>
    <xsl:apply-templates select="@Colonia" mode="opcional"/>
    <xsl:apply-templates select="@Localidad" mode="opcional"/>
    <xsl:apply-templates select="@Referencia" mode="opcional"/>
    <xsl:apply-templates select="@Municipio" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Estado))"/>
    <xsl:value-of select="concat('|', normalize-space(@Pais))"/>
    <xsl:value-of select="concat('|', normalize-space(@CodigoPostal))"/>
  </xsl:template>

  <xsl:template match="cce11:Propietario | cce20:Propietario">
    <xsl:value-of select="concat('|', normalize-space(@NumRegIdTrib))"/>
    <xsl:value-of select="concat('|', normalize-space(@ResidenciaFiscal))"/>
  </xsl:template>

  <xsl:template match="cce11:DescripcionesEspecificas | cce20:DescripcionesEspecificas">
    <xsl:value-of select="concat('|', normalize-space(@Marca))"/>
    <xsl:apply-templates select="@Modelo" mode="opcional"/>
    <xsl:apply-templates select="@SubModelo" mode="opcional"/>
    <xsl:apply-templates select="@NumeroSerie" mode="opcional"/>
  </xsl:template>

  <!-- Fuel account statement 1.1 (CFDI 3.3). -->
  <xsl:template match="ecc11:EstadoDeCuentaCombustible" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoOperacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumeroDeCuenta))"/>
    <xsl:value-of select="concat('|', normalize-space(@SubTotal))"/>
    <xsl:value-of select="concat('|', normalize-space(@Total))"/>
    <xsl:for-each select="ecc11:Conceptos/ecc11:ConceptoEstadoDeCuentaCombustible">
      <xsl:value-of select="concat('|', normalize-space(@Identificador))"/>
      <xsl:value-of select="concat('|', normalize-space(@Fecha))"/>
      <xsl:value-of select="concat('|', normalize-space(@Rfc))"/>
      <xsl:value-of select="concat('|', normalize-space(@ClaveEstacion))"/>
      <xsl:apply-templates select="@TAR" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
      <xsl:value-of select="concat('|', normalize-space(@NoIdentificacion))"/>
      <xsl:apply-templates select="@Unidad" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NombreCombustible))"/>
      <xsl:value-of select="concat('|', normalize-space(@FolioOperacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@ValorUnitario))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
      <xsl:for-each select="ecc11:Traslados/ecc11:Traslado">
        <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
        <xsl:value-of select="concat('|', normalize-space(@TasaoCuota))"/>
        <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Fuel account statement 1.2. -->
  <xsl:template match="ecc12:EstadoDeCuentaCombustible" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoOperacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumeroDeCuenta))"/>
    <xsl:value-of select="concat('|', normalize-space(@SubTotal))"/>
    <xsl:value-of select="concat('|', normalize-space(@Total))"/>
    <xsl:for-each select="ecc12:Conceptos/ecc12:ConceptoEstadoDeCuentaCombustible">
      <xsl:value-of select="concat('|', normalize-space(@Identificador))"/>
      <xsl:value-of select="concat('|', normalize-space(@Fecha))"/>
      <xsl:value-of select="concat('|', normalize-space(@Rfc))"/>
      <xsl:value-of select="concat('|', normalize-space(@ClaveEstacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoCombustible))"/>
      <xsl:apply-templates select="@Unidad" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NombreCombustible))"/>
      <xsl:value-of select="concat('|', normalize-space(@FolioOperacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@ValorUnitario))"/>
      <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
      <xsl:for-each select="ecc12:Traslados/ecc12:Traslado">
        <xsl:value-of select="concat('|', normalize-space(@Impuesto))"/>
        <xsl:value-of select="concat('|', normalize-space(@TasaOCuota))"/>
        <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Fuel consumption 1.0 (CFDI 3.3). -->
  <xsl:template match="consumodecombustibles:ConsumoDeCombustibles" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@tipoOperacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@numeroDeCuenta))"/>
    <xsl:apply-templates select="@subTotal" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@total))"/>
    <xsl:for-each select="consumodecombustibles:Conceptos/consumodecombustibles:ConceptoConsumoDeCombustibles">
      <xsl:value-of select="concat('|', normalize-space(@identificador))"/>
      <xsl:value-of select="concat('|', normalize-space(@fecha))"/>
      <xsl:value-of select="concat('|', normalize-space(@rfc))"/>
      <xsl:value-of select="concat('|', normalize-space(@claveEstacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@cantidad))"/>
      <xsl:value-of select="concat('|', normalize-space(@nombreCombustible))"/>
      <xsl:value-of select="concat('|', normalize-space(@folioOperacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@valorUnitario))"/>
      <xsl:value-of select="concat('|', normalize-space(@importe))"/>
      <xsl:for-each select="consumodecombustibles:Determinados/consumodecombustibles:Determinado">
        <xsl:value-of select="concat('|', normalize-space(@impuesto))"/>
        <xsl:value-of select="concat('|', normalize-space(@tasa))"/>
        <xsl:value-of select="concat('|', normalize-space(@importe))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Fuel consumption 1.1. -->
  <xsl:template match="consumodecombustibles11:ConsumoDeCombustibles" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@tipoOperacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@numeroDeCuenta))"/>
    <xsl:apply-templates select="@subTotal" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@total))"/>
    <xsl:for-each select="consumodecombustibles11:Conceptos/consumodecombustibles11:ConceptoConsumoDeCombustibles">
      <xsl:value-of select="concat('|', normalize-space(@identificador))"/>
      <xsl:value-of select="concat('|', normalize-space(@fecha))"/>
      <xsl:value-of select="concat('|', normalize-space(@rfc))"/>
      <xsl:value-of select="concat('|', normalize-space(@claveEstacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@tipoCombustible))"/>
      <xsl:value-of select="concat('|', normalize-space(@cantidad))"/>
      <xsl:value-of select="concat('|', normalize-space(@nombreCombustible))"/>
      <xsl:value-of select="concat('|', normalize-space(@folioOperacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@valorUnitario))"/>
      <xsl:value-of select="concat('|', normalize-space(@importe))"/>
      <xsl:for-each select="consumodecombustibles11:Determinados/consumodecombustibles11:Determinado">
        <xsl:value-of select="concat('|', normalize-space(@impuesto))"/>
        <xsl:value-of select="concat('|', normalize-space(@tasaOCuota))"/>
        <xsl:value-of select="concat('|', normalize-space(@importe))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Donees 1.1. -->
  <xsl:template match="donat:Donatarias" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@noAutorizacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@fechaAutorizacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@leyenda))"/>
  </xsl:template>

  <!-- Foreign currency 1.0. -->
  <xsl:template match="divisas:Divisas" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@tipoOperacion))"/>
  </xsl:template>

  <!-- Tax legends 1.0. -->
  <xsl:template match="leyendasFisc:LeyendasFiscales" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:for-each select="leyendasFisc:Leyenda">
      <xsl:apply-templates select="@disposicionFiscal" mode="opcional"/>
      <xsl:apply-templates select="@norma" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@textoLeyenda))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Coordinated individual 1.0. -->
  <xsl:template match="pfic:PFintegranteCoordinado" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@ClaveVehicular))"/>
    <xsl:value-of select="concat('|', normalize-space(@Placa))"/>
    <xsl:apply-templates select="@RFCPF" mode="opcional"/>
  </xsl:template>

  <!-- Foreign tourist or passenger 1.0. -->
  <xsl:template match="tpe:TuristaPasajeroExtranjero" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@fechadeTransito))"/>
    <xsl:value-of select="concat('|', normalize-space(@tipoTransito))"/>
    <xsl:for-each select="tpe:datosTransito">
      <xsl:value-of select="concat('|', normalize-space(@Via))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipoId))"/>
      <xsl:value-of select="concat('|', normalize-space(@NumeroId))"/>
      <xsl:value-of select="concat('|', normalize-space(@Nacionalidad))"/>
      <xsl:value-of select="concat('|', normalize-space(@EmpresaTransporte))"/>
      <xsl:apply-templates select="@IdTransporte" mode="opcional"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Fiscal registry (CFDI registro fiscal) 1.0. -->
  <xsl:template match="registrofiscal:CFDIRegistroFiscal" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@Folio))"/>
  </xsl:template>

  <!-- Payment in kind 1.0. -->
  <xsl:template match="pagoenespecie:PagoEnEspecie" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@CvePIC))"/>
    <xsl:value-of select="concat('|', normalize-space(@FolioSolDon))"/>
    <xsl:value-of select="concat('|', normalize-space(@PzaArtNombre))"/>
    <xsl:value-of select="concat('|', normalize-space(@PzaArtTecn))"/>
    <xsl:value-of select="concat('|', normalize-space(@PzaArtAProd))"/>
    <xsl:value-of select="concat('|', normalize-space(@PzaArtDim))"/>
  </xsl:template>

  <!-- Airlines 1.0. -->
  <xsl:template match="aerolineas:Aerolineas" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TUA))"/>
    <xsl:for-each select="aerolineas:OtrosCargos">
      <xsl:value-of select="concat('|', normalize-space(@TotalCargos))"/>
      <xsl:for-each select="aerolineas:Cargo">
        <xsl:value-of select="concat('|', normalize-space(@CodigoCargo))"/>
        <xsl:value-of select="concat('|', normalize-space(@Importe))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Grocery vouchers 1.0. -->
  <xsl:template match="valesdedespensa:ValesDeDespensa" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@tipoOperacion))"/>
    <xsl:apply-templates select="@registroPatronal" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@numeroDeCuenta))"/>
    <xsl:value-of select="concat('|', normalize-space(@total))"/>
    <xsl:for-each select="valesdedespensa:Conceptos/valesdedespensa:Concepto">
      <xsl:value-of select="concat('|', normalize-space(@identificador))"/>
      <xsl:value-of select="concat('|', normalize-space(@fecha))"/>
      <xsl:value-of select="concat('|', normalize-space(@rfc))"/>
      <xsl:value-of select="concat('|', normalize-space(@curp))"/>
      <xsl:value-of select="concat('|', normalize-space(@nombre))"/>
      <xsl:apply-templates select="@numSeguridadSocial" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@importe))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Notaries public 1.0. -->
  <xsl:template match="notariospublicos:NotariosPublicos" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:for-each select="notariospublicos:DescInmuebles/notariospublicos:DescInmueble">
      <xsl:value-of select="concat('|', normalize-space(@TipoInmueble))"/>
      <xsl:value-of select="concat('|', normalize-space(@Calle))"/>
      <xsl:apply-templates select="@NoExterior" mode="opcional"/>
      <xsl:apply-templates select="@NoInterior" mode="opcional"/>
      <xsl:apply-templates select="@Colonia" mode="opcional"/>
      <xsl:apply-templates select="@Localidad" mode="opcional"/>
      <xsl:apply-templates select="@Referencia" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@Municipio))"/>
      <xsl:value-of select="concat('|', normalize-space(@Estado))"/>
      <xsl:value-of select="concat('|', normalize-space(@Pais))"/>
      <xsl:value-of select="concat('|', normalize-space(@CodigoPostal))"/>
    </xsl:for-each>
    <xsl:for-each select="notariospublicos:DatosOperacion">
      <xsl:value-of select="concat('|', normalize-space(@NumInstrumentoNotarial))"/>
      <xsl:value-of select="concat('|', normalize-space(@FechaInstNotarial))"/>
      <xsl:value-of select="concat('|', normalize-space(@MontoOperacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@Subtotal))"/>
      <xsl:value-of select="concat('|', normalize-space(@IVA))"/>
    </xsl:for-each>
    <xsl:for-each select="notariospublicos:DatosNotario">
      <xsl:value-of select="concat('|', normalize-space(@CURP))"/>
      <xsl:value-of select="concat('|', normalize-space(@NumNotaria))"/>
      <xsl:value-of select="concat('|', normalize-space(@EntidadFederativa))"/>
      <xsl:apply-templates select="@Adscripcion" mode="opcional"/>
    </xsl:for-each>
    <xsl:for-each select="notariospublicos:DatosEnajenante">
      <xsl:value-of select="concat('|', normalize-space(@CoproSocConyugalE))"/>
      <xsl:for-each select="notariospublicos:DatosUnEnajenante">
        <xsl:value-of select="concat('|', normalize-space(@Nombre))"/>
        <xsl:value-of select="concat('|', normalize-space(@ApellidoPaterno))"/>
        <xsl:apply-templates select="@ApellidoMaterno" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@RFC))"/>
        <xsl:value-of select="concat('|', normalize-space(@CURP))"/>
      </xsl:for-each>
      <xsl:apply-templates select="notariospublicos:DatosEnajenantesCopSC/notariospublicos:DatosEnajenanteCopSC"/>
    </xsl:for-each>
    <xsl:for-each select="notariospublicos:DatosAdquiriente">
      <xsl:value-of select="concat('|', normalize-space(@CoproSocConyugalE))"/>
      <xsl:for-each select="notariospublicos:DatosUnAdquiriente">
        <xsl:value-of select="concat('|', normalize-space(@Nombre))"/>
        <xsl:apply-templates select="@ApellidoPaterno" mode="opcional"/>
        <xsl:apply-templates select="@ApellidoMaterno" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@RFC))"/>
        <xsl:apply-templates select="@CURP" mode="opcional"/>
      </xsl:for-each>
      <xsl:apply-templates select="notariospublicos:DatosAdquirientesCopSC/notariospublicos:DatosAdquirienteCopSC"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="notariospublicos:DatosEnajenanteCopSC | notariospublicos:DatosAdquirienteCopSC">
    <xsl:value-of select="concat('|', normalize-space(@Nombre))"/>
    <xsl:apply-templates select="@ApellidoPaterno" mode="opcional"/>
    <xsl:apply-templates select="@ApellidoMaterno" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@RFC))"/>
    <xsl:apply-templates select="@CURP" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Porcentaje))"/>
  </xsl:template>

  <!-- Used vehicle 1.0. -->
  <xsl:template match="vehiculousado:VehiculoUsado" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@montoAdquisicion))"/>
    <xsl:value-of select="concat('|', normalize-space(@montoEnajenacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@claveVehicular))"/>
    <xsl:value-of select="concat('|', normalize-space(@marca))"/>
    <xsl:value-of select="concat('|', normalize-space(@tipo))"/>
    <xsl:value-of select="concat('|', normalize-space(@modelo))"/>
    <xsl:apply-templates select="@numeroMotor" mode="opcional"/>
    <xsl:apply-templates select="@numeroSerie" mode="opcional"/>
    <xsl:apply-templates select="@NIV" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@valor))"/>
    <xsl:apply-templates select="vehiculousado:InformacionAduanera"/>
  </xsl:template>

  <!-- Vehicle sales 1.1, a concept's complement: the vehicle number only from version 1.1 on. -->
  <xsl:template match="ventavehiculos:VentaVehiculos" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@ClaveVehicular))"/>
    <xsl:if test="@version = '1.1'">
      <xsl:value-of select="concat('|', normalize-space(@Niv))"/>
    </xsl:if>
    <xsl:apply-templates select=".//ventavehiculos:InformacionAduanera"/>
  </xsl:template>

  <!-- Customs data of used vehicles, vehicle sales and third parties. -->
  <xsl:template match="vehiculousado:InformacionAduanera
                     | ventavehiculos:InformacionAduanera
                     | terceros:InformacionAduanera">
    <xsl:value-of select="concat('|', normalize-space(@numero))"/>
    <xsl:value-of select="concat('|', normalize-space(@fecha))"/>
    <xsl:apply-templates select="@aduana" mode="opcional"/>
  </xsl:template>

  <!-- Partial construction services 1.0. -->
  <xsl:template match="servicioparcial:parcialesconstruccion" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumPerLicoAut))"/>
    <xsl:for-each select="servicioparcial:Inmueble">
      <xsl:value-of select="concat('|', normalize-space(@Calle))"/>
      <xsl:apply-templates select="@NoExterior" mode="opcional"/>
      <xsl:apply-templates select="@NoInterior" mode="opcional"/>
      <xsl:apply-templates select="@Colonia" mode="opcional"/>
      <xsl:apply-templates select="@Localidad" mode="opcional"/>
      <xsl:apply-templates select="@Referencia" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@Municipio))"/>
      <xsl:value-of select="concat('|', normalize-space(@Estado))"/>
      <xsl:value-of select="concat('|', normalize-space(@CodigoPostal))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Vehicle renewal and replacement decree 1.0. -->
  <xsl:template match="decreto:renovacionysustitucionvehiculos" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoDeDecreto))"/>
    <xsl:for-each select="decreto:DecretoRenovVehicular">
      <xsl:value-of select="concat('|', normalize-space(@VehEnaj))"/>
      <xsl:for-each select="decreto:VehiculosUsadosEnajenadoPermAlFab">
        <xsl:value-of select="concat('|', normalize-space(@PrecioVehUsado))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoVeh))"/>
        <xsl:value-of select="concat('|', normalize-space(@Marca))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipooClase))"/>
        <xsl:value-of select="concat('|', normalize-space(@Año))"/>
        <xsl:apply-templates select="@Modelo" mode="opcional"/>
        <xsl:apply-templates select="@NIV" mode="opcional"/>
        <xsl:apply-templates select="@NumSerie" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPlacas))"/>
        <xsl:apply-templates select="@NumMotor" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NumFolTarjCir))"/>
        <xsl:apply-templates select="@NumPedIm" mode="opcional"/>
        <xsl:apply-templates select="@Aduana" mode="opcional"/>
        <xsl:apply-templates select="@FechaRegulVeh" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@Foliofiscal))"/>
      </xsl:for-each>
      <xsl:apply-templates select="decreto:VehiculoNuvoSemEnajenadoFabAlPerm"/>
    </xsl:for-each>
    <xsl:for-each select="decreto:DecretoSustitVehicular">
      <xsl:value-of select="concat('|', normalize-space(@VehEnaj))"/>
      <xsl:for-each select="decreto:VehiculoUsadoEnajenadoPermAlFab">
        <xsl:value-of select="concat('|', normalize-space(@PrecioVehUsado))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoVeh))"/>
        <xsl:value-of select="concat('|', normalize-space(@Marca))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipooClase))"/>
        <xsl:value-of select="concat('|', normalize-space(@Año))"/>
        <xsl:apply-templates select="@Modelo" mode="opcional"/>
        <xsl:apply-templates select="@NIV" mode="opcional"/>
        <xsl:apply-templates select="@NumSerie" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPlacas))"/>
        <xsl:apply-templates select="@NumMotor" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NumFolTarjCir))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumFolAvisoint))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPedIm))"/>
        <xsl:value-of select="concat('|', normalize-space(@Aduana))"/>
        <xsl:value-of select="concat('|', normalize-space(@FechaRegulVeh))"/>
        <xsl:value-of select="concat('|', normalize-space(@Foliofiscal))"/>
      </xsl:for-each>
      <xsl:apply-templates select="decreto:VehiculoNuvoSemEnajenadoFabAlPerm"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="decreto:VehiculoNuvoSemEnajenadoFabAlPerm">
    <xsl:value-of select="concat('|', normalize-space(@Año))"/>
    <xsl:apply-templates select="@Modelo" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@NumPlacas))"/>
    <xsl:apply-templates select="@RFC" mode="opcional"/>
  </xsl:template>

  <!-- Destruction certificate 1.0. -->
  <xsl:template match="destruccion:certificadodedestruccion" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@Serie))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumFolDesVeh))"/>
    <xsl:for-each select="destruccion:VehiculoDestruido">
      <xsl:value-of select="concat('|', normalize-space(@Marca))"/>
      <xsl:value-of select="concat('|', normalize-space(@TipooClase))"/>
      <xsl:value-of select="concat('|', normalize-space(@Año))"/>
      <xsl:apply-templates select="@Modelo" mode="opcional"/>
      <xsl:apply-templates select="@NIV" mode="opcional"/>
      <xsl:apply-templates select="@NumSerie" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NumPlacas))"/>
      <xsl:apply-templates select="@NumMotor" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NumFolTarjCir))"/>
    </xsl:for-each>
    <xsl:for-each select="destruccion:InformacionAduanera">
      <xsl:value-of select="concat('|', normalize-space(@NumPedImp))"/>
      <xsl:value-of select="concat('|', normalize-space(@Fecha))"/>
      <xsl:value-of select="concat('|', normalize-space(@Aduana))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Works of art and antiques 1.0. -->
  <xsl:template match="obrasarte:obrasarteantiguedades" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoBien))"/>
    <xsl:apply-templates select="@OtrosTipoBien" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@TituloAdquirido))"/>
    <xsl:apply-templates select="@OtrosTituloAdquirido" mode="opcional"/>
    <xsl:apply-templates select="@Subtotal" mode="opcional"/>
    <xsl:apply-templates select="@IVA" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@FechaAdquisicion))"/>
    <xsl:value-of select="concat('|', normalize-space(@CaracterísticasDeObraoPieza))"/>
  </xsl:template>

  <!-- Electoral (INE) 1.1. -->
  <xsl:template match="ine:INE" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoProceso))"/>
    <xsl:apply-templates select="@TipoComite" mode="opcional"/>
    <xsl:apply-templates select="@IdContabilidad" mode="opcional"/>
    <xsl:for-each select="ine:Entidad">
      <xsl:value-of select="concat('|', normalize-space(@ClaveEntidad))"/>
      <xsl:apply-templates select="@Ambito" mode="opcional"/>
      <xsl:for-each select="ine:Contabilidad">
        <xsl:value-of select="concat('|', normalize-space(@IdContabilidad))"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Private schools 1.0, a concept's complement. -->
  <xsl:template match="iedu:instEducativas" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@nombreAlumno))"/>
    <xsl:value-of select="concat('|', normalize-space(@CURP))"/>
    <xsl:value-of select="concat('|', normalize-space(@nivelEducativo))"/>
    <xsl:value-of select="concat('|', normalize-space(@autRVOE))"/>
    <xsl:apply-templates select="@rfcPago" mode="opcional"/>
  </xsl:template>

  <!-- On behalf of third parties 1.1 (CFDI 3.3), a concept's complement:
       fiscal data, customs data and taxes at any depth. -->
  <xsl:template match="terceros:PorCuentadeTerceros" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@version))"/>
    <xsl:value-of select="concat('|', normalize-space(@rfc))"/>
    <xsl:apply-templates select="@nombre" mode="opcional"/>
    <xsl:for-each select=".//terceros:InformacionFiscalTercero">
      <xsl:value-of select="concat('|', normalize-space(@calle))"/>
      <xsl:apply-templates select="@noExterior" mode="opcional"/>
      <xsl:apply-templates select="@noInterior" mode="opcional"/>
      <xsl:apply-templates select="@colonia" mode="opcional"/>
      <xsl:apply-templates select="@localidad" mode="opcional"/>
      <xsl:apply-templates select="@referencia" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@municipio))"/>
      <xsl:value-of select="concat('|', normalize-space(@estado))"/>
      <xsl:value-of select="concat('|', normalize-space(@pais))"/>
      <xsl:value-of select="concat('|', normalize-space(@codigoPostal))"/>
    </xsl:for-each>
    <xsl:apply-templates select=".//terceros:InformacionAduanera"/>
    <xsl:for-each select="terceros:CuentaPredial">
      <xsl:value-of select="concat('|', normalize-space(@numero))"/>
    </xsl:for-each>
    <xsl:for-each select=".//terceros:Retenciones/terceros:Retencion">
      <xsl:value-of select="concat('|', normalize-space(@impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@importe))"/>
    </xsl:for-each>
    <xsl:for-each select=".//terceros:Traslados/terceros:Traslado">
      <xsl:value-of select="concat('|', normalize-space(@impuesto))"/>
      <xsl:value-of select="concat('|', normalize-space(@tasa))"/>
      <xsl:value-of select="concat('|', normalize-space(@importe))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Retail (detallista): values of child elements, not attributes; a path
       met more than once gives its first node. -->
  <xsl:template match="detallista:detallista" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@documentStructureVersion))"/>
    <xsl:for-each select="detallista:orderIdentification/detallista:referenceIdentification">
      <xsl:value-of select="concat('|', normalize-space(.))"/>
    </xsl:for-each>
    <xsl:apply-templates select="(detallista:orderIdentification/detallista:ReferenceDate)[1]" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(detallista:buyer/detallista:gln))"/>
    <xsl:value-of select="concat('|', normalize-space(detallista:seller/detallista:gln))"/>
    <xsl:value-of select="concat('|', normalize-space(detallista:seller/detallista:alternatePartyIdentification))"/>
    <xsl:value-of select="concat('|', normalize-space(detallista:totalAmount/detallista:Amount))"/>
    <xsl:for-each select="detallista:TotalAllowanceCharge/detallista:specialServicesType">
      <xsl:value-of select="concat('|', normalize-space(.))"/>
    </xsl:for-each>
    <xsl:for-each select="detallista:TotalAllowanceCharge/detallista:Amount">
      <xsl:value-of select="concat('|', normalize-space(.))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Hydrocarbon expenses 1.0. -->
  <xsl:template match="gceh:GastosHidrocarburos" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumeroContrato))"/>
    <xsl:apply-templates select="@AreaContractual" mode="opcional"/>
    <xsl:for-each select="gceh:Erogacion">
      <xsl:value-of select="concat('|', normalize-space(@TipoErogacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@MontocuErogacion))"/>
      <xsl:value-of select="concat('|', normalize-space(@Porcentaje))"/>
      <xsl:for-each select="gceh:DocumentoRelacionado">
        <xsl:value-of select="concat('|', normalize-space(@OrigenErogacion))"/>
        <xsl:apply-templates select="@FolioFiscalVinculado" mode="opcional"/>
        <xsl:apply-templates select="@RFCProveedor" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@MontoTotalIVA))"/>
        <xsl:apply-templates select="@MontoRetencionISR" mode="opcional"/>
        <xsl:apply-templates select="@MontoRetencionIVA" mode="opcional"/>
        <xsl:apply-templates select="@MontoRetencionOtrosImpuestos" mode="opcional"/>
        <xsl:apply-templates select="@NumeroPedimentoVinculado" mode="opcional"/>
        <xsl:apply-templates select="@ClavePedimentoVinculado" mode="opcional"/>
        <xsl:apply-templates select="@ClavePagoPedimentoVinculado" mode="opcional"/>
        <xsl:apply-templates select="@MontoIVAPedimento" mode="opcional"/>
        <xsl:apply-templates select="@OtrosImpuestosPagadosPedimento" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@FechaFolioFiscalVinculado))"/>
        <xsl:value-of select="concat('|', normalize-space(@Mes))"/>
        <xsl:value-of select="concat('|', normalize-space(@MontoTotalErogaciones))"/>
      </xsl:for-each>
      <xsl:for-each select="gceh:Actividades">
        <xsl:apply-templates select="@ActividadRelacionada" mode="opcional"/>
        <xsl:for-each select="gceh:SubActividades">
          <xsl:apply-templates select="@SubActividadRelacionada" mode="opcional"/>
          <xsl:for-each select="gceh:Tareas">
            <xsl:apply-templates select="@TareaRelacionada" mode="opcional"/>
          </xsl:for-each>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:for-each select="gceh:CentroCostos">
        <xsl:apply-templates select="@Campo" mode="opcional"/>
        <xsl:for-each select="gceh:Yacimientos">
          <xsl:apply-templates select="@Yacimiento" mode="opcional"/>
          <xsl:for-each select="gceh:Pozos">
            <xsl:apply-templates select="@Pozo" mode="opcional"/>
          </xsl:for-each>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- Hydrocarbon income 1.0. -->
  <xsl:template match="ieeh:IngresosHidrocarburos" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumeroContrato))"/>
    <xsl:value-of select="concat('|', normalize-space(@ContraprestacionPagadaOperador))"/>
    <xsl:value-of select="concat('|', normalize-space(@Porcentaje))"/>
    <xsl:for-each select="ieeh:DocumentoRelacionado">
      <xsl:value-of select="concat('|', normalize-space(@FolioFiscalVinculado))"/>
      <xsl:value-of select="concat('|', normalize-space(@FechaFolioFiscalVinculado))"/>
      <xsl:value-of select="concat('|', normalize-space(@Mes))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Hydrocarbons and petroleum products 1.0 (CFDI 4.0). -->
  <xsl:template match="hidrocarburospetroliferos:HidroYPetro" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TipoPermiso))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumeroPermiso))"/>
    <xsl:value-of select="concat('|', normalize-space(@ClaveHYP))"/>
    <xsl:value-of select="concat('|', normalize-space(@SubProductoHYP))"/>
  </xsl:template>


  <!-- Carta Porte 1.0 (CFDI 3.3). -->
  <xsl:template match="cartaporte:CartaPorte" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TranspInternac))"/>
    <xsl:apply-templates select="@EntradaSalidaMerc" mode="opcional"/>
    <xsl:apply-templates select="@ViaEntradaSalida" mode="opcional"/>
    <xsl:apply-templates select="@TotalDistRec" mode="opcional"/>
    <xsl:for-each select="cartaporte:Ubicaciones/cartaporte:Ubicacion">
      <xsl:apply-templates select="@TipoEstacion" mode="opcional"/>
      <xsl:apply-templates select="@DistanciaRecorrida" mode="opcional"/>
      <xsl:for-each select="cartaporte:Origen">
        <xsl:apply-templates select="@IDOrigen" mode="opcional"/>
        <xsl:apply-templates select="@RFCRemitente" mode="opcional"/>
        <xsl:apply-templates select="@NombreRemitente" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
        <xsl:apply-templates select="@NumEstacion" mode="opcional"/>
        <xsl:apply-templates select="@NombreEstacion" mode="opcional"/>
        <xsl:apply-templates select="@NavegacionTrafico" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@FechaHoraSalida))"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:Destino">
        <xsl:apply-templates select="@IDDestino" mode="opcional"/>
        <xsl:apply-templates select="@RFCDestinatario" mode="opcional"/>
        <xsl:apply-templates select="@NombreDestinatario" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
        <xsl:apply-templates select="@NumEstacion" mode="opcional"/>
        <xsl:apply-templates select="@NombreEstacion" mode="opcional"/>
        <xsl:apply-templates select="@NavegacionTrafico" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@FechaHoraProgLlegada))"/>
      </xsl:for-each>
      <xsl:apply-templates select="cartaporte:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cartaporte:Mercancias">
      <xsl:apply-templates select="@PesoBrutoTotal" mode="opcional"/>
      <xsl:apply-templates select="@UnidadPeso" mode="opcional"/>
      <xsl:apply-templates select="@PesoNetoTotal" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NumTotalMercancias))"/>
      <xsl:apply-templates select="@CargoPorTasacion" mode="opcional"/>
      <xsl:for-each select="cartaporte:Mercancia">
        <xsl:apply-templates select="@BienesTransp" mode="opcional"/>
        <xsl:apply-templates select="@ClaveSTCC" mode="opcional"/>
        <xsl:apply-templates select="@Descripcion" mode="opcional"/>
        <xsl:apply-templates select="@Cantidad" mode="opcional"/>
        <xsl:apply-templates select="@ClaveUnidad" mode="opcional"/>
        <xsl:apply-templates select="@Unidad" mode="opcional"/>
        <xsl:apply-templates select="@Dimensiones" mode="opcional"/>
        <xsl:apply-templates select="@MaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@CveMaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@Embalaje" mode="opcional"/>
        <xsl:apply-templates select="@DescripEmbalaje" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@PesoEnKg))"/>
        <xsl:apply-templates select="@ValorMercancia" mode="opcional"/>
        <xsl:apply-templates select="@Moneda" mode="opcional"/>
        <xsl:apply-templates select="@FraccionArancelaria" mode="opcional"/>
        <xsl:apply-templates select="@UUIDComercioExt" mode="opcional"/>
        <xsl:apply-templates select="cartaporte:CantidadTransporta"/>
        <xsl:for-each select="cartaporte:DetalleMercancia">
          <xsl:value-of select="concat('|', normalize-space(@UnidadPeso))"/>
          <xsl:value-of select="concat('|', normalize-space(@PesoBruto))"/>
          <xsl:value-of select="concat('|', normalize-space(@PesoNeto))"/>
          <xsl:value-of select="concat('|', normalize-space(@PesoTara))"/>
          <xsl:apply-templates select="@NumPiezas" mode="opcional"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:AutotransporteFederal">
        <xsl:value-of select="concat('|', normalize-space(@PermSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPermisoSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@NombreAseg))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPolizaSeguro))"/>
        <xsl:for-each select="cartaporte:IdentificacionVehicular">
          <xsl:value-of select="concat('|', normalize-space(@ConfigVehicular))"/>
          <xsl:value-of select="concat('|', normalize-space(@PlacaVM))"/>
          <xsl:value-of select="concat('|', normalize-space(@AnioModeloVM))"/>
        </xsl:for-each>
        <xsl:apply-templates select="cartaporte:Remolques/cartaporte:Remolque"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:TransporteMaritimo">
        <xsl:apply-templates select="@PermSCT" mode="opcional"/>
        <xsl:apply-templates select="@NumPermisoSCT" mode="opcional"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoEmbarcacion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Matricula))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumeroOMI))"/>
        <xsl:apply-templates select="@AnioEmbarcacion" mode="opcional"/>
        <xsl:apply-templates select="@NombreEmbarc" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NacionalidadEmbarc))"/>
        <xsl:value-of select="concat('|', normalize-space(@UnidadesDeArqBruto))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoCarga))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumCertITC))"/>
        <xsl:apply-templates select="@Eslora" mode="opcional"/>
        <xsl:apply-templates select="@Manga" mode="opcional"/>
        <xsl:apply-templates select="@Calado" mode="opcional"/>
        <xsl:apply-templates select="@LineaNaviera" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NombreAgenteNaviero))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumAutorizacionNaviero))"/>
        <xsl:apply-templates select="@NumViaje" mode="opcional"/>
        <xsl:apply-templates select="@NumConocEmbarc" mode="opcional"/>
        <xsl:for-each select="cartaporte:Contenedor">
          <xsl:value-of select="concat('|', normalize-space(@MatriculaContenedor))"/>
          <xsl:value-of select="concat('|', normalize-space(@TipoContenedor))"/>
          <xsl:apply-templates select="@NumPrecinto" mode="opcional"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:TransporteAereo">
        <xsl:value-of select="concat('|', normalize-space(@PermSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPermisoSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@MatriculaAeronave))"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NumeroGuia))"/>
        <xsl:apply-templates select="@LugarContrato" mode="opcional"/>
        <xsl:apply-templates select="@RFCTransportista" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@CodigoTransportista))"/>
        <xsl:apply-templates select="@NumRegIdTribTranspor" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscalTranspor" mode="opcional"/>
        <xsl:apply-templates select="@NombreTransportista" mode="opcional"/>
        <xsl:apply-templates select="@RFCEmbarcador" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTribEmbarc" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscalEmbarc" mode="opcional"/>
        <xsl:apply-templates select="@NombreEmbarcador" mode="opcional"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:TransporteFerroviario">
        <xsl:value-of select="concat('|', normalize-space(@TipoDeServicio))"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:apply-templates select="@Concesionario" mode="opcional"/>
        <xsl:apply-templates select="cartaporte:DerechosDePaso"/>
        <xsl:for-each select="cartaporte:Carro">
          <xsl:value-of select="concat('|', normalize-space(@TipoCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@MatriculaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@GuiaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@ToneladasNetasCarro))"/>
          <xsl:apply-templates select="cartaporte:Contenedor"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:for-each select="cartaporte:FiguraTransporte">
      <xsl:value-of select="concat('|', normalize-space(@CveTransporte))"/>
      <xsl:for-each select="cartaporte:Operadores/cartaporte:Operador">
        <xsl:apply-templates select="@RFCOperador" mode="opcional"/>
        <xsl:apply-templates select="@NumLicencia" mode="opcional"/>
        <xsl:apply-templates select="@NombreOperador" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTribOperador" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscalOperador" mode="opcional"/>
        <xsl:apply-templates select="cartaporte:Domicilio"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:Propietario">
        <xsl:apply-templates select="@RFCPropietario" mode="opcional"/>
        <xsl:apply-templates select="@NombrePropietario" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTribPropietario" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscalPropietario" mode="opcional"/>
        <xsl:apply-templates select="cartaporte:Domicilio"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:Arrendatario">
        <xsl:apply-templates select="@RFCArrendatario" mode="opcional"/>
        <xsl:apply-templates select="@NombreArrendatario" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTribArrendatario" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscalArrendatario" mode="opcional"/>
        <xsl:apply-templates select="cartaporte:Domicilio"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte:Notificado">
        <xsl:apply-templates select="@RFCNotificado" mode="opcional"/>
        <xsl:apply-templates select="@NombreNotificado" mode="opcional"/>
        <xsl:apply-templates select="@NumRegIdTribNotificado" mode="opcional"/>
        <xsl:apply-templates select="@ResidenciaFiscalNotificado" mode="opcional"/>
        <xsl:apply-templates select="cartaporte:Domicilio"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <!-- In Carta Porte 1.0 the street of an address is required. -->
  <xsl:template match="cartaporte:Domicilio">
    <xsl:value-of select="concat('|', normalize-space(@Calle))"/>
    <xsl:apply-templates select="@NumeroExterior" mode="opcional"/>
    <xsl:apply-templates select="@NumeroInterior" mode="opcional"/>
    <xsl:apply-templates select="@Colonia" mode="opcional"/>
    <xsl:apply-templates select="@Localidad" mode="opcional"/>
    <xsl:apply-templates select="@Referencia" mode="opcional"/>
    <xsl:apply-templates select="@Municipio" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Estado))"/>
    <xsl:value-of select="concat('|', normalize-space(@Pais))"/>
    <xsl:value-of select="concat('|', normalize-space(@CodigoPostal))"/>
  </xsl:template>


  <!-- Carta Porte 2.0 (CFDI 3.3 and 4.0). -->
  <xsl:template match="cartaporte20:CartaPorte" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@TranspInternac))"/>
    <xsl:apply-templates select="@EntradaSalidaMerc" mode="opcional"/>
    <xsl:apply-templates select="@PaisOrigenDestino" mode="opcional"/>
    <xsl:apply-templates select="@ViaEntradaSalida" mode="opcional"/>
    <xsl:apply-templates select="@TotalDistRec" mode="opcional"/>
    <xsl:for-each select="cartaporte20:Ubicaciones/cartaporte20:Ubicacion">
      <xsl:value-of select="concat('|', normalize-space(@TipoUbicacion))"/>
      <xsl:apply-templates select="@IDUbicacion" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@RFCRemitenteDestinatario))"/>
      <xsl:apply-templates select="@NombreRemitenteDestinatario" mode="opcional"/>
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
      <xsl:apply-templates select="@NumEstacion" mode="opcional"/>
      <xsl:apply-templates select="@NombreEstacion" mode="opcional"/>
      <xsl:apply-templates select="@NavegacionTrafico" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@FechaHoraSalidaLlegada))"/>
      <xsl:apply-templates select="@TipoEstacion" mode="opcional"/>
      <xsl:apply-templates select="@DistanciaRecorrida" mode="opcional"/>
      <xsl:apply-templates select="cartaporte20:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cartaporte20:Mercancias">
      <xsl:value-of select="concat('|', normalize-space(@PesoBrutoTotal))"/>
      <xsl:value-of select="concat('|', normalize-space(@UnidadPeso))"/>
      <xsl:apply-templates select="@PesoNetoTotal" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NumTotalMercancias))"/>
      <xsl:apply-templates select="@CargoPorTasacion" mode="opcional"/>
      <xsl:for-each select="cartaporte20:Mercancia">
        <xsl:value-of select="concat('|', normalize-space(@BienesTransp))"/>
        <xsl:apply-templates select="@ClaveSTCC" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@Descripcion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
        <xsl:value-of select="concat('|', normalize-space(@ClaveUnidad))"/>
        <xsl:apply-templates select="@Unidad" mode="opcional"/>
        <xsl:apply-templates select="@Dimensiones" mode="opcional"/>
        <xsl:apply-templates select="@MaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@CveMaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@Embalaje" mode="opcional"/>
        <xsl:apply-templates select="@DescripEmbalaje" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@PesoEnKg))"/>
        <xsl:apply-templates select="@ValorMercancia" mode="opcional"/>
        <xsl:apply-templates select="@Moneda" mode="opcional"/>
        <xsl:apply-templates select="@FraccionArancelaria" mode="opcional"/>
        <xsl:apply-templates select="@UUIDComercioExt" mode="opcional"/>
        <xsl:for-each select="cartaporte20:Pedimentos">
          <xsl:value-of select="concat('|', normalize-space(@Pedimento))"/>
        </xsl:for-each>
        <xsl:apply-templates select="cartaporte20:GuiasIdentificacion"/>
        <xsl:apply-templates select="cartaporte20:CantidadTransporta"/>
        <xsl:apply-templates select="cartaporte20:DetalleMercancia"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte20:Autotransporte">
        <xsl:value-of select="concat('|', normalize-space(@PermSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPermisoSCT))"/>
        <xsl:for-each select="cartaporte20:IdentificacionVehicular">
          <xsl:value-of select="concat('|', normalize-space(@ConfigVehicular))"/>
          <xsl:value-of select="concat('|', normalize-space(@PlacaVM))"/>
          <xsl:value-of select="concat('|', normalize-space(@AnioModeloVM))"/>
        </xsl:for-each>
        <xsl:apply-templates select="cartaporte20:Seguros"/>
        <xsl:apply-templates select="cartaporte20:Remolques/cartaporte20:Remolque"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte20:TransporteMaritimo">
        <xsl:apply-templates select="@PermSCT" mode="opcional"/>
        <xsl:apply-templates select="@NumPermisoSCT" mode="opcional"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoEmbarcacion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Matricula))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumeroOMI))"/>
        <xsl:apply-templates select="@AnioEmbarcacion" mode="opcional"/>
        <xsl:apply-templates select="@NombreEmbarc" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NacionalidadEmbarc))"/>
        <xsl:value-of select="concat('|', normalize-space(@UnidadesDeArqBruto))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoCarga))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumCertITC))"/>
        <xsl:apply-templates select="@Eslora" mode="opcional"/>
        <xsl:apply-templates select="@Manga" mode="opcional"/>
        <xsl:apply-templates select="@Calado" mode="opcional"/>
        <xsl:apply-templates select="@LineaNaviera" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NombreAgenteNaviero))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumAutorizacionNaviero))"/>
        <xsl:apply-templates select="@NumViaje" mode="opcional"/>
        <xsl:apply-templates select="@NumConocEmbarc" mode="opcional"/>
        <xsl:for-each select="cartaporte20:Contenedor">
          <xsl:value-of select="concat('|', normalize-space(@MatriculaContenedor))"/>
          <xsl:value-of select="concat('|', normalize-space(@TipoContenedor))"/>
          <xsl:apply-templates select="@NumPrecinto" mode="opcional"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:apply-templates select="cartaporte20:TransporteAereo"/>
      <xsl:for-each select="cartaporte20:TransporteFerroviario">
        <xsl:value-of select="concat('|', normalize-space(@TipoDeServicio))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoDeTrafico))"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:apply-templates select="cartaporte20:DerechosDePaso"/>
        <xsl:for-each select="cartaporte20:Carro">
          <xsl:value-of select="concat('|', normalize-space(@TipoCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@MatriculaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@GuiaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@ToneladasNetasCarro))"/>
          <xsl:apply-templates select="cartaporte20:Contenedor"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:for-each select="cartaporte20:FiguraTransporte/cartaporte20:TiposFigura">
      <xsl:value-of select="concat('|', normalize-space(@TipoFigura))"/>
      <xsl:apply-templates select="@RFCFigura" mode="opcional"/>
      <xsl:apply-templates select="@NumLicencia" mode="opcional"/>
      <xsl:apply-templates select="@NombreFigura" mode="opcional"/>
      <xsl:apply-templates select="@NumRegIdTribFigura" mode="opcional"/>
      <xsl:apply-templates select="@ResidenciaFiscalFigura" mode="opcional"/>
      <xsl:apply-templates select="cartaporte20:PartesTransporte"/>
      <xsl:apply-templates select="cartaporte20:Domicilio"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Carta Porte 3.0 (CFDI 4.0). -->
  <xsl:template match="cartaporte30:CartaPorte" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@IdCCP))"/>
    <xsl:value-of select="concat('|', normalize-space(@TranspInternac))"/>
    <xsl:apply-templates select="@RegimenAduanero" mode="opcional"/>
    <xsl:apply-templates select="@EntradaSalidaMerc" mode="opcional"/>
    <xsl:apply-templates select="@PaisOrigenDestino" mode="opcional"/>
    <xsl:apply-templates select="@ViaEntradaSalida" mode="opcional"/>
    <xsl:apply-templates select="@TotalDistRec" mode="opcional"/>
    <xsl:apply-templates select="@RegistroISTMO" mode="opcional"/>
    <xsl:apply-templates select="@UbicacionPoloOrigen" mode="opcional"/>
    <xsl:apply-templates select="@UbicacionPoloDestino" mode="opcional"/>
    <xsl:for-each select="cartaporte30:Ubicaciones/cartaporte30:Ubicacion">
      <xsl:value-of select="concat('|', normalize-space(@TipoUbicacion))"/>
      <xsl:apply-templates select="@IDUbicacion" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@RFCRemitenteDestinatario))"/>
      <xsl:apply-templates select="@NombreRemitenteDestinatario" mode="opcional"/>
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
      <xsl:apply-templates select="@NumEstacion" mode="opcional"/>
      <xsl:apply-templates select="@NombreEstacion" mode="opcional"/>
      <xsl:apply-templates select="@NavegacionTrafico" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@FechaHoraSalidaLlegada))"/>
      <xsl:apply-templates select="@TipoEstacion" mode="opcional"/>
      <xsl:apply-templates select="@DistanciaRecorrida" mode="opcional"/>
      <xsl:apply-templates select="cartaporte30:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cartaporte30:Mercancias">
      <xsl:value-of select="concat('|', normalize-space(@PesoBrutoTotal))"/>
      <xsl:value-of select="concat('|', normalize-space(@UnidadPeso))"/>
      <xsl:apply-templates select="@PesoNetoTotal" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NumTotalMercancias))"/>
      <xsl:apply-templates select="@CargoPorTasacion" mode="opcional"/>
      <xsl:apply-templates select="@LogisticaInversaRecoleccionDevolucion" mode="opcional"/>
      <xsl:for-each select="cartaporte30:Mercancia">
        <xsl:value-of select="concat('|', normalize-space(@BienesTransp))"/>
        <xsl:apply-templates select="@ClaveSTCC" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@Descripcion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
        <xsl:value-of select="concat('|', normalize-space(@ClaveUnidad))"/>
        <xsl:apply-templates select="@Unidad" mode="opcional"/>
        <xsl:apply-templates select="@Dimensiones" mode="opcional"/>
        <xsl:apply-templates select="@MaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@CveMaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@Embalaje" mode="opcional"/>
        <xsl:apply-templates select="@DescripEmbalaje" mode="opcional"/>
        <xsl:apply-templates select="@SectorCOFEPRIS" mode="opcional"/>
        <xsl:apply-templates select="@NombreIngredienteActivo" mode="opcional"/>
        <xsl:apply-templates select="@NomQuimico" mode="opcional"/>
        <xsl:apply-templates select="@DenominacionGenericaProd" mode="opcional"/>
        <xsl:apply-templates select="@DenominacionDistintivaProd" mode="opcional"/>
        <xsl:apply-templates select="@Fabricante" mode="opcional"/>
        <xsl:apply-templates select="@FechaCaducidad" mode="opcional"/>
        <xsl:apply-templates select="@LoteMedicamento" mode="opcional"/>
        <xsl:apply-templates select="@FormaFarmaceutica" mode="opcional"/>
        <xsl:apply-templates select="@CondicionesEspTransp" mode="opcional"/>
        <xsl:apply-templates select="@RegistroSanitarioFolioAutorizacion" mode="opcional"/>
        <xsl:apply-templates select="@PermisoImportacion" mode="opcional"/>
        <xsl:apply-templates select="@FolioImpoVUCEM" mode="opcional"/>
        <xsl:apply-templates select="@NumCAS" mode="opcional"/>
        <xsl:apply-templates select="@RazonSocialEmpImp" mode="opcional"/>
        <xsl:apply-templates select="@NumRegSanPlagCOFEPRIS" mode="opcional"/>
        <xsl:apply-templates select="@DatosFabricante" mode="opcional"/>
        <xsl:apply-templates select="@DatosFormulador" mode="opcional"/>
        <xsl:apply-templates select="@DatosMaquilador" mode="opcional"/>
        <xsl:apply-templates select="@UsoAutorizado" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@PesoEnKg))"/>
        <xsl:apply-templates select="@ValorMercancia" mode="opcional"/>
        <xsl:apply-templates select="@Moneda" mode="opcional"/>
        <xsl:apply-templates select="@FraccionArancelaria" mode="opcional"/>
        <xsl:apply-templates select="@UUIDComercioExt" mode="opcional"/>
        <xsl:apply-templates select="@TipoMateria" mode="opcional"/>
        <xsl:apply-templates select="@DescripcionMateria" mode="opcional"/>
        <xsl:apply-templates select="cartaporte30:DocumentacionAduanera"/>
        <xsl:apply-templates select="cartaporte30:GuiasIdentificacion"/>
        <xsl:apply-templates select="cartaporte30:CantidadTransporta"/>
        <xsl:apply-templates select="cartaporte30:DetalleMercancia"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte30:Autotransporte">
        <xsl:value-of select="concat('|', normalize-space(@PermSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPermisoSCT))"/>
        <xsl:apply-templates select="cartaporte30:IdentificacionVehicular"/>
        <xsl:apply-templates select="cartaporte30:Seguros"/>
        <xsl:apply-templates select="cartaporte30:Remolques/cartaporte30:Remolque"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte30:TransporteMaritimo">
        <xsl:apply-templates select="@PermSCT" mode="opcional"/>
        <xsl:apply-templates select="@NumPermisoSCT" mode="opcional"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoEmbarcacion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Matricula))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumeroOMI))"/>
        <xsl:apply-templates select="@AnioEmbarcacion" mode="opcional"/>
        <xsl:apply-templates select="@NombreEmbarc" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NacionalidadEmbarc))"/>
        <xsl:value-of select="concat('|', normalize-space(@UnidadesDeArqBruto))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoCarga))"/>
        <xsl:apply-templates select="@Eslora" mode="opcional"/>
        <xsl:apply-templates select="@Manga" mode="opcional"/>
        <xsl:apply-templates select="@Calado" mode="opcional"/>
        <xsl:apply-templates select="@Puntal" mode="opcional"/>
        <xsl:apply-templates select="@LineaNaviera" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NombreAgenteNaviero))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumAutorizacionNaviero))"/>
        <xsl:apply-templates select="@NumViaje" mode="opcional"/>
        <xsl:apply-templates select="@NumConocEmbarc" mode="opcional"/>
        <xsl:apply-templates select="@PermisoTempNavegacion" mode="opcional"/>
        <xsl:for-each select="cartaporte30:Contenedor">
          <xsl:value-of select="concat('|', normalize-space(@TipoContenedor))"/>
          <xsl:apply-templates select="@MatriculaContenedor" mode="opcional"/>
          <xsl:apply-templates select="@NumPrecinto" mode="opcional"/>
          <xsl:apply-templates select="@IdCCPRelacionado" mode="opcional"/>
          <xsl:apply-templates select="@PlacaVMCCP" mode="opcional"/>
          <xsl:apply-templates select="@FechaCertificacionCCP" mode="opcional"/>
        </xsl:for-each>
        <xsl:apply-templates select="cartaporte30:RemolquesCCP/cartaporte30:RemolqueCCP"/>
      </xsl:for-each>
      <xsl:apply-templates select="cartaporte30:TransporteAereo"/>
      <xsl:for-each select="cartaporte30:TransporteFerroviario">
        <xsl:value-of select="concat('|', normalize-space(@TipoDeServicio))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoDeTrafico))"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:apply-templates select="cartaporte30:DerechosDePaso"/>
        <xsl:for-each select="cartaporte30:Carro">
          <xsl:value-of select="concat('|', normalize-space(@TipoCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@MatriculaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@GuiaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@ToneladasNetasCarro))"/>
          <xsl:apply-templates select="cartaporte30:Contenedor"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:for-each select="cartaporte30:FiguraTransporte/cartaporte30:TiposFigura">
      <xsl:value-of select="concat('|', normalize-space(@TipoFigura))"/>
      <xsl:apply-templates select="@RFCFigura" mode="opcional"/>
      <xsl:apply-templates select="@NumLicencia" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NombreFigura))"/>
      <xsl:apply-templates select="@NumRegIdTribFigura" mode="opcional"/>
      <xsl:apply-templates select="@ResidenciaFiscalFigura" mode="opcional"/>
      <xsl:apply-templates select="cartaporte30:PartesTransporte"/>
      <xsl:apply-templates select="cartaporte30:Domicilio"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Carta Porte 3.1 (CFDI 4.0): the customs regimes become a list, and the -->
  <!-- trailers of a maritime container are written inside that container. -->
  <xsl:template match="cartaporte31:CartaPorte" mode="complemento">
    <xsl:value-of select="concat('|', normalize-space(@Version))"/>
    <xsl:value-of select="concat('|', normalize-space(@IdCCP))"/>
    <xsl:value-of select="concat('|', normalize-space(@TranspInternac))"/>
    <xsl:apply-templates select="@EntradaSalidaMerc" mode="opcional"/>
    <xsl:apply-templates select="@PaisOrigenDestino" mode="opcional"/>
    <xsl:apply-templates select="@ViaEntradaSalida" mode="opcional"/>
    <xsl:apply-templates select="@TotalDistRec" mode="opcional"/>
    <xsl:apply-templates select="@RegistroISTMO" mode="opcional"/>
    <xsl:apply-templates select="@UbicacionPoloOrigen" mode="opcional"/>
    <xsl:apply-templates select="@UbicacionPoloDestino" mode="opcional"/>
    <xsl:for-each select="cartaporte31:RegimenesAduaneros/cartaporte31:RegimenAduaneroCCP">
      <xsl:value-of select="concat('|', normalize-space(@RegimenAduanero))"/>
    </xsl:for-each>
    <xsl:for-each select="cartaporte31:Ubicaciones/cartaporte31:Ubicacion">
      <xsl:value-of select="concat('|', normalize-space(@TipoUbicacion))"/>
      <xsl:apply-templates select="@IDUbicacion" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@RFCRemitenteDestinatario))"/>
      <xsl:apply-templates select="@NombreRemitenteDestinatario" mode="opcional"/>
      <xsl:apply-templates select="@NumRegIdTrib" mode="opcional"/>
      <xsl:apply-templates select="@ResidenciaFiscal" mode="opcional"/>
      <xsl:apply-templates select="@NumEstacion" mode="opcional"/>
      <xsl:apply-templates select="@NombreEstacion" mode="opcional"/>
      <xsl:apply-templates select="@NavegacionTrafico" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@FechaHoraSalidaLlegada))"/>
      <xsl:apply-templates select="@TipoEstacion" mode="opcional"/>
      <xsl:apply-templates select="@DistanciaRecorrida" mode="opcional"/>
      <xsl:apply-templates select="cartaporte31:Domicilio"/>
    </xsl:for-each>
    <xsl:for-each select="cartaporte31:Mercancias">
      <xsl:value-of select="concat('|', normalize-space(@PesoBrutoTotal))"/>
      <xsl:value-of select="concat('|', normalize-space(@UnidadPeso))"/>
      <xsl:apply-templates select="@PesoNetoTotal" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NumTotalMercancias))"/>
      <xsl:apply-templates select="@CargoPorTasacion" mode="opcional"/>
      <xsl:apply-templates select="@LogisticaInversaRecoleccionDevolucion" mode="opcional"/>
      <xsl:for-each select="cartaporte31:Mercancia">
        <xsl:value-of select="concat('|', normalize-space(@BienesTransp))"/>
        <xsl:apply-templates select="@ClaveSTCC" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@Descripcion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
        <xsl:value-of select="concat('|', normalize-space(@ClaveUnidad))"/>
        <xsl:apply-templates select="@Unidad" mode="opcional"/>
        <xsl:apply-templates select="@Dimensiones" mode="opcional"/>
        <xsl:apply-templates select="@MaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@CveMaterialPeligroso" mode="opcional"/>
        <xsl:apply-templates select="@Embalaje" mode="opcional"/>
        <xsl:apply-templates select="@DescripEmbalaje" mode="opcional"/>
        <xsl:apply-templates select="@SectorCOFEPRIS" mode="opcional"/>
        <xsl:apply-templates select="@NombreIngredienteActivo" mode="opcional"/>
        <xsl:apply-templates select="@NomQuimico" mode="opcional"/>
        <xsl:apply-templates select="@DenominacionGenericaProd" mode="opcional"/>
        <xsl:apply-templates select="@DenominacionDistintivaProd" mode="opcional"/>
        <xsl:apply-templates select="@Fabricante" mode="opcional"/>
        <xsl:apply-templates select="@FechaCaducidad" mode="opcional"/>
        <xsl:apply-templates select="@LoteMedicamento" mode="opcional"/>
        <xsl:apply-templates select="@FormaFarmaceutica" mode="opcional"/>
        <xsl:apply-templates select="@CondicionesEspTransp" mode="opcional"/>
        <xsl:apply-templates select="@RegistroSanitarioFolioAutorizacion" mode="opcional"/>
        <xsl:apply-templates select="@PermisoImportacion" mode="opcional"/>
        <xsl:apply-templates select="@FolioImpoVUCEM" mode="opcional"/>
        <xsl:apply-templates select="@NumCAS" mode="opcional"/>
        <xsl:apply-templates select="@RazonSocialEmpImp" mode="opcional"/>
        <xsl:apply-templates select="@NumRegSanPlagCOFEPRIS" mode="opcional"/>
        <xsl:apply-templates select="@DatosFabricante" mode="opcional"/>
        <xsl:apply-templates select="@DatosFormulador" mode="opcional"/>
        <xsl:apply-templates select="@DatosMaquilador" mode="opcional"/>
        <xsl:apply-templates select="@UsoAutorizado" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@PesoEnKg))"/>
        <xsl:apply-templates select="@ValorMercancia" mode="opcional"/>
        <xsl:apply-templates select="@Moneda" mode="opcional"/>
        <xsl:apply-templates select="@FraccionArancelaria" mode="opcional"/>
        <xsl:apply-templates select="@UUIDComercioExt" mode="opcional"/>
        <xsl:apply-templates select="@TipoMateria" mode="opcional"/>
        <xsl:apply-templates select="@DescripcionMateria" mode="opcional"/>
        <xsl:apply-templates select="cartaporte31:DocumentacionAduanera"/>
        <xsl:apply-templates select="cartaporte31:GuiasIdentificacion"/>
        <xsl:apply-templates select="cartaporte31:CantidadTransporta"/>
        <xsl:apply-templates select="cartaporte31:DetalleMercancia"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte31:Autotransporte">
        <xsl:value-of select="concat('|', normalize-space(@PermSCT))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumPermisoSCT))"/>
        <xsl:apply-templates select="cartaporte31:IdentificacionVehicular"/>
        <xsl:apply-templates select="cartaporte31:Seguros"/>
        <xsl:apply-templates select="cartaporte31:Remolques/cartaporte31:Remolque"/>
      </xsl:for-each>
      <xsl:for-each select="cartaporte31:TransporteMaritimo">
        <xsl:apply-templates select="@PermSCT" mode="opcional"/>
        <xsl:apply-templates select="@NumPermisoSCT" mode="opcional"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoEmbarcacion))"/>
        <xsl:value-of select="concat('|', normalize-space(@Matricula))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumeroOMI))"/>
        <xsl:apply-templates select="@AnioEmbarcacion" mode="opcional"/>
        <xsl:apply-templates select="@NombreEmbarc" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NacionalidadEmbarc))"/>
        <xsl:value-of select="concat('|', normalize-space(@UnidadesDeArqBruto))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoCarga))"/>
        <xsl:apply-templates select="@Eslora" mode="opcional"/>
        <xsl:apply-templates select="@Manga" mode="opcional"/>
        <xsl:apply-templates select="@Calado" mode="opcional"/>
        <xsl:apply-templates select="@Puntal" mode="opcional"/>
        <xsl:apply-templates select="@LineaNaviera" mode="opcional"/>
        <xsl:value-of select="concat('|', normalize-space(@NombreAgenteNaviero))"/>
        <xsl:value-of select="concat('|', normalize-space(@NumAutorizacionNaviero))"/>
        <xsl:apply-templates select="@NumViaje" mode="opcional"/>
        <xsl:apply-templates select="@NumConocEmbarc" mode="opcional"/>
        <xsl:apply-templates select="@PermisoTempNavegacion" mode="opcional"/>
        <xsl:for-each select="cartaporte31:Contenedor">
          <xsl:value-of select="concat('|', normalize-space(@TipoContenedor))"/>
          <xsl:apply-templates select="@MatriculaContenedor" mode="opcional"/>
          <xsl:apply-templates select="@NumPrecinto" mode="opcional"/>
          <xsl:apply-templates select="@IdCCPRelacionado" mode="opcional"/>
          <xsl:apply-templates select="@PlacaVMCCP" mode="opcional"/>
          <xsl:apply-templates select="@FechaCertificacionCCP" mode="opcional"/>
          <xsl:apply-templates select="cartaporte31:RemolquesCCP/cartaporte31:RemolqueCCP"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:apply-templates select="cartaporte31:TransporteAereo"/>
      <xsl:for-each select="cartaporte31:TransporteFerroviario">
        <xsl:value-of select="concat('|', normalize-space(@TipoDeServicio))"/>
        <xsl:value-of select="concat('|', normalize-space(@TipoDeTrafico))"/>
        <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
        <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
        <xsl:apply-templates select="cartaporte31:DerechosDePaso"/>
        <xsl:for-each select="cartaporte31:Carro">
          <xsl:value-of select="concat('|', normalize-space(@TipoCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@MatriculaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@GuiaCarro))"/>
          <xsl:value-of select="concat('|', normalize-space(@ToneladasNetasCarro))"/>
          <xsl:apply-templates select="cartaporte31:Contenedor"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
    <xsl:for-each select="cartaporte31:FiguraTransporte/cartaporte31:TiposFigura">
      <xsl:value-of select="concat('|', normalize-space(@TipoFigura))"/>
      <xsl:apply-templates select="@RFCFigura" mode="opcional"/>
      <xsl:apply-templates select="@NumLicencia" mode="opcional"/>
      <xsl:value-of select="concat('|', normalize-space(@NombreFigura))"/>
      <xsl:apply-templates select="@NumRegIdTribFigura" mode="opcional"/>
      <xsl:apply-templates select="@ResidenciaFiscalFigura" mode="opcional"/>
      <xsl:apply-templates select="cartaporte31:PartesTransporte"/>
      <xsl:apply-templates select="cartaporte31:Domicilio"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Elements without children that several versions of Carta Porte write -->
  <!-- alike.  Each parent selects only the children of its own version. -->
  <xsl:template match="cartaporte20:Domicilio | cartaporte30:Domicilio | cartaporte31:Domicilio">
    <xsl:apply-templates select="@Calle" mode="opcional"/>
    <xsl:apply-templates select="@NumeroExterior" mode="opcional"/>
    <xsl:apply-templates select="@NumeroInterior" mode="opcional"/>
    <xsl:apply-templates select="@Colonia" mode="opcional"/>
    <xsl:apply-templates select="@Localidad" mode="opcional"/>
    <xsl:apply-templates select="@Referencia" mode="opcional"/>
    <xsl:apply-templates select="@Municipio" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@Estado))"/>
    <xsl:value-of select="concat('|', normalize-space(@Pais))"/>
    <xsl:value-of select="concat('|', normalize-space(@CodigoPostal))"/>
  </xsl:template>

  <xsl:template match="cartaporte:CantidadTransporta
                     | cartaporte20:CantidadTransporta
                     | cartaporte30:CantidadTransporta
                     | cartaporte31:CantidadTransporta">
    <xsl:value-of select="concat('|', normalize-space(@Cantidad))"/>
    <xsl:value-of select="concat('|', normalize-space(@IDOrigen))"/>
    <xsl:value-of select="concat('|', normalize-space(@IDDestino))"/>
    <xsl:apply-templates select="@CvesTransporte" mode="opcional"/>
  </xsl:template>

  <xsl:template match="cartaporte20:GuiasIdentificacion
                     | cartaporte30:GuiasIdentificacion
                     | cartaporte31:GuiasIdentificacion">
    <xsl:value-of select="concat('|', normalize-space(@NumeroGuiaIdentificacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@DescripGuiaIdentificacion))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoGuiaIdentificacion))"/>
  </xsl:template>

  <xsl:template match="cartaporte20:DetalleMercancia
                     | cartaporte30:DetalleMercancia
                     | cartaporte31:DetalleMercancia">
    <xsl:value-of select="concat('|', normalize-space(@UnidadPesoMerc))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoBruto))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoNeto))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoTara))"/>
    <xsl:apply-templates select="@NumPiezas" mode="opcional"/>
  </xsl:template>

  <xsl:template match="cartaporte30:DocumentacionAduanera | cartaporte31:DocumentacionAduanera">
    <xsl:value-of select="concat('|', normalize-space(@TipoDocumento))"/>
    <xsl:apply-templates select="@NumPedimento" mode="opcional"/>
    <xsl:apply-templates select="@IdentDocAduanero" mode="opcional"/>
    <xsl:apply-templates select="@RFCImpo" mode="opcional"/>
  </xsl:template>

  <xsl:template match="cartaporte30:IdentificacionVehicular | cartaporte31:IdentificacionVehicular">
    <xsl:value-of select="concat('|', normalize-space(@ConfigVehicular))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoBrutoVehicular))"/>
    <xsl:value-of select="concat('|', normalize-space(@PlacaVM))"/>
    <xsl:value-of select="concat('|', normalize-space(@AnioModeloVM))"/>
  </xsl:template>

  <xsl:template match="cartaporte20:Seguros | cartaporte30:Seguros | cartaporte31:Seguros">
    <xsl:value-of select="concat('|', normalize-space(@AseguraRespCivil))"/>
    <xsl:value-of select="concat('|', normalize-space(@PolizaRespCivil))"/>
    <xsl:apply-templates select="@AseguraMedAmbiente" mode="opcional"/>
    <xsl:apply-templates select="@PolizaMedAmbiente" mode="opcional"/>
    <xsl:apply-templates select="@AseguraCarga" mode="opcional"/>
    <xsl:apply-templates select="@PolizaCarga" mode="opcional"/>
    <xsl:apply-templates select="@PrimaSeguro" mode="opcional"/>
  </xsl:template>

  <xsl:template match="cartaporte:Remolque
                     | cartaporte20:Remolque
                     | cartaporte30:Remolque
                     | cartaporte31:Remolque">
    <xsl:value-of select="concat('|', normalize-space(@SubTipoRem))"/>
    <xsl:value-of select="concat('|', normalize-space(@Placa))"/>
  </xsl:template>

  <xsl:template match="cartaporte30:RemolqueCCP | cartaporte31:RemolqueCCP">
    <xsl:value-of select="concat('|', normalize-space(@SubTipoRemCCP))"/>
    <xsl:value-of select="concat('|', normalize-space(@PlacaCCP))"/>
  </xsl:template>

  <xsl:template match="cartaporte20:TransporteAereo
                     | cartaporte30:TransporteAereo
                     | cartaporte31:TransporteAereo">
    <xsl:value-of select="concat('|', normalize-space(@PermSCT))"/>
    <xsl:value-of select="concat('|', normalize-space(@NumPermisoSCT))"/>
    <xsl:apply-templates select="@MatriculaAeronave" mode="opcional"/>
    <xsl:apply-templates select="@NombreAseg" mode="opcional"/>
    <xsl:apply-templates select="@NumPolizaSeguro" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@NumeroGuia))"/>
    <xsl:apply-templates select="@LugarContrato" mode="opcional"/>
    <xsl:value-of select="concat('|', normalize-space(@CodigoTransportista))"/>
    <xsl:apply-templates select="@RFCEmbarcador" mode="opcional"/>
    <xsl:apply-templates select="@NumRegIdTribEmbarc" mode="opcional"/>
    <xsl:apply-templates select="@ResidenciaFiscalEmbarc" mode="opcional"/>
    <xsl:apply-templates select="@NombreEmbarcador" mode="opcional"/>
  </xsl:template>

  <xsl:template match="cartaporte:DerechosDePaso
                     | cartaporte20:DerechosDePaso
                     | cartaporte30:DerechosDePaso
                     | cartaporte31:DerechosDePaso">
    <xsl:value-of select="concat('|', normalize-space(@TipoDerechoDePaso))"/>
    <xsl:value-of select="concat('|', normalize-space(@KilometrajePagado))"/>
  </xsl:template>

  <!-- A railway car's container (a maritime one is written where it is met). -->
  <xsl:template match="cartaporte:Carro/cartaporte:Contenedor
                     | cartaporte20:Carro/cartaporte20:Contenedor
                     | cartaporte30:Carro/cartaporte30:Contenedor
                     | cartaporte31:Carro/cartaporte31:Contenedor">
    <xsl:value-of select="concat('|', normalize-space(@TipoContenedor))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoContenedorVacio))"/>
    <xsl:value-of select="concat('|', normalize-space(@PesoNetoMercancia))"/>
  </xsl:template>

  <xsl:template match="cartaporte20:PartesTransporte
                     | cartaporte30:PartesTransporte
                     | cartaporte31:PartesTransporte">
    <xsl:value-of select="concat('|', normalize-space(@ParteTransporte))"/>
  </xsl:template>


</xsl:stylesheet>
