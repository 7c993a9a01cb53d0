#pragma once

#include "Orvi/DesignSystem/SettingsCard.h"

#include <functional>

namespace orvi {

// The settings' way into the staff console: "admin_title" on a full-width card at least 64 points
// high; a tap anywhere on it runs `open`.
class AdminRow : public SettingsCard {
    Q_OBJECT
  public:
    explicit AdminRow(std::function<void()> open, QWidget* parent = nullptr);
};

} // namespace orvi
