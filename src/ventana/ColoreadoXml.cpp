/*
 * Paints XML in the editor in two steps. styleText finds a line that begins in a neutral state,
 * takes the text from there to the end of the document and hands it to Estilos, which gives one
 * style number for each byte; runs of equal numbers then go to the editor. Estilos keeps no state
 * between calls, so its input must begin outside any comment or quotes. styleText judges that by
 * the styles already stored in the editor for the preceding lines.
 */
#include "ventana/ColoreadoXml.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>

#include <array>
#include <cctype>
#include <cstring>

namespace {

// Written in lower case because empiezaCon lowers the document's letters but not the key's. "id",
// "idref" and "idrefs" can stand together in any order, since claveEn checks what follows a match.
constexpr std::array<const char *, 22> Claves = {
    "![cdata[", "![ignore[", "![include[", "!doctype",    "!element", "]]",       "encoding", "entity",
    "fixed",    "id",        "idref",      "idrefs",      "implied",  "nmtoken",  "nmtokens", "notation",
    "pcdata",   "required",  "val",        "xml version", "xml:lang", "xml:space"};

// Bytes from 0x80 up count as part of a word, so a UTF-8 letter of several bytes never splits one:
// "año" is a single word of four bytes.
bool esPalabra(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == '.' || c == ':' || c >= 0x80;
}

bool esDelimitador(char c)
{
    return c == ' ' || c == '\t' || c == '=' || c == '<' || c == '?' || c == '/' || c == '>' || c == '#' || c == '\r'
           || c == '\n';
}

// Folds only ASCII letters of the text, so `s` must already be in lower case. A match that would
// run past the end fails before any byte is read.
bool empiezaCon(const QByteArray &t, qsizetype i, const char *s)
{
    const qsizetype n = qsizetype(std::strlen(s));
    if (i + n > t.size())
        return false;
    for (qsizetype k = 0; k < n; ++k) {
        char c = t[i + k];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != s[k])
            return false;
    }
    return true;
}

// Length of the keyword at i, or 0.  A keyword that begins or ends with a
// letter must not be part of a longer word ("id" is not in "UUID").
qsizetype claveEn(const QByteArray &t, qsizetype i)
{
    qsizetype mejor = 0;
    for (const char *k : Claves) {
        const qsizetype n = qsizetype(std::strlen(k));
        if (n <= mejor || !empiezaCon(t, i, k))
            continue;
        // Only an edge that is a letter is tested against its neighbour. "]]" therefore matches
        // right after a word, while "id" at the start of "idrefs" is refused because "r" follows,
        // leaving "idrefs" with length 6.
        const bool letraIni = std::isalpha(static_cast<unsigned char>(k[0]));
        const bool letraFin = std::isalpha(static_cast<unsigned char>(k[n - 1]));
        if (letraIni && i > 0 && esPalabra(static_cast<unsigned char>(t[i - 1])))
            continue;
        if (letraFin && i + n < t.size() && esPalabra(static_cast<unsigned char>(t[i + n])))
            continue;
        mejor = n;
    }
    return mejor;
}

// Position just past the closing mark, or the end of the text when there is none, so an unclosed
// comment or quote is painted to the end.
qsizetype hasta(const QByteArray &t, qsizetype desde, const char *fin)
{
    const qsizetype p = t.indexOf(fin, desde);
    return p < 0 ? t.size() : p + qsizetype(std::strlen(fin));
}

}  // namespace

ColoreadoXml::ColoreadoXml(QObject *padre)
    : QsciLexerCustom(padre)
{
}

QString ColoreadoXml::description(int estilo) const
{
    switch (estilo) {
    case Texto:
        return QStringLiteral("Texto");
    case Clave:
        return QStringLiteral("Palabra clave");
    case Comillas1:
        return QStringLiteral("Comillas simples");
    case Comillas2:
        return QStringLiteral("Comillas dobles");
    case Delimitador:
        return QStringLiteral("Delimitador");
    case Comentario:
        return QStringLiteral("Comentario");
    case Numero:
        return QStringLiteral("Número");
    default:
        return {};
    }
}

QColor ColoreadoXml::defaultColor(int estilo) const
{
    switch (estilo) {
    case Clave:
        return QColor(0, 128, 0);  // green
    case Comillas1:
        return QColor(0, 0, 255);  // blue
    case Delimitador:
        return QColor(0, 128, 128);  // teal
    case Comentario:
        return QColor(0, 0, 128);  // navy
    case Numero:
        return QColor(255, 0, 255);  // fuchsia
    default:
        return QColor(0, 0, 0);
    }
}

