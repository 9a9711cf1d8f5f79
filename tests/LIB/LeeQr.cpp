/*
 * Adds 100 white pixels on each side of a picture, saves it as a PNG in a temporary folder and
 * returns what zbarimg prints.
 */
#include "LeeQr.h"

#include "Utilidades.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

QString LeeQr(const QImage &img)
{
    QTemporaryDir dir;
    // Both images use four bytes per pixel, so that rows can be copied whole.
    const QImage origen = img.convertToFormat(QImage::Format_RGB32);
    QImage conBorde(origen.width() + 200, origen.height() + 200, QImage::Format_RGB32);
    conBorde.fill(Qt::white);
    for (int y = 0; y < origen.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(conBorde.scanLine(y + 100)) + 100, origen.constScanLine(y),
                    static_cast<size_t>(origen.width()) * sizeof(QRgb));
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    EXPECT_TRUE(conBorde.save(png));
    QString r = QString::fromUtf8(
        pruebas::Ejecuta(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}, {}, 60)
            .texto);
    // The closing newline belongs to zbarimg's output, not to the text.
    if (r.endsWith(QLatin1Char('\n')))
        r.chop(1);
    return r;
}
