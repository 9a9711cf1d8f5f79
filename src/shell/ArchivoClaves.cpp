#include "shell/ArchivoClaves.h"

#include "shell/TextoArchivo.h"

bool ArchivoClaves::carga(const QString &ruta, QString *error)
{
    return LeeLineas(ruta, lineas_, error);
}

bool ArchivoClaves::guarda(const QString &ruta, QString *error) const
{
    // No settings folder (RutaConfiguracion): nothing is kept, as was said.
    if (ruta.isEmpty())
        return true;
    return EscribeLineas(ruta, lineas_, error);
}

namespace {

// Index of the first line carrying `clave`, or -1.  The key is the whole text
// before the first "=", blanks included: "host =x" does not define "host".
qsizetype BuscaLinea(const QStringList &lineas, const QString &clave)
{
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString &l = lineas.at(i);
        const qsizetype igual = l.indexOf(u'=');
        if (igual >= 0 && QStringView(l).left(igual).compare(clave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

QString ArchivoClaves::valor(const QString &clave) const
{
    const qsizetype i = BuscaLinea(lineas_, clave);
    if (i < 0)
        return {};
    const QString &l = lineas_.at(i);
    return l.mid(l.indexOf(u'=') + 1);
}

bool ArchivoClaves::tiene(const QString &clave) const
{
    return BuscaLinea(lineas_, clave) >= 0;
}

void ArchivoClaves::agrega(const QString &clave, const QString &valor)
{
    // A line break inside a value would end the line early and let the rest
    // of the value pose as another key on the next reading.
    QString v = valor;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    lineas_.append(clave + u'=' + v);
}
