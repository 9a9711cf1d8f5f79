/*
 * Turns the settings' text into an SMTP account, the port before the wait. The first bad value
 * ends the reading, which leaves the account partly filled.
 */
#include "mail/CuentaCorreo.h"

bool CuentaDeConfig(const ConfigCorreo &cfg, CuentaSmtp &c, QString *motivo)
{
    c.host = cfg.host.trimmed();
    c.usuario = cfg.usuario;
    // Drops a password left in `c` by an earlier use, so the caller must set it after this call.
    c.password.clear();
    c.autenticacion = AutenticacionDeTexto(cfg.autenticacion);
    c.tls = TlsDeTexto(cfg.tls);
    c.ca = cfg.ca.trimmed();
    const QString puerto = cfg.puerto.trimmed();
    if (puerto.isEmpty()) {
        // Needs `tls` read above, since the default port follows from it.
        c.puerto = c.tls == TlsSmtp::Implicito ? 465 : 587;
    } else {
        bool ok = false;
        c.puerto = puerto.toInt(&ok);
        if (!ok || c.puerto < 1 || c.puerto > 65535) {
            if (motivo)
                *motivo = QStringLiteral("El puerto «%1» no es válido: debe ser un número del 1 al 65535.").arg(puerto);
            return false;
        }
    }
    const QString espera = cfg.espera.trimmed();
    c.esperaMs = 30000;
    if (!espera.isEmpty()) {
        bool ok = false;
        const int segundos = espera.toInt(&ok);
        if (!ok || segundos < 1 || segundos > 3600) {
            if (motivo)
                *motivo = QStringLiteral("La espera «%1» no es válida: debe ser un número de segundos del 1 al 3600.")
                              .arg(espera);
            return false;
        }
        // At most 3600 * 1000 = 3600000, well within an int.
        c.esperaMs = segundos * 1000;
    }
    return true;
}
