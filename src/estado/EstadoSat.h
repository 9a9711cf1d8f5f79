#pragma once
// What the tax authority's status service says of one CFDI: the expression
// it is asked with, its answer read from the SOAP reply, and the answer's
// meaning as enums beside the raw texts (which are what the cache keeps).

#include "cfdi/Importe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Whether the authority knows the CFDI and in what state.
enum class EstadoCfdi {
    Vigente,
    Cancelado,
    NoEncontrado,  // unknown to the authority, or a malformed expression
};

enum class Cancelable { Desconocido, NoCancelable, SinAceptacion, ConAceptacion };

enum class EstatusCancelacion {
    Ninguno,  // no request (empty text)
    EnProceso,
    SolicitudRechazada,
    CanceladoConAceptacion,
    CanceladoSinAceptacion,
    PlazoVencido,
    Otro,  // a text this program does not know
};

enum class Efos { Desconocido, NoListado, Listado };

// The five children of ConsultaResult as the service wrote them (trimmed).
struct RespuestaSat
{
    QString codigoEstatus, estado, esCancelable, estatusCancelacion, validacionEfos;

    // CodigoEstatus starts with "S - ".
    bool encontrado() const;
    EstadoCfdi estadoCfdi() const;
    Cancelable cancelable() const;
    EstatusCancelacion cancelacion() const;
    Efos efos() const;
};

// The expression of one CFDI.  `version` "3.2" gives the bare query with the
// total padded to 10 + 6 digits; "3.3" and "4.0" the verification link with
// the total in its shortest form keeping one decimal and the seal's last 8
// characters.  An RFC's "&" is written "&amp;" (RfcCbb).  nullopt for a
// version without a status expression.
std::optional<QString> ExpresionEstado(const QString &version, const QString &rfcEmisor, const QString &rfcReceptor,
                                       Importe total, const QString &uuid, const QString &selloCfd);

// The SOAP request body for `expresion` (XML-escaped once more).
QByteArray SobreConsulta(const QString &expresion);

// Reads a reply body.  nullopt, with the Spanish reason in `motivo`, when
// it is not XML or has no ConsultaResult.
std::optional<RespuestaSat> LeeRespuestaSat(const QByteArray &cuerpo, QString &motivo);

// The short hash the cache keeps of an expression (hex SHA-256).
QByteArray HashExpresion(const QString &expresion);

// "Vigente", "Cancelado (Cancelado sin aceptación)", "No encontrado en el
// SAT", with the code when it is not the plain N - 602.
QString TextoRespuesta(const RespuestaSat &r);
// "2026-12-15 10:31" in local time.
QString TextoConsultado(const QDateTime &utc);
