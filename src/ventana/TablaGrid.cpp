/*
 * Fills a table from receipt files, sorts it and exports it without holding up the window. A
 * fill's worker leaves rows in its Trabajo under a mutex, and a timer moves them into the model
 * from the window's side until terminaLlenado takes the rest. Exports to XLSX run as a second kind
 * of job that reads the receipts again, while sorting works on a copy of the rows outside the job
 * runner. The `entregado` flag of each job is what closes it: once set, late callbacks for that
 * job do nothing.
 */
#include "ventana/TablaGrid.h"

#include "tables/OrdenaTabla.h"
#include "ventana/Dialogos.h"
#include "ventana/TrabajoFondo.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProgressBar>
#include <QToolTip>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <climits>
#include <mutex>

namespace {

// Numbers start at 1, which leaves 0 free for an export made before there was a fill. The counter
// is shared by all grids, so two fills never get the same number.
quint64 siguienteLlenado()
{
    static std::atomic<quint64> n{0};
    return ++n;
}

}  // namespace

// The class of grid decides its headers, fonts, alignment and object name. That name also goes
// into the keys of its jobs, so "Grid1" and "Grid2" do not share one.
TTablaGrid::TTablaGrid(Clase clase, QWidget *padre)
    : QTableView(padre)
    , clase_(clase)
    , modelo_(new TModeloTabla(clase == Clase::Resumen ? Qt::AlignRight : Qt::AlignLeft, this))
{
    setObjectName(clase == Clase::Resumen ? QStringLiteral("Grid1") : QStringLiteral("Grid2"));
    setModel(modelo_);
    modelo_->reinicia(clase == Clase::Resumen ? EncabezadosResumen() : EncabezadosExpandida());

    setFont(QFont(QStringLiteral("Courier New"), 8));
    QFont negrita(clase == Clase::Resumen ? QStringLiteral("Courier New") : QStringLiteral("Tahoma"), 8);
    negrita.setBold(true);
    horizontalHeader()->setFont(negrita);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Column 0 holds the row numbers, so the view's own numbering stays off.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    setColumnWidth(0, 60);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);

    // The header click goes to this class's own sort, which runs on another thread, and not to the
    // view's built-in sorting.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TTablaGrid::ordena);
    if (clase == Clase::Resumen) {
        // A long value (a UUID, a joined RFC_Labora) can be read in full by
        // resting the pointer on the table after clicking its cell.
        connect(this, &QAbstractItemView::clicked, this,
                [this](const QModelIndex &i) { setToolTip(i.data().toString()); });
    }
    connect(&orden_, &QFutureWatcherBase::finished, this, &TTablaGrid::terminaOrden);
    // The clock is only set up here: empieza starts it and termina stops it. At 50 ms the table
    // takes in new rows at most some twenty times a second.
    reloj_.setInterval(50);
    connect(&reloj_, &QTimer::timeout, this, &TTablaGrid::drena);
}

// The QPointer held by the callbacks is still valid in this body, so it does not keep them out.
// Setting `entregado` before the cancel does: a callback that arrives from it returns at once.
TTablaGrid::~TTablaGrid()
{
    // A job of this grid still in the runner hands nothing over.
    for (const std::shared_ptr<Trabajo> &t : {trabajoLlenado_, trabajoExportacion_}) {
        if (t && !t->entregado) {
            t->entregado = true;
            if (fondo_)
                fondo_->cancela(t->id);
        }
    }
    // The watcher is a member, so a sort still going is waited for before the members are
    // destroyed.
    orden_.waitForFinished();
}

// Choose the runner before the first job: ids come from the runner that queued the job, and
// cancela sends them to whichever one is set at that moment.
void TTablaGrid::usaFondo(TTrabajoFondo *fondo)
{
    fondo_ = fondo;
}

// Unlike usaFondo, this makes a runner of the grid's own, a child that is deleted along with it.
void TTablaGrid::usaProgreso(QWidget *panel, QProgressBar *barra)
{
    fondo_ = new TTrabajoFondo(panel, barra, this);
}

// A grid that was given no runner gets one without panel or bar at its first job, so llena and
// exportaXlsx need not check for it.
TTrabajoFondo *TTablaGrid::fondo()
{
    if (!fondo_)
        fondo_ = new TTrabajoFondo(nullptr, nullptr, this);
    return fondo_;
}

