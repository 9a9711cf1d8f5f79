// The commands over the selected files as a whole: "Sumar +" with its totals
// receipt, "Revisa UUID Duplicados" and "Excluir CFDI Relacionados" under the
// summary table, and "Copiar", "> Zip" and "Zip+ Dir".  Each long run goes to
// a pool thread through Fondo_ while Panel25's bar follows it.

#include "Vexilo_prin.h"
#include "estado/FiltroEstado.h"
#include "fileops/ComprimeZip.h"
#include "fileops/CopiaArchivos.h"
#include "presentation/FormatoImporte.h"
#include "shell/Ayudas.h"
#include "shell/ErrorMotivo.h"
#include "tables/Duplicados.h"
#include "tables/Suma.h"
#include "ventana/Dialogos.h"
#include "ventana/ModeloRutas.h"
#include "ventana/TablaGrid.h"
#include "ventana/TrabajoFondo.h"
#include "ventana/VistaXmlTexto.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

// At most this many file names in a notice; the rest are counted.
constexpr int MuestraAvisos = 10;

QString ListaCorta(const QStringList &avisos)
{
    QString texto = avisos.mid(0, MuestraAvisos).join(QLatin1Char('\n'));
    if (avisos.size() > MuestraAvisos)
        texto += QStringLiteral("\n… y %1 más").arg(avisos.size() - MuestraAvisos);
    return texto;
}

// A Sum and what the status cache said of its receipts.
struct SumaConEstado
{
    ResultadoSuma suma;
    QStringList notas;
};

}  // namespace

void TForm11::ConectaSuma()
{
    connect(bSumar, &QPushButton::clicked, this, &TForm11::bSumarClick);
    connect(mnSumar, &QAction::triggered, this, &TForm11::bSumarClick);
    connect(Button11, &QPushButton::clicked, this, &TForm11::Button11Click);
    connect(bExcluirRelacionados, &QPushButton::clicked, this, &TForm11::bExcluirRelacionadosClick);
    connect(bCopiar, &QPushButton::clicked, this, &TForm11::bCopiarClick);
    connect(mnCopiar, &QAction::triggered, this, &TForm11::bCopiarClick);
    connect(bZip, &QPushButton::clicked, this, [this] { ZipClick(false); });
    connect(mnZip, &QAction::triggered, this, [this] { ZipClick(false); });
    connect(bZipDir, &QPushButton::clicked, this, [this] { ZipClick(true); });
    connect(mnZipDir, &QAction::triggered, this, [this] { ZipClick(true); });
}

// The log lines of a run, at the end of the XML text view.
void TForm11::AnotaEnTexto(const QStringList &lineas)
{
    for (const QString &l : lineas)
        TextoXml_->AgregaLinea(l);
}

// "Sumar +" and the menu's "Sumar".
void TForm11::bSumarClick()
{
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty() || Fondo_->ocupado())
        return;
    OpcionesSuma op;
    op.desglosar = Desglosar;
    const bool sinCancelados = chSumaSinCancelados->isChecked();
    Fondo_->corre<std::shared_ptr<SumaConEstado>>(
        [rutas, op, sinCancelados](TTrabajoFondo::Estado &e) {
            const AlAvanzar sigue = [&e](const Avance &a) { return e.sigue(a.hechos, a.total); };
            // What the status cache knows of the receipts, judged as they are summed.
            const std::unique_ptr<CacheEstado> cache = CacheEstado::AbreSiExiste();
            OpcionesFiltro filtro;
            filtro.quita = sinCancelados;
            const std::unique_ptr<JuezEstado> juez = JuezPara(cache.get(), filtro);
            OpcionesSuma conEstado = op;
            conEstado.estados = juez.get();
            auto s = std::make_shared<SumaConEstado>(SumaConEstado{Suma(rutas, conEstado, sigue), {}});
            if (juez && !juez->falla().isEmpty())
                s->notas << QStringLiteral("No se pudo leer la caché de estados: %1").arg(juez->falla());
            else if (juez)
                s->notas = NotasFiltro(juez->resultado(), sinCancelados);
            return s;
        },
        [this](std::shared_ptr<SumaConEstado> s) {
            MuestraSuma(s->suma);
            if (!s->suma.cancelado && !s->notas.isEmpty())
                dialogos::Aviso(this, ListaCorta(s->notas));
        });
}

