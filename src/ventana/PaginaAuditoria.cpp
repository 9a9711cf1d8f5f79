#include "ventana/PaginaAuditoria.h"

#include "tables/LibroXlsx.h"
#include "ventana/Dialogos.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Columns of the page; the workbook has the full set.
enum Columna { Archivo, Uuid, Empleado, Regla, Severidad_, Mensaje, NumColumnas };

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
    exportar_->setEnabled(false);
    arriba->addWidget(resumen_, 1);
    arriba->addWidget(exportar_);
    l->addLayout(arriba);

    modelo_ = new QStandardItemModel(0, NumColumnas, this);
    modelo_->setHorizontalHeaderLabels({QStringLiteral("Archivo"), QStringLiteral("UUID"), QStringLiteral("Empleado"),
                                        QStringLiteral("Regla"), QStringLiteral("Severidad"),
                                        QStringLiteral("Mensaje")});
    orden_ = new QSortFilterProxyModel(this);
    orden_->setSourceModel(modelo_);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("TablaAuditoria"));
    tabla_->setModel(orden_);
    tabla_->setSortingEnabled(true);
    tabla_->sortByColumn(-1, Qt::AscendingOrder);  // list order until a header is clicked
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->horizontalHeader()->setStretchLastSection(true);
    tabla_->verticalHeader()->hide();
    l->addWidget(tabla_, 1);

    connect(tabla_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        const QModelIndex archivo = orden_->index(i.row(), Archivo);
        emit abreArchivo(archivo.data(Qt::UserRole).toString());
    });
    connect(exportar_, &QPushButton::clicked, this, &PaginaAuditoria::exporta);
}

void PaginaAuditoria::muestra(std::vector<FilaHallazgo> filas, ResumenAuditoria resumen)
{
    filas_ = std::move(filas);
    datosResumen_ = std::move(resumen);
    QString texto = QStringLiteral("Recibos leídos: %1   Recibos con errores: %2   Hallazgos: %3")
                        .arg(datosResumen_.recibos)
                        .arg(datosResumen_.recibosConError)
                        .arg(filas_.size());
    if (datosResumen_.noNomina > 0)
        texto += QStringLiteral("   No son recibos de nómina: %1").arg(datosResumen_.noNomina);
    if (!datosResumen_.noLeidos.isEmpty())
        texto += QStringLiteral("   No se pudieron leer: %1").arg(datosResumen_.noLeidos.size());
    resumen_->setText(texto);
    tabla_->setSortingEnabled(false);
    modelo_->removeRows(0, modelo_->rowCount());
    modelo_->setRowCount(int(filas_.size()));
    for (int r = 0; r < int(filas_.size()); ++r) {
        const FilaHallazgo &f = filas_[size_t(r)];
        auto *archivo = new QStandardItem(f.ruta);
        archivo->setData(f.ruta, Qt::UserRole);
        modelo_->setItem(r, Archivo, archivo);
        modelo_->setItem(r, Uuid, new QStandardItem(f.uuid));
        modelo_->setItem(r, Empleado, new QStandardItem(f.rfcEmpleado));
        modelo_->setItem(r, Regla, new QStandardItem(f.hallazgo.regla));
        auto *severidad = new QStandardItem(TextoSeveridad(f.hallazgo.severidad));
        if (f.hallazgo.severidad == Severidad::Error)
            severidad->setForeground(Qt::red);
        modelo_->setItem(r, Severidad_, severidad);
        auto *mensaje = new QStandardItem(f.hallazgo.mensaje);
        mensaje->setToolTip(f.hallazgo.conjunto);
        modelo_->setItem(r, Mensaje, mensaje);
    }
    tabla_->setSortingEnabled(true);
    tabla_->sortByColumn(-1, Qt::AscendingOrder);
    orden_->sort(-1);
    tabla_->resizeColumnsToContents();
    exportar_->setEnabled(true);
}

int PaginaAuditoria::filas() const
{
    return modelo_->rowCount();
}

void PaginaAuditoria::exporta()
{
    const QString ruta =
        dialogos::GuardarArchivo(this, QStringLiteral("Exportar a XLSX"), QStringLiteral("Libro de Excel (*.xlsx)"));
    if (ruta.isEmpty())
        return;
    try {
        EscribeLibroAuditoria(ruta, filas_, datosResumen_);
    } catch (const ErrorXlsx &e) {
        dialogos::Error(this, QString::fromUtf8(e.what()));
        return;
    }
    dialogos::Aviso(this, QStringLiteral("Ha sido exportado: ") + QDir::toNativeSeparators(ruta));
}
