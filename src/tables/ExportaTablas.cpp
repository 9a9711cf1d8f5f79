#include "tables/ExportaTablas.h"

#include "cfdi/Importe.h"
#include "shell/ArchivoSalida.h"
#include "shell/TextoArchivo.h"
#include "tables/Recorrido.h"

#include <cmath>
#include <variant>

using recorrido::Estado;
using recorrido::Lectura;

QString NombreHojaXlsx()
{
    return QStringLiteral("VexiloXML Tolvek");
}

namespace {

constexpr char FormatoRojo[] = "#,##0.00;[Red]-#,##0.00";
constexpr int FilaEncabezados = 1;
constexpr int PrimeraFila = 2;  // data row k is sheet row k + 2, k from 1

// A text cell's bytes, made on the reading threads.
struct Texto
{
    Texto(const QString &t)
        : utf8(LibroXlsx::Utf8(t))
    {
    }
    QByteArray utf8;
};

// A cell of a data row: nothing, text or number.
using Celda = std::variant<std::monostate, Texto, double>;
using FilaCeldas = std::vector<Celda>;

std::optional<double> numeroDe(const QString &texto)
{
    if (const auto i = Importe::Lee(texto))
        return i->valorExacto();
    return std::nullopt;
}

// A cell of a row of the expanded workbook (FilaTextos): nothing, a view
// of the record's text, a text of its own, or a number.
using CeldaTexto = std::variant<std::monostate, QStringView, QString, double>;

CeldaTexto numeroOVacio(const QString &texto)
{
    if (auto v = numeroDe(texto))
        return *v;
    return std::monostate{};
}

Celda celdaNumero(const QString &texto)
{
    if (auto v = numeroDe(texto))
        return *v;
    return std::monostate{};
}

void escribe(LibroXlsx &libro, int fila, const FilaCeldas &celdas, FormatoXlsx *formatoNumeros = nullptr)
{
    for (size_t c = 0; c < celdas.size(); ++c) {
        if (const auto *t = std::get_if<Texto>(&celdas[c]))
            libro.textoUtf8(fila, int(c), t->utf8);
        else if (const auto *v = std::get_if<double>(&celdas[c]))
            libro.numero(fila, int(c), *v, formatoNumeros);
    }
}

// The summary row of a read document, without its number (column 0).
struct FilaResumenXlsx
{
    FilaCeldas celdas;
    QStringList avisos;
};

FilaResumenXlsx filaResumenXlsx(const DatosCfdi &d, const ColumnasPorTipo &porTipo, const QString &ruta)
{
    FilaResumenXlsx f;
    auto &c = f.celdas;
    c.reserve(size_t(ColumnasResumen + porTipo.cuenta()));
    c.emplace_back(std::monostate{});
    for (const QString *t : {&d.UUID, &d.Fecha_Timbrado, &d.RFC_Emisor, &d.RFC_Receptor, &d.Fecha_XML})
        c.emplace_back(Texto(*t));
    // The workbook keeps its lower-case prefix (the screen's is upper-case)
    // so that new exports match the ones users already hold.
    c.emplace_back(Texto(QLatin1Char('c') + d.NumCertificado));
    for (const QString *t : {&d.NumEmpleado, &d.CURP, &d.Fecha_Pago, &d.Fecha_Inicio, &d.Fecha_Fin, &d.Dias_pagados,
                             &d.Periodicidad, &d.Nombre})
        c.emplace_back(Texto(*t));
    // Totals: an absent total is a zero total.  One that is not an amount
    // leaves only its own cell empty rather than the rest of the row, and
    // says so.
    const std::pair<const QString *, const char *> totales[] = {{&d.Tot_Per_Gr, "Tot_Per_Gr"},
                                                                {&d.Tot_Per_Ex, "Tot_Per_Ex"},
                                                                {&d.Tot_Ded_Gr, "Tot_Ded_Gr"},
                                                                {&d.Tot_Ded_Ex, "Tot_Ded_Ex"}};
    for (const auto &[t, nombre] : totales) {
        if (t->trimmed().isEmpty()) {
            c.emplace_back(0.0);
        } else {
            c.push_back(celdaNumero(*t));
            if (std::holds_alternative<std::monostate>(c.back()))
                f.avisos << QStringLiteral("%1: %2: %3").arg(ruta, QLatin1String(nombre), MotivoImporteInvalido(*t));
        }
    }
    // Voucher amounts: an empty one (no taxes withheld) stays an empty cell.
    const std::pair<const QString *, const char *> importes[] = {
        {&d.Subtotal, "SubTotal"},
        {&d.Descuento, "Descuento"},
        {&d.Total, "Total"},
        {&d.Impuestos_Transladados, "TotalImpuestosTrasladados"},
        {&d.Impuestos_Retenidos, "TotalImpuestosRetenidos"},
        {&d.Otros_Pagos, "OtrosPagos"}};
    for (const auto &[t, nombre] : importes) {
        c.push_back(celdaNumero(*t));
        if (std::holds_alternative<std::monostate>(c.back()) && !t->trimmed().isEmpty())
            f.avisos << QStringLiteral("%1: %2: %3").arg(ruta, QLatin1String(nombre), MotivoImporteInvalido(*t));
    }
    c.emplace_back(Texto(d.Version));
    c.emplace_back(Texto(RfcLabora(d)));
    for (const QString *t :
         {&d.CFDI_Relacionado, &d.Depto, &d.Puesto, &d.RiesgoPuesto, &d.SalarioBaseCotApor, &d.SalarioDiarioIntegrado,
          &d.ClaveEntFed, &d.NumeroSeguridadSocial, &d.FechaInicioRelLaboral, &d.TipoContrato, &d.Sindicalizado,
          &d.TipoJornada, &d.RegistroPatronal})
        c.emplace_back(Texto(*t));
    if (!porTipo.vacias()) {
        for (double v : ImportesPorTipo(porTipo, d))
            c.emplace_back(v);
    }
    return f;
}

// A row of the expanded workbook, its texts as the record holds them: views
// of the record's own fields (a copy of each would be a reference count
// taken and dropped per cell, by the million), texts made for the row.
using FilaTextos = std::vector<CeldaTexto>;

FilaTextos textosExpandidaXlsx(const DatosCfdi &d, const DetalleExpandido &e)
{
    FilaTextos c;
    c.reserve(ColumnasExpandida);
    c.emplace_back(std::monostate{});
    c.emplace_back(QStringView(d.RFC_Emisor));
    c.emplace_back(QStringView(d.RFC_Receptor));
    c.emplace_back(QStringView(d.NumEmpleado));
    c.emplace_back(QStringView(d.Nombre));
    switch (e.clase) {
    case ClaseDetalle::Percepcion:
        c.emplace_back(QStringView(e.concepto));
        c.emplace_back(QStringView(e.clave));
        c.emplace_back(QString(QLatin1Char('P') + e.tipo));
        c.push_back(numeroOVacio(e.gravado));
        c.push_back(numeroOVacio(e.exento));
        c.emplace_back(0.0);
        c.emplace_back(0.0);
        break;
    case ClaseDetalle::Deduccion11:
    case ClaseDetalle::Deduccion12:
        c.emplace_back(QStringView(e.concepto));
        c.emplace_back(QStringView(e.clave));
        c.emplace_back(QString(QLatin1Char('D') + e.tipo));
        c.emplace_back(0.0);
        c.emplace_back(0.0);
        c.push_back(numeroOVacio(e.gravado));
        if (e.clase == ClaseDetalle::Deduccion11)
            c.push_back(numeroOVacio(e.exento));
        else
            c.emplace_back(0.0);
        break;
    case ClaseDetalle::OtroPago:
        c.emplace_back(QStringLiteral("OTROS PAGOS"));
        c.emplace_back(QString(QLatin1Char('*') + e.otro.Clave));
        c.emplace_back(QString(QLatin1Char('*') + e.otro.TipoOtroPago));
        for (int k = 0; k < 4; ++k)
            c.emplace_back(0.0);
        break;
    }
    c.emplace_back(QStringView(d.Fecha_Pago));
    c.emplace_back(QStringView(d.Fecha_Inicio));
    c.emplace_back(QStringView(d.Fecha_Fin));
    if (e.clase == ClaseDetalle::OtroPago) {
        c.emplace_back(QStringView(e.otro.TipoOtroPago));
        c.emplace_back(QStringView(e.otro.Clave));
        c.emplace_back(QStringView(e.otro.Concepto));
        c.push_back(numeroOVacio(e.otro.Importe));
    } else {
        c.emplace_back(std::monostate{});
        c.emplace_back(std::monostate{});
        c.emplace_back(std::monostate{});
        c.emplace_back(0.0);
    }
    return c;
}

// The same row as cells made ahead, its texts taken straight from the
// record (no UTF-8 copy per cell): the expanded workbook has over a million.
void celdasExpandidaXlsx(CeldasXlsx &celdas, const DatosCfdi &d, const DetalleExpandido &e, const FormatoXlsx *rojo)
{
    const FilaTextos f = textosExpandidaXlsx(d, e);
    for (size_t c = 1; c < f.size(); ++c) {
        if (const auto *t = std::get_if<QStringView>(&f[c]))
            celdas.texto(int(c), *t);
        else if (const auto *s = std::get_if<QString>(&f[c]))
            celdas.texto(int(c), *s);
        else if (const auto *v = std::get_if<double>(&f[c]))
            celdas.numero(int(c), *v, rojo);
    }
}

// Hands out the sheet rows of the data rows.  A sheet holds at most
// MaxFilas rows (and MaxBytesHoja of XML); the rows after that go on in a
// further sheet set up like the first ("VexiloXML Tolvek 2", ...), so a large
// run keeps every row instead of failing or cutting the data off.
class Hojas
{
public:
    Hojas(LibroXlsx &libro, std::function<void(LibroXlsx &)> inicia)
        : libro_(libro)
        , inicia_(std::move(inicia))
    {
        inicia_(libro_);
    }

