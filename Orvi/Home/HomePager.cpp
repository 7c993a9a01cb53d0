#include "Orvi/Home/HomePager.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orvi {

namespace {

constexpr double liftScale = 1.04;
constexpr double shadowRadius = 16;
constexpr double shadowDrop = 8;
constexpr double tapSlop = 10;

} // namespace

// The lifted tile: its look a little larger, over its shadow, both drawn once into one picture so
// that following the finger only moves the widget.
class HomePager::CarriedTile : public QWidget {
  public:
    explicit CarriedTile(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        accessibility::setIdentifier(this, "home.carried");
        accessibility::setHidden(this);
        hide();
    }
    void show(const QPixmap& look, const QRectF& frame) {
        const QSizeF lifted = frame.size() * liftScale;
        const double margin = 2 * shadowRadius;
        const double ratio = devicePixelRatioF();
        QImage shadow((lifted + QSizeF(2 * margin, 2 * margin)).toSize() * ratio,
                      QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(ratio);
        shadow.fill(Qt::transparent);
        {
            QPainter painter(&shadow);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 102));
            painter.drawRoundedRect(QRectF(QPointF(margin, margin + shadowDrop), lifted), 16, 16);
        }
        art_ = QPixmap::fromImage(blurred(shadow, shadowRadius));
        art_.setDevicePixelRatio(ratio);
        {
            QPainter painter(&art_);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRectF(QPointF(margin, margin), lifted), look, QRectF(look.rect()));
        }
        margin_ = margin;
        move(frame);
        QWidget::show();
        raise();
    }
    void move(const QRectF& frame) {
        QRectF lifted(QPointF(0, 0), frame.size() * liftScale);
        lifted.moveCenter(frame.center());
        setGeometry(lifted.adjusted(-margin_, -margin_, margin_, margin_).toRect());
        frame_ = frame;
    }
    QRectF frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, art_);
    }

  private:
    QPixmap art_;
    double margin_ = 0;
    QRectF frame_;
};

// While a tile is carried, the pages as Qt would draw them under it (the backgrounds of the widgets
// beneath, the pager's dots, then the pages in their stacking order, with their outlines and dimmed
// tiles), drawn once into one picture and laid opaque over the pages. A move of the carried tile
// then repaints its old and new rectangles by copying from the picture alone, instead of every
// tile, outline and background beneath. What the pages show again elsewhere is drawn into the
// picture again, where it changed, before the next paint.
class HomePager::CarryCover : public QWidget {
  public:
    explicit CarryCover(HomePager* pager) : QWidget(pager), pager_(pager) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        accessibility::setIdentifier(this, "home.carry.cover");
        accessibility::setHidden(this);
        hide();
    }
    void cover() {
        setGeometry(pager_->rect());
        stale_ = rect();
        show();
    }
    void uncover() {
        hide();
        picture_ = QImage();
        stale_ = QRegion();
    }
    void changed(const QRegion& area) {
        if (isHidden()) {
            return;
        }
        const QRegion within = area & rect();
        stale_ += within;
        update(within);
    }

  protected:
    void resizeEvent(QResizeEvent*) override { changed(rect()); }
    void paintEvent(QPaintEvent* event) override {
        if (!stale_.isEmpty()) {
            retake(std::exchange(stale_, QRegion()));
        }
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const double ratio = picture_.devicePixelRatio();
        for (const QRect& area : event->region()) {
            painter.drawImage(area.topLeft(), picture_,
                              QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
        }
    }

  private:
    // Draws `area` of the pages into the picture as the widgets under the cover draw it.
    void retake(QRegion area) {
        const double ratio = devicePixelRatioF();
        if (picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio) {
            picture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
            area = rect();
        }
        // Only what the widgets around the pager leave of it shows.
        std::vector<QWidget*> beneath;
        for (QWidget* widget = pager_->parentWidget(); widget; widget = widget->parentWidget()) {
            beneath.push_back(widget);
            area &= QRect(pager_->mapFrom(widget, QPoint(0, 0)), widget->size());
            if (widget->isWindow()) {
                break;
            }
        }
        if (area.isEmpty()) {
            return;
        }
        {
            QPainter clear(&picture_);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& each : area) {
                clear.fillRect(each, Qt::transparent);
            }
        }
        const QPoint corner = area.boundingRect().topLeft();
        for (auto widget = beneath.rbegin(); widget != beneath.rend(); ++widget) {
            const QPoint offset = pager_->mapTo(*widget, QPoint(0, 0));
            (*widget)->render(&picture_, corner, area.translated(offset),
                              (*widget)->isWindow() ? QWidget::RenderFlags(QWidget::DrawWindowBackground)
                                                    : QWidget::RenderFlags());
        }
        pager_->render(&picture_, corner, area, QWidget::RenderFlags());
        for (QObject* child : pager_->children()) {
            auto* page = qobject_cast<HomePageGrid*>(child);
            if (!page || page->isHidden()) {
                continue;
            }
            const QRegion part = area & page->geometry();
            if (!part.isEmpty()) {
                page->render(&picture_, part.boundingRect().topLeft(), part.translated(-page->pos()),
                             QWidget::DrawChildren);
            }
        }
    }

    HomePager* pager_;
    QImage picture_;
    QRegion stale_; // where the picture no longer shows the pages
};

