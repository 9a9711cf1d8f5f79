#include "pdf/HtmlPdf.h"

#include "pdf/FuenteImpresion.h"
#include "shell/ArchivoEntrada.h"
#include "shell/ArchivoSalida.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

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
        const QImage imagen = LeeImagen(ruta);
        if (imagen.isNull()) {
            // Never "no picture": Qt would then open the path itself, and a
            // FIFO named there would hang the page.  Nothing is drawn.
            QImage nada(1, 1, QImage::Format_ARGB32);
            nada.fill(Qt::transparent);
            return nada;
        }
        return imagen;
    }

private:
    const RecursosPdf &recursos_;
};

// Pictures of the page, drawn as Qt draws them, but for a QR symbol given as
// its modules (an image carrying the texts "lado" and "modulo"): each dark
// module is a filled square of the picture's geometry, one path for all.
// Sharp at any zoom, and a few hundred bytes of page where the picture was
// an image of 1.4 million pixels to convert and compress.
class ImagenesImpresion : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    ImagenesImpresion(QTextObjectInterface *deQt, QObject *padre)
        : QObject(padre)
        , deQt_(deQt)
    {
    }

    QSizeF intrinsicSize(QTextDocument *doc, int pos, const QTextFormat &formato) override
    {
        return deQt_->intrinsicSize(doc, pos, formato);
    }

    void drawObject(QPainter *p, const QRectF &caja, QTextDocument *doc, int pos, const QTextFormat &formato) override
    {
        const QImage imagen =
            doc->resource(QTextDocument::ImageResource, QUrl(formato.toImageFormat().name())).value<QImage>();
        const int lado = imagen.text(QStringLiteral("lado")).toInt();
        const int modulo = imagen.text(QStringLiteral("modulo")).toInt();
        if (imagen.isNull() || lado <= 0 || modulo <= 0) {
            deQt_->drawObject(p, caja, doc, pos, formato);
            return;
        }
        const qreal ancho = caja.width() * modulo / lado, alto = caja.height() * modulo / lado;
        // One rectangle per run of dark modules in a row, grown down over the
        // rows below that have the same run; all of them one filled path of
        // "re" operators, a few kilobytes of page.
        struct Tramo
        {
            int desde, hasta;
            qsizetype rectangulo;
        };
        QList<QRectF> oscuros;
        QList<Tramo> arriba, aqui;  // the runs of the row above and of this one
        for (int y = 0; y < imagen.height(); ++y) {
            aqui.clear();
            qsizetype k = 0;
            for (int x = 0; x < imagen.width();) {
                if (imagen.pixelIndex(x, y) != 1) {
                    ++x;
                    continue;
                }
                const int desde = x;
                while (x < imagen.width() && imagen.pixelIndex(x, y) == 1)
                    ++x;
                while (k < arriba.size() && arriba.at(k).desde < desde)
                    ++k;
                if (k < arriba.size() && arriba.at(k).desde == desde && arriba.at(k).hasta == x) {
                    oscuros[arriba.at(k).rectangulo].setBottom(caja.top() + (y + 1) * alto);
                    aqui.append(arriba.at(k));
                } else {
                    aqui.append({desde, x, oscuros.size()});
                    oscuros.append(
                        QRectF(caja.left() + desde * ancho, caja.top() + y * alto, (x - desde) * ancho, alto));
                }
            }
            std::swap(arriba, aqui);
        }
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        p->drawRects(oscuros.constData(), int(oscuros.size()));
        p->restore();
    }

private:
    QTextObjectInterface *deQt_;
};

QFont FuenteImpresion()
{
    QFont f;
    QStringList familias{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    if (const QString sinHinting = FamiliaImpresionSinHinting(); !sinHinting.isEmpty())
        familias.insert(1, sinHinting);
    f.setFamilies(familias);
    f.setPointSize(8);
    // Outlines go into the PDF as they are; hinting for a 1200 dpi grid
    // only costs time.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing makes the shaper leave ligatures out, so the text
    // layer reads "Certificado" and "oficina" letter by letter; 1/64 of a
    // device pixel (at 1200 dpi) moves nothing that can be seen.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return f;
}

}  // namespace

