#include "ventana/VistaXmlTexto.h"

#include "shell/ArchivoEntrada.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

namespace {

// The XML styles of the lexer grouped as the colouring scheme groups them.
enum class Grupo { Texto, Clave, Comillas1, Comillas2, Delimitador, Comentario, Numero };

struct EstiloXml
{
    int estilo;
    Grupo grupo;
};

constexpr EstiloXml Estilos[] = {
    {QsciLexerHTML::Default, Grupo::Texto},
    {QsciLexerHTML::Attribute, Grupo::Texto},
    {QsciLexerHTML::UnknownAttribute, Grupo::Texto},
    {QsciLexerHTML::Entity, Grupo::Texto},
    {QsciLexerHTML::HTMLValue, Grupo::Texto},
    {QsciLexerHTML::SGMLParameter, Grupo::Texto},
    {QsciLexerHTML::SGMLEntity, Grupo::Texto},
    {QsciLexerHTML::SGMLError, Grupo::Texto},
    {QsciLexerHTML::SGMLBlockDefault, Grupo::Texto},
    // "<?xml", "<!DOCTYPE", "<!ELEMENT", CDATA and the like.
    {QsciLexerHTML::XMLStart, Grupo::Clave},
    {QsciLexerHTML::SGMLDefault, Grupo::Clave},
    {QsciLexerHTML::SGMLCommand, Grupo::Clave},
    {QsciLexerHTML::SGMLSpecial, Grupo::Clave},
    {QsciLexerHTML::CDATA, Grupo::Clave},
    {QsciLexerHTML::HTMLSingleQuotedString, Grupo::Comillas1},
    {QsciLexerHTML::SGMLSingleQuotedString, Grupo::Comillas1},
    {QsciLexerHTML::HTMLDoubleQuotedString, Grupo::Comillas2},
    {QsciLexerHTML::SGMLDoubleQuotedString, Grupo::Comillas2},
    // The lexer cannot tell "<" from the tag name that follows it.
    {QsciLexerHTML::Tag, Grupo::Delimitador},
    {QsciLexerHTML::UnknownTag, Grupo::Delimitador},
    {QsciLexerHTML::OtherInTag, Grupo::Delimitador},
    {QsciLexerHTML::XMLTagEnd, Grupo::Delimitador},
    {QsciLexerHTML::XMLEnd, Grupo::Delimitador},
    {QsciLexerHTML::HTMLComment, Grupo::Comentario},
    {QsciLexerHTML::SGMLComment, Grupo::Comentario},
    {QsciLexerHTML::SGMLParameterComment, Grupo::Comentario},
    {QsciLexerHTML::HTMLNumber, Grupo::Numero},
};

QColor colorDe(Grupo g)
{
    switch (g) {
    case Grupo::Clave: return QColor(0, 128, 0);          // green
    case Grupo::Comillas1: return QColor(0, 0, 255);      // blue
    case Grupo::Delimitador: return QColor(0, 128, 128);  // teal
    case Grupo::Comentario: return QColor(0, 0, 128);     // navy
    case Grupo::Numero: return QColor(255, 0, 255);       // fuchsia
    default: return QColor(0, 0, 0);
    }
}

QString decodifica(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8.decode(bytes);
    if (!utf8.hasError())
        return t;
    return QString::fromLatin1(bytes);
}

}  // namespace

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
    SpinButton1->setValue(tamano_);
    SpinButton1->setSuffix(QStringLiteral(" pt"));
    SpinButton1->setToolTip(QStringLiteral("Tamaño de letra"));
    PanelCadena = new PanelDobleClic(Panel6);
    PanelCadena->setObjectName(QStringLiteral("PanelCadena"));
    PanelCadena->setFrameShape(QFrame::StyledPanel);
    PanelCadena->setMinimumWidth(40);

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
    lexer_ = new QsciLexerXML(AdvMemo1);
    lexer_->setDefaultPaper(Qt::white);
    lexer_->setPaper(Qt::white, -1);
    AdvMemo1->setLexer(lexer_);
    AdvMemo1->setEdgeMode(QsciScintilla::EdgeLine);
    AdvMemo1->setEdgeColumn(80);
    AdvMemo1->setEdgeColor(QColor(192, 192, 192));
    AdvMemo1->setSelectionBackgroundColor(QColor(0, 0, 128));
    AdvMemo1->setSelectionForegroundColor(Qt::white);
    AdvMemo1->setWrapMode(QsciScintilla::WrapNone);
    AdvMemo1->setMarginWidth(1, 0);
    aplicaFuente();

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
    lexer_->setDefaultFont(base);
    for (const EstiloXml &e : Estilos) {
        QFont f = base;
        f.setBold(e.grupo == Grupo::Comillas2 || e.grupo == Grupo::Numero);
        f.setItalic(e.grupo == Grupo::Comentario);
        lexer_->setFont(f, e.estilo);
        lexer_->setColor(colorDe(e.grupo), e.estilo);
    }
    // The lexer's fonts reach the view only when it is set again.
    AdvMemo1->setLexer(lexer_);
}

bool VistaXmlTexto::CargaArchivo(const QString &ruta)
{
    try {
        AdvMemo1->setText(decodifica(LeeArchivoEntrada(ruta)));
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
    AdvMemo1->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, static_cast<unsigned long>(!ajusta));
}

void VistaXmlTexto::SpinButton1Cambio(int puntos)
{
    tamano_ = std::clamp(puntos, TamanoMinimo, TamanoMaximo);
    aplicaFuente();
    AdvMemo1->setFocus();
}
