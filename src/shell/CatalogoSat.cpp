#include "shell/CatalogoSat.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ErrorMotivo.h"
#include "shell/Rutas.h"

#include <QMutex>
#include <QStringList>

#include <map>
#include <memory>

bool CodigoSat::vigente(QDate fecha) const
{
    if (!fecha.isValid())
        return true;
    return (!desde.isValid() || fecha >= desde) && (!hasta.isValid() || fecha <= hasta);
}

CatalogoSat CatalogoSat::DeTexto(const QString &texto, const QString &ruta)
{
    CatalogoSat c;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const QString linea = lineas[n].trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('#')))
            continue;
        const QStringList campos = linea.split(QLatin1Char('|'));
        auto fecha = [](const QString &t) { return t.isEmpty() ? QDate() : QDate::fromString(t, Qt::ISODate); };
        CodigoSat k;
        if (campos.size() == 4) {
            k = CodigoSat{campos[0].trimmed(), campos[1].trimmed(), fecha(campos[2]), fecha(campos[3])};
        }
        if (campos.size() != 4 || k.clave.isEmpty() || (!campos[2].isEmpty() && !k.desde.isValid())
            || (!campos[3].isEmpty() && !k.hasta.isValid()))
            throw ErrorMotivo(ruta, QStringLiteral("línea %1 no válida: %2").arg(n + 1).arg(linea));
        c.codigos_.push_back(std::move(k));
    }
    return c;
}

CatalogoSat CatalogoSat::Carga(const QString &ruta)
{
    try {
        return DeTexto(QString::fromUtf8(LeeArchivoEntrada(ruta)), ruta);
    } catch (const ErrorEntrada &e) {
        throw ErrorMotivo(ruta, e.motivo());
    }
}

const CatalogoSat &CatalogoSat::DelPrograma(const QString &nombre)
{
    static QMutex cerrojo;
    static std::map<QString, std::unique_ptr<CatalogoSat>> leidos;
    const QMutexLocker bloqueo(&cerrojo);
    auto &c = leidos[nombre];
    if (!c) {
        c = std::make_unique<CatalogoSat>();
        try {
            *c = Carga(RutaDatos(QStringLiteral("catalogos/%1.txt").arg(nombre)));
        } catch (const ErrorMotivo &) {
            // A missing catalogue judges nothing; the rules that need it stay silent.
        }
    }
    return *c;
}

const CodigoSat *CatalogoSat::busca(QStringView clave) const
{
    for (const CodigoSat &k : codigos_) {
        if (k.clave == clave)
            return &k;
    }
    return nullptr;
}
