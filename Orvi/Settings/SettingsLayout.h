#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QString>

#include <cstdint>

class QBoxLayout;
class QWidget;

namespace orvi {

// The pieces the settings and admin screens' layouts share.
namespace settings {

// A section's heading: its title, and under it the supporting line when one is given, with 24
// points above and 12 below.
QWidget* sectionHeader(const QString& titleKey, const QString& supportingKey = {});
// A bar of `height` points in the placeholder fill, rounded by 8 points; hidden from accessibility.
QWidget* placeholderBar(int width, int height);
// A text shown as given, never read as markup, leading-aligned and wrapping.
OrviText* plainText(const QString& shown, OrviTextStyle style, ThemeColour colour);
using layout::column;

} // namespace settings

} // namespace orvi
