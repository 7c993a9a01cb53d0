#include "Orvi/Conversations/ConversationNoteArrival.h"

#include "Orvi/Conversations/CardArrivals.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/PlayAnimation.h"
#include "OrviPlatform/UI/ScaleFadeEffect.h"

#include <algorithm>

namespace orvi {

ConversationNoteArrival::ConversationNoteArrival(std::shared_ptr<CardArrivals> arrivals, QWidget* content,
                                                 QWidget* parent)
    : QWidget(parent), arrivals_(std::move(arrivals)), content_(content), effect_(new ScaleFadeEffect) {
    content_->setParent(this);
    content_->setGraphicsEffect(effect_);
    effect_->set(restingScale, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    accessibility::setHidden(this);
}

ConversationNoteArrival::~ConversationNoteArrival() = default;

void ConversationNoteArrival::resizeEvent(QResizeEvent*) {
    content_->setGeometry(rect());
}

void ConversationNoteArrival::showEvent(QShowEvent*) {
    appear();
}

void ConversationNoteArrival::appear() {
    if (arrived_) {
        return;
    }
    arrived_ = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    accessibility::setHidden(this, false);
    const std::optional<double> delay = arrivals_->nextDelay();
    if (!delay) {
        present(1);
        return;
    }
    spring_ =
        playAnimation(Animation::spring(response, damping), *delay, this, [this](double f) { present(f); });
}

void ConversationNoteArrival::present(double fraction) {
    if (fraction >= 1 && (!spring_ || !spring_->running())) {
        // At rest the card draws itself, with no effect in between.
        content_->setGraphicsEffect(nullptr);
        effect_ = nullptr;
        return;
    }
    effect_->set(restingScale + (1 - restingScale) * fraction, std::clamp(fraction, 0.0, 1.0));
}

} // namespace orvi
