// The workbook writer and its ZIP container, read back by independent
// readers: Info-ZIP's `unzip -t`, Python's zipfile and openpyxl.

#include "fileops/ZipSalida.h"
#include "tables/LibroXlsx.h"

#include "RevisaZip.h"
#include "Utilidades.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>

namespace {

using pruebas::Salida;

Salida ejecuta(const QString &programa, const QStringList &argumentos)
{
    return pruebas::Ejecuta(programa, argumentos, {}, 120);
}

Salida python(const char *guion, const QStringList &argumentos)
{
    return ejecuta(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-c"), QString::fromUtf8(guion)} + argumentos);
}

// `unzip -t` exits 0 only when every entry's data and CRC check out.
void esperaZipSano(const QString &ruta)
{
    const Salida s = ejecuta(QStringLiteral("unzip"), {QStringLiteral("-t"), ruta});
    EXPECT_EQ(s.codigo, 0) << s.texto.constData() << s.errores.constData();
    EXPECT_TRUE(s.texto.contains("No errors detected")) << s.texto.constData();
}

QStringList entradas(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Entries given whole, streamed (in blocks, so a stream larger than several
// blocks checks that they are put back in order), and deferred until after
// the streams; two streams make the second reopen the archive.  Accented
// names must come out flagged as UTF-8, and every local header must agree
// with its central record.
TEST(ZipSalida, LectoresIndependientesRecuperanCadaEntrada)
{
    QByteArray grande;
    for (int i = 0; grande.size() < 5'000'000; ++i)
        grande += "<c><v>" + QByteArray::number(i * 7919 % 100003) + "</v></c>";
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.zip"));
    int pedidas = 0;
    {
        EscritorZip zip(ruta);
        zip.agrega(QStringLiteral("chico.txt"), "hola");
        zip.agrega(QStringLiteral("vacío/niño.txt"), "");
        zip.agregaDiferida(QStringLiteral("índice.txt"), [&pedidas] {
            ++pedidas;
            return QByteArray("índice ") + QByteArray::number(pedidas);
        });
        zip.iniciaFlujo(QStringLiteral("grande.xml"));
        // Uneven pieces, so block boundaries fall mid-write.
        for (qsizetype i = 0; i < grande.size(); i += 777)
            zip.escribe(grande.constData() + i, size_t(std::min<qsizetype>(777, grande.size() - i)));
        EXPECT_EQ(zip.escritosFlujo(), uint64_t(grande.size()));
        zip.terminaFlujo();
        zip.agrega(QStringLiteral("entre.txt"), "entre");
        zip.iniciaFlujo(QStringLiteral("flujo_vacío.xml"));
        zip.terminaFlujo();
        zip.cierra();
    }
    EXPECT_EQ(pedidas, 2);  // once after each stream
    esperaZipSano(ruta);
    QList<pruebas::EntradaZip> leidas;
    const QStringList fallas = pruebas::RevisaZip(ruta, &leidas);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QLatin1Char('\n')).toStdString();
    for (const auto &e : leidas)
        EXPECT_FALSE(e.zip64Local || e.zip64Central) << e.nombre.constData();
    const Salida s = python(R"(
import sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for i in z.infolist():
        print(i.filename, i.file_size, hashlib.sha1(z.read(i)).hexdigest())
)",
                            {ruta});
    ASSERT_EQ(s.codigo, 0) << s.errores.constData();
    auto linea = [](const char *nombre, const QByteArray &datos) {
        return QByteArray(nombre) + ' ' + QByteArray::number(datos.size()) + ' '
               + QCryptographicHash::hash(datos, QCryptographicHash::Sha1).toHex() + '\n';
    };
    EXPECT_EQ(QString::fromUtf8(s.texto),
              QString::fromUtf8(linea("chico.txt", "hola") + linea("vacío/niño.txt", "") + linea("grande.xml", grande)
                                + linea("entre.txt", "entre") + linea("flujo_vacío.xml", "")
                                + linea("índice.txt", "índice 2")));
}

// A stream abandoned halfway (a cancelled export) stops the writer without
// waiting for more data and without a crash.
TEST(ZipSalida, FlujoAbandonado)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.zip"));
    {
        EscritorZip zip(ruta);
        zip.agregaDiferida(QStringLiteral("fin.txt"), [] { return QByteArray("fin"); });
        zip.iniciaFlujo(QStringLiteral("a.xml"));
        const QByteArray bloque(100000, 'x');
        for (int i = 0; i < 50; ++i)
            zip.escribe(bloque.constData(), size_t(bloque.size()));
    }
    // What is left at `ruta` is the caller's to remove; libzip's own
    // temporary file must be gone.
    const QStringList quedan = entradas(dir.path());
    EXPECT_LE(quedan.size(), 1) << quedan.join(QLatin1Char(' ')).toStdString();
}

const char *const LectorXlsx = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"hojas": wb.sheetnames, "celdas": [], "anchos": [], "formatos": []}
for h, ws in enumerate(wb.worksheets):
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                out["celdas"].append([h, c.row - 1, c.column - 1, c.value, c.data_type, c.number_format])
    for d in ws.column_dimensions.values():
        if d.min is not None and d.customWidth:
            out["anchos"].append([h, d.min - 1, d.width])
        if d.min is not None and d.number_format != "General":
            out["formatos"].append([h, d.min - 1, d.number_format])
