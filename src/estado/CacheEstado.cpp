/*
 * Keeps the service's answers in SQLite and decides when one is too old to use. The constructor
 * opens the file through abre(), which leaves a named Qt connection and a prepared single-key
 * query behind; lookups and writes then find that connection by its name. A failed open ends in
 * one of two ways: an exception that leaves the file where it is, or a false return that lets the
 * constructor set the file aside and open once more. Reads turn rows into records through one
 * shared function, so the column order of both SELECTs must stay the same. Statements are finished
 * after use so that they don't hold a read lock against later writes.
 */
#include "estado/CacheEstado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {

constexpr int EsperaOcupadaMs = 15000;

QString nombreConexion()
{
    // Qt finds connections by name across the whole process, and adding a name twice replaces the
    // first connection. The counter gives each open its own name, and it is atomic because caches
    // may be opened on several threads.
    static std::atomic_int n{0};
    return QStringLiteral("vexilo-estado-%1").arg(++n);
}

// An absent field is the empty text, never NULL.
QVariant texto(const QString &s)
{
    // A null QString would be bound as SQL NULL, and the NOT NULL columns of the table would then
    // refuse the row.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Runs one statement that needs no result. `motivo` is written only on failure, so a chain of
// calls joined by && keeps the text of the one that failed.
bool ejecuta(QSqlDatabase &db, const QString &sql, QString &motivo)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    motivo = q.lastError().text();
    return false;
}

}  // namespace

ErrorCacheEstado::ErrorCacheEstado(const QString &ruta, const QString &motivo)
    : ErrorMotivo(ruta, motivo)
{
}

// The order of the tests matters: a Cancelado answer is final and wins even over `forzar` and a
// changed hash. Then come the reasons to ask whatever the age, and only then the age itself.
bool DebeConsultarse(const RegistroEstado &r, const QByteArray &hash, const QDateTime &ahora, const PoliticaEstado &p)
{
    const EstadoCfdi e = r.respuesta.estadoCfdi();
    if (e == EstadoCfdi::Cancelado)
        return false;
    if (p.forzar || r.hash != hash || !r.consultado.isValid())
        return true;
    // Every state other than Vigente gets the short term here. With 30 days, a Vigente answer is
    // still good at 29 days and due from exactly 30, because the comparison includes equality;
    // with 0 days it is due at once.
    const int dias = e == EstadoCfdi::Vigente ? p.maxEdadDias : p.diasNoEncontrado;
    return r.consultado.addDays(dias) <= ahora;
}

QString CacheEstado::RutaPorOmision()
{
    // A relative value is treated as unset; otherwise the cache's place would depend on the
    // working directory.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/vexilo-xml/estado.sqlite");
}