// The pages give cells of a six-column row 25 % or 20 % each.  A browser
// shrinks them to fit; Qt's engine takes them literally and leaves the other
// columns a letter wide.  Only the layout drops them: the HTML itself (what
// is saved and mailed) stays as written.
QString SinAnchosDeCelda(QString html)
{
    static const QRegularExpression anchoCelda(QStringLiteral("(<td\\b[^>]*?)\\s+width=\"?\\d+%\"?"),
                                               QRegularExpression::CaseInsensitiveOption);
    html.replace(anchoCelda, QStringLiteral("\\1"));
    // The run of 34 blanks before "Percepciones" and "Deducciones" widens
    // their columns on screen; with the fixed columns below it would only
    // break the word.
    static const QRegularExpression relleno(QStringLiteral("(?:&nbsp;){34}"));
    html.replace(relleno, QString());
    return html;
}

namespace {

// Fixed shares of the six columns, the same on every page of a batch: the
// labels (perception, deduction, concept description) get the room of the
// SAT type names, the amounts what "999,999,999.99" takes in bold.  Given as
// fixed lengths (in the layout's CSS pixels) of the column `ancho` device
// pixels wide, as Qt's percentages of a column give way to the widest word
// of its neighbours; so they are set again whenever the width changes.
void FijaColumnas(QTextDocument &doc, qreal ancho, qreal puntoDispositivo)
{
    QTextFrame *raiz = doc.rootFrame();
    for (auto it = raiz->begin(); !it.atEnd(); ++it) {
        auto *tabla = qobject_cast<QTextTable *>(it.currentFrame());
        if (!tabla || tabla->columns() != 6)
            continue;
        // The title is the last cell of the first row, or of the second
        // under a logo (a row of one cell across the six columns).
        int filaTitulo = 0;
        if (tabla->rows() > 1 && tabla->cellAt(0, 0).columnSpan() == 6)
            filaTitulo = 1;
        const QTextTableCell titulo = tabla->cellAt(filaTitulo, 5);
        const QString textoTitulo = titulo.firstCursorPosition().block().text();
        // The invoice's concept table, the payment receipt's and the payroll receipt's.
        static const int recibo[6] = {25, 14, 14, 19, 14, 14};
        static const int conceptos[6] = {11, 14, 9, 38, 14, 14};
        static const int pagos[6] = {31, 13, 10, 14, 16, 16};
        const bool pago = textoTitulo.contains(QLatin1String("DE PAGO"));
        const int *partes = textoTitulo.contains(QLatin1String("FACTURA")) ? conceptos : pago ? pagos : recibo;
        QTextTableFormat f = tabla->format();
        const qreal porcentaje = f.width().type() == QTextLength::PercentageLength ? f.width().rawValue() / 100.0 : 1.0;
        // What the cells themselves take: spacing between them, padding inside.
        const qreal ocupado = (7 * f.cellSpacing() + 12 * f.cellPadding() + 2 * f.border()) * puntoDispositivo;
        const qreal util = std::max<qreal>(0, ancho * porcentaje - ocupado) * 0.96;
        QList<QTextLength> anchos;
        for (int i = 0; i < 6; ++i)
            anchos << QTextLength(QTextLength::FixedLength, util * partes[i] / 100.0 / puntoDispositivo);
        f.setColumnWidthConstraints(anchos);
        tabla->setFormat(f);
        // The title ("RECIBO DE NOMINA") stays on one line: the room it
        // takes is the same on every page.  The payment receipt's longer
        // title takes two.
        if (pago)
            continue;
        QTextCursor celda = titulo.firstCursorPosition();
        celda.setPosition(titulo.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextBlockFormat enUnaLinea;
        enUnaLinea.setNonBreakableLines(true);
        celda.mergeBlockFormat(enUnaLinea);
    }
}

// Lays the page out for `dispositivo` in one tall column of `ancho` device
// pixels (no pages: the breaks are chosen afterwards); the root frame has no
// margin of its own.  The text, the root frame and the column widths are all
// in place before the page is laid out, so Qt lays it out once.  (Inside an
// edit block the tables of a text just set are not yet frames of the
// document, so the widths cannot be fixed there.)
void Prepara(QTextDocument &doc, const QString &html, QPdfWriter &dispositivo, qreal ancho)
{
    doc.setDefaultFont(FuenteImpresion());
    doc.setUseDesignMetrics(true);
    doc.setUndoRedoEnabled(false);
    doc.setDocumentMargin(0);
    // The layout exists, with its device, before the text does; with a null
    // page size it lays nothing out while the text, the root frame and the
    // column widths are set, and the width given last lays the page out once.
    QAbstractTextDocumentLayout *l = doc.documentLayout();
    l->setPaintDevice(&dispositivo);
    if (auto *deQt = l->handlerForObject(QTextFormat::ImageObject))
        l->registerHandler(QTextFormat::ImageObject, new ImagenesImpresion(deQt, l));
    doc.setPageSize(QSizeF(0, 0));
    // A run without blanks wider than its cell (a seal's line, a long folio)
    // breaks where it must instead of widening the table past the paper.
    QTextOption opcion = doc.defaultTextOption();
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(opcion);
    doc.setHtml(SinAnchosDeCelda(html));
    QTextFrameFormat raiz = doc.rootFrame()->frameFormat();
    if (raiz.margin() != 0 || raiz.padding() != 0 || raiz.border() != 0) {
        raiz.setMargin(0);
        raiz.setPadding(0);
        raiz.setBorder(0);
        doc.rootFrame()->setFrameFormat(raiz);
    }
    FijaColumnas(doc, ancho, dispositivo.logicalDpiX() / 96.0);
    doc.setTextWidth(ancho);
}

// How tall a laid-out page is, and where its stamp block starts.
struct Medidas
{
    qreal alto = 0;                                   // bottom of the last thing drawn (trailing blank lines aside)
    qreal sello = std::numeric_limits<qreal>::max();  // top of the stamp block, never cut
    QString folio;                                    // the UUID of the row "Folio Fiscal:", for the page footer
};

qreal Fondo(const QAbstractTextDocumentLayout *l, const QTextBlock &b)
{
    return l->blockBoundingRect(b).bottom();
}

Medidas Mide(QTextDocument &doc)
{
    Medidas m;
    const QAbstractTextDocumentLayout *l = doc.documentLayout();
    // The stamp block (certification data, both seals, the original string)
    // and what follows it are never cut: the table holding "Folio Fiscal:"
    // starts it, or the banner above it that says what the page is, which
    // goes with it onto the next page rather than stay behind alone.
    // Found block by block: QTextDocument::find makes a cursor per match try.
    QTextCursor folio;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(QLatin1String("Folio Fiscal:"))) {
            folio = QTextCursor(b);
            break;
        }
    }
    if (!folio.isNull()) {
        if (QTextTable *t = folio.currentTable()) {
            m.sello = l->frameBoundingRect(t).top();
            const QTextTableCell celda = t->cellAt(folio);
            if (celda.isValid() && celda.column() + 1 < t->columns())
                m.folio = t->cellAt(celda.row(), celda.column() + 1).firstCursorPosition().block().text().trimmed();
        }
        const QTextCursor aviso = doc.find(QStringLiteral("ESTE DOCUMENTO ES UNA REPRESENTACION IMPRESA"));
        if (!aviso.isNull() && aviso.position() < folio.position())
            m.sello = std::min(m.sello, l->blockBoundingRect(aviso.block()).top());
    }
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *marco = it.currentFrame()) {
            m.alto = std::max(m.alto, l->frameBoundingRect(marco).bottom());
        } else {
            const QTextBlock b = it.currentBlock();
            if (!b.text().trimmed().isEmpty())
                m.alto = std::max(m.alto, Fondo(l, b));
        }
    }
    return m;
}

