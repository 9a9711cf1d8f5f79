#pragma once
// Shared by the on-screen receipt and invoice pages.

#include "presentation/HtmlRecibo.h"
#include "shell/Catalogos.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace html_recibo {
// Lines 1 to 19 of the head block (UUID and stamp date, issuer, receiver),
// the table left open; a CFDI 4.0 voucher has five more lines before the
// last one (the receiver's regime and postal code).  Texts are cut to 255
// characters and escaped here.
// A text taken from the document or the settings, for a page: cut to 255
// characters on the raw text (so an entity is never split) and escaped, so
// that no value can add markup.
QString Texto(const QString &valor);

// The unit value and amount of each of an invoice's concepts, all converted
// before the first line is written.  Throws ErrorImporte.
std::vector<std::pair<double, double>> ImportesDeConceptos(const DatosCfdi &datos);

// The concept table of an invoice: its header row on `fondoEncabezado` and
// one row per concept on `fondo`, with the amounts of ImportesDeConceptos.
void FilasDeConceptos(const DatosCfdi &datos, const std::vector<std::pair<double, double>> &importes,
                      const QString &fondoEncabezado, const QString &fondo, QStringList &lineas);

void Cabecera(const EncabezadoRecibo &encabezado, QStringList &lineas);

// One line of the perceptions or deductions table: its label (description,
// escaped, and the code in bold) and two amounts.
struct Linea
{
    QString etiqueta;
    double primero = 0;
    double segundo = 0;
};

// The lines of the two tables for the entries of `lc`: its keys by clave,
// its type codes by type with the catalogue's description.
void LineasDeConceptos(const DatosCfdi &datos, const ListasConceptos &lc, const Catalogos &catalogos,
                       std::vector<Linea> &percepciones, std::vector<Linea> &deducciones);

// What a receipt page (on screen or printed) is drawn from, all of it worked
// out before the first line is written: the entries of the two tables and
// their lines, the totals and the net pay.
struct CifrasRecibo
{
    ListasConceptos listas;
    std::vector<Linea> percepciones, deducciones;
    bool v33 = false;  // one amount per deduction
    double otrosPagos = 0, totalPercepciones = 0, totalDeducciones = 0, neto = 0;
};

// Totals `datos` (CalculaTotales) and fills the figures.  Throws ErrorImporte.
CifrasRecibo CifrasDelRecibo(DatosCfdi &datos, const Catalogos &catalogos);

// Entries are filled from the first one without gaps; the first entry whose
// key field is empty ends the table.
template <typename T, typename Campo>
std::size_t Usadas(const std::vector<T> &tabla, Campo campo)
{
    std::size_t n = 0;
    while (n < tabla.size() && !(tabla[n].*campo).isEmpty())
        ++n;
    return n;
}

inline QString NombreIncapacidad(const QString &tipo)
{
    if (tipo == QLatin1String("01"))
        return QStringLiteral("R.T.");
    if (tipo == QLatin1String("02"))
        return QStringLiteral("Enfermedad");
    if (tipo == QLatin1String("03"))
        return QStringLiteral("Maternidad");
    return QString();
}

inline QString PrefijoHoras(const QString &tipo)
{
    if (tipo == QLatin1String("01"))
        return QStringLiteral("Dobles: ");
    if (tipo == QLatin1String("02"))
        return QStringLiteral("Triples: ");
    if (tipo == QLatin1String("03"))
        return QStringLiteral("Simples: ");
    return QString();
}
}  // namespace html_recibo