// Up to two opens. A missing driver or a newer schema throws out of abre() and never reaches the
// code that moves the file, so a cache written by a newer program stays in place.
CacheEstado::CacheEstado(const QString &ruta)
    : ruta_(ruta)
{
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        throw ErrorCacheEstado(ruta, QStringLiteral("no se pudo crear la carpeta de la caché"));
    QString motivo;
    if (abre(motivo))
        return;
    // The connection must be closed before the file is renamed; the second abre() registers a new
    // one under another name.
    cierra();
    // Busy is not damage: only a file the driver cannot read is moved aside.
    if (motivo.contains(QLatin1String("locked"), Qt::CaseInsensitive)
        || motivo.contains(QLatin1String("busy"), Qt::CaseInsensitive))
        throw ErrorCacheEstado(ruta, motivo);
    const QString aparte =
        ruta + QStringLiteral(".danado-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not overwrite, so an existing file of that name makes this fail. The
    // error then carries the reason of the first open, not that of the rename.
    if (!QFile::rename(ruta, aparte))
        throw ErrorCacheEstado(ruta, motivo);
    // SQLite pairs these side files with the database by name. Left behind, they would be taken as
    // belonging to the new file. They may not exist, so the results are not looked at.
    for (const char *extra : {"-wal", "-shm"})
        QFile::rename(ruta + QLatin1String(extra), aparte + QLatin1String(extra));
    aviso_ = QStringLiteral("la caché de estados %1 estaba dañada (%2); se apartó como %3 y se empezó una nueva")
                 .arg(ruta, motivo, aparte);
    QString otro;
    if (!abre(otro)) {
        cierra();
        throw ErrorCacheEstado(ruta, otro);
    }
}

// Only existence is tested here. The file then goes through the full constructor, so a damaged one
// is still set aside and replaced by an empty cache.
std::unique_ptr<CacheEstado> CacheEstado::AbreSiExiste(const QString &ruta)
{
    if (!QFileInfo::exists(ruta))
        return nullptr;
    return std::make_unique<CacheEstado>(ruta);
}

CacheEstado::~CacheEstado()
{
    cierra();
}

void CacheEstado::cierra()
{
    // Order matters: Qt wants no query or database handle alive when a connection is removed. The
    // queries go first, and the temporary handle of the close() line is gone by the time
    // removeDatabase runs. The contains() test makes a second call harmless.
    consulta_.reset();
    varios_.reset();
    if (QSqlDatabase::contains(conexion_)) {
        QSqlDatabase::database(conexion_, false).close();
        QSqlDatabase::removeDatabase(conexion_);
    }
}

bool CacheEstado::abre(QString &motivo)
{
    // Returning false means the constructor may treat the file as damaged; throwing means it must
    // be left alone. Keep that split when adding a step.
    conexion_ = nombreConexion();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion_);
    if (!db.isValid()) {
        motivo = QStringLiteral("falta el controlador QSQLITE de Qt (paquete libqt6sql6-sqlite)");
        throw ErrorCacheEstado(ruta_, motivo);
    }
    db.setDatabaseName(ruta_);
    // Connection options are read by open(), so they must be set before it.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(EsperaOcupadaMs));
    if (!db.open()) {
        motivo = db.lastError().text();
        return false;
    }
    // SQLite reads little or nothing of the file on opening, so a file that is not a database
    // usually shows itself at this first statement.
    if (!ejecuta(db, QStringLiteral("PRAGMA journal_mode=WAL"), motivo))
        return false;
    QSqlQuery v(db);
    if (!v.exec(QStringLiteral("PRAGMA user_version")) || !v.next()) {
        motivo = v.lastError().text();
        return false;
    }
    // A new file reports 0, which is below VersionEsquema and leads to the creation of the table.
    // The statement is finished before the transaction so that it holds no read lock.
    int version = v.value(0).toInt();
    v.finish();
    if (version > VersionEsquema)
        throw ErrorCacheEstado(
            ruta_, QStringLiteral("la caché es de una versión más nueva del programa (esquema %1)").arg(version));
    if (version < VersionEsquema) {
        // Two programs starting at once: the second waits and finds it made.
        if (!ejecuta(db, QStringLiteral("BEGIN IMMEDIATE"), motivo))
            return false;
        // The version is set in the same transaction as the table, so no other program can see one
        // without the other.
        const bool hecho =
            ejecuta(
                db,
                QStringLiteral("CREATE TABLE IF NOT EXISTS estado (uuid TEXT PRIMARY KEY, codigo TEXT NOT NULL, "
                               "estado TEXT NOT NULL, cancelable TEXT NOT NULL, cancelacion TEXT NOT NULL, "
                               "efos TEXT NOT NULL, consultado INTEGER NOT NULL, hash TEXT NOT NULL) WITHOUT ROWID"),
                motivo)
            && ejecuta(db, QStringLiteral("PRAGMA user_version=%1").arg(VersionEsquema), motivo)
            && ejecuta(db, QStringLiteral("COMMIT"), motivo);
        if (!hecho) {
            // A separate text, so that a failing ROLLBACK can't replace the reason of the real
            // failure.
            QString nada;
            ejecuta(db, QStringLiteral("ROLLBACK"), nada);
            return false;
        }
    }
    consulta_ = std::make_unique<QSqlQuery>(db);
    if (!consulta_->prepare(
            QStringLiteral("SELECT codigo, estado, cancelable, cancelacion, efos, consultado, hash FROM estado "
                           "WHERE uuid = ?"))) {
        motivo = consulta_->lastError().text();
        return false;
    }
    return true;
}

namespace {

constexpr qsizetype ClavesPorConsulta = 128;  // the run's batch (OpcionesConsulta::lote)

// For n = 3 the text ends in IN (?,?,?); n must be at least 1. The uuid is selected too, as column
// 7, because rows come back in the database's order and must be matched to their keys.
QString consultaVarios(qsizetype n)
{
    QString sql = QStringLiteral("SELECT codigo, estado, cancelable, cancelacion, efos, consultado, hash, uuid FROM "
                                 "estado WHERE uuid IN (?");
    for (qsizetype i = 1; i < n; ++i)
        sql += QStringLiteral(",?");
    return sql + QLatin1Char(')');
}

RegistroEstado registroDe(const QSqlQuery &q, const QString &clave)
{
    RegistroEstado r;
    r.clave = clave;
    r.respuesta = RespuestaSat{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()};
    r.consultado = QDateTime::fromSecsSinceEpoch(q.value(5).toLongLong(), Qt::UTC);
    r.hash = q.value(6).toByteArray();
    return r;
}

}  // namespace

