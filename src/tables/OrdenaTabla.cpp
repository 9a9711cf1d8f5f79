#include "tables/OrdenaTabla.h"

#include "tables/LlenaTablas.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::optional<double> numero(const QString &celda)
{
    QString t = celda.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> fecha(const QString &celda)
{
    const QString t = celda.trimmed();
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        return std::nullopt;
    }
    if (t.size() < 19 || t[10] != QLatin1Char('T'))
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    // Stamps carry no zone; read them all alike so they compare as written.
    dt.setTimeSpec(Qt::UTC);
    return dt.toMSecsSinceEpoch();
}

bool esAviso(const QStringList &fila)
{
    return fila.value(1) == TextoHayMasRegistros() && fila.value(0).isEmpty();
}

}  // namespace

ClaseColumna ReconoceClase(const std::vector<QStringList> &filas, int columna)
{
    bool hayValor = false, todosNumeros = true, todasFechas = true;
    for (const QStringList &f : filas) {
        const QString &c = f.value(columna);
        if (c.trimmed().isEmpty() || esAviso(f))
            continue;
        hayValor = true;
        if (todosNumeros && !numero(c))
            todosNumeros = false;
        if (todasFechas && !fecha(c))
            todasFechas = false;
        if (!todosNumeros && !todasFechas)
            return ClaseColumna::Texto;
    }
    if (!hayValor)
        return ClaseColumna::Texto;
    return todosNumeros ? ClaseColumna::Numero : todasFechas ? ClaseColumna::Fecha : ClaseColumna::Texto;
}

void OrdenaFilas(std::vector<QStringList> &filas, int columna)
{
    auto fin = filas.end();
    if (!filas.empty() && esAviso(filas.back()))
        --fin;
    const ClaseColumna clase = ReconoceClase(filas, columna);
    auto vacia = [columna](const QStringList &f) { return f.value(columna).trimmed().isEmpty(); };
    // Empty cells first, in their order; then the values.
    auto valores = std::stable_partition(filas.begin(), fin, vacia);
    switch (clase) {
    case ClaseColumna::Numero:
        std::stable_sort(valores, fin, [columna](const QStringList &a, const QStringList &b) {
            return *numero(a.value(columna)) < *numero(b.value(columna));
        });
        break;
    case ClaseColumna::Fecha:
        std::stable_sort(valores, fin, [columna](const QStringList &a, const QStringList &b) {
            return *fecha(a.value(columna)) < *fecha(b.value(columna));
        });
        break;
    case ClaseColumna::Texto: {
        QCollator orden(QLocale(QLocale::Spanish, QLocale::Mexico));
        orden.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(valores, fin, [&](const QStringList &a, const QStringList &b) {
            return orden.compare(a.value(columna), b.value(columna)) < 0;
        });
        break;
    }
    }
    for (QStringList &f : filas) {
        if (!f.isEmpty())
            f[0].clear();
    }
}
