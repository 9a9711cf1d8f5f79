// The controls of the main window and their layout.  Every control keeps the
// object name the rest of the program (and the tests) look it up by.

#include "Vexilo_prin.h"
#include "ventana/CbbPagina.h"
#include "ventana/ModeloRutas.h"
#include "ventana/PaginaCorreo.h"
#include "ventana/TablaGrid.h"
#include "ventana/VistaXmlDiagramas.h"
#include "ventana/VistaXmlEstructura.h"
#include "ventana/VistaXmlTexto.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Gives a new widget its object name and hands back the same pointer with its own type, so a
// control is created, named and stored in one expression without a cast. The name is read as
// Latin-1, so it should stay plain ASCII.
template <typename T>
T *Nombrado(T *w, const char *nombre)
{
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// An empty `pista` leaves the button without a tooltip. The button belongs to `padre` from the
// start, and a layout that sits on another widget moves it there when the button is added to it.
QPushButton *Boton(QWidget *padre, const char *nombre, const QString &texto, const QString &pista = {})
{
    auto *b = Nombrado(new QPushButton(texto, padre), nombre);
    if (!pista.isEmpty())
        b->setToolTip(pista);
    return b;
}

// The state is set before the pointer is returned, so no handler can be connected yet and none
// runs for the starting value.
QCheckBox *Casilla(QWidget *padre, const char *nombre, const QString &texto, bool marcada = false)
{
    auto *c = Nombrado(new QCheckBox(texto, padre), nombre);
    c->setChecked(marcada);
    return c;
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto = {})
{
    return Nombrado(new QLabel(texto, padre), nombre);
}

// The page is made without a parent. The tab widget takes ownership when `addTab` is called, so a
// page from here has to reach an `addTab` or nothing will delete it.
QWidget *Hoja(const char *nombre)
{
    return Nombrado(new QWidget, nombre);
}

// An upper-case edit, as the RFC boxes are: RFCs are compared as written.
QLineEdit *EdicionMayusculas(QWidget *padre, const char *nombre)
{
    auto *e = Nombrado(new QLineEdit(padre), nombre);
    // `textEdited` comes from the user's typing and not from `setText`, so the `setText` below
    // does not run this handler again. For the same reason a text that the program puts in the box
    // is not turned into capitals here.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = t.toUpper();
        if (m != t) {
            // `setText` sends the cursor to the end, so its place is kept and put back. Typing "c"
            // between "AB" and "D" gives "ABcD" with the cursor at 3; the text becomes "ABCD" and
            // the cursor stays at 3 instead of jumping to 4.
            const int cursor = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(cursor);
        }
    });
    return e;
}

// A date edit cannot be empty: it holds a date from the start, so its value does not tell whether
// the user wants to filter by it. That is why each of these stands beside a check box of its own.
QDateEdit *Fecha(QWidget *padre, const char *nombre)
{
    // The date stored with the window's design.
    auto *d = Nombrado(new QDateEdit(QDate(2014, 3, 24), padre), nombre);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Month and day names in the clerk's language; numbers never pass through here.
    d->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    // Matches the check box beside it, which starts cleared.
    d->setEnabled(false);
    return d;
}

// A read-only text box in the system's fixed-width font. With wrapping off, lines keep their
// columns aligned; a caller with one long text has to turn wrapping on again, as `CreaPaginaXml`
// does for Memo5.
QPlainTextEdit *MemoFijo(QWidget *padre, const char *nombre)
{
    auto *m = Nombrado(new QPlainTextEdit(padre), nombre);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
}

}  // namespace

