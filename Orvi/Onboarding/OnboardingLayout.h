#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QPushButton>
#include <QScrollArea>

#include <cstdint>
#include <functional>

namespace orvi {

// The fixed colours of the onboarding screens; they do not follow the theme, and match the design
// system's own.
namespace OnboardingColour {
inline constexpr uint32_t background = OrviColour::onAccent;
inline constexpr uint32_t primaryText = OrviColour::text;
inline constexpr uint32_t secondaryText = OrviColour::muted;
inline constexpr uint32_t errorText = OrviColour::error;
inline constexpr uint32_t accent = OrviColour::accent;
inline constexpr uint32_t divider = OrviColour::outline;
} // namespace OnboardingColour

// The pieces both onboarding screens are laid out with.
namespace OnboardingLayout {

// A vertical scroll view over `column`, which is padded 20 pt on both sides, at most 520 pt wide and
// centred, and is the accessibility container `identifier`.
QScrollArea* scrolling(QWidget* column, const QString& identifier, QWidget* parent);

// `item` with `above` and `below` points of space; hiding the result hides the space too.
QWidget* spaced(QWidget* item, int above, int below = 0);

// A wrapping text in one of the styles and colours, its lines centred.
OrviText* centredText(const QString& text, OrviTextStyle style, uint32_t colour);

// A plain bordered button of the fixture launch modes, its label a fixed text rather than a key.
QPushButton* fixtureButton(const QString& label, const QString& identifier, std::function<void()> action);

} // namespace OnboardingLayout

} // namespace orvi
