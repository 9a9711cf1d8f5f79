#pragma once
// Sub-commands of `vexilo`.  Each lives in its own Comando_*.cpp and registers
// itself with a static RegistroComando; main() dispatches on the first word.
//
// Each returns what its run came to; the exit status is chosen from that in
// one place (Desenlace.h).

#include "cli/Desenlace.h"
#include "shell/ArchivoSalida.h"
#include "shell/Avance.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <optional>

using FuncionComando = Desenlace (*)(const QStringList &argumentos);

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

// Set by SIGINT, SIGTERM and SIGHUP; long commands poll it and return
// Desenlace::Interrupcion() (the status becomes 128 + the signal).
extern std::atomic_bool Interrumpido;

// The progress callback of a long command: it goes on until a signal came.
bool SinInterrupcion(const Avance &);
// Writes `b` to standard output; false when not all of it could be.
bool EscribeSalida(const QByteArray &b);

// "vexilo: mensaje" on standard error.
void Avisa(const QString &mensaje);
// Prints the usage of one command on standard error; a usage error.
Desenlace ErrorDeUso(const QString &comando, const QString &detalle = QString());
// The options every command over files shares, read in one place:
//
//   --lista ARCHIVO    the paths one a line ("-" for standard input); lines
//                      of blanks are skipped
//   --lista0 ARCHIVO   the paths separated by NUL bytes (find -print0)
//   -0                 every --lista is NUL-separated too
//   --                 ends the options: what follows is a file, "--x" too
//
// (--help is answered before the command runs.)  Files and lists count in
// the order given.  A list that names no file, with no file given beside it,
// is an empty run: a notice on standard error and status 0.
struct ReglasOpciones
{
    QStringList banderas = {};  // the command's own options without a value
    QStringList conValor = {};  // the command's own options followed by a value
    int fijos = 0;              // leading words that are not files (copiar's DESTINO)
    bool listas = true;         // takes files and lists; false: `fijos` words alone
    // An empty list runs the command on no file (tabla's empty table)
    // instead of ending it.
    bool correSinArchivos = false;
    // Own options that let the command run with no file at all (auditar
    // --reglas); files and lists given beside them are still read.
    QStringList sinArchivos = {};
};

struct OpcionesLeidas
{
    QStringList banderas;                // own options given
    std::map<QString, QString> valores;  // own options with their values (the last one given)
    QStringList fijos;                   // the leading words, as many as given up to ReglasOpciones::fijos
    QStringList rutas;                   // the files, lists read in place
    QStringList listas;                  // the lists read (files, not standard input)

    // Every file the run reads: the files and the lists.
    QStringList entradas() const { return rutas + listas; }

    bool tiene(const char *bandera) const { return banderas.contains(QLatin1String(bandera)); }
    QString valor(const char *opcion) const;
};

// Reads `argumentos` of `comando` by `reglas`.  Nothing when the command is
// to run; otherwise how it ends, after the message: a usage error (an
// unknown option, a value or the files missing), nothing readable (a list
// that cannot be read), or done (an empty list).
std::optional<Desenlace> LeeOpciones(const QString &comando, const QStringList &argumentos,
                                     const ReglasOpciones &reglas, OpcionesLeidas &leidas);

// "[--desglosar] [--] ARCHIVO..." with the shared options, for the commands
// that take nothing else.
std::optional<Desenlace> LeeDesglosarYArchivos(const QString &comando, const QStringList &argumentos, bool &desglosar,
                                               QStringList &archivos);
// The file a command is to write, checked before the run: one of
// `entradas`, or an existing file that is not of the kind written, is
// refused with its reason (an output not written, nothing written).
std::optional<Desenlace> RevisaDestino(const QString &destino, TipoSalida tipo, const QStringList &entradas);

// Reads the paths of a --lista FILE ("-" for standard input), one per line
// (a line of blanks names no file), or separated by NUL bytes (`separador`
// '\0', for names holding line breaks, as find -print0 writes them).  Names
// are taken as bytes (RutaBytes.h).  False with the Spanish reason in `error`.
bool LeeListaDeRutas(const QString &archivo, QStringList &rutas, char separador = '\n', QString *error = nullptr);
