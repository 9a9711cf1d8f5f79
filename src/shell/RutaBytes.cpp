#include "shell/RutaBytes.h"

namespace {

// Length of the valid UTF-8 sequence starting at p (0 when it is not one).
qsizetype largoUtf8(const unsigned char *p, qsizetype resto)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    qsizetype n;
    char32_t minimo;
    char32_t v;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        minimo = 0x80;
        v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        minimo = 0x800;
        v = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        minimo = 0x10000;
        v = c & 0x07;
    } else {
        return 0;
    }
    if (resto < n)
        return 0;
    for (qsizetype i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (v < minimo || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    return n;
}

bool esEscape(char16_t u)
{
    return u >= 0xDC80 && u <= 0xDCFF;
}

}  // namespace

QString RutaDeBytes(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString r;
    r.reserve(n);
    qsizetype desde = 0;  // start of the pending valid run
    for (qsizetype i = 0; i < n;) {
        const qsizetype largo = largoUtf8(p + i, n - i);
        if (largo > 0) {
            i += largo;
            continue;
        }
        r += QString::fromUtf8(bytes.constData() + desde, i - desde);
        r += QChar(char16_t(0xDC00 + p[i]));
        desde = ++i;
    }
    r += QString::fromUtf8(bytes.constData() + desde, n - desde);
    return r;
}

QByteArray BytesDeRuta(const QString &ruta)
{
    QByteArray r;
    r.reserve(ruta.size());
    qsizetype desde = 0;
    const qsizetype n = ruta.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = ruta.at(i).unicode();
        // A lone low surrogate: not preceded by a high one.
        if (esEscape(u) && (i == 0 || !ruta.at(i - 1).isHighSurrogate())) {
            r += QStringView(ruta).mid(desde, i - desde).toUtf8();
            r += char(u - 0xDC00);
            desde = i + 1;
        }
    }
    r += QStringView(ruta).mid(desde).toUtf8();
    return r;
}
