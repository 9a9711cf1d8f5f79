#include "mail/EnvioCorreos.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "cfdi/SacaDatosXML.h"
#include "mail/Directorio.h"
#include "pdf/NombresArchivos.h"
#include "presentation/EscapaHtml.h"
#include "presentation/FormatoImporte.h"
#include "presentation/HtmlRecibo.h"
#include "shell/ArchivoSalida.h"
#include "shell/Ayudas.h"
#include "shell/Catalogos.h"
#include "shell/TextoArchivo.h"

#include <QDate>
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

class Corrida
{
public:
    Corrida(const QStringList &archivos, const OpcionesEnvio &o, const AlAvanzar &alAvanzar)
        : archivos_(archivos)
        , o_(o)
        , alAvanzar_(alAvanzar)
    {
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
            if (cancelado())
                break;
            uno(ruta);
            ++hechos_;
            avisa();
            if (sinRespuestaSeguidos_ >= FallosSeguidosEnvio) {
                r_.detenido = true;
                anota(QStringLiteral("El servidor no responde; se detuvo el envío."));
                break;
            }
        }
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

    void anota(const QString &linea)
    {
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
        const bool sigue = alAvanzar_(Avance{hechos_, archivos_.size(), nuevas_});
        nuevas_.clear();
        if (!sigue)
            r_.cancelado = true;
    }

    bool cancelado()
    {
        if (!r_.cancelado && alAvanzar_ && !alAvanzar_(Avance{hechos_, archivos_.size(), {}}))
            r_.cancelado = true;
        return r_.cancelado;
    }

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

    void uno(const QString &ruta)
    {
        const NombresCompaneros c = NombresArchivos(ruta);
        DatosCfdi datos;
        datos.Desglosar = o_.desglosar;
        datos.ReiniciaAcumulados();
        {
            XML1 doc;
            try {
                doc.cargaArchivo(ruta);
            } catch (const ErrorXml &e) {
                // Said in the log: the counts at the end would not add up otherwise.
                anota(QStringLiteral("No se pudo leer: ") + QString::fromUtf8(e.what()));
                ++r_.ilegibles;
                return;
            }
            AvisosLectura avisos;
            try {
                SacaDatosXML(doc, datos, &avisos);
            } catch (const ErrorCfdi &) {
                // Mailed with what the read filled; an empty RFC then finds no address.
            }
            for (const QString &a : avisos.avisos)
                anota(AvisoDeLectura(ruta, a));
        }

        QByteArray jpeg;
        if (datos.UUID.size() == 36) {
            try {
                const Moneda total = TextoAMoneda(datos.Total).value_or(0);
                QImage imagen;
                TGeneradorCBB().GenerarImagen(datos.RFC_Emisor, datos.RFC_Receptor, total, datos.UUID, QString(),
                                              SelloCbb(datos.Version, datos.SelloCFD), &imagen);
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
        try {
            m = mensaje(ruta, c, datos, correos, jpeg, lineas);
        } catch (const std::exception &e) {
            anota(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
            anota(prueba() + QStringLiteral("Mensaje  NO se envio: ") + destino);
            ++r_.fallidos;
            return;
        }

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

        bool enviado = false;
        {
            ClienteSmtp cliente(o_.cuenta, o_.interrumpido);
            try {
                cliente.conecta();
                sinRespuestaSeguidos_ = 0;
            } catch (const ErrorSmtp &e) {
                anota(QStringLiteral("Error: ") + e.motivo());
                sinRespuestaSeguidos_ = e.sinRespuesta() ? sinRespuestaSeguidos_ + 1 : 0;
            }
            if (cliente.conectado()) {
                try {
                    cliente.envia(m);
                    enviado = true;
                } catch (const ErrorSmtp &e) {
                    anota(QStringLiteral("Error: ") + e.motivo());
                }
            }
            cliente.desconecta();
        }
        if (o_.retrasoMs > 0) {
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
        m.adjuntos.push_back({ruta, c.NombreXml, QStringLiteral("text/xml"), {}});
        const QString jpg = c.CarpetaXml + c.NombreJpg;
        if (!jpeg.isEmpty())
            m.adjuntos.push_back({QString(), c.NombreJpg, QStringLiteral("image/jpeg"), jpeg});
        else if (QFileInfo::exists(jpg))
            m.adjuntos.push_back({jpg, c.NombreJpg, QStringLiteral("image/jpeg"), {}});
        const QString pdf = c.CarpetaXml + c.NombrePdf;
        if (!QFileInfo::exists(pdf) && o_.generaPdf)
            o_.generaPdf(ruta, pdf);
        if (QFileInfo::exists(pdf))
            m.adjuntos.push_back({pdf, c.NombrePdf, QStringLiteral("application/pdf"), {}});
        return m;
    }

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

QString RevisaRemitentes(const OpcionesEnvio &o)
{
    if (!NormalizaCorreo(o.correoRemitente.trimmed()))
        return QStringLiteral("El correo de quien envía («%1») no es válido.").arg(o.correoRemitente.trimmed());
    const std::pair<const char *, const QString *> copias[] = {{"Cc", &o.cc}, {"Cco", &o.cco}};
    for (const auto &[campo, texto] : copias)
        for (const QString &c : ListaDeCorreos(*texto))
            if (!NormalizaCorreo(c))
                return QStringLiteral("La dirección «%1» de %2 no es válida.").arg(c, QLatin1String(campo));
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
