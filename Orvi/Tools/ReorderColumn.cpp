#include "Orvi/Tools/ReorderColumn.h"

#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr double faded = 0.45;

const Animation& makingRoom() {
    static const Animation easeOut = Animation::easeOut(0.2);
    return easeOut;
}

} // namespace

ReorderColumn::ReorderColumn(double spacing, double width, QWidget* parent)
    : QWidget(parent), spacing_(spacing), listWidth_(width) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    sliding_ = new QVariantAnimation(this);
    sliding_->setStartValue(0.0);
    sliding_->setEndValue(1.0);
    sliding_->setDuration(makingRoom().durationMs());
    connect(sliding_, &QVariantAnimation::valueChanged, this, [this] {
        const double progress = makingRoom().value(sliding_->currentTime() / 1000.0);
        const auto to = targets();
        for (size_t row = 0; row < shown_.size(); ++row) {
            if (int64_t(row) != dragged()) {
                shown_[row] = from_[row] + (to[row] - from_[row]) * progress;
            }
        }
        place();
    });
}

void ReorderColumn::fade(QWidget* row) {
    auto* effect = new QGraphicsOpacityEffect;
    effect->setOpacity(faded);
    row->setGraphicsEffect(effect);
}

int64_t ReorderColumn::dragged() const {
    if (!dragging_) {
        return -1;
    }
    const auto found = std::ranges::find(rows_, *dragging_, &Row::id);
    return found == rows_.end() ? -1 : found - rows_.begin();
}

int64_t ReorderColumn::target() const {
    const int64_t row = dragged();
    if (row < 0) {
        return -1;
    }
    std::vector<double> heights;
    for (const Row& each : rows_) {
        heights.push_back(each.height);
    }
    return rowReorder::dropIndex(heights, row, spacing_, dragBy_);
}

double ReorderColumn::shownOffset(int64_t row) const {
    return row >= 0 && size_t(row) < shown_.size() ? shown_[size_t(row)] : 0;
}

std::vector<double> ReorderColumn::targets() const {
    const int64_t row = dragged();
    const int64_t to = target();
    const double shift = row < 0 ? 0 : spacing_ + rows_[size_t(row)].height;
    std::vector<double> offsets;
    for (size_t index = 0; index < rows_.size(); ++index) {
        offsets.push_back(rowReorder::offset(int64_t(index), row, to, shift, dragBy_));
    }
    return offsets;
}

void ReorderColumn::drag(const std::string& id, double dragBy) {
    const bool starting = dragging_ != id;
    const int64_t before = target();
    dragging_ = id;
    dragBy_ = dragBy;
    const int64_t row = dragged();
    if (row < 0) {
        return;
    }
    if (starting) {
        showDragged(rows_[size_t(row)].widget, true);
        rows_[size_t(row)].widget->raise();
    }
    shown_[size_t(row)] = dragBy;
    if (target() != before || starting) {
        from_ = shown_;
        if (UIEnvironment::shared().reduceMotion()) {
            shown_ = targets();
        } else {
            sliding_->stop();
            sliding_->start();
        }
    }
    place();
}

void ReorderColumn::drop() {
    const int64_t row = dragged();
    const int64_t to = target();
    const std::string id = dragging_.value_or("");
    sliding_->stop();
    if (row >= 0) {
        showDragged(rows_[size_t(row)].widget, false);
    }
    dragging_.reset();
    dragBy_ = 0;
    std::ranges::fill(shown_, 0.0);
    place();
    if (row >= 0 && to >= 0 && to != row) {
        withoutAnimation([&] { land(id, rowReorder::landing(row, to, separator())); });
    }
}

void ReorderColumn::setRows(std::vector<Row> rows, double top) {
    for (const Row& old : rows_) {
        if (std::ranges::find(rows, old.widget, &Row::widget) == rows.end()) {
            old.widget->hide();
            old.widget->deleteLater();
        }
    }
    rows_ = std::move(rows);
    top_ = top;
    shown_.assign(rows_.size(), 0.0);
    from_ = shown_;
    for (const Row& row : rows_) {
        row.widget->setParent(this);
        row.widget->show();
    }
    if (const int64_t row = dragged(); row >= 0) {
        shown_ = targets();
    }
    place();
}

double ReorderColumn::rowsHeight() const {
    double height = 0;
    for (const Row& row : rows_) {
        height += row.height + spacing_;
    }
    return rows_.empty() ? 0 : height - spacing_;
}

int64_t ReorderColumn::separator() const {
    const auto found = std::ranges::find(rows_, std::string(), &Row::id);
    return found - rows_.begin();
}

void ReorderColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != listWidth_) {
        listWidth_ = width();
        rebuild();
    }
    place();
}

void ReorderColumn::place() {
    double y = top_;
    for (size_t index = 0; index < rows_.size(); ++index) {
        const Row& row = rows_[index];
        row.widget->setGeometry(0, int(std::round(y + shown_[index])), width(), int(std::round(row.height)));
        y += row.height + spacing_;
    }
}

} // namespace orvi
