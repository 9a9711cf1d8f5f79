#pragma once
// Where the program's files are.

#include <QString>

// Folder of the executable, with its trailing separator.  Never shortened.
QString DirPrograma();

// A data file shipped with the program ("catalogos/TipoPercepcion.txt",
// "xslt/cadenaoriginal33.xslt", "imagenes/cfdv33.png"): beside the
// executable if it is there, else in the installed data folder.  Returns the
// path beside the executable when neither exists.
QString RutaDatos(const QString &relativa);

// Folder of the settings files: the folder named by the environment variable
// VEXILO_DIR_CONFIGURACION when set (the tests give each run its own), else
// beside the executable when that folder is writable, else the user's
// configuration folder (created on demand).
// Both settings files are looked up and written there.
QString DirConfiguracion();
