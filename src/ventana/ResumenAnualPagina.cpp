/*
 * Lays out the annual page and moves data between its widgets, the calculation's settings and a
 * finished result. The buttons only emit signals; whoever runs the work hands the result back
 * through muestra, which rebuilds the table and keeps both the result and its path list. Each
 * table row carries its employee's index in that result, so a double-click on a sorted row can be
 * traced back to the receipts behind it. The settings box is tied to the settings file's keys by
 * two lists of key and widget, which opciones reads and ponOpciones fills.
 */
#include "ventana/ResumenAnualPagina.h"

#include "anual/OpcionesAnual.h"
#include "shell/ArchivoClaves.h"
#include "shell/Ayudas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Sorting goes by this role: numbers as numbers, texts as texts.
constexpr int RolOrden = Qt::UserRole + 1;
// The row's index in the result, on its first cell.
constexpr int RolIndice = Qt::UserRole + 2;

// The proxy compares RolOrden alone, so a text cell has to repeat its text under that role;
// without it the column would have nothing to sort by.
QStandardItem *texto(const QString &t)
{
    auto *i = new QStandardItem(t);
    i->setData(t, RolOrden);
    return i;
}

// What is shown and what is sorted are kept apart. As text "1,234.50" would come before "200.00";
// with 1234.5 and 200 under RolOrden the smaller amount comes first.
QStandardItem *numero(double v, const QString &mostrado)
{
    auto *i = new QStandardItem(mostrado);
    i->setData(v, RolOrden);
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The double serves only for ordering; the figure the user reads comes from the Importe itself.
QStandardItem *monto(Importe m)
{
    return numero(m.aDouble(), m.conComas());
}

}  // namespace

