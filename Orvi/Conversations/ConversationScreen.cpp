#include "Orvi/Conversations/ConversationScreen.h"

#include "Orvi/Conversations/CardArrivals.h"
#include "Orvi/Conversations/ConversationBanner.h"
#include "Orvi/Conversations/ConversationHeader.h"
#include "Orvi/Conversations/ConversationMenu.h"
#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/ConversationNoteList.h"
#include "Orvi/Conversations/EmptyNotes.h"
#include "Orvi/Conversations/RowConfirmationTexts.h"
#include "Orvi/Conversations/SelectionBar.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Domain/WallClock.h"
#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr int newNoteSide = 56;
constexpr int newNotePadding = 16;

QCoro::Task<> runMenuRow(ConversationMenu& menu, ConversationMenuRow row) {
    switch (row) {
    case ConversationMenuRow::proposePartner:
        co_await menu.proposePartner();
        co_return;
    case ConversationMenuRow::removeFriend:
        co_await menu.removeFriend();
        co_return;
    case ConversationMenuRow::removePartner: {
        const std::optional<ConversationMember> member = menu.otherMember();
        if (!member) {
            co_return; // the conversation goes on as it is
        }
        ConversationMenu::Action friendOnly = [&menu, member = *member] {
            return menu.makeFriendOnly(member);
        };
        QCoro::Task<bool> performing = menu.perform(std::move(friendOnly));
        const bool done = co_await performing;
        if (done) {
            co_await menu.refresh();
        }
        co_return;
    }
    case ConversationMenuRow::leaveGroup:
        co_await menu.leaveGroup();
        co_return;
    case ConversationMenuRow::mute:
    case ConversationMenuRow::proposalSent:
    case ConversationMenuRow::viewMembers:
        co_return;
    }
}

// A banner with the outer padding every banner has.
QWidget* padded(QWidget* banner) {
    return layout::padded(banner, {16, 4, 16, 4});
}

} // namespace

ConversationScreen::ConversationScreen(std::unique_ptr<ConversationModel> model, Actions actions,
                                       std::unique_ptr<ConversationMenu> menu, MenuPanel menuPanel,
                                       Clock clock, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), actions_(std::move(actions)), menu_(std::move(menu)),
      menuPanel_(std::move(menuPanel)), clock_(clock ? std::move(clock) : Clock(wallClockMillis)),
      arrivals_(std::make_shared<CardArrivals>()), now_(clock_()) {
    accessibility::setIdentifier(this, "route.conversation");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colorFromARGB(OrviColour::background));
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new QStackedWidget;
    topBar_->setFixedHeight(64);
    topBar_->setContentsMargins(4, 0, UIEnvironment::shared().safeAreaInsets().right() + 4, 0);
    std::function<void()> menuButton;
    if (menu_) {
        menuButton = [this] { toggleMenu(); };
    }
    header_ = new ConversationHeader([this] { actions_.back(); }, std::move(menuButton));
    selectionBar_ = new SelectionBar([this] { model_->clearSelection(); }, [this] { confirmDelete(); });
    topBar_->addWidget(header_);
    topBar_->addWidget(selectionBar_);
    column->addWidget(topBar_);
    auto* banners = new QWidget;
    banners_ = new QVBoxLayout(banners);
    banners_->setContentsMargins(0, 0, 0, 0);
    banners_->setSpacing(0);
    column->addWidget(banners);
    content_ = new QStackedWidget;
    blank_ = new QWidget;
    list_ =
        new ConversationNoteList(*model_, arrivals_, [this](const Route& route) { actions_.open(route); });
    content_->addWidget(blank_);
    content_->addWidget(list_);
    column->addWidget(content_, 1);

    auto* newNote =
        new OrviIconButton(OrviIcon::plus, newNoteSide, colorFromARGB(OrviColour::onAccent), [this] {
            if (!model_->newNoteIsPosting()) {
                actions_.open(Route::Draft{model_->conversationID(), std::nullopt});
            }
        });
    newNote->setDisc(colorFromARGB(OrviColour::accent));
    newNote->setParent(this);
    accessibility::setIdentifier(newNote, "conversation.new-note");
    accessibility::setLabel(newNote, localized("conversation_new_note"));
    newNote_ = newNote;

    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(clockMs);
    connect(clockTimer_, &QTimer::timeout, this, [this] { tick(); });
    connect(model_.get(), &ObservableObject::changed, this, [this] { scheduleRefresh(); });
    if (menu_) {
        closed_ = menu_->closed();
        connect(menu_.get(), &ObservableObject::changed, this, [this] {
            followMenu();
            scheduleRefresh();
        });
    }
    refresh();
}

ConversationScreen::~ConversationScreen() {
    // Everything that follows the model, the list and its cards included, is whole while their work
    // ends.
    tasks_.end();
    watching_.end();
    endHeldWork(*this);
    model_->endWork();
}

