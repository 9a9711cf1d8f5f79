/*
 * Turns the rows of the yearly figures file into dated amounts and finds the one in force on a
 * given day. Text or a path goes through a row reader into DeFilas, which checks every row; the
 * loaders keep the result in cifras_, where valor searches it. A row that breaks a rule ends the
 * load, so no partial table comes back.
 */
#include "auditoria/CifrasAnuales.h"

#include "shell/ArchivoDatos.h"
#include "shell/Rutas.h"

namespace {

std::vector<CifrasAnuales::Cifra> DeFilas(const std::vector<FilaDatos> &filas, const QString &ruta)
{
    std::vector<CifrasAnuales::Cifra> cifras;
    for (const FilaDatos &fila : filas) {
        const QStringList &campos = fila.campos;
        // LineaNoValida must not return: the fields are indexed right below.
        if (campos.size() != 5)
            LineaNoValida(ruta, fila);
        CifrasAnuales::Cifra f;
        f.clave = campos[0];
        f.desde = QDate::fromString(campos[1], Qt::ISODate);
        f.hasta = campos[2].isEmpty() ? QDate() : QDate::fromString(campos[2], Qt::ISODate);
        const auto v = Importe::Lee(campos[3].toStdString());
        if (f.clave.isEmpty() || !f.desde.isValid() || (!campos[2].isEmpty() && !f.hasta.isValid()) || !v)
            LineaNoValida(ruta, fila);
        f.valor = *v;
        f.fuente = campos[4];
        cifras.push_back(std::move(f));
    }
    return cifras;
}

}  // namespace

CifrasAnuales CifrasAnuales::DeTexto(const QString &texto, const QString &ruta)
{
    CifrasAnuales c;
    c.cifras_ = DeFilas(FilasDatos(texto), ruta);
    return c;
}

CifrasAnuales CifrasAnuales::Carga(const QString &ruta)
{
    CifrasAnuales c;
    c.cifras_ = DeFilas(LeeFilasDatos(ruta), ruta);
    return c;
}

CifrasAnuales CifrasAnuales::DelPrograma()
{
    return Carga(RutaDatos(QStringLiteral("catalogos/auditoria_cifras.txt")));
}

std::optional<Importe> CifrasAnuales::valor(QStringView clave, QDate fecha) const
{
    // File order decides: where two periods of one key overlap, the earlier row wins.
    for (const Cifra &f : cifras_) {
        if (f.clave == clave && fecha >= f.desde && (!f.hasta.isValid() || fecha <= f.hasta))
            return f.valor;
    }
    return std::nullopt;
}
