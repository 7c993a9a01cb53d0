#pragma once

#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QString>

#include <cstdint>
#include <functional>

class QBoxLayout;
class QScrollArea;
class QWidget;

namespace orvi {

// The invitation screens' fixed dark palette and the pieces their layouts share.
namespace invites {

inline constexpr uint32_t background = 0xFF0D100E;
inline constexpr uint32_t accent = 0xFFA6D96A;
inline constexpr uint32_t headline = 0xFFF2F5F1;
inline constexpr uint32_t secondary = 0xFFA8B0A9;
inline constexpr uint32_t cardFill = 0xFF171C18;
inline constexpr uint32_t cardOutline = 0xFF2A312B;
inline constexpr uint32_t iconDisc = 0xFF35512F;
inline constexpr uint32_t failure = 0xFFE5645A;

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