    int siguienteFila()
    {
        if (PrimeraFila + usadas_ + 1 >= LibroXlsx::MaxFilas || libro_.hojaLlena()) {
            ++hojas_;
            libro_.agregaHoja(NombreHojaXlsx() + QLatin1Char(' ') + QString::number(hojas_));
            inicia_(libro_);
            usadas_ = 0;
        }
        return PrimeraFila + ++usadas_;
    }

private:
    LibroXlsx &libro_;
    std::function<void(LibroXlsx &)> inicia_;
    int usadas_ = 0;
    int hojas_ = 1;
};

}  // namespace

void Inicia1230(LibroXlsx &libro, const ColumnasPorTipo &porTipo)
{
    static const double anchos[] = {8,  40, 19, 16, 16, 19, 23, 10, 22, 12, 12, 12, 10, 12, 34,
                                    10, 10, 10, 12, 12, 12, 12, 12, 12, 12, 12, 12, 15, 15, 15};
    for (int c = 0; c < int(std::size(anchos)); ++c)
        libro.ancho(c, anchos[c]);
    libro.encabezado(FilaEncabezados);
    static const QStringList encabezados = EncabezadosDe(ColumnasDeResumen(), true);
    const QStringList todos = encabezados + porTipo.encabezados;
    for (int c = 0; c < todos.size(); ++c)
        libro.texto(FilaEncabezados, c + 1, todos[c]);
}

