/*
 * Checks the structure of a ZIP file held whole in memory. The search starts at the end of the
 * file for the end record, goes through the ZIP64 records when the short fields are full, and then
 * walks the central directory, comparing each record with the local header it points to. Reads
 * outside the file give 0, which matches no signature, so a truncated file shows up as a missing
 * record. Problems that hide the directory end the check at once, while those of single entries
 * are collected. The data is not decompressed, so the CRC values are compared with each other and
 * not with the contents.
 */
#include "RevisaZip.h"

#include <QFile>

#include <algorithm>

namespace pruebas {

namespace {

// Reads a little-endian number by going from the last byte to the first: the bytes 34 12 (hex)
// give 0x1234. The cast to quint8 keeps bytes from 0x80 up from being extended with their sign. A
// 0 can therefore mean a stored zero or a position outside the file.
quint64 lee(const QByteArray &b, qint64 pos, int bytes)
{
    if (pos < 0 || pos + bytes > b.size())
        return 0;
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[pos + i]);
    return v;
}

// hay is kept apart from valores because a field can be present and hold no complete value.
struct Zip64
{
    bool hay = false;
    QList<quint64> valores;  // in the order the field holds them
};

// Walks the blocks of an extra field, each made of a 2-byte id, a 2-byte size and its data. A
// ZIP64 block of size 28 gives three values, and its last 4 bytes are skipped. Every step moves at
// least 4 bytes, so blocks of size 0 cannot stall the loop.
Zip64 buscaZip64(const QByteArray &b, qint64 extra, qint64 largo)
{
    Zip64 z;
    for (qint64 p = extra; p + 4 <= extra + largo;) {
        const auto id = quint16(lee(b, p, 2));
        const auto tam = qint64(lee(b, p + 2, 2));
        if (id == 0x0001) {
            z.hay = true;
            for (qint64 k = 0; k + 8 <= tam; k += 8)
                z.valores << lee(b, p + 4 + k, 8);
        }
        p += 4 + tam;
    }
    return z;
}

}  // namespace

