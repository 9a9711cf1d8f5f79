/*
 * Mails payroll receipts one after another and logs what became of each. A run reads a receipt's
 * XML, finds the address by the RFC in it, builds the message and then sends it or, in a test run,
 * writes its page to disk. Log lines gather both in the result and in a second list emptied at
 * each progress call, whose answer can cancel the run. The sender and the copies are checked by a
 * separate call that belongs before the run, since building a message does not check them.
 */
#include "mail/EnvioCorreos.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "cfdi/Importe.h"
#include "cfdi/SacaDatosXML.h"
#include "mail/Directorio.h"
#include "pdf/GeneraPdf.h"
#include "pdf/NombresArchivos.h"
#include "presentation/EscapaHtml.h"
#include "presentation/FormatoImporte.h"
#include "presentation/HtmlRecibo.h"
#include "shell/ArchivoSalida.h"
#include "shell/Ayudas.h"
#include "shell/Catalogos.h"
#include "shell/TextoArchivo.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTime>

#include <chrono>

namespace {

const QString Guiones = QString(54, u'-');

QString Ahora()
{
    return DameFecha(QDate::currentDate()) + QStringLiteral(", ") + DameHora(QTime::currentTime());
}

// One run, used once: the log and the counters start empty with the object and `corre` does not
// reset them.
class Corrida
{
public:
    Corrida(const QStringList &archivos, const OpcionesEnvio &o, const AlAvanzar &alAvanzar)
        : archivos_(archivos)
        , o_(o)
        , alAvanzar_(alAvanzar)
    {
        // Room for about two lines a receipt plus the heading and the totals; an estimate, not a
        // limit.
        r_.bitacora.reserve(archivos.size() * 2 + 16);
    }

    ResultadoEnvio corre()
    {
        anota(QStringLiteral("Inicia envio de correos: ") + Ahora());
        anota(Guiones);
        anota(QStringLiteral("Asunto: ") + o_.asunto);
        anota(QStringLiteral(" Envia: ") + o_.nombreRemitente + QStringLiteral(", ") + o_.correoRemitente);
        anota(QStringLiteral("    CC: ") + o_.cc);
        anota(Guiones);
        avisa();

        for (const QString &ruta : archivos_) {
            // Asked before each file, so a cancel given since the last report leaves this file
            // untouched and counted as pending.
            if (cancelado())
                break;
            uno(ruta);
            // Counted whatever became of the file, and before the stop checks: a receipt whose
            // login was refused is already in `fallidos` and must not be in `pendientes` too.
            ++hechos_;
            avisa();
            if (r_.loginRechazado) {
                r_.detenido = true;
                anota(QStringLiteral("El servidor rechazó el usuario o la contraseña; se detuvo el envío."));
                break;
            }
            // Attempts that end silent, silent, refused, silent count 1, 2, 0, 1 and the run goes
            // on; three silent ones in a row stop it. Receipts that end before the SMTP client is
            // used leave the count as it is.
            if (sinRespuestaSeguidos_ >= FallosSeguidosEnvio) {
                r_.detenido = true;
                anota(QStringLiteral("El servidor no responde; se detuvo el envío."));
                break;
            }
        }
        // With 10 files and a stop after the fourth, 10 - 4 = 6 are pending. `uno` adds to one
        // outcome counter per file, so `enviados` plus `noEnviados()` makes 10 again.
        r_.pendientes = static_cast<int>(archivos_.size()) - hechos_;
        if (r_.cancelado) {
            anota(QString());
            anota(QStringLiteral("*** Proceso Cancelado ***"));
        }
        anota(QString());
        anota(prueba() + QStringLiteral("Total de mensajes enviados: ") + QString::number(r_.enviados));
        anota(QStringLiteral("Total de mensajes NO enviados: ") + QString::number(r_.noEnviados()));
        anota(QString());
        anota(QStringLiteral("Termina envio de correos: ") + Ahora());
        anota(QString());
        anota(QStringLiteral("Fin."));
        anota(QString());
        anota(QString());
        avisa();
        return r_;
    }

private:
    // What a test run puts before the lines that would say a message went.
    QString prueba() const { return o_.prueba ? QStringLiteral("Prueba: ") : QString(); }

    // Every line goes through here: names, addresses, paths and the
    // server's replies in it can never start a line of their own.
    void anota(const QString &texto)
    {
        const QString linea = SinControles(texto);
        r_.bitacora << linea;
        nuevas_ << linea;
    }