void Inicia123(LibroXlsx &libro)
{
    static const double anchos[] = {8, 15, 15, 12, 30, 20, 5, 8, 10, 10, 10, 10, 12, 12, 12, 8, 8, 12, 12, 15};
    FormatoXlsx *rojo = libro.formatoNumero(FormatoRojo);
    for (int c = 0; c < int(std::size(anchos)); ++c) {
        const bool importe = (c >= 8 && c <= 11) || c == 18;
        libro.ancho(c, anchos[c], importe ? rojo : nullptr);
    }
    libro.encabezado(FilaEncabezados);
    static const QStringList encabezados = EncabezadosDe(ColumnasDeExpandida(), true);
    for (int c = 0; c < encabezados.size(); ++c)
        libro.texto(FilaEncabezados, c + 1, encabezados[c]);
}

ResultadoExportacion LlenaGrid0(const QStringList &rutas, const QString &salida, const ColumnasPorTipo &porTipo,
                                const AlAvanzar &alAvanzar)
{
    ResultadoExportacion r;
    r.ruta = salida;
    try {
        LibroXlsx libro(salida, NombreHojaXlsx());
        Hojas hojas(libro, [&porTipo](LibroXlsx &l) { Inicia1230(l, porTipo); });
        qint64 n = 0;
        const recorrido::Fin fin = recorrido::Recorre(
            rutas, {.desglosar = porTipo.desglosar, .alAvanzar = alAvanzar},
            [&porTipo](const XML1 &, const DatosCfdi &d, const QString &ruta) {
                return filaResumenXlsx(d, porTipo, ruta);
            },
            [&](qsizetype, Lectura<FilaResumenXlsx> &&l) {
                r.avisos += l.avisos;  // the reader's notices, with their file
                if (l.estado == Estado::NoCarga) {
                    r.avisos << l.motivo;
                    ++r.ilegibles;
                    return;
                }
                ++n;
                const int fila = hojas.siguienteFila();
                if (l.leido()) {
                    l.producto.celdas[0] = Texto(QString::number(n));
                    escribe(libro, fila, l.producto.celdas);
                    r.avisos += l.producto.avisos;
                } else {
                    r.avisos << l.motivo;  // the number stays used, the row empty
                    ++r.ilegibles;
                }
            });
        r.cancelado = fin == recorrido::Fin::Cancelado;
        if (r.cancelado)
            return r;
        libro.cierra();
        r.filas = n;
        r.ok = true;
    } catch (const std::exception &e) {
        r.error = QString::fromStdString(e.what());
    }
    return r;
}

