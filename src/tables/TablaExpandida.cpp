/*
 * Turns the payroll nodes of one loaded receipt into detail rows, and a detail row into the cells
 * of the expanded grid. DetallesExpandidos walks the root's complements and hands them to a
 * Lector, which descends by payroll version to the concept nodes and appends what it finds to a
 * vector they share. A missing attribute throws ErrorDetalle out of the whole walk, so the caller
 * gets the full list or none. FilaExpandida lays a row out in the order of ColumnasDeExpandida, so
 * the two must change together.
 */
#include "tables/TablaExpandida.h"

namespace {

// The three texts go in through one arg call, which replaces the markers in a single pass, so a
// percent sequence inside a file path is not mistaken for a marker.
QString mensajeDetalle(const QString &ruta, const QString &nodo, const QString &atributo)
{
    const QString donde = ruta.isEmpty() ? QString() : QStringLiteral(" del archivo %1").arg(ruta);
    return QStringLiteral("Falta el atributo \"%1\" en un nodo %2%3; sus conceptos no se muestran.")
        .arg(atributo, nodo, donde);
}

// Holds references, not copies: the record, the path and the output vector must outlive it. Rows
// are appended as nodes are met, so after a throw the vector still holds the rows read before it.
class Lector
{
public:
    Lector(const DatosCfdi &datos, const QString &ruta, std::vector<DetalleExpandido> &salida)
        : datos_(datos)
        , ruta_(ruta)
        , salida_(salida)
    {
    }

    // Nodes are matched against the version in the record, not their own: with "1.2" a
    // nomina:Nomina node is passed over, and a version other than these two gives no rows and no
    // error.
    void complemento(NodoXml c)
    {
        const bool v11 = datos_.VersionNomina == QLatin1String("1.1");
        const bool v12 = datos_.VersionNomina == QLatin1String("1.2");
        if (!v11 && !v12)
            return;
        for (NodoXml n = c.primerHijo(); n; n = n.siguiente()) {
            if (v11 && n.es("nomina:Nomina"))
                nomina11(n);
            else if (v12 && n.es("nomina12:Nomina"))
                nomina12(n);
        }
    }

private:
    // The names are string_views, which need not end in a zero byte, so their size is passed to
    // both conversions.
    QString lee(NodoXml n, std::string_view nodo, std::string_view atributo)
    {
        auto v = n.atributo(atributo);
        if (!v)
            throw ErrorDetalle(ruta_, QString::fromLatin1(nodo.data(), qsizetype(nodo.size())),
                               QString::fromLatin1(atributo.data(), qsizetype(atributo.size())));
        return *v;
    }

    // Attributes are read in a fixed order, so a node lacking several is reported by the first:
    // Concepto, Clave, the type, then the amounts. A 1.2 deduction has a single amount, kept in
    // gravado, and leaves exento empty; FilaExpandida fills that cell by looking at clase.
    DetalleExpandido concepto(NodoXml n, std::string_view nodo, ClaseDetalle clase, std::string_view tipo)
    {
        DetalleExpandido d;
        d.clase = clase;
        d.concepto = lee(n, nodo, "Concepto");
        d.clave = lee(n, nodo, "Clave");
        d.tipo = lee(n, nodo, tipo);
        if (clase == ClaseDetalle::Deduccion12) {
            d.gravado = lee(n, nodo, "Importe");
        } else {
            d.gravado = lee(n, nodo, "ImporteGravado");
            d.exento = lee(n, nodo, "ImporteExento");
        }
        return d;
    }

    // The child name does double duty: it selects the nodes and is the node name shown in the
    // error. Children with other names are skipped.
    void grupo(NodoXml g, std::string_view hijo, ClaseDetalle clase, std::string_view tipo)
    {
        for (NodoXml n = g.primerHijo(); n; n = n.siguiente()) {
            if (n.es(hijo))
                salida_.push_back(concepto(n, hijo, clase, tipo));
        }
    }

    void nomina11(NodoXml nomina)
    {
        for (NodoXml n = nomina.primerHijo(); n; n = n.siguiente()) {
            if (n.es("nomina:Percepciones"))
                grupo(n, "nomina:Percepcion", ClaseDetalle::Percepcion, "TipoPercepcion");
            else if (n.es("nomina:Deducciones"))
                grupo(n, "nomina:Deduccion", ClaseDetalle::Deduccion11, "TipoDeduccion");
        }
    }

    // Unlike nomina11 this also takes rows from the record, so datos_ must have been read from the
    // same document as the nodes.
    void nomina12(NodoXml nomina)
    {
        for (NodoXml n = nomina.primerHijo(); n; n = n.siguiente()) {
            if (n.es("nomina12:Percepciones")) {
                grupo(n, "nomina12:Percepcion", ClaseDetalle::Percepcion, "TipoPercepcion");
            } else if (n.es("nomina12:Deducciones")) {
                grupo(n, "nomina12:Deduccion", ClaseDetalle::Deduccion12, "TipoDeduccion");
            } else if (n.es("nomina12:OtrosPagos")) {
                // The record's table, not this node's children: the reader
                // keeps only the payments whose amount is not zero, and a
                // receipt with two payroll nodes lists the table once per node.
                for (const OtroPago &o : datos_.OtrosPagos) {
                    DetalleExpandido d;
                    d.clase = ClaseDetalle::OtroPago;
                    d.otro = o;
                    salida_.push_back(std::move(d));
                }
            }
        }
    }

