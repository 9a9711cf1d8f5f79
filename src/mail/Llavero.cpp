/*
 * Reads and writes the SMTP password through QtKeychain, in a blocking and an asynchronous form.
 * The blocking calls run their job in a local event loop with a time limit; the others return at
 * once and answer through a callback. Both use the same service name and key, so either finds what
 * the other stored.
 */
#include "mail/Llavero.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// Part of each entry's identity: with another name, passwords already stored are no longer found.
const QString Servicio = QStringLiteral("Vexilo XML");

// Runs a key-store job to its end; false when it failed or took too long.
bool Corre(QKeychain::Job &job, QString *motivo)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    // Never the library's plain-text fallback: a password is not written to
    // a settings file.
    job.setInsecureFallback(false);
    QEventLoop bucle;
    bool terminado = false;
    QObject::connect(&job, &QKeychain::Job::finished, &bucle, [&] {
        terminado = true;
        bucle.quit();
    });
    // Long enough for the clerk to answer the key store's unlock prompt.
    QTimer::singleShot(60000, &bucle, &QEventLoop::quit);
    job.start();
    // If the job finished inside `start`, its `quit` came before the loop ran and had no effect;
    // entering the loop now would wait out the full minute.
    if (!terminado)
        bucle.exec();
    if (!terminado) {
        if (motivo)
            *motivo = QStringLiteral("El almacén de contraseñas del sistema no respondió.");
        return false;
    }
    if (job.error() != QKeychain::NoError) {
        if (motivo)
            *motivo = job.errorString();
        return false;
    }
    return true;
}

}  // namespace

// User "ana" on host "correo" gives "smtp:ana@correo". Saving and reading must pass the same
// spelling of both.
QString ClaveLlavero(const QString &usuario, const QString &host)
{
    return QStringLiteral("smtp:") + usuario + QLatin1Char('@') + host;
}

QString LeePasswordLlavero(const QString &clave, bool *hayLlavero)
{
    QKeychain::ReadPasswordJob job(Servicio);
    job.setKey(clave);
    const bool ok = Corre(job, nullptr);
    // A missing entry still proves that a key store answered; other errors and a timeout do not.
    if (hayLlavero)
        *hayLlavero = ok || job.error() == QKeychain::EntryNotFound;
    return ok ? job.textData() : QString();
}

bool GuardaPasswordLlavero(const QString &clave, const QString &password, QString *motivo)
{
    QKeychain::WritePasswordJob job(Servicio);
    job.setKey(clave);
    job.setTextData(password);
    return Corre(job, motivo);
}

void LeePasswordLlavero(QObject *contexto, const QString &clave,
                        std::function<void(bool hayLlavero, const QString &password)> alTerminar)
{
    // On the heap, because it outlives this call; it deletes itself after finishing. No time limit
    // applies here.
    auto *job = new QKeychain::ReadPasswordJob(Servicio, contexto);
    job->setInsecureFallback(false);
    job->setKey(clave);
    QObject::connect(job, &QKeychain::Job::finished, contexto, [job, alTerminar = std::move(alTerminar)] {
        const bool ok = job->error() == QKeychain::NoError;
        alTerminar(ok || job->error() == QKeychain::EntryNotFound, ok ? job->textData() : QString());
    });
    job->start();
}

void GuardaPasswordLlavero(QObject *contexto, const QString &clave, const QString &password,
                           std::function<void(bool guardada)> alTerminar)
{
    auto *job = new QKeychain::WritePasswordJob(Servicio, contexto);
    job->setInsecureFallback(false);
    job->setKey(clave);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, contexto,
                     [job, alTerminar = std::move(alTerminar)] { alTerminar(job->error() == QKeychain::NoError); });
    job->start();
}
