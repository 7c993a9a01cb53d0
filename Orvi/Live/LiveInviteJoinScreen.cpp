#include "Orvi/Live/LiveInviteJoinScreen.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

QWidget* joining(QWidget* parent) {
    auto* group = new QWidget(parent);
    accessibility::setIdentifier(group, "live-join.joining");
    accessibility::setLabel(group, localized("live_joining"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addStretch();
    column->addWidget(new OrviSpinner(44, colorFromARGB(OrviColour::accent), group), 0, Qt::AlignHCenter);
    auto* text = new OrviText(localized("live_joining"), OrviTextStyle::bodyLarge,
                              ThemeColour::fixed(OrviColour::muted), group);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch();
    return group;
}

QWidget* unavailable(const std::string& key, const std::function<void()>& back, QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    auto* text = new OrviText(localized(QString::fromStdString(key)), OrviTextStyle::headlineSmall,
                              ThemeColour::fixed(OrviColour::text), group);
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    text->setContentsMargins(4, 0, 4, 0);
    accessibility::setIdentifier(text, "live-join.unavailable");
    accessibility::setHeader(text);
    column->addWidget(text);
    column->addStretch();
    auto* button = new OrviPrimaryButton("common_back", false, std::nullopt, back, group);
    accessibility::setIdentifier(button, "live-join.back");
    column->addWidget(button);
    return group;
}

} // namespace

LiveInviteJoinScreen::LiveInviteJoinScreen(std::unique_ptr<LiveInviteJoinModel> model,
                                           std::function<void(std::string)> open, std::function<void()> back,
                                           QWidget* parent)
    : QWidget(parent), model_(std::move(model)), open_(std::move(open)), back_(std::move(back)),
      shown_(model_->state()) {
    accessibility::setIdentifier(this, "route.live-invite");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    const auto* failed = shown_.as<LiveInviteJoinModel::State::Unavailable>();
    content_ = failed ? unavailable(failed->key, back_, this) : joining(this);
    column->addWidget(content_);
    connect(model_.get(), &ObservableObject::changed, this, [this] { refresh(); });
}

void LiveInviteJoinScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tasks_.start(model_->start());
}

void LiveInviteJoinScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

void LiveInviteJoinScreen::refresh() {
    const LiveInviteJoinModel::State state = model_->state();
    if (state == shown_) {
        return;
    }
    shown_ = state;
    if (const auto* ready = state.as<LiveInviteJoinModel::State::Ready>()) {
        // Ready shows the same wait until the note replaces this screen.
        if (const auto note = canonicalUUIDString(ready->note)) {
            open_(*note);
        }
        return;
    }
    if (const auto* failed = state.as<LiveInviteJoinModel::State::Unavailable>()) {
        delete content_;
        content_ = unavailable(failed->key, back_, this);
        layout()->addWidget(content_);
    }
}

} // namespace orvi
