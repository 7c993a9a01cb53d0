#pragma once

#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QMargins>
#include <QString>

#include <cstdint>

class QBoxLayout;
class QLayout;
class QScrollArea;
class QWidget;

// The layout pieces the screens are built with.
namespace orvi::layout {

// Paints `screen` in the app's background colour and names it for assistive technologies.
void prepareScreen(QWidget* screen, const QString& identifier);
// A vertical layout without margins on `widget`, its items `spacing` points apart.
QBoxLayout* column(QWidget* widget, int spacing = 0);
// A text in one style and a fixed colour; it wraps, as every OrviText does.
OrviText* text(const QString& shown, OrviTextStyle style, uint32_t colour);
// A text shown verbatim, centred, wrapping.
OrviText* centredText(const QString& shown, OrviTextStyle style, uint32_t colour);
// A text shown as given, never read as markup, leading-aligned and wrapping.
OrviText* plainText(const QString& shown, OrviTextStyle style, ThemeColour colour);
// A centred title in the app's text colour, with the header trait and `identifier`.
OrviText* centredTitle(const QString& shown, const QString& identifier,
                       OrviTextStyle style = OrviTextStyle::headlineSmall);
// `item` inside `margins` points of space; hiding the result hides the space too.
QWidget* padded(QWidget* item, const QMargins& margins);
// A row that keeps `widget` in the middle, as wide as its maximum width allows.
QBoxLayout* centredRow(QWidget* widget);
// A vertical scroll view over `content` that keeps its own background.
QScrollArea* plainScroll(QWidget* content);
// A vertical scroll view over `column`, which is kept at most 480 points wide and centred, padded
// `sides` points left and right and `bottom` below.
QScrollArea* scrollColumn(QWidget* column, int sides, int bottom);
// A section's heading: its title, and under it the supporting line when one is given, with 24
// points above and 12 below.
QWidget* sectionHeader(const QString& titleKey, const QString& supportingKey = {});
// A bar of `height` points in the raised surface colour, rounded by 8 points, `width` points wide
// when above zero; hidden from accessibility.
QWidget* placeholderBar(int width, int height);
// A rule 1 point high across its row, in `colour`.
QWidget* dividerLine(uint32_t colour = OrviColour::outline);
// Takes every item out of `layout`; its widgets are hidden at once and deleted later.
void clearLayout(QLayout* layout);

} // namespace orvi::layout
