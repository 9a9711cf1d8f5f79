#pragma once
// The SMTP password in the system's key store (Secret Service, KWallet),
// never in a file.  Without a key store nothing is stored: the clerk types
// the password once per run.
//
// Each call waits for the key store in a local event loop (up to a minute,
// so an unlock prompt can be answered): meant for the command line's main thread.  The window uses the
// key store's own asynchronous jobs with ServicioLlavero and ClaveLlavero.

#include <QString>

// The service name of the entries.
QString ServicioLlavero();

// The entry of an account: user and host.
QString ClaveLlavero(const QString &usuario, const QString &host);

// The stored password, or the empty text when there is none or no key store
// (`hayLlavero`, when given, tells the two apart).
QString LeePasswordLlavero(const QString &clave, bool *hayLlavero = nullptr);
// True when the key store took it; `motivo` says why not otherwise.
bool GuardaPasswordLlavero(const QString &clave, const QString &password, QString *motivo = nullptr);
