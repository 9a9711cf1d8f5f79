#pragma once
// The receipt mailing run: each selected payroll receipt, with its XML, its QR
// image and its PDF, to the employee whose RFC it names, with a log.
//
// A plain function for a worker thread: it never shows anything and reports
// through the callback.

#include "mail/ClienteSmtp.h"
#include "shell/Avance.h"

#include <QString>
#include <QStringList>

#include <functional>

class Catalogos;

struct OpcionesEnvio
{
    bool prueba = false;      // prepare every message, write its HTML beside the XML, send nothing
    bool incluirHtml = true;  // the receipt page as body; else the name and RFC on two lines
    bool desglosar = false;   // receipt page broken down by clave
    QString asunto, correoRemitente, nombreRemitente, cc, cco;
    int retrasoMs = 0;  // pause after each message sent
    // The QR picture goes beside the XML (replacing an older one) as well as
    // into the message; when it cannot be written there it is sent from
    // memory all the same.  The command line sends it from memory only.
    bool escribeJpg = true;
    CuentaSmtp cuenta;
    QStringList directorio;  // the employee directory's lines
    const Catalogos *catalogos = nullptr;
    // Called when a receipt has no PDF beside it yet: may write it at
    // `rutaPdf` and return true.  Unset: the message goes without PDF.
    std::function<bool(const QString &rutaXml, const QString &rutaPdf)> generaPdf;
    // Asked while a message is on its way: true abandons it at once (the
    // window closing, an interrupted command).  A plain cancel lets the
    // message in progress finish.
    std::function<bool()> interrumpido;
};

// Progress (shell/Avance.h): the log lines written since the last call, and
// the files dealt with of the total.  Return false to cancel: the run stops
// before its next file (a pause ends at once; a message on its way finishes
// unless `interrumpido` says otherwise).

struct ResultadoEnvio
{
    int enviados = 0;        // messages sent (prepared, in a test run)
    int fallidos = 0;        // messages that could not be sent (or, in a test run, whose page was not written)
    int sinCorreo = 0;       // receipts whose RFC has no address in the directory
    int correoInvalido = 0;  // receipts whose directory field is not a list of well-formed addresses
    int ilegibles = 0;       // files that could not be loaded or read as a CFDI, or whose Total is not an amount
    int sinTimbre = 0;       // receipts without a stamp (no UUID): never mailed, as the PDF refuses them
    int pendientes = 0;      // files never reached: the run was cancelled or stopped
    bool cancelado = false;
    // Stopped: the server did not answer for FallosSeguidosEnvio receipts
    // running, or it refused the login (`loginRechazado`).
    bool detenido = false;
    bool loginRechazado = false;
    QStringList bitacora;  // every log line of the run
    int noEnviados() const { return fallidos + sinCorreo + correoInvalido + ilegibles + sinTimbre + pendientes; }
};

// After this many receipts running that ended for want of an answer, at any
// stage (not reached, silent after the greeting or after the message data,
// the connection lost mid-message), the run stops with "El servidor no
// responde; se detuvo el envío.": at 30 s a wait, a silent server would
// otherwise cost hours over a payroll's receipts.  A login the server
// refuses stops the run at once, with "El servidor rechazó el usuario o la
// contraseña; se detuvo el envío.": trying it again for every receipt could
// get the account locked.
inline constexpr int FallosSeguidosEnvio = 3;

// The run over `archivos` in order.  The callback is called on the calling
// thread.  A file that cannot be read is logged as the batch PDF logs it
// ("Error al leer: " or "XML cfdi mal formado: " + path + ": " + reason), an
// unstamped receipt as "El recibo no esta timbrado. " + its name, a Total
// that is not an amount as "Importe no válido: " + path + ": " + reason; none
// of them is mailed.  No line holds a control character from the data: each
// becomes U+FFFD.  Log lines beyond those of old: "Correo no válido de: " + RFC + " ("
// + the directory's field + ")" for a field that NormalizaCorreo refuses (a
// field may hold several addresses separated by ";" or ","); in a test run
// "Prueba: " before each line that would say a message went; after the total
// sent, "Total de mensajes NO enviados: " + noEnviados().
ResultadoEnvio EnviaRecibos(const QStringList &archivos, const OpcionesEnvio &opciones,
                            const AlAvanzar &alAvanzar = {});

// The sender's address, and each of Cc and Cco, checked before a run starts:
// empty text when they are well-formed mailboxes (NormalizaCorreo), else the
// Spanish reason naming the field.  The sender may not be empty.
QString RevisaRemitentes(const OpcionesEnvio &opciones);

// The log mail: subject "Bitacora, " + asunto, from and to the sender, the
// same copies, the lines as an HTML page.
MensajeCorreo MensajeBitacora(const OpcionesEnvio &opciones, const QStringList &bitacora);

// Connects, sends the log mail and disconnects.  Empty text on success, the
// reason otherwise.
QString EnviaBitacora(const OpcionesEnvio &opciones, const QStringList &bitacora);