// Where a page too long for one sheet may be cut, ascending: between two rows
// of a table, or between two tables, above the stamp block.  Only such a page
// needs them: finding a row's place takes the layout of its cells.
QList<qreal> Cortes(QTextDocument &doc, const Medidas &m)
{
    QList<qreal> cortes;
    const QAbstractTextDocumentLayout *l = doc.documentLayout();
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame *marco = it.currentFrame();
        if (!marco)
            continue;
        const QRectF caja = l->frameBoundingRect(marco);
        if (caja.top() > 0 && caja.top() <= m.sello)
            cortes << caja.top();
        auto *tabla = qobject_cast<QTextTable *>(marco);
        if (!tabla)
            continue;
        qreal anterior = -1;  // bottom of the row above
        for (int r = 0; r < tabla->rows(); ++r) {
            qreal arriba = std::numeric_limits<qreal>::max(), abajo = -1;
            for (int c = 0; c < tabla->columns(); ++c) {
                const QTextTableCell celda = tabla->cellAt(r, c);
                if (!celda.isValid() || celda.row() != r || celda.column() != c)
                    continue;
                // By position: a cursor would lay its line out to know its x.
                arriba = std::min(arriba, l->blockBoundingRect(doc.findBlock(celda.firstPosition())).top());
                abajo = std::max(abajo, Fondo(l, doc.findBlock(celda.lastPosition())));
            }
            if (abajo < 0)
                continue;
            if (anterior >= 0 && arriba > anterior) {
                const qreal corte = (anterior + arriba) / 2;
                if (corte < m.sello)
                    cortes << corte;
            }
            anterior = std::max(anterior, abajo);
        }
    }
    std::sort(cortes.begin(), cortes.end());
    return cortes;
}