print(json.dumps(out, ensure_ascii=False, sort_keys=True))
)";

QJsonObject leeLibro(const QString &ruta)
{
    const Salida s = python(LectorXlsx, {ruta});
    EXPECT_EQ(s.codigo, 0) << s.errores.constData();
    return QJsonDocument::fromJson(s.texto).object();
}

// Every kind of cell the exports write, where the XML has traps: characters
// to escape, spaces at the ends, skipped cells and rows (which need explicit
// references or fillers), formats by cell and by column, rows made ahead by
// CeldasXlsx, and a second sheet.
TEST(LibroXlsx, OpenpyxlLeeLoEscrito)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    const QString largo(LibroXlsx::MaxCaracteres + 10, QLatin1Char('z'));
    {
        LibroXlsx libro(ruta, QStringLiteral("Datos & más"));
        FormatoXlsx *rojo = libro.formatoNumero("#,##0.00;[Red]-#,##0.00");
        EXPECT_EQ(libro.formatoNumero("#,##0.00;[Red]-#,##0.00"), rojo);
        FormatoXlsx *miles = libro.formatoNumero("#,##0.00");
        libro.ancho(0, 8);
        libro.ancho(3, 12.5, rojo);
        libro.ancho(1, 40);
        libro.texto(1, 1, QStringLiteral("A&B <c> \"d\""));
        libro.texto(1, 2, QStringLiteral(" espacio al borde "));
        libro.texto(1, 4, QStringLiteral("Año\tcontrol\x01 y _x0041_"));
        libro.texto(1, 5, QString());  // writes nothing
        libro.numero(3, 0, 4200);
        libro.numero(3, 1, -12.34, miles);
        libro.numero(3, 3, 0.1);  // the column's format
        libro.numero(3, 4, 1e20);
        libro.numero(3, 5, std::numeric_limits<double>::quiet_NaN());  // writes nothing
        libro.numero(3, 6, std::numeric_limits<double>::infinity());
        libro.texto(4, 16383, largo);
        // Rows made ahead: after a cell of the writer's, and alone from a
        // later column, with skipped columns in between.
        CeldasXlsx hecha;
        hecha.textoUtf8(1, "uno");
        hecha.numero(3, 2.5, rojo);
        hecha.textoUtf8(4, QByteArray());  // writes nothing
        hecha.numero(5, 7);
        libro.textoUtf8(5, 0, "5");
        libro.celdas(5, hecha);
        libro.celdas(6, hecha);
        libro.celdas(7, CeldasXlsx());  // no row at all
        libro.agregaHoja(QStringLiteral("Segunda"));
        libro.ancho(2, 5);
        libro.texto(0, 0, QStringLiteral("otra hoja"));
        libro.cierra();
    }
    esperaZipSano(ruta);
    EXPECT_EQ(entradas(dir.path()), QStringList{QStringLiteral("libro.xlsx")});
    const QStringList fallas = pruebas::RevisaZip(ruta);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QLatin1Char('\n')).toStdString();
    // Every row and every cell carries its reference, and the cell's matches its row.
    const Salida refs = python(R"py(
import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if not n.startswith("xl/worksheets/"):
            continue
        x = z.read(n).decode()
        for fila, cuerpo in re.findall(r'<row([^>]*)>(.*?)</row>', x):
            m = re.search(r'r="(\d+)"', fila)
            assert m, (n, fila)
            for c in re.findall(r'<c(?=[ >/])([^>]*)', cuerpo):
                r = re.search(r'r="([A-Z]+)(\d+)"', c)
                assert r and r.group(2) == m.group(1), (n, m.group(1), c)
print("ok")
)py",
                               {ruta});
    EXPECT_EQ(refs.texto, "ok\n") << refs.errores.constData();

    const QJsonObject o = leeLibro(ruta);
    EXPECT_EQ(o[QStringLiteral("hojas")].toArray(),
              (QJsonArray{QStringLiteral("Datos & más"), QStringLiteral("Segunda")}));
    const QString rojo = QStringLiteral("#,##0.00;[Red]-#,##0.00");
    const QJsonArray celdas = {
        QJsonArray{0, 1, 1, QStringLiteral("A&B <c> \"d\""), QStringLiteral("s"), QStringLiteral("General")},
        QJsonArray{0, 1, 2, QStringLiteral(" espacio al borde "), QStringLiteral("s"), QStringLiteral("General")},
        // openpyxl leaves Excel's _xHHHH_ escapes as they are: what Excel
        // decodes to the control character and to the literal text.
        QJsonArray{0, 1, 4, QStringLiteral("Año\tcontrol_x0001_ y _x005F_x0041_"), QStringLiteral("s"),
                   QStringLiteral("General")},
        QJsonArray{0, 3, 0, 4200, QStringLiteral("n"), QStringLiteral("General")},
        QJsonArray{0, 3, 1, -12.34, QStringLiteral("n"), QStringLiteral("#,##0.00")},
        QJsonArray{0, 3, 3, 0.1, QStringLiteral("n"), rojo},
        QJsonArray{0, 3, 4, 1e20, QStringLiteral("n"), QStringLiteral("General")},
        QJsonArray{0, 4, 16383, largo.left(LibroXlsx::MaxCaracteres), QStringLiteral("s"), QStringLiteral("General")},
        QJsonArray{0, 5, 0, QStringLiteral("5"), QStringLiteral("s"), QStringLiteral("General")},
        QJsonArray{0, 5, 1, QStringLiteral("uno"), QStringLiteral("s"), QStringLiteral("General")},
        QJsonArray{0, 5, 3, 2.5, QStringLiteral("n"), rojo},
        QJsonArray{0, 5, 5, 7, QStringLiteral("n"), QStringLiteral("General")},
        QJsonArray{0, 6, 1, QStringLiteral("uno"), QStringLiteral("s"), QStringLiteral("General")},
        QJsonArray{0, 6, 3, 2.5, QStringLiteral("n"), rojo},
        QJsonArray{0, 6, 5, 7, QStringLiteral("n"), QStringLiteral("General")},
        QJsonArray{1, 0, 0, QStringLiteral("otra hoja"), QStringLiteral("s"), QStringLiteral("General")},
    };
    const QJsonArray leidas = o[QStringLiteral("celdas")].toArray();
    ASSERT_EQ(leidas.size(), celdas.size()) << QJsonDocument(leidas).toJson().constData();
    for (qsizetype i = 0; i < celdas.size(); ++i)
        EXPECT_EQ(leidas[i], celdas[i]) << i << ": " << QJsonDocument(leidas[i].toArray()).toJson().constData();

    // Widths carry the font's padding, as Excel stores them.
    EXPECT_EQ(o[QStringLiteral("anchos")].toArray(),
              (QJsonArray{QJsonArray{0, 0, 8.7109375}, QJsonArray{0, 1, 40.7109375}, QJsonArray{0, 3, 13.28515625},
                          QJsonArray{1, 2, 5.7109375}}))
        << QJsonDocument(o[QStringLiteral("anchos")].toArray()).toJson(QJsonDocument::Compact).constData();
    EXPECT_EQ(o[QStringLiteral("formatos")].toArray(), (QJsonArray{QJsonArray{0, 3, rojo}}));
}