// The order of construction matters: ponOpciones walks lineas_ and casillas_, so both are filled
// before it runs, and limpia touches the model, the status label and the export buttons, so it
// comes last.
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

    // The settings, one widget per key of the settings file.
    auto *ajustes = new QGroupBox(QStringLiteral("Ajustes del cálculo"), this);
    ajustes->setObjectName(QStringLiteral("AjustesAnual"));
    auto *columnas = new QHBoxLayout(ajustes);
    auto *izquierda = new QFormLayout;
    izquierda->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *derecha = new QVBoxLayout;
    auto linea = [this](const char *nombre, const QString &ayuda) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        e->setToolTip(ayuda);
        // The minimum width is measured with the field's own font on a sample of one RFC and the
        // start of a second, so it follows the font in use instead of a fixed number of pixels.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("GOMA850312JD4, MLC09")));
        return e;
    };
    auto casilla = [this](const char *nombre, const QString &texto, const QString &ayuda) {
        auto *c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nombre));
        c->setToolTip(ayuda);
        return c;
    };
    limite_ = linea("eLimiteIngresosAnual",
                    QStringLiteral("Sin cálculo anual por encima de estos ingresos del año (art. 97); "
                                   "limite_ingresos en el archivo de ajustes."));
    impuestoLocal_ = linea("eImpuestoLocalAnual",
                           QStringLiteral("Tipo de deducción del impuesto local sobre salarios, que se resta de la "
                                          "base; 0 no resta nada (impuesto_local)."));
    tasaLocal_ = linea("eTasaImpuestoLocalAnual",
                       QStringLiteral("Tasa del impuesto local en por ciento; vacía, se supone de no más del 5 %; de "
                                      "más del 5 % no se resta (tasa_impuesto_local)."));
    tasaLocal_->setPlaceholderText(QStringLiteral("no se sabe"));
    avisoEscrito_ = linea("eAvisoEscritoAnual",
                          QStringLiteral("RFC de los trabajadores que avisaron por escrito que presentarán su "
                                         "declaración anual, separados por comas (aviso_escrito)."));
    avisoEscrito_->setPlaceholderText(QStringLiteral("RFC, RFC…"));
    izquierda->addRow(QStringLiteral("Límite de ingresos:"), limite_);
    izquierda->addRow(QStringLiteral("Impuesto local, deducción:"), impuestoLocal_);
    izquierda->addRow(QStringLiteral("Impuesto local, tasa (%):"), tasaLocal_);
    izquierda->addRow(QStringLiteral("Avisos por escrito:"), avisoEscrito_);
    conExento_ = casilla("cbLimiteConExentoAnual", QStringLiteral("Lo exento cuenta para el límite"),
                         QStringLiteral("Ingresos gravados y exentos frente al límite; sin marcar, sólo los gravados "
                                        "(limite_con_exento)."));
    asimilados_ =
        casilla("cbAsimiladosAnual", QStringLiteral("Calcular a los asimilados a salarios"),
                QStringLiteral("Regímenes 05 a 11; el art. 97 habla de servicios subordinados (asimilados)."));
    bajaDiciembre_ = casilla("cbBajaEnDiciembreAnual", QStringLiteral("Calcular a quien se separa en diciembre"),
                             QStringLiteral("Quien se separa entre el 1 y el 31 de diciembre recibe el cálculo y "
                                            "también presenta su declaración (baja_en_diciembre)."));
    inicioEnero_ = casilla("cbSuponeInicioEneroAnual", QStringLiteral("Sin fecha de ingreso: desde el 1 de enero"),
                           QStringLiteral("Recibos sin FechaInicioRelLaboral: se supone que trabajó desde el 1 de "
                                          "enero, o quedan sin cálculo (supone_inicio_enero)."));
    // These keys must match the ones AjustesCalculoAnual gives out and LeeOpcionesCalculoAnual
    // reads. ponOpciones passes over a key that has no widget here without a word, so a new
    // setting needs its entry in one of the two lists.
    lineas_ = {{QStringLiteral("limite_ingresos"), limite_},
               {QStringLiteral("impuesto_local"), impuestoLocal_},
               {QStringLiteral("tasa_impuesto_local"), tasaLocal_},
               {QStringLiteral("aviso_escrito"), avisoEscrito_}};
    casillas_ = {{QStringLiteral("limite_con_exento"), conExento_},
                 {QStringLiteral("asimilados"), asimilados_},
                 {QStringLiteral("baja_en_diciembre"), bajaDiciembre_},
                 {QStringLiteral("supone_inicio_enero"), inicioEnero_}};
    // The check boxes appear in the order of casillas_, so rearranging that list rearranges the
    // box.
    for (const auto &[clave, c] : casillas_)
        derecha->addWidget(c);
    auto *archivo = new QHBoxLayout;
    auto *cargar = new QPushButton(QStringLiteral("Cargar ajustes…"), this);
    cargar->setObjectName(QStringLiteral("bCargarAjustesAnual"));
    auto *guardar = new QPushButton(QStringLiteral("Guardar ajustes…"), this);
    guardar->setObjectName(QStringLiteral("bGuardarAjustesAnual"));
    archivo->addWidget(cargar);
    archivo->addWidget(guardar);
    archivo->addStretch(1);
    derecha->addLayout(archivo);
    columnas->addLayout(izquierda, 1);
    columnas->addLayout(derecha);
    l->addWidget(ajustes);
    // A default-constructed set of options gives the fields their first values, so the defaults
    // are not repeated in this page.
    ponOpciones({});

    modelo_ = new QStandardItemModel(this);
    orden_ = new QSortFilterProxyModel(this);
    // The view shows the proxy's rows while modelo_ keeps the order of insertion. A row number
    // taken from the table is therefore valid in modelo_ only after mapToSource.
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
    connect(cargar, &QPushButton::clicked, this, &TResumenAnualPagina::cargarAjustes);
    connect(guardar, &QPushButton::clicked, this, &TResumenAnualPagina::guardarAjustes);
    // The index belongs to the proxy, which is what recibosDeFila expects. A row without receipts
    // emits nothing, so listeners do not get an empty list from here.
    connect(tabla_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        const QStringList r = recibosDeFila(i.row());
        if (!r.isEmpty())
            emit recibosDe(r);
    });
    limpia();
}

// Turns the box into options by writing each widget's value under its key and parsing the whole as
// if it were a file. An empty return means that no field was refused.
QStringList TResumenAnualPagina::opciones(OpcionesCalculoAnual &op) const
{
    // The box's values go through the settings file's reader: one rule for
    // both.  Its reasons name the key; the line number means nothing here.
    ArchivoClaves a;
    for (const auto &[clave, e] : lineas_)
        a.agrega(clave, e->text());
    // The words "si" and "no" are the form the reader gets for a check box; ponOpciones compares
    // with the same "si" on the way back.
    for (const auto &[clave, c] : casillas_)
        a.agrega(clave, c->isChecked() ? QStringLiteral("si") : QStringLiteral("no"));
    // Starting from the defaults keeps values the caller had in op from mixing with those of the
    // box.
    op = {};
    QStringList errores = LeeOpcionesCalculoAnual(a, op);
    // Takes off the reader's prefix: "línea 3: " followed by a reason leaves the reason alone. The
    // expression is static, so it is compiled once.
    static const QRegularExpression linea(QStringLiteral("^línea [0-9]+: "));
    for (QString &e : errores)
        e.remove(linea);
    return errores;
}

