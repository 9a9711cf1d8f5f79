#include "shell/TextoArchivo.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

namespace {

// Bytes 0x80-0x9F of Windows-1252; the rest of the page is Latin-1.  Used only
// when the ICU codec is missing from the Qt build.  The five holes of the
// page (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their C1 control values, as
// Windows itself does.
constexpr std::array<char16_t, 32> kCp1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodificaCp1252(const QByteArray &bytes)
{
    QStringDecoder icu("windows-1252");
    if (icu.isValid())
        return icu.decode(bytes);
    QString s;
    s.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        s.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252Alto[b - 0x80]) : QChar(b));
    }
    return s;
}

bool EmpiezaCon(const QByteArray &bytes, const char *marca, qsizetype n)
{
    return bytes.size() >= n && bytes.startsWith(QByteArrayView(marca, n));
}

}  // namespace

QString DecodificaTexto(const QByteArray &bytes)
{
    if (EmpiezaCon(bytes, "\xEF\xBB\xBF", 3))
        return QStringDecoder(QStringDecoder::Utf8).decode(bytes.mid(3));
    if (EmpiezaCon(bytes, "\xFF\xFE", 2))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (EmpiezaCon(bytes, "\xFE\xFF", 2))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));

    // Files edited on Windows without a mark are in the ANSI code page; a
    // Windows-1252 text with any accent is almost never valid UTF-8, so
    // trying UTF-8 first tells the two apart.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return DecodificaCp1252(bytes);
}

QByteArray CodificaTexto(const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() >= 0x80)
            return QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8();
    }
    return texto.toLatin1();
}

bool LeeLineas(const QString &ruta, QStringList &lineas, QString *error)
{
    QByteArray bytes;
    try {
        bytes = LeeArchivoEntrada(ruta);
    } catch (const ErrorEntrada &e) {
        if (error)
            *error = QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, e.motivo());
        return false;
    }

    const QString texto = DecodificaTexto(bytes);
    QStringList resultado;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        resultado.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    // A final line without its terminator still counts; a terminator at the
    // very end does not start an empty line.
    if (inicio < n)
        resultado.append(texto.mid(inicio));
    lineas = std::move(resultado);
    return true;
}

bool EscribeLineas(const QString &ruta, const QStringList &lineas, QString *error)
{
    QString texto;
    for (const QString &l : lineas) {
        texto += l;
        texto += QStringLiteral("\r\n");
    }
    const QByteArray bytes = CodificaTexto(texto);

    // Written aside and renamed over the old file, so a full disk or a crash
    // never leaves the settings half-written.
    try {
        EscribeArchivo(ruta, bytes);
    } catch (const ErrorSalida &e) {
        if (error)
            *error = e.motivo();
        return false;
    }
    return true;
}
