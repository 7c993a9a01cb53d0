#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QString>

#include <cstdint>
#include <functional>

class QBoxLayout;
class QScrollArea;
class QWidget;

namespace orvi {

// The invitation screens' roles in the app's dark palette and the pieces their layouts share.
namespace invites {

inline constexpr uint32_t background = OrviColour::background;
inline constexpr uint32_t accent = OrviColour::accent;
inline constexpr uint32_t headline = OrviColour::text;
inline constexpr uint32_t secondary = OrviColour::muted;
inline constexpr uint32_t cardFill = OrviColour::surface;
inline constexpr uint32_t cardOutline = OrviColour::outline;
inline constexpr uint32_t iconDisc = OrviColour::iconDisc;
inline constexpr uint32_t failure = OrviColour::error;

// Paints `screen` in the background colour and names it for assistive technologies.
void prepareScreen(QWidget* screen, const QString& identifier);
// The 44-point back arrow in `colour`, labelled "common_back".
QWidget* backButton(const QString& identifier, uint32_t colour, std::function<void()> action);
// The row at the top of a screen: the back button, inset 8 points, then space.
QBoxLayout* topBar(QWidget* backButton);
// A text shown verbatim, centred, wrapping.
OrviText* text(const QString& shown, OrviTextStyle style, uint32_t colour);
// A title with the header trait and `identifier`.
OrviText* title(const QString& shown, const QString& identifier,
                OrviTextStyle style = OrviTextStyle::headlineSmall);
// A row that keeps `widget` in the middle, as wide as its maximum width allows.
QBoxLayout* centredRow(QWidget* widget);
// A vertical scroll view over `column`, which is kept at most 480 points wide and centred, padded
// `sides` points left and right and `bottom` below.
QScrollArea* scrollColumn(QWidget* column, int sides, int bottom);

} // namespace invites

} // namespace orvi
