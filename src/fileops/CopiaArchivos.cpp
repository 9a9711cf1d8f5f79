#include "fileops/CopiaArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Copies one file without ever replacing an existing target.  The empty text
// on success, the reason otherwise.
QString copiaUno(const QString &origen, const QString &destino)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return QStringLiteral("no se pudo leer: %1").arg(entrada.errorString());
    if (QFileInfo::exists(destino))
        return QStringLiteral("ya existe un archivo con ese nombre en el directorio");
    QFile salida(destino);
    // NewOnly: created here or not at all, even if another program writes
    // the same name between the check above and this line.
    if (!salida.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo::exists(destino) ? QStringLiteral("ya existe un archivo con ese nombre en el directorio")
                                          : QStringLiteral("no se pudo crear: %1").arg(salida.errorString());
    QByteArray bloque;
    bool ok = true;
    while (ok && !entrada.atEnd()) {
        bloque = entrada.read(1 << 16);
        if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError)
            ok = false;
        else
            ok = salida.write(bloque) == bloque.size();
    }
    const QString motivo =
        ok ? QString()
           : QStringLiteral("no se pudo copiar: %1")
                 .arg(entrada.error() != QFileDevice::NoError ? entrada.errorString() : salida.errorString());
    if (ok)
        ok = salida.flush();
    salida.close();
    if (!ok) {
        salida.remove();  // ours: it was created above
        return motivo.isEmpty() ? QStringLiteral("no se pudo copiar: %1").arg(salida.errorString()) : motivo;
    }
    // Like a copy made by the desktop, the copy keeps the file's date.
    if (salida.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        salida.setFileTime(QFileInfo(origen).lastModified(), QFileDevice::FileModificationTime);
        salida.close();
    }
    return {};
}

}  // namespace

ResultadoCopia CopiaArchivos(const QStringList &rutas, const QString &destino, const AlAvanzarArchivos &alAvanzar)
{
    ResultadoCopia r;
    r.destino = destino;
    const qint64 total = rutas.size();
    const qint64 paso = std::max<qint64>(1, total / 100);
    for (qint64 i = 0; i < total; ++i) {
        const QString &origen = rutas[i];
        const QString nombre = QFileInfo(origen).fileName();
        r.bitacora << QStringLiteral("Copiando: ") + QDir::toNativeSeparators(origen);
        const QString motivo = copiaUno(origen, QDir(destino).filePath(nombre));
        if (motivo.isEmpty()) {
            ++r.copiados;
        } else {
            ++r.noCopiados;
            r.avisos << QStringLiteral("%1: %2").arg(origen, motivo);
        }
        if (alAvanzar && ((i + 1) % paso == 0 || i + 1 == total) && !alAvanzar(AvanceArchivos{i + 1, total})) {
            r.cancelado = true;
            break;
        }
    }
    return r;
}

QString TextoCopia(const ResultadoCopia &r)
{
    QString texto = QStringLiteral("Se copiaron %1 archivos al directorio:\n%2")
                        .arg(r.copiados)
                        .arg(QDir::toNativeSeparators(r.destino));
    if (r.noCopiados > 0)
        texto += QStringLiteral("\nNo se copiaron %1 archivos: ya había uno con ese nombre o no se pudo leer.")
                     .arg(r.noCopiados);
    return texto;
}
