#include "OrviPlatform/UI/LazyColumn.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace orvi {

namespace {

// What a row counts for before any row has been measured.
constexpr int unmeasuredHeight = 48;

} // namespace

LazyColumn::LazyColumn(QAbstractScrollArea* area, int spacing, QWidget* parent)
    : QWidget(parent), area_(area), spacing_(spacing) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    area->viewport()->installEventFilter(this);
}

void LazyColumn::setRows(const std::vector<std::string>& keys, Make make) {
    make_ = std::move(make);
    std::unordered_map<std::string_view, std::size_t> before;
    before.reserve(rows_.size());
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        before.emplace(rows_[index].key, index);
    }
    std::vector<Row> rows;
    rows.reserve(keys.size());
    for (const std::string& key : keys) {
        const auto found = before.find(key);
        if (found == before.end()) {
            rows.push_back({key});
            continue;
        }
        Row& kept = rows_[found->second];
        // Erased first: the view points into the key that moves.
        before.erase(found);
        rows.push_back(std::exchange(kept, {}));
    }
    for (const Row& gone : rows_) {
        if (gone.widget) {
            release(gone.widget);
        }
    }
    rows_ = std::move(rows);
    // An empty column takes no room, not even the spacing around it.
    setVisible(!rows_.empty());
    place();
}

QWidget* LazyColumn::built(std::size_t index) const {
    return index < rows_.size() ? rows_[index].widget : nullptr;
}

int LazyColumn::heightForWidth(int) const {
    return totalHeight_;
}

QSize LazyColumn::sizeHint() const {
    return {0, totalHeight_};
}

bool LazyColumn::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        place();
        break;
    default:
        break;
    }
    return handled;
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && area_ && watched == area_->viewport()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void LazyColumn::place() {
    if (placing_) {
        return;
    }
    placing_ = true;
    const int width = this->width();
    if (width > 0 && width != measuredWidth_) {
        measuredWidth_ = width;
        for (Row& row : rows_) {
            row.height = row.widget ? measure(row.widget) : -1;
        }
    }
    // The band of the column that is on screen, widened by half a screen each way.
    const QWidget* viewport = area_ ? area_->viewport() : nullptr;
    const bool ready = width > 0 && isVisible() && viewport && viewport->height() > 0;
    int top = 0;
    int bottom = -1;
    if (ready && viewport->isAncestorOf(this)) {
        const int margin = viewport->height() / 2;
        top = mapFrom(viewport, QPoint()).y() - margin;
        bottom = top + viewport->height() + 2 * margin;
    } else if (ready) {
        bottom = std::numeric_limits<int>::max();
    }
    int64_t measuredSum = 0;
    int measuredCount = 0;
    for (const Row& row : rows_) {
        if (row.height >= 0) {
            measuredSum += row.height;
            ++measuredCount;
        }
    }
    int y = 0;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        Row& row = rows_[index];
        int height = row.height >= 0 ? row.height
                     : measuredCount ? int(measuredSum / measuredCount)
                                     : unmeasuredHeight;
        if (y + height >= top && y <= bottom) {
            if (!row.widget) {
                row.widget = make_(index);
                row.widget->setParent(this);
                row.widget->ensurePolished();
                if (row.height >= 0) {
                    measuredSum -= row.height;
                    --measuredCount;
                }
                row.height = measure(row.widget);
                measuredSum += row.height;
                ++measuredCount;
                height = row.height;
            }
            row.widget->setGeometry(0, y, width, height);
            row.widget->show();
        } else if (row.widget) {
            release(row.widget);
            row.widget = nullptr;
        }
        y += height + spacing_;
    }
    const int total = rows_.empty() ? 0 : y - spacing_;
    if (total != totalHeight_) {
        totalHeight_ = total;
        updateGeometry();
    }
    placing_ = false;
}

int LazyColumn::measure(QWidget* widget) const {
    const int width = std::max(measuredWidth_, 0);
    const int wanted =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::max(wanted, widget->minimumHeight());
}

void LazyColumn::release(QWidget* widget) {
    widget->hide();
    widget->deleteLater();
}

} // namespace orvi
