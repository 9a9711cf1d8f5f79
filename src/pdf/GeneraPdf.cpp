#include "pdf/GeneraPdf.h"

#include "shell/ArchivoSalida.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "cfdi/SacaDatosXML.h"
#include "cfdi/XML1.h"
#include "presentation/FormatoImporte.h"
#include "shell/Ayudas.h"
#include "tables/Duplicados.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

// Only the shared-pointer interface of qpdf is used here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

namespace {

QString Nativa(const QString &ruta)
{
    return QDir::toNativeSeparators(ruta);
}

// The empty text when written, else the reason.
QString EscribeBytes(const QString &ruta, const QByteArray &bytes)
{
    try {
        EscribeArchivo(ruta, bytes);
        return {};
    } catch (const ErrorSalida &e) {
        return e.motivo();
    }
}

// The stamp's original string of the document loaded in `doc`; empty when it
// cannot be built.
QString CadenaTFD(const XML1 &doc, const DatosCfdi &datos)
{
    QString cadena;
    try {
        SacaCadena2XML(doc, datos, cadena);
    } catch (const std::exception &) {
        cadena.clear();
    }
    return cadena;
}

QString Html(const QStringList &lineas)
{
    return lineas.join(QLatin1Char('\n'));
}

// A picture the page names, read once for the whole run (the logo).
// The empty text, or why the picture could not be read.
QString PrecargaImagen(RecursosPdf &recursos, const QString &ruta)
{
    if (ruta.isEmpty())
        return {};
    QString motivo;
    const QImage imagen = LeeImagen(ruta, &motivo);
    if (!imagen.isNull())
        recursos.insert(ruta, imagen);
    return motivo;
}

}  // namespace

namespace {

struct TextoQr
{
    QString texto;
    int modulo = 0;
};

// The QR text of a record and its module size, or nothing (see ImagenQrDe).
std::optional<TextoQr> TextoQrDe(const DatosCfdi &d)
{
    if (d.UUID.size() != 36)
        return std::nullopt;
    const std::optional<Moneda> total = TextoAMoneda(d.Total);
    if (!total)
        return std::nullopt;
    try {
        const QString sello = SelloCbb(d.Version, d.SelloCFD);
        return TextoQr{TextoCbb(d.RFC_Emisor, d.RFC_Receptor, *total, d.UUID, sello),
                       sello.isEmpty() ? ModuloCbb32 : ModuloCbb33};
    } catch (const ErrorCbb &) {
        return std::nullopt;
    }
}

}  // namespace

QImage ImagenQrDe(const DatosCfdi &d)
{
    const std::optional<TextoQr> t = TextoQrDe(d);
    if (!t)
        return {};
    try {
        return DibujaQr(t->texto, t->modulo).imagen;
    } catch (const ErrorCbb &) {
        return {};
    }
}

QImage ModulosQrDe(const DatosCfdi &d, QByteArray *jpeg)
{
    const std::optional<TextoQr> t = TextoQrDe(d);
    if (!t)
        return {};
    QImage modulos;
    try {
        modulos = ModulosQr(t->texto, t->modulo);
    } catch (const ErrorCbb &) {
        return {};
    }
    if (jpeg) {
        try {
            *jpeg = JpegCbb(GrisQr(modulos));
        } catch (const ErrorCbb &) {
            jpeg->clear();
        }
    }
    return modulos;
}

PaginaPdf PaginaDelDocumento(const PaginaPdf &pagina, const DatosCfdi &d)
{
    PaginaPdf p = pagina;
    const QString tipo = d.EsNomina         ? QStringLiteral("Recibo de nómina")
                         : d.esReciboPago() ? QStringLiteral("Recibo electrónico de pago")
                                            : QStringLiteral("Factura");
    QString serieFolio = d.Serie.trimmed();
    if (!serieFolio.isEmpty() && !d.Folio.trimmed().isEmpty())
        serieFolio += QLatin1Char('-');
    serieFolio += d.Folio.trimmed();
    p.titulo = serieFolio.isEmpty() ? tipo : tipo + QLatin1Char(' ') + serieFolio;
    const QString receptor = d.Nombre.trimmed().isEmpty() ? d.RFC_Receptor.trimmed()
                                                          : d.Nombre.trimmed() + QStringLiteral(" (")
                                                                + d.RFC_Receptor.trimmed() + QLatin1Char(')');
    p.titulo += QStringLiteral(" — ") + receptor;
    p.asunto = p.titulo + QStringLiteral(", UUID ") + d.UUID;
    return p;
}