void TForm11::MuestraSuma(const ResultadoSuma &suma)
{
    if (suma.cancelado) {
        if (!suma.avisos.isEmpty())
            dialogos::Error(this, suma.avisos.join(QLatin1Char('\n')));
        return;
    }
    FijaPagina(AdvPageControl2, AdvTabSheet5);
    FijaPagina(AdvPageControl5, AdvTabSheet13);
    ListBox1->setEnabled(true);
    if (suma.hayDuplicados)
        dialogos::Aviso(this, TextoUuidsDuplicadosSuma());
    // One box at the end for the whole run: the files left out, then the
    // notices of the files summed.
    QStringList partes;
    if (!suma.avisos.isEmpty()) {
        partes << SegunCuenta(suma.avisos.size(), u"No se pudo leer %1 archivo; no se sumó:\n",
                              u"No se pudieron leer %1 archivos; no se sumaron:\n")
                      + ListaCorta(suma.avisos);
    }
    if (!suma.avisosLectura.isEmpty())
        partes << QStringLiteral("Avisos al leer:\n") + ListaCorta(suma.avisosLectura);
    if (!partes.isEmpty())
        dialogos::Aviso(this, partes.join(QStringLiteral("\n\n")));

    LineasHtml_.clear();
    HtmlViewer2->clear();
    QStringList lineas;
    try {
        lineas = HtmlTotales(suma, Catalogos_);
    } catch (const ErrorImporte &e) {
        dialogos::Error(this, TextoError(e));
        return;
    }
    // The record now holds the totals, as after any rendering it holds what
    // was shown; the Sum itself is kept for "Ver Tabla".
    *DatosCfdi_ = *suma.datos;
    Listas_ = suma.listas;
    Suma_ = std::make_shared<const ResultadoSuma>(suma);
    LineasHtml_ = lineas;
    MuestraLineas();
    HtmlViewer2->setFocus();
    bGeneraUnPDF->hide();
    bGuardaHTML->show();
    btnVerenTabla->show();
}

// "Revisa UUID Duplicados".
void TForm11::Button11Click()
{
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty() || Fondo_->ocupado())
        return;
    Fondo_->corre<ResultadoDuplicados>(
        [rutas](TTrabajoFondo::Estado &e) {
            return RevisaDuplicados(rutas, [&e](const Avance &a) { return e.sigue(a.hechos, a.total); });
        },
        [this](ResultadoDuplicados r) {
            if (r.cancelado)
                return;
            const QString texto = TextoDuplicados(r);
            if (!texto.isEmpty())
                dialogos::Aviso(this, texto);
        });
}

// "Excluir CFDI Relacionados": each row of the summary table knows its file,
// so the receipt deselected is the one named, whatever the table's order.
// The rows are taken once the table is complete.
void TForm11::bExcluirRelacionadosClick()
{
    TrasLlenado(Grid1, [this] {
        const TModeloTabla *tabla = Grid1->modelo();
        std::vector<FilaRelacionada> filas;
        filas.reserve(size_t(tabla->rowCount()));
        for (int i = 0; i < tabla->rowCount(); ++i)
            filas.push_back({tabla->ruta(i), tabla->texto(i, 1), tabla->texto(i, 27)});
        TTrabajoFondo::Opciones op;
        op.clave = QStringLiteral("relacionados");
        Fondo_->encola<std::optional<ResultadoRelacionados>>(
            [filas = std::move(filas)](TTrabajoFondo::Estado &e) -> std::optional<ResultadoRelacionados> {
                ResultadoRelacionados r = BuscaRelacionados(filas);
                // The search itself is one pass over rows in memory; a cancel
                // asked meanwhile still leaves the selection as it was.
                if (!e.sigue(qint64(filas.size()), qint64(filas.size())))
                    return std::nullopt;
                return r;
            },
            [this](std::optional<ResultadoRelacionados> r) {
                if (r)
                    ExcluyeRelacionados(*r);
            },
            op);
    });
}