ResultadoExportacion LlenaGrid3(const QStringList &rutas, const QString &salida, bool desglosar,
                                const AlAvanzar &alAvanzar)
{
    ResultadoExportacion r;
    r.ruta = salida;
    try {
        LibroXlsx libro(salida, NombreHojaXlsx());
        Hojas hojas(libro, &Inicia123);
        const FormatoXlsx *rojo = libro.formatoNumero(FormatoRojo);
        // A run yields over a million rows: their XML is made on the reading
        // threads, leaving the writer's thread only the row number to add.
        qint64 numero = 0;
        const recorrido::Fin fin = recorrido::Recorre(
            rutas, {.desglosar = desglosar, .alAvanzar = alAvanzar},
            [rojo](const XML1 &doc, const DatosCfdi &d, const QString &ruta) {
                const auto detalles = DetallesExpandidos(doc, d, ruta);
                std::vector<CeldasXlsx> filas(detalles.size());
                for (size_t k = 0; k < detalles.size(); ++k)
                    celdasExpandidaXlsx(filas[k], d, detalles[k], rojo);
                return filas;
            },
            [&](qsizetype, Lectura<std::vector<CeldasXlsx>> &&l) {
                r.avisos += l.avisos;  // the reader's notices, with their file
                if (!l.leido()) {
                    if (l.estado == Estado::Incompleto)
                        r.errores << l.motivo;
                    r.avisos << l.motivo;
                    ++r.ilegibles;
                    return;
                }
                for (const CeldasXlsx &celdas : l.producto) {
                    const int fila = hojas.siguienteFila();
                    libro.textoUtf8(fila, 0, QByteArray::number(++numero));
                    libro.celdas(fila, celdas);
                }
            });
        r.cancelado = fin == recorrido::Fin::Cancelado;
        if (r.cancelado)
            return r;
        libro.cierra();
        r.filas = numero;
        r.ok = true;
    } catch (const std::exception &e) {
        r.error = QString::fromStdString(e.what());
    }
    return r;
}

void TxtResumen::agrega(const QStringList &f)
{
    texto_ += f.value(7) + QLatin1Char(',') + f.value(1) + QLatin1Char(',') + f.value(3) + QLatin1Char(',') + f.value(4)
              + QLatin1Char(',') + f.value(9) + QStringLiteral("\r\n");
    ++filas_;
}

QByteArray TxtResumen::bytes() const
{
    if (auto b = AWindows1252(texto_))
        return *b;
    // A name outside Windows-1252 would otherwise turn into "?"; the mark
    // lets Windows programs tell the file is UTF-8.
    return QByteArray("\xEF\xBB\xBF") + texto_.toUtf8();
}

QByteArray TextoTxt(const std::vector<QStringList> &filas)
{
    TxtResumen txt;
    for (const QStringList &f : filas)
        txt.agrega(f);
    return txt.bytes();
}

ResultadoExportacion ExportaTxt(const std::vector<QStringList> &filas, const QString &salida)
{
    TxtResumen txt;
    for (const QStringList &f : filas)
        txt.agrega(f);
    return EscribeTxt(txt, salida);
}

ResultadoExportacion EscribeTxt(const TxtResumen &txt, const QString &salida)
{
    ResultadoExportacion r;
    r.ruta = salida;
    try {
        EscribeArchivo(salida, txt.bytes(), {.tipo = TipoSalida::Txt, .bloquea = true});
    } catch (const ErrorSalida &e) {
        r.error = QString::fromUtf8(e.what());
        return r;
    }
    r.filas = txt.filas();
    r.ok = true;
    return r;
}
