#pragma once
// The faces of the print font without their hinting programs.  A TrueType
// face's instructions only fit its outlines to a screen's pixel grid; a PDF
// carries the outlines themselves.  Yet the PDF writer reads every glyph it
// embeds through FreeType, which runs the face's programs for each one: with
// DejaVu Sans that was a fifth of the CPU of printing a receipt.  The same
// outlines without the programs, registered under a family of their own,
// print the same pages.

#include <QByteArray>
#include <QString>

// The family of the instruction-free faces ("Vexilo DejaVu Sans"), registered
// once per process from the system's DejaVu Sans and DejaVu Sans Bold; the
// empty text when those files are not there (the system's faces are used).
QString FamiliaImpresionSinHinting();

// `ttf` (a TrueType face) without its hinting: no fpgm, prep, cvt, hdmx, LTSH
// or VDMX table, no glyph instructions, glyphs located by long offsets, a
// character map of the Latin letters, punctuation, currency and letterlike
// symbols only, and its names replaced by `familia` and `estilo` ("Regular",
// "Bold").  The
// empty array for anything that is not a TrueType face it can read.
QByteArray FuenteSinInstrucciones(const QByteArray &ttf, const QString &familia, const QString &estilo);
