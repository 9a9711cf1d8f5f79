#pragma once
// An existing PDF for the " PDF " page: its first pages as pictures at a
// chosen resolution, and the whole document drawn onto a printer's pages.

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace Poppler {
class Document;
}

class DocumentoPdf
{
public:
    ~DocumentoPdf();
    DocumentoPdf(const DocumentoPdf &) = delete;
    DocumentoPdf &operator=(const DocumentoPdf &) = delete;

    // The file opened, or nullptr when it is not there, is no PDF, is
    // damaged beyond reading or asks for a password.
    static std::unique_ptr<DocumentoPdf> Abre(const QString &ruta);

    int paginas() const;

    // Page `numero` (from 1) at `dpi` dots per inch; a null image for a page
    // out of range or a resolution below 1.
    QImage Imagen(int numero, int dpi) const;

    // Draws pages `desde` to `hasta` (from 1, clamped to the document) one
    // per sheet onto `p`, whose device has `resolucion` dots per inch and
    // whose sheet is `hoja` in painter coordinates.  Each page keeps its own
    // size (no scaling), is turned a quarter when its orientation differs
    // from the sheet's, and is centred on the sheet.  Drawn as vectors: text
    // goes out as outlines.
    // `nuevaHoja` is called between pages; false from it stops.  Returns the
    // number of pages drawn.
    int Imprime(QPainter &p, const QRectF &hoja, double resolucion, int desde, int hasta,
                const std::function<bool()> &nuevaHoja) const;

private:
    explicit DocumentoPdf(std::unique_ptr<Poppler::Document> doc);
    std::unique_ptr<Poppler::Document> doc_;
};
