/*
 * Shows an audit's findings in a table and writes them to a workbook. muestra() takes over the
 * findings, keeps them in filas_ for exporta() and fills modelo_ with a row for each, errors
 * first; the view reads that model through the proxy orden_, which does the filtering and the
 * header sorting. Rows seen in the view are therefore proxy rows, and neither filter nor sort
 * changes modelo_ or filas_. UserRole values carry what the cells do not show: the full path and a
 * fixed severity word.
 */
#include "ventana/PaginaAuditoria.h"

#include "tables/LibroXlsx.h"
#include "ventana/Dialogos.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Columns of the page, what a clerk reads first on the left: the file's
// name (its path as tooltip), severity, rule and message, then the figures
// and the identifiers.  The workbook has the full set.
enum Columna { Archivo, Severidad_, Regla, Mensaje, Esperado, Encontrado, Uuid, Empleado, NumColumnas };

// Errors before avisos, each group in list order.
std::vector<size_t> OrdenErroresPrimero(const std::vector<FilaHallazgo> &filas)
{
    // Sorts indexes, not findings, so filas stays as the audit delivered it. For aviso, error,
    // aviso, error the result is 1, 3, 0, 2: true compares greater than false, and the stable sort
    // keeps equal severities in their order.
    std::vector<size_t> orden(filas.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(), [&filas](size_t a, size_t b) {
        return (filas[a].hallazgo.severidad == Severidad::Error) > (filas[b].hallazgo.severidad == Severidad::Error);
    });
    return orden;
}

}  // namespace

PaginaAuditoria::PaginaAuditoria(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("PaginaAuditoria"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    auto *arriba = new QHBoxLayout;
    resumen_ = new QLabel(this);
    resumen_->setObjectName(QStringLiteral("lResumenAuditoria"));
    exportar_ = new QPushButton(QStringLiteral("Exportar a XLSX"), this);
    exportar_->setObjectName(QStringLiteral("bExportarAuditoria"));
    // Stays off until muestra() has brought something to write.
    exportar_->setEnabled(false);
    soloErrores_ = new QCheckBox(QStringLiteral("Sólo errores"), this);
    soloErrores_->setObjectName(QStringLiteral("chSoloErrores"));
    arriba->addWidget(resumen_, 1);
    arriba->addWidget(soloErrores_);
    arriba->addWidget(exportar_);
    l->addLayout(arriba);

    modelo_ = new QStandardItemModel(0, NumColumnas, this);
    modelo_->setHorizontalHeaderLabels(
        {QStringLiteral("Archivo"), QStringLiteral("Severidad"), QStringLiteral("Regla"), QStringLiteral("Mensaje"),
         QStringLiteral("Esperado"), QStringLiteral("Encontrado"), QStringLiteral("UUID"), QStringLiteral("Empleado")});
    orden_ = new QSortFilterProxyModel(this);
    orden_->setSourceModel(modelo_);
    // "Sólo errores" keeps the rows whose severity cell says so.
    orden_->setFilterKeyColumn(Severidad_);
    // The filter compares the UserRole word that muestra() stores, not the visible text from
    // TextoSeveridad(), so the wording shown can change without breaking it.
    orden_->setFilterRole(Qt::UserRole);
    connect(soloErrores_, &QCheckBox::toggled, this,
            [this](bool solo) { orden_->setFilterFixedString(solo ? QStringLiteral("error") : QString()); });
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("TablaAuditoria"));
    tabla_->setModel(orden_);
    tabla_->setSortingEnabled(true);
    tabla_->sortByColumn(-1, Qt::AscendingOrder);  // list order until a header is clicked
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->horizontalHeader()->setStretchLastSection(false);
    tabla_->verticalHeader()->hide();
    l->addWidget(tabla_, 1);

    connect(tabla_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // i belongs to the proxy, so its row is combined with the file column there. The click may
        // fall on another column, and the visible name lacks the folder, hence the path from
        // UserRole.
        const QModelIndex archivo = orden_->index(i.row(), Archivo);
        emit abreArchivo(archivo.data(Qt::UserRole).toString());
    });
    connect(exportar_, &QPushButton::clicked, this, &PaginaAuditoria::exporta);
}

