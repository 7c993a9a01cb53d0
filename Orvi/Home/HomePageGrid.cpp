#include "Orvi/Home/HomePageGrid.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Home/HomeEditMenu.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QChildEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>

namespace orvi {

namespace {

// Placements move with this spring unless their change names another.
const Animation& placementSpring() {
    static const Animation spring = Animation::spring(0.3, 0.85);
    return spring;
}

QRect mix(const QRect& from, const QRect& to, double share) {
    const auto along = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {along(from.x(), to.x()), along(from.y(), to.y()), along(from.width(), to.width()),
            along(from.height(), to.height())};
}

} // namespace

HomePageGrid::HomePageGrid(int page, HomePageActions actions, std::shared_ptr<HomeTileMotion> motion,
                           QWidget* parent)
    : QWidget(parent), page_(page), actions_(std::move(actions)), motion_(std::move(motion)) {
    accessibility::setIdentifier(this, "home.page." + QString::number(page));
    for (int corner = 0; corner < 4; ++corner) {
        handles_[static_cast<size_t>(corner)] =
            new HomeResizeHandle(corner,
                                 {[this, corner](QPointF translation) { resizeDragged(corner, translation); },
                                  [this] { resizeEnded(); }, [this](bool up) { resizeStepped(up); }},
                                 this);
        handles_[static_cast<size_t>(corner)]->hide();
    }
}

HomePageGrid::~HomePageGrid() {
    // The tiles' loads end while the grid, which their looks reach, is whole.
    endHeldWork(*this);
}

HomeGrid HomePageGrid::grid() const {
    return HomeGrid{QSizeF(size()) - QSizeF(2 * overhang, 2 * overhang)};
}

const HomePageGrid::Placed* HomePageGrid::placedTile(const std::string& id) const {
    const auto found =
        std::ranges::find(state_.placed, id, [](const Placed& each) { return each.tile.id(); });
    return found == state_.placed.end() ? nullptr : &*found;
}

HomeTileView* HomePageGrid::makeTileView(const std::string& id) {
    auto* view = new HomeTileView(this);
    // No place yet, so that its first placement puts it in its cell at once instead of flying there
    // from a widget's default corner rectangle.
    view->setGeometry(QRect());
    connect(view, &HomeTileView::lookChanged, this, [this, view] { Q_EMIT shownChanged(view->geometry()); });
    // Each call finds the tile as it stands then.
    HomeTileView::Actions actions;
    actions.open = [this](const Route& route) { actions_.open(route); };
    actions.continueDrawing = [this](const std::string& noteId, std::optional<QImage> picture, QRectF source,
                                     int step, bool opens) {
        actions_.continueLatest(noteId, std::move(picture), source, step, opens);
    };
    actions.createNewNote = [this](const std::string& conversationId, std::optional<QImage> picture,
                                   QRectF source) {
        actions_.newNote(conversationId, std::move(picture), source);
    };
    actions.repairStreak = [this, id] {
        if (const auto* placed = placedTile(id)) {
            actions_.repairStreak(placed->tile);
        }
    };
    actions.swipePreview = [this, id](std::optional<HomeSwipePreview> preview) {
        actions_.swipePreview(id, std::move(preview));
    };
    actions.horizontalDrag = [this](double dx, bool ended) { actions_.horizontalDrag(dx, ended); };
    actions.hold = [this, id](const HoldPhase& phase) { hold(id, phase); };
    view->setActions(std::move(actions));
    view->setVisible(true);
    return view;
}

std::vector<accessibility::NamedAction> HomePageGrid::menuActions(const Placed& placed) const {
    const auto id = placed.tile.id();
    std::vector<accessibility::NamedAction> menu;
    if (placed.pinned) {
        menu.emplace_back(localized("home_unpin"), [this, id] { actions_.unpin(id); });
    } else {
        menu.emplace_back(localized("home_pin"), [this, id] { actions_.pin(id); });
    }
    menu.emplace_back(localized(removeTitleKey(placed.tile.conversation)), [this, id] {
        if (const auto* shown = placedTile(id)) {
            actions_.remove(shown->tile);
        }
    });
    return menu;
}

void HomePageGrid::hold(const std::string& id, const HoldPhase& phase) {
    const auto* placed = placedTile(id);
    if (std::holds_alternative<HoldPhase::Lifted>(phase.value)) {
        if (placed) {
            actions_.lift(placed->placement);
        }
    } else if (const auto* moved = std::get_if<HoldPhase::Moved>(&phase.value)) {
        actions_.carry(moved->translation, moved->x);
    } else if (const auto* dropped = std::get_if<HoldPhase::Dropped>(&phase.value)) {
        actions_.drop(dropped->translation);
    } else {
        // Held without moving: the tile goes back and enters edit mode.
        actions_.drop(QSizeF(0, 0));
        actions_.menu(id);
    }
}

void HomePageGrid::setState(State state) {
    state_ = std::move(state);
    const bool showPin = state_.editing.has_value() || state_.carrying.has_value();
    std::map<std::string, HomeTileView*> kept;
    for (const auto& each : state_.placed) {
        const auto id = each.tile.id();
        auto found = tiles_.find(id);
        HomeTileView* view = nullptr;
        if (found != tiles_.end()) {
            view = found->second;
            tiles_.erase(found);
        } else {
            view = makeTileView(id);
        }
        double opacity = state_.removing == id ? 0.6 : 1.0;
        if (state_.carrying) {
            opacity = state_.carrying == id ? 0.0 : 0.6;
        }
        view->setTile(each.tile, state_.now, each.pinned, showPin, opacity);
        view->setMenu(menuActions(each));
        kept.emplace(id, view);
    }
    for (auto& [id, view] : tiles_) {
        moves_.erase(id);
        view->deleteLater();
    }
    tiles_ = std::move(kept);
    place(true);
    showEditing();
    update();
    Q_EMIT shownChanged(rect());
}

HomeTileView* HomePageGrid::tileView(const std::string& id) const {
    const auto found = tiles_.find(id);
    return found == tiles_.end() ? nullptr : found->second;
}

void HomePageGrid::resizeEvent(QResizeEvent*) {
    place(false);
    showEditing();
}

void HomePageGrid::place(bool animated) {
    const auto geometry = grid();
    for (const auto& each : state_.placed) {
        const auto id = each.tile.id();
        const auto& at = each.placement;
        moveTile(id, *tiles_.at(id), onPage(geometry.tileFrame(at.column, at.row, at.size)).toRect(),
                 animated);
    }
}

void HomePageGrid::moveTile(const std::string& id, HomeTileView& view, QRect target, bool animated) {
    if (const auto flown = motion_->take(id)) {
        // A dropped tile starts from where the finger let it go.
        view.setGeometry(QRectF(mapFrom(window(), flown->topLeft()), flown->size()).toRect());
    }
    auto& running = moves_[id];
    if (view.geometry() == target && !running) {
        return;
    }
    if (running) {
        running->stop();
    }
    const auto animation = currentAnimation().value_or(placementSpring());
    if (!animated || view.geometry().isEmpty() || UIEnvironment::shared().reduceMotion() ||
        animationsDisabled()) {
        view.setGeometry(target);
        return;
    }
    auto* move = new QVariantAnimation(&view);
    move->setStartValue(0.0);
    move->setEndValue(animation.duration);
    move->setDuration(animation.durationMs());
    connect(move, &QVariantAnimation::valueChanged, &view,
            [view = &view, from = view.geometry(), target, animation](const QVariant& seconds) {
                view->setGeometry(mix(from, target, animation.value(seconds.toDouble())));
            });
    running = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomePageGrid::showEditing() {
    const auto* edited = state_.editing && !state_.carrying ? placedTile(*state_.editing) : nullptr;
    if (!edited) {
        if (editMenu_) {
            editMenu_->deleteLater();
        }
        for (auto* handle : handles_) {
            handle->hide();
        }
        return;
    }
    const auto& at = edited->placement;
    const QRectF frame = onPage(grid().tileFrame(at.column, at.row, at.size));
    const auto id = edited->tile.id();
    const QString menuName = QString::fromStdString(id) + (edited->pinned ? "|pinned" : "");
    if (!editMenu_ || editMenu_->property("edits").toString() != menuName) {
        if (editMenu_) {
            editMenu_->deleteLater();
        }
        editMenu_ = new HomeEditMenu(
            edited->tile, edited->pinned,
            [this, id, pinned = edited->pinned] { pinned ? actions_.unpin(id) : actions_.pin(id); },
            [this, id] {
                if (const auto* shown = placedTile(id)) {
                    actions_.remove(shown->tile);
                }
            },
            this);
        editMenu_->setProperty("edits", menuName);
        editMenu_->show();
    }
    QRect menu(QPoint(0, 0), editMenu_->sizeHint());
    menu.moveCenter(frame.center().toPoint());
    editMenu_->setGeometry(menu);
    editMenu_->raise();
    for (auto* handle : handles_) {
        handle->place(frame);
        handle->show();
        handle->raise();
    }
}

void HomePageGrid::resizeDragged(int corner, QPointF translation) {
    const auto* edited = state_.editing ? placedTile(*state_.editing) : nullptr;
    if (!grabbed_) {
        if (!edited) {
            return;
        }
        grabbed_ = edited->placement;
    }
    const auto span = homeResize::dragged(grid(), *grabbed_, corner, translation);
    if (span != chosen_.value_or(homeResize::span(*grabbed_))) {
        chosen_ = span;
        actions_.previewResize(grabbed_->id, span);
    }
}

void HomePageGrid::resizeEnded() {
    if (!grabbed_) {
        return;
    }
    const auto origin = *std::exchange(grabbed_, std::nullopt);
    auto span = std::exchange(chosen_, std::nullopt);
    if (span == homeResize::span(origin)) {
        span.reset();
    }
    actions_.resize(origin.id, span);
}

void HomePageGrid::resizeStepped(bool up) {
    const auto* edited = state_.editing ? placedTile(*state_.editing) : nullptr;
    if (!edited) {
        return;
    }
    if (const auto span = homeResize::stepped(edited->placement, up)) {
        actions_.resize(edited->placement.id, span);
    }
}

void HomePageGrid::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added()) {
        event->child()->installEventFilter(this);
    } else if (event->removed()) {
        Q_EMIT shownChanged(rect());
    }
}

