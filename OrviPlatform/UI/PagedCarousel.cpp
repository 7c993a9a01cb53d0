#include "OrviPlatform/UI/PagedCarousel.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {
constexpr int settleMilliseconds = 250;
// A drag past this share of a page moves on by one.
constexpr double pageOnShare = 0.2;
} // namespace

PagedCarousel::PagedCarousel(double margin, double spacing, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), margin_(margin), spacing_(spacing), callbacks_(std::move(callbacks)) {
    setFocusPolicy(Qt::StrongFocus);
}

double PagedCarousel::pageWidth() const {
    return std::max(0.0, width() - 2 * margin_);
}

void PagedCarousel::setPages(std::vector<std::pair<std::string, QWidget*>> pages) {
    const std::optional<std::string> was = current();
    for (const auto& [id, widget] : pages_) {
        if (std::ranges::find(pages, widget, &std::pair<std::string, QWidget*>::second) == pages.end()) {
            widget->deleteLater();
        }
    }
    pages_ = std::move(pages);
    for (const auto& [id, widget] : pages_) {
        widget->setParent(this);
        widget->show();
    }
    const auto kept =
        was ? std::ranges::find(pages_, *was, &std::pair<std::string, QWidget*>::first) : pages_.end();
    settledIndex_ = kept != pages_.end()
                        ? static_cast<int>(kept - pages_.begin())
                        : std::clamp(settledIndex_, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
    offset_ = settledIndex_ * (pageWidth() + spacing_);
    layoutPages();
}

QWidget* PagedCarousel::page(const std::string& id) const {
    const auto found = std::ranges::find(pages_, id, &std::pair<std::string, QWidget*>::first);
    return found == pages_.end() ? nullptr : found->second;
}

std::optional<std::string> PagedCarousel::current() const {
    if (pages_.empty()) {
        return std::nullopt;
    }
    return pages_[static_cast<size_t>(settledIndex_)].first;
}

int PagedCarousel::currentIndex() const {
    const double stride = pageWidth() + spacing_;
    const int nearest = stride > 0 ? static_cast<int>(std::lround(offset_ / stride)) : 0;
    return std::clamp(nearest, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
}

void PagedCarousel::scrollTo(const std::string& id, bool animated) {
    const auto found = std::ranges::find(pages_, id, &std::pair<std::string, QWidget*>::first);
    if (found != pages_.end()) {
        settleOn(static_cast<int>(found - pages_.begin()), animated);
    }
}

void PagedCarousel::step(int pages) {
    if (!pages_.empty()) {
        settleOn(std::clamp(settledIndex_ + pages, 0, static_cast<int>(pages_.size()) - 1), true);
    }
}

void PagedCarousel::settleOn(int index, bool animated) {
    if (pages_.empty()) {
        return;
    }
    const bool moved = index != settledIndex_;
    settledIndex_ = index;
    const double target = index * (pageWidth() + spacing_);
    if (scroll_) {
        scroll_->stop();
    }
    if (!animated || UIEnvironment::shared().reduceMotion() || !isVisible()) {
        offset_ = target;
        layoutPages();
    } else {
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(offset_);
        animation->setEndValue(target);
        animation->setDuration(settleMilliseconds);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            offset_ = value.toDouble();
            layoutPages();
        });
        scroll_ = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (moved && callbacks_.settled) {
        callbacks_.settled(pages_[static_cast<size_t>(index)].first);
    }
}

void PagedCarousel::layoutPages() {
    const double page = pageWidth();
    const double stride = page + spacing_;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const double left = margin_ + static_cast<double>(i) * stride - offset_;
        pages_[i].second->setGeometry(static_cast<int>(std::lround(left)), 0,
                                      static_cast<int>(std::lround(page)), height());
        if (callbacks_.phase) {
            const double phase = stride > 0 ? std::min(std::abs(left - margin_) / stride, 1.0) : 0;
            callbacks_.phase(pages_[i].second, phase);
        }
    }
}

void PagedCarousel::resizeEvent(QResizeEvent*) {
    offset_ = settledIndex_ * (pageWidth() + spacing_);
    layoutPages();
}

void PagedCarousel::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position();
    translation_ = {};
    dragging_ = false;
    paging_ = false;
    if (scroll_) {
        scroll_->stop();
    }
}

void PagedCarousel::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) {
        return;
    }
    translation_ = event->position() - *pressedAt_;
    if (!dragging_ && std::hypot(translation_.x(), translation_.y()) >= minimumDrag) {
        dragging_ = true;
        paging_ = std::abs(translation_.x()) > std::abs(translation_.y());
    }
    if (!dragging_) {
        return;
    }
    if (paging_) {
        offset_ = settledIndex_ * (pageWidth() + spacing_) - translation_.x();
        layoutPages();
    }
    if (callbacks_.dragChanged) {
        callbacks_.dragChanged(translation_);
    }
}

void PagedCarousel::mouseReleaseEvent(QMouseEvent*) {
    if (!pressedAt_) {
        return;
    }
    pressedAt_.reset();
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    if (paging_) {
        const double share = pageWidth() > 0 ? -translation_.x() / pageWidth() : 0;
        const int by = share > pageOnShare ? 1 : share < -pageOnShare ? -1 : 0;
        settleOn(std::clamp(settledIndex_ + by, 0, std::max(0, static_cast<int>(pages_.size()) - 1)), true);
    }
    if (callbacks_.dragEnded) {
        callbacks_.dragEnded(translation_);
    }
}

void PagedCarousel::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    wheel_ += std::abs(delta.x()) > std::abs(delta.y()) ? -delta.x() : -delta.y();
    // One notch of a wheel, or as much of a trackpad's swipe, is one page.
    constexpr double notch = 120;
    if (std::abs(wheel_) >= notch) {
        step(wheel_ > 0 ? 1 : -1);
        wheel_ = 0;
    }
    event->accept();
}

void PagedCarousel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right) {
        step(1);
    } else if (event->key() == Qt::Key_Left) {
        step(-1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace orvi
