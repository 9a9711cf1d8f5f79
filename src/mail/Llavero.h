#pragma once
// The SMTP password in the system's key store (Secret Service, KWallet),
// never in a file.  Without a key store nothing is stored: the clerk types
// the password once per run.
//
// Each call waits for the key store (a local event loop, at most a few
// seconds), so it may be called from any thread that has no event loop of
// its own running, the GUI thread included.

#include <QString>

// The entry of an account: user and host.
QString ClaveLlavero(const QString &usuario, const QString &host);

// The stored password, or the empty text when there is none or no key store.
QString LeePasswordLlavero(const QString &clave);
// True when the key store took it; `motivo` says why not otherwise.
bool GuardaPasswordLlavero(const QString &clave, const QString &password, QString *motivo = nullptr);
