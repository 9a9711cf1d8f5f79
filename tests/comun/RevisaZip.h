#pragma once
// A structural check of a ZIP file, stricter than unzip or Python's zipfile:
// every entry's local header must agree with its central-directory record
// (name, flags, method, CRC, sizes), the ZIP64 extra field must appear in a
// local header only when the central record carries it too and the 32-bit
// fields say so, and names that are not ASCII must carry the UTF-8 flag.
// Excel and the .NET packaging classes reject files that break these rules.

#include <QString>
#include <QStringList>

namespace pruebas {

struct EntradaZip
{
    QByteArray nombre;
    quint16 banderas = 0;
    quint16 metodo = 0;
    bool zip64Local = false;
    bool zip64Central = false;
};

// The faults found, one sentence each (empty: the file is sound); `entradas`
// receives what was read.
QStringList RevisaZip(const QString &ruta, QList<EntradaZip> *entradas = nullptr);

}  // namespace pruebas
