#pragma once
// The colouring of the " Texto " view: a small tokenizer of its own rather
// than Scintilla's HTML lexer, which paints the "<" and the element name that
// follows it alike and knows nothing of the scheme's keyword list.
//
//   keywords ("xml version", "encoding", "!doctype", ...)   green
//   text between single quotes                              blue
//   text between double quotes                              black, bold
//   delimiters: blank, = < ? / > # and line breaks          teal
//   comments: <!-- ... --> and // to the end of the line    navy, italic
//   numbers                                                 fuchsia, bold
//   anything else (element and attribute names, text)       black
//
// All on white.

#include <Qsci/qscilexercustom.h>

class ColoreadoXml : public QsciLexerCustom
{
    Q_OBJECT

public:
    enum Estilo { Texto = 0, Clave, Comillas1, Comillas2, Delimitador, Comentario, Numero, NumEstilos };

    explicit ColoreadoXml(QObject *padre = nullptr);

    const char *language() const override { return "XML"; }
    QString description(int estilo) const override;
    QColor defaultColor(int estilo) const override;
    QColor defaultPaper(int estilo) const override;
    void styleText(int inicio, int fin) override;

    // Gives every style the family and size of `base`, with the bold and
    // italic the scheme asks for.
    void FijaFuente(const QFont &base);

    // The style of each byte of `texto` (UTF-8) as the view paints it, from
    // a neutral state at its start.  The view and the tests share it.
    static QByteArray Estilos(const QByteArray &texto);
};
