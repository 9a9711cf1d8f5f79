#pragma once
// The year-dependent figures of the audit (subsidy caps, UMA, minimum
// wage), read from the data file catalogos/auditoria_cifras.txt, where each
// figure carries the dates it applies to and its source.

#include "cfdi/Importe.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class CifrasAnuales
{
public:
    struct Cifra
    {
        QString clave;
        QDate desde, hasta;  // both included; hasta invalid: no end
        Importe valor;
        QString fuente;
    };

    // Parses the file's text; throws ErrorMotivo naming the line at fault.
    static CifrasAnuales DeTexto(const QString &texto, const QString &ruta = QString());
    // Reads `ruta`; throws ErrorMotivo when it cannot be read or parsed.
    static CifrasAnuales Carga(const QString &ruta);
    // The program's own file (beside the executable or installed).
    static CifrasAnuales DelPrograma();

    // The figure `clave` in force on `fecha`; nullopt when none is.
    std::optional<Importe> valor(QStringView clave, QDate fecha) const;
    const std::vector<Cifra> &cifras() const { return cifras_; }

private:
    std::vector<Cifra> cifras_;
};
