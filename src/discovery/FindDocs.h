#pragma once
// The folder scan: walks a root folder breadth-first and yields, in walk
// order, the XML files of at most 29,000 bytes that pass the filters.  Cheap
// tests first (folder path, size, raw text); a file is parsed only when an
// RFC or date filter needs its fields.
//
// Core only: no widgets, no dialogs, no event pumping.  The caller runs it on
// whatever thread it likes; the callback is called on that same thread.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The filter boxes of the window, copied at the start of a refresh.  The
// defaults are those of the command line: no content filter, both folder
// exclusions on.  DeLaVentana() gives the window's initial state.
struct FiltrosDocs
{
    bool SoloCFDI33 = false;       // CheckBox16: contains Version="3.3"
    bool SoloCFDI40 = false;       // CheckBox17: contains Version="4.0"
    bool SoloCFDI = false;         // CheckBox2: contains <cfdi:Comprobante
    bool SoloSellados = false;     // CheckBox3: contains Sello=" or sello="
    bool SoloNomina11 = false;     // CheckBox9: contains <nomina:Nomina
    bool SoloNomina12 = false;     // CheckBox15: contains <nomina12:Nomina
    bool SoloTimbrados = false;    // CheckBox4: contains SelloSAT=" or selloSAT="
    bool SoloEmisor = false;       // CheckBox5: issuer RFC begins with Emisor
    bool SoloReceptor = false;     // chkReceptor: receiver RFC begins with Receptor
    QString Emisor;                // Edit1 (blanks around it are ignored)
    QString Receptor;              // Edit2
    QString FiltroFechaPago;       // "" or YYYY-MM-DD: FechaPago equal to it
    QString FiltroFechaIni;        // "" or YYYY-MM-DD: FechaInicialPago on or after it
    QString FiltroFechaFin;        // "" or YYYY-MM-DD: FechaFinalPago on or before it
    bool ExcluirWindows = true;    // CheckBox1: skip files under \windows\, \documents and settings
    bool ExcluirProgramas = true;  // CheckBox7: skip files under \program*, \archivos de programa

    // "Incluir solo XML CFDI" and "Incluir solo XML Nómina 1.2" checked,
    // both exclusions checked, everything else clear.
    static FiltrosDocs DeLaVentana();
};

// A progress snapshot, cheap enough to copy into a queued call.
struct AvanceBusqueda
{
    qint64 revisados = 0;  // XML files looked at so far
    qint64 aceptados = 0;  // files that passed, = entries delivered so far
    qint64 omitidos = 0;   // files skipped on a read or parse error
    QString carpeta;       // folder being walked (with its trailing separator)
    // Paths accepted since the previous call, in walk order.  The
    // concatenation of `nuevos` over every call equals the result's
    // `archivos`, so a list can be fed from here alone.
    QStringList nuevos;
    bool final = false;  // the last call: nothing follows, its answer is ignored
};

// Called on the thread that runs FindDocs, every few hundred entries and at
// least every 50 ms while the walk runs (also while it waits for a slow file),
// and once more at the end with `final` set.  Return false to stop: the walk
// stops before the next entry and the result keeps what was found before it.
using AlAvanzarBusqueda = std::function<bool(const AvanceBusqueda &)>;

struct ResultadoBusqueda
{
    QString raiz;          // as given to FindDocs
    QStringList archivos;  // folder path with its trailing separator + file name, in walk order
    // "ruta: motivo" for each file that could not be read, or that is not
    // well-formed XML when a parse was needed, and for each folder that could
    // not be listed.  The walk went on past all of them.  Also "ruta: aviso
    // al leer: error" for each notice the reader gave on a file it parsed.
    QStringList avisos;
    qint64 omitidos = 0;   // files among `avisos`
    qint64 notas = 0;      // reader notices among `avisos`
    qint64 revisados = 0;  // XML files looked at
    bool cancelado = false;

    // The count label: "12 - C:\Nomina".
    QString textoCuenta() const;
};

// "<cuenta> - <raiz>", the text of Label3 after a scan.
QString TextoCuenta(qsizetype cuenta, const QString &raiz);

// Walks `raiz` and returns the files that pass `filtros`.  Never throws for a
// file or folder it cannot read (see `avisos`); a root that does not exist
// yields an empty list and one notice.  `hilos` is the number of threads that
// read and test files, the calling one included (0: one per core; 1:
// everything on the calling thread); the result is the same for any number.
// Each reading thread has its own XML document and record.
ResultadoBusqueda FindDocs(const QString &raiz, const FiltrosDocs &filtros, const AlAvanzarBusqueda &alAvanzar = {},
                           int hilos = 0);
