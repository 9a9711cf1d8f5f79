#pragma once
// The record of the CFDI read last: voucher, issuer, receiver, stamp and
// payroll fields as the XML gives them (text, untrimmed), the document's
// tables, and the payroll accumulators by SAT type code and by the receipt's
// own clave.  Every read clears and refills it (see SacaDatosXML); the
// per-clave names and types and the cross-file sum tables survive reads.
//
// A caller owns its record: the window keeps one, each long run its own.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct Concepto
{
    QString Cantidad, Unidad, NoIdentificacion, Descripcion, ValorUnitario, Importe;
    QString ObjetoImp = {};  // CFDI 4.0 only (the initializer keeps 6-value brace lists valid)
};

// One related CFDI of a CFDI 4.0 voucher, with the relation type of the
// "cfdi:CfdiRelacionados" block that lists it.
struct CfdiRelacionado
{
    QString TipoRelacion, UUID;
};

// "cfdi:InformacionGlobal" of a CFDI 4.0 global invoice.
struct InformacionGlobal
{
    bool Presente = false;              // the node is there, whatever attributes it carries
    QString Periodicidad, Meses, Anio;  // Anio: attribute "Año"
};

// The totals of the complement "implocal:ImpuestosLocales" (local taxes
// of a state or city, outside the voucher's own tax block).
struct ImpuestosLocales
{
    bool Presente = false;
    QString TotaldeTraslados, TotaldeRetenciones;
};

// One related document of a payment ("DoctoRelacionado" of Pagos 1.0/2.0).
struct DocumentoPagado
{
    QString IdDocumento, Serie, Folio, MonedaDR, NumParcialidad, ImpSaldoAnt, ImpPagado, ImpSaldoInsoluto;
};

// One payment of the complement Pagos 1.0 or 2.0 ("FormaDePagoP", "MonedaP"...).
struct PagoRecibido
{
    QString FechaPago, FormaDePagoP, MonedaP, TipoCambioP, Monto, NumOperacion;
    std::vector<DocumentoPagado> Documentos;
};

struct SubContratacionEntrada
{
    QString RfcLabora, PorcentajeTiempo;
};

struct HoraExtra
{
    QString Dias, TipoHoras, HorasExtra, ImportePagado;
};

struct Incapacidad
{
    QString DiasIncapacidad, TipoIncapacidad, ImporteMonetario;  // 1.1: "Descuento"
};

struct OtroPago
{
    QString TipoOtroPago, Clave, Concepto, Importe;
};

struct ImportePorTipo
{
    double Gravado = 0;
    double Exento = 0;
};

struct ImportePorClave
{
    QString Nombre;  // at most 64 characters
    int Tipo = 0;    // SAT type code
    double Gravado = 0;
    double Exento = 0;
};

// The key of an entry by the receipt's own clave.  One leading capital
// letter of the kind ("P" perceptions, "D" deductions) is dropped; a rest
// made only of the digits 0-9 is a number, taken by its value, so "P001",
// "001" and "1" are one key.  Any other clave ("ISR", "I041", "0P1", a
// lone "P") is a key of its own, its text exactly as written: two claves
// that differ never share a key.  Numbers come first, by value, then the
// texts in code-unit order.
class ClaveConcepto
{
public:
    ClaveConcepto() = default;
    static ClaveConcepto DeClave(const QString &clave, QChar letra);
    static ClaveConcepto DeNumero(qint64 numero);

    bool esNumero() const { return numero_; }
    // The key as text: the number in decimal without leading zeros ("1"),
    // or the clave as written.  The texts of two keys differ exactly when
    // the keys do.
    QString texto() const;

    friend bool operator==(const ClaveConcepto &a, const ClaveConcepto &b)
    {
        return a.numero_ == b.numero_ && a.valor_ == b.valor_ && a.texto_ == b.texto_;
    }
    friend bool operator<(const ClaveConcepto &a, const ClaveConcepto &b);

private:
    bool numero_ = false;
    // A number of up to 18 digits is its value alone (texto_ empty): the
    // usual claves cost no allocation.  A longer one keeps its digits without
    // leading zeros in texto_ (valor_ -1), so longer is larger; a text key
    // keeps the clave in texto_.
    qint64 valor_ = -1;
    QString texto_;
};

// The entries by clave of one document or of a Sum, in key order.  An entry
// stays once it has been met (its name and type survive reads; only the
// amounts are zeroed), so a run over many receipts of one employer keeps a
// few dozen entries.
class TablaPorClave
{
public:
    struct Entrada
    {
        ClaveConcepto clave;
        ImportePorClave importe;
        friend bool operator==(const Entrada &a, const Entrada &b)
        {
            return a.clave == b.clave && a.importe.Nombre == b.importe.Nombre && a.importe.Tipo == b.importe.Tipo
                   && a.importe.Gravado == b.importe.Gravado && a.importe.Exento == b.importe.Exento;
        }
    };

    // The entry of `clave`, added (empty, amounts 0) where its order puts it
    // when it is not there yet.
    ImportePorClave &operator[](const ClaveConcepto &clave);
    // The entry of `clave`, or null.
    const ImportePorClave *busca(const ClaveConcepto &clave) const;

    std::vector<Entrada>::const_iterator begin() const { return entradas_.begin(); }
    std::vector<Entrada>::const_iterator end() const { return entradas_.end(); }
    std::vector<Entrada>::iterator begin() { return entradas_.begin(); }
    std::vector<Entrada>::iterator end() { return entradas_.end(); }
    std::size_t size() const { return entradas_.size(); }
    bool empty() const { return entradas_.empty(); }

