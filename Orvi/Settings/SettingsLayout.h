#pragma once

#include <QString>

#include <cstdint>

class QBoxLayout;
class QWidget;

namespace orvi {

// The settings and admin screens' fixed dark palette and the pieces their layouts share.
namespace settings {

inline constexpr uint32_t background = 0xFF0D100E;
inline constexpr uint32_t cardFill = 0xFF171C18;
inline constexpr uint32_t cardBorder = 0xFF2A312B;
inline constexpr uint32_t placeholderFill = 0xFF1D231E;
inline constexpr uint32_t primary = 0xFFF2F5F1;
inline constexpr uint32_t secondary = 0xFFA8B0A9;
inline constexpr uint32_t mutedStandard = 0xFF747C75;
inline constexpr uint32_t accent = 0xFFA6D96A;
inline constexpr uint32_t destructive = 0xFFE5645A;

// A section's heading: its title, and under it the supporting line when one is given, with 24
// points above and 12 below.
QWidget* sectionHeader(const QString& titleKey, const QString& supportingKey = {});
// A bar of `height` points in the placeholder fill, rounded by 8 points; hidden from accessibility.
QWidget* placeholderBar(int width, int height);
// A vertical layout without margins or spacing on `widget`.
QBoxLayout* column(QWidget* widget, int spacing = 0);

} // namespace settings

} // namespace orvi
