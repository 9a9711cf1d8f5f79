#pragma once
// What a run of a `vexilo` command came to, and the one table that turns it
// into the exit status.  Commands return a Desenlace; the status is chosen
// by EstadoDeSalida alone, never from the text of a message.
//
//   0    everything was read and there is nothing to report
//   1    some input could not be read, or the command reports findings or
//        inputs it left out (the run went on with the rest)
//   2    usage error, nothing could be read, or an output could not be
//        written
//   128 + n  interrupted by signal n (130 for SIGINT)

#include <QtGlobal>

#include <csignal>

enum class Fallo {
    Ninguno,
    Uso,              // the arguments, the settings or the program's data do not allow the run
    NadaLegible,      // no input could be read
    SalidaNoEscrita,  // an output (file, folder, standard output) could not be written
};

struct Desenlace
{
    Fallo fallo = Fallo::Ninguno;
    qsizetype entradas = 0;    // inputs the run was given
    qsizetype ilegibles = 0;   // of them, those that could not be read whole
    qsizetype reportados = 0;  // findings, or inputs left out, that the command reports as such
    int senal = 0;             // the signal that interrupted the run; 0: none

    static Desenlace Hecho() { return {}; }
    static Desenlace DeUso() { return {.fallo = Fallo::Uso}; }
    static Desenlace SinSalida() { return {.fallo = Fallo::SalidaNoEscrita}; }
    static Desenlace NadaSeLeyo() { return {.fallo = Fallo::NadaLegible}; }
    // A run ended by an error it could not place (one that escaped the
    // command): something was left undone.
    static Desenlace Inacabado() { return {.ilegibles = 1}; }
    // Stopped by a signal; main() puts in the one it caught.
    static Desenlace Interrupcion(int senal = SIGINT) { return {.senal = senal}; }
    // A run over `entradas` inputs of which `ilegibles` could not be read:
    // every one unreadable is nothing readable.
    static Desenlace DeEntradas(qsizetype entradas, qsizetype ilegibles, qsizetype reportados = 0)
    {
        return {.entradas = entradas, .ilegibles = ilegibles, .reportados = reportados};
    }
    // One input, read or not.
    static Desenlace DeUna(bool leida, qsizetype reportados = 0) { return DeEntradas(1, leida ? 0 : 1, reportados); }
};

enum class EstadoSalida : int {
    Completo = 0,
    Incompleto = 1,
    Fallido = 2,
};

// The exit status of `d`.
int EstadoDeSalida(const Desenlace &d);
