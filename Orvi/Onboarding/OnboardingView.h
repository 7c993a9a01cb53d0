#pragma once

#include "Orvi/Accounts/AccountErrorMessage.h"
#include "Orvi/Onboarding/OnboardingFixtureControls.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvi {

class OnboardingModel;

// What a signed-out person sees: the form, or the verify e-mail screen while an address waits for
// verification, over the screen background; in the fixture launch modes with a shortcut above it.
// Starts the model when shown, stops it when hidden, and announces each new failure message.
class OnboardingView : public QWidget {
    Q_OBJECT
  public:
    OnboardingView(std::unique_ptr<OnboardingModel> model, std::optional<OnboardingFixtureControls> fixture,
                   QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingModel& model() const { return *model_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void update();

    std::unique_ptr<OnboardingModel> model_;
    std::optional<OnboardingFixtureControls> fixture_;
    QPointer<QWidget> screen_;
    bool verifying_ = false;
    std::optional<AccountErrorMessage> message_;
    TaskScope tasks_;
};

} // namespace orvi