// The slices of the laid-out column that go on each page, `alto` device
// pixels of the column at most each: cut at the last allowed place that fits,
// or right at the bottom when none does (one row taller than a page).
QList<std::pair<qreal, qreal>> Pagina(const Medidas &m, const QList<qreal> &cortes, qreal alto)
{
    QList<std::pair<qreal, qreal>> paginas;
    qreal desde = 0;
    qsizetype i = 0;
    while (desde < m.alto) {
        const qreal limite = desde + alto;
        if (m.alto <= limite) {
            paginas.append({desde, m.alto});
            break;
        }
        qreal corte = -1;
        while (i < cortes.size() && cortes.at(i) <= limite) {
            if (cortes.at(i) > desde + 1)
                corte = cortes.at(i);
            ++i;
        }
        if (corte < 0)
            corte = limite;
        paginas.append({desde, corte});
        desde = corte;
    }
    if (paginas.isEmpty())
        paginas.append({0, 0});
    return paginas;
}

// The smallest scale at which a page that does not fit is shrunk onto one.
constexpr qreal EscalaMinima = 0.75;

struct Maqueta
{
    qreal escala = 1;
    QList<std::pair<qreal, qreal>> paginas;
    QString folio;
};

// Lays the page out: on one page when it fits at scale 1, or shrunk as much
// as it needs (down to EscalaMinima) and centred across; else at scale 1 on as
// many pages as it takes, cut only between table rows and never in the stamp
// block.  The column is laid out once: shrinking scales the drawing.
Maqueta Maqueta_(QTextDocument &doc, const QSizeF &area)
{
    Maqueta r;
    const Medidas m = Mide(doc);
    if (m.alto * EscalaMinima <= area.height()) {
        // One slice, whole: dividing back by the scale may come out a hair
        // short of the column and leave its last line for a page of its own.
        if (m.alto > area.height())
            r.escala = area.height() / m.alto;
        r.paginas = {{0, m.alto}};
    } else {
        r.paginas = Pagina(m, Cortes(doc, m), area.height());
    }
    r.folio = m.folio;
    return r;
}

