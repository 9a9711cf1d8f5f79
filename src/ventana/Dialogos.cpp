/*
 * Each box first looks at one shared answering function: when it is set, it gets the kind and the
 * text, and what it returns stands for the user's choice; otherwise a modal Qt dialog is run.
 * FijaContestador replaces that function for all of them, and an empty one brings the dialogs
 * back.
 */
#include "ventana/Dialogos.h"

#include "shell/ErrorMotivo.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace dialogos {

namespace {
Contestador &contestador()
{
    static Contestador c;
    return c;
}

// The texts keep the product's carriage returns as line breaks.
QString Lineas(QString texto)
{
    // The pair goes first: replacing single returns before it would turn "a\r\nb" into two line
    // breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}
}  // namespace

void FijaContestador(Contestador c)
{
    contestador() = std::move(c);
}

void Aviso(QWidget *padre, const QString &texto)
{
    if (contestador()) {
        contestador()(Tipo::Aviso, texto);
        return;
    }
    QMessageBox::information(padre, QStringLiteral("Vexilo XML"), Lineas(texto));
}

void Error(QWidget *padre, const QString &texto)
{
    if (contestador()) {
        contestador()(Tipo::Error, texto);
        return;
    }
    QMessageBox::critical(padre, QStringLiteral("Vexilo XML"), Lineas(texto));
}

bool Pregunta(QWidget *padre, const QString &texto)
{
    // Only the exact text "si" means yes; any other answer counts as no.
    if (contestador())
        return contestador()(Tipo::Pregunta, texto) == QLatin1String("si");
    return QMessageBox::question(padre, QStringLiteral("Vexilo XML"), Lineas(texto), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

QString Carpeta(QWidget *padre, const QString &titulo, const QString &inicial)
{
    if (contestador())
        return contestador()(Tipo::Carpeta, titulo);
    return QFileDialog::getExistingDirectory(padre, titulo, inicial);
}

QString GuardarArchivo(QWidget *padre, const QString &titulo, const QString &filtro, const QString &inicial)
{
    if (contestador())
        return contestador()(Tipo::GuardarArchivo, titulo);
    // QFileDialog asks before overwriting unless told otherwise.
    return QFileDialog::getSaveFileName(padre, titulo, inicial, filtro);
}

QString AbrirArchivo(QWidget *padre, const QString &titulo, const QString &filtro)
{
    if (contestador())
        return contestador()(Tipo::AbrirArchivo, titulo);
    return QFileDialog::getOpenFileName(padre, titulo, QString(), filtro);
}

bool Fuente(QWidget *padre, QFont &fuente)
{
    if (contestador()) {
        // The function gets the current font as text. An empty answer means cancelled and leaves
        // `fuente` alone; a text that cannot be read as a font also gives false.
        const QString r = contestador()(Tipo::Fuente, fuente.toString());
        return !r.isEmpty() && fuente.fromString(r);
    }
    bool ok = false;
    const QFont elegida = QFontDialog::getFont(&ok, fuente, padre);
    if (ok)
        fuente = elegida;
    return ok;
}

QString ConMotivo(const QString &titulo, const std::exception &e)
{
    QString motivo = MotivoError(e);
    // With no reason to add, the caption stands alone; the test also keeps motivo[0] from being
    // read on an empty text.
    if (motivo.isEmpty())
        return titulo;
    motivo[0] = motivo[0].toUpper();
    return titulo + QLatin1Char('\n') + motivo;
}

}  // namespace dialogos
