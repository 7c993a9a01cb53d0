#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// Small pictures of the onboarding form, drawn here rather than taken from any platform's symbols.
namespace orvi::SignInGlyphs {

// A bitten apple with a leaf, in one colour: the mark of the Apple way in.
QPixmap apple(QColor colour, QSize size);
// A four-coloured ring open to the right with a bar: the mark of the Google way in.
QPixmap google(QSize size);
// A rounded square: filled with a tick when `ticked`, else only its outline.
QPixmap checkBox(bool ticked, QColor tickedColour, QColor emptyColour, QSize size);

} // namespace orvi::SignInGlyphs
