#pragma once

#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QString>

#include <cstdint>

class QBoxLayout;
class QWidget;

namespace orvi {

// How a header's title takes the row's width: as much as it needs, then space; or all of it.
enum class HeaderTitleWidth { natural, fills };

// A screen's title in one style and colour, announced as a header.
OrviText* headerTitle(const QString& shown, OrviTextStyle style, uint32_t colour);

// The row at the top of a screen with no title: the back button, inset 8 points, then space, as
// high as the 64-point headers.
QBoxLayout* backBar(QWidget* backButton);

// A 64-point header: the back button and the title, inset 8 points before and `trailing` after;
// the caller may add to the end of its row (its layout).
QWidget* headerBar(QWidget* backButton, QWidget* title, HeaderTitleWidth width = HeaderTitleWidth::natural,
                   int trailing = 8);

// The header of a scrolling screen: the back button and the title beside it, 8 points from the top
// and the sides.
QBoxLayout* titledHeader(QWidget* backButton, QWidget* title,
                         HeaderTitleWidth width = HeaderTitleWidth::natural);

} // namespace orvi
