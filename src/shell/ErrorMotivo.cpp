#include "shell/ErrorMotivo.h"

namespace {

QString Une(const QString &ruta, const QString &motivo)
{
    return ruta.isEmpty() ? motivo : ruta + QStringLiteral(": ") + motivo;
}

}  // namespace

ErrorMotivo::ErrorMotivo(const QString &ruta, const QString &motivo)
    : std::runtime_error(Une(ruta, motivo).toStdString())
    , ruta_(ruta)
    , motivo_(motivo)
{
}

QString MotivoError(const std::exception &e)
{
    if (const auto *m = dynamic_cast<const ErrorMotivo *>(&e))
        return m->motivo();
    return QString::fromUtf8(e.what());
}

QString TextoError(const std::exception &e, const QString &ruta)
{
    const auto *m = dynamic_cast<const ErrorMotivo *>(&e);
    const QString propia = m ? m->ruta() : QString();
    return Une(propia.isEmpty() ? ruta : propia, MotivoError(e));
}
