#pragma once
// Grid1 (summary table) and Grid2 (expanded table) of the pages " [ Tabla ] "
// and " [Tabla Expandida] ", with their workbook exports and, for Grid1, the
// TXT export.  Fills and exports run off the user-interface thread; rows show
// up in list order while the progress bar moves.
//
// Use:
//   auto *g = new TTablaGrid(TTablaGrid::Clase::Resumen, pagina);  // objectName "Grid1"
//   g->usaFondo(Fondo_);                            // the window's runner
//   g->llena(rutasSeleccionadas, porTipo);          // porTipo only after "Ver Tabla"
//   connect(g, &TTablaGrid::exportada, ...);        // after g->exportaXlsx(rutas, ruta)
//   MuestraResultadoExportacion(ventana, resultado, false);

#include "tables/ExportaTablas.h"
#include "ventana/TablaModelo.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QProgressBar;
class TTrabajoFondo;

class TTablaGrid : public QTableView
{
    Q_OBJECT
public:
    enum class Clase { Resumen, Expandida };

    explicit TTablaGrid(Clase clase, QWidget *padre = nullptr);
    // Stops a running fill or export and waits for it.
    ~TTablaGrid() override;

    Clase clase() const { return clase_; }
    TModeloTabla *modelo() const { return modelo_; }

    // The window's runner: each fill and export is one of its jobs, so that
    // its progress panel, its "Cancelar" and Esc, and closing the window
    // stop them as they stop any other.
    void usaFondo(TTrabajoFondo *fondo);
    // A grid on its own: a runner of its own over `panel` and `barra`.
    void usaProgreso(QWidget *panel, QProgressBar *barra);
    // How receipts are read (the window's " Desglosar"); the per-type
    // columns bring their own.
    void fijaDesglosar(bool desglosar) { desglosar_ = desglosar; }

    // Refills the table from the selected files, in list order.  With none
    // selected nothing changes and false is returned.  A fill still running
    // is cancelled first.  `porTipo` (summary only) adds the columns of the
    // last Sum; the caller clears its "Ver Tabla" flag when this returns true.
    bool llena(const QStringList &rutas, const ColumnasPorTipo &porTipo = {});
    // A fill or an export is running, or queued behind another job.
    bool llenando() const { return trabajoLlenado_ && !trabajoLlenado_->entregado; }
    bool exportando() const { return trabajoExportacion_ && !trabajoExportacion_->entregado; }
    bool ordenando() const { return orden_.isRunning(); }
    // Stops the running fill and export: they end at their next step, within
    // a fraction of a second; a cancelled export leaves no file.  The rows
    // already shown stay.
    void cancela();
    // Waits for the running fill and export (tests, a command that needs the
    // table complete).
    void espera();

    // The columns after column 39 that the table shows now.
    const ColumnasPorTipo &columnasPorTipo() const { return porTipo_; }

    // Starts the workbook export of the selected files (summary: with the
    // per-type columns shown, which are dropped from the table afterwards).
    // The outcome comes as exportada(); with nothing selected it is a
    // failure with its reason and nothing is written; while an export runs,
    // a second one fails at once.
    void exportaXlsx(const QStringList &rutas, const QString &salida);
    // The TXT export of the rows as shown (summary only), on this thread.
    // The window runs it as a job of its own (TxtCancelable).
    ResultadoExportacion exportaTxt(const QString &salida) const;

    // Sorts by a column as a header click does.  The sort runs off the
    // user-interface thread (a table can hold over a million rows) and the
    // rows come back in their new order when it ends; a click while a fill
    // or a sort runs does nothing.  espera() waits for it too.
    void ordena(int columna);

signals:
    void llenada(const ResultadoTabla &resultado);
    void exportada(const ResultadoExportacion &resultado);
    // Every warning or error the table shows (through dialogos) is also emitted.
    void mensaje(const QString &texto);
    // A fill or an export started or ended: `ocupada` while either runs.
    void trabajando(bool ocupada, bool exportando);

protected:
    bool viewportEvent(QEvent *evento) override;

private:
    struct Trabajo
    {
        std::atomic<qint64> hechos{0};
        qint64 total = 0;
        quint64 id = 0;          // the runner's number of the job
        bool entregado = false;  // its end was handled, or it was dropped (GUI thread only)
        std::mutex m;
        std::vector<QStringList> pendientes;
        std::vector<QString> pendientesRutas;  // summary: the file of each pending row
        // Summary export: the per-type columns it wrote, and the fill they belong to.
        quint64 llenadoDeColumnas = 0;
    };
    TTrabajoFondo *fondo();
    void empieza();
    void drena();
    void termina();
    void terminaLlenado(const std::shared_ptr<Trabajo> &t, const ResultadoTabla &r);
    void terminaExportacion(const std::shared_ptr<Trabajo> &t, const ResultadoExportacion &r);
    void terminaOrden();
    void avisa(const QString &texto, bool error);

    Clase clase_;
    TModeloTabla *modelo_;
    QPointer<TTrabajoFondo> fondo_;
    bool desglosar_ = false;
    ColumnasPorTipo porTipo_;
    std::shared_ptr<Trabajo> trabajoLlenado_, trabajoExportacion_;
    QFutureWatcher<void> orden_;
    std::shared_ptr<std::vector<QStringList>> ordenadas_;  // the running sort's rows
    quint64 versionOrdenada_ = 0;                          // the model's version the running sort started from
    bool ordenPendiente_ = false;                          // its result is still to be taken
    QTimer reloj_;
};

// The message of a finished export: "Ha sido exportado: " + path (the TXT
// one adds the column legend), or the reason it failed.
QString TextoExportacion(const ResultadoExportacion &resultado, bool txt);

// Opens an exported file with the desktop's program for it.
bool AbreArchivoExportado(const QString &ruta);

// What the window does with a finished export: a failure shows its reason
// and nothing is opened; a success shows "Ha sido exportado: ..." and opens
// the file.  Files left out are listed after the message.
void MuestraResultadoExportacion(QWidget *padre, const ResultadoExportacion &resultado, bool txt);
