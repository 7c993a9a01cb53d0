#pragma once

#include "Orvi/DesignSystem/SettingsCard.h"

#include <functional>

namespace orvi {

// The card about the app at the foot of the settings: the info icon, "settings_app_info" and a
// chevron; a tap anywhere on it runs `open`.
class AppInfoRow : public SettingsCard {
    Q_OBJECT
  public:
    explicit AppInfoRow(std::function<void()> open, QWidget* parent = nullptr);
};

} // namespace orvi
