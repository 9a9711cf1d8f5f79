/*
 * Gives the tests their fixed paths and a way to run child programs. Paths hang from two folders
 * set at build time, and Shared adds an optional third beside the source folder. Ejecuta does the
 * process work over three pipes and one poll loop; Generador and Vexilo are thin callers that
 * choose the program and pass on its output. Nothing is kept between calls, but Ejecuta changes
 * the process's SIGPIPE handling while its loop runs.
 */
#include "Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace pruebas {

QString Fuente(const QString &relativa)
{
    return QDir(QStringLiteral(VEXILO_FUENTE)).filePath(relativa);
}

QString Binarios(const QString &relativa)
{
    return QDir(QStringLiteral(VEXILO_BINARIOS)).filePath(relativa);
}

QString Shared(const QString &relativa)
{
    const QString raiz = QDir::cleanPath(Fuente(QStringLiteral("../shared")));
    const QString ruta = QDir(raiz).filePath(relativa);
    // A copy without the part asked for counts as none.
    if (!QFileInfo(raiz).isDir() || !QFileInfo::exists(ruta))
        return {};
    return ruta;
}

Salida Ejecuta(const QString &programa, const QStringList &argumentos, const QByteArray &entrada, int segundos)
{
    Salida s;
    int aHijo[2], deSalida[2], deErrores[2];
    // On failure each step closes the pipes opened so far and returns s untouched, so codigo is
    // still -1.
    if (pipe2(aHijo, O_CLOEXEC) != 0)
        return s;
    if (pipe2(deSalida, O_CLOEXEC) != 0) {
        close(aHijo[0]);
        close(aHijo[1]);
        return s;
    }
    if (pipe2(deErrores, O_CLOEXEC) != 0) {
        for (int f : {aHijo[0], aHijo[1], deSalida[0], deSalida[1]})
            close(f);
        return s;
    }
    // dup2 copies do not inherit O_CLOEXEC: the child keeps 0, 1 and 2, while the original pipe
    // ends close at exec.
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, aHijo[0], 0);
    posix_spawn_file_actions_adddup2(&acciones, deSalida[1], 1);
    posix_spawn_file_actions_adddup2(&acciones, deErrores[1], 2);

    std::vector<std::string> textos{programa.toStdString()};
    for (const QString &a : argumentos)
        textos.push_back(a.toStdString());
    // argv points into the strings of textos, so textos must be complete first; a later push_back
    // could move them.
    std::vector<char *> argv;
    for (std::string &t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int r = posix_spawnp(&pid, textos[0].c_str(), &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    // The parent must drop the child's ends: while it held a write end itself, reading the outputs
    // would never reach end of file.
    for (int f : {aHijo[0], deSalida[1], deErrores[1]})
        close(f);
    if (r != 0) {
        for (int f : {aHijo[1], deSalida[0], deErrores[0]})
            close(f);
        return s;
    }

    // Write and read at once: a child that fills a pipe while we still write
    // its input would otherwise wait for us as we wait for it.
    int escribe = aHijo[1];
    qsizetype escrito = 0;
    // With no input the pipe is closed at once, so a child that reads standard input sees its end
    // instead of waiting.
    if (entrada.isEmpty()) {
        close(escribe);
        escribe = -1;
    }
    struct sigaction antes
    {
    };
    struct sigaction ignora
    {
    };
    // Writing to a child that has already closed its input then fails with EPIPE instead of
    // killing the test process.
    ignora.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignora, &antes);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    bool aTiempo = true;
    // abiertos counts the output pipes still open. A finished descriptor becomes -1, which poll
    // skips, so the array keeps its three places.
    for (int abiertos = 2; abiertos > 0 || escribe >= 0;) {
        pollfd f[3] = {{deSalida[0], POLLIN, 0}, {deErrores[0], POLLIN, 0}, {escribe, POLLOUT, 0}};
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        if (resta.count() <= 0) {
            aTiempo = false;
            break;
        }
        if (poll(f, 3, int(resta.count())) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (f[i].fd < 0 || !(f[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char bloque[65536];
            const ssize_t n = read(f[i].fd, bloque, sizeof bloque);
            if (n > 0) {
                (i == 0 ? s.texto : s.errores).append(bloque, n);
            } else if (n == 0 || errno != EINTR) {
                // Zero bytes is end of file; an error other than EINTR ends this pipe too.
                close(f[i].fd);
                (i == 0 ? deSalida[0] : deErrores[0]) = -1;
                --abiertos;
            }
        }
        if (escribe >= 0 && (f[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(escribe, entrada.constData() + escrito, size_t(entrada.size() - escrito));
            if (n > 0)
                escrito += n;
            // Closing after the last byte tells the child its input is over; a failed write gives
            // up on the rest.
            if ((n < 0 && errno != EINTR) || escrito == entrada.size()) {
                close(escribe);
                escribe = -1;
            }
        }
    }
    sigaction(SIGPIPE, &antes, nullptr);
    for (int f : {escribe, deSalida[0], deErrores[0]})
        if (f >= 0)
            close(f);
    if (!aTiempo)
        kill(pid, SIGKILL);
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status, so codigo stays -1.
    if (aTiempo && WIFEXITED(estado))
        s.codigo = WEXITSTATUS(estado);
    return s;
}

QByteArray Generador(const QStringList &argumentos)
{
    const Salida s = Ejecuta(QStringLiteral(VEXILO_PYTHON),
                             QStringList{Fuente(QStringLiteral("tools/generador_cfdi.py"))} + argumentos);
    // EXPECT does not stop the test, so the caller still gets whatever was printed, perhaps
    // nothing.
    EXPECT_EQ(s.codigo, 0) << s.errores.constData();
    return s.texto;
}

void Escribe(const QString &ruta, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    // ASSERT returns from this function alone; the calling test goes on with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int Vexilo(const QStringList &argumentos, QByteArray *salida, QByteArray *errores, const QByteArray &entrada)
{
    Salida s = Ejecuta(Binarios(QStringLiteral("vexilo")), argumentos, entrada);
    if (salida)
        *salida = std::move(s.texto);
    if (errores)
        *errores = std::move(s.errores);
    return s.codigo;
}

}  // namespace pruebas