void PaginaAuditoria::muestra(std::vector<FilaHallazgo> filas, ResumenAuditoria resumen)
{
    // The parameters are spent after these two moves; everything below, and a later export, reads
    // the members.
    filas_ = std::move(filas);
    datosResumen_ = std::move(resumen);
    QString texto = QStringLiteral("Recibos leídos: %1   Recibos con errores: %2   Hallazgos: %3")
                        .arg(datosResumen_.recibos)
                        .arg(datosResumen_.recibosConError)
                        .arg(filas_.size());
    // This count and the next appear only when they are not zero.
    if (datosResumen_.noNomina > 0)
        texto += QStringLiteral("   No son recibos de nómina: %1").arg(datosResumen_.noNomina);
    if (!datosResumen_.noLeidos.isEmpty())
        texto += QStringLiteral("   No se pudieron leer: %1").arg(datosResumen_.noLeidos.size());
    resumen_->setText(texto);
    tabla_->setSortingEnabled(false);
    modelo_->removeRows(0, modelo_->rowCount());
    // The rows are created in one step; setItem() below only fills them.
    modelo_->setRowCount(int(filas_.size()));
    const std::vector<size_t> orden = OrdenErroresPrimero(filas_);
    for (int r = 0; r < int(orden.size()); ++r) {
        const FilaHallazgo &f = filas_[orden[size_t(r)]];
        auto *archivo = new QStandardItem(QFileInfo(f.ruta).fileName());
        archivo->setData(f.ruta, Qt::UserRole);
        archivo->setToolTip(QDir::toNativeSeparators(f.ruta));
        modelo_->setItem(r, Archivo, archivo);
        const bool esError = f.hallazgo.severidad == Severidad::Error;
        auto *severidad = new QStandardItem(TextoSeveridad(f.hallazgo.severidad));
        severidad->setData(esError ? QStringLiteral("error") : QStringLiteral("aviso"), Qt::UserRole);
        if (esError)
            severidad->setForeground(Qt::red);
        modelo_->setItem(r, Severidad_, severidad);
        modelo_->setItem(r, Regla, new QStandardItem(f.hallazgo.regla));
        auto *mensaje = new QStandardItem(f.hallazgo.mensaje);
        mensaje->setToolTip(f.hallazgo.mensaje + QStringLiteral("\n") + f.hallazgo.conjunto);
        modelo_->setItem(r, Mensaje, mensaje);
        modelo_->setItem(r, Esperado, new QStandardItem(f.hallazgo.esperado));
        modelo_->setItem(r, Encontrado, new QStandardItem(f.hallazgo.encontrado));
        modelo_->setItem(r, Uuid, new QStandardItem(f.uuid));
        modelo_->setItem(r, Empleado, new QStandardItem(f.rfcEmpleado));
    }
    // Switching sorting on again sorts at once by the header's current column, so the two calls
    // after it take that back: sort(-1) on the proxy restores the order of modelo_, errors first.
    tabla_->setSortingEnabled(true);
    tabla_->sortByColumn(-1, Qt::AscendingOrder);
    orden_->sort(-1);
    tabla_->resizeColumnsToContents();
    // A long message must not push the figures off the page.
    tabla_->setColumnWidth(Mensaje, std::min(tabla_->columnWidth(Mensaje), 520));
    // Also after an audit without findings: the summary can still be exported.
    exportar_->setEnabled(true);
}

int PaginaAuditoria::filas() const
{
    // Counts the source model, so rows hidden by "Sólo errores" are included.
    return modelo_->rowCount();
}

void PaginaAuditoria::exporta()
{
    const QString ruta =
        dialogos::GuardarArchivo(this, QStringLiteral("Exportar a XLSX"), QStringLiteral("Libro de Excel (*.xlsx)"));
    if (ruta.isEmpty())
        return;
    try {
        // Gets the whole of filas_ in the order muestra() received it, whatever the table filters
        // or sorts. An ErrorXlsx ends in its box, without the notice of success.
        EscribeLibroAuditoria(ruta, filas_, datosResumen_);
    } catch (const ErrorXlsx &e) {
        dialogos::Error(this, QString::fromUtf8(e.what()));
        return;
    }
    dialogos::Aviso(this, QStringLiteral("Ha sido exportado: ") + QDir::toNativeSeparators(ruta));
}
