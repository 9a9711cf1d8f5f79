#include "mail/Direcciones.h"

#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>

namespace {

bool Atext(QChar c)
{
    // Outside ASCII, just spaces, control and format characters are refused; an invisible one
    // could come along with pasted text.
    if (c.unicode() >= 0x80)
        return !c.isSpace() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
}

bool ParteLocal(const QString &local)
{
    // The limit is in UTF-8 bytes, not characters: 40 letters "ñ" take 80 bytes and are refused.
    if (local.isEmpty() || local.toUtf8().size() > 64)
        return false;
    for (const QString &atomo : local.split(u'.')) {
        if (atomo.isEmpty())
            return false;  // a dot at either end, or two in a row
        for (const QChar c : atomo)
            if (!Atext(c))
                return false;
    }
    return true;
}

bool EtiquetaAscii(const QString &e)
{
    if (e.isEmpty() || e.size() > 63 || e.startsWith(u'-') || e.endsWith(u'-'))
        return false;
    for (const QChar c : e)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    return true;
}

std::optional<QString> Dominio(const QString &dominio)
{
    if (dominio.startsWith(u'[') && dominio.endsWith(u']')) {
        QString literal = dominio.mid(1, dominio.size() - 2);
        const bool v6 = literal.startsWith(QLatin1String("IPv6:"), Qt::CaseInsensitive);
        if (v6)
            literal = literal.mid(5);
        // "[1.2.3.4]" and "[IPv6:::1]": each family with its own spelling.
        unsigned char ip[16];
        // A character outside Latin-1 does not survive as a digit or separator, so inet_pton
        // refuses the text. The 16 bytes of `ip` are enough for either family.
        const QByteArray l = literal.toLatin1();
        if (inet_pton(v6 ? AF_INET6 : AF_INET, l.constData(), ip) != 1)
            return std::nullopt;
        return dominio;
    }
    QString ascii = dominio;
    for (const QChar c : dominio) {
        if (c.unicode() >= 0x80) {
            // toAce gives an empty text for a domain it cannot convert, which the check below
            // refuses.
            ascii = QString::fromLatin1(QUrl::toAce(dominio, QUrl::AceTransitionalProcessing));
            break;
        }
    }
    if (ascii.isEmpty() || ascii.size() > 255)
        return std::nullopt;
    // "a..mx" and "a.mx." both split into an empty label, and so are refused.
    for (const QString &e : ascii.split(u'.'))
        if (!EtiquetaAscii(e))
            return std::nullopt;
    return ascii;
}

}  // namespace

QStringList ListaDeCorreos(const QString &texto)
{
    QStringList r;
    for (const QString &c : texto.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString t = c.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

std::optional<QString> NormalizaCorreo(const QString &texto)
{
    // With two "@" the first one stays in the local part, where Atext refuses it. Zero or less
    // covers both a missing "@" and an empty local part.
    const qsizetype arroba = texto.lastIndexOf(u'@');
    if (arroba <= 0)
        return std::nullopt;
    const QString local = texto.left(arroba);
    if (!ParteLocal(local))
        return std::nullopt;
    const std::optional<QString> dominio = Dominio(texto.mid(arroba + 1));
    if (!dominio)
        return std::nullopt;
    const QString correo = local + u'@' + *dominio;
    // The path "<...>" of RFC 5321 holds at most 256 octets.
    if (correo.toUtf8().size() > 254)
        return std::nullopt;
    return correo;
}

bool CorreoUtf8(const QString &correo)
{
    // In an address from NormalizaCorreo the domain is already ASCII, so a hit here can only come
    // from the local part.
    for (const QChar c : correo)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

QString SinControles(QString texto, QChar en)
{
    for (QChar &c : texto) {
        const QChar::Category k = c.category();
        if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph)
            c = en;
    }
    return texto;
}
