#pragma once
// The two settings files, mail_cfg.txt and pdf_cfg.txt, in DirConfiguracion().

#include <QString>

struct ConfigCorreo
{
    QString host, puerto, usuario, password, quien_envia, nombre, asunto, cc, cco;
    bool mostrar = false;  // password shown in clear
    // Written only when not empty: the connection's TLS and login choices
    // ("Explicito", "SSL"...), an extra trusted authority for a company's
    // own mail server (PEM file), and how many seconds a silent server is
    // waited for ("espera", 30 when empty).
    QString tls, autenticacion, ca, espera;
};

struct ConfigPdf
{
    bool regimen = false, formapago = false, metodopago = false, cantidad_con_letra = false;
    bool sbase = false, sdi = false, fecini = false;
    QString nombre, calle, rfc;  // written only when not empty
    QString logo;                // LogoArchivo
    QString altura = QStringLiteral("100"), ancho = QStringLiteral("100");
    int alinear = 1;             // 0 left, 1 center, 2 right
    QString LogoAlinea() const;  // "left", "center" or "right"
};

// Each returns false, leaving `c` untouched, when the file does not exist.
// The password is read from an existing "password" line but never written:
// GuardaCorreo writes the key with an empty value (the secret lives in the
// system's key store).  An "alinear" that is not 0, 1 or 2 reads as 1
// ("Centro").  Settings values are single lines: a line break in a value is
// written as a blank.
bool CargaCorreo(const QString &ruta, ConfigCorreo &c);
bool GuardaCorreo(const QString &ruta, const ConfigCorreo &c, QString *error = nullptr);
bool CargaPdf(const QString &ruta, ConfigPdf &c);
bool GuardaPdf(const QString &ruta, const ConfigPdf &c, QString *error = nullptr);