HomePager::HomePager(MakePage make, Fill fill, QWidget* parent)
    : QWidget(parent), make_(std::move(make)), fill_(std::move(fill)), carried_(new CarriedTile(this)),
      cover_(new CarryCover(this)) {
    accessibility::setIdentifier(this, "home.pager");
    // A click on the pages gives it the keys that turn them; Tab goes to the tiles instead.
    setFocusPolicy(Qt::ClickFocus);
}

HomePager::~HomePager() {
    // The pages' tiles end their loads while the pager, which a tile's look reaches, is whole.
    endHeldWork(*this);
}

int HomePager::pageCount(const std::vector<TilePlacement>& placements, bool carrying) {
    int64_t last = 0;
    for (const auto& placement : placements) {
        last = std::max(last, placement.page);
    }
    return static_cast<int>(last) + 1 + (carrying ? 1 : 0);
}

QRect HomePager::pageSlot() const {
    const int top = HomePageGrid::overhang;
    return QRect(0, top, width(), std::max(0, height() - top - bottomInset));
}

QRect HomePager::gridFrame() const {
    const auto insets = UIEnvironment::shared().safeAreaInsets();
    // Centred on the physical screen when the side insets differ.
    const int shift = (insets.right() - insets.left()) / 2;
    return pageSlot().adjusted(pageInset + shift, 0, -pageInset + shift, 0);
}

void HomePager::setCount(int count) {
    count_ = std::max(1, count);
    // Pages closed up under the shown one would leave the pager blank.
    if (!carrying_ && page_ > count_ - 1) {
        setPage(count_ - 1, false);
    }
    buildPages();
    update();
    cover_->changed(rect());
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
    cover_->changed(rect());
    if (changed) {
        Q_EMIT pageChanged(page_);
    }
}

void HomePager::setCarrying(bool carrying) {
    carrying_ = carrying;
    if (!carrying) {
        buildPages();
    }
}

