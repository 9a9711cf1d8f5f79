#pragma once
// The payroll audit: every receipt checked offline against the filling
// rules of the tax authority (AUD-001 ... AUD-150 of the payroll reference,
// plus the batch rules AUD-151 and AUD-152 over a selection), each judged
// by the rule set in force at the voucher's date.

#include "auditoria/CifrasAnuales.h"
#include "cfdi/Importe.h"
#include "tables/LlenaTablas.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class XML1;

enum class Severidad { Error, Aviso };

// "error" / "aviso".
QString TextoSeveridad(Severidad s);

struct Hallazgo
{
    QString regla;  // "AUD-036"
    Severidad severidad = Severidad::Error;
    QString conjunto;    // rule set that judged it: "Matriz 2017", "Revisión B (2020)", ...
    QString esperado;    // what the rule wanted ("1,800.14"); may be empty
    QString encontrado;  // what the receipt holds ("1,761.92"); may be empty
    QString mensaje;     // Spanish sentence for the clerk
    // The two amounts of an arithmetic finding (esperado and encontrado as
    // figures); empty for the others.
    std::optional<Importe> esperadoImporte = {}, encontradoImporte = {};
};

struct ReciboAuditado
{
    QString ruta;
    bool esNomina = false;  // false: not a payroll CFDI, nothing judged
    QString uuid, rfcEmisor, rfcEmpleado, registroPatronal;
    // Ordinary payroll periods of the receipt (batch rule AUD-152).
    struct Periodo
    {
        QDate inicio, fin;
    };
    std::vector<Periodo> periodos;
    std::vector<Hallazgo> hallazgos;

    bool tieneErrores() const;
};

// One rule as `vexilo auditar --reglas` lists it.
struct DescripcionRegla
{
    QString id;
    Severidad severidad = Severidad::Error;
    QString versiones;  // "V32 V33 V40"
    QString codigo;     // tax authority's code, "M17 NOM106", or "—"
    QString fuente;
    QString descripcion;
};

// Every rule implemented, in id order.
std::vector<DescripcionRegla> ReglasImplementadas();

// The source tags of the rules ("[M17]", "[PAC-B]", ...) with what each
// names, in alphabetical order.
struct FuenteRegla
{
    QString etiqueta, descripcion;
};
const std::vector<FuenteRegla> &FuentesReglas();

// The rule set in force for a voucher of payroll version `v11` (Nómina 1.1)
// or CFDI `versionCfdi` dated `fecha`.
QString ConjuntoVigente(bool nomina11, const QString &versionCfdi, QDate fecha);

// Audits one loaded document (any thread; nothing shared but `cifras`).
ReciboAuditado AuditaDocumento(const XML1 &doc, const CifrasAnuales &cifras);

class CacheEstado;

struct OpcionesAuditoria
{
    int hilos = 0;  // 0: the machine's
    AlAvanzar alAvanzar{};
    // The status cache, when there is one: a receipt it knows as cancelled
    // at the SAT is an AUD-153 error, an issuer on the EFOS list an AUD-154
    // notice.  Used on the calling thread.
    CacheEstado *estado = nullptr;
};

// A file that could not be audited: "ruta: motivo".
struct ResultadoAuditoria
{
    qint64 archivos = 0;  // files handed over
    qint64 recibos = 0;   // payroll receipts audited
    qint64 recibosConError = 0;
    qint64 noNomina = 0;  // files read that are no payroll receipt
    QStringList avisos;   // files that could not be loaded
    bool cancelado = false;
};

// Audits `rutas` on worker threads and hands each file's result (a file
// that is no payroll receipt too, with esNomina false and no finding) to
// `alRecibo` on the calling thread, strictly in list order, with the batch
// rules (a UUID seen before; the same employee of the same employer paid by
// an ordinary payroll for a period overlapping an earlier one) already
// added.  Memory holds only what the batch rules need (UUIDs and periods).
ResultadoAuditoria AuditaArchivos(const QStringList &rutas, const CifrasAnuales &cifras,
                                  const std::function<void(ReciboAuditado &&)> &alRecibo,
                                  const OpcionesAuditoria &opciones = {});
