/*
 * Pairs files that carry the same UUID, finds the rows that other rows name as related, and words
 * both results in Spanish. The list keeps a text and a key for each file, and sorting positions by
 * key lets a single pass over neighbours find the repeats. The file check fills the list during
 * the reading pass and then uses the positions of each pair to look up paths. The related check
 * works from a hash of keys and collects paths instead of positions.
 */
#include "tables/Duplicados.h"

#include "cfdi/ClaveUuid.h"
#include "shell/Ayudas.h"
#include "tables/Recorrido.h"

#include <QHash>
#include <QSet>

#include <algorithm>

void ListaUuids::agrega(QStringView uuid)
{
    // Each end is also the start of the next entry: adding a text of 36 characters and then a
    // blank one stores ends 36 and 36, so the second view is empty.
    texto_.insert(texto_.end(), uuid.utf16(), uuid.utf16() + uuid.size());
    fin_.push_back(qsizetype(texto_.size()));
    const QString clave = ClaveUuid(uuid);
    claves_.insert(claves_.end(), clave.utf16(), clave.utf16() + clave.size());
    finClaves_.push_back(qsizetype(claves_.size()));
}

QStringView ListaUuids::operator[](qsizetype i) const
{
    // The view points into the block, so a later agrega may leave it dangling; i must be below
    // size().
    const qsizetype inicio = i == 0 ? 0 : fin_[size_t(i - 1)];
    return QStringView(texto_.data() + inicio, fin_[size_t(i)] - inicio);
}

QStringView ListaUuids::clave(qsizetype i) const
{
    const qsizetype inicio = i == 0 ? 0 : finClaves_[size_t(i - 1)];
    return QStringView(claves_.data() + inicio, finClaves_[size_t(i)] - inicio);
}

std::vector<std::pair<qsizetype, qsizetype>> ListaUuids::pares() const
{
    std::vector<qsizetype> orden;
    orden.reserve(fin_.size());
    for (qsizetype i = 0; i < size(); ++i) {
        // Blank keys stay out, or files without a UUID would pair with each other.
        if (!clave(i).isEmpty())
            orden.push_back(i);
    }
    // Key order (UTF-16 code units), then list order among equals.
    std::sort(orden.begin(), orden.end(), [this](qsizetype a, qsizetype b) {
        const int c = clave(a).compare(clave(b), Qt::CaseSensitive);
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<std::pair<qsizetype, qsizetype>> r;
    // Equal keys at positions 0, 4 and 6 give (0, 4) and (4, 6).
    for (size_t j = 1; j < orden.size(); ++j) {
        if (clave(orden[j - 1]) == clave(orden[j]))
            r.emplace_back(orden[j - 1], orden[j]);
    }
    return r;
}

bool ListaUuids::hayRepetido() const
{
    return !pares().empty();
}

bool HayUuidRepetido(const QStringList &uuids)
{
    ListaUuids lista;
    for (const QString &u : uuids)
        lista.agrega(u);
    return lista.hayRepetido();
}

ResultadoDuplicados RevisaDuplicados(const QStringList &rutas, const AlAvanzar &alAvanzar, int hilos)
{
    ResultadoDuplicados r;
    ListaUuids uuids;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, {.hilos = hilos, .alAvanzar = alAvanzar},
        [](const XML1 &, const DatosCfdi &d, const QString &) { return d.UUID; },
        [&](qsizetype, recorrido::Lectura<QString> &&l) {
            if (!l.leido())
                r.avisos << l.motivo;
            else if (!l.producto.isEmpty())
                ++r.conUuid;
            // The position argument is ignored, so one entry is added per result, in list order;
            // skipping an unread file would shift the paths looked up below.
            uuids.agrega(l.leido() ? QStringView(l.producto) : QStringView());
        });
    if (fin == recorrido::Fin::Cancelado) {
        r.cancelado = true;
        // A cancelled run keeps its partial count and notices but has no pairs.
        return r;
    }
    for (const auto &[a, b] : uuids.pares())
        r.pares.push_back({uuids[a].toString(), rutas[a], uuids[b].toString(), rutas[b]});
    return r;
}

QString TextoDuplicados(const ResultadoDuplicados &r)
{
    if (r.conUuid == 0)
        return {};
    if (r.pares.empty())
        return QStringLiteral("No hay UUIDs duplicados.");
    QStringList lineas;
    for (const ParDuplicado &p : r.pares) {
        // The empty third entry becomes the blank line after each pair.
        lineas << p.uuid1 + QStringLiteral("\n  -> ") + p.ruta1 << p.uuid2 + QStringLiteral("\n  -> ") + p.ruta2
               << QString();
    }
    // The number is of pairs: one UUID in three files counts as 2.
    return SegunCuenta(qint64(r.pares.size()), u"Existe %1 UUID duplicado !\n\n", u"Existen %1 UUIDs duplicados !\n\n")
           + lineas.join(QLatin1Char('\n'));
}

ResultadoRelacionados BuscaRelacionados(const std::vector<FilaRelacionada> &filas)
{
    ResultadoRelacionados r;
    QHash<QString, std::vector<size_t>> porUuid;  // UUID key -> rows
    for (size_t i = 0; i < filas.size(); ++i) {
        const QString clave = ClaveUuid(filas[i].uuid);
        if (!clave.isEmpty())
            porUuid[clave].push_back(i);
    }
    QSet<QString> vistos;
    for (const FilaRelacionada &f : filas) {
        const QString relacionado = ClaveUuid(f.relacionado);
        if (relacionado.isEmpty())
            continue;
        const auto it = porUuid.constFind(relacionado);
        if (it == porUuid.cend())
            continue;
        // Counts the rows that refer, so two rows naming the same receipt add 2 here while its
        // file is excluded once.
        ++r.referidos;
        for (size_t i : *it) {
            const QString &ruta = filas[i].ruta;
            if (!ruta.isEmpty() && !vistos.contains(ruta)) {
                vistos.insert(ruta);
                r.excluir << ruta;
            }
        }
    }
    return r;
}

QString TextoRelacionados(const ResultadoRelacionados &r)
{
    if (r.referidos == 0)
        return QStringLiteral("No hay recibos referidos (cancelados).");
    return SegunCuenta(r.referidos, u"Hay %1 recibo referido (cancelado)", u"Hay %1 recibos referidos (cancelados)");
}
