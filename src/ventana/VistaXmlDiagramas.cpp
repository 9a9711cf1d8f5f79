#include "ventana/VistaXmlDiagramas.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

struct Diagrama
{
    const char *pestana;
    const char *archivo;
    const char *imagen;
    const char *caja;
};

// In the order of the tabs.  CFDI 4.0 came last and keeps the older tabs
// where users know them.  (AdvScrollBox6 belongs to the product page.)
constexpr Diagrama Diagramas[VistaXmlDiagramas::NumDiagramas] = {
    {" cfdi 3.3 ", "cfdv33.png", "Image5", "AdvScrollBox2"},
    {" nomina 1.2", "nomina12.png", "Image7", "AdvScrollBox3"},
    {" cfdi 3.2 ", "cfdv32.png", "Image4", "AdvScrollBox4"},
    {" nomina 1.1", "nomina11.png", "Image6", "AdvScrollBox5"},
    {" cfdi 4.0 ", "cfdv40.png", "Image11", "AdvScrollBox7"},
};

}  // namespace

void CajaDiagrama::IniciaEn(int y)
{
    inicio_ = y;
    if (isVisible()) {
        verticalScrollBar()->setValue(inicio_);
        inicio_ = -1;
    }
}

void CajaDiagrama::showEvent(QShowEvent *e)
{
    QScrollArea::showEvent(e);
    if (inicio_ >= 0) {
        verticalScrollBar()->setValue(inicio_);
        inicio_ = -1;
    }
}

namespace {

// The top of the first drawing in the left fifth of the picture below its
// title (the root element of a left-to-right diagram), less a margin.
int InicioDelDiagrama(const QImage &imagen)
{
    constexpr int Titulo = 70, Margen = 60;
    const int ancho = imagen.width() / 5;
    for (int y = Titulo; y < imagen.height(); ++y)
        for (int x = 0; x < ancho; ++x)
            if (qGray(imagen.pixel(x, y)) < 160)
                return std::max(0, y - Margen);
    return 0;
}

}  // namespace

// Negative motion scrolls down, positive up, and the remainder stays in acumulado_ for the next
// event. Three events of -50 give -150: one step down of Paso pixels, with -30 left over.
void CajaDiagrama::wheelEvent(QWheelEvent *e)
{
    // A wheel notch is 120 eighths of a degree; fine-grained wheels and touch
    // pads send less per event and add up to a step.
    acumulado_ += e->angleDelta().y();
    QScrollBar *b = verticalScrollBar();
    while (acumulado_ <= -120) {
        b->setValue(b->value() + b->singleStep());
        acumulado_ += 120;
    }
    while (acumulado_ >= 120) {
        b->setValue(b->value() - b->singleStep());
        acumulado_ -= 120;
    }
    e->accept();
}

VistaXmlDiagramas::VistaXmlDiagramas(QWidget *parent)
    : QWidget(parent)
{
    AdvPageControl7 = new QTabWidget(this);
    AdvPageControl7->setObjectName(QStringLiteral("AdvPageControl7"));
    // The order must match the rows of Diagramas, or a label gets another tab's name and picture.
    // CargaDiagramas repeats the same order.
    QLabel **imagenes[NumDiagramas] = {&Image5, &Image7, &Image4, &Image6, &Image11};
    for (int i = 0; i < NumDiagramas; ++i) {
        auto *img = new QLabel;
        img->setObjectName(QString::fromLatin1(Diagramas[i].imagen));
        img->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        img->setBackgroundRole(QPalette::Base);
        *imagenes[i] = img;
        auto *caja = new CajaDiagrama;
        caja->setObjectName(QString::fromLatin1(Diagramas[i].caja));
        caja->setBackgroundRole(QPalette::Base);
        caja->setWidget(img);
        // The box leaves the label at the size CargaDiagramas gives it and scrolls over it instead
        // of stretching it.
        caja->setWidgetResizable(false);
        caja->verticalScrollBar()->setSingleStep(Paso);
        caja->horizontalScrollBar()->setSingleStep(Paso);
        Cajas[i] = caja;
        AdvPageControl7->addTab(caja, QString::fromLatin1(Diagramas[i].pestana));
    }
    AdvPageControl7->setCurrentIndex(2);  // " cfdi 3.2 "

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(AdvPageControl7);
}

void VistaXmlDiagramas::CargaDiagramas(const QString &carpetaImagenes)
{
    const QDir dir(carpetaImagenes);
    QLabel *imagenes[NumDiagramas] = {Image5, Image7, Image4, Image6, Image11};
    for (int i = 0; i < NumDiagramas; ++i) {
        const QPixmap p(dir.filePath(QString::fromLatin1(Diagramas[i].archivo)));
        imagenes[i]->setPixmap(p);
        imagenes[i]->resize(p.isNull() ? QSize(0, 0) : p.size());
        Cajas[i]->horizontalScrollBar()->setValue(0);
        Cajas[i]->verticalScrollBar()->setValue(0);
        Cajas[i]->IniciaEn(p.isNull() ? 0 : InicioDelDiagrama(p.toImage()));
    }
}

void VistaXmlDiagramas::EnfocaVisible()
{
    if (QWidget *w = AdvPageControl7->currentWidget())
        w->setFocus();
}