// Only asks for the stop; the jobs close later through their callbacks. A running sort is not
// affected.
void TTablaGrid::cancela()
{
    if (!fondo_)
        return;
    if (llenando())
        fondo_->cancela(trabajoLlenado_->id);
    if (exportando())
        fondo_->cancela(trabajoExportacion_->id);
}

void TTablaGrid::espera()
{
    if (fondo_ && (llenando() || exportando()))
        fondo_->espera();
    orden_.waitForFinished();
    // The watcher's signal needs the event loop, so the sorted rows are taken over here directly.
    // When the signal does arrive it finds nothing pending.
    terminaOrden();
}

void TTablaGrid::avisa(const QString &texto, bool error)
{
    emit mensaje(texto);
    if (error)
        dialogos::Error(window(), texto);
    else
        dialogos::Aviso(window(), texto);
}

void TTablaGrid::empieza()
{
    viewport()->setCursor(Qt::BusyCursor);
    reloj_.start();
    emit trabajando(true, exportando());
}

// Called by the clock and once more when a fill ends. A job already closed is skipped, which keeps
// the rows of a superseded fill out of the new table.
void TTablaGrid::drena()
{
    if (trabajoLlenado_ && !trabajoLlenado_->entregado) {
        std::vector<QStringList> filas;
        std::vector<QString> rutas;
        {
            // Both vectors are swapped under one lock so rows and paths stay paired. The lock ends
            // before the model is updated, and the worker does not wait for the view.
            std::lock_guard bloqueo(trabajoLlenado_->m);
            filas.swap(trabajoLlenado_->pendientes);
            rutas.swap(trabajoLlenado_->pendientesRutas);
        }
        modelo_->agrega(std::move(filas), std::move(rutas));
    }
}

// A fill and an export may overlap, so the clock and the cursor are released only when neither is
// left. Callers set `entregado` on their job first.
void TTablaGrid::termina()
{
    if (llenando() || exportando())
        return;
    reloj_.stop();
    viewport()->unsetCursor();
    emit trabajando(false, false);
}

// Starts a new fill, replacing one in progress. An empty list returns false and leaves the table
// as it was.
bool TTablaGrid::llena(const QStringList &rutas, const ColumnasPorTipo &porTipo)
{
    if (rutas.isEmpty())
        return false;
    if (llenando()) {
        // A superseded fill hands nothing more over; the new one follows it.
        const std::shared_ptr<Trabajo> viejo = trabajoLlenado_;
        // Marked before the cancel, so that if the runner abandons the job during that call,
        // terminaLlenado does not report the old fill as finished.
        viejo->entregado = true;
        fondo()->cancela(viejo->id);
    }

    porTipo_ = clase_ == Clase::Resumen ? porTipo : ColumnasPorTipo{};
    OpcionesGrid op;
    op.desglosar = desglosar_;
    op.porTipo = porTipo_;
    op.conRuta = clase_ == Clase::Resumen;
    if (rutas.size() > SeleccionGrande)
        avisa(TextoTablaGrande(), false);

    modelo_->reinicia(clase_ == Clase::Resumen ? EncabezadosResumen() + porTipo_.encabezados : EncabezadosExpandida());
    auto t = std::make_shared<Trabajo>();
    t->total = rutas.size();
    // Identifies the columns this fill puts on screen; an export copies the number to know later
    // whether they are still the same.
    t->llenadoDeColumnas = siguienteLlenado();
    trabajoLlenado_ = t;
    const bool resumen = clase_ == Clase::Resumen;
    TTrabajoFondo::Opciones opciones;
    opciones.clave = objectName() + QStringLiteral(" llenado");
    opciones.automatico = true;
    opciones.total = t->total;
    // The callbacks can outlive the grid. The weak pointer tells them whether it still exists,
    // while the shared `t` keeps the row buffer alive for the worker.
    QPointer<TTablaGrid> yo(this);
    opciones.alAbandonar = [yo, t] {
        ResultadoTabla r;
        r.cancelado = true;
        if (yo)
            yo->terminaLlenado(t, r);
    };
    // The first function is the work and uses only `t` and captured copies, not the grid; the
    // second touches widgets and goes through `yo`.
    t->id = fondo()->encola<ResultadoTabla>(
        [t, rutas, op, resumen](TTrabajoFondo::Estado &e) {
            auto alFila = [&t, &op](QStringList &&f) {
                // With conRuta the filler adds the path as the last cell: {"1", "ABC", "/r/a.xml"}
                // becomes the row {"1", "ABC"} and the path "/r/a.xml". An empty row still gets an
                // empty path, so both lists keep the same length.
                QString ruta = op.conRuta && !f.isEmpty() ? f.takeLast() : QString();
                std::lock_guard bloqueo(t->m);
                t->pendientes.push_back(std::move(f));
                if (op.conRuta)
                    t->pendientesRutas.push_back(std::move(ruta));
            };
            auto alAvanzar = [&t, &e](const Avance &a) {
                t->hechos = a.hechos;
                // The answer goes back to the filler and is how a cancel reaches it between files.
                return e.sigue(a.hechos, a.total);
            };
            return resumen ? LlenaGrid(rutas, op, alFila, alAvanzar) : LlenaGrid2(rutas, op, alFila, alAvanzar);
        },
        [yo, t](ResultadoTabla r) {
            if (yo)
                yo->terminaLlenado(t, r);
        },
        opciones);
    // The job may already be closed when encola returns. Starting the clock then would leave it
    // running, as no further callback would stop it.
    if (!t->entregado)
        empieza();
    return true;
}

