#include "cfdi/SacaDatosXML.h"

#include "cfdi/Importe.h"

#include <QLatin1StringView>

#include <charconv>
#include <optional>
#include <utility>

namespace {

// Reads the attributes of one node, failing the read on a required one that
// is missing.  Attribute names are chosen by the caller for the version.
class Atributos
{
public:
    explicit Atributos(NodoXml nodo)
        : nodo_(nodo)
    {
    }

    QString requerido(std::string_view nombre) const
    {
        auto v = nodo_.atributo(nombre);
        if (!v) {
            const QString atributo = QString::fromUtf8(nombre.data(), static_cast<qsizetype>(nombre.size()));
            throw ErrorCfdi(nodo_.nombre(), atributo, FaltaAtributo(nodo_.nombre(), atributo));
        }
        return *v;
    }

    // A missing optional attribute leaves the field as it was.
    void opcional(QString &campo, std::string_view nombre) const
    {
        if (auto v = nodo_.atributo(nombre))
            campo = *v;
    }

private:
    NodoXml nodo_;
};

// Type codes: std::from_chars never looks at a locale and is several times
// faster than QString's conversions, which matters on every entry of every
// file a scan or a table reads.  Surrounding blanks and a leading "+" are
// accepted, as QString::toInt accepts them.
template <typename T>
bool convierte(const QString &s, T &v)
{
    char buf[64];
    qsizetype ini = 0, fin = s.size();
    while (ini < fin && s.at(ini).isSpace())
        ++ini;
    while (fin > ini && s.at(fin - 1).isSpace())
        --fin;
    if (ini < fin && s.at(ini) == QLatin1Char('+'))
        ++ini;
    const qsizetype n = fin - ini;
    if (n <= 0 || n >= static_cast<qsizetype>(sizeof buf))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(ini + i).unicode();
        if (c > 0x7f)
            return false;
        buf[i] = static_cast<char>(c);
    }
    const auto r = std::from_chars(buf, buf + n, v);
    return r.ec == std::errc() && r.ptr == buf + n;
}

// An amount of the record by the one amount rule; a text that is not one
// stops the reading with its reason, never counts as zero.
double importe(NodoXml n, const char *atributo, const QString &texto)
{
    if (const auto i = Importe::Lee(texto))
        return i->valorExacto();
    throw ErrorCfdi(n.nombre(), QLatin1String(atributo),
                    QLatin1String(atributo) + QStringLiteral(": ") + MotivoImporteInvalido(texto));
}

bool aEntero(const QString &s, int &v)
{
    v = 0;
    return convierte(s, v);
}

// Per-document reading state: the entry counters run across every payroll
// node of the voucher.
struct Lectura
{
    DatosCfdi &d;
    AvisosLectura *salida;
    // Capitalised spellings: CFDI 3.3, and 4.0, which reads by the 3.3 rules.
    bool v33 = false;
    // CFDI 4.0: the 3.3 reading plus the nodes and attributes 4.0 added, all
    // of them optional here so that a file lacking one still shows.
    bool v40 = false;
    bool primerRelacionado = true;
    double sumaOtrosPagos = 0;

    const char *a(const char *nombre33, const char *nombre32) const { return v33 ? nombre33 : nombre32; }

    void aviso(const QString &texto)
    {
        if (salida)
            salida->avisos << texto;
    }

    // Nodes are matched with the prefixes "cfdi:" and "tfd:" as written; a
    // file that binds the same namespaces to other prefixes yields only the
    // root's attributes, and the user is told why the rest stays empty.
    void prefijoAjeno(NodoXml n, std::string_view esperado)
    {
        if (prefijosAjenos || !n.esElemento())
            return;
        const QString nombre = n.nombre();
        const std::string_view local = esperado.substr(esperado.find(':') + 1);
        const qsizetype dos = nombre.indexOf(QLatin1Char(':'));
        if (QStringView(nombre).mid(dos + 1) != QLatin1StringView(local.data(), qsizetype(local.size()))
            || n.es(esperado))
            return;
        prefijosAjenos = true;
        aviso(QStringLiteral("Solo se leyeron los atributos del comprobante: el archivo usa prefijos de espacio de "
                             "nombres distintos de cfdi: y tfd:"));
    }
    bool prefijosAjenos = false;