// Nothing reaches the destination until cierra() succeeds: an abandoned or
// refused workbook leaves an earlier file as it was and no temporary behind.
TEST(LibroXlsx, SoloCierraReemplazaElDestino)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\3\4 anterior");
    f.close();
    auto contenido = [&ruta] {
        QFile g(ruta);
        return g.open(QIODevice::ReadOnly) ? g.readAll() : QByteArray();
    };

    const struct
    {
        const char *nombre;
        QString hoja;     // a second sheet's name
        QString mensaje;  // empty: no error expected before the end
    } casos[] = {
        {"abandonado", QStringLiteral("Otra"), QString()},
        {"nombre con barra", QStringLiteral("a/b"), QStringLiteral("no sirve como nombre de hoja")},
        {"nombre de 32", QString(32, QLatin1Char('h')), QStringLiteral("no sirve como nombre de hoja")},
        {"nombre repetido", QStringLiteral("primera"), QStringLiteral("ya hay una hoja")},
    };
    for (const auto &c : casos) {
        try {
            LibroXlsx libro(ruta, QStringLiteral("Primera"));
            libro.texto(0, 0, QStringLiteral("nuevo"));
            libro.agregaHoja(c.hoja);
            EXPECT_TRUE(c.mensaje.isEmpty()) << c.nombre;
        } catch (const ErrorXlsx &e) {
            const QString motivo = QString::fromUtf8(e.what());
            EXPECT_TRUE(motivo.contains(c.mensaje)) << c.nombre << ": " << e.what();
            EXPECT_TRUE(motivo.contains(QDir::toNativeSeparators(ruta))) << c.nombre << ": " << e.what();
        }
        EXPECT_EQ(contenido(), QByteArray("PK\3\4 anterior")) << c.nombre;
        EXPECT_EQ(entradas(dir.path()), QStringList{QStringLiteral("libro.xlsx")}) << c.nombre;
    }

    LibroXlsx libro(ruta, QStringLiteral("Primera"));
    libro.texto(0, 0, QStringLiteral("nuevo"));
    libro.cierra();
    EXPECT_TRUE(contenido().startsWith("PK"));
    EXPECT_EQ(entradas(dir.path()), QStringList{QStringLiteral("libro.xlsx")});
}

