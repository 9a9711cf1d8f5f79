/*
 * Turns a voucher's data into the QR text, draws that text as an image and turns a verification
 * link back into an address fit to open. TextoCbb builds the text; Codifica makes the symbol from
 * it, which DibujaQr paints at full size and ModulosQr keeps at one pixel per module for GrisQr to
 * enlarge later. GenerarImagen chains text, drawing and the optional JPEG. UrlVerificacion takes
 * apart the link TextoCbb wrote, so the order of the keys must stay the same in both. The base
 * address is the one piece of shared state, kept behind a mutex.
 */
#include "LIB/GeneradorCBB/GeneradorCBB.h"

#include "cfdi/Importe.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUrlQuery>

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Guards the string that baseEnVigor() hands out by reference; every caller locks it first.
std::mutex mutexBase;
QString &baseEnVigor()
{
    static QString base = QString::fromLatin1(BaseVerificacionSat);
    return base;
}

// "https://host[:port]" with nothing after it but an optional "/"; the
// result has no trailing "/".  Empty when the text is not such an address.
QString normalizaBase(const QString &texto)
{
    QString t = texto.trimmed();
    // One final slash is dropped. With two, a path of "/" remains and the address is refused
    // below.
    if (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    const QUrl u(t, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty() || !u.userInfo().isEmpty()
        || !u.path().isEmpty() || u.hasQuery() || u.hasFragment())
        return {};
    return u.toString(QUrl::FullyEncoded);
}

struct LiberaQr
{
    void operator()(QRcode *q) const { QRcode_free(q); }
};

}  // namespace

ErrorCbb::ErrorCbb(const QString &mensaje)
    : ErrorMotivo(QString(), mensaje)
{
}

std::optional<Moneda> TextoAMoneda(const QString &texto)
{
    const auto i = Importe::Lee(texto);
    if (!i)
        return std::nullopt;
    try {
        // Rounding has to come before the integer division, which would merely cut the extra
        // digits off.
        return i->redondea(4).millonesimas() / (Importe::Escala / 10000);
    } catch (const ErrorImporte &) {
        return std::nullopt;
    }
}

QString TextoTotalCbb(Moneda total)
{
    const bool negativo = total < 0;
    // Negating after the cast to unsigned keeps the lowest qint64 value defined, where a plain
    // -total would overflow.
    const quint64 a = negativo ? 0 - static_cast<quint64>(total) : static_cast<quint64>(total);
    // For -15000, a is 15000: 1 and 5000 give "1.500000", the sign makes it 9 characters, and 8
    // zeros go in front: "00000000-1.500000".
    QString t = QString::number(a / 10000) + QLatin1Char('.')
                + QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0')) + QStringLiteral("00");
    if (negativo)
        t.prepend(QLatin1Char('-'));
    // Zeros go in front even of a sign: the text is compared as it is built,
    // never read back as a number.
    while (t.size() < 17)
        t.prepend(QLatin1Char('0'));
    return t;
}

QString BaseVerificacion()
{
    std::lock_guard<std::mutex> l(mutexBase);
    return baseEnVigor();
}

bool FijaBaseVerificacion(const QString &base)
{
    // Checked before the lock is taken, so a refused address never touches the shared string.
    const QString b = normalizaBase(base);
    if (b.isEmpty())
        return false;
    std::lock_guard<std::mutex> l(mutexBase);
    baseEnVigor() = b;
    return true;
}

QString CargaBaseVerificacion(const QString &rutaArchivo)
{
    QFile f(rutaArchivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &linea : lineas) {
        // Only the first "=" separates key from value. The first line with the key decides the
        // result, good or bad, and later ones are not read.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0 || linea.left(igual).trimmed().compare(QLatin1String("verificacion"), Qt::CaseInsensitive) != 0)
            continue;
        if (FijaBaseVerificacion(linea.mid(igual + 1)))
            return {};
        return QStringLiteral("%1: la dirección de verificación debe ser https://servidor; se usa %2")
            .arg(rutaArchivo, BaseVerificacion());
    }
    return {};
}

QString RfcCbb(const QString &rfc)
{
    QString r = rfc;
    // Expects the RFC as plain text: one already written with "&amp;" would come out with
    // "&amp;amp;".
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    return r;
}