    // Hands the new lines over; a refusal is the cancel.
    void avisa()
    {
        if (!alAvanzar_) {
            nuevas_.clear();
            return;
        }
        // The list is cleared right after the call, so each line is handed over once;
        // `r_.bitacora` keeps them all.
        const bool sigue = alAvanzar_(Avance{hechos_, archivos_.size(), nuevas_});
        nuevas_.clear();
        if (!sigue)
            r_.cancelado = true;
    }

    // Asks the callback without handing over lines: those waiting in `nuevas_` stay there for the
    // next `avisa`. Once cancelled, it answers from the flag and does not ask again.
    bool cancelado()
    {
        if (!r_.cancelado && alAvanzar_ && !alAvanzar_(Avance{hechos_, archivos_.size(), {}}))
            r_.cancelado = true;
        return r_.cancelado;
    }

    // Waits in slices of at most 20 ms and asks for a cancel between them, so a long pause ends
    // promptly. A pause of 50 ms sleeps about 20, 20 and 10. The steady clock keeps a change of
    // the system time from stretching or cutting the wait.
    void pausa()
    {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.retrasoMs);
        while (!cancelado()) {
            const auto falta =
                std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
            if (falta.count() <= 0)
                break;
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(falta.count(), 20)));
        }
    }

    // Takes one receipt from file to outcome. Each way out must add to exactly one counter, or the
    // totals at the end of the log no longer match the number of files.
    void uno(const QString &ruta)
    {
        const NombresCompaneros c = NombresArchivos(ruta);
        DatosCfdi datos;
        datos.Desglosar = o_.desglosar;
        datos.ReiniciaAcumulados();
        // The same rules as the batch PDF: one line each, the caption, the
        // path, the reason; the counts at the end add up.
        const QString nativa = QDir::toNativeSeparators(ruta);
        {
            // The inner block frees the parsed document once `datos` is filled, before any waiting
            // on a server.
            XML1 doc;
            try {
                doc.cargaArchivo(ruta);
            } catch (const ErrorXml &e) {
                anota(QStringLiteral("Error al leer: ") + nativa + QStringLiteral(": ") + e.motivo());
                ++r_.ilegibles;
                return;
            }
            AvisosLectura avisos;
            try {
                SacaDatosXML(doc, datos, &avisos);
            } catch (const std::exception &e) {
                anota(QStringLiteral("XML cfdi mal formado: ") + nativa + QStringLiteral(": ") + MotivoError(e));
                ++r_.ilegibles;
                return;
            }
            // Warnings are logged but do not hold the receipt back.
            for (const QString &a : avisos.avisos)
                anota(AvisoDeLectura(ruta, a));
        }
        if (datos.UUID.isEmpty()) {
            anota(QStringLiteral("El recibo no esta timbrado. ") + c.NombreXml);
            ++r_.sinTimbre;
            return;
        }
        // Its QR would carry a total of its own making.
        if (!TextoAMoneda(datos.Total)) {
            // The exception object is built only for its wording; it is not thrown.
            anota(QStringLiteral("Importe no válido: ") + nativa + QStringLiteral(": ")
                  + ErrorImporte(QStringLiteral("Total"), datos.Total).motivo());
            ++r_.ilegibles;
            return;
        }

        // Made before the address is looked up, so with `escribeJpg` a receipt that ends without
        // an address, or a test run, still leaves its JPG beside the XML.
        QByteArray jpeg;
        if (const QImage imagen = ImagenQrDe(datos); !imagen.isNull()) {
            try {
                jpeg = JpegCbb(imagen);
            } catch (const ErrorCbb &) {
                // No picture: the message goes without it.
            }
            if (!jpeg.isEmpty() && o_.escribeJpg) {
                try {
                    EscribeArchivo(c.CarpetaXml + c.NombreJpg, jpeg);
                } catch (const ErrorSalida &) {
                    // A folder that cannot be written (a CD, a share read-only):
                    // the picture still goes, from memory.
                }
            }
        }

        const QString campo = BuscaEmail(o_.directorio, datos.RFC_Receptor);
        if (campo.isEmpty()) {
            anota(QStringLiteral("No tenemos el correo de: ") + datos.RFC_Receptor + QStringLiteral(" - ")
                  + datos.Nombre);
            ++r_.sinCorreo;
            return;
        }
        QStringList correos;
        // One refused address discards the whole field: of three addresses with a bad second one,
        // none is mailed. Clearing the list sends this case down the same path as a field that
        // yields no address.
        for (const QString &t : ListaDeCorreos(campo)) {
            const std::optional<QString> n = NormalizaCorreo(t);
            if (!n) {
                correos.clear();
                break;
            }
            correos << *n;
        }
        if (correos.isEmpty()) {
            anota(QStringLiteral("Correo no válido de: ") + datos.RFC_Receptor + QStringLiteral(" (") + campo
                  + QStringLiteral(")"));
            ++r_.correoInvalido;
            return;
        }
        const QString destino = correos.join(QStringLiteral(", ")) + QStringLiteral(" - ") + datos.Nombre;

        MensajeCorreo m;
        QStringList lineas;
        // Building the message can also write the PDF through the caller's function, so any
        // standard exception from there costs this receipt only, not the run.
        try {
            m = mensaje(ruta, c, datos, correos, jpeg, lineas);
        } catch (const std::exception &e) {
            anota(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
            anota(prueba() + QStringLiteral("Mensaje  NO se envio: ") + destino);
            ++r_.fallidos;
            return;
        }

        // By now the test run has built the whole message, attachments included; only the page is
        // written. It returns before the client exists, so there is no pause and no count of
        // silent attempts.
        if (o_.prueba) {
            QString error;
            if (!EscribeLineas(c.CarpetaXml + c.NombreHtml, lineas, &error)) {
                anota(QStringLiteral("Error: ") + error);
                anota(prueba() + QStringLiteral("Mensaje  NO se envio: ") + destino);
                ++r_.fallidos;
                return;
            }
            anota(prueba() + QStringLiteral("Mensaje enviado OK a: ") + destino);
            ++r_.enviados;
            return;
        }

        // Turns true only once `envia` has returned; an `ErrorSmtp` from connecting or sending
        // leaves it false. Each receipt gets a client of its own.
        bool enviado = false;
        {
            ClienteSmtp cliente(o_.cuenta, o_.interrumpido);
            try {
                cliente.conecta();
                cliente.envia(m);
                enviado = true;
                sinRespuestaSeguidos_ = 0;
            } catch (const ErrorSmtp &e) {
                anota(QStringLiteral("Error: ") + e.motivo());
                // Silent or gone at any stage counts towards the stop; a
                // server that answered, even with a no, starts the count again.
                sinRespuestaSeguidos_ = e.sinRespuesta() ? sinRespuestaSeguidos_ + 1 : 0;
                if (e.falla() == FallaSmtp::Login)
                    r_.loginRechazado = true;
            }
            // Reached after a failure as well as after a success, and too late to change
            // `enviado`.
            cliente.desconecta();
        }
        // Failed attempts are followed by the pause too, except a refused login, which ends the
        // run. The lines are handed over first so that "Pausa ..." shows during the wait. A cancel
        // in the pause still lets the outcome below be logged and counted.
        if (o_.retrasoMs > 0 && !r_.loginRechazado) {
            anota(QStringLiteral("Pausa ..."));
            avisa();
            pausa();
            anota(QStringLiteral("Continua ..."));
        }
        if (enviado) {
            anota(QStringLiteral("Mensaje enviado OK a: ") + destino);
            ++r_.enviados;
        } else {
            anota(QStringLiteral("Mensaje  NO se envio: ") + destino);
            ++r_.fallidos;
        }
    }

    // `lineas` receives the body line by line, because the test run writes those same lines to the
    // HTML file.
    MensajeCorreo mensaje(const QString &ruta, const NombresCompaneros &c, DatosCfdi &datos, const QStringList &correos,
                          const QByteArray &jpeg, QStringList &lineas)
    {
        if (o_.incluirHtml) {
            static const Catalogos vacios;
            HtmlRecibo(datos, EncabezadoRecibo::DelRegistro(datos), o_.catalogos ? *o_.catalogos : vacios, lineas);
        } else {
            lineas << EscapaHtml(datos.Nombre) << EscapaHtml(datos.RFC_Receptor);
        }
        MensajeCorreo m;
        m.asunto = o_.asunto;
        m.correoRemitente = o_.correoRemitente.trimmed();
        m.nombreRemitente = o_.nombreRemitente;
        m.para = correos;
        m.cc = ListaDeCorreos(o_.cc);
        m.cco = ListaDeCorreos(o_.cco);
        m.cuerpo = lineas.join(QStringLiteral("\r\n"));
        // An attachment is given here either by its path, with no bytes, or by its bytes, with an
        // empty path.
        m.adjuntos.push_back({ruta, c.NombreXml, QStringLiteral("text/xml"), {}});
        const QString jpg = c.CarpetaXml + c.NombreJpg;
        // The picture in memory comes first; a JPG already beside the XML is used only when none
        // was made in this run.
        if (!jpeg.isEmpty())
            m.adjuntos.push_back({QString(), c.NombreJpg, QStringLiteral("image/jpeg"), jpeg});
        else if (QFileInfo::exists(jpg))
            m.adjuntos.push_back({jpg, c.NombreJpg, QStringLiteral("image/jpeg"), {}});
        const QString pdf = c.CarpetaXml + c.NombrePdf;
        // A PDF already there is kept, not made again. The function's answer is ignored: the
        // second look at the disk decides whether a PDF is attached.
        if (!QFileInfo::exists(pdf) && o_.generaPdf)
            o_.generaPdf(ruta, pdf);
        if (QFileInfo::exists(pdf))
            m.adjuntos.push_back({pdf, c.NombrePdf, QStringLiteral("application/pdf"), {}});
        return m;
    }

    // References to the caller's objects, which must outlive the run; `EnviaRecibos` ensures it by
    // finishing the run within its own call.
    const QStringList &archivos_;
    const OpcionesEnvio &o_;
    const AlAvanzar &alAvanzar_;
    ResultadoEnvio r_;
    QStringList nuevas_;
    int hechos_ = 0;
    int sinRespuestaSeguidos_ = 0;  // receipts running whose server could not be reached
};

}  // namespace

