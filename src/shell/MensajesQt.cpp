/*
 * Puts a filter in front of the current Qt message handler that drops warnings starting with a
 * known platform note and passes the rest on.
 */
#include "shell/MensajesQt.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

namespace {

QtMessageHandler anterior = nullptr;

void Filtra(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensaje)
{
    if (tipo == QtWarningMsg && EsMensajeDePlataforma(mensaje.toUtf8().constData()))
        return;
    if (anterior)
        anterior(tipo, contexto, mensaje);
}

}  // namespace

bool EsMensajeDePlataforma(const char *mensaje)
{
    // The runtime folder is only used for sockets this program never opens.
    static const char *const notas[] = {
        "QStandardPaths: XDG_RUNTIME_DIR not set",
        "QStandardPaths: runtime directory",
        "QStandardPaths: wrong permissions on runtime directory",
        "QStandardPaths: wrong ownership on runtime directory",
    };
    // Only the beginning is compared, since Qt may append details such as a path.
    for (const char *n : notas)
        if (std::strncmp(mensaje, n, std::strlen(n)) == 0)
            return true;
    return false;
}

void FiltraMensajesPlataforma()
{
    // A second call would store Filtra as its own predecessor, and the next message passed on
    // would recurse without end.
    anterior = qInstallMessageHandler(Filtra);
}
