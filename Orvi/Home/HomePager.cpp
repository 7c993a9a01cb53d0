#include "Orvi/Home/HomePager.h"

#include "Orvi/Home/HomeStyle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

HomePager::HomePager(Fill fill, QWidget* parent) : QWidget(parent), fill_(std::move(fill)) {
    accessibility::setIdentifier(this, "home.pager");
}

QRect HomePager::pageFrame() const {
    return QRect(0, 0, width(), std::max(0, height() - (count_ > 1 ? dotsHeight : 0)));
}

void HomePager::setCount(int count) {
    count_ = std::max(0, count);
    // Pages closed up under the shown one would leave the pager blank.
    if (page_ > std::max(0, count_ - 1)) {
        setPage(std::max(0, count_ - 1), false);
    }
    buildPages();
    update();
}

void HomePager::setPage(int page, bool animated) {
    page = std::clamp(page, 0, std::max(0, count_ - 1));
    const bool changed = page != page_;
    page_ = page;
    if (paging_) {
        paging_->stop();
    }
    if (!animated || UIEnvironment::shared().reduceMotion()) {
        position_ = page_;
        dragOffset_ = 0;
        buildPages();
    } else {
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(300);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(position_ - dragOffset_ / std::max(1, width()));
        animation->setEndValue(static_cast<double>(page_));
        dragOffset_ = 0;
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            position_ = value.toDouble();
            buildPages();
        });
        paging_ = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
    if (changed) {
        Q_EMIT pageChanged(page_);
    }
}

void HomePager::drag(double dx, bool ended) {
    if (!swipePaging_) {
        return;
    }
    if (!ended) {
        // Past the first and last page the pages resist.
        const bool beyond = (page_ == 0 && dx > 0) || (page_ == count_ - 1 && dx < 0);
        dragOffset_ = beyond ? dx * 0.3 : dx;
        buildPages();
        return;
    }
    const int step = std::abs(dx) > width() / 4.0 ? (dx < 0 ? 1 : -1) : 0;
    setPage(page_ + step, true);
}

void HomePager::refill() {
    for (auto& [index, grid] : pages_) {
        fill_(*grid);
    }
}

HomePageGrid* HomePager::pageGrid(int page) const {
    const auto found = pages_.find(page);
    return found == pages_.end() ? nullptr : found->second;
}

void HomePager::buildPages() {
    const int first = std::max(0, static_cast<int>(std::floor(position_)) - 1);
    const int last = std::min(count_ - 1, static_cast<int>(std::ceil(position_)) + 1);
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->first < first || it->first > last) {
            it->second->deleteLater();
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        if (!pages_.contains(index)) {
            auto* grid = new HomePageGrid(index, this);
            grid->setGeometry(pageFrame());
            fill_(*grid);
            grid->setVisible(true);
            pages_.emplace(index, grid);
        }
    }
    arrange();
}

void HomePager::arrange() {
    const auto frame = pageFrame();
    for (auto& [index, grid] : pages_) {
        const double x = (index - position_) * frame.width() + dragOffset_;
        grid->setGeometry(QRect(static_cast<int>(std::lround(x)), frame.y(), frame.width(), frame.height()));
    }
}

void HomePager::resizeEvent(QResizeEvent*) {
    arrange();
}

void HomePager::paintEvent(QPaintEvent*) {
    if (count_ < 2) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    constexpr double dot = 8;
    constexpr double gap = 8;
    const double total = count_ * dot + (count_ - 1) * gap;
    double x = (width() - total) / 2;
    const double y = height() - dotsHeight / 2.0 - dot / 2;
    for (int index = 0; index < count_; ++index) {
        auto colour = index == page_ ? homeStyle::lightText : homeStyle::mutedText;
        colour.setAlphaF(index == page_ ? 1.0f : 0.4f);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(x, y, dot, dot));
        x += dot + gap;
    }
}

void HomePager::mousePressEvent(QMouseEvent* event) {
    pressX_ = event->position().x();
}

void HomePager::mouseMoveEvent(QMouseEvent* event) {
    drag(event->position().x() - pressX_, false);
}

void HomePager::mouseReleaseEvent(QMouseEvent* event) {
    drag(event->position().x() - pressX_, true);
}

} // namespace orvi