void TTablaGrid::terminaLlenado(const std::shared_ptr<Trabajo> &t, const ResultadoTabla &r)
{
    if (t != trabajoLlenado_ || t->entregado)
        return;
    // Has to come before `entregado` is set, because drena skips closed jobs and the rows left
    // since the last tick would be lost.
    drena();
    t->entregado = true;
    resizeColumnsToContents();
    // Fitting the columns to their contents also changes the row-number column, so its fixed width
    // is put back.
    setColumnWidth(0, 60);
    termina();
    emit llenada(r);
    if (!r.errores.isEmpty())
        avisa(r.errores.join(QLatin1Char('\n')), true);
}

// A click during a fill or another sort is ignored. An export does not prevent sorting, since it
// works from the files and not from these rows.
void TTablaGrid::ordena(int columna)
{
    if (llenando() || ordenando() || columna < 0 || columna >= modelo_->columnCount())
        return;
    // Remembered so that terminaOrden can tell whether the model still holds the rows that were
    // copied.
    versionOrdenada_ = modelo_->version();
    ordenPendiente_ = true;
    viewport()->setCursor(Qt::BusyCursor);
    // A copy shares the rows' data: cheap here, the sort pays for what it moves.
    ordenadas_ = std::make_shared<std::vector<QStringList>>(modelo_->filas());
    orden_.setFuture(QtConcurrent::run([filas = ordenadas_, columna] { OrdenaFilas(*filas, columna); }));
}

// Reached from the watcher's signal and from espera; ordenPendiente_ lets only the first of them
// hand the rows over.
void TTablaGrid::terminaOrden()
{
    if (!ordenPendiente_ || !orden_.isFinished())
        return;
    ordenPendiente_ = false;
    // Not QFuture::takeResult(): it resets the future, and a later
    // waitForFinished() on it would wait for ever.
    std::vector<QStringList> filas = std::move(*ordenadas_);
    ordenadas_.reset();
    // The busy cursor is shared with the jobs; while one is running it stays, and termina takes it
    // away.
    if (!llenando() && !exportando())
        viewport()->unsetCursor();
    // A fill that started meanwhile has replaced the rows sorted.
    if (modelo_->version() == versionOrdenada_)
        modelo_->reordena(std::move(filas));
}

// Both refusals come out through `exportada`, like a real result, so a caller has one place to
// listen. With an empty list that reason is given even if an export is running.
void TTablaGrid::exportaXlsx(const QStringList &rutas, const QString &salida)
{
    // The core writes an empty workbook for an empty list; here nothing
    // selected is refused, as the buttons refuse it.
    if (exportando() || rutas.isEmpty()) {
        ResultadoExportacion r;
        r.ruta = salida;
        r.error = rutas.isEmpty() ? QStringLiteral("No hay archivos seleccionados para exportar.")
                                  : QStringLiteral("Ya hay una exportación en curso; espere a que termine.");
        emit exportada(r);
        return;
    }
    auto t = std::make_shared<Trabajo>();
    t->total = rutas.size();
    const bool resumen = clase_ == Clase::Resumen;
    const ColumnasPorTipo porTipo = resumen ? porTipo_ : ColumnasPorTipo{};
    // Ties the export to the fill on screen, or to 0 if there has been none.
    t->llenadoDeColumnas = trabajoLlenado_ ? trabajoLlenado_->llenadoDeColumnas : 0;
    trabajoExportacion_ = t;
    const bool desglosar = desglosar_;
    TTrabajoFondo::Opciones opciones;
    opciones.clave = objectName() + QStringLiteral(" exportación");
    opciones.total = t->total;
    QPointer<TTablaGrid> yo(this);
    opciones.alAbandonar = [yo, t, salida] {
        ResultadoExportacion r;
        r.ruta = salida;
        r.cancelado = true;
        if (yo)
            yo->terminaExportacion(t, r);
    };
    t->id = fondo()->encola<ResultadoExportacion>(
        [t, rutas, salida, porTipo, resumen, desglosar](TTrabajoFondo::Estado &e) {
            auto alAvanzar = [&t, &e](const Avance &a) {
                t->hechos = a.hechos;
                return e.sigue(a.hechos, a.total);
            };
            return resumen ? LlenaGrid0(rutas, salida, porTipo, alAvanzar)
                           : LlenaGrid3(rutas, salida, desglosar, alAvanzar);
        },
        [yo, t](ResultadoExportacion r) {
            if (yo)
                yo->terminaExportacion(t, r);
        },
        opciones);
    if (!t->entregado)
        empieza();
}