QStringList PaginaImprimible(DatosCfdi &datos, const QString &rutaXml, const NombresCompaneros &nombres,
                             const OpcionesPdf &opciones, const Catalogos &catalogos, const HojasCadena &)
{
    QString cadena;
    XML1 doc;
    try {
        doc.cargaArchivo(rutaXml);
        cadena = CadenaTFD(doc, datos);
    } catch (const ErrorXml &) {
        cadena.clear();
    }
    doc.libera();
    QStringList lineas;
    const EntradaImpresion e = EntradaImpresion::DelRegistro(datos, nombres.rutaJpg(), cadena);
    if (datos.EsNomina)
        HtmlReciboPDF(datos, e, opciones, catalogos, lineas);
    else
        HtmlFacturaPDF(datos, e, lineas);
    return lineas;
}

EstadoUnPdf GeneraUnPdf(DatosCfdi &datos, const NombresCompaneros &nombres, const OpcionesPdf &opciones,
                        const Catalogos &catalogos, const PaginaPdf &pagina, const HojasCadena &hojas,
                        QStringList *paginaHtml)
{
    if (datos.UUID.isEmpty())
        return EstadoUnPdf::SinTimbre;
    const QStringList lineas =
        PaginaImprimible(datos, nombres.CarpetaXml + nombres.NombreXml, nombres, opciones, catalogos, hojas);
    if (paginaHtml)
        *paginaHtml = lineas;
    if (nombres.ExistePdf)
        return EstadoUnPdf::YaExiste;

    RecursosPdf recursos;
    PrecargaImagen(recursos, opciones.LogoArchivo);
    const QString rutaQr = nombres.rutaJpg();
    if (!QFileInfo::exists(rutaQr)) {
        // The page shows the picture whether or not the file can be written.
        QByteArray jpeg;
        const QImage qr = ModulosQrDe(datos, &jpeg);
        if (!qr.isNull()) {
            recursos.insert(rutaQr, qr);
            EscribeBytes(rutaQr, jpeg);
        }
    }
    HTML_PDF(Html(lineas), nombres.rutaPdf(), PaginaDelDocumento(pagina, datos), recursos);
    return EstadoUnPdf::Generado;
}