// A disk that fills up halfway shows up on the compressor's thread; the
// export learns of it as an error naming the file, not as a short workbook,
// and the earlier file stays.  A file size limit stands in for the full disk.
TEST(LibroXlsx, DiscoLlenoALaMitad)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\3\4 anterior");
    }
    rlimit antes{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString motivo;
    try {
        LibroXlsx libro(ruta, QStringLiteral("Hoja"));
        // Text that deflate cannot shrink much, so the limit is passed early.
        quint32 x = 12345;
        for (int fila = 0; fila < 200000; ++fila) {
            QByteArray t;
            for (int i = 0; i < 4; ++i) {
                x = x * 1664525u + 1013904223u;
                t += QByteArray::number(x, 36);
            }
            libro.textoUtf8(fila, 0, t);
        }
        libro.cierra();
    } catch (const ErrorXlsx &e) {
        motivo = QString::fromUtf8(e.what());
    }
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(ruta)))
        << motivo.toStdString();
    // The system's reason, in Spanish and said once.
    EXPECT_TRUE(motivo.endsWith(QStringLiteral(": el archivo es demasiado grande"))) << motivo.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("PK\3\4 anterior"));
    EXPECT_EQ(entradas(dir.path()), QStringList{QStringLiteral("libro.xlsx")});
}

// A destination that cannot take the file is refused at once, naming it.
TEST(LibroXlsx, DestinoImposibleSeNombra)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xlsx"));
    const struct
    {
        QString ruta;
        QString motivo;
    } casos[] = {
        {dir.filePath(QStringLiteral("no/hay/libro.xlsx")), QString()},
        {dir.filePath(QStringLiteral("carpeta.xlsx")), QStringLiteral("es una carpeta")},
    };
    for (const auto &c : casos) {
        try {
            LibroXlsx libro(c.ruta, QStringLiteral("Hoja"));
            ADD_FAILURE() << c.ruta.toStdString();
        } catch (const ErrorXlsx &e) {
            const QString motivo = QString::fromUtf8(e.what());
            EXPECT_TRUE(
                motivo.startsWith(QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(c.ruta)))
                << e.what();
            EXPECT_TRUE(motivo.contains(c.motivo)) << e.what();
        }
    }
    EXPECT_EQ(entradas(dir.path()), QStringList{});
}

// Cutting a text to Excel's limit never leaves half of a surrogate pair.
TEST(LibroXlsx, RecorteNoPartePares)
{
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: two UTF-16 units
    const QString texto = QString(LibroXlsx::MaxCaracteres - 1, QLatin1Char('a')) + cara + QStringLiteral("b");
    const QString vuelta = QString::fromUtf8(LibroXlsx::Utf8(texto));
    EXPECT_EQ(vuelta, QString(LibroXlsx::MaxCaracteres - 1, QLatin1Char('a')));
    const QString cabe = QString(LibroXlsx::MaxCaracteres - 2, QLatin1Char('a')) + cara + QStringLiteral("b");
    EXPECT_EQ(QString::fromUtf8(LibroXlsx::Utf8(cabe)), QString(LibroXlsx::MaxCaracteres - 2, QLatin1Char('a')) + cara);
}

}  // namespace
