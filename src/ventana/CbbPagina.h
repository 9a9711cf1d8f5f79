#pragma once
// Page " CBB ": the current document's QR code, its four data lines and
// "Verificar", plus the picture widget that the side panel's Image2 uses too.

#include <QImage>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

// A QR picture drawn as large as its frame allows (it stays square); empty
// shows nothing.  A double-click is reported, for Image2's "Verificar".
// A label, as the window's other pictures are; it draws only its QImage.
class ImagenCbb : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    void FijaImagen(const QImage &imagen);
    void Limpia() { FijaImagen(QImage()); }
    const QImage &Imagen() const { return imagen_; }

signals:
    void dobleClic();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QImage imagen_;
};

class CbbPagina : public QWidget
{
    Q_OBJECT

public:
    explicit CbbPagina(QWidget *parent = nullptr);

    // Empties the labels and the picture and hides "Verificar".
    void Limpia();
    // Shows a document's QR picture and data; `liga` is its LigaVerificacion
    // and "Verificar" shows only for a CFDI 3.3 or 4.0 (`version` "3.3",
    // "4.0"), whose QR holds the verification link.
    void Muestra(const QImage &qr, const QString &uuid, const QString &emisor, const QString &receptor,
                 const QString &total, const QString &liga, const QString &version);

    // "Verificar" (also the side panel's double-click): for a CFDI 3.3 or 4.0 opens
    // the verification address built by UrlVerificacion from labelLink; for
    // anything else says "El cfdi no es version 3.3".  A link that is not of
    // the configured https service is not opened and is reported.
    void Verificar();

    // Test hook: what opens an address (the desktop's browser by default).
    void FijaAbridor(std::function<bool(const QUrl &)> abre) { abre_ = std::move(abre); }

    ImagenCbb *Image3 = nullptr;
    QLabel *Label4 = nullptr;  // "    UUID: "
    QLabel *Label5 = nullptr;  // "  Emisor: "
    QLabel *Label6 = nullptr;  // "Receptor: "
    QLabel *Label7 = nullptr;  // "   Total: "
    QLabel *labelLink = nullptr;
    QPushButton *btnVerificar = nullptr;

private:
    QString version_;
    std::function<bool(const QUrl &)> abre_;
};
