#include "auditoria/CifrasAnuales.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ErrorMotivo.h"
#include "shell/Rutas.h"

CifrasAnuales CifrasAnuales::DeTexto(const QString &texto, const QString &ruta)
{
    CifrasAnuales c;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const QString linea = lineas[n].trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('#')))
            continue;
        const QStringList campos = linea.split(QLatin1Char('|'));
        const auto falla = [&] {
            throw ErrorMotivo(ruta, QStringLiteral("línea %1 no válida: %2").arg(n + 1).arg(linea));
        };
        if (campos.size() != 5)
            falla();
        Cifra f;
        f.clave = campos[0];
        f.desde = QDate::fromString(campos[1], Qt::ISODate);
        f.hasta = campos[2].isEmpty() ? QDate() : QDate::fromString(campos[2], Qt::ISODate);
        const auto v = Importe::Lee(campos[3].toStdString());
        if (f.clave.isEmpty() || !f.desde.isValid() || (!campos[2].isEmpty() && !f.hasta.isValid()) || !v)
            falla();
        f.valor = *v;
        f.fuente = campos[4];
        c.cifras_.push_back(std::move(f));
    }
    return c;
}

CifrasAnuales CifrasAnuales::Carga(const QString &ruta)
{
    try {
        return DeTexto(QString::fromUtf8(LeeArchivoEntrada(ruta)), ruta);
    } catch (const ErrorEntrada &e) {
        throw ErrorMotivo(ruta, e.motivo());
    }
}

CifrasAnuales CifrasAnuales::DelPrograma()
{
    return Carga(RutaDatos(QStringLiteral("catalogos/auditoria_cifras.txt")));
}

std::optional<Importe> CifrasAnuales::valor(QStringView clave, QDate fecha) const
{
    for (const Cifra &f : cifras_) {
        if (f.clave == clave && fecha >= f.desde && (!f.hasta.isValid() || fecha <= f.hasta))
            return f.valor;
    }
    return std::nullopt;
}
