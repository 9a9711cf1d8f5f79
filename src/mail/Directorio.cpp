#include "mail/Directorio.h"

#include "shell/ArchivoEntrada.h"
#include "shell/TextoArchivo.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

QStringList PartirCampos(const QString &linea)
{
    // The line ` AAA ,"x,y",,b` gives three fields: `AAA`, `"x,y"` with its quotes, and `b`.
    QStringList campos;
    const qsizetype n = linea.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (linea[i] == u' ' || linea[i] == u'\t'))
            ++i;
        QString campo;
        while (i < n && linea[i] != u',' && linea[i] != u'\r' && linea[i] != u'\n') {
            const QChar c = linea[i++];
            campo += c;
            if (c == u'"' || c == u'\'') {
                // A quoted stretch: commas inside do not end the field.
                while (i < n && linea[i] != c)
                    campo += linea[i++];
                if (i < n)
                    campo += linea[i++];
            }
        }
        // Blanks after a field are not part of it either: "RFC ,correo"
        // is the RFC.
        campo = campo.trimmed();
        // No field is ever empty, which is why an empty RFC matches no line in BuscaEmail.
        if (!campo.isEmpty())
            campos << campo;
        ++i;  // the comma or line end
    }
    return campos;
}

namespace {

// The most a mailing directory may measure: far past any payroll's.
constexpr qint64 LimiteDirectorio = qint64(10) << 20;

// Only a to z change case, as RFCs are compared.
QString MayusculasAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

}  // namespace

QString BuscaEmail(const QStringList &lineas, const QString &rfc)
{
    const QString buscado = MayusculasAscii(rfc);
    for (const QString &l : lineas) {
        const QString linea = l.trimmed();
        if (linea.isEmpty())
            continue;
        // Splitting comes before comparing because the RFC must equal the whole first field; a
        // line that merely begins with it does not count.
        const QStringList campos = PartirCampos(linea);
        if (campos.isEmpty() || MayusculasAscii(campos.first()) != buscado)
            continue;
        // A line of this RFC without an address (a note, a name typed in
        // its place) does not hide a later line that has one.
        const QString correo = campos.value(1);
        if (correo.indexOf(u'@') > 0)
            return correo;
    }
    return {};
}

bool LeeDirectorio(const QString &ruta, QStringList &lineas, CodificacionDirectorio &codificacion, QString *error)
{
    // By the program's input rule: a regular file of at most 10 MiB (a
    // FIFO, a device or a folder is refused at once, in Spanish).
    QByteArray bytes;
    try {
        bytes = LeeArchivoEntrada(ruta, LimiteDirectorio);
    } catch (const ErrorEntrada &e) {
        if (error)
            *error = QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, e.motivo());
        return false;
    }
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        codificacion = CodificacionDirectorio::Utf8Marca;
        texto = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        codificacion = CodificacionDirectorio::Utf16LE;
        texto = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        codificacion = CodificacionDirectorio::Utf16BE;
        texto = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        texto = utf8.decode(bytes);
        const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
        if (utf8.hasError()) {
            codificacion = CodificacionDirectorio::Ansi;
            texto = DeWindows1252(bytes);
        } else {
            // A plain-ASCII file is written back as the typed directory is.
            codificacion = ascii ? CodificacionDirectorio::Ansi : CodificacionDirectorio::Utf8;
        }
    }
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    lineas = texto.isEmpty() ? QStringList() : texto.split(u'\n');
    return true;
}

bool GuardaDirectorio(const QString &ruta, const QStringList &lineas, CodificacionDirectorio &codificacion,
                      QString *error)
{
    QString texto;
    for (const QString &l : lineas)
        texto += l + QStringLiteral("\r\n");
    QByteArray bytes;
    // Must come before the switch: when Windows-1252 cannot hold the text, the encoding changes
    // here and the switch then fills `bytes`. When it can, the Ansi case finds them ready.
    if (codificacion == CodificacionDirectorio::Ansi) {
        if (auto b = AWindows1252(texto))
            bytes = std::move(*b);
        else
            codificacion = CodificacionDirectorio::Utf8Marca;
    }
    switch (codificacion) {
    case CodificacionDirectorio::Ansi:
        break;
    case CodificacionDirectorio::Utf8:
        bytes = texto.toUtf8();
        break;
    case CodificacionDirectorio::Utf8Marca:
        bytes = QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8();
        break;
    case CodificacionDirectorio::Utf16LE:
        // The encoder writes no mark by default, so it is put in front by hand.
        bytes = QByteArrayLiteral("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(texto);
        break;
    case CodificacionDirectorio::Utf16BE:
        bytes = QByteArrayLiteral("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(texto);
        break;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit; if a step fails, the
    // old directory remains as it was.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, f.errorString());
        return false;
    }
    return true;
}
