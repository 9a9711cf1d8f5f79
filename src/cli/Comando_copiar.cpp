// vexilo copiar: copies the files given into a folder without overwriting,
// as "Copiar" does.  vexilo zip: packs them into a ZIP archive, as "> Zip"
// (bare names) or "Zip+ Dir" (--con-carpetas) do.  Same code as the window.

#include "cli/Comandos.h"
#include "fileops/ComprimeZip.h"
#include "fileops/CopiaArchivos.h"
#include "shell/RutaBytes.h"

#include <cstdio>

#include <sys/stat.h>

namespace {

void escribeLinea(const QString &texto)
{
    // The paths in it keep their bytes (RutaBytes.h).
    const QByteArray b = BytesDeRuta(texto) + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

// "[--con-carpetas] [--lista FILE] DESTINO ARCHIVO..."; the first word that
// is not an option is the destination.
std::optional<Desenlace> leeArgumentos(const QString &comando, const QStringList &argumentos, bool admiteCarpetas,
                                       bool &conCarpetas, QString &destino, QStringList &rutas)
{
    ReglasOpciones reglas{.fijos = 1};
    if (admiteCarpetas)
        reglas.banderas << QStringLiteral("--con-carpetas");
    OpcionesLeidas o;
    if (const auto fin = LeeOpciones(comando, argumentos, reglas, o))
        return fin;
    conCarpetas = o.tiene("--con-carpetas");
    destino = o.fijos.value(0);
    rutas = o.rutas;
    return std::nullopt;
}

Desenlace copiar(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("copiar");
    bool conCarpetas = false;
    QString destino;
    QStringList rutas;
    if (const auto fin = leeArgumentos(nombre, argumentos, false, conCarpetas, destino, rutas))
        return *fin;
    struct stat st
    {
    };
    if (::stat(BytesDeRuta(destino).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Avisa(QStringLiteral("no existe el directorio %1").arg(destino));
        return Desenlace::SinSalida();
    }
    const ResultadoCopia r = CopiaArchivos(rutas, destino, SinInterrupcion);
    for (const QString &l : r.bitacora)
        escribeLinea(l);
    for (const QString &a : r.avisos)
        Avisa(a);
    if (r.cancelado)
        return Desenlace::Interrupcion();
    escribeLinea(TextoCopia(r));
    // A file not copied is an input the run could not take.
    return Desenlace::DeEntradas(r.copiados + r.noCopiados, r.noCopiados);
}

Desenlace zip(const QStringList &argumentos)
{
    const QString nombre = QStringLiteral("zip");
    bool conCarpetas = false;
    QString salida;
    QStringList rutas;
    if (const auto fin = leeArgumentos(nombre, argumentos, true, conCarpetas, salida, rutas))
        return *fin;
    if (!ExtensionZipValida(salida)) {
        Avisa(TextoExtensionZip().trimmed());
        return Desenlace::DeUso();
    }
    const ResultadoZip r = ComprimeArchivos(rutas, salida, conCarpetas, SinInterrupcion);
    for (const QString &l : r.bitacora)
        Avisa(l);
    if (r.cancelado)
        return Desenlace::Interrupcion();
    if (!r.ok) {
        Avisa(r.error);
        return Desenlace::SinSalida();
    }
    escribeLinea(TextoZip(r));
    return Desenlace::DeEntradas(rutas.size(), r.omitidos);
}

RegistroComando registroCopiar("copiar", "copiar [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] DESTINO ARCHIVO...",
                               &copiar);
RegistroComando registroZip("zip",
                            "zip [--con-carpetas] [--lista ARCHIVO | --lista0 ARCHIVO] [-0] [--] SALIDA.zip ARCHIVO...",
                            &zip);

}  // namespace
