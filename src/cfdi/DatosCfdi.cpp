/*
 * Keeps payroll amounts in tables by type code and by clave, and adds them up into the document's
 * four totals. Claves become ordered keys, and the tables by clave stay sorted on them so that
 * lookups can use binary search. A read calls ReiniciaAcumulados before it adds amounts;
 * CalculaTotales then sums what has accumulated. Desglosar selects which tables the totals come
 * from, so it must hold the same value from reset to total.
 */
#include "cfdi/DatosCfdi.h"

#include <algorithm>

namespace {

void ceroImportes(TablaPorTipo &t, int hasta)
{
    // The clamp keeps a limit above 999 inside the array; a limit below 1 clears nothing.
    for (int i = 1; i <= std::min(hasta, MaxTipos); ++i)
        t[i] = ImportePorTipo{};
}

bool soloDigitos(QStringView s)
{
    // An empty rest would otherwise become the number 0 and share its key with "0".
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        // Digits of other scripts are refused because DeClave subtracts '0' from each code unit.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

}  // namespace

ClaveConcepto ClaveConcepto::DeClave(const QString &clave, QChar letra)
{
    QStringView resto(clave);
    if (resto.startsWith(letra))
        resto = resto.mid(1);
    ClaveConcepto c;
    if (!soloDigitos(resto)) {
        c.texto_ = clave;
        return c;
    }
    c.numero_ = true;
    qsizetype ceros = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty text.
    while (ceros + 1 < resto.size() && resto.at(ceros) == QLatin1Char('0'))
        ++ceros;
    resto = resto.mid(ceros);
    // Eighteen digits always fit in a qint64; nineteen may overflow.
    if (resto.size() > 18) {
        c.texto_ = resto.toString();
        return c;
    }
    c.valor_ = 0;
    // "P0120" arrives here as "120" and grows 1, 12, 120.
    for (QChar d : resto)
        c.valor_ = c.valor_ * 10 + (d.unicode() - u'0');
    return c;
}

ClaveConcepto ClaveConcepto::DeNumero(qint64 numero)
{
    ClaveConcepto c;
    c.numero_ = true;
    // A negative value_ marks a long number kept as text, so negative input becomes 0.
    c.valor_ = numero < 0 ? 0 : numero;
    return c;
}

QString ClaveConcepto::texto() const
{
    return numero_ && valor_ >= 0 ? QString::number(valor_) : texto_;
}

bool operator<(const ClaveConcepto &a, const ClaveConcepto &b)
{
    if (a.numero_ != b.numero_)
        return a.numero_;
    if (!a.numero_)
        return a.texto_ < b.texto_;
    // Up to 18 digits by value, before every longer number.
    const bool largoA = a.valor_ < 0, largoB = b.valor_ < 0;
    if (largoA != largoB)
        return largoB;
    if (!largoA)
        return a.valor_ < b.valor_;
    // Without leading zeros, more digits means a larger number; at equal length, text order is
    // numeric order.
    if (a.texto_.size() != b.texto_.size())
        return a.texto_.size() < b.texto_.size();
    return a.texto_ < b.texto_;
}

ImportePorClave &TablaPorClave::operator[](const ClaveConcepto &clave)
{
    auto i = std::lower_bound(entradas_.begin(), entradas_.end(), clave,
                              [](const Entrada &e, const ClaveConcepto &c) { return e.clave < c; });
    // Inserting at the lower bound keeps the order, but may invalidate references returned
    // earlier.
    if (i == entradas_.end() || !(i->clave == clave))
        i = entradas_.insert(i, Entrada{clave, {}});
    return i->importe;
}

const ImportePorClave *TablaPorClave::busca(const ClaveConcepto &clave) const
{
    auto i = std::lower_bound(entradas_.begin(), entradas_.end(), clave,
                              [](const Entrada &e, const ClaveConcepto &c) { return e.clave < c; });
    return i != entradas_.end() && i->clave == clave ? &i->importe : nullptr;
}

void TablaPorClave::ceroImportes()
{
    for (Entrada &e : entradas_) {
        e.importe.Gravado = 0;
        e.importe.Exento = 0;
    }
}

void DatosCfdi::ReiniciaAcumulados()
{
    ceroImportes(PercepcionesPorTipo, NumTiposPercepcion);
    ceroImportes(DeduccionesPorTipo, NumTiposDeduccion);
    if (Desglosar) {
        PercepcionesPorClave.ceroImportes();
        DeduccionesPorClave.ceroImportes();
    }
}

void DatosCfdi::ReiniciaSumas()
{
    if (Desglosar) {
        SumaPercepcionesPorClave.ceroImportes();
        SumaDeduccionesPorClave.ceroImportes();
    } else {
        ceroImportes(SumaPercepcionesPorTipo, NumTiposPercepcion);
        ceroImportes(SumaDeduccionesPorTipo, NumTiposDeduccion);
    }
}

void DatosCfdi::CalculaTotales()
{
    TotalPercepcionesGravado = TotalPercepcionesExento = 0;
    TotalDeduccionesGravado = TotalDeduccionesExento = 0;
    // By clave, a 1.1 deduction of 100 gravado and 20 exento totals 120 and 0; by type, 100 and
    // 20.
    if (Desglosar) {
        for (const auto &e : PercepcionesPorClave) {
            TotalPercepcionesGravado += e.importe.Gravado;
            TotalPercepcionesExento += e.importe.Exento;
        }
        for (const auto &e : DeduccionesPorClave) {
            TotalDeduccionesGravado += e.importe.Gravado;
            TotalDeduccionesExento += e.importe.Exento;
        }
        return;
    }
    for (int i = 1; i <= std::min(NumTiposPercepcion, MaxTipos); ++i) {
        TotalPercepcionesGravado += PercepcionesPorTipo[i].Gravado;
        TotalPercepcionesExento += PercepcionesPorTipo[i].Exento;
    }
    for (int i = 1; i <= std::min(NumTiposDeduccion, MaxTipos); ++i) {
        TotalDeduccionesGravado += DeduccionesPorTipo[i].Gravado;
        TotalDeduccionesExento += DeduccionesPorTipo[i].Exento;
    }
}

int DatosCfdi::numSubContratacion() const
{
    int k = 0;
    // Entries filled, empty, filled give 1.
    while (k < static_cast<int>(SubContratacion.size()) && !SubContratacion[k].RfcLabora.isEmpty())
        ++k;
    return k;
}
