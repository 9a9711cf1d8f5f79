#pragma once
// A catalogue of the tax authority kept as data: catalogos/<nombre>.txt,
// one code a line, "clave|nombre|desde|hasta" (dates AAAA-MM-DD, both
// included; an empty date has no bound), "#" starts a comment line.  The
// display, the tables and the audit read the same file.

#include <QDate>
#include <QString>

#include <vector>

struct CodigoSat
{
    QString clave, nombre;
    QDate desde, hasta;  // invalid: no bound

    // Whether the code is in force on `fecha` (an invalid date: always).
    bool vigente(QDate fecha) const;
};

class CatalogoSat
{
public:
    // Parses the file's text; throws ErrorMotivo naming the line at fault.
    static CatalogoSat DeTexto(const QString &texto, const QString &ruta = QString());
    // Reads `ruta`; throws ErrorMotivo when it cannot be read or parsed.
    static CatalogoSat Carga(const QString &ruta);
    // The program's catalogue `nombre` ("c_Banco"), read once from the data
    // folder (RutaDatos) and kept for the run; empty when the file is missing
    // or unreadable.  Safe from any thread.
    static const CatalogoSat &DelPrograma(const QString &nombre);

    // The code `clave`, or nullptr.
    const CodigoSat *busca(QStringView clave) const;
    using Codigos = std::vector<CodigoSat>;
    const Codigos &codigos() const { return codigos_; }
    bool vacio() const { return codigos_.empty(); }

private:
    Codigos codigos_;
};
