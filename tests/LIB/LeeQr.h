#pragma once

#include <QImage>
#include <QString>

// Reads a QR picture back with zbarimg; a border of white is added first,
// since the symbol is drawn without the quiet zone zbarimg wants.
QString LeeQr(const QImage &img);