void TForm11::ExcluyeRelacionados(const ResultadoRelacionados &r)
{
    if (r.referidos > 0) {
        QHash<QString, int> filaDe;
        for (int i = 0; i < modelo_->rowCount(); ++i)
            filaDe.insert(modelo_->ruta(i), i);
        QItemSelection quitar;
        for (const QString &ruta : r.excluir) {
            const auto it = filaDe.constFind(ruta);
            if (it != filaDe.cend())
                quitar.select(modelo_->index(*it), modelo_->index(*it));
        }
        ++silencio_;
        ListBox1->selectionModel()->select(quitar, QItemSelectionModel::Deselect);
        --silencio_;
        LlenaGrid();
        const int n = Seleccionados();
        Label19->setText(QStringLiteral("Archivos seleccionados: %1").arg(n));
        ComandosPorSeleccion(n);
    }
    dialogos::Aviso(this, TextoRelacionados(r));
}

// Runs `despues` once the grid's fill has ended complete: at once when none
// runs, never when it is cancelled or replaced.
void TForm11::TrasLlenado(TTablaGrid *grid, std::function<void()> despues)
{
    if (!grid->llenando()) {
        despues();
        return;
    }
    auto conexion = std::make_shared<QMetaObject::Connection>();
    *conexion = connect(grid, &TTablaGrid::llenada, this, [conexion, despues](const ResultadoTabla &r) {
        QObject::disconnect(*conexion);
        if (!r.cancelado)
            despues();
    });
}

// "Copiar" and the menu's "Copiar".
void TForm11::bCopiarClick()
{
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty() || Fondo_->ocupado())
        return;
    const QString carpeta = dialogos::Carpeta(this, QStringLiteral("Copiar"), CarpetaCopia_);
    if (carpeta.isEmpty())
        return;
    CarpetaCopia_ = carpeta;
    LimpiaTextoXml();
    Fondo_->corre<ResultadoCopia>(
        [rutas, carpeta](TTrabajoFondo::Estado &e) {
            return CopiaArchivos(rutas, carpeta, [&e](const Avance &a) { return e.sigue(a.hechos, a.total); });
        },
        [this](ResultadoCopia r) {
            AnotaEnTexto(r.bitacora);
            AnotaEnTexto(r.avisos);
            dialogos::Aviso(this, TextoCopia(r));
        });
}

// "> Zip" (bare names) and "Zip+ Dir" (folder paths kept), and their menu items.
void TForm11::ZipClick(bool conCarpetas)
{
    if (modelo_->rowCount() == 0 || Fondo_->ocupado())
        return;
    const QStringList rutas = RutasSeleccionadas();
    if (rutas.isEmpty())
        return;
    const QString archivo =
        dialogos::GuardarArchivo(this, QStringLiteral("Comprimir"), QStringLiteral("Archivo .ZIP (*.zip)"), Raiz_);
    if (archivo.isEmpty())
        return;
    if (!ExtensionZipValida(archivo)) {
        dialogos::Aviso(this, TextoExtensionZip());
        return;
    }
    AdvWii->show();
    TTrabajoFondo::Opciones op;
    op.titulo = QStringLiteral("No se pudo comprimir");
    op.alAbandonar = [this] { AdvWii->hide(); };
    Fondo_->corre<ResultadoZip>(
        [rutas, archivo, conCarpetas](TTrabajoFondo::Estado &e) {
            return ComprimeArchivos(rutas, archivo, conCarpetas,
                                    [&e](const Avance &a) { return e.sigue(a.hechos, a.total); });
        },
        [this](ResultadoZip r) {
            AdvWii->hide();
            AnotaEnTexto(r.bitacora);
            if (r.cancelado)
                return;
            if (!r.ok)
                dialogos::Error(this, r.error);
            else
                dialogos::Aviso(this, TextoZip(r));
        },
        op);
}