// Builds the widget tree from the outside in and leaves the members pointing into it. It has to
// run before the Conecta methods: `ConectaFondo` needs Panel25, ProgressBar1 and both grids, while
// `ConectaAnual` needs PopupMenu1, AdvPageControl2 and AdvTabSheet20. Signals of the controls are
// not connected here, apart from those the small helpers use inside themselves.
void TForm11::CreaControles()
{
    auto *central = Nombrado(new QWidget(this), "Form11");
    auto *horizontal = new QHBoxLayout(central);
    horizontal->setContentsMargins(0, 0, 0, 0);
    horizontal->setSpacing(0);
    // The column comes back without a parent; adding it to the layout of `central` makes it a
    // child of `central`. The same holds for the top bar further down.
    horizontal->addWidget(CreaColumnaIzquierda());

    Panel2 = Nombrado(new QWidget(central), "Panel2");
    auto *derecha = new QVBoxLayout(Panel2);
    derecha->setContentsMargins(6, 4, 6, 0);
    derecha->setSpacing(4);
    derecha->addWidget(CreaBarraSuperior());

    AdvPageControl1 = Nombrado(new QTabWidget(Panel2), "AdvPageControl1");
    AdvPageControl1->setDocumentMode(true);
    auto *explorar = Hoja("AdvTabSheet1");
    AdvPageControl1->addTab(explorar, QStringLiteral(" Explorar "));
    // There is a single page, so a tab strip would offer no choice.
    AdvPageControl1->tabBar()->hide();
    derecha->addWidget(AdvPageControl1, 1);

    auto *lExplorar = new QHBoxLayout(explorar);
    lExplorar->setContentsMargins(0, 0, 0, 0);
    Splitter1 = Nombrado(new QSplitter(Qt::Horizontal, explorar), "Splitter1");
    lExplorar->addWidget(Splitter1);

    // The list with its button bar.
    auto *columnaLista = new QWidget(Splitter1);
    auto *lLista = new QVBoxLayout(columnaLista);
    lLista->setContentsMargins(0, 0, 0, 0);
    lLista->setSpacing(2);
    ListBox1 = Nombrado(new QListView(columnaLista), "ListBox1");
    // A view does not take ownership of its model, so the form is made its parent and deletes it.
    modelo_ = new ModeloRutas(this);
    ListBox1->setModel(modelo_);
    // Lets the view measure one row and use that height for the rest, which keeps a list of many
    // thousands of paths quick to lay out.
    ListBox1->setUniformItemSizes(true);
    // Several entries can be selected at once, with Ctrl and Shift. `SeleccionaRecibos` relies on
    // this when it selects the receipts of one employee together.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The end of a path is what tells two receipts apart.
    ListBox1->setTextElideMode(Qt::ElideLeft);
    // Paths too long for the column are shortened on the left instead of scrolled sideways.
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With this policy the view opens no menu by itself; it emits `customContextMenuRequested` and
    // leaves the menu to whoever handles that signal.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list starts empty and disabled. Code that leads the user to an entry has to make sure it
    // is enabled, as `AbreDesdeAuditoria` does.
    ListBox1->setEnabled(false);
    lLista->addWidget(ListBox1, 1);
    Panel8 = Nombrado(new QWidget(columnaLista), "Panel8");
    auto *lPanel8 = new QHBoxLayout(Panel8);
    lPanel8->setContentsMargins(0, 0, 0, 0);
    bSeleccTodos = Boton(Panel8, "bSeleccTodos", QStringLiteral("Seleccionar todos"));
    Button15 = Boton(Panel8, "Button15", QStringLiteral("I"), QStringLiteral("Invertir Seleccion"));
    Button15->setFixedWidth(32);
    Button5 = Boton(Panel8, "Button5", QStringLiteral("..."), QStringLiteral("Opciones"));
    Button5->setFixedWidth(32);
    lPanel8->addWidget(bSeleccTodos);
    lPanel8->addWidget(Button15);
    lPanel8->addStretch();
    lPanel8->addWidget(Button5);
    lLista->addWidget(Panel8);
    // What the status cache says of the entries, one choice a line (the
    // column stays as narrow as its buttons).
    chOcultarCancelados = Casilla(columnaLista, "chOcultarCancelados", QStringLiteral("Ocultar cancelados"));
    chOcultarCancelados->setToolTip(QStringLiteral("Oculta los recibos que el SAT dice cancelados («Estado SAT»)."));
    chSumaSinCancelados = Casilla(columnaLista, "chSumaSinCancelados", QStringLiteral("Sumar sin cancelados"));
    chSumaSinCancelados->setToolTip(
        QStringLiteral("«Sumar +» deja fuera los recibos que el SAT dice cancelados («Estado SAT»)."));
    lLista->addWidget(chOcultarCancelados);
    lLista->addWidget(chSumaSinCancelados);

    // The document side.
    Panel5 = Nombrado(new QWidget(Splitter1), "Panel5");
    auto *lPanel5 = new QVBoxLayout(Panel5);
    lPanel5->setContentsMargins(0, 0, 0, 0);
    lPanel5->setSpacing(2);
    Label19 = Etiqueta(Panel5, "Label19");
    // A copy of the label's own font with just the weight changed, so the family and size remain
    // the desktop's.
    QFont negrita = Label19->font();
    negrita.setBold(true);
    Label19->setFont(negrita);
    lPanel5->addWidget(Label19);

    AdvPageControl2 = Nombrado(new QTabWidget(Panel5), "AdvPageControl2");
    // The pages are created first and added as tabs afterwards, so the order of creation does not
    // decide the order of the tabs.
    AdvTabSheet5 = CreaPaginaRecibo();
    AdvTabSheet2 = CreaPaginaXml();
    AdvTabSheet6 = CreaPaginaCbb();
    AdvTabSheet3 = CreaPaginaTabla();
    AdvTabSheet20 = CreaPaginaTablaExpandida();
    Correo_ = new PaginaCorreo(&Catalogos_);
    // The mail page asks the form through these two functions instead of keeping copies. Each call
    // reads the selection, or `Desglosar`, as it is at that moment. Both capture the form, so they
    // may be called only while it exists.
    Correo_->rutasSeleccionadas = [this] { return RutasSeleccionadas(); };
    Correo_->desglosar = [this] { return Desglosar; };
    AdvTabSheet14 = Correo_;
    AdvTabSheet29 = CreaPaginaVexilo();
    // These calls fix the order, but the positions do not last. " E-mail " is at 5 here;
    // `ConectaAnual` then inserts its page right after AdvTabSheet20, which is at 4, and " E-mail
    // " moves to 6. Refer to a page by its widget and not by a number.
    AdvPageControl2->addTab(AdvTabSheet5, QStringLiteral(" Recibo "));
    AdvPageControl2->addTab(AdvTabSheet2, QStringLiteral("<XML> "));
    AdvPageControl2->addTab(AdvTabSheet6, QStringLiteral(" CBB "));
    AdvPageControl2->addTab(AdvTabSheet3, QStringLiteral(" [ Tabla ] "));
    AdvPageControl2->addTab(AdvTabSheet20, QStringLiteral(" [Tabla Expandida] "));
    AdvPageControl2->addTab(AdvTabSheet14, QStringLiteral(" E-mail "));
    AdvPageControl2->addTab(AdvTabSheet29, QStringLiteral(" Vexilo "));
    lPanel5->addWidget(AdvPageControl2, 1);
    // Stands where the document pages will be until the first scan.
    Bienvenida = Etiqueta(Panel5, "Bienvenida",
                          QStringLiteral("Para empezar, elija la carpeta de sus recibos con "
                                         "«Selecciona Directorio».\n\nLos filtros de la izquierda deciden "
                                         "qué archivos XML aparecen en la lista."));
    Bienvenida->setAlignment(Qt::AlignCenter);
    Bienvenida->setWordWrap(true);
    Bienvenida->setMargin(24);
    Bienvenida->setStyleSheet(QStringLiteral("color:#5a6b7b; font-size:11pt;"));
    // It has the same stretch as the tabs, so whichever of the two is visible alone fills the
    // space between the title and the progress panel.
    lPanel5->addWidget(Bienvenida, 1);

    // The panel of the running job. It lies under the document pages, and `ConectaFondo` hands it
    // to the job runner together with its bar.
    Panel25 = Nombrado(new QWidget(Panel5), "Panel25");
    auto *lPanel25 = new QHBoxLayout(Panel25);
    lPanel25->setContentsMargins(0, 0, 0, 0);
    ProgressBar1 = Nombrado(new QProgressBar(Panel25), "ProgressBar1");
    lPanel25->addWidget(ProgressBar1);
    // Hidden widgets take no room in a layout, so the pages reach down to the bottom until a job
    // shows the panel.
    Panel25->hide();
    lPanel5->addWidget(Panel25);

    // Both columns were created as children of the splitter, which already puts them in it. Adding
    // them again sets the order plainly: the list on the left, the document on the right.
    Splitter1->addWidget(columnaLista);
    Splitter1->addWidget(Panel5);
    // Extra width goes to the document: when the window grows by 100 pixels, the list keeps its
    // width and Panel5 takes the 100. The sizes below are the starting shares, and the user can
    // still drag the handle.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({250, 570});
    // Neither side can be dragged down to nothing, which would leave the user without the list or
    // without the document.
    Splitter1->setChildrenCollapsible(false);

    Panel21 = Nombrado(new QWidget(Panel2), "Panel21");
    auto *lPanel21 = new QHBoxLayout(Panel21);
    lPanel21->setContentsMargins(0, 2, 0, 4);
    Panel24 = Etiqueta(Panel21, "Panel24");
    Panel24->setFrameShape(QFrame::StyledPanel);
    Panel24->setMinimumWidth(220);
    Panel24->setContentsMargins(6, 1, 6, 1);
    // The stretch after it keeps the framed label at the left at its own width, never under 220
    // pixels, instead of spreading it over the whole strip.
    lPanel21->addWidget(Panel24);
    lPanel21->addStretch();
    derecha->addWidget(Panel21);

    horizontal->addWidget(Panel2, 1);
    // The form takes ownership of `central` and, through it, of the tree built above.
    setCentralWidget(central);

    // The menu is a child of the form and is not tied to the list here. Its actions are kept in
    // members so that they can be enabled and connected separately; `ConectaAnual` appends one
    // more at the end.
    PopupMenu1 = Nombrado(new QMenu(this), "PopupMenu1");
    mnCopiar = PopupMenu1->addAction(QStringLiteral("Copiar"));
    mnZip = PopupMenu1->addAction(QStringLiteral("Comprimir en archivo .Zip"));
    mnZipDir = PopupMenu1->addAction(QStringLiteral("Comprimir en archivo .Zip incluyendo directorio del archivo."));
    PopupMenu1->addSeparator();
    mnSumar = PopupMenu1->addAction(QStringLiteral("Sumar"));
    mnGeneraPdf = PopupMenu1->addAction(QStringLiteral("Generar archivos .PDF"));
    // These four start disabled. "Copiar" is not in the list and so is enabled from the beginning.
    for (QAction *a : {mnZip, mnZipDir, mnSumar, mnGeneraPdf})
        a->setEnabled(false);
}

