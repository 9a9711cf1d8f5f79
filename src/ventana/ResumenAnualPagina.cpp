#include "ventana/ResumenAnualPagina.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Sorting goes by this role: numbers as numbers, texts as texts.
constexpr int RolOrden = Qt::UserRole + 1;
// The row's index in the result, on its first cell.
constexpr int RolIndice = Qt::UserRole + 2;

QStandardItem *texto(const QString &t)
{
    auto *i = new QStandardItem(t);
    i->setData(t, RolOrden);
    return i;
}

QStandardItem *numero(double v, const QString &mostrado)
{
    auto *i = new QStandardItem(mostrado);
    i->setData(v, RolOrden);
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QStandardItem *monto(Importe m)
{
    return numero(m.aDouble(), m.conComas());
}

}  // namespace

TResumenAnualPagina::TResumenAnualPagina(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(QStringLiteral("PaginaResumenAnual"));
    auto *l = new QVBoxLayout(this);
    auto *botones = new QHBoxLayout;
    calcular_ = new QPushButton(QStringLiteral("Resumen anual"), this);
    calcular_->setObjectName(QStringLiteral("bResumenAnual"));
    calcular_->setToolTip(QStringLiteral("Totales del año por trabajador y cálculo anual del ISR de los archivos "
                                         "seleccionados."));
    xlsx_ = new QPushButton(QStringLiteral("Exportar a XLSX"), this);
    xlsx_->setObjectName(QStringLiteral("bExportarAnualXlsx"));
    pdf_ = new QPushButton(QStringLiteral("Generar PDF"), this);
    pdf_->setObjectName(QStringLiteral("bGenerarPdfAnual"));
    estado_ = new QLabel(this);
    estado_->setObjectName(QStringLiteral("EstadoResumenAnual"));
    estado_->setWordWrap(true);
    botones->addWidget(calcular_);
    botones->addWidget(xlsx_);
    botones->addWidget(pdf_);
    botones->addWidget(estado_, 1);
    l->addLayout(botones);

    modelo_ = new QStandardItemModel(this);
    orden_ = new QSortFilterProxyModel(this);
    orden_->setSourceModel(modelo_);
    orden_->setSortRole(RolOrden);
    tabla_ = new QTableView(this);
    tabla_->setObjectName(QStringLiteral("TablaResumenAnual"));
    tabla_->setModel(orden_);
    tabla_->setSortingEnabled(true);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->verticalHeader()->hide();
    l->addWidget(tabla_, 1);

    connect(calcular_, &QPushButton::clicked, this, &TResumenAnualPagina::calcular);
    connect(xlsx_, &QPushButton::clicked, this, &TResumenAnualPagina::exportarXlsx);
    connect(pdf_, &QPushButton::clicked, this, &TResumenAnualPagina::generarPdf);
    connect(tabla_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        const QStringList r = recibosDeFila(i.row());
        if (!r.isEmpty())
            emit recibosDe(r);
    });
    limpia();
}

void TResumenAnualPagina::limpia()
{
    resultado_.reset();
    rutas_.clear();
    modelo_->clear();
    xlsx_->setEnabled(false);
    pdf_->setEnabled(false);
    estado_->setText(QStringLiteral("Seleccione los recibos del año y pulse \"Resumen anual\"."));
}

void TResumenAnualPagina::muestra(std::shared_ptr<const ResultadoAnual> resultado, const QStringList &rutas)
{
    limpia();
    resultado_ = std::move(resultado);
    rutas_ = rutas;
    const ResultadoAnual &r = *resultado_;
    modelo_->setHorizontalHeaderLabels(
        {QStringLiteral("RFC patrón"), QStringLiteral("RFC"), QStringLiteral("Nombre"), QStringLiteral("Año"),
         QStringLiteral("Recibos"), QStringLiteral("Gravado"), QStringLiteral("Exento"), QStringLiteral("ISR retenido"),
         QStringLiteral("Subsidio causado"), QStringLiteral("ISR anual"), QStringLiteral("Diferencia"),
         QStringLiteral("Cálculo"), QStringLiteral("Avisos")});
    tabla_->setSortingEnabled(false);
    for (size_t k = 0; k < r.empleados.size(); ++k) {
        const TotalesEmpleado &t = r.empleados[k];
        const CalculoAnual &c = t.calculo;
        QList<QStandardItem *> fila;
        fila << texto(t.rfcEmisor) << texto(t.rfc) << texto(t.nombre)
             << numero(t.ejercicio, QString::number(t.ejercicio)) << numero(t.recibos, QString::number(t.recibos))
             << monto(t.totalGravado()) << monto(t.totalExento()) << monto(t.deduccion(2)) << monto(t.subsidioCausado);
        if (c.calcula) {
            fila << monto(c.isrEjercicio) << monto(c.diferencia)
                 << texto(c.estimado ? QStringLiteral("estimado") : QStringLiteral("sí"));
        } else {
            fila << numero(0, QString()) << numero(0, QString()) << texto(QStringLiteral("no: ") + c.motivo);
        }
        QStringList avisos = t.avisos;
        for (const QString &p : c.porQueEstimado)
            avisos << QStringLiteral("Estimado: ") + p;
        fila << texto(avisos.join(QStringLiteral("; ")));
        fila.front()->setData(qulonglong(k), RolIndice);
        modelo_->appendRow(fila);
    }
    tabla_->setSortingEnabled(true);
    tabla_->sortByColumn(-1, Qt::AscendingOrder);
    tabla_->resizeColumnsToContents();
    xlsx_->setEnabled(true);
    pdf_->setEnabled(!r.empleados.empty());
    QString e = QStringLiteral("%1 trabajadores y años, %2 recibos contados.").arg(r.empleados.size()).arg(r.recibos);
    if (!r.omitidos.empty())
        e += QStringLiteral(" %1 archivos se dejaron fuera (duplicados, sustituidos o ilegibles): vea la hoja "
                            "\"Omitidos y avisos\" del libro.")
                 .arg(r.omitidos.size());
    e += QStringLiteral(" Doble clic en un renglón selecciona sus recibos en la lista.");
    estado_->setText(e);
}

QStringList TResumenAnualPagina::recibosDeFila(int fila) const
{
    if (!resultado_ || fila < 0 || fila >= orden_->rowCount())
        return {};
    const QModelIndex i = orden_->mapToSource(orden_->index(fila, 0));
    const size_t k = size_t(modelo_->item(i.row(), 0)->data(RolIndice).toULongLong());
    if (k >= resultado_->empleados.size())
        return {};
    QStringList r;
    for (qsizetype a : resultado_->empleados[k].archivos)
        r << rutas_.value(a);
    return r;
}