    void raiz(NodoXml r);
    void relacionados(NodoXml n);
    void sumaImpuestos32(NodoXml n);
    void emisor(NodoXml n);
    void receptor(NodoXml n);
    void conceptos(NodoXml n);
    void complemento(NodoXml n);
    void pagos(NodoXml n);
    void nomina(NodoXml n);
    void percepciones(NodoXml n);
    void deducciones(NodoXml n);
    void otrosPagosEIncapacidades(NodoXml n);
    void horasExtras11(NodoXml n);
    void horaExtra(NodoXml n);
};

QString domicilio(const QString &calle, const QString &noExterior, const QString &noInterior, const QString &colonia,
                  const QString &municipio, const QString &estado, const QString &pais, const QString &codigoPostal)
{
    QString n = noExterior;
    if (!noInterior.isEmpty())
        n += QLatin1Char(' ') + noInterior;
    if (!n.isEmpty())
        n = QStringLiteral("No. ") + n;
    if (!colonia.isEmpty())
        n += QStringLiteral(", ") + colonia;
    const QString sep = QStringLiteral(", ");
    return calle + QLatin1Char(' ') + n + sep + municipio + sep + estado + sep + pais + sep + codigoPostal;
}

void Lectura::raiz(NodoXml r)
{
    const Atributos at(r);
    if (auto v = r.atributo("Version"))
        d.Version = *v;
    else
        d.Version = Atributos(r).requerido("version");
    v40 = d.Version == QLatin1StringView("4.0");
    v33 = v40 || d.Version == QLatin1StringView("3.3");

    d.Total = at.requerido(a("Total", "total"));
    d.Subtotal = at.requerido(a("SubTotal", "subTotal"));
    // Optional in both schemas: most real invoices carry no discount.
    at.opcional(d.Descuento, a("Descuento", "descuento"));
    d.Fecha_XML = at.requerido(a("Fecha", "fecha"));
    d.NumCertificado = at.requerido(a("NoCertificado", "noCertificado"));
    at.opcional(d.TipoDeComprobante, a("TipoDeComprobante", "tipoDeComprobante"));
    // 4.0 payroll receipts carry no FormaPago (the payroll filling guide
    // leaves it out), so requiring it would shut out nearly all of them; 3.3
    // forbids it on payment ("P") and transfer ("T") vouchers.
    const bool sinFormaPago =
        v33 && (d.TipoDeComprobante == QLatin1StringView("P") || d.TipoDeComprobante == QLatin1StringView("T"));
    if (v40 || sinFormaPago)
        at.opcional(d.FormaPago, "FormaPago");
    else
        d.FormaPago = at.requerido(a("FormaPago", "formaDePago"));
    if (v33)
        at.opcional(d.MetodoPago, "MetodoPago");
    else
        d.MetodoPago = at.requerido("metodoDePago");
    d.LugarExpedicion = at.requerido("LugarExpedicion");
    at.opcional(d.Serie, a("Serie", "serie"));
    at.opcional(d.Folio, a("Folio", "folio"));
    if (v40)
        at.opcional(d.Exportacion, "Exportacion");

    d.ReiniciaAcumulados();

    prefijoAjeno(r, "cfdi:Comprobante");
    for (NodoXml h = r.primerHijo(); h; h = h.siguiente()) {
        prefijoAjeno(h, "cfdi:Emisor");
        prefijoAjeno(h, "cfdi:Complemento");
        if (v33 && h.es("cfdi:CfdiRelacionados")) {
            relacionados(h);
        } else if (v40 && h.es("cfdi:InformacionGlobal")) {
            const Atributos ag(h);
            d.InfoGlobal.Presente = true;
            ag.opcional(d.InfoGlobal.Periodicidad, "Periodicidad");
            ag.opcional(d.InfoGlobal.Meses, "Meses");
            ag.opcional(d.InfoGlobal.Anio, "A\xC3\xB1o");
        } else if (h.es("cfdi:Emisor")) {
            emisor(h);
        } else if (h.es("cfdi:Receptor")) {
            receptor(h);
        } else if (h.es("cfdi:Conceptos")) {
            conceptos(h);
        } else if (h.es("cfdi:Impuestos")) {
            const Atributos ai(h);
            ai.opcional(d.Impuestos_Transladados, a("TotalImpuestosTrasladados", "totalImpuestosTrasladados"));
            ai.opcional(d.Impuestos_Retenidos, a("TotalImpuestosRetenidos", "totalImpuestosRetenidos"));
            if (!v33)
                sumaImpuestos32(h);
        } else if (h.es("cfdi:Complemento")) {
            complemento(h);
        }
    }
}

