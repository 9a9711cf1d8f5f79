// The two tables as the window drives them: which files fill them and in
// what order, the exports behind "Exportar a XLSX" and "TXT" with what the
// clerk is told, "Ver Tabla", and closing the window while they work.

#include "Ayuda.h"
#include "ventana/TablaGrid.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

using namespace prueba_ventana;

// Stands for the desktop's program: records what an export would open.
class Abridor : public QObject
{
    Q_OBJECT
public:
    QStringList abiertos;
public slots:
    void abre(const QUrl &url) { abiertos << url.toLocalFile(); }
};

namespace {

struct Recibo
{
    const char *archivo;
    const char *caso;
    const char *nombre;
};

// Four receipts of different kinds, each with its own employee name.
const Recibo Recibos[] = {
    {"a.xml", "n12_cfdi33", "ANA UNO"},
    {"b.xml", "n12_cfdi32", "BETO DOS"},
    {"c.xml", "n12_otros_pagos", "CARLA TRES"},
    {"d.xml", "n12_claves", "DIEGO CUATRO"},
};

QString NombreDe(const QString &ruta)
{
    for (const Recibo &r : Recibos)
        if (ruta.endsWith(QLatin1Char('/') + QLatin1String(r.archivo)))
            return QLatin1String(r.nombre);
    return {};
}

TTablaGrid *Grid(TForm11 &w, const char *nombre)
{
    return Control<TTablaGrid>(&w, nombre);
}

void Pagina(TForm11 &w, const char *pagina)
{
    Control<QTabWidget>(&w, "AdvPageControl2")->setCurrentWidget(Control<QWidget>(&w, pagina));
}

// Clicks list row `fila` as the clerk does, with Ctrl to add to the selection.
void Clic(TForm11 &w, int fila, Qt::KeyboardModifiers teclas = {})
{
    auto *lista = Control<QListView>(&w, "ListBox1");
    const QModelIndex i = lista->model()->index(fila, 0);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, teclas, lista->visualRect(i).center());
}

// Column `columna` of the table, runs of equal values taken once.
QStringList Columna(TTablaGrid *g, int columna)
{
    QStringList r;
    for (const QStringList &f : g->modelo()->filas())
        if (r.isEmpty() || r.last() != f.value(columna))
            r << f.value(columna);
    return r;
}

bool Listo(TTablaGrid *g)
{
    return !g->llenando() && !g->exportando();
}

}  // namespace

