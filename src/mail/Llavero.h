#pragma once
// The SMTP password in the system's key store (Secret Service, KWallet),
// never in a file.  Without a key store nothing is stored: the clerk types
// the password once per run.
//
// The first two calls wait for the key store in a local event loop (up to a
// minute, so an unlock prompt can be answered): meant for the command line's
// main thread.  The window uses the asynchronous pair, whose answer comes
// later on the thread of `contexto` (never once `contexto` is gone).

#include <QString>

#include <functional>

class QObject;

// The entry of an account: user and host.
QString ClaveLlavero(const QString &usuario, const QString &host);

// The stored password, or the empty text when there is none or no key store
// (`hayLlavero`, when given, tells the two apart).
QString LeePasswordLlavero(const QString &clave, bool *hayLlavero = nullptr);
// True when the key store took it; `motivo` says why not otherwise.
bool GuardaPasswordLlavero(const QString &clave, const QString &password, QString *motivo = nullptr);

// The asynchronous pair.  `alTerminar(hayLlavero, password)`: the stored
// password (empty when the entry does not exist); `hayLlavero` false when no
// key store answered.
void LeePasswordLlavero(QObject *contexto, const QString &clave,
                        std::function<void(bool hayLlavero, const QString &password)> alTerminar);
// `alTerminar(guardada)`: whether the key store took it.
void GuardaPasswordLlavero(QObject *contexto, const QString &clave, const QString &password,
                           std::function<void(bool guardada)> alTerminar);
