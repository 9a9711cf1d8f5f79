#pragma once
// The printable HTML page as a PDF file: Qt's rich-text engine lays the page
// out into pages of the paper size with 2 cm margins at scale 1, and each
// page is drawn onto its own PDF page.  Fonts go into the file as subsets,
// so the text can be searched and copied.

#include "shell/ArchivoSalida.h"
#include "shell/ErrorMotivo.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QString>

#include <stdexcept>

// A PDF that could not be written.  what() is the Spanish sentence for the
// user, naming the file.
class ErrorPdf : public ErrorMotivo
{
public:
    ErrorPdf(const QString &ruta, const QString &motivo);
};

struct PaginaPdf
{
    // Letter unless the window passes its default printer's paper.
    QPageSize tamano = QPageSize(QPageSize::Letter);
    double margenMm = 20;
    int resolucion = 1200;  // dots per inch of the PDF's drawing units
    QString titulo;         // the PDF's Title
    QString asunto;         // its subject (the XMP description), with the title
};

// Pictures the page refers to by its <img src>, already in memory (the QR of
// the document, the logo); any other src is read from the file it names.
using RecursosPdf = QHash<QString, QImage>;

// The page's HTML as a layout engine should take it: without the percentage
// widths of its cells (a browser shrinks them to fit; Qt's engine takes them
// literally and leaves the other columns a letter wide) and without the run
// of 34 blanks before "Percepciones" and "Deducciones", which widens their
// columns in a browser and only breaks the word in Qt.  The printed page and
// the window's view both draw it so; the saved and mailed HTML stays as written.
QString SinAnchosDeCelda(QString html);

// The most a picture of a page (the logo, the QR code) may measure on disk.
inline constexpr qint64 LimiteImagen = qint64(5) << 20;

// The picture in `ruta`, read by the program's input rule (a regular file
// of at most LimiteImagen bytes: a FIFO or device is refused at once).  A
// null image when it cannot be read, with the Spanish reason in `motivo`.
QImage LeeImagen(const QString &ruta, QString *motivo = nullptr);

// The page as PDF bytes.  Default font Verdana 8 (DejaVu Sans where Verdana
// is missing).  Percentage widths of cells are left to the layout (as a
// browser shrinks them).  Needs a QGuiApplication; may run on any thread.  A picture
// that cannot be read leaves its frame empty.
QByteArray HtmlAPdf(const QString &html, const PaginaPdf &pagina = {}, const RecursosPdf &recursos = {});

// The same written to `arch`, replacing any file there; throws ErrorPdf when
// it cannot be written (nothing is left at `arch` then).
void HTML_PDF(const QString &html, const QString &arch, const PaginaPdf &pagina = {}, const RecursosPdf &recursos = {});

// Number of pages the page would take.
int PaginasHtml(const QString &html, const PaginaPdf &pagina = {});

// Writes `bytes` to `arch` through a temporary file in the same folder, so a
// failed write never leaves half a file; an existing file is replaced only
// when it is a .pdf.  `regla` may ask never to replace (the name taken, or
// a refusal); its kind is always the PDF's.  The name written.  Throws ErrorPdf.
QString EscribeArchivoPdf(const QString &arch, const QByteArray &bytes, ReglaSalida regla = {});
