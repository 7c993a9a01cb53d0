#include "OrviPlatform/UI/LazyGrid.h"

#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/ScaleFadeEffect.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

// The cells are made within this share of the view's height beyond its edges and let go beyond the
// other.
constexpr double nearViews = 0.5;
constexpr double farViews = 1.5;
// How tall the band that shows the indicator stays while the refresh runs.
constexpr double refreshingBand = 44;

QRectF lerp(const QRectF& from, const QRectF& to, double fraction) {
    const auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

std::vector<std::string> keysOf(const std::vector<std::string>& ids) {
    std::unordered_map<std::string, int> seen;
    std::vector<std::string> keys;
    keys.reserve(ids.size());
    for (const std::string& id : ids) {
        keys.push_back(id + '\x1f' + std::to_string(seen[id]++));
    }
    return keys;
}

} // namespace

struct LazyGrid::Cell {
    QPointer<QWidget> widget;
    QRectF from;
    QRectF to;
    double presenceFrom = 1;
    double presenceTo = 1;
    QRectF frame;
    double presence = 1;
    QMarginsF overhang;
    bool leaving = false;
};

// The scrolled widget: it places nothing itself, and turns drags into scrolling and pulling.
class LazyGrid::Content : public QWidget {
  public:
    explicit Content(LazyGrid* grid) : grid_(grid) {}

  protected:
    void resizeEvent(QResizeEvent* event) override {
        // A new width moves the cells; a new height (the list's own) only shows more of it.
        if (event->size().width() != event->oldSize().width()) {
            grid_->sizeContent();
        } else {
            grid_->fill();
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        lastY_ = event->globalPosition().y();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!lastY_ || !(event->buttons() & Qt::LeftButton)) {
            event->ignore();
            return;
        }
        const double y = event->globalPosition().y();
        grid_->dragBy(y - *lastY_);
        lastY_ = y;
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!lastY_ || event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        lastY_.reset();
        grid_->dragEnded();
    }
    bool event(QEvent* event) override {
        // A header whose content changed asks for a new layout.
        if (event->type() == QEvent::LayoutRequest) {
            grid_->sizeContent();
        }
        return QWidget::event(event);
    }

  private:
    LazyGrid* grid_;
    std::optional<double> lastY_;
};

LazyGrid::LazyGrid(Metrics metrics, Callbacks callbacks, QWidget* indicator, QWidget* parent,
                   FrameClock& frames)
    : QScrollArea(parent), metrics_(metrics), callbacks_(std::move(callbacks)), frames_(frames),
      content_(new Content(this)), indicator_(indicator) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    setWidget(content_);
    if (indicator_) {
        indicator_->setParent(this);
        indicator_->hide();
    }
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        fill();
        accessibility::tellMoved(content_);
    });
}

LazyGrid::~LazyGrid() = default;

double LazyGrid::cellWidth(double width) const {
    const double free = width - metrics_.insets.left() - metrics_.insets.right() -
                        (metrics_.columns - 1) * metrics_.columnSpacing;
    return std::max(metrics_.minimumCellWidth, free / metrics_.columns);
}

double LazyGrid::gridTop(double width) const {
    double top = metrics_.insets.top();
    if (header_ && !header_->isHidden()) {
        const double height = header_->hasHeightForWidth()
                                  ? header_->heightForWidth(static_cast<int>(width - metrics_.insets.left() -
                                                                             metrics_.insets.right()))
                                  : std::max(header_->sizeHint().height(), header_->minimumHeight());
        if (height > 0) {
            top += height + metrics_.headerSpacing;
        }
    }
    return top;
}

double LazyGrid::contentHeight(double width) const {
    const auto rows = static_cast<double>((keys_.size() + metrics_.columns - 1) / metrics_.columns);
    const double cells =
        rows > 0 ? rows * cellWidth(width) / metrics_.cellAspect + (rows - 1) * metrics_.rowSpacing
                 : -metrics_.headerSpacing;
    return std::max(0.0, gridTop(width) + cells + metrics_.insets.bottom());
}

QRectF LazyGrid::frameAt(size_t index, double width) const {
    const double side = cellWidth(width);
    const double height = side / metrics_.cellAspect;
    const auto column = static_cast<double>(index % metrics_.columns);
    const auto row = static_cast<double>(index / metrics_.columns);
    return {metrics_.insets.left() + column * (side + metrics_.columnSpacing),
            gridTop(width) + row * (height + metrics_.rowSpacing), side, height};
}

QRectF LazyGrid::cellFrame(size_t index) const {
    return frameAt(index, viewport()->width());
}

QWidget* LazyGrid::cell(size_t index) const {
    if (index >= keys_.size()) {
        return nullptr;
    }
    const auto found = cells_.find(keys_[index]);
    return found == cells_.end() ? nullptr : found->second->widget.data();
}

