#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"

#include <QPushButton>
#include <QScrollArea>

#include <cstdint>
#include <functional>

namespace orvi {

// The pieces both onboarding screens are laid out with.
namespace OnboardingLayout {

// A vertical scroll view over `column`, which is padded 20 pt on both sides, at most 520 pt wide and
// centred, and is the accessibility container `identifier`.
QScrollArea* scrolling(QWidget* column, const QString& identifier, QWidget* parent);

// `item` with `above` and `below` points of space; hiding the result hides the space too.
QWidget* spaced(QWidget* item, int above, int below = 0);

// A plain bordered button of the fixture launch modes, its label a fixed text rather than a key.
QPushButton* fixtureButton(const QString& label, const QString& identifier, std::function<void()> action);

} // namespace OnboardingLayout

} // namespace orvi
