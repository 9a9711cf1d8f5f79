#include "pdf/FuenteImpresion.h"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// TrueType numbers are big-endian.
quint16 u16(const QByteArray &b, qsizetype i)
{
    return qFromBigEndian<quint16>(b.constData() + i);
}

quint32 u32(const QByteArray &b, qsizetype i)
{
    return qFromBigEndian<quint32>(b.constData() + i);
}

template <typename T>
void pon(QByteArray &b, T v)
{
    const qsizetype i = b.size();
    b.resize(i + qsizetype(sizeof v));
    qToBigEndian(v, b.data() + i);
}

void pon16(QByteArray &b, quint16 v)
{
    pon(b, v);
}

void pon32(QByteArray &b, quint32 v)
{
    pon(b, v);
}

void escribe16(QByteArray &b, qsizetype i, quint16 v)
{
    qToBigEndian(v, b.data() + i);
}

void alinea4(QByteArray &b)
{
    while (b.size() % 4)
        b.append('\0');
}

quint32 sumaDeControl(const QByteArray &t)
{
    QByteArray c = t;
    alinea4(c);
    quint32 s = 0;
    for (qsizetype i = 0; i < c.size(); i += 4)
        s += u32(c, i);
    return s;
}

// One glyph without its instructions; empty when its data cannot be read.
// Simple glyphs: the instruction count becomes zero.  Composite glyphs: the
// flag that announces instructions is cleared in every component and the
// instructions after the last one are dropped.
bool sinInstrucciones(const QByteArray &g, QByteArray &salida)
{
    if (g.isEmpty()) {
        salida.clear();
        return true;
    }
    if (g.size() < 10)
        return false;
    const auto contornos = qint16(u16(g, 0));
    if (contornos >= 0) {
        const qsizetype longitud = 10 + 2 * qsizetype(contornos);
        if (g.size() < longitud + 2)
            return false;
        const qsizetype instrucciones = u16(g, longitud);
        if (g.size() < longitud + 2 + instrucciones)
            return false;
        salida = g.left(longitud);
        pon16(salida, 0);
        salida += g.mid(longitud + 2 + instrucciones);
        return true;
    }
    constexpr quint16 Palabras = 0x0001, Escala = 0x0008, Mas = 0x0020, EscalaXY = 0x0040, DosPorDos = 0x0080,
                      Instrucciones = 0x0100;
    salida = g;
    qsizetype i = 10;
    quint16 banderas = 0;
    do {
        if (i + 4 > g.size())
            return false;
        banderas = u16(g, i);
        escribe16(salida, i, banderas & ~Instrucciones);
        i += 4 + ((banderas & Palabras) ? 4 : 2);
        if (banderas & Escala)
            i += 2;
        else if (banderas & EscalaXY)
            i += 4;
        else if (banderas & DosPorDos)
            i += 8;
    } while (banderas & Mas);
    if (i > g.size())
        return false;
    salida.truncate(i);
    return true;
}

// A name table of the Windows platform (Unicode, US English) with the family,
// style, full and PostScript names.
QByteArray nombres(const QString &familia, const QString &estilo)
{
    QString postscript = familia + QLatin1Char('-') + estilo;
    postscript.remove(QLatin1Char(' '));
    const std::vector<std::pair<quint16, QString>> registros = {
        {1, familia}, {2, estilo}, {3, postscript}, {4, familia + QLatin1Char(' ') + estilo}, {6, postscript}};
    QByteArray textos;
    QByteArray t;
    pon16(t, 0);
    pon16(t, quint16(registros.size()));
    pon16(t, quint16(6 + 12 * registros.size()));
    for (const auto &[id, texto] : registros) {
        pon16(t, 3);
        pon16(t, 1);
        pon16(t, 0x409);
        pon16(t, id);
        pon16(t, quint16(texto.size() * 2));
        pon16(t, quint16(textos.size()));
        for (QChar c : texto)
            pon16(textos, c.unicode());
    }
    return t + textos;
}