// Builds the column from top to bottom and returns it without a parent. The filter page has to
// come before the date page, whose starting state is read from CheckBox9 and CheckBox15.
QWidget *TForm11::CreaColumnaIzquierda()
{
    Panel1 = Nombrado(new QFrame, "Panel1");
    Panel1->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(Panel1);
    l->setContentsMargins(8, 8, 8, 6);
    l->setSpacing(6);

    Image10 = Etiqueta(Panel1, "Image10");
    Image10->setText(QStringLiteral("<span style=\"font-size:17pt; font-weight:600; color:#1f4e79;\">Vexilo XML</span>"
                                    "<br><span style=\"color:#5a6b7b;\">Recibos de nómina CFDI</span>"));
    Image10->setAlignment(Qt::AlignCenter);
    Image10->setToolTip(QStringLiteral("Vexilo XML: explorador de recibos de nómina CFDI"));
    Image10->setCursor(Qt::PointingHandCursor);
    // A label has no signal for a click, so its events are sent through the form's `eventFilter`,
    // where a click on it can be recognised.
    Image10->installEventFilter(this);
    l->addWidget(Image10);

    Button1 = Boton(Panel1, "Button1", QStringLiteral("Selecciona Directorio"));
    Button1->setMinimumHeight(30);
    l->addWidget(Button1);

    AdvPageControl3 = Nombrado(new QTabWidget(Panel1), "AdvPageControl3");
    // Without scroll buttons the three tabs stay in view together, and their full width counts
    // when the column's width is worked out at the end.
    AdvPageControl3->setUsesScrollButtons(false);

    HojaFiltros = Hoja("AdvTabSheet9");
    auto *lf = new QVBoxLayout(HojaFiltros);
    lf->setSpacing(3);
    // The starting filter is set by the boxes created with `true`: both folder exclusions, CFDI,
    // and Nómina 1.2. The rest start cleared.
    CheckBox1 = Casilla(HojaFiltros, "CheckBox1", QStringLiteral("Excluir archivos XML en \\Windows"), true);
    CheckBox7 = Casilla(HojaFiltros, "CheckBox7", QStringLiteral("Excluir archivos XML en \\Programm"), true);
    CheckBox2 = Casilla(HojaFiltros, "CheckBox2", QStringLiteral("Incluir solo XML CFDI"), true);
    // This box and the next both start cleared, so neither CFDI version is required at first.
    // Afterwards checking one clears the other, through `CheckBoxVersionCambia`.
    CheckBox16 = Casilla(HojaFiltros, "CheckBox16", QStringLiteral("Incluir solo XML CFDI 3.3"));
    CheckBox17 = Casilla(HojaFiltros, "CheckBox17", QStringLiteral("Incluir solo XML CFDI 4.0"));
    CheckBox9 = Casilla(HojaFiltros, "CheckBox9", QStringLiteral("Incluir solo XML Nómina 1.1"));
    CheckBox15 = Casilla(HojaFiltros, "CheckBox15", QStringLiteral("Incluir solo XML Nómina 1.2"), true);
    CheckBox3 = Casilla(HojaFiltros, "CheckBox3", QStringLiteral("Incluir solo XML Sellados"));
    CheckBox4 = Casilla(HojaFiltros, "CheckBox4", QStringLiteral("Incluir solo XML Timbrados"));
    for (QCheckBox *c :
         {CheckBox1, CheckBox7, CheckBox2, CheckBox16, CheckBox17, CheckBox9, CheckBox15, CheckBox3, CheckBox4})
        lf->addWidget(c);
    lf->addStretch();

    HojaRfcs = Hoja("AdvTabSheet10");
    auto *lr = new QGridLayout(HojaRfcs);
    lr->setVerticalSpacing(4);
    CheckBox5 = Casilla(HojaRfcs, "CheckBox5", QStringLiteral("Incluir solo el siguiente Emisor:"));
    Label1 = Etiqueta(HojaRfcs, "Label1", QStringLiteral("RFC:"));
    Edit1 = EdicionMayusculas(HojaRfcs, "Edit1");
    Button3 = Boton(HojaRfcs, "Button3", QStringLiteral("Buscar"));
    chkReceptor = Casilla(HojaRfcs, "chkReceptor", QStringLiteral("Incluir solo el siguiente Receptor:"));
    Label2 = Etiqueta(HojaRfcs, "Label2", QStringLiteral("RFC:"));
    Edit2 = EdicionMayusculas(HojaRfcs, "Edit2");
    Button4 = Boton(HojaRfcs, "Button4", QStringLiteral("Buscar"));
    // The check box spans three columns, so its long caption does not widen the narrow column of
    // the "RFC:" labels. The block for the receiver repeats the same arrangement three rows
    // further down.
    lr->addWidget(CheckBox5, 0, 0, 1, 3);
    lr->addWidget(Label1, 1, 0);
    lr->addWidget(Edit1, 1, 1);
    lr->addWidget(Button3, 2, 1, Qt::AlignRight);
    lr->addWidget(chkReceptor, 3, 0, 1, 3);
    lr->addWidget(Label2, 4, 0);
    lr->addWidget(Edit2, 4, 1);
    lr->addWidget(Button4, 5, 1, Qt::AlignRight);
    // The empty row under the last button takes the spare height and keeps both blocks together at
    // the top.
    lr->setRowStretch(6, 1);
    // The two check boxes are left out: they start cleared and must stay clickable, while the
    // fields that depend on them start disabled. The list type is written out because labels,
    // edits and buttons have no common type the compiler could deduce from bare braces.
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Edit1, Button3, Label2, Edit2, Button4})
        w->setEnabled(false);

    HojaFechas = Hoja("AdvTabSheet19");
    auto *lfe = new QGridLayout(HojaFechas);
    ckFecPago = Casilla(HojaFechas, "ckFecPago", QString());
    Label14 = Etiqueta(HojaFechas, "Label14", QStringLiteral("= Fecha pago:"));
    AdvDate1 = Fecha(HojaFechas, "AdvDate1");
    ckFecIni = Casilla(HojaFechas, "ckFecIni", QString());
    Label15 = Etiqueta(HojaFechas, "Label15", QStringLiteral(">= Fecha Ini:"));
    AdvDate2 = Fecha(HojaFechas, "AdvDate2");
    ckFecFin = Casilla(HojaFechas, "ckFecFin", QString());
    Label16 = Etiqueta(HojaFechas, "Label16", QStringLiteral("<= Fecha Fin:"));
    AdvDate3 = Fecha(HojaFechas, "AdvDate3");
    // One entry for each date filter, in the order they appear: its check box, its caption and its
    // date. Adding a filter means changing the array's size as well.
    const std::array<std::tuple<QCheckBox *, QLabel *, QDateEdit *>, 3> filas{std::tuple{ckFecPago, Label14, AdvDate1},
                                                                              std::tuple{ckFecIni, Label15, AdvDate2},
                                                                              std::tuple{ckFecFin, Label16, AdvDate3}};
    int fila = 0;
    // Each filter takes two rows, the box and caption in the first and the date under the caption
    // in the second. The second filter thus has its box in row 2 and its date in row 3.
    for (const auto &[casilla, etiqueta, fecha] : filas) {
        // The check box has no text of its own, so the label is tied to it as its caption.
        etiqueta->setBuddy(casilla);
        lfe->addWidget(casilla, fila, 0);
        lfe->addWidget(etiqueta, fila, 1);
        lfe->addWidget(fecha, fila + 1, 1);
        fila += 2;
    }
    lfe->setColumnStretch(1, 1);
    // After three filters `fila` is 6, the first free row, and that row takes the spare height.
    lfe->setRowStretch(fila, 1);
    // Enabled only while a payroll-version box is checked.
    HojaFechas->setEnabled(CheckBox9->isChecked() || CheckBox15->isChecked());

    AdvPageControl3->addTab(HojaFiltros, QStringLiteral(" Filtros XML "));
    AdvPageControl3->addTab(HojaRfcs, QStringLiteral(" RFCs"));
    AdvPageControl3->addTab(HojaFechas, QStringLiteral(" Fechas "));
    l->addWidget(AdvPageControl3);

    Image2 = Nombrado(new ImagenCbb(Panel1), "Image2");
    Image2->setFixedSize(160, 160);
    Image2->setToolTip(QStringLiteral("Doble clic: verificar el CFDI"));
    l->addWidget(Image2, 0, Qt::AlignHCenter);
    l->addStretch();

    Panel16 = Nombrado(new QWidget(Panel1), "Panel16");
    auto *lPie = new QHBoxLayout(Panel16);
    lPie->setContentsMargins(0, 0, 0, 0);
    Pie = Etiqueta(Panel16, "Pie");
    Pie->setAlignment(Qt::AlignCenter);
    Pie->setStyleSheet(QStringLiteral("color:#5a6b7b;"));
    lPie->addWidget(Pie);
    // The footer is the last piece of the column. The width fixed next comes from the size hint of
    // what has been added so far, so a new control belongs above this point or its caption is not
    // counted.
    l->addWidget(Panel16);
    // 220 pixels, or what the filter captions need in the desktop's font.
    Panel1->setFixedWidth(std::max(220, Panel1->sizeHint().width()));
    return Panel1;
}

