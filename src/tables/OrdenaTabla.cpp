#include "tables/OrdenaTabla.h"

#include "tables/LlenaTablas.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace {

// Both parsers below look at the cell in place, without making strings:
// they run on every cell of a column before a sort.

bool esBlanco(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0;
}

QStringView recortada(const QString &celda)
{
    qsizetype i = 0, fin = celda.size();
    while (i < fin && esBlanco(celda.at(i).unicode()))
        ++i;
    while (fin > i && esBlanco(celda.at(fin - 1).unicode()))
        --fin;
    return QStringView(celda).mid(i, fin - i);
}

// A number with "." as decimal point and "," grouping ("  1,234.50").
std::optional<double> numero(const QString &celda)
{
    const QStringView t = recortada(celda);
    char buf[64];
    size_t n = 0;
    qsizetype i = 0;
    if (!t.isEmpty() && t.at(0) == u'+')
        ++i;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c == u',')
            continue;
        if (c > 0x7F || n + 1 >= sizeof buf)
            return std::nullopt;
        buf[n++] = char(c);
    }
    if (n == 0 || buf[0] == '+')
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int digitos(QStringView t, qsizetype desde, qsizetype cuantos)
{
    int v = 0;
    for (qsizetype i = desde; i < desde + cuantos; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// An ISO date ("2018-03-15") or date-time ("2018-03-15T10:00:00", with up
// to three decimals of a second), as milliseconds.  Stamps carry no zone:
// they are all read alike so they compare as written.
std::optional<qint64> fecha(const QString &celda)
{
    const QStringView t = recortada(celda);
    if (t.size() != 10 && (t.size() < 19 || t.size() > 23 || t.at(10) != u'T'))
        return std::nullopt;
    if (t.at(4) != u'-' || t.at(7) != u'-')
        return std::nullopt;
    const QDate d(digitos(t, 0, 4), digitos(t, 5, 2), digitos(t, 8, 2));
    if (!d.isValid() || digitos(t, 0, 4) < 0)
        return std::nullopt;
    qint64 ms = (d.toJulianDay() * 86400) * 1000;
    if (t.size() == 10)
        return ms;
    if (t.at(13) != u':' || t.at(16) != u':')
        return std::nullopt;
    const int h = digitos(t, 11, 2), m = digitos(t, 14, 2), sg = digitos(t, 17, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sg < 0 || sg > 59)
        return std::nullopt;
    ms += ((h * 60 + m) * 60 + sg) * qint64(1000);
    if (t.size() > 19) {
        if (t.at(19) != u'.' || t.size() == 20)
            return std::nullopt;
        const qsizetype decimales = t.size() - 20;
        int f = digitos(t, 20, decimales);
        if (f < 0)
            return std::nullopt;
        for (qsizetype k = decimales; k < 3; ++k)
            f *= 10;
        ms += f;
    }
    return ms;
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

// Each cell's key is worked out once, before sorting: parsing a number or a
// date inside the comparator costs it n log n times, which for the 1.3
// million rows of a large expanded table froze the window for a minute.
// Texts are ranked through their distinct values only (a column repeats the
// same RFCs, dates and names over and over), each given a collation key once.
void OrdenaFilas(std::vector<QStringList> &filas, int columna)
{
    auto fin = filas.end();
    if (!filas.empty() && esAviso(filas.back()))
        --fin;
    const size_t n = size_t(fin - filas.begin());
    const ClaseColumna clase = ReconoceClase(filas, columna);
    // Empty cells first, in their order; then the values.
    constexpr double Vacia = -std::numeric_limits<double>::infinity();
    std::vector<double> clave(n, Vacia);
    if (clase == ClaseColumna::Texto) {
        QHash<QString, int> rango;
        std::vector<QString> distintos;
        std::vector<int> indice(n, -1);
        for (size_t i = 0; i < n; ++i) {
            const QString &c = filas[i].value(columna);
            if (c.trimmed().isEmpty())
                continue;
            auto it = rango.constFind(c);
            if (it == rango.constEnd()) {
                it = rango.insert(c, int(distintos.size()));
                distintos.push_back(c);
            }
            indice[i] = *it;
        }
        QCollator orden(QLocale(QLocale::Spanish, QLocale::Mexico));
        orden.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> claves;
        claves.reserve(distintos.size());
        for (const QString &d : distintos)
            claves.push_back(orden.sortKey(d));
        std::vector<int> porOrden(distintos.size());
        std::iota(porOrden.begin(), porOrden.end(), 0);
        std::stable_sort(porOrden.begin(), porOrden.end(),
                         [&claves](int a, int b) { return claves[size_t(a)].compare(claves[size_t(b)]) < 0; });
        // Values the collation holds equal share a rank, so that their rows
        // keep their order.
        std::vector<double> rangoDe(distintos.size());
        double r = 0;
        for (size_t k = 0; k < porOrden.size(); ++k) {
            if (k > 0 && claves[size_t(porOrden[k - 1])].compare(claves[size_t(porOrden[k])]) < 0)
                ++r;
            rangoDe[size_t(porOrden[k])] = r;
        }
        for (size_t i = 0; i < n; ++i) {
            if (indice[i] >= 0)
                clave[i] = rangoDe[size_t(indice[i])];
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const QString &c = filas[i].value(columna);
            if (c.trimmed().isEmpty())
                continue;
            if (clase == ClaseColumna::Numero)
                clave[i] = numero(c).value_or(0);
            else
                clave[i] = double(fecha(c).value_or(0));  // milliseconds: exact in a double
        }
    }
    std::vector<size_t> orden(n);
    std::iota(orden.begin(), orden.end(), size_t(0));
    std::stable_sort(orden.begin(), orden.end(), [&clave](size_t a, size_t b) { return clave[a] < clave[b]; });
    std::vector<QStringList> ordenadas;
    ordenadas.reserve(filas.size());
    for (size_t i : orden)
        ordenadas.push_back(std::move(filas[i]));
    for (auto it = fin; it != filas.end(); ++it)
        ordenadas.push_back(std::move(*it));
    filas = std::move(ordenadas);
    for (QStringList &f : filas) {
        if (!f.isEmpty())
            f[0].clear();
    }
}