    void ceroImportes();
    void vacia() { entradas_.clear(); }

    friend bool operator==(const TablaPorClave &a, const TablaPorClave &b) { return a.entradas_ == b.entradas_; }

private:
    std::vector<Entrada> entradas_;  // ascending by key
};

// Accumulator tables by type are indexed by the code's integer value: entry
// 1 is "001".  Entry 0 exists only so that indices read as the codes do; it
// is never filled.
inline constexpr int MaxTipos = 999;
using TablaPorTipo = std::array<ImportePorTipo, MaxTipos + 1>;

// What one document gives: every read starts from a fresh one of these
// (DatosCfdi::limpia), so no field can carry one file's value into the next.
struct CamposDocumento
{
    // Voucher (3.3 / 3.2 spellings chosen by Version; 4.0 reads as 3.3).
    QString Version, Fecha_XML, Total, Subtotal, Descuento, NumCertificado;
    QString FormaPago, MetodoPago, LugarExpedicion, Serie, Folio;
    QString RFC_Emisor, Nombre_Emisor, Domicilio_Emisor, RegimenFiscal;
    QString RFC_Receptor, Nombre;
    // CFDI 3.2 without the totals attributes: the sums of the listed taxes.
    QString Impuestos_Transladados, Impuestos_Retenidos;
    // "I", "E", "T", "N", "P" (3.3 and 4.0); "ingreso", "egreso", "traslado" (3.2).
    QString TipoDeComprobante;
    ImpuestosLocales ImpLocales;
    // Payment complement: its Version ("1.0", "2.0"; empty without one) and payments.
    QString VersionPagos;
    std::vector<PagoRecibido> Pagos;
    QString CFDI_Relacionado;
    // CFDI 4.0 only (empty for 3.3 and 3.2).  CfdiRelacionados lists every
    // related UUID of every "cfdi:CfdiRelacionados" block, in document order;
    // CFDI_Relacionado is the first of them.
    QString Exportacion, DomicilioFiscalReceptor, RegimenFiscalReceptor;
    InformacionGlobal InfoGlobal;
    std::vector<CfdiRelacionado> CfdiRelacionados;
    int NumConceptos = 0;
    QString UUID, Fecha_Timbrado, SelloSAT, NoCertificadoSAT, SelloCFD;

    // Payroll complement.
    bool EsNomina = false;
    QString VersionNomina, NumEmpleado, CURP, Fecha_Pago, Fecha_Inicio, Fecha_Fin;
    QString Dias_pagados, Periodicidad, Tot_Per_Gr, Tot_Per_Ex, Tot_Ded_Gr, Tot_Ded_Ex;
    QString Otros_Pagos, SumaOtrosPagos = QStringLiteral("0");
    QString Depto, Puesto, RiesgoPuesto, SalarioBaseCotApor, SalarioDiarioIntegrado;
    QString ClaveEntFed, NumeroSeguridadSocial, FechaInicioRelLaboral, TipoContrato;
    QString Sindicalizado, TipoJornada, RegistroPatronal;

    // Tables, in document order.  They grow as needed, so no line of a
    // document is ever dropped.  SubContratacion is positional (entry n
    // belongs to the n-th child of the employee node) and may hold gaps:
    // readers stop at the first entry whose RfcLabora is empty.
    std::vector<Concepto> Conceptos;
    std::vector<SubContratacionEntrada> SubContratacion;
    std::vector<HoraExtra> HorasExtras;
    std::vector<Incapacidad> Incapacidades;
    std::vector<OtroPago> OtrosPagos;

    // A payment receipt: voucher type "P" (its pages show the payments, not
    // concepts and totals).
    bool esReciboPago() const { return TipoDeComprobante == QLatin1String("P"); }
};

struct DatosCfdi : CamposDocumento
{
    // Accumulators.
    bool Desglosar = false;
    int NumTiposPercepcion = 200;
    int NumTiposDeduccion = 200;
    TablaPorTipo PercepcionesPorTipo{};
    TablaPorTipo DeduccionesPorTipo{};
    TablaPorClave PercepcionesPorClave{};
    TablaPorClave DeduccionesPorClave{};
    TablaPorTipo SumaPercepcionesPorTipo{};
    TablaPorTipo SumaDeduccionesPorTipo{};
    TablaPorClave SumaPercepcionesPorClave{};
    TablaPorClave SumaDeduccionesPorClave{};

    double TotalPercepcionesGravado = 0;
    double TotalPercepcionesExento = 0;
    double TotalDeduccionesGravado = 0;
    double TotalDeduccionesExento = 0;

    // Every document field and table back to a fresh record's (SumaOtrosPagos
    // "0").  Accumulators, per-clave names and sum tables are left alone.
    void limpia() { static_cast<CamposDocumento &>(*this) = CamposDocumento{}; }

    // Zeroes the per-document amounts: entries 1..NumTipos* by type and, only
    // while Desglosar is on, all amounts by clave (names and types stay).
    void ReiniciaAcumulados();
    // Zeroes the cross-file sums: by clave while Desglosar is on, by type otherwise.
    void ReiniciaSumas();
    // The four totals from the per-document tables (by clave while Desglosar is on).
    void CalculaTotales();

    // Number of SubContratacion entries before the first free one.
    int numSubContratacion() const;
};
