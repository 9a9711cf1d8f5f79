// vexilo copiar: copies the files given into a folder without overwriting,
// as "Copiar" does.  vexilo zip: packs them into a ZIP archive, as "> Zip"
// (bare names) or "Zip+ Dir" (--con-carpetas) do.  Same code as the window.

#include "cli/Comandos.h"
#include "fileops/ComprimeZip.h"
#include "fileops/CopiaArchivos.h"

#include <QFileInfo>

#include <cstdio>

namespace {

void escribe(const QString &texto)
{
    const QByteArray b = texto.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

bool sigue(const AvanceArchivos &)
{
    return !Interrumpido;
}

// "[--con-carpetas] [--lista FILE] DESTINO ARCHIVO..."; the first word that
// is not an option is the destination.
int leeArgumentos(const QString &comando, const QStringList &argumentos, bool admiteCarpetas, bool &conCarpetas,
                  QString &destino, QStringList &rutas)
{
    bool hayDestino = false;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (admiteCarpetas && a == QLatin1String("--con-carpetas")) {
            conCarpetas = true;
        } else if (a == QLatin1String("--lista")) {
            if (i + 1 >= argumentos.size())
                return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO después de --lista"));
            if (!LeeListaDeRutas(argumentos[++i], rutas))
                return ErrorDeUso(comando, QStringLiteral("no se pudo leer la lista %1").arg(argumentos[i]));
        } else if (a.startsWith(QLatin1String("--"))) {
            return ErrorDeUso(comando, QStringLiteral("opción desconocida: %1").arg(a));
        } else if (!hayDestino) {
            destino = a;
            hayDestino = true;
        } else {
            rutas << a;
        }
    }
    if (!hayDestino)
        return ErrorDeUso(comando, QStringLiteral("falta el destino"));
    if (rutas.isEmpty())
        return ErrorDeUso(comando, QStringLiteral("falta ARCHIVO"));
    return 0;
}

int copiar(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("copiar");
    bool conCarpetas = false;
    QString destino;
    QStringList rutas;
    if (const int uso = leeArgumentos(nombre, argumentos, false, conCarpetas, destino, rutas))
        return uso;
    if (!QFileInfo(destino).isDir()) {
        Avisa(QStringLiteral("no existe el directorio %1").arg(destino));
        return 2;
    }
    const ResultadoCopia r = CopiaArchivos(rutas, destino, sigue);
    for (const QString &l : r.bitacora)
        escribe(l);
    for (const QString &a : r.avisos)
        Avisa(a);
    if (r.cancelado)
        return 130;
    escribe(TextoCopia(r));
    if (r.copiados == 0)
        return 2;
    return r.noCopiados == 0 ? 0 : 1;
}

int zip(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("zip");
    bool conCarpetas = false;
    QString salida;
    QStringList rutas;
    if (const int uso = leeArgumentos(nombre, argumentos, true, conCarpetas, salida, rutas))
        return uso;
    if (!ExtensionZipValida(salida)) {
        Avisa(TextoExtensionZip().trimmed());
        return 2;
    }
    const ResultadoZip r = ComprimeArchivos(rutas, salida, conCarpetas, sigue);
    for (const QString &l : r.bitacora)
        Avisa(l);
    if (r.cancelado)
        return 130;
    if (!r.ok) {
        Avisa(r.error);
        return 2;
    }
    escribe(TextoZip(r));
    return r.omitidos == 0 ? 0 : 1;
}

RegistroComando registroCopiar("copiar", "copiar [--lista ARCHIVO] DESTINO ARCHIVO...", &copiar);
RegistroComando registroZip("zip", "zip [--con-carpetas] [--lista ARCHIVO] SALIDA.zip ARCHIVO...", &zip);

}  // namespace