// The glyph of `c` in a format 4 subtable at `t`; 0 for none or a bad table.
quint16 glifoFormato4(const QByteArray &cmap, qsizetype t, quint32 c)
{
    const int segmentos = u16(cmap, t + 6) / 2;
    const qsizetype fin = t + 14, inicio = fin + 2 * segmentos + 2, delta = inicio + 2 * segmentos,
                    rango = delta + 2 * segmentos;
    if (rango + 2 * segmentos > cmap.size())
        return 0;
    for (int i = 0; i < segmentos; ++i) {
        if (c > u16(cmap, fin + 2 * i))
            continue;
        if (c < u16(cmap, inicio + 2 * i))
            return 0;
        const quint16 desplazamiento = u16(cmap, rango + 2 * i);
        if (desplazamiento == 0)
            return quint16(c + u16(cmap, delta + 2 * i));
        const qsizetype donde = rango + 2 * i + desplazamiento + 2 * (c - u16(cmap, inicio + 2 * i));
        if (donde + 2 > cmap.size())
            return 0;
        const quint16 g = u16(cmap, donde);
        return g ? quint16(g + u16(cmap, delta + 2 * i)) : 0;
    }
    return 0;
}

// A cmap of the characters a receipt prints (Latin, punctuation, currency,
// letterlike symbols), as one Windows Unicode subtable of format 6: one array
// from U+0020 to U+214F, a glyph (or 0) for each.  The PDF writer asks the
// face for every character of the plane when it embeds it; this table
// answers each with one subtraction and one comparison, where a format 4
// table of the same characters took a search among its segments.  Characters
// outside it are drawn by the next family of the print font.  Empty when the
// face has no Windows Unicode format 4 subtable.
QByteArray cmapCorto(const QByteArray &cmap)
{
    if (cmap.size() < 4)
        return {};
    qsizetype formato4 = -1;
    for (int k = 0, n = u16(cmap, 2); k < n && 4 + 8 * k + 8 <= cmap.size(); ++k) {
        const qsizetype r = 4 + 8 * k;
        const quint32 desde = u32(cmap, r + 4);
        if (u16(cmap, r) == 3 && u16(cmap, r + 2) == 1 && desde + 14 <= quint32(cmap.size()) && u16(cmap, desde) == 4)
            formato4 = desde;
    }
    if (formato4 < 0)
        return {};
    constexpr quint32 primero = 0x0020, ultimo = 0x214F;
    static const std::pair<quint32, quint32> rangos[] = {
        {primero, 0x024F}, {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2100, ultimo}};
    QByteArray glifos(2 * (ultimo - primero + 1), '\0');
    for (const auto &[a, b] : rangos) {
        for (quint32 c = a; c <= b; ++c) {
            const quint16 g = glifoFormato4(cmap, formato4, c);
            glifos[2 * (c - primero)] = char(g >> 8);
            glifos[2 * (c - primero) + 1] = char(g & 0xFF);
        }
    }
    QByteArray t;
    pon16(t, 0);  // version
    pon16(t, 1);  // one subtable: Windows, Unicode BMP, at offset 12
    pon16(t, 3);
    pon16(t, 1);
    pon32(t, 12);
    pon16(t, 6);
    pon16(t, quint16(10 + glifos.size()));
    pon16(t, 0);  // language
    pon16(t, quint16(primero));
    pon16(t, quint16(ultimo - primero + 1));
    return t + glifos;
}

}  // namespace

