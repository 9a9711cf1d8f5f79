#include "shell/Catalogos.h"

#include "shell/ArchivoDatos.h"
#include "shell/Rutas.h"
#include "shell/TextoArchivo.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// The program's catalogues are data files (clave|nombre|desde|hasta, with
// "#" comments; shell/CatalogoSat.h), which the look-up reads as the lines
// "001: nombre".  A file of such lines (one kept from an older version)
// is taken as it is.
QStringList ALineasDeConsulta(const QStringList &lineas)
{
    if (std::none_of(lineas.begin(), lineas.end(), [](const QString &l) { return l.contains(u'|'); }))
        return lineas;
    QStringList consulta;
    for (const FilaDatos &f : FilasDatos(lineas.join(u'\n'))) {
        if (f.campos.size() >= 2)
            consulta << f.campos[0].trimmed() + QStringLiteral(": ") + f.campos[1].trimmed();
    }
    return consulta;
}

// The lines of the first of `candidatos` that exists and reads, or nothing
// when none does.  An empty file is a catalogue with no lines.
std::optional<QStringList> LeeCatalogo(const QStringList &candidatos)
{
    for (const QString &ruta : candidatos) {
        if (!QFileInfo(ruta).isFile())
            continue;
        QStringList lineas;
        if (LeeLineas(ruta, lineas))
            return ALineasDeConsulta(lineas);
    }
    return std::nullopt;
}

QString ConBarra(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

}  // namespace

void Catalogos::carga()
{
    auto candidatos = [](const QString &nombre) {
        return QStringList{RutaDatos(QStringLiteral("catalogos/") + nombre), ConBarra(DirPrograma()) + nombre};
    };
    asigna(LeeCatalogo(candidatos(QStringLiteral("TipoPercepcion.txt"))),
           LeeCatalogo(candidatos(QStringLiteral("TipoDeduccion.txt"))));
}

void Catalogos::carga(const QString &dir)
{
    const QString base = ConBarra(dir);
    auto candidatos = [&](const QString &nombre) {
        return QStringList{base + QStringLiteral("catalogos/") + nombre, base + nombre};
    };
    asigna(LeeCatalogo(candidatos(QStringLiteral("TipoPercepcion.txt"))),
           LeeCatalogo(candidatos(QStringLiteral("TipoDeduccion.txt"))));
}

void Catalogos::asigna(const std::optional<QStringList> &p, const std::optional<QStringList> &d)
{
    percepciones_ = p.value_or(QStringList());
    deducciones_ = d.value_or(QStringList());
    hayPercepciones_ = p.has_value();
    hayDeducciones_ = d.has_value();
}

QString Catalogos::BuscaTipoPercepcion(int tipo) const
{
    return Busca(percepciones_, tipo);
}

QString Catalogos::BuscaTipoDeduccion(int tipo) const
{
    return Busca(deducciones_, tipo);
}

QString Catalogos::Busca(const QStringList &lineas, int tipo)
{
    for (const QString &l : lineas) {
        // A line that does not start with a code (blank, heading, "7 x")
        // ends the search: the catalogue is read as an unbroken list.
        if (l.size() < 3)
            return {};
        bool ok = false;
        const int codigo = QStringView(l).left(3).toInt(&ok);
        if (!ok)
            return {};
        if (codigo == tipo)
            return l.mid(5, 255);
    }
    return {};
}

void Catalogos::fija(QStringList percepciones, QStringList deducciones)
{
    percepciones_ = std::move(percepciones);
    deducciones_ = std::move(deducciones);
    hayPercepciones_ = hayDeducciones_ = true;
}