// CFDI 3.2 makes both totals of "cfdi:Impuestos" optional: a voucher that
// lists its taxes without them reads as the sum of the listed amounts, so
// that its pages and tables show the taxes its Total includes.
void Lectura::sumaImpuestos32(NodoXml n)
{
    const struct
    {
        QString &campo;
        const char *grupo, *impuesto;
    } bloques[] = {{d.Impuestos_Transladados, "cfdi:Traslados", "cfdi:Traslado"},
                   {d.Impuestos_Retenidos, "cfdi:Retenciones", "cfdi:Retencion"}};
    for (const auto &b : bloques) {
        if (!b.campo.isEmpty())
            continue;
        Importe suma;
        bool hay = false;
        for (NodoXml g = n.primerHijo(); g; g = g.siguiente()) {
            if (!g.es(b.grupo))
                continue;
            for (NodoXml t = g.primerHijo(); t; t = t.siguiente()) {
                if (!t.es(b.impuesto))
                    continue;
                QString texto;
                Atributos(t).opcional(texto, "importe");
                const std::optional<Importe> v = Importe::Lee(texto);
                if (!v)
                    return;  // a bad or missing amount: the totals stay as the file has them
                suma += *v;
                hay = true;
            }
        }
        if (hay)
            b.campo = suma.textoCanonico();
    }
}

// 3.3 has one block and keeps the first UUID of it.  4.0 may have several
// blocks, each with its own relation type: every UUID of every block is kept
// in document order, and CFDI_Relacionado stays the very first one.
void Lectura::relacionados(NodoXml n)
{
    NodoXml primero = n.primerHijo();
    if (!primero)
        throw ErrorCfdi(n.nombre(), QStringLiteral("UUID"),
                        QStringLiteral("el nodo \"cfdi:CfdiRelacionados\" no tiene nodos hijos"));
    const QString uuid = Atributos(primero).requerido("UUID");
    if (!v40) {
        d.CFDI_Relacionado = uuid;
        return;
    }
    if (std::exchange(primerRelacionado, false))
        d.CFDI_Relacionado = uuid;
    QString tipo;
    Atributos(n).opcional(tipo, "TipoRelacion");
    for (NodoXml h = primero; h; h = h.siguiente()) {
        if (h.es("cfdi:CfdiRelacionado"))
            d.CfdiRelacionados.push_back({tipo, Atributos(h).requerido("UUID")});
    }
}

void Lectura::emisor(NodoXml n)
{
    const Atributos at(n);
    if (v33) {
        d.RFC_Emisor = at.requerido("Rfc");
        at.opcional(d.Nombre_Emisor, "Nombre");
        d.RegimenFiscal = at.requerido("RegimenFiscal");
        return;
    }
    d.RFC_Emisor = at.requerido("rfc");
    d.Nombre_Emisor = at.requerido("nombre");
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        if (h.es("cfdi:DomicilioFiscal")) {
            const Atributos ad(h);
            QString calle, noExterior, noInterior, colonia, municipio, estado, pais, codigoPostal;
            ad.opcional(calle, "calle");
            ad.opcional(noExterior, "noExterior");
            ad.opcional(noInterior, "noInterior");
            ad.opcional(colonia, "colonia");
            ad.opcional(municipio, "municipio");
            ad.opcional(estado, "estado");
            ad.opcional(pais, "pais");
            ad.opcional(codigoPostal, "codigoPostal");
            d.Domicilio_Emisor =
                domicilio(calle, noExterior, noInterior, colonia, municipio, estado, pais, codigoPostal);
        } else if (h.es("cfdi:RegimenFiscal")) {
            Atributos(h).opcional(d.RegimenFiscal, "Regimen");
        }
    }
}