// The way back from options to widgets, matched by key and not by position, so the order in which
// AjustesCalculoAnual lists the settings does not matter. A box is ticked only by exactly "si";
// another value clears it.
void TResumenAnualPagina::ponOpciones(const OpcionesCalculoAnual &op)
{
    for (const AjusteAnual &a : AjustesCalculoAnual(op)) {
        for (const auto &[clave, e] : lineas_) {
            if (clave == a.clave)
                e->setText(a.valor);
        }
        for (const auto &[clave, c] : casillas_) {
            if (clave == a.clave)
                c->setChecked(a.valor == QLatin1String("si"));
        }
    }
}

// Drops the page's share of the result and its paths together, since the indexes in one refer to
// the other. The settings box is left as the user has it.
void TResumenAnualPagina::limpia()
{
    resultado_.reset();
    rutas_.clear();
    // Clearing a QStandardItemModel removes its header labels too, which is why muestra sets them
    // again for every result.
    modelo_->clear();
    xlsx_->setEnabled(false);
    pdf_->setEnabled(false);
    estado_->setText(QStringLiteral("Seleccione los recibos del año y pulse \"Resumen anual\"."));
}

// The result must not be null, as it is dereferenced at once. The paths have to be in the order
// the run received them, because each employee's `archivos` are positions in that list.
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
        // Cells go in the order of the header labels, thirteen in all: nine here, three from the
        // branch below and the joined notices last.
        fila << texto(t.rfcEmisor) << texto(t.rfc) << texto(t.nombre)
             << numero(t.ejercicio, QString::number(t.ejercicio)) << numero(t.recibos, QString::number(t.recibos))
             << monto(t.totalGravado()) << monto(t.totalExento()) << monto(t.deduccion(2)) << monto(t.subsidioCausado);
        // Both branches add three cells, so the notices stay in the last column whether or not
        // there was a calculation.
        if (c.calcula) {
            fila << monto(c.isrEjercicio) << monto(c.diferencia)
                 << texto(c.estimado ? QStringLiteral("estimado") : QStringLiteral("sí"));
        } else {
            // The amounts look blank but sort as 0, so in "Diferencia" these rows fall between the
            // negative and the positive ones: -120, blank, 350.
            fila << numero(0, QString()) << numero(0, QString()) << texto(QStringLiteral("no: ") + c.motivo);
        }
        QStringList avisos = t.avisos;
        // The reasons for an estimate join the employee's own notices in the same cell, each
        // marked so the two kinds can be told apart.
        for (const QString &p : c.porQueEstimado)
            avisos << QStringLiteral("Estimado: ") + p;
        fila << texto(avisos.join(QStringLiteral("; ")));
        // The index is stored in the item and moves with it, whatever the sort order.
        // recibosDeFila looks for it on column 0, so it must stay on the row's first cell.
        fila.front()->setData(qulonglong(k), RolIndice);
        modelo_->appendRow(fila);
    }
    tabla_->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's current column. Column -1 then brings back
    // the result's own order, so this call has to come second.
    tabla_->sortByColumn(-1, Qt::AscendingOrder);
    tabla_->resizeColumnsToContents();
    xlsx_->setEnabled(true);
    // A result with no employees can still go to the workbook, where the files left out are
    // listed, but there is nobody to make a PDF for.
    pdf_->setEnabled(!r.empleados.empty());
    QString e =
        QStringLiteral("%1, %2.").arg(Cuenta(qint64(r.empleados.size()), u"trabajador y año", u"trabajadores y años"),
                                      Cuenta(r.recibos, u"recibo contado", u"recibos contados"));
    if (!r.omitidos.empty())
        e += SegunCuenta(qint64(r.omitidos.size()),
                         u" %1 archivo se dejó fuera (duplicado, sustituido o ilegible): vea la hoja "
                         u"\"Omitidos y avisos\" del libro.",
                         u" %1 archivos se dejaron fuera (duplicados, sustituidos o ilegibles): vea la hoja "
                         u"\"Omitidos y avisos\" del libro.");
    e += QStringLiteral(" Doble clic en un renglón selecciona sus recibos en la lista.");
    estado_->setText(e);
}

// Goes from the row on screen to the source row, from there to the stored index, and from the
// index to the employee's paths. No result or a row out of range gives an empty list.
QStringList TResumenAnualPagina::recibosDeFila(int fila) const
{
    if (!resultado_ || fila < 0 || fila >= orden_->rowCount())
        return {};
    // If employee 0 is shown in row 4 after sorting, row 4 maps to source row 0, whose first cell
    // holds 0.
    const QModelIndex i = orden_->mapToSource(orden_->index(fila, 0));
    const size_t k = size_t(modelo_->item(i.row(), 0)->data(RolIndice).toULongLong());
    if (k >= resultado_->empleados.size())
        return {};
    QStringList r;
    // `archivos` holds positions in the run's list, not paths; value() gives an empty string for a
    // position outside it.
    for (qsizetype a : resultado_->empleados[k].archivos)
        r << rutas_.value(a);
    return r;
}