ResultadoEnvio EnviaRecibos(const QStringList &archivos, const OpcionesEnvio &opciones, const AlAvanzar &alAvanzar)
{
    return Corrida(archivos, opciones, alAvanzar).corre();
}

// Stops at the first bad address, the sender's before those of the copies.
QString RevisaRemitentes(const OpcionesEnvio &o)
{
    if (!NormalizaCorreo(o.correoRemitente.trimmed()))
        return QStringLiteral("El correo de quien envía («%1») no es válido.")
            .arg(SinControles(o.correoRemitente.trimmed()));
    // Address and field name go into one `arg` call, so a "%2" typed inside an address is not
    // taken for the place of the name.
    const std::pair<const char *, const QString *> copias[] = {{"Cc", &o.cc}, {"Cco", &o.cco}};
    for (const auto &[campo, texto] : copias)
        for (const QString &c : ListaDeCorreos(*texto))
            if (!NormalizaCorreo(c))
                return QStringLiteral("La dirección «%1» de %2 no es válida.")
                    .arg(SinControles(c), QLatin1String(campo));
    return {};
}

MensajeCorreo MensajeBitacora(const OpcionesEnvio &o, const QStringList &bitacora)
{
    MensajeCorreo m;
    m.asunto = QStringLiteral("Bitacora, ") + o.asunto;
    m.correoRemitente = o.correoRemitente.trimmed();
    m.nombreRemitente = o.nombreRemitente;
    m.para = QStringList{m.correoRemitente};
    m.cc = ListaDeCorreos(o.cc);
    m.cco = ListaDeCorreos(o.cco);
    // Preformatted, so the columns of the log keep their place; names are
    // text, never markup.
    QStringList lineas{QStringLiteral("<html><body><pre>")};
    for (const QString &l : bitacora)
        lineas << EscapaHtml(l);
    lineas << QStringLiteral("</pre></body></html>");
    m.cuerpo = lineas.join(QStringLiteral("\r\n"));
    return m;
}

// Opens a connection of its own. When connecting or sending fails, `desconecta` is skipped and the
// client simply goes out of scope.
QString EnviaBitacora(const OpcionesEnvio &opciones, const QStringList &bitacora)
{
    try {
        ClienteSmtp cliente(opciones.cuenta, opciones.interrumpido);
        cliente.conecta();
        cliente.envia(MensajeBitacora(opciones, bitacora));
        cliente.desconecta();
        return {};
    } catch (const ErrorSmtp &e) {
        return e.motivo();
    }
}
