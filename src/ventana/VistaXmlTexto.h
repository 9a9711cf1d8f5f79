#pragma once
// Sub-page " Texto " of "<XML> ": the document's raw text with XML colouring,
// the option bar Panel6 ("Ajustar Lineas", font size) and the log of the long
// runs, which write their lines into the same view.

#include <QFrame>
#include <QWidget>

class QCheckBox;
class QSpinBox;
class ColoreadoXml;
class QsciScintilla;

// The small panel of the option bar whose double-click the window uses.
class PanelDobleClic : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;

signals:
    void dobleClic();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class VistaXmlTexto : public QWidget
{
    Q_OBJECT

public:
    explicit VistaXmlTexto(QWidget *parent = nullptr);

    // Shows the file's text: a byte-order mark chooses UTF-8 or UTF-16, else
    // UTF-8 when valid, else Windows-1252.
    // False, with the view emptied, when the file cannot be read.
    bool CargaArchivo(const QString &ruta);
    void Limpia();
    // One line at the end of the text (the log of the long runs).
    void AgregaLinea(const QString &linea);
    QString Texto() const;
    // The view's hint: the current document's UUID, or nothing.
    void FijaSugerencia(const QString &texto);

    // Panel6 starts collapsed; the first selection refresh opens it.
    void AbreBarra();
    void CierraBarra();

    // Font size in points, between TamanoMinimo and TamanoMaximo.
    int TamanoFuente() const { return tamano_; }
    static constexpr int TamanoMinimo = 7;
    static constexpr int TamanoMaximo = 18;

    QFrame *Panel6 = nullptr;
    QCheckBox *CheckBox8 = nullptr;  // "Ajustar Lineas"
    QSpinBox *SpinButton1 = nullptr;
    PanelDobleClic *PanelCadena = nullptr;
    QsciScintilla *AdvMemo1 = nullptr;

private:
    void CheckBox8Click();
    void SpinButton1Cambio(int puntos);
    void aplicaFuente();

    ColoreadoXml *lexer_ = nullptr;
    int tamano_ = 10;  // Courier New at 13 pixels on a 96-dpi screen
};
