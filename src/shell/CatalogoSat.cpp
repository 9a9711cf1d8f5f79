#include "shell/CatalogoSat.h"

#include "shell/ArchivoDatos.h"
#include "shell/ErrorMotivo.h"
#include "shell/Rutas.h"

#include <QMutex>

#include <map>
#include <memory>

bool CodigoSat::vigente(QDate fecha) const
{
    if (!fecha.isValid())
        return true;
    return (!desde.isValid() || fecha >= desde) && (!hasta.isValid() || fecha <= hasta);
}

namespace {

CatalogoSat::Codigos DeFilas(const std::vector<FilaDatos> &filas, const QString &ruta)
{
    CatalogoSat::Codigos codigos;
    auto fecha = [](const QString &t) { return t.isEmpty() ? QDate() : QDate::fromString(t, Qt::ISODate); };
    for (const FilaDatos &f : filas) {
        if (f.campos.size() != 4)
            LineaNoValida(ruta, f);
        const CodigoSat k{f.campos[0].trimmed(), f.campos[1].trimmed(), fecha(f.campos[2]), fecha(f.campos[3])};
        if (k.clave.isEmpty() || (!f.campos[2].isEmpty() && !k.desde.isValid())
            || (!f.campos[3].isEmpty() && !k.hasta.isValid()))
            LineaNoValida(ruta, f);
        codigos.push_back(k);
    }
    return codigos;
}

}  // namespace

CatalogoSat CatalogoSat::DeTexto(const QString &texto, const QString &ruta)
{
    CatalogoSat c;
    c.codigos_ = DeFilas(FilasDatos(texto), ruta);
    return c;
}

CatalogoSat CatalogoSat::Carga(const QString &ruta)
{
    CatalogoSat c;
    c.codigos_ = DeFilas(LeeFilasDatos(ruta), ruta);
    return c;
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
