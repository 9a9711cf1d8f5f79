/*
 * Shows a document's QR picture beside its main data and opens its verification link. Muestra()
 * fills the page and Limpia() empties it; what they leave in labelLink and version_ is all that
 * Verificar() works from. The button and a double click on the picture both lead there.
 */
#include "ventana/CbbPagina.h"

#include "LIB/GeneradorCBB/GeneradorCBB.h"
#include "ventana/Dialogos.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

void ImagenCbb::FijaImagen(const QImage &imagen)
{
    imagen_ = imagen;
    update();
}

void ImagenCbb::paintEvent(QPaintEvent *)
{
    if (imagen_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture keeps its proportions, centred across and set against the top: 300x300 in a
    // 400x200 widget is drawn as 200x200 from x = 100.
    const QSize s = imagen_.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - s.width()) / 2, 0), s), imagen_);
}

void ImagenCbb::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    emit dobleClic();
}

CbbPagina::CbbPagina(QWidget *parent)
    : QWidget(parent)
    , abre_([](const QUrl &u) { return QDesktopServices::openUrl(u); })
{
    Image3 = new ImagenCbb(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    // Small enough that the data lines fit beside it in the window's first size.
    Image3->setMinimumSize(120, 120);
    connect(Image3, &ImagenCbb::dobleClic, this, &CbbPagina::Verificar);

    QFont fija(QStringLiteral("Courier New"));
    fija.setStyleHint(QFont::TypeWriter);
    fija.setFixedPitch(true);
    fija.setBold(true);
    fija.setPointSize(10);
    // Addresses of the members, so that the loop can fill them: i = 0 creates Label4 and i = 3
    // Label7.
    QLabel **etiquetas[4] = {&Label4, &Label5, &Label6, &Label7};
    auto *datos = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 4));
        l->setFont(fija);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        *etiquetas[i] = l;
        datos->addWidget(l);
    }
    labelLink = new QLabel(this);
    labelLink->setObjectName(QStringLiteral("labelLink"));
    // Never shown by this code; it holds the link's text for Verificar().
    labelLink->hide();
    btnVerificar = new QPushButton(QStringLiteral("Verificar"), this);
    btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
    btnVerificar->setToolTip(QStringLiteral("Verifica el CFDI en el servicio del SAT"));
    connect(btnVerificar, &QPushButton::clicked, this, &CbbPagina::Verificar);
    auto *boton = new QHBoxLayout;
    boton->addWidget(btnVerificar);
    boton->addStretch();
    datos->addSpacing(8);
    datos->addLayout(boton);
    datos->addStretch();

    auto *l = new QHBoxLayout(this);
    // The data lines keep their full width (a UUID is 46 characters with its
    // prefix); the picture takes what is left.
    l->addWidget(Image3, 1);
    l->addSpacing(12);
    l->addLayout(datos, 0);
    // Needs every widget above to exist already; the page starts empty with its button hidden.
    Limpia();
}

void CbbPagina::Limpia()
{
    for (QLabel *l : {Label4, Label5, Label6, Label7, labelLink})
        l->clear();
    Image3->Limpia();
    btnVerificar->hide();
    version_.clear();
}

void CbbPagina::Muestra(const QImage &qr, const QString &uuid, const QString &emisor, const QString &receptor,
                        const QString &total, const QString &liga, const QString &version)
{
    Image3->FijaImagen(qr);
    // The four prefixes are padded to 10 characters so that the values line up in the fixed-width
    // font.
    Label4->setText(QStringLiteral("    UUID: ") + uuid);
    Label5->setText(QStringLiteral("  Emisor: ") + emisor);
    Label6->setText(QStringLiteral("Receptor: ") + receptor);
    Label7->setText(QStringLiteral("   Total: ") + total);
    labelLink->setText(liga);
    version_ = version;
    btnVerificar->setVisible(TieneLigaVerificacion(version));
}

void CbbPagina::Verificar()
{
    // Checked again because a double click on the picture gets here even while the button is
    // hidden.
    if (!TieneLigaVerificacion(version_)) {
        dialogos::Aviso(this, QStringLiteral("El cfdi no es version 3.3"));
        return;
    }
    // Without a value the link was not accepted, and it is shown to the user instead of being
    // opened.
    const std::optional<QUrl> u = UrlVerificacion(labelLink->text());
    if (!u) {
        dialogos::Aviso(this, QStringLiteral("La liga de verificación no es del servicio %1:\r%2")
                                  .arg(BaseVerificacion(), labelLink->text()));
        return;
    }
    abre_(*u);
}