QString TextoCbb(const QString &emisor, const QString &receptor, Moneda total, const QString &uuid,
                 const QString &sello, const QString &base)
{
    if (uuid.size() != 36)
        throw ErrorCbb(QStringLiteral("El UUID no tuvo la longitud correcta de 36"));
    const QString tt = TextoTotalCbb(total);
    const QString re = RfcCbb(emisor), rr = RfcCbb(receptor);
    // The empty seal alone selects the bare query; `base` is then ignored.
    if (sello.isEmpty())
        return QStringLiteral("?re=") + re + QStringLiteral("&rr=") + rr + QStringLiteral("&tt=") + tt
               + QStringLiteral("&id=") + uuid;
    // Nothing is percent-encoded here; UrlVerificacion does that when the link is to be opened. A
    // seal shorter than 8 characters goes in whole.
    return base + QStringLiteral("/default.aspx?id=") + uuid + QStringLiteral("&re=") + re + QStringLiteral("&rr=") + rr
           + QStringLiteral("&tt=") + tt + QStringLiteral("&fe=") + sello.right(8);
}

bool TieneLigaVerificacion(const QString &version)
{
    return version == QLatin1String("3.3") || version == QLatin1String("4.0");
}

QString SelloCbb(const QString &version, const QString &selloCfd)
{
    return TieneLigaVerificacion(version) ? selloCfd : QString();
}

