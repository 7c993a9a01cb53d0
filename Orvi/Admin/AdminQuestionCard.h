#pragma once

#include "Orvi/DesignSystem/SettingsCard.h"

#include <functional>
#include <string>

class QWidget;

namespace orvi {

class OrviButton;

// The confirmation that stands in a person's place in the list: the question, for a new admin what
// the role lets them see, then cancel and confirm. Giving the role is the primary button, which
// spins while the change runs; taking it away is a red one. Both wait while `working` is set.
class AdminQuestionCard : public SettingsCard {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> cancel;
        std::function<void()> confirm;
    };

    AdminQuestionCard(const std::string& displayName, bool admin, Actions actions, QWidget* parent = nullptr);

    void setWorking(bool working);

  private:
    QWidget* buttons_ = nullptr;
    OrviButton* primary_ = nullptr;
};

} // namespace orvi
