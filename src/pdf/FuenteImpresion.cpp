#include "pdf/FuenteImpresion.h"

#include <QFile>
#include <QFontDatabase>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

quint16 u16(const QByteArray &b, qsizetype i)
{
    return quint16((quint8(b[i]) << 8) | quint8(b[i + 1]));
}

quint32 u32(const QByteArray &b, qsizetype i)
{
    return (quint32(u16(b, i)) << 16) | u16(b, i + 2);
}

void pon16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

void pon32(QByteArray &b, quint32 v)
{
    pon16(b, quint16(v >> 16));
    pon16(b, quint16(v & 0xFFFF));
}

void escribe16(QByteArray &b, qsizetype i, quint16 v)
{
    b[i] = char(v >> 8);
    b[i + 1] = char(v & 0xFF);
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