QColor ColoreadoXml::defaultPaper(int) const
{
    return QColor(Qt::white);
}

void ColoreadoXml::FijaFuente(const QFont &base)
{
    setDefaultFont(base);
    for (int e = 0; e < NumEstilos; ++e) {
        QFont f = base;
        // Bold and italic are set or cleared for each style, so a base font that is itself bold
        // does not make the whole scheme bold.
        f.setBold(e == Comillas2 || e == Numero);
        f.setItalic(e == Comentario);
        setFont(f, e);
        setColor(defaultColor(e), e);
        setPaper(Qt::white, e);
    }
}

QByteArray ColoreadoXml::Estilos(const QByteArray &t)
{
    // Everything starts as Texto, so the branches below need to paint only what differs.
    QByteArray r(t.size(), char(Texto));
    auto pinta = [&r](qsizetype a, qsizetype b, Estilo e) { std::memset(r.data() + a, e, size_t(b - a)); };
    qsizetype i = 0;
    while (i < t.size()) {
        const char c = t[i];
        qsizetype j;
        // The order of the tests matters. Comments go before delimiters, since "<" and "/" are
        // delimiters too, and keywords before plain words, which would swallow them. Each branch
        // leaves j beyond i, so the loop ends. For example, <a id="1"> gives 4 0 4 1 1 4 3 3 3 4.
        if (empiezaCon(t, i, "<!--")) {
            j = hasta(t, i + 4, "-->");
            pinta(i, j, Comentario);
        } else if (empiezaCon(t, i, "//")) {
            // Stops before the line break, which is then painted as a delimiter; styleText relies
            // on this to see that the next line starts neutral. A "//" within quotes does not get
            // here, because the quoted text is taken whole.
            j = i + 2;
            while (j < t.size() && t[j] != '\n' && t[j] != '\r')
                ++j;
            pinta(i, j, Comentario);
        } else if (c == '\'') {
            j = hasta(t, i + 1, "'");
            pinta(i, j, Comillas1);
        } else if (c == '"') {
            j = hasta(t, i + 1, "\"");
            pinta(i, j, Comillas2);
        } else if (const qsizetype n = claveEn(t, i)) {
            j = i + n;
            pinta(i, j, Clave);
        } else if (esDelimitador(c)) {
            j = i + 1;
            pinta(i, j, Delimitador);
        } else if (esPalabra(static_cast<unsigned char>(c))) {
            j = i;
            // The word is read to its end before its style is chosen: "3.3" is a number, while
            // "2024-01" and "A1" stay Texto because one byte that is neither digit nor point
            // clears the flag.
            bool numero = true;
            while (j < t.size() && esPalabra(static_cast<unsigned char>(t[j]))) {
                numero &= (t[j] >= '0' && t[j] <= '9') || t[j] == '.';
                ++j;
            }
            pinta(i, j, numero ? Numero : Texto);
        } else {
            j = i + 1;
        }
        i = j;
    }
    return r;
}

void ColoreadoXml::styleText(int inicio, int fin)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    // Back up to the start of a line that begins outside any comment or
    // quoted text, so that a construct spanning lines is painted whole.
    long linea = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(inicio));
    long desde = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(linea));
    // The byte before a line's start is the previous line's break. If it has a comment or quote
    // style, the construct runs over it and the search goes up one more line; otherwise the line
    // can be scanned from neutral.
    while (desde > 0) {
        const long previo = ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(desde - 1));
        if (previo != Comentario && previo != Comillas1 && previo != Comillas2)
            break;
        --linea;
        desde = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(linea));
    }
    // Painting goes on to the end of the document rather than to `fin`, because a quote or comment
    // mark typed here can change the style of everything after it.
    const long largo = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    Q_UNUSED(fin);
    QByteArray texto(int(largo - desde), Qt::Uninitialized);
    if (!texto.isEmpty()) {
        // The editor writes a closing null after the text, hence one byte more than the range; it
        // is cut off again below.
        QByteArray buf(texto.size() + 1, '\0');
        ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, desde, largo, buf.data());
        texto = buf.left(texto.size());
    }
    const QByteArray estilos = Estilos(texto);
    startStyling(int(desde));
    qsizetype i = 0;
    while (i < estilos.size()) {
        qsizetype j = i + 1;
        while (j < estilos.size() && estilos[j] == estilos[i])
            ++j;
        // Each call continues where the previous one ended, so the runs must cover the bytes in
        // order and without gaps from the position given to startStyling.
        setStyling(int(j - i), estilos[i]);
        i = j;
    }
}
