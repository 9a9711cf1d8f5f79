#include "tables/Duplicados.h"

#include "tables/Recorrido_p.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

struct UuidEnLista
{
    QString texto;  // UUID + "," + position from 1, as the check sorts them
    QString uuid;
    qsizetype indice = 0;
};

}  // namespace

ResultadoDuplicados RevisaDuplicados(const QStringList &rutas, const AlAvanzarTabla &alAvanzar, int hilos)
{
    ResultadoDuplicados r;
    std::vector<UuidEnLista> lista;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, {.hilos = hilos, .alAvanzar = alAvanzar},
        [](const XML1 &, const DatosCfdi &d, const QString &) { return d.UUID; },
        [&](qsizetype i, recorrido::Lectura<QString> &&l) {
            if (!l.leido())
                r.avisos << l.motivo;
            else if (!l.producto.isEmpty())
                lista.push_back({l.producto + QLatin1Char(',') + QString::number(i + 1), l.producto, i});
        });
    if (fin == recorrido::Fin::Cancelado) {
        r.cancelado = true;
        return r;
    }
    r.conUuid = qint64(lista.size());

    // Letter case is ignored by the sort and counts in the comparison, so two
    // UUIDs that differ only in case sit side by side and are not a pair.
    std::stable_sort(lista.begin(), lista.end(), [](const UuidEnLista &a, const UuidEnLista &b) {
        return QString::compare(a.texto, b.texto, Qt::CaseInsensitive) < 0;
    });
    for (size_t j = 1; j < lista.size(); ++j) {
        const UuidEnLista &a = lista[j - 1];
        const UuidEnLista &b = lista[j];
        if (a.texto.left(36) == b.texto.left(36))
            r.pares.push_back({a.uuid.left(36), rutas[a.indice], b.uuid.left(36), rutas[b.indice]});
    }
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
        lineas << p.uuid1 + QStringLiteral("\n  -> ") + p.ruta1 << p.uuid2 + QStringLiteral("\n  -> ") + p.ruta2
               << QString();
    }
    return QStringLiteral("Existen %1 UUIDs duplicados !\n\n").arg(r.pares.size()) + lineas.join(QLatin1Char('\n'));
}

ResultadoRelacionados BuscaRelacionados(const std::vector<FilaRelacionada> &filas)
{
    ResultadoRelacionados r;
    QHash<QString, std::vector<size_t>> porUuid;  // UUID in upper case -> rows
    for (size_t i = 0; i < filas.size(); ++i) {
        if (!filas[i].uuid.isEmpty())
            porUuid[filas[i].uuid.toUpper()].push_back(i);
    }
    QSet<QString> vistos;
    for (const FilaRelacionada &f : filas) {
        if (f.relacionado.isEmpty())
            continue;
        const auto it = porUuid.constFind(f.relacionado.toUpper());
        if (it == porUuid.cend())
            continue;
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
        return QStringLiteral("No hay recibo(s) referidos (cancelados).");
    return QStringLiteral("Hay %1 recibo(s) referidos (cancelados)").arg(r.referidos);
}