int LazyGrid::builtCount() const {
    return static_cast<int>(
        std::ranges::count_if(cells_, [](const auto& entry) { return !entry.second->leaving; }));
}

void LazyGrid::setHeader(QWidget* header) {
    if (header_ == header) {
        return;
    }
    delete header_;
    header_ = header;
    if (header_) {
        header_->setParent(content_);
        header_->show();
    }
    sizeContent();
}

void LazyGrid::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
    sizeContent();
}

bool LazyGrid::animating() const {
    return moving_ && moving_->running();
}

void LazyGrid::measure() {
    const double width = viewport()->width();
    const auto height = static_cast<int>(std::ceil(contentHeight(width)));
    if (content_->minimumHeight() != height) {
        content_->setMinimumHeight(height);
        content_->resize(viewport()->width(), std::max(height, viewport()->height()));
    }
    if (header_) {
        const double top = metrics_.insets.top();
        header_->setGeometry(QRectF(metrics_.insets.left(), top,
                                    width - metrics_.insets.left() - metrics_.insets.right(),
                                    std::max(0.0, gridTop(width) - top - metrics_.headerSpacing))
                                 .toRect());
    }
    for (auto& [key, cell] : cells_) {
        if (!cell->leaving) {
            cell->to = frameAt(indexOf_.at(key), width);
        }
    }
}

void LazyGrid::sizeContent() {
    measure();
    if (!animating()) {
        // A new width, or a header of another height, moves the cells at once.
        for (auto& [key, cell] : cells_) {
            cell->from = cell->to;
            applyFrame(*cell, 1);
        }
    }
    fill();
}

