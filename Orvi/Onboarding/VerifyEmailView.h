#pragma once

#include "Orvi/Onboarding/OnboardingFixtureControls.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QWidget>

#include <optional>

namespace orvi {

class OnboardingModel;
class OrviPrimaryButton;
class OrviText;
class OrviTextAction;

// The screen of an address that waits for verification: its status line and the three ways on.
// Announces each new "not verified yet" and "sent again". Main thread.
class VerifyEmailView : public QWidget {
    Q_OBJECT
  public:
    VerifyEmailView(OnboardingModel& model, const QString& email,
                    std::optional<OnboardingFixtureControls> fixture, QWidget* parent = nullptr);

  private:
    void refresh();

    OnboardingModel& model_;
    std::optional<OnboardingFixtureControls> fixture_;
    bool notVerifiedYet_;
    bool resent_;
    OrviText* status_ = nullptr;
    QWidget* statusLine_ = nullptr;
    OrviPrimaryButton* done_ = nullptr;
    OrviTextAction* resend_ = nullptr;
    OrviTextAction* otherEmail_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
