#pragma once
// key=value lines.  A key is found at the first line whose part before its
// first "=" equals it, ignoring letter case; the value is everything after
// that "=", untrimmed; a missing key gives the empty text.  Lines without
// "=" are ignored.

#include <QString>
#include <QStringList>

class ArchivoClaves
{
public:
    ArchivoClaves() = default;
    explicit ArchivoClaves(QStringList lineas)
        : lineas_(std::move(lineas))
    {
    }

    // False when the file cannot be read, with the reason in `error`.
    bool carga(const QString &ruta, QString *error = nullptr);
    bool guarda(const QString &ruta, QString *error = nullptr) const;

    QString valor(const QString &clave) const;
    bool tiene(const QString &clave) const;
    void agrega(const QString &clave, const QString &valor);  // appends a line

    const QStringList &lineas() const { return lineas_; }

private:
    QStringList lineas_;
};