// Creates the buttons for working on the selected files, hidden at first, so that the bar starts
// with just the text of Label3. Showing and hiding them is left to other methods of the form.
QWidget *TForm11::CreaBarraSuperior()
{
    Panel3 = Nombrado(new QWidget, "Panel3");
    auto *l = new QHBoxLayout(Panel3);
    l->setContentsMargins(0, 0, 0, 0);
    Label3 = Etiqueta(Panel3, "Label3", QStringLiteral("0"));
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AdvWii = Nombrado(new QProgressBar(Panel3), "AdvWii");
    AdvWii->setRange(0, 0);  // indeterminate: a busy indicator
    AdvWii->setTextVisible(false);
    AdvWii->setFixedSize(80, 14);
    AdvWii->hide();
    bCancelar = Boton(Panel3, "bCancelar", QStringLiteral("Cancelar"));
    bCancelar->hide();
    // "Copiar" takes the place of "Cancelar": the two are never shown together.
    bCopiar = Boton(Panel3, "bCopiar", QStringLiteral("Copiar"));
    bZip = Boton(Panel3, "bZip", QStringLiteral("> Zip"), QStringLiteral("Comprmir en archivo .Zip"));
    bZipDir = Boton(Panel3, "bZipDir", QStringLiteral("Zip+ Dir"),
                    QStringLiteral("Comprimir en archivo .Zip incluyendo el directorio origen de los archivos."));
    bSumar = Boton(Panel3, "bSumar", QStringLiteral("Sumar +"),
                   QStringLiteral("Suma cantidades de archivos seleccionados."));
    bGeneraPDF = Boton(Panel3, "bGeneraPDF", QStringLiteral("Genera PDF"),
                       QStringLiteral("Genera PDF de los archivos seleccionados"));
    bAuditar = Boton(Panel3, "bAuditar", QStringLiteral("Auditar"),
                     QStringLiteral("Revisa los recibos seleccionados contra las reglas de llenado del SAT."));
    bEstadoSat = Boton(Panel3, "bEstadoSat", QStringLiteral("Estado SAT"),
                       QStringLiteral("Pregunta al SAT si los recibos seleccionados están vigentes o cancelados."));
    for (QPushButton *b : {bCopiar, bZip, bZipDir, bSumar, bGeneraPDF, bAuditar, bEstadoSat})
        b->hide();
    // The label takes the spare width, which pushes the busy indicator and whichever buttons are
    // visible to the right edge.
    l->addWidget(Label3, 1);
    l->addWidget(AdvWii);
    for (QPushButton *b : {bCancelar, bCopiar, bZip, bZipDir, bSumar, bGeneraPDF, bAuditar, bEstadoSat})
        l->addWidget(b);
    // Keeps the bar from shrinking to the height of the label while the buttons are hidden, so the
    // pages under it do not jump when the buttons appear.
    Panel3->setMinimumHeight(30);
    return Panel3;
}

