#pragma once
// A status run over a list of files: each is read, its answer taken from the
// cache when still good (CacheEstado's policy) or asked of the service, and
// the new answers written back one transaction per batch.  Files are handed
// back in list order; one failure never stops the run.

#include "estado/CacheEstado.h"
#include "estado/ClienteEstado.h"

#include <QStringList>

#include <functional>

// estado_cfg.txt in DirConfiguracion(): servicio=URL, en_vuelo=N (1 to 4),
// espera=SEGUNDOS (per request), max_edad=DIAS.
struct ConfigEstado
{
    QString servicio = QString::fromLatin1(ServicioEstadoSat);
    int enVuelo = 4;
    double esperaSegundos = 20;
    int maxEdadDias = 30;
};

// Reads `ruta` into `c` (an absent file keeps the defaults).  A value that
// cannot be used keeps its default and gives a Spanish notice; empty when
// all is well.
QString CargaConfigEstado(const QString &ruta, ConfigEstado &c);
// DirConfiguracion() + "estado_cfg.txt".
QString RutaConfigEstado();

enum class ClaseEstado {
    Respondido,    // asked now
    DeCache,       // from the cache
    SinRespuesta,  // asked, but no answer (motivo); or --sin-red with nothing cached
    SinTimbre,     // no UUID
    NoLeido,       // unreadable, or without an expression (motivo)
};

struct EntradaEstado
{
    QString ruta, uuid;
    ClaseEstado clase = ClaseEstado::NoLeido;
    RespuestaSat respuesta;  // Respondido, DeCache
    QDateTime consultado;    // UTC, Respondido, DeCache
    QString motivo;

    bool respondida() const { return clase == ClaseEstado::Respondido || clase == ClaseEstado::DeCache; }
};

struct OpcionesConsulta
{
    ConfigEstado config;
    bool forzar = false, sinRed = false;
    int pausaMs = 250;     // the client's back-off
    qsizetype lote = 128;  // files looked up, asked and written together
    // (files handed back, all files); false cancels.
    std::function<bool(qsizetype, qsizetype)> alAvanzar;
};

struct ResultadoConsulta
{
    bool cancelado = false;
    qint64 peticiones = 0;  // HTTP requests sent, tries included
};

// Throws ErrorCacheEstado when the cache cannot be written; the entries of
// the batches before stay handed over.
ResultadoConsulta ConsultaArchivos(const QStringList &rutas, CacheEstado &cache, const OpcionesConsulta &opciones,
                                   const std::function<void(EntradaEstado &&)> &alEntrada);

// What the cache knows of one CFDI, for the consumers: the record or
// nullopt.  A null cache knows nothing.
std::optional<RegistroEstado> EstadoConocido(CacheEstado *cache, const QString &uuid);