// Calls `alHallar` in row order within each block, not in the order of `claves`, and makes no call
// for a key without a row. The callback runs while the query is being read, so it must not call
// buscaVarios again on this cache.
void CacheEstado::buscaVarios(const QStringList &claves,
                              const std::function<void(qsizetype, RegistroEstado &&)> &alHallar)
{
    QMultiHash<QString, qsizetype> indices;
    for (qsizetype inicio = 0; inicio < claves.size(); inicio += ClavesPorConsulta) {
        const qsizetype n = std::min(ClavesPorConsulta, claves.size() - inicio);
        QSqlDatabase db = QSqlDatabase::database(conexion_, false);
        std::unique_ptr<QSqlQuery> propia;
        QSqlQuery *q = varios_.get();
        // Only full blocks share the kept statement. 300 keys make blocks of 128, 128 and 44: the
        // first two use `varios_`, the last prepares its own with 44 placeholders.
        if (n == ClavesPorConsulta && !q) {
            varios_ = std::make_unique<QSqlQuery>(db);
            varios_->setForwardOnly(true);
            if (!varios_->prepare(consultaVarios(n)))
                throw ErrorCacheEstado(ruta_, varios_->lastError().text());
            q = varios_.get();
        } else if (n != ClavesPorConsulta) {
            propia = std::make_unique<QSqlQuery>(db);
            propia->setForwardOnly(true);
            if (!propia->prepare(consultaVarios(n)))
                throw ErrorCacheEstado(ruta_, propia->lastError().text());
            q = propia.get();
        }
        indices.clear();
        for (qsizetype i = 0; i < n; ++i) {
            // Binding by position replaces the values of the previous block, and the map is
            // refilled with positions in the whole list, not in the block.
            q->bindValue(int(i), claves[inicio + i]);
            indices.insert(claves[inicio + i], inicio + i);
        }
        if (!q->exec())
            throw ErrorCacheEstado(ruta_, q->lastError().text());
        while (q->next()) {
            const QString clave = q->value(7).toString();
            // A key given twice: every place that asked for it.
            for (auto it = indices.constFind(clave); it != indices.cend() && it.key() == clave; ++it)
                alHallar(*it, registroDe(*q, clave));
        }
        q->finish();
    }
}

bool CacheEstado::hayCancelados()
{
    QSqlQuery q(QSqlDatabase::database(conexion_, false));
    // Stops at the first match; without one it reads the whole table, as `estado` has no index.
    // NOCASE ignores ASCII case because the column holds the service's text as received.
    if (!q.exec(QStringLiteral("SELECT 1 FROM estado WHERE estado = 'Cancelado' COLLATE NOCASE LIMIT 1")))
        throw ErrorCacheEstado(ruta_, q.lastError().text());
    return q.next();
}

std::optional<RegistroEstado> CacheEstado::busca(const QString &clave)
{
    QSqlQuery &q = *consulta_;
    // The bind position starts again after each exec, so the kept query takes its single key
    // afresh on every call.
    q.addBindValue(clave);
    if (!q.exec())
        throw ErrorCacheEstado(ruta_, q.lastError().text());
    std::optional<RegistroEstado> r;
    if (q.next())
        r = registroDe(q, clave);
    q.finish();
    return r;
}

// All or nothing: if one row fails, none of the batch is kept. When a key comes twice in `lote`,
// the later record replaces the earlier one.
void CacheEstado::guarda(const std::vector<RegistroEstado> &lote)
{
    if (lote.empty())
        return;
    QSqlDatabase db = QSqlDatabase::database(conexion_, false);
    QString motivo;
    // IMMEDIATE takes the write lock now, so waiting for another program happens here and not
    // halfway through the inserts.
    if (!ejecuta(db, QStringLiteral("BEGIN IMMEDIATE"), motivo))
        throw ErrorCacheEstado(ruta_, motivo);
    QSqlQuery q(db);
    bool bien = q.prepare(QStringLiteral("INSERT OR REPLACE INTO estado (uuid, codigo, estado, cancelable, "
                                         "cancelacion, efos, consultado, hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (size_t i = 0; bien && i < lote.size(); ++i) {
        const RegistroEstado &r = lote[i];
        const RespuestaSat &s = r.respuesta;
        // The values must follow the column order of the INSERT. The time is cut to whole seconds.
        for (const QVariant &v : {texto(r.clave), texto(s.codigoEstatus), texto(s.estado), texto(s.esCancelable),
                                  texto(s.estatusCancelacion), texto(s.validacionEfos),
                                  QVariant(r.consultado.toSecsSinceEpoch()), texto(QString::fromLatin1(r.hash))})
            q.addBindValue(v);
        bien = q.exec();
    }
    if (!bien)
        motivo = q.lastError().text();
    q.finish();
    if (bien && ejecuta(db, QStringLiteral("COMMIT"), motivo))
        return;
    // Also reached when COMMIT itself fails, since the transaction can still be open then.
    QString nada;
    ejecuta(db, QStringLiteral("ROLLBACK"), nada);
    throw ErrorCacheEstado(ruta_, motivo);
}
