/*
 * Moves the two settings structs to and from key/value files through ArchivoClaves. Both loaders
 * pass the same file check and fill the caller's struct only once the file has been read, turning
 * text into flags and numbers on the way. Both savers build a new ArchivoClaves from the struct,
 * without loading the old file, and hand back the result of writing it. The key names and the
 * spellings of true and false must therefore stay the same in a loader and its saver.
 */
#include "shell/Configuracion.h"

#include "shell/ArchivoClaves.h"

#include <QFileInfo>

QString ConfigPdf::LogoAlinea() const
{
    // Anything other than 0 or 2 gives "center", so the result is never empty even if the field
    // holds 7.
    switch (alinear) {
    case 0:
        return QStringLiteral("left");
    case 2:
        return QStringLiteral("right");
    default:
        return QStringLiteral("center");
    }
}

namespace {

bool Lee(const QString &ruta, ArchivoClaves &a)
{
    // The isFile() test comes first, so a missing path or a folder gives false without carga()
    // being tried.
    return QFileInfo(ruta).isFile() && a.carga(ruta);
}

QString Bandera(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

bool CargaCorreo(const QString &ruta, ConfigCorreo &c)
{
    ArchivoClaves a;
    // Leaving before the first assignment keeps the caller's values as they were when the file
    // can't be loaded.
    if (!Lee(ruta, a))
        return false;
    c.host = a.valor(QStringLiteral("host"));
    c.puerto = a.valor(QStringLiteral("puerto"));
    c.usuario = a.valor(QStringLiteral("usuario"));
    // Files from older versions still carry the password; it is taken once so
    // that the user is not locked out, and the next save drops it.
    c.password = a.valor(QStringLiteral("password"));
    c.quien_envia = a.valor(QStringLiteral("quien_envia"));
    c.nombre = a.valor(QStringLiteral("nombre"));
    c.asunto = a.valor(QStringLiteral("asunto"));
    c.cc = a.valor(QStringLiteral("cc"));
    c.cco = a.valor(QStringLiteral("cco"));
    // Letter case is ignored, so "SI" and "si" both turn it on; any other text, "1" or "sí"
    // included, reads as false.
    c.mostrar = a.valor(QStringLiteral("mostrar")).toLower() == QStringLiteral("si");
    c.tls = a.valor(QStringLiteral("tls"));
    c.autenticacion = a.valor(QStringLiteral("autenticacion"));
    c.ca = a.valor(QStringLiteral("ca"));
    c.espera = a.valor(QStringLiteral("espera"));
    return true;
}

bool GuardaCorreo(const QString &ruta, const ConfigCorreo &c, QString *error)
{
    ArchivoClaves a;
    a.agrega(QStringLiteral("host"), c.host);
    a.agrega(QStringLiteral("puerto"), c.puerto);
    a.agrega(QStringLiteral("usuario"), c.usuario);
    // The key stays so that the file keeps its usual shape, but a password
    // never goes to disk in clear.
    a.agrega(QStringLiteral("password"), QString());
    a.agrega(QStringLiteral("quien_envia"), c.quien_envia);
    a.agrega(QStringLiteral("nombre"), c.nombre);
    a.agrega(QStringLiteral("asunto"), c.asunto);
    a.agrega(QStringLiteral("cc"), c.cc);
    a.agrega(QStringLiteral("cco"), c.cco);
    a.agrega(QStringLiteral("mostrar"), c.mostrar ? QStringLiteral("si") : QStringLiteral("no"));
    // `a` started empty, so an optional value that the user has cleared is simply not passed on to
    // the file.
    if (!c.tls.isEmpty())
        a.agrega(QStringLiteral("tls"), c.tls);
    if (!c.autenticacion.isEmpty())
        a.agrega(QStringLiteral("autenticacion"), c.autenticacion);
    if (!c.ca.isEmpty())
        a.agrega(QStringLiteral("ca"), c.ca);
    if (!c.espera.isEmpty())
        a.agrega(QStringLiteral("espera"), c.espera);
    return a.guarda(ruta, error);
}

bool CargaPdf(const QString &ruta, ConfigPdf &c)
{
    ArchivoClaves a;
    if (!Lee(ruta, a))
        return false;
    // Only the exact text "1" is true, the counterpart of Bandera(); "si" or "true" would read as
    // false.
    const auto bandera = [&a](const char *clave) { return a.valor(QLatin1String(clave)) == QStringLiteral("1"); };
    c.regimen = bandera("regimen");
    c.formapago = bandera("formapago");
    c.metodopago = bandera("metodopago");
    c.cantidad_con_letra = bandera("cantidad_con_letra");
    c.sbase = bandera("sbase");
    c.sdi = bandera("sdi");
    c.fecini = bandera("fecini");
    c.logo = a.valor(QStringLiteral("logo"));
    c.nombre = a.valor(QStringLiteral("nombre"));
    c.calle = a.valor(QStringLiteral("calle"));
    c.rfc = a.valor(QStringLiteral("rfc"));
    // With no logo, the size and alignment keep what `c` held on entry, which for a new ConfigPdf
    // is 100 by 100, centred.
    if (!c.logo.isEmpty()) {
        c.ancho = a.valor(QStringLiteral("ancho"));
        c.altura = a.valor(QStringLiteral("altura"));
        // A hand-edited or damaged value must not stop the program from
        // starting; the centred logo is the form's own default.
        bool ok = false;
        const int alinear = a.valor(QStringLiteral("alinear")).toInt(&ok);
        // `ok` matters because toInt() gives 0 on failure, which would pass the range test as
        // left: "abc" becomes 1 here, "7" also becomes 1, and "2" stays 2.
        c.alinear = ok && alinear >= 0 && alinear <= 2 ? alinear : 1;
    }
    return true;
}

bool GuardaPdf(const QString &ruta, const ConfigPdf &c, QString *error)
{
    ArchivoClaves a;
    a.agrega(QStringLiteral("regimen"), Bandera(c.regimen));
    a.agrega(QStringLiteral("formapago"), Bandera(c.formapago));
    a.agrega(QStringLiteral("metodopago"), Bandera(c.metodopago));
    a.agrega(QStringLiteral("cantidad_con_letra"), Bandera(c.cantidad_con_letra));
    a.agrega(QStringLiteral("sbase"), Bandera(c.sbase));
    a.agrega(QStringLiteral("sdi"), Bandera(c.sdi));
    a.agrega(QStringLiteral("fecini"), Bandera(c.fecini));
    if (!c.nombre.isEmpty())
        a.agrega(QStringLiteral("nombre"), c.nombre);
    if (!c.calle.isEmpty())
        a.agrega(QStringLiteral("calle"), c.calle);
    if (!c.rfc.isEmpty())
        a.agrega(QStringLiteral("rfc"), c.rfc);
    // A logo made only of blanks counts as none. Size and alignment are written only beside a
    // logo, matching CargaPdf, which reads them only then.
    if (!c.logo.trimmed().isEmpty()) {
        a.agrega(QStringLiteral("logo"), c.logo);
        a.agrega(QStringLiteral("altura"), c.altura);
        a.agrega(QStringLiteral("ancho"), c.ancho);
        a.agrega(QStringLiteral("alinear"), QString::number(c.alinear));
    }
    return a.guarda(ruta, error);
}
