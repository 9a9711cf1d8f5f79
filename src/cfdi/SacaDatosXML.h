#pragma once
// The one reader of CFDI documents: voucher (3.3 and 3.2 spellings) and the
// payroll complements Nómina 1.1 and 1.2.

#include "cfdi/DatosCfdi.h"
#include "cfdi/XML1.h"

#include <QString>
#include <QStringList>

// A read that could not complete: a required attribute or child node is
// missing, or an other-payment amount is not a number.  The reason is the
// Spanish sentence for the user, naming the node and the attribute
// ("falta el atributo requerido \"Total\" en el nodo \"cfdi:Comprobante\"");
// the reader does not know the file, so what() is the reason alone and the
// caller adds the path (TextoError).
class ErrorCfdi : public ErrorMotivo
{
public:
    ErrorCfdi(const QString &nodo, const QString &atributo, const QString &motivo);
    const QString &nodo() const { return nodo_; }
    const QString &atributo() const { return atributo_; }

private:
    QString nodo_, atributo_;
};

// The reason of a required attribute that is missing.
QString FaltaAtributo(const QString &nodo, const QString &atributo);

// What a read hands back besides the record: the notices in the order they
// arose ("error" for each perception or deduction whose type code or amount
// could not be converted; its amounts are then left out by type and by clave
// alike), and the status text of the window's Panel24 ("CFDI 3.3  /  Nomina
// 1.2"), set when a payroll node is met and untouched otherwise.
struct AvisosLectura
{
    QStringList avisos;
    QString estado;
};

// A notice as the runs over many files list it: "ruta: aviso al leer: error".
QString AvisoDeLectura(const QString &ruta, const QString &aviso);

// Clears `datos` and fills it from the document loaded in `doc`.  On failure
// throws ErrorCfdi; the fields read before the failure keep their values and
// the caller must treat the record as invalid.  Never shows anything.
void SacaDatosXML(const XML1 &doc, DatosCfdi &datos, AvisosLectura *salida = nullptr);

// Convenience for the many callers that read a file: loads it into `doc`,
// reads it, and frees the document again.  Throws ErrorXml or ErrorCfdi.
void LeeCfdi(XML1 &doc, const QString &ruta, DatosCfdi &datos, AvisosLectura *salida = nullptr);