void Lectura::receptor(NodoXml n)
{
    const Atributos at(n);
    if (v33) {
        d.RFC_Receptor = at.requerido("Rfc");
        at.opcional(d.Nombre, "Nombre");
        if (v40) {
            at.opcional(d.DomicilioFiscalReceptor, "DomicilioFiscalReceptor");
            at.opcional(d.RegimenFiscalReceptor, "RegimenFiscalReceptor");
        }
    } else {
        d.RFC_Receptor = at.requerido("rfc");
        d.Nombre = at.requerido("nombre");
    }
}

void Lectura::conceptos(NodoXml n)
{
    d.NumConceptos = n.numHijos();
    // A line of every child, whatever its name, as many as the document has.
    d.Conceptos.clear();
    d.Conceptos.reserve(static_cast<size_t>(d.NumConceptos));
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        const Atributos at(h);
        Concepto &c = d.Conceptos.emplace_back();
        c.Cantidad = at.requerido(a("Cantidad", "cantidad"));
        if (v33)
            at.opcional(c.Unidad, "Unidad");
        else
            c.Unidad = at.requerido("unidad");
        at.opcional(c.NoIdentificacion, a("NoIdentificacion", "noIdentificacion"));
        c.Descripcion = at.requerido(a("Descripcion", "descripcion"));
        c.ValorUnitario = at.requerido(a("ValorUnitario", "valorUnitario"));
        c.Importe = at.requerido(a("Importe", "importe"));
        if (v40)
            at.opcional(c.ObjetoImp, "ObjetoImp");
    }
}

void Lectura::complemento(NodoXml n)
{
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        prefijoAjeno(h, "tfd:TimbreFiscalDigital");
        if (h.es("tfd:TimbreFiscalDigital")) {
            // The voucher's version decides the spelling, not the stamp's own.
            const Atributos at(h);
            // Blanks around the UUID are no part of it (ClaveUuid): the QR,
            // the file names and the pages take it without them.
            d.UUID = at.requerido("UUID").trimmed();
            d.Fecha_Timbrado = at.requerido("FechaTimbrado");
            d.SelloSAT = at.requerido(a("SelloSAT", "selloSAT"));
            d.NoCertificadoSAT = at.requerido(a("NoCertificadoSAT", "noCertificadoSAT"));
            d.SelloCFD = at.requerido(a("SelloCFD", "selloCFD"));
        } else if (h.es("nomina:Nomina") || h.es("nomina12:Nomina")) {
            nomina(h);
        } else if (h.es("implocal:ImpuestosLocales")) {
            const Atributos al(h);
            d.ImpLocales.Presente = true;
            al.opcional(d.ImpLocales.TotaldeTraslados, "TotaldeTraslados");
            al.opcional(d.ImpLocales.TotaldeRetenciones, "TotaldeRetenciones");
        } else if (h.es("pago10:Pagos") || h.es("pago20:Pagos")) {
            pagos(h);
        }
    }
}

// Pagos 1.0 and 2.0 name their nodes and attributes alike; 2.0 adds a
// "Totales" node and taxes per document, which the pages do not show.
void Lectura::pagos(NodoXml n)
{
    const bool v20 = n.es("pago20:Pagos");
    d.VersionPagos = Atributos(n).requerido("Version");
    for (NodoXml p = n.primerHijo(); p; p = p.siguiente()) {
        if (!p.es(v20 ? "pago20:Pago" : "pago10:Pago"))
            continue;
        const Atributos ap(p);
        PagoRecibido &pago = d.Pagos.emplace_back();
        pago.FechaPago = ap.requerido("FechaPago");
        pago.FormaDePagoP = ap.requerido("FormaDePagoP");
        pago.MonedaP = ap.requerido("MonedaP");
        pago.Monto = ap.requerido("Monto");
        ap.opcional(pago.TipoCambioP, "TipoCambioP");
        ap.opcional(pago.NumOperacion, "NumOperacion");
        for (NodoXml r = p.primerHijo(); r; r = r.siguiente()) {
            if (!r.es(v20 ? "pago20:DoctoRelacionado" : "pago10:DoctoRelacionado"))
                continue;
            const Atributos ar(r);
            DocumentoPagado &doc = pago.Documentos.emplace_back();
            doc.IdDocumento = ar.requerido("IdDocumento");
            ar.opcional(doc.Serie, "Serie");
            ar.opcional(doc.Folio, "Folio");
            ar.opcional(doc.MonedaDR, "MonedaDR");
            ar.opcional(doc.NumParcialidad, "NumParcialidad");
            ar.opcional(doc.ImpSaldoAnt, "ImpSaldoAnt");
            ar.opcional(doc.ImpPagado, "ImpPagado");
            ar.opcional(doc.ImpSaldoInsoluto, "ImpSaldoInsoluto");
        }
    }
}

