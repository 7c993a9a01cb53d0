#include "Orvi/Home/HomeScreen.h"

#include "Orvi/Concurrency/TaskHandle.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Home/HomeAddMenu.h"
#include "Orvi/Home/HomeStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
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

int64_t wallClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The settings icon in a 44-point square that takes taps over its whole rectangle.
class SettingsButton : public QAbstractButton {
  public:
    explicit SettingsButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(44, 44);
        accessibility::setIdentifier(this, "home.settings");
        accessibility::setLabel(this, localized("home_settings"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(QRectF(9, 9, 26, 26),
                           iconImage(OrviIcon::settings, homeStyle::lightText, QSize(52, 52)),
                           QRectF(0, 0, 52, 52));
    }
};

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
        painter.setBrush(homeStyle::tileBase);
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
    mascot->setFixedHeight(220);
    column->addWidget(mascot, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    for (const auto& [key, style, colour] :
         {std::tuple{"home_empty_title", OrviTextStyle::headlineSmall, homeStyle::lightText},
          std::tuple{"home_empty_body", OrviTextStyle::bodyLarge, homeStyle::mutedText}}) {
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

// Behind the open menu: the screen's picture blurred once, faded in over the scrim; a tap closes.
class HomeScreen::Backdrop : public QWidget {
  public:
    Backdrop(QImage blurred, std::function<void()> close, QWidget* parent)
        : QWidget(parent), blurred_(std::move(blurred)), close_(std::move(close)) {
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
        painter.fillRect(rect(), QColor(0, 0, 0, 89));
    }
    void mousePressEvent(QMouseEvent*) override { close_(); }

  private:
    QImage blurred_;
    std::function<void()> close_;
    double progress_ = 0;
};

HomeScreen::HomeScreen(std::shared_ptr<HomeModel> model, Navigation navigation, Clock now, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), navigation_(std::move(navigation)),
      clock_(now ? std::move(now) : Clock(wallClock)), now_(clock_()), header_(new QWidget(this)),
      error_(
          new OrviText({}, OrviTextStyle::bodyMedium, ThemeColour::fixed(homeStyle::errorText.rgba()), this)),
      loading_(new LoadingCards(this)), empty_(emptyState(this)),
      pager_(new HomePager([this](HomePageGrid& grid) { fillPage(grid); }, this)),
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
    auto* settings = new SettingsButton(header_);
    connect(settings, &QAbstractButton::clicked, this, [this] { navigation_.open(Route::Settings{}); });
    row->addWidget(settings);

    error_->setWordWrap(true);
    error_->setContentsMargins(16, 0, 16, 8);
    accessibility::setIdentifier(error_, "home.error");
    error_->installEventFilter(this);
    connect(add_, &QAbstractButton::clicked, this, [this] { setMenuOpen(!menuOpen_); });

    ticks_.setInterval(30000);
    connect(&ticks_, &QTimer::timeout, this, &HomeScreen::tick);
    connect(model_.get(), &ObservableObject::changed, this, &HomeScreen::modelChanged);
    modelChanged();
}

HomeScreen::~HomeScreen() {
    stopTasks();
}

void HomeScreen::run(std::function<QCoro::Task<>(std::shared_ptr<HomeModel>)> work) {
    TaskHandle::start([model = model_, work = std::move(work)](const auto&) { return work(model); });
}

void HomeScreen::startTasks() {
    tasks_ = CancellationToken();
    const auto cancel = tasks_;
    run([](std::shared_ptr<HomeModel> model) { return model->start(); });
    run([cancel](std::shared_ptr<HomeModel> model) { return model->followConversations(cancel); });
    run([cancel](std::shared_ptr<HomeModel> model) { return model->followOutbox(cancel); });
    run([cancel](std::shared_ptr<HomeModel> model) { return model->followComments(cancel); });
    ticks_.start();
}

void HomeScreen::stopTasks() {
    tasks_.cancel();
    ticks_.stop();
}

void HomeScreen::refresh() {
    run([](std::shared_ptr<HomeModel> model) { return model->refresh(); });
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
    int pages = 0;
    for (const auto& placement : model.settlement().placements) {
        pages = std::max(pages, static_cast<int>(placement.page) + 1);
    }
    pager_->setCount(pages);
    pager_->refill();
    add_->setState(menuOpen_, model.partnerAttention(), model.friendAttention());
    showStreakAlerts();
    arrange();
}

void HomeScreen::fillPage(HomePageGrid& grid) {
    const auto& model = *model_;
    std::map<std::string, const HomeTile*> tiles;
    for (const auto& tile : model.tiles()) {
        tiles.emplace(tile.id(), &tile);
    }
    std::vector<HomePageGrid::Placed> placed;
    for (const auto& placement : model.settlement().placements) {
        if (placement.page != grid.page()) {
            continue;
        }
        const auto* tile = tiles.at(placement.id);
        placed.push_back({placement, *tile, model.isPinned(placement.id), model.removing() == placement.id});
    }
    grid.setTiles(placed, now_, [this](HomeTileView& view) { configureTile(view); });
}

void HomeScreen::configureTile(HomeTileView& view) {
    QPointer<HomeTileView> tile(&view);
    HomeTileView::Actions actions;
    actions.open = navigation_.open;
    actions.continueDrawing = navigation_.continueWithHandoff;
    actions.createNewNote = navigation_.beginNewNote;
    actions.repairStreak = [this, tile] {
        if (tile) {
            auto conversation = tile->tile().conversation;
            run([conversation](std::shared_ptr<HomeModel> model) {
                return model->openStreakRepair(conversation);
            });
        }
    };
    actions.menu = {
        {localized("home_pin_action"),
         [this, tile] {
             if (!tile) {
                 return;
             }
             const auto& id = tile->tile().id();
             if (model_->isPinned(id)) {
                 model_->unpin(id);
                 return;
             }
             const auto& placements = model_->settlement().placements;
             const auto at = std::ranges::find(placements, id, &TilePlacement::id);
             if (at != placements.end()) {
                 model_->pin(id, at->page, at->column, at->row, clock_());
             }
         }},
        {localized("home_remove_action"),
         [this, tile] {
             if (tile) {
                 confirmRemoval(tile->tile());
             }
         }},
    };
    actions.swipePreview = [this, id = std::string()](std::optional<HomeSwipePreview> preview) mutable {
        if (preview) {
            id = preview->id;
        }
        swipes_->set(id, std::move(preview));
    };
    actions.horizontalDrag = [this](double dx, bool ended) { pager_->drag(dx, ended); };
    view.setActions(std::move(actions));
}

void HomeScreen::confirmRemoval(const HomeTile& tile) {
    const auto& conversation = tile.conversation;
    const auto name = QString::fromStdString(displayTitle(conversation));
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
    removal_ = new Alert(
        this, title, message,
        {{confirm, "home.remove.confirm", Alert::Role::destructive,
          [this, conversation] {
              run([conversation](std::shared_ptr<HomeModel> model) { return model->remove(conversation); });
          }},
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
              [this] { (void)model_->confirmStreakRepair(); }},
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
    pager_->setGeometry(main);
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
    painter.fillRect(rect(), homeStyle::background);
}

} // namespace orvi
