#pragma once
// Sub-commands of `vexilo`.  Each lives in its own Comando_*.cpp and registers
// itself with a static RegistroComando; main() dispatches on the first word.
//
// Exit statuses: 0 all done; 1 done, but some file failed (the run went on);
// 2 usage error or nothing could be done; 130 interrupted (SIGINT).

#include <QString>
#include <QStringList>

#include <atomic>
#include <map>

using FuncionComando = int (*)(const QStringList &argumentos);

struct Comando
{
    QString uso;  // one line: "leer [--desglosar] ARCHIVO..."
    FuncionComando funcion = nullptr;
};

std::map<QString, Comando> &RegistroDeComandos();

struct RegistroComando
{
    RegistroComando(const char *nombre, const char *uso, FuncionComando f)
    {
        RegistroDeComandos()[QString::fromUtf8(nombre)] = Comando{QString::fromUtf8(uso), f};
    }
};

// Set by SIGINT; long commands poll it and return 130.
extern std::atomic_bool Interrumpido;

// "vexilo: mensaje" on standard error.
void Avisa(const QString &mensaje);
// Prints the usage of one command on standard error and returns 2.
int ErrorDeUso(const QString &comando, const QString &detalle = QString());
// Splits the arguments "[--desglosar] [--] ARCHIVO..." of `comando` ("--"
// ends the options, so a file may be named "--x").  Returns 0 when they
// parse, or the usage error's status (an unknown option or no file) after
// printing it.
int LeeDesglosarYArchivos(const QString &comando, const QStringList &argumentos, bool &desglosar,
                          QStringList &archivos);
// Reads the paths of a --lista FILE ("-" for standard input), one per line,
// or separated by NUL bytes (`separador` '\0', for names holding line
// breaks, as find -print0 writes them).  Names are taken as bytes
// (RutaBytes.h).  False with the Spanish reason in `error`.
bool LeeListaDeRutas(const QString &archivo, QStringList &rutas, char separador = '\n', QString *error = nullptr);
