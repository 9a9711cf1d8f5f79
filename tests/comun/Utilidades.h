#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pruebas {

// The project's source folder and build folder.
QString Fuente(const QString &relativa = QString());
QString Binarios(const QString &relativa = QString());

// ../shared beside the project (real corpus, reference stylesheets), or the
// empty text when it, or the part of it asked for, is not there: tests that
// need it skip.
QString Shared(const QString &relativa = QString());

// What a program run by Ejecuta left: exit status (-1 when it could not be
// started, was killed or ran out of time), standard output and error.
struct Salida
{
    int codigo = -1;
    QByteArray texto, errores;
};

// Runs `programa` with `argumentos`, feeding `entrada` to its standard input,
// and waits up to `segundos` for it.  posix_spawn, not QProcess: Qt starts
// the child sharing the parent's memory until exec, and the child's calls
// corrupt ThreadSanitizer's view of the parent's threads.
Salida Ejecuta(const QString &programa, const QStringList &argumentos, const QByteArray &entrada = QByteArray(),
               int segundos = 300);

// Runs tools/generador_cfdi.py with the given arguments; returns its standard
// output, or fails the current test when it exits with an error.
QByteArray Generador(const QStringList &argumentos);

// Writes bytes to a file, creating folders; fails the test on error.
void Escribe(const QString &ruta, const QByteArray &bytes);

// Runs the built `vexilo` CLI; returns the exit status and fills the outputs.
int Vexilo(const QStringList &argumentos, QByteArray *salida = nullptr, QByteArray *errores = nullptr,
           const QByteArray &entrada = QByteArray());

}  // namespace pruebas