// Builds the receipt page with its five sub-pages, whose tabs are at the bottom. The page of PDF
// options comes from `CreaPaginaOpcionesPdf`; the others are built here.
QWidget *TForm11::CreaPaginaRecibo()
{
    auto *pagina = Hoja("AdvTabSheet5");
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    AdvPageControl5 = Nombrado(new QTabWidget(pagina), "AdvPageControl5");
    AdvPageControl5->setTabPosition(QTabWidget::South);
    l->addWidget(AdvPageControl5);

    AdvTabSheet13 = Hoja("AdvTabSheet13");
    auto *lh = new QVBoxLayout(AdvTabSheet13);
    lh->setContentsMargins(0, 0, 0, 0);
    lh->setSpacing(0);
    HtmlViewer2 = Nombrado(new QTextBrowser(AdvTabSheet13), "HtmlViewer2");
    // A click on a link does not replace the receipt on view; the browser still emits
    // `anchorClicked` for code that wants to act on it.
    HtmlViewer2->setOpenLinks(false);
    QFont fuente;
    // Verdana is used where it is installed, and DejaVu Sans otherwise.
    fuente.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    fuente.setPointSize(8);
    HtmlViewer2->setFont(fuente);
    // The document's font is what HTML text gets when it names none. It and the style sheet are
    // set before a receipt is loaded because a default style sheet applies just to HTML set after
    // it.
    HtmlViewer2->document()->setDefaultFont(fuente);
    // The pages ask for no padding in their cells; a little keeps a code and
    // the text of the next cell ("201", "Subsidio...") from touching.
    HtmlViewer2->document()->setDefaultStyleSheet(QStringLiteral("td { padding-left: 3px; padding-right: 3px; }"));
    lh->addWidget(HtmlViewer2, 1);
    Panel14 = Nombrado(new QFrame(AdvTabSheet13), "Panel14");
    Panel14->setFrameShape(QFrame::StyledPanel);
    Panel14->setToolTip(QStringLiteral("Doble clic: tipo de letra del recibo"));
    // A frame has no signal for a double click either, so the form's `eventFilter` receives its
    // events.
    Panel14->installEventFilter(this);
    auto *lb = new QHBoxLayout(Panel14);
    lb->setContentsMargins(4, 3, 4, 3);
    bGuardaHTML = Boton(Panel14, "bGuardaHTML", QStringLiteral("Guardar HTML"));
    bGeneraUnPDF = Boton(Panel14, "bGeneraUnPDF", QStringLiteral("Generar PDF"));
    btnVerenTabla = Boton(Panel14, "btnVerenTabla", QStringLiteral("Ver Tabla"));
    btnVerenTabla->hide();
    chDesglosa = Casilla(Panel14, "chDesglosa", QStringLiteral(" Desglosar"));
    lb->addWidget(bGuardaHTML);
    lb->addWidget(bGeneraUnPDF);
    lb->addWidget(btnVerenTabla);
    lb->addSpacing(12);
    lb->addWidget(chDesglosa);
    lb->addStretch();
    lh->addWidget(Panel14);

    AdvTabSheet21 = Hoja("AdvTabSheet21");
    auto *lp = new QVBoxLayout(AdvTabSheet21);
    // The bar of " PDF "; a double click on it re-generates the PDF.
    Panel22 = Nombrado(new QFrame(AdvTabSheet21), "Panel22");
    auto *barraPdf = new QHBoxLayout(Panel22);
    barraPdf->setContentsMargins(0, 0, 0, 0);
    cmbZoom = Nombrado(new QComboBox(AdvTabSheet21), "cmbZoom");
    // The first item added to an empty combo box becomes the current one, so the zoom starts at
    // 25% unless other code chooses another.
    cmbZoom->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%")});
    Button2 = Boton(AdvTabSheet21, "Button2", QStringLiteral("Imprimir"));
    Button6 = Boton(AdvTabSheet21, "Button6", QStringLiteral("Re-generar"));
    Button6->hide();
    // The combo box and the two buttons were created on the sheet; adding them to this layout
    // makes them children of Panel22.
    barraPdf->addWidget(cmbZoom);
    barraPdf->addWidget(Button2);
    barraPdf->addWidget(Button6);
    barraPdf->addStretch();
    lp->addWidget(Panel22);
    AdvScrollBox1 = Nombrado(new QScrollArea(AdvTabSheet21), "AdvScrollBox1");
    AdvScrollBox1->setBackgroundRole(QPalette::Dark);
    lp->addWidget(AdvScrollBox1, 1);

    AdvTabSheet23 = CreaPaginaOpcionesPdf();

    AdvTabSheet17 = Hoja("AdvTabSheet17");
    auto *l17 = new QVBoxLayout(AdvTabSheet17);
    Memo1 = MemoFijo(AdvTabSheet17, "Memo1");
    l17->addWidget(Memo1);
    AdvTabSheet18 = Hoja("AdvTabSheet18");
    auto *l18 = new QVBoxLayout(AdvTabSheet18);
    Memo2 = MemoFijo(AdvTabSheet18, "Memo2");
    l18->addWidget(Memo2);

    AdvPageControl5->addTab(AdvTabSheet13, QStringLiteral(" HTML "));
    AdvPageControl5->addTab(AdvTabSheet21, QStringLiteral(" PDF "));
    AdvPageControl5->addTab(AdvTabSheet23, QStringLiteral(" Datos Opcionales PDF "));
    AdvPageControl5->addTab(AdvTabSheet17, QStringLiteral(" Tipos de Percepciones "));
    AdvPageControl5->addTab(AdvTabSheet18, QStringLiteral(" Tipos de Deducciones "));
    return pagina;
}