bool HomePageGrid::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || watched->parent() != this) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* child = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Move:
        Q_EMIT shownChanged(
            child->geometry().united(QRect(static_cast<QMoveEvent*>(event)->oldPos(), child->size())));
        break;
    case QEvent::Resize:
        Q_EMIT shownChanged(
            child->geometry().united(QRect(child->pos(), static_cast<QResizeEvent*>(event)->oldSize())));
        break;
    case QEvent::Show:
    case QEvent::Hide:
        Q_EMIT shownChanged(child->geometry());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HomePageGrid::paintEvent(QPaintEvent*) {
    if (!state_.carrying) {
        return;
    }
    // The six cells a carried tile can be dropped on.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = UIEnvironment::shared().increasedContrast() ? QColor::fromRgba(OrviColour::muted)
                                                                 : QColor::fromRgba(OrviColour::dimmed);
    outline.setAlphaF(0.5f);
    painter.setPen(QPen(outline, 1.5));
    painter.setBrush(Qt::NoBrush);
    const auto geometry = grid();
    for (int cell = 0; cell < homeColumns * homeRows; ++cell) {
        const auto frame = onPage(geometry.frame(cell % homeColumns, cell / homeColumns, TileSize::oneByOne));
        painter.drawRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    }
}

} // namespace orvi
