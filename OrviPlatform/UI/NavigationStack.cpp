#include "OrviPlatform/UI/NavigationStack.h"

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QVariantAnimation>

namespace orvi {

namespace {
constexpr int edgeWidth = 20;
constexpr double pageSlideSeconds = 0.35;
} // namespace

// A thin strip along the left edge: dragging from it to the right by a third of the width goes back.
class NavigationStack::EdgeSwipe : public QWidget {
  public:
    explicit EdgeSwipe(NavigationStack* stack) : QWidget(stack), stack_(stack) {
        setObjectName("navigation.edge-swipe");
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { start_ = event->position().x(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->position().x() - start_ >= stack_->width() / 3.0) {
            stack_->requestBack();
        }
    }

  private:
    NavigationStack* stack_;
    double start_ = 0;
};

NavigationStack::NavigationStack(QWidget* root, QWidget* parent)
    : QWidget(parent), root_(root), edge_(new EdgeSwipe(this)) {
    root_->setParent(this);
    place(root_);
    raiseEdge();
    // Escape that no screen in front took goes back, when there is somewhere to go.
    desktop::onEscape(this, [this] {
        if (screens_.empty()) {
            return false;
        }
        requestBack();
        return true;
    });
}

void NavigationStack::rebuild(std::size_t keep, std::size_t depth, const Builder& build) {
    keep = std::min(keep, screens_.size());
    finishSlide();
    QWidget* oldTop = top();
    std::vector<QWidget*> popped(screens_.begin() + static_cast<std::ptrdiff_t>(keep), screens_.end());
    screens_.resize(keep);
    for (std::size_t index = keep; index < depth; ++index) {
        QWidget* screen = build(index);
        screen->setParent(this);
        place(screen);
        screens_.push_back(screen);
    }
    QWidget* newTop = top();
    bool animated = animated_ && !UIEnvironment::shared().reduceMotion() && !animationsDisabled() &&
                    oldTop != newTop && isVisible();
    for (QWidget* screen : popped) {
        if (animated && screen == oldTop) {
            leaving_ = screen; // slides out, then goes
        } else {
            release(screen);
        }
    }
    for (QWidget* screen : screens_) {
        screen->setVisible(screen == newTop);
    }
    root_->setVisible(root_ == newTop);
    if (animated) {
        slide(newTop, oldTop, depth > keep);
    }
    raiseEdge();
}

bool NavigationStack::isAnimating() const {
    return !slide_.isNull();
}

void NavigationStack::requestBack() {
    if (screens_.empty()) {
        return;
    }
    if (auto* handling = dynamic_cast<BackHandling*>(screens_.back())) {
        handling->goBack();
        return;
    }
    Q_EMIT backRequested();
}

void NavigationStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(root_);
    for (QWidget* screen : screens_) {
        place(screen);
    }
    raiseEdge();
}

void NavigationStack::place(QWidget* screen) {
    screen->setGeometry(rect());
}

void NavigationStack::slide(QWidget* incoming, QWidget* outgoing, bool forward) {
    if (!outgoing) {
        return;
    }
    outgoing->setVisible(true);
    (forward ? incoming : outgoing)->raise();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    Animation curve = Animation::easeInOut(pageSlideSeconds);
    animation->setDuration(curve.durationMs());
    connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        double t = curve.value(value.toDouble() * pageSlideSeconds);
        int w = width();
        if (forward) {
            incoming->move(static_cast<int>(w * (1 - t)), 0);
            outgoing->move(static_cast<int>(-w * 0.3 * t), 0);
        } else {
            outgoing->move(static_cast<int>(w * t), 0);
            incoming->move(static_cast<int>(-w * 0.3 * (1 - t)), 0);
        }
    });
    connect(animation, &QVariantAnimation::finished, this, &NavigationStack::finishSlide);
    slide_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationStack::release(QWidget* screen) {
    // A screen leaves from inside its own handlers (a button's press, a drag's end, the end of its
    // own work) more often than not: it goes once they have returned.
    screen->hide();
    screen->deleteLater();
}

void NavigationStack::finishSlide() {
    if (slide_) {
        QVariantAnimation* animation = slide_;
        slide_.clear();
        animation->stop();
    }
    if (leaving_) {
        release(leaving_.data());
        leaving_.clear();
    }
    place(root_);
    for (QWidget* screen : screens_) {
        place(screen);
        screen->setVisible(screen == top());
    }
    root_->setVisible(root_ == top());
}

void NavigationStack::raiseEdge() {
    edge_->setGeometry(0, 0, edgeWidth, height());
    edge_->setVisible(!screens_.empty());
    edge_->raise();
}

} // namespace orvi
