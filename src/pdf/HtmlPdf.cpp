#include "pdf/HtmlPdf.h"

#include "shell/ArchivoSalida.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <cmath>

ErrorPdf::ErrorPdf(const QString &ruta, const QString &motivo)
    : ErrorMotivo(ruta, motivo,
                  QStringLiteral("No se pudo escribir el PDF %1: %2").arg(QDir::toNativeSeparators(ruta), motivo))
{
}

namespace {

// Pictures come from the page's own list first; anything else is read as a
// plain local path (a logo chosen in the dialog), never fetched from elsewhere.
class DocumentoImpresion : public QTextDocument
{
public:
    explicit DocumentoImpresion(const RecursosPdf &recursos)
        : recursos_(recursos)
    {
    }

protected:
    QVariant loadResource(int tipo, const QUrl &nombre) override
    {
        if (tipo != QTextDocument::ImageResource)
            return QVariant();
        const QString texto = nombre.toString();
        const auto it = recursos_.constFind(texto);
        if (it != recursos_.constEnd())
            return *it;
        const QString ruta = nombre.isLocalFile() ? nombre.toLocalFile() : texto;
        if (ruta.isEmpty() || ruta.contains(QLatin1String("://")))
            return QVariant();
        QImage imagen;
        if (!imagen.load(ruta))
            return QVariant();
        return imagen;
    }

private:
    const RecursosPdf &recursos_;
};

QFont FuenteImpresion()
{
    QFont f;
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(8);
    // Outlines go into the PDF as they are; hinting for a 1200 dpi grid
    // only costs time.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The pages give cells of a six-column row 25 % or 20 % each.  A browser
// shrinks them to fit; Qt's engine takes them literally and leaves the other
// columns a letter wide.  Only the layout drops them: the HTML itself (what
// is saved and mailed) stays as written.
QString SinAnchosDeCelda(QString html)
{
    static const QRegularExpression anchoCelda(QStringLiteral("(<td\\b[^>]*?)\\s+width=\"?\\d+%\"?"),
                                               QRegularExpression::CaseInsensitiveOption);
    html.replace(anchoCelda, QStringLiteral("\\1"));
    return html;
}

// Lays the page out for `dispositivo`: its drawing area (the paper less the
// margins) is the page size, the root frame has no margin of its own.
void Prepara(QTextDocument &doc, const QString &html, QPdfWriter &dispositivo)
{
    doc.setDefaultFont(FuenteImpresion());
    doc.setUseDesignMetrics(true);
    doc.setUndoRedoEnabled(false);
    doc.documentLayout()->setPaintDevice(&dispositivo);
    // Page size and root margin before the text: the page is laid out once.
    const QRect area = dispositivo.pageLayout().paintRectPixels(dispositivo.resolution());
    doc.setPageSize(QSizeF(area.width(), area.height()));
    doc.setDocumentMargin(0);
    doc.setHtml(SinAnchosDeCelda(html));
    QTextFrameFormat raiz = doc.rootFrame()->frameFormat();
    if (raiz.margin() != 0 || raiz.padding() != 0 || raiz.border() != 0) {
        raiz.setMargin(0);
        raiz.setPadding(0);
        raiz.setBorder(0);
        doc.rootFrame()->setFrameFormat(raiz);
    }
}

void FijaPagina(QPdfWriter &w, const PaginaPdf &p)
{
    w.setResolution(p.resolucion);
    w.setPageLayout(QPageLayout(p.tamano, QPageLayout::Portrait,
                                QMarginsF(p.margenMm, p.margenMm, p.margenMm, p.margenMm), QPageLayout::Millimeter));
    w.setCreator(QStringLiteral("Vexilo XML Tolvek"));
    if (!p.titulo.isEmpty())
        w.setTitle(p.titulo);
}

}  // namespace

QByteArray HtmlAPdf(const QString &html, const PaginaPdf &pagina, const RecursosPdf &recursos)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        FijaPagina(writer, pagina);
        DocumentoImpresion doc(recursos);
        Prepara(doc, html, writer);

        const QSizeF tam = doc.pageSize();
        const int paginas = std::max(1, doc.pageCount());
        QPainter p(&writer);
        for (int i = 0; i < paginas; ++i) {
            if (i > 0)
                writer.newPage();
            p.save();
            // The painter's origin is the top-left corner inside the margins.
            const QRectF vista(0, i * tam.height(), tam.width(), tam.height());
            p.translate(0, -vista.top());
            p.setClipRect(vista);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = vista;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
        }
        p.end();
    }
    buffer.close();
    return bytes;
}

int PaginasHtml(const QString &html, const PaginaPdf &pagina)
{
    QBuffer nada;
    nada.open(QIODevice::WriteOnly);
    QPdfWriter writer(&nada);
    FijaPagina(writer, pagina);
    RecursosPdf sinRecursos;
    DocumentoImpresion doc(sinRecursos);
    Prepara(doc, html, writer);
    return std::max(1, doc.pageCount());
}

void EscribeArchivoPdf(const QString &arch, const QByteArray &bytes)
{
    // Through the program's one output routine: a link is written at its
    // target, a device or folder is refused, the old file stays until the
    // new one is complete.
    try {
        EscribeArchivo(arch, bytes);
    } catch (const ErrorSalida &e) {
        throw ErrorPdf(arch, e.motivo());
    }
}

void HTML_PDF(const QString &html, const QString &arch, const PaginaPdf &pagina, const RecursosPdf &recursos)
{
    EscribeArchivoPdf(arch, HtmlAPdf(html, pagina, recursos));
}
