#include "shell/Ayudas.h"

#include <QLocale>

#include <clocale>

QString RellenaCeros(int valor, int ancho)
{
    QString s = QString::number(valor);
    if (s.size() < ancho)
        s.prepend(QString(ancho - s.size(), u'0'));
    return s;
}

QString DameFecha(const QDate &fecha)
{
    if (!fecha.isValid())
        return {};
    return QString::asprintf("%04d-%02d-%02d", fecha.year(), fecha.month(), fecha.day());
}

QString DameHora(const QTime &hora)
{
    if (!hora.isValid())
        return {};
    return QString::asprintf("%02d:%02d:%02d", hora.hour(), hora.minute(), hora.second());
}

void FijaFormatoNumeros()
{
    // QLocale objects that already exist keep their own locale.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

// The one rule of number: only one thing is singular (0 archivos, 1 archivo).
QStringView SegunNumero(qint64 n, QStringView uno, QStringView varios)
{
    return n == 1 ? uno : varios;
}

}  // namespace

QString Cuenta(qint64 n, QStringView singular, QStringView plural)
{
    return QString::number(n) + QLatin1Char(' ') + SegunNumero(n, singular, plural).toString();
}

QString SegunCuenta(qint64 n, QStringView uno, QStringView varios)
{
    return SegunNumero(n, uno, varios).toString().arg(n);
}