void Lectura::nomina(NodoXml n)
{
    const Atributos at(n);
    d.EsNomina = true;
    d.VersionNomina = at.requerido("Version");
    if (d.VersionNomina == QLatin1StringView("1.1")) {
        d.NumEmpleado = at.requerido("NumEmpleado");
        d.Fecha_Pago = at.requerido("FechaPago");
        d.Fecha_Inicio = at.requerido("FechaInicialPago");
        d.Fecha_Fin = at.requerido("FechaFinalPago");
        d.Dias_pagados = at.requerido("NumDiasPagados");
        d.Periodicidad = at.requerido("PeriodicidadPago");
        d.CURP = at.requerido("CURP");
        at.opcional(d.NumeroSeguridadSocial, "NumSeguridadSocial");
        at.opcional(d.RegistroPatronal, "RegistroPatronal");
        at.opcional(d.Depto, "Departamento");
        at.opcional(d.Puesto, "Puesto");
        at.opcional(d.SalarioBaseCotApor, "SalarioBaseCotApor");
        at.opcional(d.SalarioDiarioIntegrado, "SalarioDiarioIntegrado");
    } else if (d.VersionNomina == QLatin1StringView("1.2")) {
        d.Fecha_Pago = at.requerido("FechaPago");
        d.Fecha_Inicio = at.requerido("FechaInicialPago");
        d.Fecha_Fin = at.requerido("FechaFinalPago");
        d.Dias_pagados = at.requerido("NumDiasPagados");
        at.opcional(d.Tot_Ded_Gr, "TotalDeducciones");
        if (auto v = n.atributo("TotalOtrosPagos"))
            d.Otros_Pagos = *v;
        else
            d.Otros_Pagos = QStringLiteral("0");
    }
    if (salida)
        salida->estado =
            QStringLiteral("CFDI ") + d.Version + QStringLiteral("  /  ") + QStringLiteral("Nomina ") + d.VersionNomina;

    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        if (h.es("nomina12:Emisor") || h.es("nomina:Emisor")) {
            Atributos(h).opcional(d.RegistroPatronal, "RegistroPatronal");
        } else if (h.es("nomina12:Receptor") || h.es("nomina:Receptor")) {
            const Atributos ar(h);
            d.NumEmpleado = ar.requerido("NumEmpleado");
            d.Periodicidad = ar.requerido("PeriodicidadPago");
            if (h.es("nomina12:Receptor"))
                d.CURP = ar.requerido("Curp");
            d.TipoContrato = ar.requerido("TipoContrato");
            d.ClaveEntFed = ar.requerido("ClaveEntFed");
            ar.opcional(d.NumeroSeguridadSocial, "NumSeguridadSocial");
            ar.opcional(d.FechaInicioRelLaboral, "FechaInicioRelLaboral");
            ar.opcional(d.Sindicalizado, "Sindicalizado");
            ar.opcional(d.TipoJornada, "TipoJornada");
            ar.opcional(d.RiesgoPuesto, "RiesgoPuesto");
            ar.opcional(d.Depto, "Departamento");
            ar.opcional(d.Puesto, "Puesto");
            ar.opcional(d.SalarioBaseCotApor, "SalarioBaseCotApor");
            ar.opcional(d.SalarioDiarioIntegrado, "SalarioDiarioIntegrado");
            // Entry n belongs to the n-th child, whatever the children before it are.
            size_t k = 0;
            for (NodoXml s = h.primerHijo(); s; s = s.siguiente(), ++k) {
                if (!s.es("nomina12:SubContratacion"))
                    continue;
                if (d.SubContratacion.size() <= k)
                    d.SubContratacion.resize(k + 1);
                const Atributos as(s);
                d.SubContratacion[k].RfcLabora = as.requerido("RfcLabora");
                d.SubContratacion[k].PorcentajeTiempo = as.requerido("PorcentajeTiempo");
            }
        } else if (h.es("nomina12:Percepciones") || h.es("nomina:Percepciones")) {
            percepciones(h);
        } else if (h.es("nomina12:Deducciones") || h.es("nomina:Deducciones")) {
            deducciones(h);
        } else if (h.es("nomina12:OtrosPagos") || h.es("nomina12:Incapacidades") || h.es("nomina:Incapacidades")) {
            otrosPagosEIncapacidades(h);
        } else if (h.es("nomina:HorasExtras")) {
            horasExtras11(h);
        }
    }
}