void BorraArchivos(const QString &carpeta, const QString &mascara)
{
    QDirIterator it(carpeta, {mascara}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        QFile::remove(it.next());
}

QString UnePdf(const QStringList &archivos, const QString &salida, const std::function<bool()> &seguir)
{
    QByteArray bytes;
    try {
        QPDF destino;
        destino.emptyPDF();
        QPDFPageDocumentHelper paginasDestino(destino);
        // Each source must stay alive until the result is written: its
        // pages are copied lazily.
        std::vector<std::unique_ptr<QPDF>> fuentes;
        for (const QString &a : archivos) {
            if (seguir && !seguir())
                throw ErrorPdf(salida, QStringLiteral("cancelado"));
            auto fuente = std::make_unique<QPDF>();
            fuente->processFile(QFile::encodeName(a).constData());
            for (QPDFPageObjectHelper &p : QPDFPageDocumentHelper(*fuente).getAllPages())
                paginasDestino.addPage(p, false);
            fuentes.push_back(std::move(fuente));
        }
        QPDFWriter w(destino);
        w.setOutputMemory();
        w.setCompressStreams(true);
        w.write();
        const std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
        bytes = QByteArray(reinterpret_cast<const char *>(b->getBuffer()), qsizetype(b->getSize()));
    } catch (const ErrorPdf &) {
        throw;
    } catch (const std::exception &e) {
        throw ErrorPdf(salida, QString::fromUtf8(e.what()));
    }
    return EscribeArchivoPdf(salida, bytes, {.nombreNuevo = true});
}

// ---- Batch ------------------------------------------------------------------

namespace {

enum class Resultado { YaExiste, ErrorLectura, MalFormado, SinTimbre, Listo, Detenido };

// What the rendering of one entry hands to the run; nothing is on disk yet.
struct Preparado
{
    Resultado resultado = Resultado::Listo;
    QString uuid;
    QByteArray qrJpeg;  // the QR picture to write beside the XML (UUID of 36)
    QByteArray pdf;
    QString motivo;      // ErrorLectura, MalFormado: why, without the path; Detenido: the conversion error
    QStringList avisos;  // the reader's notices
};

struct Entrada
{
    int indice = 0;
    QString ruta;
    NombresCompaneros nombres;
    QString destino;
};

// Prepares the entries on threads of its own, oldest first.  Qt's thread pool
// hands tasks and results over inside Qt, out of sight of ThreadSanitizer, so
// a batch run there could not be checked; these hand-offs are the standard
// library's, as in the other workers of the core.  The threads are QThreads
// all the same: the text layout starts Qt timers, which need one.
class Taller
{
public:
    explicit Taller(int hilos)
    {
        for (int i = 0; i < hilos; ++i) {
            hilos_.emplace_back(QThread::create([this] { trabaja(); }));
            hilos_.back()->start();
        }
    }
    // Finishes what was handed over, as Qt's pool did.
    ~Taller()
    {
        {
            std::lock_guard bloqueo(m_);
            fin_ = true;
        }
        hay_.notify_all();
        for (const std::unique_ptr<QThread> &h : hilos_)
            h->wait();
        // The workers' last release of the lock, taken before the members go
        // (QThread's own wait is out of ThreadSanitizer's sight).
        const std::lock_guard bloqueo(m_);
    }
    Taller(const Taller &) = delete;
    Taller &operator=(const Taller &) = delete;

    std::future<Preparado> encarga(std::packaged_task<Preparado()> tarea)
    {
        std::future<Preparado> futuro = tarea.get_future();
        {
            std::lock_guard bloqueo(m_);
            cola_.push_back(std::move(tarea));
        }
        hay_.notify_one();
        return futuro;
    }

private:
    void trabaja()
    {
        for (;;) {
            std::packaged_task<Preparado()> tarea;
            {
                std::unique_lock bloqueo(m_);
                hay_.wait(bloqueo, [this] { return fin_ || !cola_.empty(); });
                if (cola_.empty())
                    return;
                tarea = std::move(cola_.front());
                cola_.pop_front();
            }
            tarea();
        }
    }

    std::mutex m_;
    std::condition_variable hay_;
    std::deque<std::packaged_task<Preparado()>> cola_;
    bool fin_ = false;
    std::vector<std::unique_ptr<QThread>> hilos_;
};

Preparado Prepara(const Entrada &e, const OpcionesLotePdf &op, const RecursosPdf &recursosBase)
{
    Preparado r;
    XML1 doc;
    auto datos = std::make_unique<DatosCfdi>();
    datos->Desglosar = op.desglosar;
    try {
        doc.cargaArchivo(e.ruta);
    } catch (const ErrorXml &x) {
        r.resultado = Resultado::ErrorLectura;
        r.motivo = x.motivo();
        return r;
    }
    QString cadena;
    AvisosLectura avisos;
    try {
        SacaDatosXML(doc, *datos, &avisos);
        r.avisos = avisos.avisos;
        SacaCadena2XML(doc, *datos, cadena);
    } catch (const std::exception &x) {
        r.resultado = Resultado::MalFormado;
        r.motivo = MotivoError(x);
        return r;
    }
    doc.libera();
    if (datos->UUID.isEmpty()) {
        r.resultado = Resultado::SinTimbre;
        return r;
    }
    r.uuid = datos->UUID;

    RecursosPdf recursos = recursosBase;
    const QString rutaQr = e.nombres.rutaJpg();
    if (datos->UUID.size() == 36) {
        if (!TextoAMoneda(datos->Total)) {
            r.resultado = Resultado::Detenido;
            r.motivo = ErrorImporte(QStringLiteral("Total"), datos->Total).what();
            return r;
        }
        const QImage qr = ModulosQrDe(*datos, op.guardarQr ? &r.qrJpeg : nullptr);
        if (!qr.isNull())
            recursos.insert(rutaQr, qr);
    }

    QStringList lineas;
    const EntradaImpresion entrada = EntradaImpresion::DelRegistro(*datos, rutaQr, cadena);
    try {
        if (datos->EsNomina)
            HtmlReciboPDF(*datos, entrada, op.opciones, op.catalogos, lineas);
        else
            HtmlFacturaPDF(*datos, entrada, lineas);
    } catch (const ErrorImporte &x) {
        r.resultado = Resultado::Detenido;
        r.motivo = QString::fromUtf8(x.what());
        return r;
    }
    r.pdf = HtmlAPdf(Html(lineas), PaginaDelDocumento(op.pagina, *datos), recursos);
    return r;
}

}  // namespace

namespace {

// The log of a run: every line in `r.bitacora`, and the lines not yet
// reported to the caller in `pendientes`.
struct Bitacora
{
    ResultadoLotePdf &r;
    QStringList pendientes;

    void operator()(const QString &linea)
    {
        r.bitacora << linea;
        pendientes << linea;
    }
};

// Writes and logs one entry whose rendering is done, in its turn.  Returns
// false when the entry stops the run.
bool CierraEntrada(const Entrada &e, const Preparado &p, const OpcionesLotePdf &op, ResultadoLotePdf &r, Bitacora &log,
                   QStringList &juntar)
{
    switch (p.resultado) {
    case Resultado::YaExiste:
        log(QStringLiteral("El archivo PDF ya existe. ") + Nativa(e.destino));
        ++r.existentes;
        return true;
    // One line each: the caption, the path, the reason.
    case Resultado::ErrorLectura:
        log(QStringLiteral("Error al leer: ") + Nativa(e.ruta) + QStringLiteral(": ") + p.motivo);
        ++r.fallidos;
        return true;
    case Resultado::MalFormado:
        log(QStringLiteral("XML cfdi mal formado: ") + Nativa(e.ruta) + QStringLiteral(": ") + p.motivo);
        ++r.fallidos;
        return true;
    case Resultado::SinTimbre:
        log(QStringLiteral("El recibo no esta timbrado. ") + e.nombres.NombreXml);
        ++r.fallidos;
        return true;
    case Resultado::Detenido:
        r.detenido = p.motivo;
        return false;
    case Resultado::Listo:
        break;
    }
    r.uuids << p.uuid;
    for (const QString &a : p.avisos)
        log(AvisoDeLectura(Nativa(e.ruta), a));
    if (op.guardarQr && !p.qrJpeg.isEmpty()) {
        const QString motivo = EscribeBytes(e.nombres.rutaJpg(), p.qrJpeg);
        if (!motivo.isEmpty())
            log(QStringLiteral("No se pudo escribir la imagen: ") + Nativa(e.nombres.rutaJpg()) + QStringLiteral(": ")
                + motivo);
    }
    log(QStringLiteral("Generando: ") + Nativa(e.destino));
    try {
        // Never over a PDF that another run wrote since the check above.
        EscribeArchivoPdf(e.destino, p.pdf, {.exclusivo = true});
    } catch (const ErrorPdf &x) {
        if (QFileInfo::exists(e.destino)) {
            log(QStringLiteral("El archivo PDF ya existe. ") + Nativa(e.destino));
            ++r.existentes;
            return true;
        }
        log(QStringLiteral("No se pudo generar. ") + x.motivo());
        ++r.fallidos;
        return true;
    }
    r.generados << e.destino;
    juntar << e.destino;
    return true;
}

// The rule of the Sum and the duplicate check (ListaUuids: UUID keys).
void RevisaDuplicados(ResultadoLotePdf &r)
{
    if (HayUuidRepetido(r.uuids)) {
        r.duplicados = true;
        r.mensajes << QStringLiteral("Existen UUIDs duplicados.");
    }
}

// "Recibos_N.pdf" in `prefijo`, or "Recibos_N (2).pdf" and on when that name
// is taken: a merged file never replaces an earlier run's (the write takes
// the next free name when another run took this one meanwhile).
QString NombreUnido(const QString &prefijo, int n)
{
    const QString base = prefijo + QStringLiteral("Recibos_%1").arg(n);
    QString nombre = base + QStringLiteral(".pdf");
    for (int i = 2; QFileInfo::exists(nombre); ++i)
        nombre = base + QStringLiteral(" (%1).pdf").arg(i);
    return nombre;
}

// The merge of the PDFs written, with its message and log lines.
void UneLote(const OpcionesLotePdf &op, const QString &prefijo, const QStringList &juntar, ResultadoLotePdf &r,
             Bitacora &log)
{
    const int escritos = int(r.generados.size());
    if (op.maxJuntos > 0 && escritos > op.maxJuntos) {
        r.mensajes << SegunCuenta(escritos, u"Se generó %1 archivo pdf.", u"Se generaron %1 archivos pdf.")
                          + QStringLiteral("\r\n")
                          + QStringLiteral("No se unieron en un solo archivo: son más de %1.").arg(op.maxJuntos);
        return;
    }
    if (juntar.isEmpty()) {
        // Nothing to merge: no empty file is written.
        r.mensajes << QStringLiteral("No se generó ningún archivo PDF.");
        return;
    }
    QString unido = NombreUnido(prefijo, int(juntar.size()));
    try {
        unido = UnePdf(juntar, unido);
    } catch (const ErrorPdf &x) {
        r.errorUnion = true;
        r.mensajes << QString::fromUtf8(x.what());
        return;
    }
    r.juntados = int(juntar.size());
    r.unido = unido;
    const QString texto = SegunCuenta(r.juntados, u"Archivo con %1 PDF: ", u"Archivo con los %1 PDF juntos: ");
    r.mensajes << texto + QStringLiteral("\r\n") + Nativa(unido);
    log(QString());
    log(texto + Nativa(unido));
    log(QString());
}

}  // namespace

ResultadoLotePdf GeneraPdfLote(const OpcionesLotePdf &op, const AlAvanzar &alAvanzar)
{
    ResultadoLotePdf r;
    Bitacora log{r, {}};
    const int total = int(op.archivos.size());
    const QString carpeta = QDir::fromNativeSeparators(op.carpeta);
    const QString prefijo = carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
    QStringList juntar;

    RecursosPdf recursos;
    const QString sinLogo = PrecargaImagen(recursos, op.opciones.LogoArchivo);
    if (!sinLogo.isEmpty())
        log(QStringLiteral("No se pudo leer el logo ") + Nativa(op.opciones.LogoArchivo) + QStringLiteral(": ")
            + sinLogo);

    const int hilos = op.hilos > 0 ? op.hilos : std::max(1, QThread::idealThreadCount());
    Taller taller(hilos);
    struct EnCurso
    {
        Entrada entrada;
        std::future<Preparado> futuro;
        bool ocupa = false;  // holds its PDF and QR paths in `ocupados`
    };
    std::deque<EnCurso> enCurso;
    QSet<QString> ocupados;  // PDF and QR paths of the entries in flight
    bool detenido = false;

    // Writes, logs and merges the oldest entry in flight.
    auto cierra = [&]() {
        EnCurso c = std::move(enCurso.front());
        enCurso.pop_front();
        if (c.ocupa) {
            ocupados.remove(c.entrada.destino);
            ocupados.remove(c.entrada.nombres.rutaJpg());
        }
        Preparado p;
        try {
            p = c.futuro.get();
        } catch (const std::exception &x) {
            p.resultado = Resultado::Detenido;
            p.motivo = QString::fromUtf8(x.what());
        }
        // Entries after a stop are dropped unwritten.
        if (!detenido && !CierraEntrada(c.entrada, p, op, r, log, juntar))
            detenido = true;
    };

    for (int i = 0; i < total && !detenido; ++i) {
        ++r.procesados;
        if (alAvanzar) {
            const bool seguir = alAvanzar(Avance{r.procesados, total, std::exchange(log.pendientes, {})});
            if (!seguir) {
                r.cancelado = true;
                break;
            }
        }
        Entrada e;
        e.indice = i;
        e.ruta = op.archivos.at(i);
        e.nombres = NombresArchivos(e.ruta);
        // Without a folder each PDF goes beside its XML.
        e.destino = carpeta.isEmpty() ? e.nombres.rutaPdf() : prefijo + e.nombres.NombrePdf;
        // An entry that writes what one in flight writes waits for it, so
        // that the existence test sees what the run before it left.
        while (!enCurso.empty() && (ocupados.contains(e.destino) || ocupados.contains(e.nombres.rutaJpg())))
            cierra();
        if (detenido)
            break;
        if (QFileInfo::exists(e.destino)) {
            // Logged in its turn, after the entries still in flight.
            Preparado ya;
            ya.resultado = Resultado::YaExiste;
            std::promise<Preparado> listo;
            listo.set_value(ya);
            enCurso.push_back(EnCurso{e, listo.get_future(), false});
        } else {
            ocupados.insert(e.destino);
            ocupados.insert(e.nombres.rutaJpg());
            enCurso.push_back(EnCurso{e, taller.encarga(std::packaged_task<Preparado()>([e, &op, &recursos] {
                                          return Prepara(e, op, recursos);
                                      })),
                                      true});
        }
        while (int(enCurso.size()) > 2 * hilos)
            cierra();
    }
    while (!enCurso.empty())
        cierra();

    if (!r.detenido.isEmpty())
        return r;
    RevisaDuplicados(r);
    // Without a folder of its own the run has nowhere to put a merged file.
    if (op.unir && !carpeta.isEmpty())
        UneLote(op, prefijo, juntar, r, log);
    return r;
}