void TTablaGrid::terminaExportacion(const std::shared_ptr<Trabajo> &t, const ResultadoExportacion &r)
{
    if (t != trabajoExportacion_ || t->entregado)
        return;
    t->entregado = true;
    // Once exported, the per-type columns leave the table, unless a newer
    // fill has replaced them meanwhile; a failed export keeps them for
    // another try.
    if (r.ok && clase_ == Clase::Resumen && !porTipo_.vacias() && trabajoLlenado_
        && trabajoLlenado_->llenadoDeColumnas == t->llenadoDeColumnas && !llenando()) {
        // The columns and porTipo_ go together, because the next export takes its extra columns
        // from porTipo_. With fill 3 on screen and an export stamped 3 they are removed; if fill 4
        // has started, they stay.
        modelo_->recortaColumnas(ColumnasResumen);
        porTipo_ = ColumnasPorTipo{};
    }
    termina();
    emit exportada(r);
}

// Unlike the XLSX export this runs at once and writes the rows the model holds, in their present
// order. Rows the clock has not yet brought in are not included.
ResultadoExportacion TTablaGrid::exportaTxt(const QString &salida) const
{
    if (clase_ != Clase::Resumen) {
        ResultadoExportacion r;
        r.ruta = salida;
        r.error = QStringLiteral("El TXT se exporta de la tabla resumen.");
        return r;
    }
    return ExportaTxt(modelo_->filas(), salida);
}

// The base class would ask the model for the tip of the cell under the pointer. Here the summary
// grid shows the text of the last cell clicked, wherever the pointer rests.
bool TTablaGrid::viewportEvent(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip && clase_ == Clase::Resumen && !toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent *>(evento)->globalPos(), toolTip(), viewport());
        return true;
    }
    return QTableView::viewportEvent(evento);
}

QString TextoExportacion(const ResultadoExportacion &r, bool txt)
{
    if (!r.ok)
        return r.error;
    QString texto = QStringLiteral("Ha sido exportado: ") + QDir::toNativeSeparators(r.ruta);
    if (txt)
        texto += QStringLiteral("\n\n#Empleado, UUID, RFC_Emisor, RFC_Receptor, Fecha_Pago");
    return texto;
}

bool AbreArchivoExportado(const QString &ruta)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

// A cancelled export says nothing. Otherwise one dialog tells the outcome, and only a successful
// file is opened, after its message.
void MuestraResultadoExportacion(QWidget *padre, const ResultadoExportacion &r, bool txt)
{
    if (r.cancelado)
        return;
    if (!r.ok) {
        dialogos::Error(padre, TextoExportacion(r, txt));
        return;
    }
    QString texto = TextoExportacion(r, txt);
    if (!r.avisos.isEmpty()) {
        // With 12 notices the heading says 12, the first 10 are listed and "…" follows; with
        // exactly 10 there is no "…".
        constexpr int Muestra = 10;
        texto += QStringLiteral("\n\nArchivos omitidos o con fila vacía (%1):\n").arg(r.avisos.size());
        texto += r.avisos.mid(0, Muestra).join(QLatin1Char('\n'));
        if (r.avisos.size() > Muestra)
            texto += QStringLiteral("\n…");
    }
    dialogos::Aviso(padre, texto);
    AbreArchivoExportado(r.ruta);
}