void FijaPagina(QPdfWriter &w, const PaginaPdf &p)
{
    w.setResolution(p.resolucion);
    // The margins are drawn by hand: the page footer goes into the bottom one.
    w.setPageLayout(QPageLayout(p.tamano, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    w.setCreator(QStringLiteral("Vexilo XML Tolvek"));
    if (!p.titulo.isEmpty())
        w.setTitle(p.titulo);
    if (p.asunto.isEmpty())
        return;
    // Qt has no Subject of its own: it goes into the XMP packet, which then
    // carries the title and the creator as well.
    auto x = [](const QString &t) { return t.toHtmlEscaped().toUtf8(); };
    w.setDocumentXmpMetadata(
        QByteArrayLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                          "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
                          "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>")
        + x(p.titulo)
        + QByteArrayLiteral("</rdf:li></rdf:Alt></dc:title><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>")
        + x(p.asunto)
        + QByteArrayLiteral("</rdf:li></rdf:Alt></dc:description><xmp:CreatorTool>Vexilo XML Tolvek</xmp:CreatorTool>"
                            "<pdf:Subject>")
        + x(p.asunto) + QByteArrayLiteral("</pdf:Subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>"));
}

// The drawing area: the paper less the margins, in device pixels.
QRectF Area(const QPdfWriter &w, const PaginaPdf &p)
{
    const QRectF hoja = w.pageLayout().fullRectPixels(w.resolution());
    const qreal margen = p.margenMm / 25.4 * w.resolution();
    return hoja.adjusted(margen, margen, -margen, -margen);
}

// "Página n de m" and the UUID, small, centred in the bottom margin: a loose
// page still says which receipt it belongs to.
void Pie(QPainter &p, const QRectF &area, const PaginaPdf &pagina, int n, int total, const QString &folio)
{
    QFont f = FuenteImpresion();
    f.setPointSizeF(6.5);
    p.save();
    p.setFont(f);
    p.setPen(Qt::black);
    const qreal margen = pagina.margenMm / 25.4 * p.device()->logicalDpiY();
    const QRectF caja(area.left(), area.bottom() + margen * 0.25, area.width(), margen * 0.4);
    QString texto = QStringLiteral("Página %1 de %2").arg(n).arg(total);
    if (!folio.isEmpty())
        texto += QStringLiteral("    ") + folio;
    p.drawText(caja, Qt::AlignHCenter | Qt::AlignTop, texto);
    p.restore();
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
        const QRectF area = Area(writer, pagina);
        DocumentoImpresion doc(recursos);
        Prepara(doc, html, writer, area.width());
        const Maqueta maqueta = Maqueta_(doc, area.size());
        const qreal ancho = doc.textWidth();
        const int total = int(maqueta.paginas.size());

        QPainter p(&writer);
        for (int i = 0; i < total; ++i) {
            if (i > 0)
                writer.newPage();
            const auto [desde, hasta] = maqueta.paginas.at(i);
            p.save();
            p.translate(area.left() + (area.width() - ancho * maqueta.escala) / 2, area.top());
            p.scale(maqueta.escala, maqueta.escala);
            p.translate(0, -desde);
            const QRectF vista(0, desde, ancho, hasta - desde);
            p.setClipRect(vista);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = vista;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
            if (total > 1)
                Pie(p, area, pagina, i + 1, total, maqueta.folio);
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
    const QRectF area = Area(writer, pagina);
    RecursosPdf sinRecursos;
    DocumentoImpresion doc(sinRecursos);
    Prepara(doc, html, writer, area.width());
    return int(Maqueta_(doc, area.size()).paginas.size());
}

QImage LeeImagen(const QString &ruta, QString *motivo)
{
    QImage imagen;
    try {
        if (!imagen.loadFromData(LeeArchivoEntrada(ruta, LimiteImagen)) && motivo)
            *motivo = QStringLiteral("no es una imagen que se pueda leer");
    } catch (const ErrorEntrada &e) {
        if (motivo)
            *motivo = e.motivo();
    }
    return imagen;
}

QString EscribeArchivoPdf(const QString &arch, const QByteArray &bytes, ReglaSalida regla)
{
    // Through the program's one output routine: a link is written at its
    // target, a device or folder is refused, the old file stays until the
    // new one is complete.
    try {
        regla.tipo = TipoSalida::Pdf;
        return EscribeArchivo(arch, bytes, regla);
    } catch (const ErrorSalida &e) {
        throw ErrorPdf(arch, e.motivo());
    }
}

void HTML_PDF(const QString &html, const QString &arch, const PaginaPdf &pagina, const RecursosPdf &recursos)
{
    EscribeArchivoPdf(arch, HtmlAPdf(html, pagina, recursos));
}

#include "HtmlPdf.moc"
