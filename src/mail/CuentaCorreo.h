#pragma once
// The SMTP account that the settings describe: one reading for the window's
// page and for the command line, so both connect the same way.

#include "mail/ClienteSmtp.h"
#include "shell/Configuracion.h"

// The account of `cfg` (mail_cfg.txt, or the page's fields in the same
// form): host trimmed; the port as typed, or 465 for "Implicito" and 587
// otherwise when empty, and a whole number from 1 to 65535; user; the
// "Autenticación" and "Usar TLS" choices (a missing one gives "Default" and
// "Requerido"); the extra authority; "espera" in whole seconds (30 when empty).
// The password is never taken from `cfg`: the caller gets it from the key
// store, the terminal or the page.  False, with the Spanish reason in
// `motivo`, for a port or a wait that is not valid.
bool CuentaDeConfig(const ConfigCorreo &cfg, CuentaSmtp &cuenta, QString *motivo = nullptr);
