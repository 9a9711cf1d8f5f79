#pragma once
// Every message box, question and file dialog of the window goes through
// these functions, so that a test can answer them without a modal loop.

#include <QString>

#include <exception>
#include <functional>

class QFont;
class QWidget;

namespace dialogos {

enum class Tipo { Aviso, Error, Pregunta, Carpeta, GuardarArchivo, AbrirArchivo, Fuente };

// Information box.
void Aviso(QWidget *padre, const QString &texto);
// Error box; the window goes on afterwards.
void Error(QWidget *padre, const QString &texto);
// Yes/No confirmation; true for Yes.
bool Pregunta(QWidget *padre, const QString &texto);
// Folder chooser; the empty text when the user cancels.
QString Carpeta(QWidget *padre, const QString &titulo, const QString &inicial = QString());
// Save dialog that asks before overwriting; `filtro` in Qt's form
// ("Archivo HTML (*.html)").  The empty text when the user cancels.
QString GuardarArchivo(QWidget *padre, const QString &titulo, const QString &filtro,
                       const QString &inicial = QString());
QString AbrirArchivo(QWidget *padre, const QString &titulo, const QString &filtro);
// Font dialog starting at `fuente`; true with the chosen font in it.
bool Fuente(QWidget *padre, QFont &fuente);

// The text of a box about a failure: the caption as it stands and, on the
// next line, the error's reason as a sentence of its own (no path: the
// caption or the list already names the file).
QString ConMotivo(const QString &titulo, const std::exception &e);

// Test hook.  While set, no dialog is shown: the function receives the kind
// and the text (or title) and returns the answer: "si"/"no" for questions, a
// path (or "" for cancel) for file dialogs, QFont::toString() (or "") for the
// font dialog, anything for plain boxes.
using Contestador = std::function<QString(Tipo tipo, const QString &texto)>;
void FijaContestador(Contestador c);

}  // namespace dialogos