void ConversationScreen::showEvent(QShowEvent*) {
    watching_.cancelAll();
    tasks_.start(model_->load());
    if (menu_) {
        tasks_.start(menu_->load());
    }
    watching_.start(model_->watchOutbox(watching_.token()));
    watching_.start(model_->watchComments(watching_.token()));
    watching_.start(model_->watchConversation(watching_.token()));
    // The clock stood still while the screen was away: the ages are those of now, not of then.
    now_ = clock_();
    clockTimer_->start();
    // Each time the screen shows: what changed in the cache meanwhile, and the menu's people.
    tasks_.start(model_->reloadFromCache());
    if (menu_) {
        tasks_.start(menu_->refresh());
    }
    refresh();
}

void ConversationScreen::hideEvent(QHideEvent*) {
    watching_.cancelAll();
    clockTimer_->stop();
    if (proposalTiming_) {
        // The banner's wait is cut short, and the banner goes with it.
        proposalTiming_ = false;
        ++proposalTimer_;
        menu_->clearProposalSent();
    }
}

void ConversationScreen::resizeEvent(QResizeEvent*) {
    placeOverlays();
}

void ConversationScreen::tick() {
    now_ = clock_();
    refresh();
}

void ConversationScreen::scheduleRefresh() {
    // Brought up to date once per turn of the event loop, so it never shows a state between two.
    if (!refreshQueued_) {
        refreshQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            refreshQueued_ = false;
            refresh();
        });
    }
}

bool ConversationScreen::inaccessible() const {
    return model_->conversation() && model_->conversation()->inaccessible;
}

QString ConversationScreen::title() const {
    return screenTitle(menu_ ? menu_->title() : std::nullopt, model_->title());
}

void ConversationScreen::followMenu() {
    const bool closed = menu_->closed();
    if (closed == closed_) {
        return;
    }
    closed_ = closed;
    // Not from the screen's going, which waits for the menu's work.
    if (closed && tasks_.alive()) {
        actions_.back();
    }
}

void ConversationScreen::refresh() {
    const bool choosing = !model_->selection().empty();
    if (choosing) {
        selectionBar_->setCount(static_cast<int64_t>(model_->selection().size()));
        topBar_->setCurrentWidget(selectionBar_);
    } else {
        const std::optional<std::string> modelTitle = model_->title();
        const bool partner =
            menu_ && menu_->relationship() && menu_->relationship()->type == RelationshipType::partner;
        header_->set(modelTitle ? QString::fromStdString(*modelTitle)
                                : localized("conversation_fallback_title"),
                     partner);
        topBar_->setCurrentWidget(header_);
    }
    refreshBanners();
    refreshContent();
    newNote_->setVisible(!inaccessible() && !choosing);
    refreshMenu();
    placeOverlays();
}

void ConversationScreen::refreshBanners() {
    QStringList shown;
    std::vector<std::function<QWidget*()>> makers;
    if (const int64_t failures = model_->deleteFailures(); failures >= 1) {
        const QString text = localizedCount("conversation_error_delete", failures);
        shown << "delete" + text;
        makers.emplace_back([this, text] {
            auto* banner = new ConversationBanner(text, colorFromARGB(OrviColour::error),
                                                  [this] { model_->clearDeleteFailures(); });
            accessibility::setIdentifier(banner, "conversation.delete-error");
            return banner;
        });
    }
    if (model_->loadFailed()) {
        shown << "load";
        makers.emplace_back([this] {
            auto* banner =
                new ConversationBanner(localized("conversation_error_load"), colorFromARGB(OrviColour::error),
                                       [this] { model_->clearLoadFailed(); });
            accessibility::setIdentifier(banner, "conversation.error");
            return banner;
        });
    }
    if (menu_ && menu_->error()) {
        const QString text = localized(QString::fromStdString(*menu_->error()));
        shown << "menu" + text;
        makers.emplace_back([this, text] {
            auto* banner = new ConversationBanner(text, colorFromARGB(OrviColour::error),
                                                  [this] { menu_->clearError(); });
            accessibility::setIdentifier(banner, "conversation.error");
            return banner;
        });
    }
    if (menu_ && menu_->proposalSent()) {
        const QString text = localizedFormat("conversation_proposal_sent", {isolatedName(title())});
        shown << "proposal" + text;
        makers.emplace_back([text] {
            auto* banner = new ConversationBanner(text, colorFromARGB(OrviColour::heart), {});
            accessibility::setIdentifier(banner, "conversation.proposal-sent");
            return banner;
        });
        if (!proposalTiming_ && isVisible()) {
            proposalTiming_ = true;
            const uint64_t timer = ++proposalTimer_;
            AnimationClock::current().after(proposalBannerMs, this, [this, timer] {
                if (timer == proposalTimer_ && proposalTiming_) {
                    proposalTiming_ = false;
                    menu_->clearProposalSent();
                }
            });
        }
    }
    if (inaccessible()) {
        shown << "unavailable";
        makers.emplace_back([] {
            auto* notice = new OrviText(localized("conversation_unavailable"), OrviTextStyle::bodyMedium,
                                        ThemeColour::fixed(OrviColour::muted));
            notice->setAlignment(Qt::AlignCenter);
            notice->setWordWrap(true);
            return notice;
        });
    }
    QWidget* holder = banners_->parentWidget();
    if (holder->property("shown").toStringList() == shown) {
        return;
    }
    holder->setProperty("shown", shown);
    while (QLayoutItem* item = banners_->takeAt(0)) {
        // Later: a banner may be the sender of what led here.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const auto& make : makers) {
        banners_->addWidget(padded(make()));
    }
}