    const DatosCfdi &datos_;
    const QString &ruta_;
    std::vector<DetalleExpandido> &salida_;
};

}  // namespace

// The base gets the sentence twice, first without the file and then with it; for an empty path
// both are the same.
ErrorDetalle::ErrorDetalle(const QString &ruta, const QString &nodo, const QString &atributo)
    : ErrorMotivo(ruta, mensajeDetalle(QString(), nodo, atributo), mensajeDetalle(ruta, nodo, atributo))
    , nodo_(nodo)
    , atributo_(atributo)
{
}

// From column 1 on, the screen captions follow the cell order of FilaExpandida. The last entry has
// no screen caption, so EncabezadosDe drops it there: the row number plus 18 captions make 19
// headers.
const std::vector<ColumnaTabla> &ColumnasDeExpandida()
{
    // The workbook spells one caption its own way and adds the related CFDI.
    static const std::vector<ColumnaTabla> c = {
        {QStringLiteral("RFC_Emisor")},
        {QStringLiteral("RFC_Receptor")},
        {QStringLiteral("NumEmpleado")},
        {QStringLiteral("Empleado")},
        {QStringLiteral("Concepto")},
        {QStringLiteral("Clave")},
        {QStringLiteral("Tipo")},
        {QStringLiteral("Per_Gra")},
        {QStringLiteral("Per_Exe")},
        {QStringLiteral("Ded_Gra")},
        {QStringLiteral("Ded_Exe")},
        {QStringLiteral("Fecha_Pago")},
        {QStringLiteral("Fecha_Inicio")},
        {QStringLiteral("Fecha_Fin")},
        {QStringLiteral("OP Tipo")},
        {QStringLiteral("OP Clave")},
        {QStringLiteral("OP Concepto")},
        {QStringLiteral("OP Importe"), QStringLiteral("Op Importe")},
        {QString(), QStringLiteral("CFDI_Relacionado")},
    };
    return c;
}

const QStringList &EncabezadosExpandida()
{
    static const QStringList e = EncabezadosDe(ColumnasDeExpandida(), false);
    return e;
}

std::vector<DetalleExpandido> DetallesExpandidos(const XML1 &doc, const DatosCfdi &datos, const QString &ruta)
{
    std::vector<DetalleExpandido> detalles;
    // Tested before the root is asked for: with no active document the result is an empty list,
    // not an error.
    if (!doc.activo())
        return detalles;
    Lector lector(datos, ruta, detalles);
    for (NodoXml n = doc.documentElement().primerHijo(); n; n = n.siguiente()) {
        if (n.es("cfdi:Complemento"))
            lector.complemento(n);
    }
    return detalles;
}

// The cells come in four runs of 5, 7, 3 and 4, which add up to 19. Each branch must add its full
// run, or the cells after it slide under the wrong headers.
QStringList FilaExpandida(const DatosCfdi &d, const DetalleExpandido &e, qint64 numero)
{
    const QString cero = QStringLiteral("0");
    QStringList f;
    f.reserve(ColumnasExpandida);
    f << QString::number(numero) << d.RFC_Emisor << d.RFC_Receptor << d.NumEmpleado << d.Nombre;
    // The seven cells are concept, key, type, then the perception pair and the deduction pair of
    // amounts. A perception of type "001" shows "P001" and has "0" in both deduction cells; a
    // deduction does the reverse with "D".
    switch (e.clase) {
    case ClaseDetalle::Percepcion:
        f << e.concepto << e.clave << QLatin1Char('P') + e.tipo << e.gravado << e.exento << cero << cero;
        break;
    case ClaseDetalle::Deduccion11:
        f << e.concepto << e.clave << QLatin1Char('D') + e.tipo << cero << cero << e.gravado << e.exento;
        break;
    case ClaseDetalle::Deduccion12:
        f << e.concepto << e.clave << QLatin1Char('D') + e.tipo << cero << cero << e.gravado << QStringLiteral("0.00");
        break;
    case ClaseDetalle::OtroPago:
        f << QStringLiteral("OTROS PAGOS") << QLatin1Char('*') + e.otro.Clave << QLatin1Char('*') + e.otro.TipoOtroPago
          << cero << cero << cero << cero;
        break;
    }
    f << d.Fecha_Pago << d.Fecha_Inicio << d.Fecha_Fin;
    if (e.clase == ClaseDetalle::OtroPago)
        f << e.otro.TipoOtroPago << e.otro.Clave << e.otro.Concepto << e.otro.Importe;
    else
        f << QString() << QString() << QString() << QString();
    return f;
}
