/*
 * Writes an Excel workbook straight into a zip, so the rows of a sheet are not held in memory. For
 * each sheet the widths and header row are set first; the first cell then writes the opening XML,
 * and from there rows and columns may only advance. Cell XML gathers in one buffer that goes to
 * the compressor when it is large enough. Adding a sheet or closing the workbook ends the current
 * sheet, and closing also finishes the zip before the output file is confirmed. Row pieces can be
 * built apart from the workbook, with gaps where the row number is put later.
 */
#include "tables/LibroXlsx.h"

#include "fileops/ZipSalida.h"
#include "shell/ArchivoSalida.h"

#include <QDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

ErrorXlsx::ErrorXlsx(const QString &motivo)
    : ErrorMotivo(QString(), motivo)
{
}

struct FormatoXlsx
{
    // Numbered from 1 for the formats made here; 0 is the default style.
    int estilo;  // index in cellXfs
};

namespace {

// Excel's own limit: column 16383, counted from 0, is XFD.
constexpr int MaxColumnas = 16384;
// Sheet XML gathers here before going to the compressor in pieces of this size.
constexpr size_t TamPendiente = size_t(256) << 10;

const char CabeceraXml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char EspacioHoja[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char EspacioRelaciones[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char RelacionesRaiz[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

QString noSePudo(const QString &ruta, const QString &detalle)
{
    return ArchivoSalida::Motivo(ruta, detalle);
}

void ponEntero(std::string &s, long long v)
{
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    s.append(b, r.ptr);
}

void ponDoble(std::string &s, double v)
{
    // Gives the shortest digits that read back as the same double, with a point whatever the
    // locale; the longest such form has 24 characters.
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    s.append(b, r.ptr);
}

void ponColumna(std::string &s, int columna)
{
    // Three letters are enough up to XFD, so callers must have checked the column against
    // MaxColumnas.
    char b[4];
    int n = 0;
    // Letters have no zero digit, hence the c - 1. Column 27 starts as c = 28: 27 % 26 gives B,
    // then c = 1 gives A. They come out last letter first, and the loop below turns them round
    // into AB.
    for (int c = columna + 1; c > 0; c = (c - 1) / 26)
        b[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        s.push_back(b[--n]);
}

bool esHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Text for element content or a double-quoted attribute.  Characters XML 1.0
// cannot carry go in Excel's own _xHHHH_ form, and so does the underscore of a
// text that looks like one, lest Excel decode it.
void ponEscapado(std::string &s, const char *p, size_t n)
{
    // Start of the stretch not yet copied. Ordinary characters only lengthen it, and it is
    // appended whole when a replacement is needed or the text ends.
    const char *inicio = p;
    const char *const fin = p + n;
    for (; p != fin; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char *sustituto;
        char control[8];
        if (c == '_') {
            // The length is tested first so that the look ahead stays inside the text. A literal
            // "_x0041_" goes out as "_x005F_x0041_", which Excel shows as it was written instead
            // of as "A".
            if (fin - p < 7 || p[1] != 'x' || !esHex(p[2]) || !esHex(p[3]) || !esHex(p[4]) || !esHex(p[5])
                || p[6] != '_')
                continue;
            sustituto = "_x005F_";
        } else if (c == '&')
            sustituto = "&amp;";
        else if (c == '<')
            sustituto = "&lt;";
        else if (c == '>')
            sustituto = "&gt;";
        else if (c == '"')
            sustituto = "&quot;";
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            // Character 1 gives "_x0001_", whose seven characters and closing null fill the array
            // exactly.
            std::snprintf(control, sizeof control, "_x%04X_", c);
            sustituto = control;
        } else {
            // Bytes from 0x80 up come through here unchanged, so multi-byte UTF-8 sequences stay
            // whole.
            continue;
        }
        s.append(inicio, p);
        s += sustituto;
        inicio = p + 1;
    }
    s.append(inicio, fin);
}

void ponEscapado(std::string &s, const QString &t)
{
    const QByteArray u = t.toUtf8();
    ponEscapado(s, u.constData(), size_t(u.size()));
}

bool esBlanco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A text cell from after its "<c" and attributes.
void ponTexto(std::string &s, const char *utf8, size_t n)
{
    // Without the attribute, readers drop the spaces around the text.
    if (esBlanco(utf8[0]) || esBlanco(utf8[n - 1]))
        s += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    else
        s += " t=\"inlineStr\"><is><t>";
    ponEscapado(s, utf8, n);
    s += "</t></is></c>";
}

// The text must not be empty, because its first and last bytes are examined; the cell methods
// return before this point when it is.
void ponTexto(std::string &s, const QByteArray &utf8)
{
    ponTexto(s, utf8.constData(), size_t(utf8.size()));
}

// Closes the cell's opening tag, so the reference and any style attribute must already be in the
// string.
void ponNumero(std::string &s, double valor)
{
    s += "><v>";
    ponDoble(s, valor);
    s += "</v></c>";
}

// Built-in formats keep their own number; others are numbered from 164.
int formatoIntegrado(const std::string &f)
{
    // These numbers are fixed by the spreadsheet format and need no entry of their own in the
    // styles part. The match is on the exact code, and -1 means the format must be declared.
    static const std::map<std::string, int> integrados = {{"General", 0},  {"0", 1},  {"0.00", 2},  {"#,##0", 3},
                                                          {"#,##0.00", 4}, {"0%", 9}, {"0.00%", 10}};
    const auto it = integrados.find(f);
    return it == integrados.end() ? -1 : it->second;
}

struct Columna
{
    double ancho;
    int estilo;
};

// Kept for every sheet until the workbook closes, because the workbook part lists all names and
// filter ranges after the sheets are written.
struct Hoja
{
    QString nombre;
    std::string filtro;          // the autofilter's range ("A2:T40"), empty without one
    std::string filtroAbsoluto;  // the same as "$A$2:$T$40"
};

}  // namespace

// The list of sheets and the formats belong to the whole workbook, while the header row, columns
// and row position belong to the open sheet and start afresh with the next one. The zip writes to
// the temporary file of salida, so it must be released first.
struct LibroXlsx::Estado
{
    std::unique_ptr<ArchivoSalida> salida;
    // Null once the workbook is closed; the methods that add sheets or cells test it to refuse
    // late calls.
    std::unique_ptr<EscritorZip> zip;

    std::vector<Hoja> hojas;
    // Owns the formats, so the pointers handed out by formatoNumero last as long as the workbook.
    std::map<std::string, std::unique_ptr<FormatoXlsx>> formatos;
    std::vector<std::string> formatosPorEstilo;  // estilo - 1 -> format code
    int estiloNegrita = 0;                       // the header cells' style, 0 until one is needed

    // The sheet being written.
    int filaEncabezado = -1;  // -1: no header row
    int ultimaColumna = -1;   // the rightmost column written

    // The sheet being written.
    std::map<int, Columna> columnas;
    // Reaches only as far as the last column given a format; columns beyond its end have no style.
    std::vector<int> estiloColumna;
    // Once true, the widths and the frozen header are already in the XML and can no longer change.
    bool datosIniciados = false;
    int fila = -1;             // open <row>, -1 when none
    int columnaSiguiente = 0;  // the first column a further cell of the row may take
    std::string pendiente;

    ~Estado()
    {
        // The writer stops before the temporary file goes.
        zip.reset();
    }

    void vacia()
    {
        // An ErrorZip passes through here; the callers turn it into an ErrorXlsx that names the
        // destination.
        zip->escribe(pendiente.data(), pendiente.size());
        pendiente.clear();
    }

    std::string tipos() const;
    std::string libro() const;
    std::string relaciones() const;
    std::string estilos() const;
};

[[noreturn]] void LibroXlsx::falla(const QString &detalle) const
{
    throw ErrorXlsx(noSePudo(ruta_, detalle));
}

LibroXlsx::LibroXlsx(const QString &ruta, const QString &nombreHoja)
    : ruta_(ruta)
    , e_(std::make_unique<Estado>())
{
    try {
        // Held under its lock: a second run waits and then replaces it whole.
        e_->salida = std::make_unique<ArchivoSalida>(ruta, ReglaSalida{.tipo = TipoSalida::Xlsx, .bloquea = true});
        // The zip writer is given the temporary file by its path, so this descriptor is not needed
        // for writing.
        e_->salida->cierraDescriptor();
        e_->zip = std::make_unique<EscritorZip>(e_->salida->temporal());
    } catch (const ErrorSalida &s) {
        throw ErrorXlsx(QString::fromUtf8(s.what()));
    } catch (const ErrorZip &z) {
        falla(QString::fromStdString(z.what()));
    }
    // The parts that describe the sheets are made once the sheets are
    // written, and go after them.
    const std::pair<const char *, std::string (Estado::*)() const> partes[] = {
        {"[Content_Types].xml", &Estado::tipos}, {"_rels/.rels", nullptr},
        {"xl/workbook.xml", &Estado::libro},     {"xl/_rels/workbook.xml.rels", &Estado::relaciones},
        {"xl/styles.xml", &Estado::estilos},
    };
    for (const auto &[nombre, hace] : partes) {
        // The closure holds the Estado itself, which owns the zip and therefore outlives every
        // deferred part.
        Estado *e = e_.get();
        auto parte = hace;
        e_->zip->agregaDiferida(QString::fromLatin1(nombre), [e, parte] {
            // A null function stands for the root relationships, whose text does not depend on the
            // sheets.
            if (parte)
                return QByteArray::fromStdString((e->*parte)());
            return QByteArray(CabeceraXml) + RelacionesRaiz;
        });
    }
    // The size is tested only after a cell or a row piece has been added, so the buffer can pass
    // the threshold; the extra 64 KiB usually avoids a reallocation then.
    e_->pendiente.reserve(TamPendiente + 64 * 1024);
    agregaHoja(nombreHoja);
}

// Defined here because deleting through unique_ptr needs the complete Estado. Without a call to
// cierra the output is never confirmed.
LibroXlsx::~LibroXlsx() = default;

void LibroXlsx::agregaHoja(const QString &nombre)
{
    if (!e_->zip)
        throw std::logic_error("LibroXlsx::agregaHoja después de cierra()");
    static const QString prohibidos = QStringLiteral("[]:*?/\\");
    // Excel's rules for sheet names, with the length in UTF-16 units. The name is checked before
    // the current sheet is ended, so a refused one leaves that sheet still open for cells.
    if (nombre.isEmpty() || nombre.size() > 31 || nombre.startsWith(QLatin1Char('\''))
        || nombre.endsWith(QLatin1Char('\''))
        || std::any_of(nombre.begin(), nombre.end(), [](QChar c) { return prohibidos.contains(c); }))
        falla(QStringLiteral("«%1» no sirve como nombre de hoja").arg(nombre));
    for (const Hoja &h : e_->hojas) {
        // Excel ignores case here: "Datos" and "DATOS" would clash.
        if (h.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            falla(QStringLiteral("ya hay una hoja «%1»").arg(nombre));
    }
    // The constructor's own call has no earlier sheet to end.
    if (!e_->hojas.empty())
        terminaHoja();
    e_->hojas.push_back({nombre, {}, {}});
    // Widths, column styles and the header row do not carry over, so each sheet must be set up
    // again. Formats do, and their style numbers hold across sheets.
    e_->columnas.clear();
    e_->estiloColumna.clear();
    e_->datosIniciados = false;
    e_->fila = -1;
    e_->filaEncabezado = -1;
    e_->ultimaColumna = -1;
    try {
        // The sheet is already in the list, so the first file is sheet1.xml; the content types and
        // relationships count the same way.
        e_->zip->iniciaFlujo(QStringLiteral("xl/worksheets/sheet%1.xml").arg(e_->hojas.size()));
    } catch (const ErrorZip &z) {
        falla(QString::fromStdString(z.what()));
    }
}

FormatoXlsx *LibroXlsx::formatoNumero(const char *formato)
{
    // Asking again for the same code returns the same pointer and adds no style.
    std::unique_ptr<FormatoXlsx> &f = e_->formatos[formato];
    if (!f) {
        e_->formatosPorEstilo.emplace_back(formato);
        // The size after the append is the style number. If a header row was set first, its bold
        // style holds 1 and the first number format gets 2.
        f = std::make_unique<FormatoXlsx>(FormatoXlsx{int(e_->formatosPorEstilo.size())});
    }
    return f.get();
}

void LibroXlsx::ancho(int columna, double caracteres, FormatoXlsx *formato)
{
    if (columna < 0 || columna >= MaxColumnas)
        falla(QStringLiteral("la columna %1 no cabe en una hoja").arg(columna));
    // Column definitions come before the cells in the sheet's XML, so a later width would have
    // nowhere to go.
    if (e_->datosIniciados)
        throw std::logic_error("LibroXlsx::ancho después de la primera celda de la hoja");
    e_->columnas[columna] = Columna{caracteres, formato ? formato->estilo : 0};
    if (formato) {
        // Columns skipped over get 0: a first format on column 8 makes nine entries, eight of them
        // without a style.
        if (int(e_->estiloColumna.size()) <= columna)
            e_->estiloColumna.resize(size_t(columna) + 1, 0);
        e_->estiloColumna[size_t(columna)] = formato->estilo;
    }
}

// Widths are stored as Excel does: in characters of the default font's
// widest digit (7 pixels), with its 5 pixels of padding.
void LibroXlsx::iniciaDatos()
{
    std::string &s = e_->pendiente;
    s += CabeceraXml;
    s += "<worksheet xmlns=\"";
    s += EspacioHoja;
    s += "\" xmlns:r=\"";
    s += EspacioRelaciones;
    s += "\">";
    // The rows down to and including the header are frozen. A header at row 1, counted from 0,
    // splits after two rows, and the scrolling part begins at A3.
    if (e_->filaEncabezado >= 0) {
        s += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"";
        ponEntero(s, e_->filaEncabezado + 1);
        s += "\" topLeftCell=\"A";
        ponEntero(s, e_->filaEncabezado + 2);
        s += "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView>"
             "</sheetViews>";
    }
    if (!e_->columnas.empty()) {
        s += "<cols>";
        // The map yields the columns in ascending order, as the sheet format requires.
        for (const auto &[c, col] : e_->columnas) {
            s += "<col min=\"";
            ponEntero(s, c + 1);
            s += "\" max=\"";
            ponEntero(s, c + 1);
            s += "\" width=\"";
            double ancho = col.ancho;
            if (ancho > 0) {
                // A width of 8 becomes 61 pixels, stored as 2230 / 256 = 8.7109375. Below one
                // character the padding shrinks along with the width, and both formulas meet at 12
                // pixels for a width of 1.
                const int pixeles = ancho < 1 ? int(ancho * 12 + 0.5) : int(ancho * 7 + 0.5) + 5;
                ancho = double(int(double(pixeles) / 7 * 256)) / 256;
            }
            ponDoble(s, std::max(ancho, 0.0));
            s += "\" customWidth=\"1\"";
            // A width of zero or less hides the column.
            if (col.ancho <= 0)
                s += " hidden=\"1\"";
            // This style covers cells that are never written; a written cell needs its own style
            // attribute, which posiciona adds.
            if (col.estilo) {
                s += " style=\"";
                ponEntero(s, col.estilo);
                s += '"';
            }
            s += "/>";
        }
        s += "</cols>";
    }
    s += "<sheetData>";
    e_->datosIniciados = true;
}

void LibroXlsx::abreFila(int fila, int columna)
{
    // Checks the position and opens the row if needed, but leaves columnaSiguiente for the caller
    // to advance after writing its cells.
    if (!e_->zip)
        throw std::logic_error("LibroXlsx: celda después de cierra()");
    if (fila < 0 || fila >= MaxFilas || columna < 0 || columna >= MaxColumnas)
        falla(QStringLiteral("la celda (%1, %2) no cabe en una hoja").arg(fila + 1).arg(columna + 1));
    if (!e_->datosIniciados)
        iniciaDatos();
    std::string &s = e_->pendiente;
    if (fila != e_->fila) {
        // Rows already sent to the compressor cannot be reopened. Skipping rows is allowed and
        // leaves them out of the XML.
        if (fila < e_->fila)
            throw std::logic_error("LibroXlsx: filas fuera de orden");
        if (e_->fila >= 0)
            s += "</row>";
        s += "<row r=\"";
        ponEntero(s, fila + 1);
        s += "\">";
        e_->fila = fila;
        // A new row may start again at any column.
        e_->columnaSiguiente = 0;
    } else if (columna < e_->columnaSiguiente) {
        // Writing the same column twice ends here too, since the next free column is one past the
        // last.
        throw std::logic_error("LibroXlsx: celdas fuera de orden");
    }
}

void LibroXlsx::encabezado(int fila)
{
    if (e_->datosIniciados)
        throw std::logic_error("LibroXlsx::encabezado después de la primera celda de la hoja");
    // One more row must fit below the header, because the scrolling pane starts there.
    if (fila < 0 || fila + 1 >= MaxFilas)
        falla(QStringLiteral("la fila %1 no cabe en una hoja").arg(fila + 1));
    e_->filaEncabezado = fila;
    // Bold takes a place in the style list only once per workbook. Its "General" entry just holds
    // that place, and estilos recognises it by its number. It is not in the format map, so
    // formatoNumero never hands it out.
    if (!e_->estiloNegrita) {
        e_->formatosPorEstilo.emplace_back("General");
        e_->estiloNegrita = int(e_->formatosPorEstilo.size());
    }
}

// Every cell carries its reference, as Excel writes them: some readers
// (the Open XML SDK among them) place a cell without one wrongly.
void LibroXlsx::abreCelda(int fila, int columna)
{
    abreFila(fila, columna);
    std::string &s = e_->pendiente;
    s += "<c r=\"";
    ponColumna(s, columna);
    ponEntero(s, fila + 1);
    s += '"';
    e_->columnaSiguiente = columna + 1;
    e_->ultimaColumna = std::max(e_->ultimaColumna, columna);
}

void LibroXlsx::posiciona(int fila, int columna, const FormatoXlsx *formato)
{
    abreCelda(fila, columna);
    // The cell's own format wins, then the header's bold, then the column's format. A header above
    // an amount column is therefore bold instead of taking the number format.
    const int estilo = formato                                      ? formato->estilo
                       : fila == e_->filaEncabezado                 ? e_->estiloNegrita
                       : size_t(columna) < e_->estiloColumna.size() ? e_->estiloColumna[size_t(columna)]
                                                                    : 0;
    // Style 0 is what a cell without the attribute gets, so it is left out.
    if (estilo) {
        e_->pendiente += " s=\"";
        ponEntero(e_->pendiente, estilo);
        e_->pendiente += '"';
    }
}

void LibroXlsx::quizaVacia()
{
    if (e_->pendiente.size() >= TamPendiente) {
        try {
            e_->vacia();
        } catch (const ErrorZip &z) {
            falla(QString::fromStdString(z.what()));
        }
    }
}

QByteArray LibroXlsx::Utf8(QStringView valor)
{
    // The limit counts UTF-16 units before conversion and escaping, so the resulting bytes can be
    // more.
    if (valor.size() <= MaxCaracteres)
        return valor.toUtf8();
    // Never half of a surrogate pair: it would turn into U+FFFD.
    qsizetype n = MaxCaracteres;
    if (valor.at(n - 1).isHighSurrogate())
        --n;
    return valor.left(n).toUtf8();
}

void LibroXlsx::texto(int fila, int columna, const QString &valor)
{
    textoUtf8(fila, columna, Utf8(valor));
}

void LibroXlsx::textoUtf8(int fila, int columna, const QByteArray &utf8)
{
    // An empty text makes no cell at all: it opens no row and does not widen the filter range.
    if (utf8.isEmpty())
        return;
    posiciona(fila, columna, nullptr);
    ponTexto(e_->pendiente, utf8);
    quizaVacia();
}

void LibroXlsx::numero(int fila, int columna, double valor, FormatoXlsx *formato)
{
    // A number cell cannot hold infinity or NaN, so the cell is left out.
    if (!std::isfinite(valor))
        return;
    posiciona(fila, columna, formato);
    ponNumero(e_->pendiente, valor);
    quizaVacia();
}

bool LibroXlsx::hojaLlena() const
{
    // Adds what the stream has taken to what still waits in the buffer. It only reports: the
    // caller must ask between rows and start a further sheet. After closing it is false.
    return e_->zip && e_->zip->escritosFlujo() + e_->pendiente.size() >= MaxBytesHoja;
}

void LibroXlsx::celdas(int fila, const CeldasXlsx &celdas)
{
    if (celdas.xml_.empty())
        return;
    // Only the first column needs checking against the row, as the piece kept its own columns in
    // order. A piece can thus follow a cell already written in the same row, such as the row's
    // number in column 0.
    abreFila(fila, celdas.primera_);
    char numero[16];
    const auto fin = std::to_chars(numero, numero + sizeof numero, fila + 1).ptr;
    std::string &s = e_->pendiente;
    size_t desde = 0;
    for (const uint32_t hueco : celdas.huecos_) {
        // Each gap lies just after a column letter: for fila 3, the text up to B is copied, then
        // "4" is added, which gives the reference B4.
        s.append(celdas.xml_, desde, hueco - desde);
        s.append(numero, fin);
        desde = hueco;
    }
    // What follows the last gap: the rest of the last cell. The piece itself is not changed.
    s.append(celdas.xml_, desde, std::string::npos);
    e_->columnaSiguiente = celdas.siguiente_;
    e_->ultimaColumna = std::max(e_->ultimaColumna, celdas.siguiente_ - 1);
    quizaVacia();
}

// The row number is not known here: the reference is written up to its
// column, and the writer puts the number in the gap.
void CeldasXlsx::abre(int columna)
{
    // Keeps the columns of a piece strictly ascending, which celdas relies on when it checks only
    // the first one.
    if (columna < siguiente_ || columna >= MaxColumnas)
        throw std::logic_error("CeldasXlsx: columna fuera de orden");
    // A negative primera_ means that the piece has no cell yet.
    if (primera_ < 0) {
        primera_ = columna;
        // Sized for a row of the expanded table at once: a row's memory is
        // allocated on the reading threads, by the million.
        xml_.reserve(1024);
        huecos_.reserve(24);
    }
    xml_ += "<c r=\"";
    ponColumna(xml_, columna);
    // The gap is the offset just before the closing quote of the reference.
    huecos_.push_back(uint32_t(xml_.size()));
    xml_ += '"';
    siguiente_ = columna + 1;
}

void CeldasXlsx::textoUtf8(int columna, const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return;
    abre(columna);
    ponTexto(xml_, utf8);
}

void CeldasXlsx::texto(int columna, QStringView valor)
{
    if (valor.isEmpty())
        return;
    // RFCs, dates, codes and most names are ASCII: they go in without a
    // UTF-8 copy of their own (an allocation per cell, by the million).
    char ascii[256];
    const qsizetype n = valor.size();
    // A longer text starts as false, so the loop never writes past the array and the text goes the
    // general way.
    bool esAscii = n <= qsizetype(sizeof ascii);
    for (qsizetype i = 0; esAscii && i < n; ++i) {
        const char16_t c = valor.at(i).unicode();
        // The first character outside ASCII stops the loop; the part already copied is then
        // ignored and the whole text is converted.
        esAscii = c < 0x80;
        ascii[i] = char(c);
    }
    if (!esAscii) {
        textoUtf8(columna, LibroXlsx::Utf8(valor));
        return;
    }
    // Pure ASCII is already valid UTF-8. Texts this short need no cut to Excel's limit either.
    abre(columna);
    ponTexto(xml_, ascii, size_t(n));
}

// A piece does not know the sheet's column styles or header row, so a number gets a style only
// from the format passed in.
void CeldasXlsx::numero(int columna, double valor, const FormatoXlsx *formato)
{
    if (!std::isfinite(valor))
        return;
    abre(columna);
    if (formato && formato->estilo) {
        xml_ += " s=\"";
        ponEntero(xml_, formato->estilo);
        xml_ += '"';
    }
    ponNumero(xml_, valor);
}

void LibroXlsx::terminaHoja()
{
    // A sheet without any cell still needs its opening XML to be a valid part.
    if (!e_->datosIniciados)
        iniciaDatos();
    if (e_->fila >= 0)
        e_->pendiente += "</row>";
    e_->pendiente += "</sheetData>";
    if (e_->filaEncabezado >= 0 && e_->ultimaColumna >= 0) {
        Hoja &h = e_->hojas.back();
        // With the header at row 1, the last open row 39 and the rightmost column 19, the range is
        // "A2:T40". The larger of the two rows is taken so that the range never ends above the
        // header.
        const int ultima = std::max(e_->fila, e_->filaEncabezado) + 1;
        h.filtro.assign(1, 'A');
        ponEntero(h.filtro, e_->filaEncabezado + 1);
        h.filtro.push_back(':');
        ponColumna(h.filtro, e_->ultimaColumna);
        ponEntero(h.filtro, ultima);
        h.filtroAbsoluto.assign("$A$");
        ponEntero(h.filtroAbsoluto, e_->filaEncabezado + 1);
        h.filtroAbsoluto.append(":$");
        ponColumna(h.filtroAbsoluto, e_->ultimaColumna);
        h.filtroAbsoluto.push_back('$');
        ponEntero(h.filtroAbsoluto, ultima);
        // The sheet format wants the filter after the cell data, which is also when its last row
        // is known.
        e_->pendiente.append("<autoFilter ref=\"").append(h.filtro).append("\"/>");
    }
    e_->pendiente += "</worksheet>";
    try {
        // The rest of the buffer must reach the stream before it ends, and leaves the buffer empty
        // for the next sheet.
        e_->vacia();
        e_->zip->terminaFlujo();
    } catch (const ErrorZip &z) {
        falla(QString::fromStdString(z.what()));
    }
}

std::string LibroXlsx::Estado::tipos() const
{
    std::string tipos = CabeceraXml;
    tipos += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // The default for xml files is a generic type, so each sheet must be declared as a worksheet
    // by name.
    for (size_t i = 1; i <= hojas.size(); ++i) {
        tipos += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i)
                 + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    tipos += "</Types>";
    return tipos;
}

std::string LibroXlsx::Estado::libro() const
{
    std::string libro = CabeceraXml;
    libro += "<workbook xmlns=\"";
    libro += EspacioHoja;
    libro += "\" xmlns:r=\"";
    libro += EspacioRelaciones;
    libro += "\"><bookViews><workbookView/></bookViews><sheets>";
    for (size_t i = 1; i <= hojas.size(); ++i) {
        const std::string id = std::to_string(i);
        libro += "<sheet name=\"";
        ponEscapado(libro, hojas[i - 1].nombre);
        // The rId must match the one relaciones gives to the same sheet, while sheetId only has to
        // be unique.
        libro += "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    libro += "</sheets>";
    // Excel keeps each autofilter's range under this hidden name as well.
    std::string nombres;
    for (size_t i = 0; i < hojas.size(); ++i) {
        const std::string &ref = hojas[i].filtro;
        if (ref.empty())
            continue;
        QString hoja = hojas[i].nombre;
        // Inside a quoted sheet name an apostrophe is doubled: D'Or is written 'D''Or'. This comes
        // before the XML escaping, which leaves apostrophes alone.
        hoja.replace(QLatin1Char('\''), QStringLiteral("''"));
        nombres +=
            "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) + "\" hidden=\"1\">'";
        ponEscapado(nombres, hoja);
        nombres += "'!" + hojas[i].filtroAbsoluto + "</definedName>";
    }
    if (!nombres.empty())
        libro += "<definedNames>" + nombres + "</definedNames>";
    libro += "</workbook>";
    return libro;
}

std::string LibroXlsx::Estado::relaciones() const
{
    const size_t n = hojas.size();
    std::string relaciones = CabeceraXml;
    relaciones += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 1; i <= n; ++i) {
        const std::string id = std::to_string(i);
        relaciones += "<Relationship Id=\"rId" + id
                      + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                        "Target=\"worksheets/sheet"
                      + id + ".xml\"/>";
    }
    // Sheets take rId1 to rIdn, so the styles part takes the next number and cannot collide with
    // them.
    relaciones += "<Relationship Id=\"rId" + std::to_string(n + 1)
                  + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                    "Target=\"styles.xml\"/></Relationships>";
    return relaciones;
}

std::string LibroXlsx::Estado::estilos() const
{
    std::string estilos = CabeceraXml;
    estilos += "<styleSheet xmlns=\"";
    estilos += EspacioHoja;
    estilos += "\">";
    std::vector<int> numeros;
    int propios = 0;
    std::string codigos;
    // The list order is what gives cells their style: entry i must become record i + 1 of cellXfs
    // below, so nothing may be sorted or dropped.
    for (const std::string &f : formatosPorEstilo) {
        int id = formatoIntegrado(f);
        if (id < 0) {
            // Only formats that are not built in use up a number: "0.00" keeps 2, and two others
            // get 164 and 165.
            id = 164 + propios++;
            codigos += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"";
            ponEscapado(codigos, f.data(), f.size());
            codigos += "\"/>";
        }
        numeros.push_back(id);
    }
    if (propios)
        estilos += "<numFmts count=\"" + std::to_string(propios) + "\">" + codigos + "</numFmts>";
    // Font 1 is the bold one that the header style refers to. Excel reserves the first two fills
    // for none and gray125, so both are present though the cells use only the first.
    estilos += "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
               "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // The extra record is the default style 0, which comes first and pushes the others up by one.
    estilos += "<cellXfs count=\"" + std::to_string(numeros.size() + 1)
               + "\">"
                 "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (size_t i = 0; i < numeros.size(); ++i) {
        // With no header row estiloNegrita stays 0, which no entry here can match.
        if (int(i) + 1 == estiloNegrita) {
            estilos += "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
            continue;
        }
        estilos += "<xf numFmtId=\"" + std::to_string(numeros[i])
                   + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    }
    estilos += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
               "</styleSheet>";
    return estilos;
}

void LibroXlsx::cierra()
{
    if (!e_->zip)
        throw std::logic_error("LibroXlsx::cierra dos veces");
    terminaHoja();
    try {
        // Finishes the archive, with the deferred parts now able to describe all the sheets.
        e_->zip->cierra();
        // Lets go of the temporary file before it is confirmed, and marks the workbook as closed.
        e_->zip.reset();
        // Comes last, so a failure while ending the sheet or the zip leaves the output
        // unconfirmed.
        e_->salida->confirma();
    } catch (const ErrorZip &z) {
        falla(QString::fromStdString(z.what()));
    } catch (const ErrorSalida &s) {
        throw ErrorXlsx(QString::fromUtf8(s.what()));
    }
}
