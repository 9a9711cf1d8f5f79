/*
 * Fills the summary and expanded tables by walking a list of files in two stages. Recorre runs the
 * first callback to turn a loaded document into finished cells with a placeholder 0 in column 0.
 * The second callback receives those results in list order on the calling thread, so it can number
 * rows, update the result and call alFila without locking. It also decides when a large selection
 * is cut short, by returning false after handing over a notice row.
 */
#include "tables/LlenaTablas.h"

#include "tables/Recorrido.h"

using recorrido::Estado;
using recorrido::Lectura;

QString TextoTablaGrande()
{
    return QStringLiteral("La tabla es muy grande y no puede ser mostrada completa. \n\n"
                          "Al exportar si se incluye la tabla completa.");
}

QString TextoHayMasRegistros()
{
    return QStringLiteral("Hay mas registros !");
}

namespace {

// The text goes in column 1, so columnas must be at least 2; column 0 stays empty because the
// notice takes no number.
QStringList filaAviso(int columnas)
{
    QStringList f;
    for (int c = 0; c < columnas; ++c)
        f << QString();
    f[1] = TextoHayMasRegistros();
    return f;
}

}  // namespace

ResultadoTabla LlenaGrid(const QStringList &rutas, const OpcionesGrid &op, const AlFilaTabla &alFila,
                         const AlAvanzar &alAvanzar)
{
    ResultadoTabla r;
    const ColumnasPorTipo &porTipo = op.porTipo;
    // Rows built without a document, the empty one and the notice, take this width, so it must
    // match what FilaResumen and CeldasPorTipo produce together.
    const int columnas = ColumnasResumen + porTipo.cuenta();
    r.encabezados = EncabezadosResumen() + porTipo.encabezados;
    // The test is strict: 65000 files are shown whole, 65001 are capped.
    const bool capado = op.tope && rutas.size() > SeleccionGrande;
    const bool desglosar = porTipo.vacias() ? op.desglosar : porTipo.desglosar;

    qint64 n = 0;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, {.desglosar = desglosar, .alAvanzar = alAvanzar},
        // The row without its number, which depends on the files before it.
        [&porTipo](const XML1 &, const DatosCfdi &d, const QString &) {
            QStringList f = FilaResumen(d, 0);
            if (!porTipo.vacias())
                f += CeldasPorTipo(porTipo, d);
            return f;
        },
        [&](qsizetype i, Lectura<QStringList> &&l) {
            r.avisos += l.avisos;  // the reader's notices, with their file
            if (l.estado == Estado::NoCarga) {
                // Returning before n grows means this file neither takes a number nor counts
                // towards the cap.
                r.avisos << l.motivo;
                ++r.ilegibles;
                return true;
            }
            ++n;
            QStringList f;
            if (l.leido()) {
                f = std::move(l.producto);
                f[0] = QString::number(n);
            } else {
                r.avisos << l.motivo;
                ++r.ilegibles;
                // The number is used up but not shown: if the second of three files fails here,
                // column 0 reads 1, empty, 3.
                f.resize(columnas);
            }
            if (op.conRuta)
                f << rutas[i];
            alFila(std::move(f));
            ++r.filas;
            // With a limit of 100 this holds once n is 99, so the notice becomes the 100th row.
            // Two files that fail to load would move the stop to the 101st file of the list.
            if (capado && n + 1 == TopeSeleccionGrande) {
                QStringList aviso = filaAviso(columnas);
                // Keeps the notice as wide as the other rows, whose last cell is the path.
                if (op.conRuta)
                    aviso << QString();
                alFila(std::move(aviso));
                ++r.filas;
                r.recortada = true;
                return false;
            }
            return true;
        });
    r.cancelado = fin == recorrido::Fin::Cancelado;
    return r;
}

ResultadoTabla LlenaGrid2(const QStringList &rutas, const OpcionesGrid &op, const AlFilaTabla &alFila,
                          const AlAvanzar &alAvanzar)
{
    ResultadoTabla r;
    r.encabezados = EncabezadosExpandida();
    const bool capado = op.tope && rutas.size() > SeleccionGrande;

    qint64 numero = 0;
    const recorrido::Fin fin = recorrido::Recorre(
        rutas, {.desglosar = op.desglosar, .alAvanzar = alAvanzar},
        // A file's rows are made whole or not at all, so that a concept
        // lacking an attribute never leaves half a receipt in the table.
        [](const XML1 &doc, const DatosCfdi &d, const QString &ruta) {
            std::vector<QStringList> filas;
            for (const DetalleExpandido &e : DetallesExpandidos(doc, d, ruta))
                filas.push_back(FilaExpandida(d, e, 0));
            return filas;
        },
        [&](qsizetype i, Lectura<std::vector<QStringList>> &&l) {
            r.avisos += l.avisos;  // the reader's notices, with their file
            if (l.leido()) {
                for (QStringList &f : l.producto) {
                    // Numbers run over rows, not files: a file with three concepts takes three
                    // consecutive numbers.
                    f[0] = QString::number(++numero);
                    alFila(std::move(f));
                    ++r.filas;
                }
            } else {
                // An incomplete file is reported in both lists, other failures in avisos alone.
                if (l.estado == Estado::Incompleto)
                    r.errores << l.motivo;
                r.avisos << l.motivo;
                ++r.ilegibles;
            }
            // Counts files, skipped ones too, unlike the summary.
            if (capado && i + 1 == TopeSeleccionGrande) {
                alFila(filaAviso(ColumnasExpandida));
                ++r.filas;
                r.recortada = true;
                return false;
            }
            return true;
        });
    r.cancelado = fin == recorrido::Fin::Cancelado;
    return r;
}