// Entries are appended to entradas without clearing it, and an early return leaves it untouched.
QStringList RevisaZip(const QString &ruta, QList<EntradaZip> *entradas)
{
    QStringList fallas;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("no se abre %1").arg(ruta)};
    const QByteArray b = f.readAll();
    // End of central directory: the last signature within the comment's reach.
    qint64 fin = -1;
    // The end record has 22 fixed bytes and a comment of up to 65535, so the search needs to go no
    // further back. Without a comment the first position tried is the right one. A file shorter
    // than 22 bytes never enters the loop.
    for (qint64 p = b.size() - 22; p >= 0 && p >= b.size() - 22 - 65535; --p) {
        if (lee(b, p, 4) == 0x06054b50) {
            fin = p;
            break;
        }
    }
    if (fin < 0)
        return {QStringLiteral("sin registro de fin del directorio central")};
    quint64 total = lee(b, fin + 10, 2);
    quint64 inicio = lee(b, fin + 16, 4);
    // Full fields mean that the real values are in the ZIP64 end record. Its locator takes the 20
    // bytes just before the ordinary end record and holds the position of the ZIP64 one.
    if (inicio == 0xFFFFFFFFu || total == 0xFFFF) {
        const qint64 localizador = fin - 20;
        if (lee(b, localizador, 4) != 0x07064b50)
            return {QStringLiteral("fin ZIP64 sin localizador")};
        const auto fin64 = qint64(lee(b, localizador + 8, 8));
        if (lee(b, fin64, 4) != 0x06064b50)
            return {QStringLiteral("registro de fin ZIP64 ausente")};
        total = lee(b, fin64 + 32, 8);
        inicio = lee(b, fin64 + 48, 8);
    }
    auto p = qint64(inicio);
    // A bad signature stops the walk, because the position of each record depends on the lengths
    // in the one before. An empty archive has a total of 0 and yields no faults.
    for (quint64 n = 0; n < total; ++n) {
        if (lee(b, p, 4) != 0x02014b50) {
            fallas << QStringLiteral("registro central %1 sin firma").arg(n);
            break;
        }
        EntradaZip e;
        e.banderas = quint16(lee(b, p + 8, 2));
        e.metodo = quint16(lee(b, p + 10, 2));
        const quint64 crc = lee(b, p + 16, 4);
        quint64 comprimido = lee(b, p + 20, 4), original = lee(b, p + 24, 4);
        const qint64 largoNombre = qint64(lee(b, p + 28, 2)), largoExtra = qint64(lee(b, p + 30, 2));
        const qint64 largoComentario = qint64(lee(b, p + 32, 2));
        quint64 desplazamiento = lee(b, p + 42, 4);
        e.nombre = b.mid(p + 46, largoNombre);
        const Zip64 central = buscaZip64(b, p + 46 + largoNombre, largoExtra);
        e.zip64Central = central.hay;
        const QString quien = QString::fromUtf8(e.nombre);
        {
            // Only the fields set to all ones are in the extra field, in this order.
            int k = 0;
            // k advances only when a full field takes a value. If original and desplazamiento are
            // full and comprimido is not, they take values 0 and 1. A value that is absent reads
            // as 0.
            if (original == 0xFFFFFFFFu)
                original = central.valores.value(k++);
            if (comprimido == 0xFFFFFFFFu)
                comprimido = central.valores.value(k++);
            if (desplazamiento == 0xFFFFFFFFu)
                desplazamiento = central.valores.value(k++);
            if (central.hay && k == 0)
                fallas << QStringLiteral("%1: campo ZIP64 central sin ningún valor lleno").arg(quien);
        }
        const bool ascii = std::all_of(e.nombre.begin(), e.nombre.end(), [](char c) { return quint8(c) < 0x80; });
        if (!ascii && !(e.banderas & 0x0800))
            fallas << QStringLiteral("%1: nombre no ASCII sin la bandera UTF-8").arg(quien);

        const auto l = qint64(desplazamiento);
        if (lee(b, l, 4) != 0x04034b50) {
            fallas << QStringLiteral("%1: encabezado local sin firma").arg(quien);
        } else {
            const auto banderasL = quint16(lee(b, l + 6, 2));
            const auto metodoL = quint16(lee(b, l + 8, 2));
            const quint64 crcL = lee(b, l + 14, 4);
            quint64 comprimidoL = lee(b, l + 18, 4), originalL = lee(b, l + 22, 4);
            const qint64 largoNombreL = qint64(lee(b, l + 26, 2)), largoExtraL = qint64(lee(b, l + 28, 2));
            const QByteArray nombreL = b.mid(l + 30, largoNombreL);
            const Zip64 local = buscaZip64(b, l + 30 + largoNombreL, largoExtraL);
            e.zip64Local = local.hay;
            if (nombreL != e.nombre)
                fallas << QStringLiteral("%1: el nombre local difiere").arg(quien);
            if (banderasL != e.banderas)
                fallas << QStringLiteral("%1: banderas local %2, central %3").arg(quien).arg(banderasL).arg(e.banderas);
            if (metodoL != e.metodo)
                fallas << QStringLiteral("%1: método local %2, central %3").arg(quien).arg(metodoL).arg(e.metodo);
            if (local.hay) {
                // The reverse case is not reported: a central field may be there only for the
                // offset, which a local header does not have.
                if (!central.hay)
                    fallas << QStringLiteral("%1: campo ZIP64 en el encabezado local y no en el central").arg(quien);
                if (originalL != 0xFFFFFFFFu || comprimidoL != 0xFFFFFFFFu)
                    fallas << QStringLiteral("%1: campo ZIP64 local con tamaños de 32 bits").arg(quien);
                // A local ZIP64 field holds both sizes, the original one first, so fixed positions
                // serve here instead of the counter used for the central record.
                originalL = local.valores.value(0);
                comprimidoL = local.valores.value(1);
            }
            if (!(banderasL & 0x0008)) {  // sizes not deferred to a data descriptor
                if (crcL != crc)
                    fallas << QStringLiteral("%1: CRC local y central difieren").arg(quien);
                if (originalL != original || comprimidoL != comprimido)
                    fallas << QStringLiteral("%1: tamaños local %2/%3, central %4/%5")
                                  .arg(quien)
                                  .arg(originalL)
                                  .arg(comprimidoL)
                                  .arg(original)
                                  .arg(comprimido);
            }
        }
        // The entry is added even when its local header was not found, and zip64Local is then
        // still false.
        if (entradas)
            entradas->append(e);
        // 46 is the fixed part of a central record. With a name of 5 bytes and no extra field or
        // comment, the next one starts 51 bytes on.
        p += 46 + largoNombre + largoExtra + largoComentario;
    }
    return fallas;
}

}  // namespace pruebas
