#pragma once
// The PDF receipts of stamped CFDI documents: one beside its XML ("Generar
// PDF", "Re-generar") or a whole selection into a chosen folder with its log,
// the duplicate-UUID check and the merge of up to 100 of them ("Genera PDF",
// "Generar archivos .PDF", `vexilo pdf`).

#include "cfdi/CadenaOriginal.h"
#include "cfdi/DatosCfdi.h"
#include "pdf/HtmlPdf.h"
#include "pdf/NombresArchivos.h"
#include "presentation/HtmlReciboPDF.h"
#include "shell/Avance.h"
#include "shell/Catalogos.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// At most this many PDFs of a window's run go into the merged file; a run
// that writes more writes no merged file at all and says so.  The command
// line merges any number (OpcionesLotePdf::maxJuntos 0).
inline constexpr int MaxPdfJuntos = 100;

// The printable page of `datos` (read from `rutaXml`; EsNomina chooses the
// receipt or the invoice), with the stamp's original string rebuilt from the
// file (an error there leaves it empty).  Throws ErrorImporte before
// appending anything when an amount is not a number.
QStringList PaginaImprimible(DatosCfdi &datos, const QString &rutaXml, const NombresCompaneros &nombres,
                             const OpcionesPdf &opciones, const Catalogos &catalogos,
                             const HojasCadena &hojas = HojasCadena::instaladas());

// `pagina` with the Title and Subject that name the document of `datos`:
// "Recibo de nómina H-11541 — Juan Pérez (PEGJ800101XY2)", and the same with
// ", UUID ..." as the subject.
PaginaPdf PaginaDelDocumento(const PaginaPdf &pagina, const DatosCfdi &datos);

// The QR picture of a record, or a null image when it has none (UUID not 36
// characters, a total that is not a number, a text too long for a symbol).
QImage ImagenQrDe(const DatosCfdi &datos);

// The QR of a record as the printed page draws it: its modules (see
// ModulosQr), or a null image when it has none (UUID not 36 characters, a
// total that is not a number, a text too long for a symbol).  With `jpeg`,
// also the full picture as the JPEG written beside the XML (one grey channel).
QImage ModulosQrDe(const DatosCfdi &datos, QByteArray *jpeg = nullptr);

enum class EstadoUnPdf { Generado, YaExiste, SinTimbre };

// "Generar PDF": the PDF of `datos` (the document at `nombres.CarpetaXml +
// NombreXml`, already read) beside the XML, unless ExistePdf.  The page is
// rendered in every case, as the window shows it afterwards; the QR image
// beside the XML is written (JPEG) when missing.  Throws ErrorImporte or
// ErrorPdf.  The page's lines go to `lineas` when given.
EstadoUnPdf GeneraUnPdf(DatosCfdi &datos, const NombresCompaneros &nombres, const OpcionesPdf &opciones,
                        const Catalogos &catalogos, const PaginaPdf &pagina = {},
                        const HojasCadena &hojas = HojasCadena::instaladas(), QStringList *lineas = nullptr);

// Deletes every file (not folder) of `carpeta` whose name matches the
// wildcard `mascara`; failures are ignored.
void BorraArchivos(const QString &carpeta, const QString &mascara);

// Merges the PDFs in list order into `salida` (through a temporary file).
// Throws ErrorPdf when a file cannot be read or the result written; nothing
// is left at `salida` then.  `seguir`, when given, is asked between files and
// a false stops the merge the same way (ErrorPdf with motivo "cancelado").
// An existing file is never replaced: the name taken ("salida (2).pdf"...)
// is returned.
QString UnePdf(const QStringList &archivos, const QString &salida, const std::function<bool()> &seguir = {});

struct OpcionesLotePdf
{
    QStringList archivos;  // the selected entries, in list order
    QString carpeta;       // where the PDFs and the merged file go; empty: beside each XML
    OpcionesPdf opciones;
    Catalogos catalogos;
    HojasCadena hojas = HojasCadena::instaladas();
    PaginaPdf pagina;
    bool desglosar = false;
    bool unir = true;              // merge and report as the window does
    int maxJuntos = MaxPdfJuntos;  // more PDFs written than this: no merged file; 0 = no limit
    bool guardarQr = true;         // write the QR picture beside each XML (the window); else it stays in memory
    int hilos = 0;                 // rendering threads; 0 = one per core
};

// Progress (shell/Avance.h): `hechos` entries reached of `total`, skipped
// ones included, and the log lines added since the previous report.
// Called on the run's own thread once per entry, before the entry is
// handled; false stops the run there (as "Desea Cancelar ?" answered Yes).

struct ResultadoLotePdf
{
    QStringList bitacora;   // every log line, in list order
    QStringList generados;  // PDFs written, in list order
    QStringList uuids;      // ListaUUID, as added
    int procesados = 0;
    int juntados = 0;    // PDFs in the merged file, once written
    int fallidos = 0;    // unreadable, malformed, unstamped or not converted
    int existentes = 0;  // "El archivo PDF ya existe. "
    bool duplicados = false;
    bool cancelado = false;
    QString unido;     // the merged file, when written: "Recibos_N.pdf", or "Recibos_N (2).pdf" and on
                       // when that name is taken (an earlier run's file is never replaced)
    QString detenido;  // an amount that is not a number stopped the run
    // The boxes to show at the end, in order: "Existen UUIDs duplicados.",
    // then "Se generaron N archivos pdf." with the reason no merged file was
    // made, "Archivo con los N PDF juntos: " (N: the files really written;
    // "Archivo con 1 PDF: " for one) + CR LF + path, that no PDF was
    // generated, or the merge's error.
    QStringList mensajes;
    bool errorUnion = false;  // the last message is the merge's failure
};

// The batch.  Entries are handled in list order; the rendering of the next
// few runs ahead on `hilos` threads, but every file is written, logged and
// merged in list order, exactly as one entry after the other would.  Never
// throws; an exception inside is reported in `detenido`.
ResultadoLotePdf GeneraPdfLote(const OpcionesLotePdf &opciones, const AlAvanzar &alAvanzar = {});
