#include "pdf/VistaPdf.h"

#include <QPainter>

#include <poppler-qt6.h>

#include <algorithm>

DocumentoPdf::DocumentoPdf(std::unique_ptr<Poppler::Document> doc)
    : doc_(std::move(doc))
{
}

DocumentoPdf::~DocumentoPdf() = default;

std::unique_ptr<DocumentoPdf> DocumentoPdf::Abre(const QString &ruta)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(ruta);
    if (!doc || doc->isLocked() || doc->numPages() < 1)
        return nullptr;
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    return std::unique_ptr<DocumentoPdf>(new DocumentoPdf(std::move(doc)));
}

int DocumentoPdf::paginas() const
{
    return doc_->numPages();
}

QImage DocumentoPdf::Imagen(int numero, int dpi) const
{
    if (numero < 1 || numero > doc_->numPages() || dpi < 1)
        return {};
    std::unique_ptr<Poppler::Page> pagina = doc_->page(numero - 1);
    if (!pagina)
        return {};
    doc_->setRenderBackend(Poppler::Document::SplashBackend);
    return pagina->renderToImage(dpi, dpi);
}

int DocumentoPdf::Imprime(QPainter &p, const QRectF &hoja, double resolucion, int desde, int hasta,
                          const std::function<bool()> &nuevaHoja) const
{
    desde = std::max(desde, 1);
    hasta = std::min(hasta, doc_->numPages());
    // The painter backend draws text as text: the printout stays searchable
    // when the printer is a PDF file.
    doc_->setRenderBackend(Poppler::Document::QPainterBackend);
    int impresas = 0;
    for (int n = desde; n <= hasta; ++n) {
        if (impresas > 0 && nuevaHoja && !nuevaHoja())
            break;
        std::unique_ptr<Poppler::Page> pagina = doc_->page(n - 1);
        if (!pagina)
            continue;
        const QSizeF puntos = pagina->pageSizeF();  // 1/72 inch
        const QSizeF tam(puntos.width() * resolucion / 72.0, puntos.height() * resolucion / 72.0);
        const bool girar = (tam.width() > tam.height()) != (hoja.width() > hoja.height());
        const QSizeF ocupa = girar ? tam.transposed() : tam;
        const QPointF esquina = hoja.center() - QPointF(ocupa.width() / 2, ocupa.height() / 2);
        p.save();
        // Poppler replaces the painter's world transform with its own; the
        // place on the sheet goes into the view transform, which it keeps,
        // and the quarter turn is its own.
        const QRect vista = p.viewport();
        p.setViewport(vista.translated(esquina.toPoint()));
        pagina->renderToPainter(&p, resolucion, resolucion, -1, -1, -1, -1,
                                girar ? Poppler::Page::Rotate90 : Poppler::Page::Rotate0);
        p.restore();
        ++impresas;
    }
    return impresas;
}