// The controls here only hold choices: which optional data go into the PDF, and the logo's file,
// size and alignment. The form keeps them in members for the code that reads them.
QWidget *TForm11::CreaPaginaOpcionesPdf()
{
    auto *pagina = Hoja("AdvTabSheet23");
    auto *l = new QVBoxLayout(pagina);
    auto *datos = new QGroupBox(QStringLiteral("Datos a incluir en el PDF"), pagina);
    auto *ld = new QGridLayout(datos);
    chRegimen = Casilla(datos, "chRegimen", QStringLiteral("Regimen Fiscal"));
    chFormaPago = Casilla(datos, "chFormaPago", QStringLiteral("Forma de Pago"));
    chMetodoPago = Casilla(datos, "chMetodoPago", QStringLiteral("Metodo de Pago"));
    chCantidadLetra = Casilla(datos, "chCantidadLetra", QStringLiteral("Cantidad con Letra"));
    chSDiario = Casilla(datos, "chSDiario", QStringLiteral("Salario Base Cot. Apor."));
    chSDI = Casilla(datos, "chSDI", QStringLiteral("Salario Diario Integrado"));
    chFecIniRel = Casilla(datos, "chFecIniRel", QStringLiteral("Fecha Inicio Rel. Lab."));
    int i = 0;
    for (QCheckBox *c : {chRegimen, chFormaPago, chMetodoPago, chCantidadLetra, chSDiario, chSDI, chFecIniRel}) {
        // Fills the grid by columns of four: the first four boxes go down column 0 and the rest
        // down column 1. For chSDI, `i` is 5, which gives row 1 and column 1.
        ld->addWidget(c, i % 4, i / 4);
        ++i;
    }
    l->addWidget(datos);

    auto *logo = new QGroupBox(QStringLiteral("Logotipo"), pagina);
    auto *ll = new QFormLayout(logo);
    Edit3 = Nombrado(new QLineEdit(logo), "Edit3");
    Edit4 = Nombrado(new QLineEdit(QStringLiteral("100"), logo), "Edit4");
    Edit5 = Nombrado(new QLineEdit(QStringLiteral("100"), logo), "Edit5");
    Edit4->setMaximumWidth(80);
    Edit5->setMaximumWidth(80);
    ll->addRow(QStringLiteral("Archivo:"), Edit3);
    ll->addRow(QStringLiteral("Altura"), Edit4);
    ll->addRow(QStringLiteral("Ancho"), Edit5);
    rAlinea = Nombrado(new QGroupBox(QStringLiteral("Alineacion"), logo), "rAlinea");
    auto *la = new QHBoxLayout(rAlinea);
    grupoAlinea_ = new QButtonGroup(rAlinea);
    // The names and the captions are matched by position, and that position also becomes the
    // button's id in the group: 0 left, 1 centre, 2 right. Reordering one array alone would mix
    // them up, and code that reads the id depends on these numbers.
    const char *nombres[] = {"rAlineaIzquierda", "rAlineaCentro", "rAlineaDerecha"};
    const QString textos[] = {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")};
    for (int k = 0; k < 3; ++k) {
        auto *r = Nombrado(new QRadioButton(textos[k], rAlinea), nombres[k]);
        grupoAlinea_->addButton(r, k);
        la->addWidget(r);
    }
    // Starts with "Centro". The group is exclusive, so from here on the user can change the choice
    // but not clear it.
    grupoAlinea_->button(1)->setChecked(true);
    ll->addRow(rAlinea);
    l->addWidget(logo);
    l->addStretch();
    return pagina;
}

QWidget *TForm11::CreaPaginaXml()
{
    auto *pagina = Hoja("AdvTabSheet2");
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    AdvPageControl4 = Nombrado(new QTabWidget(pagina), "AdvPageControl4");
    AdvPageControl4->setTabPosition(QTabWidget::South);
    l->addWidget(AdvPageControl4);

    // Each view is its sub-page, under the sub-page's own name.
    Estructura_ = Nombrado(new VistaXmlEstructura, "AdvTabSheet12");
    // Two members point to the same widget: `Estructura_` gives access to the view's own methods,
    // and AdvTabSheet12 serves as the page. The text and diagram views follow the same pattern.
    AdvTabSheet12 = Estructura_;
    TextoXml_ = Nombrado(new VistaXmlTexto, "AdvTabSheet11");
    AdvTabSheet11 = TextoXml_;

    AdvTabSheet8 = Hoja("AdvTabSheet8");
    auto *lc = new QVBoxLayout(AdvTabSheet8);
    lc->setContentsMargins(2, 2, 2, 2);
    Memo5 = MemoFijo(AdvTabSheet8, "Memo5");
    // Undoes the no-wrap setting of `MemoFijo`, so a long text without line breaks can be read
    // without scrolling sideways.
    Memo5->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lc->addWidget(Memo5);

    Diagramas_ = Nombrado(new VistaXmlDiagramas, "AdvTabSheet24");
    AdvTabSheet24 = Diagramas_;

    AdvPageControl4->addTab(AdvTabSheet12, QStringLiteral(" Estructura  "));
    AdvPageControl4->addTab(AdvTabSheet11, QStringLiteral(" Texto "));
    AdvPageControl4->addTab(AdvTabSheet8, QStringLiteral(" Cadena "));
    AdvPageControl4->addTab(AdvTabSheet24, QStringLiteral(" Diagramas XSD "));
    return pagina;
}

// `Cbb_` and the AdvTabSheet6 that `CreaControles` stores from this result are one object, the
// first with its own type and the second as a plain page.
QWidget *TForm11::CreaPaginaCbb()
{
    Cbb_ = Nombrado(new CbbPagina, "AdvTabSheet6");
    return Cbb_;
}

QWidget *TForm11::CreaPaginaTabla()
{
    auto *pagina = Hoja("AdvTabSheet3");
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    // The grid has to exist before `ConectaFondo` runs, since that method gives it the job runner
    // and connects its `trabajando` signal.
    Grid1 = new TTablaGrid(TTablaGrid::Clase::Resumen, pagina);
    l->addWidget(Grid1, 1);
    Panel11 = Nombrado(new QWidget(pagina), "Panel11");
    auto *lb = new QHBoxLayout(Panel11);
    lb->setContentsMargins(0, 0, 0, 0);
    // Button8 and Button16, together with Button14 of the expanded table, are disabled by
    // `TablasTrabajando` while either grid is exporting. A further export button has to be added
    // to the list there too.
    Button8 = Boton(Panel11, "Button8", QStringLiteral("Exportar a XLSX"));
    Button16 = Boton(Panel11, "Button16", QStringLiteral("TXT"));
    Button11 = Boton(Panel11, "Button11", QStringLiteral("Revisa UUID Duplicados"));
    bExcluirRelacionados = Boton(Panel11, "bExcluirRelacionados", QStringLiteral("Excluir CFDI Relacionados"));
    for (QPushButton *b : {Button8, Button16, Button11, bExcluirRelacionados})
        lb->addWidget(b);
    lb->addStretch();
    l->addWidget(Panel11);
    return pagina;
}

// The same arrangement as `CreaPaginaTabla` for the other kind of grid, with a single export
// button whose row needs no panel of its own.
QWidget *TForm11::CreaPaginaTablaExpandida()
{
    auto *pagina = Hoja("AdvTabSheet20");
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    Grid2 = new TTablaGrid(TTablaGrid::Clase::Expandida, pagina);
    l->addWidget(Grid2, 1);
    auto *barra = new QHBoxLayout;
    Button14 = Boton(pagina, "Button14", QStringLiteral("Exportar a XLSX"));
    barra->addWidget(Button14);
    barra->addStretch();
    l->addLayout(barra);
    return pagina;
}

QWidget *TForm11::CreaPaginaVexilo()
{
    auto *pagina = Hoja("AdvTabSheet29");
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    AdvScrollBox6 = Nombrado(new QScrollArea(pagina), "AdvScrollBox6");
    AdvScrollBox6->setBackgroundRole(QPalette::Base);
    // The canvas keeps the size it is given and the area scrolls over it, instead of stretching it
    // to fit.
    AdvScrollBox6->setWidgetResizable(false);
    auto *lienzo = new QWidget;
    // The canvas has no layout, so nothing places or sizes these two labels by itself: the code
    // that fills them also has to set their geometry and the size of the canvas.
    Image8 = Etiqueta(lienzo, "Image8");
    Image9 = Etiqueta(lienzo, "Image9");
    AdvScrollBox6->setWidget(lienzo);
    l->addWidget(AdvScrollBox6);
    return pagina;
}