// Adds one perception or deduction to entry t of a per-type table and, when
// `porClave` is given, to its entry by clave, with the same conversions: the
// two views always hold the same amounts.  An amount that is not one throws
// (importe); false when the type code is not a number in the table's range,
// and then nothing is added.  With `exentoEnGravado` the exempt amount goes
// to the clave's Gravado (a deduction by clave has one amount).
bool acumula(NodoXml n, TablaPorTipo &porTipo, ImportePorClave *porClave, const QString &tipo,
             const char *nombreGravado, const QString &gravado, const QString *exento, bool exentoEnGravado = false)
{
    const double g = importe(n, nombreGravado, gravado);
    const double e = exento ? importe(n, "ImporteExento", *exento) : 0;
    int t = 0;
    if (!aEntero(tipo, t) || t < 1 || t > MaxTipos)
        return false;
    if (porClave)
        porClave->Tipo = t;
    porTipo[t].Gravado += g;
    if (porClave)
        porClave->Gravado += g;
    if (exento) {
        porTipo[t].Exento += e;
        if (porClave)
            (exentoEnGravado ? porClave->Gravado : porClave->Exento) += e;
    }
    return true;
}

// The entry by clave of a perception or deduction when Desglosar is on: the
// name is the concept of the clave's latest occurrence.
ImportePorClave *entradaPorClave(TablaPorClave &tabla, const Atributos &at, QChar letra)
{
    const QString clave = at.requerido("Clave");
    const QString concepto = at.requerido("Concepto");
    ImportePorClave &c = tabla[ClaveConcepto::DeClave(clave, letra)];
    c.Nombre = concepto.left(64);
    return &c;
}

void Lectura::percepciones(NodoXml n)
{
    const Atributos at(n);
    d.Tot_Per_Gr = at.requerido("TotalGravado");
    d.Tot_Per_Ex = at.requerido("TotalExento");
    for (NodoXml p = n.primerHijo(); p; p = p.siguiente()) {
        if (!p.es("nomina12:Percepcion") && !p.es("nomina:Percepcion"))
            continue;
        const Atributos ap(p);
        const QString tipo = ap.requerido("TipoPercepcion");
        const QString gravado = ap.requerido("ImporteGravado");
        const QString exento = ap.requerido("ImporteExento");
        ImportePorClave *porClave =
            d.Desglosar ? entradaPorClave(d.PercepcionesPorClave, ap, QLatin1Char('P')) : nullptr;
        if (!acumula(p, d.PercepcionesPorTipo, porClave, tipo, "ImporteGravado", gravado, &exento))
            aviso(QStringLiteral("error"));
        if (p.es("nomina12:Percepcion")) {
            for (NodoXml h = p.primerHijo(); h; h = h.siguiente()) {
                if (h.es("nomina12:HorasExtra"))
                    horaExtra(h);
            }
        }
    }
}

void Lectura::horaExtra(NodoXml n)
{
    const Atributos at(n);
    HoraExtra &h = d.HorasExtras.emplace_back();
    h.Dias = at.requerido("Dias");
    h.TipoHoras = at.requerido("TipoHoras");
    h.HorasExtra = at.requerido("HorasExtra");
    h.ImportePagado = at.requerido("ImportePagado");
}

void Lectura::horasExtras11(NodoXml n)
{
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        if (h.es("nomina:HorasExtra"))
            horaExtra(h);
    }
}