void ConversationScreen::refreshContent() {
    if (model_->loading() && model_->cards().empty()) {
        content_->setCurrentWidget(blank_);
        return;
    }
    if (model_->showsEmptyNotes()) {
        if (!empty_ || emptyInaccessible_ != inaccessible()) {
            delete empty_;
            emptyInaccessible_ = inaccessible();
            empty_ = new EmptyNotes(inaccessible());
            content_->addWidget(empty_);
        }
        content_->setCurrentWidget(empty_);
        return;
    }
    list_->refresh(now_);
    content_->setCurrentWidget(list_);
}

void ConversationScreen::refreshMenu() {
    const bool shows = menuOpen_ && menu_ && menuPanel_;
    if (!shows) {
        if (panel_) {
            panel_->hide();
            panel_->deleteLater();
            panel_ = nullptr;
        }
        return;
    }
    const std::vector<ConversationMenuRow> rows = menu_->rows();
    QStringList signature{QString::number(menu_->muted())};
    for (ConversationMenuRow row : rows) {
        signature << QString::number(int(row));
    }
    if (panel_ && panel_->property("wiring").toStringList() == signature) {
        return;
    }
    MenuPanelWiring wiring{.rows = rows,
                           .muted = menu_->muted(),
                           .setMuted = [this](bool muted) { menu_->setMuted(muted); },
                           .choose = [this](ConversationMenuRow row) { chooseMenuRow(row); },
                           .dismiss = [this] { closeMenu(); }};
    if (panel_) {
        // The open menu shows its new state in place: the old panel does not go, nor the new one
        // appear.
        withoutAnimation([&] {
            panel_->hide();
            panel_->deleteLater();
            panel_ = menuPanel_(this, std::move(wiring));
        });
    } else {
        panel_ = menuPanel_(this, std::move(wiring));
    }
    panel_->setProperty("wiring", signature);
    panel_->setParent(this);
    panel_->show();
    panel_->raise();
}

void ConversationScreen::placeOverlays() {
    newNote_->move(width() - newNotePadding - newNoteSide, height() - newNotePadding - newNoteSide);
    newNote_->raise();
    if (panel_) {
        // The open menu dims everything under it, the new-note button too.
        panel_->setGeometry(rect());
        panel_->raise();
    }
}

void ConversationScreen::toggleMenu() {
    withAnimation(Animation::easeOut(0.2), [this] { menuOpen_ = !menuOpen_; });
    refresh();
}

void ConversationScreen::closeMenu() {
    withAnimation(Animation::easeOut(0.16), [this] { menuOpen_ = false; });
    scheduleRefresh(); // the panel may be the sender
}

void ConversationScreen::chooseMenuRow(ConversationMenuRow row) {
    menuOpen_ = false;
    scheduleRefresh();
    switch (row) {
    case ConversationMenuRow::mute:
        return;
    case ConversationMenuRow::proposalSent:
        tasks_.start(menu_->withdrawProposal());
        return;
    case ConversationMenuRow::viewMembers:
        actions_.open(Route::Group{model_->conversationID()});
        return;
    case ConversationMenuRow::proposePartner:
    case ConversationMenuRow::removeFriend:
    case ConversationMenuRow::removePartner:
    case ConversationMenuRow::leaveGroup:
        break;
    }
    const std::optional<RowConfirmationTexts> texts = RowConfirmationTexts::of(row, title());
    const Alert::Role role =
        row == ConversationMenuRow::proposePartner ? Alert::Role::standard : Alert::Role::destructive;
    alert_ = new Alert(
        this, texts ? texts->title : QString(), texts ? texts->message : QString(),
        {{texts ? texts->confirm : QString(), "conversation.confirm", role, [this, row] { confirmRow(row); }},
         {localized("common_cancel"), "conversation.cancel", Alert::Role::cancel, {}}});
}

void ConversationScreen::confirmRow(ConversationMenuRow row) {
    if (menu_) {
        tasks_.start(runMenuRow(*menu_, row));
    }
}

void ConversationScreen::confirmDelete() {
    const ConversationModel::ChosenNotes chosen = model_->chosenNoteIDs();
    const DeleteConfirmationTexts texts =
        ConversationModel::deleteConfirmationTexts(chosen.own, chosen.others);
    alert_ = new Alert(this, texts.title, texts.message,
                       {{texts.confirm, "conversation.confirm", Alert::Role::destructive,
                         [this] { tasks_.start(model_->deleteChosen()); }},
                        {localized("common_cancel"), "conversation.cancel", Alert::Role::cancel, {}}});
}

} // namespace orvi
