/*
 * Reads the annual ISR tables from a text built into the program and applies one to a taxable
 * base. The parser checks each line as it goes and throws ErrorTarifa with the line number, so a
 * finished TarifasIsr holds tables whose rows follow on without gaps and end in an open one.
 * AplicaTarifa relies on that order to find its row.
 */
#include "anual/TarifaAnual.h"

#include <QRegularExpression>

namespace {

const char TextoTarifas[] =
#include "anual/TarifaDatos.inc"
    ;

// Rejects negative amounts as well as text that is not a number.
Importe leeMonto(const QString &s, int linea)
{
    const auto m = Importe::Lee(s);
    if (!m || *m < Importe())
        throw ErrorTarifa(
            QStringLiteral("tarifa del ISR, línea %1: \"%2\" no es un importe").arg(linea).arg(s).toStdString());
    return *m;
}

}  // namespace

TarifasIsr TarifasIsr::Lee(const QString &texto)
{
    TarifasIsr t;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const int linea = int(n + 1);
        const QString l = lineas[n].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        // Throws every time, so the code after a failed check can rely on it: tablas_.back() below
        // is reached only with a table present.
        auto falla = [&](const QString &motivo) {
            throw ErrorTarifa(QStringLiteral("tarifa del ISR, línea %1: %2").arg(linea).arg(motivo).toStdString());
        };
        if (l.startsWith(QLatin1String("ejercicios "))) {
            TarifaAnual &tabla = t.tablas_.emplace_back();
            const QStringList anios = l.mid(11).split(blancos, Qt::SkipEmptyParts);
            for (const QString &a : anios) {
                bool ok = false;
                const int anio = a.toInt(&ok);
                if (!ok || t.porEjercicio_.count(anio))
                    falla(QStringLiteral("año \"%1\" no válido o repetido").arg(a));
                tabla.ejercicios << anio;
                // An index and not a pointer, because tablas_ may move its elements as it grows.
                t.porEjercicio_[anio] = t.tablas_.size() - 1;
            }
            continue;
        }
        if (t.tablas_.empty())
            falla(QStringLiteral("falta \"ejercicios\" antes de la tabla"));
        TarifaAnual &tabla = t.tablas_.back();
        if (l.startsWith(QLatin1String("fuente:"))) {
            tabla.fuentes << l.mid(7).trimmed();
            continue;
        }
        const QStringList c = l.split(blancos, Qt::SkipEmptyParts);
        if (c.size() != 4)
            falla(QStringLiteral("se esperaban cuatro columnas"));
        RenglonTarifa r;
        r.inferior = leeMonto(c[0], linea);
        r.sinLimite = c[1] == QLatin1String("-");
        if (!r.sinLimite)
            r.superior = leeMonto(c[1], linea);
        r.cuota = leeMonto(c[2], linea);
        const Importe pct = leeMonto(c[3], linea);
        // Kept as whole hundredths of a percent: 21.36 is 21,360,000 millionths and becomes 2136.
        // A third decimal would be lost in the division, so it is refused.
        if (pct.millonesimas() % 10000 != 0)
            falla(QStringLiteral("el por ciento lleva más de dos decimales"));
        r.porcentaje = int(pct.millonesimas() / 10000);
        if (!tabla.renglones.empty()) {
            const RenglonTarifa &previo = tabla.renglones.back();
            // After an upper limit of 100.00 the next row has to start at 100.01, and nothing may
            // follow an open row.
            if (previo.sinLimite || r.inferior != previo.superior + Importe::DeCentavos(1))
                falla(QStringLiteral("el límite inferior no sigue al superior del renglón anterior"));
        }
        if (!r.sinLimite && r.superior < r.inferior)
            falla(QStringLiteral("el límite superior es menor que el inferior"));
        tabla.renglones.push_back(r);
    }
    for (const TarifaAnual &tabla : t.tablas_) {
        if (tabla.renglones.empty() || !tabla.renglones.back().sinLimite)
            throw ErrorTarifa(QStringLiteral("tarifa del ISR de %1: falta el renglón \"en adelante\"")
                                  .arg(tabla.ejercicios.value(0))
                                  .toStdString());
    }
    return t;
}

const TarifasIsr &TarifasIsr::DelProyecto()
{
    // Parsed on the first call and shared from then on; C++ makes this initialisation safe between
    // threads.
    static const TarifasIsr t = Lee(QString::fromUtf8(TextoTarifas));
    return t;
}

// The pointer leads into this object's own tables, so it must not outlive it; null means the year
// has no table.
const TarifaAnual *TarifasIsr::deEjercicio(int anio) const
{
    auto it = porEjercicio_.find(anio);
    return it == porEjercicio_.end() ? nullptr : &tablas_[it->second];
}

QList<int> TarifasIsr::ejercicios() const
{
    QList<int> r;
    for (const auto &[anio, i] : porEjercicio_)
        r << anio;
    return r;
}

IsrDeTarifa AplicaTarifa(const TarifaAnual &tarifa, Importe base)
{
    IsrDeTarifa r;
    r.base = base.redondea(2);
    for (size_t i = 0; i < tarifa.renglones.size(); ++i) {
        // The last row starting at or below the base wins. A base below the first row finds none
        // and returns with only the base set.
        if (tarifa.renglones[i].inferior <= r.base)
            r.renglon = int(i);
        else
            break;
    }
    if (r.renglon < 0)
        return r;
    const RenglonTarifa &f = tarifa.renglones[size_t(r.renglon)];
    r.excedente = r.base - f.inferior;
    // Cents times hundredths of a percent: 10,000 to the cent, halves up.
    const int64_t producto = r.excedente.centavos() * f.porcentaje;
    // An excess of 1,000.55 at 10.88 percent is 100055 * 1088 = 108,859,840; adding 5000 and
    // dividing gives 10886 cents, 108.86.
    r.marginal = Importe::DeCentavos((producto + 5000) / 10000);
    r.isr = f.cuota + r.marginal;
    return r;
}
