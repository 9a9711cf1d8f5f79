/*
 * Looks up batches of receipts in the status cache, decides which ones a total counts, and words
 * the outcome as notes. JuezPara decides whether a judge is worth having; each juzga call then
 * adds to the same FiltroCancelados, which NotasFiltro turns into lines once the run is over.
 */
#include "estado/FiltroEstado.h"

#include "cfdi/ClaveUuid.h"
#include "shell/Ayudas.h"

JuezEstado::JuezEstado(CacheEstado &cache, const OpcionesFiltro &opciones)
    : cache_(cache)
    , opciones_(opciones)
{
}

std::vector<bool> JuezEstado::juzga(const std::vector<Recibo> &recibos)
{
    std::vector<bool> cuenta(recibos.size(), true);
    // A failure is sticky: later batches are counted whole without touching the cache again.
    if (!falla_.isEmpty())
        return cuenta;
    QStringList claves;
    for (const Recibo &r : recibos)
        claves << ClaveUuid(r.uuid);
    // Slot k belongs to receipt k, and a key the lookup does not report stays nullopt, meaning
    // unknown.
    std::vector<std::optional<RegistroEstado>> conocidos(recibos.size());
    try {
        cache_.buscaVarios(claves, [&](qsizetype k, RegistroEstado &&r) { conocidos[size_t(k)] = std::move(r); });
    } catch (const ErrorCacheEstado &e) {
        falla_ = TextoError(e);
        error_ = std::current_exception();
        return cuenta;
    }
    for (size_t k = 0; k < recibos.size(); ++k) {
        const Recibo &p = recibos[k];
        const bool delAnio = opciones_.ejercicio == 0 || p.ejercicio == opciones_.ejercicio;
        const std::optional<RegistroEstado> &r = conocidos[k];
        if (r && r->respuesta.estadoCfdi() == EstadoCfdi::Cancelado && delAnio) {
            f_.cancelados.push_back(
                ReciboCancelado{p.ruta, p.uuid.trimmed(), r->respuesta.estatusCancelacion, r->consultado});
            // With quita false the receipt is still listed as cancelled but stays in the total.
            cuenta[k] = !opciones_.quita;
        } else if (!r && !claves.at(qsizetype(k)).isEmpty() && delAnio) {
            // A receipt with an empty key has no status to look up, so it is not counted as
            // unknown.
            ++f_.sinEstado;
        }
    }
    return cuenta;
}

std::unique_ptr<JuezEstado> JuezPara(CacheEstado *cache, const OpcionesFiltro &opciones)
{
    // With quita a judge is needed even if nothing is cancelled, because it also counts the
    // receipts of unknown status.
    if (!cache || (!opciones.quita && !cache->hayCancelados()))
        return nullptr;
    return std::make_unique<JuezEstado>(*cache, opciones);
}

QString TextoCancelado(const ReciboCancelado &c)
{
    QString t = c.ruta + QStringLiteral(": cancelado en el SAT");
    if (!c.estatusCancelacion.isEmpty())
        t += QStringLiteral(" (%1)").arg(c.estatusCancelacion);
    return t + QStringLiteral(", consultado el %1").arg(TextoConsultado(c.consultado));
}

QStringList NotasFiltro(const FiltroCancelados &f, bool quita)
{
    QStringList notas;
    if (quita) {
        for (const ReciboCancelado &c : f.cancelados)
            notas << TextoCancelado(c);
        if (f.sinEstado > 0)
            notas << TextoSinEstado(f.sinEstado);
    } else if (!f.cancelados.empty()) {
        notas << QStringLiteral("%1 (según la caché de estados del SAT; «sin cancelados» los deja fuera)")
                     .arg(Cuenta(qint64(f.cancelados.size()), u"cancelado incluido", u"cancelados incluidos"));
    }
    return notas;
}

QString TextoSinEstado(qsizetype n)
{
    if (n <= 0)
        return QString();
    return QStringLiteral("%1 sin estado conocido en el SAT (vexilo estado lo consulta)")
        .arg(Cuenta(n, u"recibo", u"recibos"));
}