void LazyGrid::setItems(const std::vector<std::string>& ids) {
    std::vector<std::string> keys = keysOf(ids);
    if (keys == keys_) {
        updateCells();
        return;
    }
    const bool animated = isVisible() && !animationsDisabled() && !UIEnvironment::shared().reduceMotion();
    std::unordered_map<std::string, size_t> indexOf;
    for (size_t index = 0; index < keys.size(); ++index) {
        indexOf.emplace(keys[index], index);
    }
    entering_.clear();
    if (animated) {
        for (const std::string& key : keys) {
            if (!indexOf_.contains(key)) {
                entering_.insert(key);
            }
        }
    }
    keys_ = std::move(keys);
    indexOf_ = std::move(indexOf);
    for (auto it = cells_.begin(); it != cells_.end();) {
        Cell& cell = *it->second;
        cell.from = cell.frame;
        cell.presenceFrom = cell.presence;
        const auto listed = indexOf_.find(it->first);
        if (listed != indexOf_.end()) {
            cell.leaving = false;
            cell.presenceTo = 1;
            if (cell.widget && callbacks_.update) {
                callbacks_.update(cell.widget, listed->second);
            }
        } else if (animated) {
            cell.leaving = true;
            cell.to = cell.frame;
            cell.presenceTo = 0;
            if (cell.widget) {
                cell.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
        } else {
            release(cell);
            it = cells_.erase(it);
            continue;
        }
        ++it;
    }
    measure();
    if (!animated) {
        settle();
        return;
    }
    moving_ = playAnimation(
        Animation::easeInOut(moveSeconds), 0, this,
        [this](double fraction) {
            for (auto& [key, cell] : cells_) {
                applyFrame(*cell, fraction);
            }
        },
        [this] { settle(); }, frames_);
    // New items near the view grow in from here.
    fill();
}

void LazyGrid::updateCells() {
    if (!callbacks_.update) {
        return;
    }
    for (auto& [key, cell] : cells_) {
        if (!cell->leaving && cell->widget) {
            callbacks_.update(cell->widget, indexOf_.at(key));
        }
    }
}

void LazyGrid::applyFrame(Cell& cell, double fraction) {
    cell.frame = lerp(cell.from, cell.to, fraction);
    cell.presence = cell.presenceFrom + (cell.presenceTo - cell.presenceFrom) * fraction;
    if (!cell.widget) {
        return;
    }
    cell.widget->setGeometry(cell.frame.marginsAdded(cell.overhang).toAlignedRect());
    if (cell.presence >= 1) {
        if (cell.widget->graphicsEffect()) {
            cell.widget->setGraphicsEffect(nullptr);
        }
        return;
    }
    auto* effect = qobject_cast<ScaleFadeEffect*>(cell.widget->graphicsEffect());
    if (!effect) {
        effect = new ScaleFadeEffect;
        cell.widget->setGraphicsEffect(effect);
    }
    const double presence = std::clamp(cell.presence, 0.0, 1.0);
    effect->set(enteringScale + (1 - enteringScale) * presence, presence);
}

void LazyGrid::settle() {
    entering_.clear();
    for (auto it = cells_.begin(); it != cells_.end();) {
        Cell& cell = *it->second;
        if (cell.leaving) {
            release(cell);
            it = cells_.erase(it);
            continue;
        }
        cell.from = cell.to;
        cell.presenceFrom = cell.presenceTo = 1;
        applyFrame(cell, 1);
        ++it;
    }
    fill();
}

void LazyGrid::release(Cell& cell) {
    if (cell.widget) {
        // Out of the grid at once; it may be the sender of what led here, so it goes once control is
        // back in the event loop.
        cell.widget->hide();
        cell.widget->setParent(nullptr);
        cell.widget->deleteLater();
    }
}

void LazyGrid::fill() {
    if (keys_.empty() && cells_.empty()) {
        return;
    }
    const double width = viewport()->width();
    const double view = std::max(1, viewport()->height());
    const double top = verticalScrollBar()->value();
    const double farTop = top - farViews * view;
    const double farBottom = top + view + farViews * view;
    // Let go of listed cells far from the view; leaving ones go when their animation ends.
    for (auto it = cells_.begin(); it != cells_.end();) {
        const Cell& cell = *it->second;
        if (!cell.leaving && (cell.to.bottom() < farTop || cell.to.top() > farBottom)) {
            release(*it->second);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    if (keys_.empty() || !callbacks_.make) {
        return;
    }
    const double rowStride = cellWidth(width) / metrics_.cellAspect + metrics_.rowSpacing;
    const double gridY = gridTop(width);
    const auto rows = static_cast<long long>((keys_.size() + metrics_.columns - 1) / metrics_.columns);
    const auto rowAt = [&](double y) { return static_cast<long long>(std::floor((y - gridY) / rowStride)); };
    const long long firstRow = std::max(0LL, rowAt(top - nearViews * view));
    const long long lastRow = std::min(rows - 1, rowAt(top + view + nearViews * view));
    for (long long row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < metrics_.columns; ++column) {
            const auto index = static_cast<size_t>(row * metrics_.columns + column);
            if (index >= keys_.size() || cells_.contains(keys_[index])) {
                continue;
            }
            auto cell = std::make_unique<Cell>();
            cell->to = cell->from = frameAt(index, width);
            const bool grows = animating() && entering_.contains(keys_[index]);
            cell->presenceFrom = grows ? 0 : 1;
            cell->widget = callbacks_.make(index);
            cell->widget->setParent(content_);
            applyFrame(*cell, grows ? 0 : 1);
            cell->widget->show();
            cells_.emplace(keys_[index], std::move(cell));
        }
    }
}

void LazyGrid::setOverhang(QWidget* widget, QMarginsF overhang) {
    for (auto& [key, cell] : cells_) {
        if (cell->widget == widget) {
            cell->overhang = overhang;
            widget->raise();
            widget->setGeometry(cell->frame.marginsAdded(overhang).toAlignedRect());
            return;
        }
    }
}

void LazyGrid::placeIndicator() {
    const double band = std::max(pulled_, refreshing_ ? refreshingBand : 0.0);
    setViewportMargins(0, static_cast<int>(std::lround(band)), 0, 0);
    if (!indicator_) {
        return;
    }
    indicator_->setVisible(band > 0);
    const QSize size = indicator_->sizeHint().isValid() ? indicator_->sizeHint() : indicator_->size();
    indicator_->setGeometry((width() - size.width()) / 2,
                            static_cast<int>(std::lround((band - size.height()) / 2)), size.width(),
                            size.height());
}

void LazyGrid::dragBy(double dy) {
    QScrollBar* bar = verticalScrollBar();
    double scroll = dy; // how far the content follows the finger downward
    if (scroll < 0 && pulled_ > 0) {
        // Back up: first out of the pull.
        const double back = std::min(pulled_, -scroll);
        pulled_ -= back;
        scroll += back;
    } else if (scroll > 0) {
        // Down: first to the top, then past it.
        const double room = std::min(scroll, double(bar->value() - bar->minimum()));
        pulled_ += scroll - room;
        scroll = room;
    }
    bar->setValue(bar->value() - static_cast<int>(std::lround(scroll)));
    placeIndicator();
}

void LazyGrid::dragEnded() {
    const bool refreshes = pulled_ >= pullDistance && callbacks_.refresh && !refreshing_;
    pulled_ = 0;
    if (refreshes) {
        tasks_.start(runRefresh());
    }
    placeIndicator();
}

QCoro::Task<void> LazyGrid::runRefresh() {
    auto refresh = callbacks_.refresh;
    refreshing_ = true;
    placeIndicator();
    co_await refresh();
    refreshing_ = false;
    placeIndicator();
}

} // namespace orvi