void HomePager::drag(double dx, bool ended) {
    if (carrying_) {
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
        const bool away = it->first < first || it->first > last;
        if (it->first >= count_ || (away && !carrying_)) {
            // Out of sight at once, and so out of the way of Tab, until it is deleted.
            it->second->hide();
            it->second->deleteLater();
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    const auto frame = gridFrame();
    const QSize pageSize = frame.size() + QSize(2 * HomePageGrid::overhang, 2 * HomePageGrid::overhang);
    for (int index = first; index <= last; ++index) {
        if (!pages_.contains(index)) {
            auto* grid = make_(index, this);
            connect(grid, &HomePageGrid::shownChanged, this,
                    [this, grid](const QRect& area) { cover_->changed(area.translated(grid->pos())); });
            grid->resize(pageSize);
            fill_(*grid);
            grid->setVisible(true);
            pages_.emplace(index, grid);
        }
    }
    arrange();
}

void HomePager::arrange() {
    const auto frame = gridFrame();
    const int overhang = HomePageGrid::overhang;
    for (auto& [index, grid] : pages_) {
        const double x = frame.x() + (index - position_) * pageSlot().width() + dragOffset_;
        grid->setGeometry(QRect(static_cast<int>(std::lround(x)), frame.y(), frame.width(), frame.height())
                              .adjusted(-overhang, -overhang, overhang, overhang));
    }
    // Neighbours reach over the shown page's edges; the shown page takes the touches there.
    if (auto* shown = pageGrid(page_)) {
        shown->raise();
    }
    cover_->raise();
    carried_->raise();
    // The pages' own moves repaint them; the cover has to draw them again.
    cover_->changed(rect());
}

void HomePager::showCarried(const QPixmap& look, const QRectF& frame) {
    carried_->show(look, frame);
    cover_->cover();
    carried_->raise();
}

void HomePager::moveCarried(const QRectF& frame) {
    carried_->move(frame);
}

void HomePager::hideCarried() {
    carried_->hide();
    cover_->uncover();
}

QWidget* HomePager::carriedView() const {
    return carried_;
}

QWidget* HomePager::carryCover() const {
    return cover_;
}

void HomePager::moveEvent(QMoveEvent*) {
    // What the widgets beneath draw under the pages may differ at the new place.
    cover_->changed(rect());
}

void HomePager::resizeEvent(QResizeEvent*) {
    cover_->setGeometry(rect());
    arrange();
}

std::vector<QRectF> HomePager::dotFrames() const {
    constexpr double shown = 8;
    constexpr double other = 6;
    constexpr double gap = 8;
    const double middle = height() - 5 - shown / 2;
    std::vector<QRectF> frames;
    if (count_ < 2) {
        return frames;
    }
    const double total = shown + (count_ - 1) * other + (count_ - 1) * gap;
    double x = (width() - total) / 2;
    for (int index = 0; index < count_; ++index) {
        const double side = index == page_ ? shown : other;
        frames.emplace_back(x, middle - side / 2, side, side);
        x += side + gap;
    }
    return frames;
}

std::optional<int> HomePager::dotAt(QPointF point) const {
    // A dot takes a click anywhere in the row's height and the gaps beside it.
    constexpr double reach = 8;
    const std::vector<QRectF> frames = dotFrames();
    for (size_t index = 0; index < frames.size(); ++index) {
        if (frames[index].adjusted(-reach / 2, -reach, reach / 2, reach).contains(point)) {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}

void HomePager::paintEvent(QPaintEvent* event) {
    const std::vector<QRectF> frames = dotFrames();
    // A carried tile moving over the pages uncovers only them, not the dots.
    if (frames.empty() ||
        !event->rect().intersects(QRectF(0, frames.front().center().y() - 8, width(), 16).toAlignedRect())) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor others = UIEnvironment::shared().increasedContrast() ? QColor::fromRgba(OrviColour::muted)
                                                                      : QColor::fromRgba(OrviColour::dimmed);
    for (size_t index = 0; index < frames.size(); ++index) {
        painter.setBrush(static_cast<int>(index) == page_ ? QColor::fromRgba(OrviColour::text) : others);
        painter.drawEllipse(frames[index]);
    }
}

void HomePager::mousePressEvent(QMouseEvent* event) {
    pressX_ = event->position().x();
    dragged_ = false;
}

void HomePager::mouseMoveEvent(QMouseEvent* event) {
    const double dx = event->position().x() - pressX_;
    dragged_ = dragged_ || std::abs(dx) > tapSlop;
    if (dragged_) {
        drag(dx, false);
    }
}

void HomePager::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragged_) {
        if (const std::optional<int> dot = dotAt(event->position()); dot && !carrying_) {
            setPage(*dot, true);
            return;
        }
        Q_EMIT tapped();
        return;
    }
    drag(event->position().x() - pressX_, true);
}

void HomePager::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (carrying_) {
        return;
    }
    const QPoint delta = event->angleDelta();
    wheel_ += std::abs(delta.x()) > std::abs(delta.y()) ? -delta.x() : -delta.y();
    // One notch of a wheel, or as much of a trackpad's swipe, turns one page, as a drag does.
    constexpr double notch = 120;
    if (std::abs(wheel_) >= notch) {
        setPage(page_ + (wheel_ > 0 ? 1 : -1), true);
        wheel_ = 0;
    }
}

void HomePager::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const int step = key == Qt::Key_Right || key == Qt::Key_PageDown ? 1
                     : key == Qt::Key_Left || key == Qt::Key_PageUp  ? -1
                                                                     : 0;
    if (step == 0 || carrying_ || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    setPage(page_ + step, true);
}

} // namespace orvi
