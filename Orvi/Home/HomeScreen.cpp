#include "Orvi/Home/HomeScreen.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Domain/WallClock.h"
#include "Orvi/Home/HomeAddMenu.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>

namespace orvi {

namespace {

constexpr int headerHeight = 64;
constexpr int menuFadeMillis = 180;

// Two placeholder cards sharing the height.
class LoadingCards : public QWidget {
  public:
    explicit LoadingCards(QWidget* parent) : QWidget(parent) {
        accessibility::setIdentifier(this, "home.loading");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OrviColour::surface));
        const double cardHeight = (height() - 10) / 2.0;
        painter.drawRoundedRect(QRectF(0, 0, width(), cardHeight), 16, 16);
        painter.drawRoundedRect(QRectF(0, cardHeight + 10, width(), cardHeight), 16, 16);
    }
};

QWidget* emptyState(QWidget* parent) {
    auto* empty = new QWidget(parent);
    accessibility::setIdentifier(empty, "home.empty");
    accessibility::setLabel(empty, localized("home_empty_title") + ", " + localized("home_empty_body"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(32, 0, 32, 96);
    column->setSpacing(0);
    column->addStretch();
    auto* mascot = new OrviMascotView(OrviMascot::hey, std::nullopt, empty);
    mascot->setMaximumWidth(260);
    auto* mascotRow = new QHBoxLayout;
    mascotRow->setContentsMargins(60, 0, 60, 0);
    mascotRow->addWidget(mascot, 0, Qt::AlignHCenter);
    column->addLayout(mascotRow);
    column->addSpacing(24);
    for (const auto& [key, style, colour] :
         {std::tuple{"home_empty_title", OrviTextStyle::headlineSmall, QColor::fromRgba(OrviColour::text)},
          std::tuple{"home_empty_body", OrviTextStyle::bodyLarge, QColor::fromRgba(OrviColour::muted)}}) {
        auto* text = new OrviText(localized(key), style, ThemeColour::fixed(colour.rgba()), empty);
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        if (style == OrviTextStyle::headlineSmall) {
            column->addSpacing(8);
        }
    }
    column->addStretch();
    return empty;
}

} // namespace

// The copies of swiped tiles, drawn above everything and transparent to the finger.
class HomeScreen::SwipeLayer : public QWidget {
  public:
    explicit SwipeLayer(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        accessibility::setHidden(this);
    }
    void set(const std::string& id, std::optional<HomeSwipePreview> preview) {
        if (preview) {
            previews_[id] = std::move(*preview);
        } else {
            previews_.erase(id);
        }
        update();
    }
    void setSuppressed(bool suppressed) {
        hidden_ = suppressed;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (hidden_) {
            return;
        }
        QPainter painter(this);
        for (const auto& [id, preview] : previews_) {
            const auto frame =
                QRectF(mapFrom(window(), preview.frame.topLeft().toPoint()), preview.frame.size());
            painter.drawPixmap(frame.translated(0, preview.offset).topLeft(), preview.look);
        }
    }

  private:
    std::map<std::string, HomeSwipePreview> previews_;
    bool hidden_ = false;
};

// Behind the open menu: the screen's picture blurred and shaded once, faded in; a tap closes.
class HomeScreen::Backdrop : public QWidget {
  public:
    Backdrop(QImage blurred, std::function<void()> close, QWidget* parent)
        : QWidget(parent), blurred_(std::move(blurred)), close_(std::move(close)) {
        QPainter(&blurred_).fillRect(blurred_.rect(), QColor(0, 0, 0, 89));
        setObjectName("home.backdrop");
        accessibility::setHidden(this);
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(UIEnvironment::shared().reduceMotion() ? 0 : menuFadeMillis);
        fade->setEasingCurve(QEasingCurve::OutQuad);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toDouble();
            update();
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    double progress() const { return progress_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(progress_);
        painter.drawImage(rect(), blurred_);
    }
    void mousePressEvent(QMouseEvent*) override { close_(); }

  private:
    QImage blurred_;
    std::function<void()> close_;
    double progress_ = 0;
};

HomeScreen::HomeScreen(std::unique_ptr<HomeModel> model, Navigation navigation, Clock now, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), navigation_(std::move(navigation)),
      clock_(now ? std::move(now) : Clock(wallClockMillis)), now_(clock_()), header_(new QWidget(this)),
      error_(new OrviText({}, OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::error), this)),
      loading_(new LoadingCards(this)), empty_(emptyState(this)),
      pager_(new HomePager(
          [this](int page, QWidget* parent) {
              return new HomePageGrid(page, pageActions(page), tileMotion_, parent);
          },
          [this](HomePageGrid& grid) { fillPage(grid); }, this)),
      add_(new HomeAddButton(this)), swipes_(new SwipeLayer(this)) {
    accessibility::setIdentifier(this, "screen.home");
    setAutoFillBackground(false);

    auto* row = new QHBoxLayout(header_);
    row->setSpacing(0);
    auto* wordmark = new OrviWordmark(header_);
    wordmark->setFixedHeight(36);
    accessibility::setHeader(wordmark);
    row->addWidget(wordmark);
    row->addStretch();
    // The settings icon in a 44-point square that takes taps over its whole rectangle.
    auto* settings = new OrviIconButton(
        OrviIcon::settings, 44, QColor::fromRgba(OrviColour::text),
        [this] { navigation_.open(Route::Settings{}); }, header_);
    settings->setIconSide(52);
    settings->setIconDrawnSide(26);
    accessibility::setIdentifier(settings, "home.settings");
    accessibility::setLabel(settings, localized("home_settings"));
    row->addWidget(settings);

    error_->setWordWrap(true);
    error_->setContentsMargins(16, 0, 16, 8);
    accessibility::setIdentifier(error_, "home.error");
    error_->installEventFilter(this);
    connect(add_, &QAbstractButton::clicked, this, [this] { setMenuOpen(!menuOpen_); });
    // Escape closes the add menu, or ends a tile's edit mode, as a tap beside them does.
    desktop::onEscape(this, [this] {
        if (menuOpen_) {
            setMenuOpen(false);
            return true;
        }
        if (editing_) {
            setEditing(std::nullopt);
            return true;
        }
        return false;
    });
    connect(pager_, &HomePager::tapped, this, [this] { setEditing(std::nullopt); });
    connect(pager_, &HomePager::pageChanged, this, [this] {
        // Swiping to another page ends edit mode; a turn while carrying keeps it.
        if (!carried_) {
            setEditing(std::nullopt);
        }
    });

    ticks_.setInterval(30000);
    connect(&ticks_, &QTimer::timeout, this, &HomeScreen::tick);
    connect(model_.get(), &ObservableObject::changed, this, &HomeScreen::modelChanged);
    modelChanged();
}

HomeScreen::~HomeScreen() {
    // The model's work, and the tiles' own, ends while the screen, which follows the model, is whole.
    stopTasks();
    tasks_.end();
    endHeldWork(*this);
}

void HomeScreen::startTasks() {
    const auto cancel = tasks_.token();
    tasks_.start(model_->start());
    tasks_.start(model_->followConversations(cancel));
    tasks_.start(model_->followOutbox(cancel));
    tasks_.start(model_->followComments(cancel));
    // The clock stood still while the screen was away: the ages are those of now, not of then.
    tick();
    ticks_.start();
}

void HomeScreen::stopTasks() {
    tasks_.cancelAll();
    ticks_.stop();
}

void HomeScreen::refresh() {
    tasks_.start(model_->refresh());
}

void HomeScreen::appBecameActive() {
    refresh();
}

void HomeScreen::tick() {
    now_ = clock_();
    pager_->refill();
}

void HomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before the first load the start loads; later showings bring the loaded model up to date.
    if (shownBefore_ && model_->loaded()) {
        refresh();
    }
    shownBefore_ = true;
    startTasks();
    // The arrows and Page Up and Down turn the pages without a click first.
    if (!isAncestorOf(QApplication::focusWidget())) {
        pager_->setFocus(Qt::OtherFocusReason);
    }
}

void HomeScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopTasks();
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == error_ && event->type() == QEvent::MouseButtonRelease) {
        model_->dismissRemoveError();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HomeScreen::modelChanged() {
    const auto& model = *model_;
    error_->setVisible(model.removeError().has_value());
    if (model.removeError()) {
        error_->setText(localized(QString::fromStdString(*model.removeError())));
    }
    const bool hasTiles = !model.tiles().empty();
    pager_->setVisible(hasTiles);
    empty_->setVisible(!hasTiles && model.loaded());
    loading_->setVisible(!hasTiles && !model.loaded());
    relayout();
    add_->setState(menuOpen_, model.partnerAttention(), model.friendAttention());
    showStreakAlerts();
    arrange();
}

std::vector<TilePlacement> HomeScreen::placements() const {
    return preview_ ? *preview_ : model_->settlement().placements;
}

void HomeScreen::relayout() {
    pager_->setCount(HomePager::pageCount(placements(), carried_.has_value()));
    pager_->refill();
}

void HomeScreen::fillPage(HomePageGrid& grid) {
    const auto& model = *model_;
    std::map<std::string, const HomeTile*> tiles;
    for (const auto& tile : model.tiles()) {
        tiles.emplace(tile.id(), &tile);
    }
    HomePageGrid::State state{.now = now_,
                              .removing = model.removing(),
                              .editing = editing_,
                              .carrying = carried_ ? std::optional(carried_->id) : std::nullopt};
    for (const auto& placement : placements()) {
        const auto tile = tiles.find(placement.id);
        if (placement.page == grid.page() && tile != tiles.end()) {
            state.placed.push_back({placement, *tile->second, model.isPinned(placement.id)});
        }
    }
    grid.setState(std::move(state));
}

HomePageActions HomeScreen::pageActions(int page) {
    HomePageActions actions;
    actions.open = [this](const Route& route) {
        // A tap while a tile is in edit mode only leaves edit mode.
        if (editing_) {
            setEditing(std::nullopt);
        } else {
            navigation_.open(route);
        }
    };
    actions.continueLatest = [this](const std::string& noteId, std::optional<QImage> picture, QRectF source,
                                    int step, bool opens) {
        if (navigation_.continueWithHandoff) {
            navigation_.continueWithHandoff(noteId, std::move(picture), source, step, opens);
        } else {
            navigation_.open(Route::Note{EntityID<NoteKind>(noteId)});
        }
    };
    actions.newNote = [this](const std::string& conversationId, std::optional<QImage> picture,
                             QRectF source) {
        if (navigation_.beginNewNote) {
            navigation_.beginNewNote(conversationId, std::move(picture), source);
        } else {
            navigation_.open(Route::Draft{EntityID<ConversationKind>(conversationId), std::nullopt});
        }
    };
    actions.lift = [this](const TilePlacement& placement) { lift(placement); };
    actions.carry = [this](QSizeF translation, double x) { carry(translation, x); };
    actions.drop = [this](QSizeF translation) { drop(translation); };
    actions.menu = [this](const std::optional<std::string>& id) { setEditing(id); };
    actions.pin = [this](const std::string& id) { pinWhereItStands(id); };
    actions.unpin = [this](const std::string& id) {
        setEditing(std::nullopt);
        withAnimation(Animation::spring(0.3, 1.0), [&] { model_->unpin(id); });
    };
    actions.remove = [this](const HomeTile& tile) {
        setEditing(std::nullopt);
        confirmRemoval(tile);
    };
    actions.repairStreak = [this](const HomeTile& tile) {
        tasks_.start(model_->openStreakRepair(tile.conversation));
    };
    actions.previewResize = [this, page](const std::string& id, const GridSpan& span) {
        preview_ = model_->previewResize(id, span.size, page, span.column, span.row);
        relayout();
    };
    actions.resize = [this, page](const std::string& id, const std::optional<GridSpan>& span) {
        editing_.reset();
        preview_.reset();
        if (span) {
            model_->resize(id, span->size, page, span->column, span->row);
        }
        relayout();
    };
    actions.swipePreview = [this](const std::string& id, std::optional<HomeSwipePreview> preview) {
        swipes_->set(id, std::move(preview));
    };
    actions.horizontalDrag = [this](double dx, bool ended) { pager_->drag(dx, ended); };
    return actions;
}

void HomeScreen::setEditing(std::optional<std::string> editing) {
    if (editing == editing_) {
        return;
    }
    editing_ = std::move(editing);
    pager_->refill();
}

void HomeScreen::pinWhereItStands(const std::string& id) {
    editing_.reset();
    const auto& settled = model_->settlement().placements;
    const auto at = std::ranges::find(settled, id, &TilePlacement::id);
    if (at != settled.end()) {
        const TilePlacement placement = *at;
        model_->pin(id, placement.page, placement.column, placement.row, clock_());
    }
    pager_->refill();
}

void HomeScreen::lift(const TilePlacement& placement) {
    editing_.reset();
    const auto grid = HomeGrid{QSizeF(pager_->gridFrame().size())};
    carried_ = Carried{placement.id, placement, grid.frame(placement.column, placement.row, placement.size),
                       QSizeF(0, 0)};
    auto* page = pager_->pageGrid(static_cast<int>(placement.page));
    auto* view = page ? page->tileView(placement.id) : nullptr;
    if (view) {
        pager_->showCarried(view->look(carried_->rect.size().toSize()), carriedFrame());
    }
    pager_->setCarrying(true);
    relayout();
}

QRectF HomeScreen::carriedFrame() const {
    const auto& carried = *carried_;
    return carried.rect.translated(pager_->gridFrame().topLeft() +
                                   QPointF(carried.drag.width(), carried.drag.height()));
}

void HomeScreen::carry(QSizeF translation, double x) {
    if (carried_) {
        carried_->drag = translation;
        pager_->moveCarried(carriedFrame());
    }
    const QRect slot(pager_->mapTo(window(), pager_->pageSlot().topLeft()), pager_->pageSlot().size());
    if (x < slot.left() + 32) {
        setEdge(-1);
    } else if (x > slot.left() + slot.width() - 32) {
        setEdge(1);
    } else {
        setEdge(0);
    }
}

void HomeScreen::drop(QSizeF translation) {
    setEdge(0);
    if (!carried_) {
        return;
    }
    const Carried carried = *std::exchange(carried_, std::nullopt);
    const auto grid = HomeGrid{QSizeF(pager_->gridFrame().size())};
    const auto cell = grid.cell(carried.rect.topLeft() + QPointF(translation.width(), translation.height()),
                                carried.from.size);
    // The tile flies from where the finger let it go.
    const QRectF dropped = carried.rect.translated(pager_->gridFrame().topLeft() +
                                                   QPointF(translation.width(), translation.height()));
    tileMotion_->record(carried.id, dropped.translated(pager_->mapTo(window(), QPointF(0, 0))));
    pager_->hideCarried();
    pager_->setCarrying(false);
    const int page = pager_->page();
    withAnimation(Animation::spring(0.3, 0.85), [&] {
        if (page != carried.from.page || cell.column != carried.from.column || cell.row != carried.from.row) {
            model_->pin(carried.id, page, cell.column, cell.row, clock_());
        }
        relayout();
    });
}

void HomeScreen::setEdge(int edge) {
    if (edge == edge_) {
        return;
    }
    edge_ = edge;
    ++edgeTurn_;
    flipWhileAtEdge();
}

void HomeScreen::flipWhileAtEdge() {
    if (edge_ == 0) {
        return;
    }
    AnimationClock::current().after(500, this, [this, turn = edgeTurn_] {
        if (turn != edgeTurn_ || edge_ == 0) {
            return;
        }
        const int next = pager_->page() + edge_;
        if (next < 0 || next >= pager_->count()) {
            return;
        }
        pager_->setPage(next, true);
        flipWhileAtEdge();
    });
}

void HomeScreen::confirmRemoval(const HomeTile& tile) {
    const auto& conversation = tile.conversation;
    const auto name = QString::fromStdString(tile.title);
    QString title;
    QString message;
    QString confirm;
    if (conversation.inaccessible) {
        title = localizedFormat("home_remove_title", {name});
        message = localized("home_remove_body");
        confirm = localized("home_remove_confirm");
    } else if (conversation.type == ConversationType::group) {
        title = localizedFormat("home_leave_title", {name});
        message = localized("home_leave_body");
        confirm = localized("home_leave_confirm");
    } else {
        title = localizedFormat("home_delete_title", {name});
        message = localizedFormat("home_delete_body", {name});
        confirm = localized("common_delete");
    }
    if (removal_) {
        removal_->dismiss();
    }
    removal_ = new Alert(this, title, message,
                         {{confirm, "home.remove.confirm", Alert::Role::destructive,
                           [this, conversation] { tasks_.start(model_->remove(conversation)); }},
                          {localized("common_cancel"), "home.remove.cancel", Alert::Role::cancel, [] {}}});
    removal_->show();
}

void HomeScreen::showStreakAlerts() {
    const auto& prompt = model_->streakRepair();
    const bool shows = prompt && (prompt->showsUsedUp() || prompt->showsPrompt());
    if (shows && streakAlert_ && alerted_ == prompt) {
        return;
    }
    if (streakAlert_) {
        streakAlert_->dismiss();
    }
    alerted_ = shows ? prompt : std::nullopt;
    if (!shows) {
        return;
    }
    const auto clear = [this] { model_->setStreakRepair(std::nullopt); };
    if (prompt->showsUsedUp()) {
        streakAlert_ = new Alert(
            this, localized("streak_repair_used_title"), localized("streak_repair_used_body"),
            {{localized("streak_repair_not_now"), "home.streak.close", Alert::Role::cancel, clear}});
    } else {
        streakAlert_ = new Alert(
            this, prompt->title(), prompt->message(),
            {{localized("streak_repair_confirm"), "home.streak.confirm", Alert::Role::standard,
              [this] { tasks_.start(model_->confirmStreakRepair()); }},
             {localized("streak_repair_not_now"), "home.streak.cancel", Alert::Role::cancel, clear}});
    }
    streakAlert_->show();
}

void HomeScreen::setMenuOpen(bool open) {
    if (open == menuOpen_) {
        return;
    }
    menuOpen_ = open;
    if (open) {
        swipes_->setSuppressed(true);
        add_->hide();
        backdrop_ = new Backdrop(
            blurredPicture(this, 12), [this] { setMenuOpen(false); }, this);
        add_->show();
        menu_ = new HomeAddMenu(
            model_->partner().has_value(), model_->partnerAttention(), model_->friendAttention(),
            [this](const Route& route) {
                setMenuOpen(false);
                navigation_.open(route);
            },
            this);
        backdrop_->show();
        menu_->show();
    } else {
        swipes_->setSuppressed(false);
        if (backdrop_) {
            backdrop_->deleteLater();
        }
        if (menu_) {
            menu_->deleteLater();
        }
    }
    add_->setState(menuOpen_, model_->partnerAttention(), model_->friendAttention());
    arrange();
}

void HomeScreen::arrange() {
    const auto insets = UIEnvironment::shared().safeAreaInsets();
    header_->layout()->setContentsMargins(16, 0, 4 + insets.right(), 0);
    header_->setGeometry(0, 0, width(), headerHeight);
    int top = headerHeight;
    if (error_->isVisible()) {
        const int height = error_->heightForWidth(width());
        error_->setGeometry(0, top, width(), std::max(height, error_->sizeHint().height()));
        top += error_->height();
    }
    const QRect main(0, top, width(), height() - top);
    pager_->setGeometry(main.adjusted(0, -HomePageGrid::overhang, 0, 0));
    // Over the pager's overhang.
    header_->raise();
    error_->raise();
    loading_->setGeometry(main.adjusted(16, 0, -16, -16));
    empty_->setGeometry(main);
    add_->move(width() - 16 - HomeAddButton::side, height() - 16 - HomeAddButton::side);
    if (backdrop_) {
        backdrop_->setGeometry(rect());
        backdrop_->raise();
    }
    if (menu_) {
        const int menuWidth = std::min(420, width() - 32);
        const int menuHeight = menu_->sizeHint().height();
        menu_->setGeometry(width() - 16 - menuWidth, height() - 84 - menuHeight, menuWidth, menuHeight);
        menu_->raise();
    }
    add_->raise();
    swipes_->setGeometry(rect());
    swipes_->raise();
}

void HomeScreen::resizeEvent(QResizeEvent*) {
    arrange();
}

void HomeScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(OrviColour::background));
}

} // namespace orvi
