#pragma once
// The catalogues of SAT payroll type codes, TipoPercepcion.txt and
// TipoDeduccion.txt, as the receipts look them up: lines whose characters
// 1-3 hold the code in decimal, 4-5 a separator, and 6 onwards the
// description.  The shipped files are the data the audit reads too
// ("001|Sueldos, ...|desde|hasta", shell/CatalogoSat.h), turned into such
// lines ("001: Sueldos, ...") on loading; a file already in lines (an
// older one) is kept as it is, and may hold no heading or blank line before
// the last code, since such a line ends every look-up.

#include <QString>
#include <QStringList>

#include <optional>

class Catalogos
{
public:
    // The program's catalogues: catalogos/<name> in the data folder as
    // Rutas.h finds it (VEXILO_DIR_DATOS, beside the executable, the install),
    // else <name> directly beside the executable.  A missing catalogue
    // leaves its list empty.
    void carga();
    // The same from a folder of one's own: catalogos/<name> under `dir`,
    // else <name> in it.
    void carga(const QString &dir);

    // Description of a type code (1, 01 and 001 are the same), cut to 255
    // characters, or the empty text.  A line whose first three characters are
    // not a number ends the search.
    QString BuscaTipoPercepcion(int tipo) const;
    QString BuscaTipoDeduccion(int tipo) const;

    const QStringList &percepciones() const { return percepciones_; }
    const QStringList &deducciones() const { return deducciones_; }
    // Whether the catalogue's file was found and read (it may be empty).
    bool hayPercepciones() const { return hayPercepciones_; }
    bool hayDeducciones() const { return hayDeducciones_; }

    // For tests and callers holding their own lists.
    static QString Busca(const QStringList &lineas, int tipo);
    void fija(QStringList percepciones, QStringList deducciones);

private:
    void asigna(const std::optional<QStringList> &percepciones, const std::optional<QStringList> &deducciones);

    QStringList percepciones_;
    QStringList deducciones_;
    bool hayPercepciones_ = false;
    bool hayDeducciones_ = false;
};
