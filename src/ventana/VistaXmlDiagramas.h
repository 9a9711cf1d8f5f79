#pragma once
// Sub-page " Diagramas XSD " of "<XML> ": the five schema diagrams, each in a
// scroll box that the mouse wheel scrolls one step per notch.

#include <QScrollArea>
#include <QWidget>

class QLabel;
class QTabWidget;

class CajaDiagrama : public QScrollArea
{
    Q_OBJECT

public:
    using QScrollArea::QScrollArea;

    // Where the view starts on its next showing: the top of the diagram's
    // first element (its root, at the left), so that a tall picture whose
    // root sits low does not open on an empty corner.
    void IniciaEn(int y);

protected:
    void wheelEvent(QWheelEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    int acumulado_ = 0;  // eighths of a degree not yet turned into a step
    int inicio_ = -1;    // -1: nothing pending
};

class VistaXmlDiagramas : public QWidget
{
    Q_OBJECT

public:
    explicit VistaXmlDiagramas(QWidget *parent = nullptr);

    // Loads cfdv33.png, nomina12.png, cfdv32.png, nomina11.png and cfdv40.png
    // from the folder (with or without a trailing separator), each at its own
    // size and scrolled to the origin.  A missing file leaves its image empty.
    void CargaDiagramas(const QString &carpetaImagenes);
    // The scroll box of the visible diagram takes the focus, so the wheel
    // scrolls it.
    void EnfocaVisible();

    // Pixels per wheel notch.
    static constexpr int Paso = 40;

    static constexpr int NumDiagramas = 5;

    QTabWidget *AdvPageControl7 = nullptr;
    CajaDiagrama *Cajas[NumDiagramas] = {};  // in the order of the tabs
    QLabel *Image5 = nullptr;                // " cfdi 3.3 "
    QLabel *Image7 = nullptr;                // " nomina 1.2"
    QLabel *Image4 = nullptr;                // " cfdi 3.2 "
    QLabel *Image6 = nullptr;                // " nomina 1.1"
    QLabel *Image11 = nullptr;               // " cfdi 4.0 "
};
