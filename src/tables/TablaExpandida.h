#pragma once
// The expanded table (Grid2): one row per perception, deduction and other
// payment of a payroll receipt.  Concepts are read straight from the XML;
// from the record come only the employee, the period and the other payments.

#include "shell/ErrorMotivo.h"
#include "tables/TablaResumen.h"

#include "cfdi/DatosCfdi.h"
#include "cfdi/XML1.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

inline constexpr int ColumnasExpandida = 19;

// The columns 1 to 18 on screen, and the workbook's 19 (it adds the related
// CFDI).
const std::vector<ColumnaTabla> &ColumnasDeExpandida();

// Headers of the 19 columns on screen; column 0 (the row number) has none.
const QStringList &EncabezadosExpandida();

enum class ClaseDetalle { Percepcion, Deduccion11, Deduccion12, OtroPago };

// One detail row before it is laid out for the screen or the workbook.
// Texts are the attributes exactly as written.  For a perception `gravado`
// and `exento` are ImporteGravado/ImporteExento; for a Nómina 1.1 deduction
// the same attributes; for a Nómina 1.2 deduction `gravado` is Importe.
struct DetalleExpandido
{
    ClaseDetalle clase = ClaseDetalle::Percepcion;
    QString concepto, clave, tipo;  // tipo: the SAT code, without "P"/"D"
    QString gravado, exento;
    OtroPago otro;  // only for ClaseDetalle::OtroPago
};

// A concept node lacking an attribute its row reads.  what() is the Spanish
// sentence for the user, naming the file when the caller gave one.
class ErrorDetalle : public ErrorMotivo
{
public:
    ErrorDetalle(const QString &ruta, const QString &nodo, const QString &atributo);
    const QString &nodo() const { return nodo_; }
    const QString &atributo() const { return atributo_; }

private:
    QString nodo_, atributo_;
};

// The detail rows of a loaded document, in document order: for each
// "cfdi:Complemento" child of the root, each payroll node of the record's
// VersionNomina, and each of its group nodes in turn (Nómina 1.2 other
// payments come from the record's OtrosPagos table, once per
// "nomina12:OtrosPagos" node met).  A document without payroll gives none.
// Throws ErrorDetalle; `ruta` only names the file in the message.
std::vector<DetalleExpandido> DetallesExpandidos(const XML1 &doc, const DatosCfdi &datos,
                                                 const QString &ruta = QString());

// The 19 cells of a detail row as the grid shows them; column 0 holds `numero`.
QStringList FilaExpandida(const DatosCfdi &datos, const DetalleExpandido &detalle, qint64 numero);