class TablasVentana : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString cuatro_, muchos_;
    Abridor abridor_;

    // Rows 3, 0 and 2 of the list, clicked in that order.
    void EligeTres(TForm11 &w)
    {
        Clic(w, 3);
        Clic(w, 0, Qt::ControlModifier);
        Clic(w, 2, Qt::ControlModifier);
        // The refresh that the clicks ask for has run.
        QTRY_COMPARE(Control<QLabel>(&w, "Label19")->text(), QStringLiteral("Archivos seleccionados: 3"));
    }

    // The names of list rows 0, 2 and 3: the order every table and file keeps.
    static QStringList NombresEsperados(TForm11 &w)
    {
        const QStringList rutas = RutasEnLista(&w);
        return {NombreDe(rutas.value(0)), NombreDe(rutas.value(2)), NombreDe(rutas.value(3))};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        cuatro_ = dir_.filePath(QStringLiteral("cuatro"));
        for (const Recibo &r : Recibos) {
            const QString ruta = cuatro_ + QLatin1Char('/') + QLatin1String(r.archivo);
            QVERIFY2(Escribe(ruta, Caso(QLatin1String(r.caso), {QStringLiteral("--nombre"), QLatin1String(r.nombre)})),
                     qPrintable(ruta));
        }
        // Enough files for a fill or an export to be still running when the
        // window closes.
        muchos_ = dir_.filePath(QStringLiteral("muchos"));
        QVERIFY(EscribeCopias(muchos_, 3000));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor_, "abre");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init() { abridor_.abiertos.clear(); }

    // The rows follow the list, not the clicks, whether the page is chosen
    // after the selection or the selection grows on the page.
    void filasEnOrdenDeLista_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("columnaNombre");
        QTest::newRow("resumen") << "AdvTabSheet3"
                                 << "Grid1" << 14;
        QTest::newRow("expandida") << "AdvTabSheet20"
                                   << "Grid2" << 4;
    }

    void filasEnOrdenDeLista()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, grid);
        QFETCH(int, columnaNombre);
        Buzon buzon;
        TForm11 w;
        Abre(w, cuatro_);
        EligeTres(w);
        TTablaGrid *g = Grid(w, qPrintable(grid));
        QVERIFY(g);
        Pagina(w, qPrintable(pagina));
        QTRY_VERIFY(Listo(g) && !g->modelo()->filas().empty());
        QCOMPARE(Columna(g, columnaNombre), NombresEsperados(w));
        QVERIFY(Control<QWidget>(&w, "Panel25")->isHidden());

        // On the page, each click refills it.
        Clic(w, 1, Qt::ControlModifier);
        const QStringList rutas = RutasEnLista(&w);
        QStringList todos;
        for (const QString &r : rutas)
            todos << NombreDe(r);
        QTRY_VERIFY(Listo(g) && Columna(g, columnaNombre) == todos);
        QVERIFY2(buzon.mensajes.isEmpty(), qPrintable(buzon.mensajes.value(0).texto));
    }

    // With nothing selected the table keeps what it had, and the workbook
    // commands say why they do nothing instead of asking for a file.
    void sinSeleccion_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("boton");
        QTest::newRow("resumen") << "AdvTabSheet3"
                                 << "Grid1"
                                 << "Button8";
        QTest::newRow("expandida") << "AdvTabSheet20"
                                   << "Grid2"
                                   << "Button14";
    }

    void sinSeleccion()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, grid);
        QFETCH(QString, boton);
        Buzon buzon;
        TForm11 w;
        Abre(w, cuatro_);
        Control<QListView>(&w, "ListBox1")->clearSelection();
        Pagina(w, qPrintable(pagina));
        TTablaGrid *g = Grid(w, qPrintable(grid));
        QVERIFY(!g->llenando());
        QVERIFY(g->modelo()->filas().empty());
        Control<QPushButton>(&w, qPrintable(boton))->click();
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso), QStringList{"No hay archivos seleccionados para exportar."});
        QVERIFY(buzon.textos(dialogos::Tipo::GuardarArchivo).isEmpty());
        QVERIFY(abridor_.abiertos.isEmpty());
    }

    // After a scan the table page on view is refreshed whenever "Incluir
    // solo XML CFDI" is checked ("Incluir solo XML Timbrados" plays no part);
    // without it the clerk is told why the table stays as it is.
    void tablaTrasBusqueda_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<bool>("soloCfdi");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("resumen") << "AdvTabSheet3" << true << "";
        QTest::newRow("expandida") << "AdvTabSheet20" << true << "";
        QTest::newRow("resumen sin CFDI") << "AdvTabSheet3" << false << "Seleccione XML timbrados para esta tabla";
        QTest::newRow("expandida sin CFDI") << "AdvTabSheet20" << false << "Seleccione XML timbrados para esta tabla.";
    }

    void tablaTrasBusqueda()
    {
        QFETCH(QString, pagina);
        QFETCH(bool, soloCfdi);
        QFETCH(QString, aviso);
        Buzon buzon;
        TForm11 w;
        Abre(w, cuatro_);
        QVERIFY(!Control<QCheckBox>(&w, "CheckBox4")->isChecked());
        Control<QCheckBox>(&w, "CheckBox2")->setChecked(soloCfdi);
        QTRY_VERIFY(!w.BuscandoArchivos());
        Pagina(w, qPrintable(pagina));
        buzon.mensajes.clear();
        QVERIFY(w.EligeRaiz(cuatro_));
        QTRY_VERIFY(!w.BuscandoArchivos());
        QCOMPARE(buzon.textos(dialogos::Tipo::Aviso), aviso.isEmpty() ? QStringList() : QStringList{aviso});
    }

    // Each export writes the chosen file, says so and opens it; one that
    // cannot write gives its reason and opens nothing.
    void exporta_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<bool>("escribible");
        QTest::newRow("resumen xlsx") << "AdvTabSheet3"
                                      << "Button8"
                                      << "resumen.xlsx" << true;
        QTest::newRow("expandida xlsx") << "AdvTabSheet20"
                                        << "Button14"
                                        << "expandida.xlsx" << true;
        QTest::newRow("txt") << "AdvTabSheet3"
                             << "Button16"
                             << "lista.txt" << true;
        QTest::newRow("resumen xlsx sin carpeta") << "AdvTabSheet3"
                                                  << "Button8"
                                                  << "resumen.xlsx" << false;
        QTest::newRow("expandida xlsx sin carpeta") << "AdvTabSheet20"
                                                    << "Button14"
                                                    << "expandida.xlsx" << false;
        QTest::newRow("txt sin carpeta") << "AdvTabSheet3"
                                         << "Button16"
                                         << "lista.txt" << false;
    }

    void exporta()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, boton);
        QFETCH(QString, archivo);
        QFETCH(bool, escribible);
        QTemporaryDir salida;
        QVERIFY(salida.isValid());
        Buzon buzon;
        buzon.ruta = escribible ? salida.filePath(archivo) : salida.filePath(QStringLiteral("no/existe/") + archivo);
        TForm11 w;
        Abre(w, cuatro_);
        EligeTres(w);
        Pagina(w, qPrintable(pagina));
        TTablaGrid *g = Grid(w, pagina == QLatin1String("AdvTabSheet3") ? "Grid1" : "Grid2");
        QTRY_VERIFY(Listo(g) && !g->modelo()->filas().empty());

        Control<QPushButton>(&w, qPrintable(boton))->click();
        QCOMPARE(buzon.textos(dialogos::Tipo::GuardarArchivo).size(), 1);
        QTRY_VERIFY(Listo(g) && buzon.mensajes.size() > 1);
        const QStringList avisos = buzon.textos(dialogos::Tipo::Aviso);
        const QStringList errores = buzon.textos(dialogos::Tipo::Error);
        if (escribible) {
            QVERIFY2(errores.isEmpty(), qPrintable(errores.value(0)));
            QCOMPARE(avisos.size(), 1);
            QVERIFY2(avisos[0].startsWith(QStringLiteral("Ha sido exportado: ") + QDir::toNativeSeparators(buzon.ruta)),
                     qPrintable(avisos[0]));
            QVERIFY(QFileInfo(buzon.ruta).size() > 0);
            QCOMPARE(abridor_.abiertos, QStringList{buzon.ruta});
            if (archivo.endsWith(QLatin1String(".txt"))) {
                QFile f(buzon.ruta);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QStringList lineas =
                    QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                QCOMPARE(lineas.size(), 3);
                // Their UUIDs in the table's order.
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(lineas[i].section(QLatin1Char(','), 1, 1), g->modelo()->texto(i, 1));
            }
        } else {
            QCOMPARE(errores.size(), 1);
            QVERIFY(!errores[0].isEmpty());
            QVERIFY(!errores[0].contains(QStringLiteral("Ha sido exportado")));
            QVERIFY(avisos.isEmpty());
            QVERIFY(!QFileInfo::exists(buzon.ruta));
            QVERIFY(abridor_.abiertos.isEmpty());
        }
    }

    // A cancelled save dialog writes nothing and says nothing.
    void dialogoCancelado()
    {
        Buzon buzon;
        buzon.ruta.clear();
        TForm11 w;
        Abre(w, cuatro_);
        EligeTres(w);
        Pagina(w, "AdvTabSheet3");
        TTablaGrid *g = Grid(w, "Grid1");
        QTRY_VERIFY(Listo(g) && !g->modelo()->filas().empty());
        for (const char *boton : {"Button8", "Button16"})
            Control<QPushButton>(&w, boton)->click();
        QVERIFY(!g->exportando());
        QCOMPARE(buzon.mensajes.size(), 2);  // the two save dialogs
        QVERIFY(abridor_.abiertos.isEmpty());
    }

    // "Ver Tabla" under a receipt adds its types' columns to one fill and
    // disables the list; the summary workbook takes those columns, drops
    // them from the screen and gives the list back.
    void verTabla()
    {
        QTemporaryDir salida;
        QVERIFY(salida.isValid());
        Buzon buzon;
        buzon.ruta = salida.filePath(QStringLiteral("tipos.xlsx"));
        TForm11 w;
        Abre(w, cuatro_);
        Control<QTabWidget>(&w, "AdvPageControl2")->setCurrentWidget(Control<QWidget>(&w, "AdvTabSheet5"));
        EligeTres(w);
        TTablaGrid *g = Grid(w, "Grid1");
        auto *ver = Control<QPushButton>(&w, "btnVerenTabla");
        auto *lista = Control<QListView>(&w, "ListBox1");
        // The Sum's totals leave it under the receipt.
        Control<QPushButton>(&w, "bSumar")->click();
        QTRY_VERIFY(!ver->isHidden());
        ver->click();
        QCOMPARE(Control<QTabWidget>(&w, "AdvPageControl2")->currentWidget(), Control<QWidget>(&w, "AdvTabSheet3"));
        QTRY_VERIFY(Listo(g) && g->modelo()->filas().size() == 3);
        QVERIFY(ver->isHidden());
        QVERIFY(!lista->isEnabled());
        const int columnas = g->modelo()->columnCount();
        QVERIFY2(columnas > ColumnasResumen, qPrintable(QString::number(columnas)));
        for (int c = ColumnasResumen; c < columnas; ++c)
            QVERIFY(g->modelo()->headerData(c, Qt::Horizontal).toString().endsWith(QLatin1Char(']')));
        for (const QStringList &fila : g->modelo()->filas())
            QCOMPARE(fila.size(), columnas);

        // The Sum may have warned already (the receipts share a UUID).
        const qsizetype previos = buzon.textos(dialogos::Tipo::Aviso).size();
        Control<QPushButton>(&w, "Button8")->click();
        QVERIFY(lista->isEnabled());
        QTRY_VERIFY(Listo(g) && buzon.textos(dialogos::Tipo::Aviso).size() > previos);
        QVERIFY(buzon.textos(dialogos::Tipo::Aviso)[previos].startsWith(QStringLiteral("Ha sido exportado: ")));
        QCOMPARE(g->modelo()->columnCount(), ColumnasResumen);

        // The flag was spent: the next fill has the fixed columns only.
        Clic(w, 1, Qt::ControlModifier);
        QTRY_VERIFY(Listo(g) && g->modelo()->filas().size() == 4);
        QCOMPARE(g->modelo()->columnCount(), ColumnasResumen);
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }

    // Closing and destroying the window while a table fills or a workbook is
    // written stops the work without touching what is gone.
    void cierraTrabajando_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("boton");
        QTest::newRow("llenando resumen") << "AdvTabSheet3"
                                          << "Grid1"
                                          << "";
        QTest::newRow("llenando expandida") << "AdvTabSheet20"
                                            << "Grid2"
                                            << "";
        QTest::newRow("exportando resumen") << "AdvTabSheet3"
                                            << "Grid1"
                                            << "Button8";
        QTest::newRow("exportando expandida") << "AdvTabSheet20"
                                              << "Grid2"
                                              << "Button14";
    }

    void cierraTrabajando()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, grid);
        QFETCH(QString, boton);
        QTemporaryDir salida;
        QVERIFY(salida.isValid());
        Buzon buzon;
        buzon.ruta = salida.filePath(QStringLiteral("grande.xlsx"));
        auto *w = new TForm11;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TForm11> vigia(w);
        Abre(*w, muchos_);
        Control<QPushButton>(w, "bSeleccTodos")->click();
        TTablaGrid *g = Grid(*w, qPrintable(grid));
        Pagina(*w, qPrintable(pagina));
        if (!boton.isEmpty()) {
            g->espera();
            Control<QPushButton>(w, qPrintable(boton))->click();
            QVERIFY(g->exportando());
        } else {
            QVERIFY(g->llenando());
        }
        QVERIFY(w->close());
        QTRY_VERIFY(vigia.isNull());
        QTest::qWait(50);  // nothing left queued for the window
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }

    // Cancel beside the progress bar, or Esc, stops a fill or an export: the
    // export leaves no file (nor a temporary one) and says nothing; the
    // export buttons are held while it runs and given back afterwards.
    void cancelaTrabajando_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("conEsc");
        QTest::newRow("llenando, botón") << "AdvTabSheet3"
                                         << "Grid1"
                                         << "" << false;
        QTest::newRow("llenando, Esc") << "AdvTabSheet20"
                                       << "Grid2"
                                       << "" << true;
        QTest::newRow("exportando resumen, botón") << "AdvTabSheet3"
                                                   << "Grid1"
                                                   << "Button8" << false;
        QTest::newRow("exportando expandida, Esc") << "AdvTabSheet20"
                                                   << "Grid2"
                                                   << "Button14" << true;
    }

    void cancelaTrabajando()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, grid);
        QFETCH(QString, boton);
        QFETCH(bool, conEsc);
        QTemporaryDir salida;
        QVERIFY(salida.isValid());
        Buzon buzon;
        buzon.ruta = salida.filePath(QStringLiteral("grande.xlsx"));
        TForm11 w;
        Abre(w, muchos_);
        Control<QPushButton>(&w, "bSeleccTodos")->click();
        TTablaGrid *g = Grid(w, qPrintable(grid));
        Pagina(w, qPrintable(pagina));
        auto *cancelar = Control<QPushButton>(&w, "bCancelarFondo");
        if (!boton.isEmpty()) {
            g->espera();
            Control<QPushButton>(&w, qPrintable(boton))->click();
            QVERIFY(g->exportando());
            for (const char *b : {"Button8", "Button14", "Button16"})
                QVERIFY2(!Control<QPushButton>(&w, b)->isEnabled(), b);
        } else {
            QVERIFY(g->llenando());
        }
        QVERIFY(cancelar->isVisible() && cancelar->isEnabled());
        if (conEsc)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            QTest::mouseClick(cancelar, Qt::LeftButton);
        QTRY_VERIFY(Listo(g));
        // The end is handled through the event loop.
        QTRY_VERIFY(!Control<QWidget>(&w, "Panel25")->isVisible());
        for (const char *b : {"Button8", "Button14", "Button16"})
            QVERIFY2(Control<QPushButton>(&w, b)->isEnabled(), b);
        if (!boton.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(QDir(salida.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
            QVERIFY(buzon.textos(dialogos::Tipo::Aviso).isEmpty());
        }
        QVERIFY(buzon.textos(dialogos::Tipo::Error).isEmpty());
    }
};

QTEST_MAIN(TablasVentana)
#include "tablas_ventana_test.moc"
