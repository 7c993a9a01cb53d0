#include "Orvi/Onboarding/OnboardingView.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Onboarding/OnboardingFormView.h"
#include "Orvi/Onboarding/OnboardingLayout.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "Orvi/Onboarding/VerifyEmailView.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvi {

OnboardingView::OnboardingView(std::unique_ptr<OnboardingModel> model,
                               std::optional<OnboardingFixtureControls> fixture, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), fixture_(std::move(fixture)), message_(model_->message()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (fixture_) {
        auto* enroll = OnboardingLayout::fixtureButton("Enroll the fixture account", "fixture.enroll",
                                                       [this] { fixture_->enroll(); });
        layout->addWidget(enroll, 0, Qt::AlignHCenter);
    }
    follow(model_.get(), this, [this] { update(); });
}

OnboardingView::~OnboardingView() {
    // The model's work ends while the view and its screens, which follow the model, are whole; the
    // screens refer to the model, so they go before it.
    tasks_.end();
    model_->endWork();
    delete screen_;
}

void OnboardingView::update() {
    const bool verifying = model_->verifyingEmail().has_value();
    if (!screen_ || verifying != verifying_) {
        verifying_ = verifying;
        delete screen_;
        screen_ =
            verifying
                ? static_cast<QWidget*>(new VerifyEmailView(*model_, *model_->verifyingEmail(), fixture_))
                : new OnboardingFormView(*model_);
        layout()->addWidget(screen_);
    }
    const auto message = model_->message();
    if (message != message_) {
        message_ = message;
        if (message) {
            accessibility::announce(this, localized(localizationKey(*message)));
        }
    }
}

void OnboardingView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        tasks_.start(model_->start());
    }
}

void OnboardingView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        model_->stop();
    }
}

} // namespace orvi
