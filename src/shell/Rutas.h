#pragma once
// Where the program's files are.

#include <QString>
#include <QStringList>

// Folder of the executable, with its trailing separator.  Never shortened.
QString DirPrograma();

// The folders that may hold the data shipped with the program (catalogos/,
// imagenes/, xslt/), in the order they are tried, each with its trailing
// separator: beside the executable (the build folder), ../share/vexilo-xml/
// from the executable (an install to any prefix), the install path compiled
// in.  The environment variable VEXILO_DIR_DATOS, when set, is the only one.
QStringList CarpetasDatos();

// The first of CarpetasDatos() that holds all three data folders, or the
// empty text when none does.
QString DirDatos();

// Empty when DirDatos() found the data; otherwise the Spanish start-up error
// that names every folder tried, one per line.
QString ErrorDatos();

// A data file shipped with the program ("catalogos/TipoPercepcion.txt",
// "xslt/cadenaoriginal33.xslt", "imagenes/cfdv33.png") under DirDatos(), or
// beside the executable when no data folder was found.
QString RutaDatos(const QString &relativa);

// Folder of the settings files, with its trailing separator: the folder
// named by the environment variable VEXILO_DIR_CONFIGURACION when set (the
// tests give each run its own); beside the executable for a program run from
// its build tree (its data beside it); else the user's configuration folder,
// "Vexilo XML" in XDG_CONFIG_HOME or else in HOME/.config (created on
// demand).  With neither variable, the empty text: no settings file is read
// or written, and a warning says so once.  Every settings file is looked up
// and written there.
QString DirConfiguracion();

// The settings file `nombre` in DirConfiguracion(); empty when there is none.
QString RutaConfiguracion(const QString &nombre);