std::optional<QUrl> UrlVerificacion(const QString &liga, const QString &base)
{
    // The link must start with the normalized base, so one built on a base with a final slash does
    // not match.
    const QString b = normalizaBase(base);
    const QString inicio = b + QStringLiteral("/default.aspx?id=");
    if (b.isEmpty() || !liga.startsWith(inicio))
        return std::nullopt;
    // The issuer and receiver are free text in a document, so they are cut at
    // the first "&rr=" and before the last "&tt=" that a numeric total and a
    // seal ending of at most 8 characters follow; whatever a crafted document
    // does to that split, each piece is encoded and stays a value.
    static const QRegularExpression resto(QStringLiteral("^(.{36})&re=(.*?)&rr=(.*)&tt=([0-9.\\-]+)&fe=(.{1,8})$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = resto.match(liga.mid(inicio.size()));
    if (!m.hasMatch())
        return std::nullopt;
    // Same order as the capture groups of the expression above: claves[i] names group i + 1.
    static const char *const claves[] = {"id", "re", "rr", "tt", "fe"};
    QString consulta;
    for (int i = 0; i < 5; ++i) {
        if (i)
            consulta += QLatin1Char('&');
        // An issuer "H&amp;E951128469" becomes "H%26amp%3BE951128469", so its "&" cannot start
        // another key.
        consulta += QLatin1String(claves[i]) + QLatin1Char('=')
                    + QString::fromLatin1(QUrl::toPercentEncoding(m.captured(i + 1)));
    }
    QUrl u(b);
    u.setPath(QStringLiteral("/default.aspx"));
    u.setQuery(consulta, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host() != QUrl(b).host())
        return std::nullopt;
    return u;
}

namespace {

std::unique_ptr<QRcode, LiberaQr> Codifica(const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    // Cleared so that the value tested after a failure comes from this call and not from an
    // earlier one.
    errno = 0;
    // Version 0 lets the library choose the smallest symbol that holds the text.
    std::unique_ptr<QRcode, LiberaQr> qr(QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    if (!qr) {
        if (errno == ERANGE)
            throw ErrorCbb(QStringLiteral("El texto del código QR es demasiado largo (%1 bytes)").arg(utf8.size()));
        throw ErrorCbb(QStringLiteral("No se pudo generar el código QR: %1").arg(MotivoErrno(errno)));
    }
    return qr;
}

}  // namespace

QImage ModulosQr(const QString &texto, int tamanoModulo)
{
    const auto qr = Codifica(texto);
    QImage m(qr->width, qr->width, QImage::Format_Mono);
    m.setColorCount(2);
    m.setColor(0, qRgb(255, 255, 255));
    m.setColor(1, qRgb(0, 0, 0));
    // A new QImage has undefined pixels, and the loop sets only the dark ones.
    m.fill(0);
    for (int fila = 0; fila < qr->width; ++fila) {
        const unsigned char *d = qr->data + static_cast<ptrdiff_t>(fila) * qr->width;
        for (int col = 0; col < qr->width; ++col) {
            // The lowest bit of each module byte tells dark from light; the other bits describe
            // the module's role.
            if (d[col] & 1)
                m.setPixel(col, fila, 1);
        }
    }
    // GrisQr reads these two texts back, so their keys must match there.
    m.setText(QStringLiteral("lado"), QString::number(LadoImagenCbb));
    // A symbol of 57 modules asked for at 24 pixels gets 1200 / 57 = 21. The lower bound of 1
    // covers a zero or negative request.
    m.setText(QStringLiteral("modulo"),
              QString::number(std::max(1, std::min(tamanoModulo, LadoImagenCbb / qr->width))));
    return m;
}

QImage GrisQr(const QImage &modulos)
{
    const int lado = modulos.text(QStringLiteral("lado")).toInt(), t = modulos.text(QStringLiteral("modulo")).toInt();
    // A missing text reads as 0 and is refused here. The size checks also keep the writes below
    // inside the picture.
    if (modulos.isNull() || modulos.format() != QImage::Format_Mono || lado <= 0 || t <= 0 || modulos.width() * t > lado
        || modulos.height() * t > lado)
        return {};
    QImage gris(lado, lado, QImage::Format_Grayscale8);
    if (gris.isNull())
        throw ErrorCbb(QStringLiteral("No hay memoria para la imagen del código QR"));
    gris.fill(255);
    for (int fila = 0; fila < modulos.height(); ++fila) {
        uchar *linea = gris.scanLine(fila * t);
        for (int col = 0; col < modulos.width(); ++col) {
            if (modulos.pixelIndex(col, fila) == 1)
                std::memset(linea + col * t, 0, size_t(t));
        }
        // The first pixel line of a module row is drawn once and copied to the other t - 1; what
        // lies right of the symbol is already white.
        for (int k = 1; k < t; ++k)
            std::memcpy(gris.scanLine(fila * t + k), linea, size_t(modulos.width() * t));
    }
    return gris;
}

SimboloQr DibujaQr(const QString &texto, int tamanoModulo)
{
    const auto qr = Codifica(texto);
    SimboloQr s;
    s.modulos = qr->width;
    // Must stay the same rule as in ModulosQr, or GrisQr's picture would differ from this one.
    s.tamanoModulo = std::max(1, std::min(tamanoModulo, LadoImagenCbb / s.modulos));
    s.imagen = QImage(LadoImagenCbb, LadoImagenCbb, QImage::Format_RGB32);
    if (s.imagen.isNull())
        throw ErrorCbb(QStringLiteral("No hay memoria para la imagen del código QR"));
    s.imagen.fill(0xFFFFFFFFu);
    const int t = s.tamanoModulo;
    // Only the symbol's width is copied: 57 modules of 21 pixels take 4788 of the line's 4800
    // bytes.
    const auto bytesFila = static_cast<size_t>(s.modulos) * static_cast<size_t>(t) * sizeof(QRgb);
    for (int fila = 0; fila < s.modulos; ++fila) {
        auto *linea = reinterpret_cast<QRgb *>(s.imagen.scanLine(fila * t));
        const unsigned char *m = qr->data + static_cast<ptrdiff_t>(fila) * s.modulos;
        for (int col = 0; col < s.modulos; ++col) {
            if (m[col] & 1)
                std::fill_n(linea + col * t, t, 0xFF000000u);
        }
        for (int k = 1; k < t; ++k)
            std::memcpy(s.imagen.scanLine(fila * t + k), linea, bytesFila);
    }
    return s;
}

// The base is copied at construction, so a later FijaBaseVerificacion does not reach this object.
TGeneradorCBB::TGeneradorCBB()
    : base_(BaseVerificacion())
{
}

TGeneradorCBB::TGeneradorCBB(QString baseVerificacion)
    : base_(std::move(baseVerificacion))
{
}

QByteArray JpegCbb(const QImage &imagen)
{
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QImageWriter w(&jpeg, QByteArrayLiteral("jpeg"));
    if (!w.write(imagen))
        throw ErrorCbb(QStringLiteral("No se pudo crear la imagen JPEG del código QR: %1").arg(w.errorString()));
    return jpeg.data();
}

QString TGeneradorCBB::GenerarImagen(const QString &aEmisor, const QString &aReceptor, Moneda aTotal,
                                     const QString &aUUID, const QString &aRutaAGuardar, const QString &aSello,
                                     QImage *imagen) const
{
    // Comes first so that a bad UUID throws before anything is drawn or written.
    const QString texto = TextoCbb(aEmisor, aReceptor, aTotal, aUUID, aSello, base_);
    SimboloQr s = DibujaQr(texto, aSello.isEmpty() ? ModuloCbb32 : ModuloCbb33);
    if (!aRutaAGuardar.isEmpty()) {
        // Made in memory and written through a temporary file, so a failed
        // write leaves the old picture.
        const QByteArray jpeg = JpegCbb(s.imagen);
        try {
            // An output error is rethrown as ErrorCbb with the same message, so callers handle one
            // type.
            EscribeArchivo(aRutaAGuardar, jpeg, {.tipo = TipoSalida::Jpeg});
        } catch (const ErrorSalida &e) {
            throw ErrorCbb(QString::fromUtf8(e.what()));
        }
    }
    // Reached only after any requested file was written, so on an exception *imagen keeps its old
    // content.
    if (imagen)
        *imagen = std::move(s.imagen);
    return texto;
}
