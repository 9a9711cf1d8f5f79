#include "shell/TextoArchivo.h"

#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"

#include <QFile>
#include <QStringDecoder>

#include <QStringEncoder>

namespace {

bool EmpiezaCon(const QByteArray &bytes, const char *marca, qsizetype n)
{
    return bytes.size() >= n && bytes.startsWith(QByteArrayView(marca, n));
}

}  // namespace

QString DeWindows1252(const QByteArray &bytes)
{
    return QStringDecoder("windows-1252").decode(bytes);
}

std::optional<QByteArray> AWindows1252(const QString &texto)
{
    QStringEncoder cp1252("windows-1252");
    QByteArray bytes = cp1252.encode(texto);
    // The codec writes "?" for what the page lacks; such a text would come
    // back different.
    if (cp1252.hasError() || DeWindows1252(bytes) != texto)
        return std::nullopt;
    return bytes;
}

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
    return DeWindows1252(bytes);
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
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}