void Lectura::deducciones(NodoXml n)
{
    for (NodoXml x = n.primerHijo(); x; x = x.siguiente()) {
        const Atributos at(x);
        if (x.es("nomina:Deduccion")) {
            const QString tipo = at.requerido("TipoDeduccion");
            const QString gravado = at.requerido("ImporteGravado");
            const QString exento = at.requerido("ImporteExento");
            // By clave a 1.1 deduction is one amount, as a 1.2 one is.
            ImportePorClave *porClave =
                d.Desglosar ? entradaPorClave(d.DeduccionesPorClave, at, QLatin1Char('D')) : nullptr;
            if (!acumula(x, d.DeduccionesPorTipo, porClave, tipo, "ImporteGravado", gravado, &exento, true))
                aviso(QStringLiteral("error"));
        } else if (x.es("nomina12:Deduccion")) {
            const QString tipo = at.requerido("TipoDeduccion");
            const QString importe = at.requerido("Importe");
            ImportePorClave *porClave =
                d.Desglosar ? entradaPorClave(d.DeduccionesPorClave, at, QLatin1Char('D')) : nullptr;
            if (!acumula(x, d.DeduccionesPorTipo, porClave, tipo, "Importe", importe, nullptr))
                aviso(QStringLiteral("error"));
        }
    }
}

void Lectura::otrosPagosEIncapacidades(NodoXml n)
{
    const bool sonOtrosPagos = n.es("nomina12:OtrosPagos");
    if (sonOtrosPagos)
        sumaOtrosPagos = 0;
    for (NodoXml h = n.primerHijo(); h; h = h.siguiente()) {
        const Atributos at(h);
        if (h.es("nomina12:Incapacidad")) {
            Incapacidad &i = d.Incapacidades.emplace_back();
            i.DiasIncapacidad = at.requerido("DiasIncapacidad");
            i.TipoIncapacidad = at.requerido("TipoIncapacidad");
            at.opcional(i.ImporteMonetario, "ImporteMonetario");
        } else if (h.es("nomina12:OtroPago")) {
            OtroPago &o = d.OtrosPagos.emplace_back();
            o.TipoOtroPago = at.requerido("TipoOtroPago");
            o.Clave = at.requerido("Clave");
            o.Concepto = at.requerido("Concepto");
            o.Importe = at.requerido("Importe");
            const double valor = importe(h, "Importe", o.Importe);
            sumaOtrosPagos += valor;
            // A zero payment (the usual employment subsidy of 0.00) takes no
            // line; the next payment takes its place.
            if (valor == 0)
                d.OtrosPagos.pop_back();
        } else if (h.es("nomina:Incapacidad")) {
            Incapacidad &i = d.Incapacidades.emplace_back();
            i.DiasIncapacidad = at.requerido("DiasIncapacidad");
            i.TipoIncapacidad = at.requerido("TipoIncapacidad");
            i.ImporteMonetario = at.requerido("Descuento");
        }
    }
    if (sonOtrosPagos)
        d.SumaOtrosPagos = QString::number(sumaOtrosPagos, 'g', 15);
}

}  // namespace

ErrorCfdi::ErrorCfdi(const QString &nodo, const QString &atributo, const QString &motivo)
    : ErrorMotivo(QString(), motivo)
    , nodo_(nodo)
    , atributo_(atributo)
{
}

QString FaltaAtributo(const QString &nodo, const QString &atributo)
{
    return QStringLiteral("falta el atributo requerido \"%1\" en el nodo \"%2\"").arg(atributo, nodo);
}

QString AvisoDeLectura(const QString &ruta, const QString &aviso)
{
    return ruta + QStringLiteral(": aviso al leer: ") + aviso;
}

void SacaDatosXML(const XML1 &doc, DatosCfdi &datos, AvisosLectura *salida)
{
    datos.limpia();
    NodoXml raiz = doc.documentElement();
    if (!raiz)
        throw ErrorCfdi(QString(), QString(), QStringLiteral("el documento XML está vacío"));
    Lectura lectura{datos, salida};
    lectura.raiz(raiz);
}

void LeeCfdi(XML1 &doc, const QString &ruta, DatosCfdi &datos, AvisosLectura *salida)
{
    doc.cargaArchivo(ruta);
    try {
        SacaDatosXML(doc, datos, salida);
    } catch (...) {
        doc.libera();
        throw;
    }
    doc.libera();
}
