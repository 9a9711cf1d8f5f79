/*
 * Shows text in a syntax-coloured editor below a thin bar with a word-wrap box, a font-size
 * spinner and a panel that turns a double click into a signal. Text arrives whole, read and
 * decoded from a file, or line by line; both routes write to the same editor, and reading it back
 * asks that editor. The bar starts collapsed, and opening or closing it only switches its fixed
 * height. A new font size is stored first and then reaches the view through the lexer.
 */
#include "ventana/VistaXmlTexto.h"

#include "shell/ArchivoEntrada.h"
#include "shell/TextoArchivo.h"
#include "ventana/ColoreadoXml.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

// The plain label inside ignores mouse presses, so a double click on it passes up to this panel
// and counts too.
void PanelDobleClic::mouseDoubleClickEvent(QMouseEvent *e)
{
    QFrame::mouseDoubleClickEvent(e);
    emit dobleClic();
}

VistaXmlTexto::VistaXmlTexto(QWidget *parent)
    : QWidget(parent)
{
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    CheckBox8 = new QCheckBox(QStringLiteral("Ajustar Lineas"), Panel6);
    CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
    SpinButton1 = new QSpinBox(Panel6);
    SpinButton1->setObjectName(QStringLiteral("SpinButton1"));
    SpinButton1->setRange(TamanoMinimo, TamanoMaximo);
    // Set before valueChanged is connected below: the slot restyles through lexer_, which does not
    // exist yet here.
    SpinButton1->setValue(tamano_);
    SpinButton1->setSuffix(QStringLiteral(" pt"));
    SpinButton1->setToolTip(QStringLiteral("Tamaño de letra"));
    PanelCadena = new PanelDobleClic(Panel6);
    PanelCadena->setObjectName(QStringLiteral("PanelCadena"));
    PanelCadena->setFrameShape(QFrame::StyledPanel);
    PanelCadena->setMinimumWidth(40);
    PanelCadena->setToolTip(QStringLiteral("Doble clic: ver las cadenas originales del comprobante y del timbre "
                                           "(página \" Cadena \")"));
    auto *etiquetaCadena = new QLabel(QStringLiteral("Cadena original"), PanelCadena);
    etiquetaCadena->setObjectName(QStringLiteral("LabelCadena"));
    auto *enPanel = new QHBoxLayout(PanelCadena);
    enPanel->setContentsMargins(6, 0, 6, 0);
    enPanel->addWidget(etiquetaCadena);

    auto *barra = new QHBoxLayout(Panel6);
    barra->setContentsMargins(4, 0, 4, 0);
    barra->addWidget(CheckBox8);
    barra->addSpacing(12);
    barra->addWidget(SpinButton1);
    barra->addStretch();
    barra->addWidget(PanelCadena);

    AdvMemo1 = new QsciScintilla(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setUtf8(true);
    lexer_ = new ColoreadoXml(AdvMemo1);
    AdvMemo1->setLexer(lexer_);
    AdvMemo1->setEdgeMode(QsciScintilla::EdgeLine);
    AdvMemo1->setEdgeColumn(80);
    AdvMemo1->setEdgeColor(QColor(192, 192, 192));
    AdvMemo1->setSelectionBackgroundColor(QColor(0, 0, 128));
    AdvMemo1->setSelectionForegroundColor(Qt::white);
    AdvMemo1->setWrapMode(QsciScintilla::WrapNone);
    AdvMemo1->setMarginWidth(1, 0);
    aplicaFuente();

    // setChecked() does not emit clicked, so code that changes the box must apply the wrapping
    // itself.
    connect(CheckBox8, &QCheckBox::clicked, this, &VistaXmlTexto::CheckBox8Click);
    connect(SpinButton1, &QSpinBox::valueChanged, this, &VistaXmlTexto::SpinButton1Cambio);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Panel6);
    l->addWidget(AdvMemo1, 1);
    CierraBarra();
}

void VistaXmlTexto::aplicaFuente()
{
    QFont base(QStringLiteral("Courier New"));
    base.setStyleHint(QFont::TypeWriter);
    base.setFixedPitch(true);
    base.setPointSize(tamano_);
    lexer_->FijaFuente(base);
    // The lexer's fonts reach the view only when it is set again.
    AdvMemo1->setLexer(lexer_);
}

bool VistaXmlTexto::CargaArchivo(const QString &ruta)
{
    try {
        // Reading and decoding finish before setText() runs, so a failure never leaves half a file
        // shown. Only ErrorEntrada becomes an empty view and false; other exceptions reach the
        // caller.
        AdvMemo1->setText(DecodificaTexto(LeeArchivoEntrada(ruta)));
    } catch (const ErrorEntrada &) {
        Limpia();
        return false;
    }
    return true;
}

void VistaXmlTexto::Limpia()
{
    AdvMemo1->clear();
}

void VistaXmlTexto::AgregaLinea(const QString &linea)
{
    // The break goes before each line but the first, so the text never gains a trailing one: "a"
    // then "b" gives "a\nb".
    if (AdvMemo1->length() > 0)
        AdvMemo1->append(QStringLiteral("\n"));
    AdvMemo1->append(linea);
}

QString VistaXmlTexto::Texto() const
{
    return AdvMemo1->text();
}

void VistaXmlTexto::FijaSugerencia(const QString &texto)
{
    AdvMemo1->setToolTip(texto);
}

// A size hint of 16 gives 20 pixels, one of 27 gives 27.
void VistaXmlTexto::AbreBarra()
{
    // 20 pixels, or what the controls need where the style draws them taller.
    Panel6->setFixedHeight(std::max(20, Panel6->layout()->sizeHint().height()));
}

void VistaXmlTexto::CierraBarra()
{
    Panel6->setFixedHeight(2);
}

void VistaXmlTexto::CheckBox8Click()
{
    const bool ajusta = CheckBox8->isChecked();
    AdvMemo1->setWrapMode(ajusta ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // Wrapped lines need no sideways scrolling, so the horizontal bar is switched off with
    // wrapping on (0) and back on without it (1).
    AdvMemo1->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, static_cast<unsigned long>(!ajusta));
}

void VistaXmlTexto::SpinButton1Cambio(int puntos)
{
    // Keeps tamano_ within the spinner's own range whoever calls this.
    tamano_ = std::clamp(puntos, TamanoMinimo, TamanoMaximo);
    aplicaFuente();
    AdvMemo1->setFocus();
}
