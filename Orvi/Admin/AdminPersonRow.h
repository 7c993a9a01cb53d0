#pragma once

#include "Orvi/DesignSystem/SettingsCard.h"
#include "Orvi/Services/AdminRecords.h"

#include <functional>

namespace orvi {

// One person of the console's list: the name with the staff badge, and the e-mail under it; a tap
// anywhere on the card runs `tap`. Assistive technologies read it as one element.
class AdminPersonRow : public SettingsCard {
    Q_OBJECT
  public:
    AdminPersonRow(const AdminPerson& person, std::function<void()> tap, QWidget* parent = nullptr);
};

} // namespace orvi