QByteArray FuenteSinInstrucciones(const QByteArray &ttf, const QString &familia, const QString &estilo)
{
    if (ttf.size() < 12 || u32(ttf, 0) != 0x00010000)
        return {};
    const int n = u16(ttf, 4);
    if (ttf.size() < 12 + 16 * n)
        return {};
    std::map<QByteArray, QByteArray> tablas;
    for (int k = 0; k < n; ++k) {
        const qsizetype r = 12 + 16 * k;
        const quint32 desde = u32(ttf, r + 8), longitud = u32(ttf, r + 12);
        if (quint64(desde) + longitud > quint64(ttf.size()))
            return {};
        tablas[ttf.mid(r, 4)] = ttf.mid(desde, longitud);
    }
    for (const char *requerida : {"head", "maxp", "loca", "glyf", "name"}) {
        if (!tablas.count(QByteArray(requerida)))
            return {};
    }
    QByteArray &head = tablas["head"];
    const QByteArray &maxp = tablas["maxp"];
    if (head.size() < 54 || maxp.size() < 6)
        return {};
    const bool locaLarga = u16(head, 50) == 1;
    const int glifos = u16(maxp, 4);
    const QByteArray &loca = tablas["loca"];
    const QByteArray &glyf = tablas["glyf"];
    if (loca.size() < (glifos + 1) * (locaLarga ? 4 : 2))
        return {};
    auto posicion = [&](int i) -> quint32 { return locaLarga ? u32(loca, 4 * i) : 2 * quint32(u16(loca, 2 * i)); };

    QByteArray nuevoGlyf, nuevaLoca, g;
    for (int i = 0; i < glifos; ++i) {
        const quint32 a = posicion(i), b = posicion(i + 1);
        if (b < a || b > quint32(glyf.size()))
            return {};
        pon32(nuevaLoca, quint32(nuevoGlyf.size()));
        if (!sinInstrucciones(glyf.mid(a, b - a), g))
            return {};
        nuevoGlyf += g;
        alinea4(nuevoGlyf);
    }
    pon32(nuevaLoca, quint32(nuevoGlyf.size()));
    tablas["glyf"] = nuevoGlyf;
    tablas["loca"] = nuevaLoca;
    escribe16(head, 50, 1);
    // The whole face's check sum is not checked by FreeType; zero it.
    escribe16(head, 8, 0);
    escribe16(head, 10, 0);
    for (const char *fuera : {"fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX"})
        tablas.erase(QByteArray(fuera));
    tablas["name"] = nombres(familia, estilo);
    if (tablas.count("cmap")) {
        if (QByteArray corto = cmapCorto(tablas["cmap"]); !corto.isEmpty())
            tablas["cmap"] = corto;
    }

    QByteArray salida;
    pon32(salida, 0x00010000);
    const auto cuantas = quint16(tablas.size());
    quint16 potencia = 1, log2 = 0;
    while (potencia * 2 <= cuantas) {
        potencia *= 2;
        ++log2;
    }
    pon16(salida, cuantas);
    pon16(salida, quint16(potencia * 16));
    pon16(salida, log2);
    pon16(salida, quint16(cuantas * 16 - potencia * 16));
    quint32 desde = 12 + 16 * quint32(cuantas);
    QByteArray datos;
    for (const auto &[etiqueta, tabla] : tablas) {
        salida += etiqueta;
        pon32(salida, sumaDeControl(tabla));
        pon32(salida, desde + quint32(datos.size()));
        pon32(salida, quint32(tabla.size()));
        datos += tabla;
        alinea4(datos);
    }
    return salida + datos;
}

QString FamiliaImpresionSinHinting()
{
    static QString familia;
    static std::once_flag una;
    std::call_once(una, [] {
        const QString nombre = QStringLiteral("Vexilo DejaVu Sans");
        const struct
        {
            const char *archivo;
            const char *estilo;
        } caras[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Regular"},
                     {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "Bold"}};
        for (const auto &c : caras) {
            QFile f(QString::fromLatin1(c.archivo));
            if (!f.open(QIODevice::ReadOnly))
                return;
            const QByteArray cara = FuenteSinInstrucciones(f.readAll(), nombre, QString::fromLatin1(c.estilo));
            if (cara.isEmpty() || QFontDatabase::addApplicationFontFromData(cara) < 0)
                return;
        }
        familia = nombre;
    });
    return familia;
}
