#include "Orvi/Onboarding/VerifyEmailView.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/Onboarding/OnboardingLayout.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QVBoxLayout>

namespace orvi {

using namespace OnboardingLayout;

VerifyEmailView::VerifyEmailView(OnboardingModel& model, const QString& email,
                                 std::optional<OnboardingFixtureControls> fixture, QWidget* parent)
    : QWidget(parent), model_(model), fixture_(std::move(fixture)), notVerifiedYet_(model.notVerifiedYet()),
      resent_(model.resent()) {
    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    auto* wordmark = new OrviWordmark;
    wordmark->setFixedHeight(52);
    items->addWidget(spaced(wordmark, 32));
    auto* mascot = new OrviMascotView(OrviMascot::writing, std::nullopt);
    mascot->setMaximumSize(200, 200);
    mascot->setMinimumHeight(200);
    items->addWidget(spaced(mascot, 36), 0, Qt::AlignHCenter);
    auto* title =
        layout::centredText(localized("verify_title"), OrviTextStyle::displaySmall, OrviColour::text);
    accessibility::setHeader(title);
    items->addWidget(spaced(title, 32));
    items->addWidget(spaced(
        layout::centredText(localized("verify_body").arg(email), OrviTextStyle::bodyLarge, OrviColour::muted),
        8));
    if (model_.mailStaysLocal()) {
        auto* local = layout::centredText(localized("verify_local_inbox"), OrviTextStyle::bodyMedium,
                                          OrviColour::muted);
        accessibility::setIdentifier(local, "verify.local-inbox");
        items->addWidget(spaced(local, 12));
    }
    status_ = layout::centredText({}, OrviTextStyle::bodyMedium, OrviColour::error);
    accessibility::setIdentifier(status_, "verify.message");
    statusLine_ = spaced(status_, 16);
    items->addWidget(statusLine_);
    done_ = new OrviPrimaryButton("verify_done", false, 18, [this] { model_.confirmVerified(); });
    accessibility::setIdentifier(done_, "verify.done");
    items->addWidget(spaced(done_, 28));
    resend_ = new OrviTextAction("verify_resend", [this] { model_.resendVerification(); });
    accessibility::setIdentifier(resend_, "verify.resend");
    items->addWidget(spaced(resend_, 16), 0, Qt::AlignHCenter);
    otherEmail_ = new OrviTextAction("verify_other_email", [this] { model_.useAnotherEmail(); });
    accessibility::setIdentifier(otherEmail_, "verify.other-email");
    items->addWidget(spaced(otherEmail_, 4, 24), 0, Qt::AlignHCenter);
    if (fixture_) {
        auto* openLink = fixtureButton("Open the verification link", "fixture.open-link",
                                       [this] { tasks_.start(fixture_->openVerificationLink()); });
        items->addWidget(openLink, 0, Qt::AlignHCenter);
    }
    items->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrolling(column, "screen.verify-email", this));
    follow(&model_, this, [this] { refresh(); });
}

void VerifyEmailView::refresh() {
    const auto message = model_.message();
    const bool notYet = model_.notVerifiedYet();
    const bool resent = model_.resent();
    statusLine_->setVisible(message || notYet || resent);
    if (message) {
        status_->setText(localized(localizationKey(*message)));
    } else if (notYet) {
        status_->setText(localized("verify_not_yet"));
    } else if (resent) {
        status_->setText(localized("verify_resent"));
    }
    status_->setColour(
        ThemeColour::fixed(!message && !notYet && resent ? OrviColour::muted : OrviColour::error));

    const bool busy = model_.registering();
    done_->setText(localized(busy ? "onboarding_please_wait" : "verify_done"));
    // While it waits the button is still the one it was, for assistive technologies too.
    accessibility::setLabel(done_, localized("verify_done"));
    done_->setLoading(busy);
    resend_->setEnabled(!busy);
    otherEmail_->setEnabled(!busy);

    if (notYet && !notVerifiedYet_) {
        accessibility::announce(this, localized("verify_not_yet"));
    }
    if (resent && !resent_) {
        accessibility::announce(this, localized("verify_resent"));
    }
    notVerifiedYet_ = notYet;
    resent_ = resent;
}

} // namespace orvi
