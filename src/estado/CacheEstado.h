#pragma once
// The status cache: an SQLite file (Qt's QSQLITE driver) with one row per
// CFDI, keyed by ClaveUuid, holding the service's raw answer, the time it
// was asked (UTC, seconds since 1970) and the hash of the expression asked.  WAL mode and a busy
// timeout let the window and `vexilo` use it at once; every batch is written
// in one transaction.  A file that is not a usable database is moved aside
// (its name gets ".danado-FECHA") and a new one started, with a notice.
// Rows are replaced, never deleted.

#include "estado/EstadoSat.h"
#include "shell/ErrorMotivo.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct RegistroEstado
{
    QString clave;  // ClaveUuid
    RespuestaSat respuesta;
    QDateTime consultado;  // UTC
    QByteArray hash;       // HashExpresion of what was asked
};

// The cache cannot be opened or written (a folder that cannot be made, a
// disk full, a newer schema).
class ErrorCacheEstado : public ErrorMotivo
{
public:
    ErrorCacheEstado(const QString &ruta, const QString &motivo);
};

// How long an answer is good for, then asked again.
struct PoliticaEstado
{
    int maxEdadDias = 30;  // Vigente
    int diasNoEncontrado = 1;
    bool forzar = false;  // every answer but Cancelado asked again
};

// Whether `r` must be asked again now (a Cancelado never is).  A different
// expression (the file changed) is asked again too.
bool DebeConsultarse(const RegistroEstado &r, const QByteArray &hash, const QDateTime &ahora, const PoliticaEstado &p);

class CacheEstado
{
public:
    static constexpr int VersionEsquema = 1;

    // XDG_DATA_HOME/vexilo-xml/estado.sqlite (HOME/.local/share when unset).
    static QString RutaPorOmision();

    // Opens `ruta`, creating it and its folder.  Throws ErrorCacheEstado.
    explicit CacheEstado(const QString &ruta = RutaPorOmision());
    // The cache when its file exists, else null (readers never create it).
    // Throws ErrorCacheEstado for a file that cannot be used.
    static std::unique_ptr<CacheEstado> AbreSiExiste(const QString &ruta = RutaPorOmision());
    ~CacheEstado();
    CacheEstado(const CacheEstado &) = delete;
    CacheEstado &operator=(const CacheEstado &) = delete;

    const QString &ruta() const { return ruta_; }
    // The notice of a damaged file moved aside, or empty.
    const QString &aviso() const { return aviso_; }

    std::optional<RegistroEstado> busca(const QString &clave);
    // Many at once, in one query for each 128 keys (much cheaper
    // than one by one): `alHallar(i, registro)` for each claves[i] found.
    void buscaVarios(const QStringList &claves, const std::function<void(qsizetype, RegistroEstado &&)> &alHallar);
    // Whether some row is Cancelado (a totals run that only counts them
    // reads nothing when none is).
    bool hayCancelados();
    // One transaction.  Throws ErrorCacheEstado.
    void guarda(const std::vector<RegistroEstado> &lote);

private:
    bool abre(QString &motivo);
    void cierra();
    QString ruta_, conexion_, aviso_;
    std::unique_ptr<QSqlQuery> consulta_, varios_;
};
