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
// Pages are made within this many pages of the view and let go beyond the other.
constexpr double nearPages = 1;
constexpr double farPages = 2;
// Out of the strip at once; a page may be the sender of what led here, so it is deleted once control
// is back in the event loop.
void release(QPointer<QWidget>& page) {
    if (page) {
        page->setParent(nullptr);
        page->deleteLater();
        page = nullptr;
    }
}

} // namespace

PagedCarousel::PagedCarousel(double margin, double spacing, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), margin_(margin), spacing_(spacing), callbacks_(std::move(callbacks)) {
    setFocusPolicy(Qt::StrongFocus);
}

double PagedCarousel::pageWidth() const {
    return std::max(0.0, width() - 2 * margin_);
}

void PagedCarousel::setPages(std::vector<std::string> ids) {
    const std::optional<std::string> was = current();
    std::vector<QPointer<QWidget>> pages;
    for (const std::string& id : ids) {
        const auto kept = std::ranges::find(ids_, id);
        pages.push_back(kept == ids_.end() ? nullptr : pages_[static_cast<size_t>(kept - ids_.begin())]);
    }
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (std::ranges::find(ids, ids_[i]) == ids.end()) {
            release(pages_[i]);
        }
    }
    ids_ = std::move(ids);
    pages_ = std::move(pages);
    const auto kept = was ? std::ranges::find(ids_, *was) : ids_.end();
    settledIndex_ = kept != ids_.end()
                        ? static_cast<int>(kept - ids_.begin())
                        : std::clamp(settledIndex_, 0, std::max(0, static_cast<int>(ids_.size()) - 1));
    offset_ = settledIndex_ * (pageWidth() + spacing_);
    layoutPages();
}

QWidget* PagedCarousel::page(const std::string& id) const {
    const auto found = std::ranges::find(ids_, id);
    return found == ids_.end() ? nullptr : pages_[static_cast<size_t>(found - ids_.begin())].data();
}

std::optional<std::string> PagedCarousel::current() const {
    if (ids_.empty()) {
        return std::nullopt;
    }
    return ids_[static_cast<size_t>(settledIndex_)];
}

int PagedCarousel::currentIndex() const {
    const double stride = pageWidth() + spacing_;
    const int nearest = stride > 0 ? static_cast<int>(std::lround(offset_ / stride)) : 0;
    return std::clamp(nearest, 0, std::max(0, static_cast<int>(ids_.size()) - 1));
}

void PagedCarousel::scrollTo(const std::string& id, bool animated) {
    const auto found = std::ranges::find(ids_, id);
    if (found != ids_.end()) {
        settleOn(static_cast<int>(found - ids_.begin()), animated);
    }
}

void PagedCarousel::step(int pages) {
    if (!ids_.empty()) {
        settleOn(std::clamp(settledIndex_ + pages, 0, static_cast<int>(ids_.size()) - 1), true);
    }
}

void PagedCarousel::settleOn(int index, bool animated) {
    if (ids_.empty()) {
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
        callbacks_.settled(ids_[static_cast<size_t>(index)]);
    }
}

void PagedCarousel::layoutPages() {
    const double page = pageWidth();
    const double stride = page + spacing_;
    for (size_t i = 0; i < ids_.size(); ++i) {
        const double left = margin_ + static_cast<double>(i) * stride - offset_;
        // How many pages the page lies beyond the view's edges.
        const double away = stride > 0 ? std::max(-(left + page), left - width()) / stride : 0;
        if (away > farPages) {
            release(pages_[i]);
            continue;
        }
        if (!pages_[i]) {
            if (away > nearPages || !callbacks_.make) {
                continue;
            }
            pages_[i] = callbacks_.make(ids_[i]);
            if (pages_[i]->parentWidget() != this) {
                pages_[i]->setParent(this);
            }
            pages_[i]->show();
        }
        pages_[i]->setGeometry(static_cast<int>(std::lround(left)), 0, static_cast<int>(std::lround(page)),
                               height());
        if (callbacks_.phase) {
            const double phase = stride > 0 ? std::min(std::abs(left - margin_) / stride, 1.0) : 0;
            callbacks_.phase(pages_[i], phase);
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
        settleOn(std::clamp(settledIndex_ + by, 0, std::max(0, static_cast<int>(ids_.size()) - 1)), true);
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
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_PageDown) {
        step(1);
    } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_PageUp) {
        step(-1);
    } else if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && !ids_.empty()) {
        // The two ends of the pages: where Left and Page Up lead, and where Right and Page Down do.
        settleOn(event->key() == Qt::Key_Home ? 0 : static_cast<int>(ids_.size()) - 1, true);
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace orvi
