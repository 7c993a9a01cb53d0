#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/Conversations/ConversationMenuModel.h"
#include "Orvi/Conversations/ConversationMenuPanel.h"
#include "Orvi/Conversations/ConversationMenuWork.h"
#include "Orvi/Conversations/ConversationScreen.h"
#include "Orvi/Conversations/EmptyNotes.h"
#include "Orvi/Conversations/LiveNoteCard.h"
#include "Orvi/Conversations/NoteCardView.h"
#include "Orvi/DesignSystem/AgeText.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Domain/WallClock.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/PushRegistration.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/Haptics.h"
#include "OrviPlatform/UI/LazyGrid.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Conversations/ConversationTesting.h"
#include "tests/Orvi/Conversations/ScriptedMenu.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvi::testing {
namespace {

// Alice's screen of her conversation with Bob, over the real model and reads, with the app's
// coordinator taking its routes; animations and arrivals at once.
class ConversationScreenTest : public ConversationTest {
  protected:
    ConversationScreenTest() {
        AnimationClock::install(&timers);
        Haptics::install(&haptics);
        UIEnvironment::shared().setReduceMotion(true);
        coordinator.startSessionWatch();
        QCoreApplication::sendPostedEvents();
    }
    ~ConversationScreenTest() override {
        delete screen;
        AnimationClock::install(nullptr);
        Haptics::install(nullptr);
        UIEnvironment::shared().reset();
    }

    // The menu's panel is the test's own unless one is given. The shown screen's model, which the
    // screen owns.
    ConversationModel* show(std::unique_ptr<ConversationModel> model,
                            std::unique_ptr<ConversationMenu> menu = nullptr,
                            ConversationScreen::MenuPanel menuPanel = {}) {
        if (!menuPanel) {
            menuPanel = [this](QWidget*, ConversationScreen::MenuPanelWiring wiring) {
                return panel(std::move(wiring));
            };
        }
        screen = new ConversationScreen(std::move(model),
                                        {.open = [this](const Route& route) { coordinator.open(route); },
                                         .back =
                                             [this] {
                                                 ++backs;
                                                 coordinator.goBack();
                                             }},
                                        std::move(menu), std::move(menuPanel),
                                        [this] { return wallClockMillis() + clockAhead; });
        screen->resize(390, 844);
        screen->show();
        return &screen->model();
    }
    // A panel of one button a row, "panel.<row>".
    QWidget* panel(ConversationScreen::MenuPanelWiring wiring) {
        auto* widget = new QWidget;
        auto* column = new QVBoxLayout(widget);
        for (ConversationMenuRow row : wiring.rows) {
            auto* button = new QPushButton(QString::number(int(row)), widget);
            button->setObjectName("panel." + QString::number(int(row)));
            QObject::connect(button, &QPushButton::clicked, widget,
                             [choose = wiring.choose, row] { choose(row); });
            column->addWidget(button);
        }
        return widget;
    }
    template <class W = QWidget> W* find(const QString& identifier) const {
        for (W* widget : screen->findChildren<W*>(identifier)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    QWidget* face(const std::string& noteId) const {
        return find(QString::fromStdString("conversation.note." + noteId));
    }
    // The card of `note` once the screen of `model` shows it; none if it never does.
    QWidget* shownCard(std::unique_ptr<ConversationModel> model, const Note& note) {
        show(std::move(model));
        return shows(QString::fromStdString("conversation.note." + note.noteId.rawValue)) ? face(note.noteId)
                                                                                          : nullptr;
    }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    bool shows(const QString& identifier) {
        return eventually([&] {
            settle();
            return find(identifier) != nullptr;
        });
    }
    void click(const QString& identifier) {
        auto* button = find<QAbstractButton>(identifier);
        ASSERT_NE(button, nullptr) << identifier.toStdString();
        button->click();
        settle();
    }
    // The mouse at `at` from `origin` on the screen, wherever the widget has moved meanwhile.
    static void mouse(QWidget* on, QEvent::Type type, QPointF origin, QPoint at, quint64 time) {
        const bool held = type != QEvent::MouseButtonRelease;
        const QPointF global = origin + QPointF(at);
        QMouseEvent event(type, on->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held ? Qt::LeftButton : Qt::NoButton, {});
        event.setTimestamp(time);
        QCoreApplication::sendEvent(on, &event);
    }
    int selectionTicks() const {
        return static_cast<int>(std::ranges::count(haptics.played, Haptics::Kind::selection));
    }

    ManualAnimationClock timers;
    RecordedHaptics haptics;
    AppCoordinator coordinator{std::make_shared<FixtureSessionSource>(
        SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())})};
    ConversationScreen* screen = nullptr;
    int backs = 0;
    // How far the screen's clock runs ahead of the wall's.
    int64_t clockAhead = 0;
};

TEST_F(ConversationScreenTest, ShowsNothingWhileLoadingThenTheNotesNewestFirstAndATapOpensOne) {
    const Note older = drawnNote();
    const Note newer = drawnNote();
    ConversationModel* model = show(newModel());
    EXPECT_EQ(find("conversation.empty"), nullptr);
    EXPECT_EQ(face(older.noteId), nullptr) << "blank while loading";
    ASSERT_TRUE(shows(QString::fromStdString("conversation.note." + older.noteId.rawValue)));
    ASSERT_TRUE(face(newer.noteId));
    EXPECT_LT(face(newer.noteId)->mapTo(screen, QPoint()).x(),
              face(older.noteId)->mapTo(screen, QPoint()).x())
        << "the newer note stands in the first, left cell";
    EXPECT_TRUE(find("conversation.new-note"));
    EXPECT_EQ(find<QWidget>("conversation.title")->property("text").toString(),
              QString::fromStdString(model->title().value_or("")));

    QTest::mouseClick(face(newer.noteId), Qt::LeftButton);
    ASSERT_FALSE(coordinator.path().empty());
    EXPECT_EQ(coordinator.path().back(), Route(Route::Note{EntityID<NoteKind>(newer.noteId)}));
    click("conversation.new-note");
    EXPECT_EQ(coordinator.path().back(),
              Route(Route::Draft{EntityID<ConversationKind>(conversationId), std::nullopt}));
}

TEST_F(ConversationScreenTest, ACardsAgeIsThatOfNowWhenTheScreenComesBack) {
    const Note note = drawnNote();
    ASSERT_TRUE(shownCard(newModel(), note));
    const auto age = [&] { return face(note.noteId)->findChild<QWidget*>("note.age")->property("text"); };
    EXPECT_EQ(age(), localized("age_now"));
    screen->hide();
    clockAhead = 12 * 60'000;
    screen->show();
    settle();
    EXPECT_EQ(age(), ageText(note.updatedAt, wallClockMillis() + clockAhead));
}

TEST_F(ConversationScreenTest, AConversationWithoutNotesShowsTheEmptyStateAndAnInaccessibleOneNoBodyLine) {
    show(newModel());
    ASSERT_TRUE(shows("conversation.empty"));
    EmptyNotes open(false);
    EmptyNotes closed(true);
    EXPECT_EQ(open.findChildren<OrviText*>().size(), 2);
    EXPECT_EQ(closed.findChildren<OrviText*>().size(), 1);
}

TEST_F(ConversationScreenTest, ALongPressChoosesTapsToggleAndTheChosenNotesAreDeletedAfterTheConfirmation) {
    const Note first = drawnNote();
    const Note second = drawnNote();
    ConversationModel* model = show(newModel());
    ASSERT_TRUE(shows(QString::fromStdString("conversation.note." + first.noteId.rawValue)));
    QTest::mousePress(face(first.noteId), Qt::LeftButton);
    timers.advance(500);
    QTest::mouseRelease(face(first.noteId), Qt::LeftButton);
    settle();
    EXPECT_EQ(haptics.played, std::vector<Haptics::Kind>{Haptics::Kind::mediumImpact});
    EXPECT_EQ(model->selection(), std::set<std::string>{first.noteId});
    ASSERT_TRUE(find("conversation.selected-count"));
    EXPECT_EQ(find("conversation.new-note"), nullptr);
    EXPECT_EQ(find("conversation.title"), nullptr) << "the selection bar takes the header's place";

    QTest::mouseClick(face(second.noteId), Qt::LeftButton);
    EXPECT_EQ(model->selection().size(), 2u);
    EXPECT_EQ(coordinator.path().size(), 0u) << "while choosing a tap chooses";
    click("conversation.delete-selected");
    click("conversation.cancel");
    EXPECT_EQ(model->selection().size(), 2u) << "cancelling keeps the choice";

    click("conversation.delete-selected");
    click("conversation.confirm");
    EXPECT_TRUE(find("conversation.title")) << "the header is back while the deletes run";
    ASSERT_TRUE(eventually([&] { return model->cards().empty(); }));
    EXPECT_EQ(model->deleteFailures(), 0);
}

TEST_F(ConversationScreenTest, ASidewaysSwipeTicksOnEachCrossingAndOpensTheHistoryAtThePictureReached) {
    const Note note = drawnNote(3);
    QWidget* card = shownCard(newModel(), note);
    ASSERT_NE(card, nullptr);
    const double travel = card->width() + 12;
    const int past = static_cast<int>(std::ceil(0.45 * travel));
    quint64 time = 1000;
    const QPointF origin = card->mapToGlobal(QPointF(0, 0));
    mouse(card, QEvent::MouseButtonPress, origin, QPoint(20, 100), time);
    mouse(card, QEvent::MouseMove, origin, QPoint(34, 101), time += 16);
    mouse(card, QEvent::MouseMove, origin, QPoint(20 + past, 101), time += 16);
    EXPECT_EQ(selectionTicks(), 1);
    mouse(card, QEvent::MouseMove, origin, QPoint(30, 101), time += 200);
    mouse(card, QEvent::MouseMove, origin, QPoint(20 + past, 101), time += 200);
    EXPECT_EQ(selectionTicks(), 2) << "one tick a crossing outward";
    mouse(card, QEvent::MouseButtonRelease, origin, QPoint(20 + past, 101), time += 200);
    ASSERT_TRUE(eventually([&] { return !coordinator.path().empty(); }));
    const auto* history = coordinator.path().back().as<Route::NoteHistory>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->id.rawValue, note.noteId);
    ASSERT_TRUE(history->revision);
    EXPECT_NE(history->revision->rawValue, note.currentRevisionId.value_or(""))
        << "past 0.252 of the way the scrub has reached an earlier picture";
}

TEST_F(ConversationScreenTest, ARightClickOnACardOffersWhatItsSwipeAndLongPressDo) {
    const Note note = drawnNote(2);
    QWidget* card = shownCard(newModel(), note);
    ConversationModel* model = &screen->model();
    ASSERT_NE(card, nullptr);
    const auto menu = [&] {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), card->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(card, &click);
        return desktop::openMenu();
    };
    const auto choose = [&](const QString& entry) {
        QMenu* open = menu();
        ASSERT_NE(open, nullptr);
        QStringList entries;
        for (QAction* each : open->actions()) {
            entries << each->text();
        }
        ASSERT_EQ(entries,
                  (QStringList{localized("note_action_choose_to_delete"), localized("note_view_history")}));
        open->actions().at(int(entries.indexOf(entry)))->trigger();
        open->close();
        settle();
    };
    choose(localized("note_action_choose_to_delete"));
    EXPECT_EQ(model->selection(), std::set<std::string>{note.noteId}) << "as a long press chooses it";
    model->clearSelection();
    settle();
    choose(localized("note_view_history"));
    ASSERT_TRUE(eventually([&] { return !coordinator.path().empty(); }));
    EXPECT_EQ(coordinator.path().back().as<Route::NoteHistory>()->id.rawValue, note.noteId);
}

// Right-clicked by its trailing edge, a card of the right column opens its menu inside the window,
// where none of it is cut.
TEST_F(ConversationScreenTest, ACardsMenuByTheWindowsEdgeOpensInsideTheWindow) {
    const Note older = drawnNote();
    drawnNote();
    QWidget* card = shownCard(newModel(), older);
    ASSERT_NE(card, nullptr);
    const QPoint at(card->width() - 4, card->height() - 4);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
    QCoreApplication::sendEvent(card, &click);
    QMenu* menu = desktop::openMenu();
    ASSERT_NE(menu, nullptr);
    const QRect window(screen->mapToGlobal(QPoint()), screen->size());
    ASSERT_GT(card->mapTo(screen, at).x() + menu->sizeHint().width(), screen->width())
        << "no room to the right";
    EXPECT_TRUE(window.contains(menu->geometry()))
        << "menu " << menu->x() << "," << menu->y() << " " << menu->width() << "x" << menu->height();
    EXPECT_GE(menu->width(), menu->sizeHint().width()) << "its entries whole";
    menu->close();
}

// Assistive technologies keep where each element stands until they are told it moved: a scroll
// tells them of every card it carried along.
TEST_F(ConversationScreenTest, ScrollingTellsAssistiveTechnologiesWhereTheCardsNowStand) {
    std::vector<Note> notes;
    for (int i = 0; i < 8; ++i) {
        notes.push_back(drawnNote());
    }
    ASSERT_NE(shownCard(newModel(), notes.front()), nullptr);
    LazyGrid* grid = screen->findChild<LazyGrid*>();
    ASSERT_NE(grid, nullptr);
    std::vector<QPointer<QWidget>> moved;
    accessibility::watchMoves([&moved](QWidget* object) { moved.emplace_back(object); });
    grid->verticalScrollBar()->setValue(120);
    settle();
    accessibility::watchMoves(nullptr);
    int shown = 0;
    for (const Note& note : notes) {
        QWidget* card = face(note.noteId);
        if (!card || card->visibleRegion().isEmpty()) {
            continue;
        }
        ++shown;
        const bool told =
            std::ranges::any_of(moved, [card](const QPointer<QWidget>& object) { return object == card; });
        EXPECT_TRUE(told) << note.noteId.rawValue;
    }
    EXPECT_GT(shown, 0);
}

TEST_F(ConversationScreenTest, TheDraftAndTheCommentsOpenTheirRoutesAndATappedFailureBannerGoes) {
    const Note note = drawnNote();
    storeComment(note.noteId, "c1");
    auto made = newModel();
    saveDraft(made->newNoteDraftKey(), true);
    ConversationModel* model = show(std::move(made));
    ASSERT_TRUE(shows("conversation.draft"));
    click("conversation.draft");
    EXPECT_EQ(coordinator.path().back(),
              Route(Route::Draft{EntityID<ConversationKind>(conversationId), std::nullopt}));
    coordinator.goBack();
    ASSERT_TRUE(shows("note.comments"));
    click("note.comments");
    EXPECT_EQ(coordinator.path().back(), Route(Route::NoteComments{EntityID<NoteKind>(note.noteId)}));
    coordinator.goBack();

    // Dropped more than once: Qt sends the request again on a fresh connection.
    server.addFault(R"({"method":"DELETE","path":"/api/v1/notes/**","action":"DROP","count":10})");
    model->toggleChoice(note.noteId);
    await(model->deleteChosen());
    ASSERT_TRUE(shows("conversation.delete-error"));
    click("conversation.delete-error");
    EXPECT_EQ(model->deleteFailures(), 0);
    EXPECT_TRUE(eventually([&] {
        settle();
        return find("conversation.delete-error") == nullptr;
    }));
}

TEST_F(ConversationScreenTest, ATapRetriesOnlyAFailedCardWhileOneOnItsWayOpensItsNote) {
    const Note posting = drawnNote();
    const Note failed = drawnNote();
    await(scheduler->suspend());
    ASSERT_TRUE(
        await(outbox.enqueue(posting.noteId, 1, {stroke("q")}, std::nullopt, std::nullopt, std::nullopt)));
    auto blocked =
        await(outbox.enqueue(failed.noteId, 1, {stroke("b")}, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(blocked);
    blocked->state = PendingState::blocked;
    blocked->attempts = 7;
    ASSERT_TRUE(await(storage->enqueuePendingRevision(*blocked)));
    ConversationModel* model = show(newModel());
    ASSERT_TRUE(eventually([&] {
        settle();
        return model->cards().size() == 2u && face(failed.noteId) && face(posting.noteId);
    }));
    auto stateOf = [&](const std::string& noteId) {
        const auto rows = await(storage->pendingRevisions()).value_or(std::vector<PendingRevisionRecord>());
        for (const PendingRevisionRecord& row : rows) {
            if (row.noteId == noteId) {
                return row.state;
            }
        }
        return PendingState::sending;
    };

    QTest::mouseClick(face(posting.noteId), Qt::LeftButton);
    ASSERT_EQ(coordinator.path().size(), 1u);
    EXPECT_EQ(coordinator.path().back(), Route(Route::Note{EntityID<NoteKind>(posting.noteId)}))
        << "a note whose revision is on its way opens like any other";
    coordinator.goBack();

    QTest::mouseClick(face(failed.noteId), Qt::LeftButton);
    EXPECT_TRUE(coordinator.path().empty()) << "a failed card is retried, not opened";
    ASSERT_TRUE(eventually([&] { return stateOf(failed.noteId) == PendingState::queued; }));
    EXPECT_EQ(stateOf(posting.noteId), PendingState::queued);
    scheduler->resume();
    // Joins the drain under way (the retry's own, or the scheduler's), or finds nothing left to
    // send: either way it ends once both rows went out.
    EXPECT_NE(await(outbox.drain()), SendOutcome::retry);
    EXPECT_EQ(serverRevisions(failed.noteId), 2u) << "sent";
    EXPECT_EQ(serverRevisions(posting.noteId), 2u) << "sent";
}

TEST_F(ConversationScreenTest, TheLiveCardJoinsBobsNoteUnlessNotesAreChosen) {
    const Note note = drawnNote();
    const api::CreateNoteRequestDTO startLive{
        .backgroundMediaId = std::nullopt, .backgroundColor = std::nullopt, .live = true};
    const auto live = server
                          .sendAs(bob, "POST", "api/v1/conversations/" + conversationId.rawValue + "/notes",
                                  *api::encode(startLive))
                          .as<api::NoteDTO>(201);
    ConversationModel* model = show(newModel());
    ASSERT_TRUE(shows("conversation.live.join"));
    ASSERT_TRUE(shows(QString::fromStdString("conversation.note." + note.noteId.rawValue)));
    EXPECT_EQ(face(live.noteId), nullptr) << "a live note is not among the cards";

    model->toggleChoice(note.noteId);
    settle();
    click("conversation.live.join");
    EXPECT_TRUE(coordinator.path().empty()) << "no joining while choosing";
    model->toggleChoice(note.noteId);
    settle();
    click("conversation.live.join");
    ASSERT_EQ(coordinator.path().size(), 1u);
    EXPECT_EQ(coordinator.path().back(), Route(Route::Note{EntityID<NoteKind>(live.noteId)}));
}

// A drawer's long name stands whole on the live card, the title wrapping over up to three lines
// beside the Join button; only a name too long even for three is cut, at the end of the last.
TEST(LiveNoteCard, TheDrawersNameStandsWholeOnUpToThreeLines) {
    for (const auto& [name, whole] : {std::pair<QString, bool>{"Bo", true},
                                      {"Google Tester b5c9e2", true},
                                      {QString("Google Tester ").repeated(6), false}}) {
        LiveNoteCard card(name, true, [] {});
        card.resize(358, card.heightForWidth(358));
        const QStringList lines = card.titleLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), 3) << name.toStdString();
        EXPECT_EQ(lines.join(' ') == card.drawingNowText(), whole) << name.toStdString();
        if (whole) {
            EXPECT_FALSE(lines.join(' ').contains(QChar(0x2026))) << name.toStdString();
        }
        EXPECT_GE(card.height(), card.heightForWidth(358));
    }
    LiveNoteCard shortName("Bo", true, [] {});
    LiveNoteCard longName("Google Tester b5c9e2", true, [] {});
    EXPECT_GT(longName.heightForWidth(358), shortName.heightForWidth(358)) << "the card grows for more lines";
}

TEST_F(ConversationScreenTest, AFailedReadWithNothingShownBannersAndATapOnTheBannerDismissesIt) {
    ConversationModel* model = show(newModel());
    // The screen's own first refresh has ended (it records the read): ending after the failed one, its
    // answer would clear the failure.
    ASSERT_TRUE(eventually([&] {
        return model->showsEmptyNotes() && reads->lastRead(EntityID<ConversationKind>(conversationId));
    }));
    server.addFault(R"({"method":"GET","path":"/api/v1/conversations/*/notes","action":"STATUS",)"
                    R"("status":503,"count":10})");
    await(model->refreshNotes(true));
    ASSERT_TRUE(model->loadFailed());
    ASSERT_TRUE(shows("conversation.error"));
    click("conversation.error");
    EXPECT_FALSE(model->loadFailed());
    EXPECT_TRUE(eventually([&] {
        settle();
        return find("conversation.error") == nullptr;
    }));
}

TEST_F(ConversationScreenTest, TheMenuOpensRoutesAsksBeforeRemovingAndItsClosingGoesBackOnce) {
    auto scripted = std::make_unique<ScriptedMenu>();
    ScriptedMenu* menu = scripted.get();
    menu->relation = Relationship{.type = RelationshipType::partner, .peerUserId = bob.userId};
    drawnNote();
    show(newModel(), std::move(scripted));
    settle();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"load", "refresh"}));
    click("conversation.menu");
    click("panel." + QString::number(int(ConversationMenuRow::viewMembers)));
    EXPECT_EQ(find("panel." + QString::number(int(ConversationMenuRow::mute))), nullptr)
        << "the panel closed";
    EXPECT_EQ(coordinator.path().back(), Route(Route::Group{EntityID<ConversationKind>(conversationId)}));
    coordinator.goBack();

    menu->failure = "conversation_menu_error_offline";
    menu->sent = true;
    menu->notify();
    ASSERT_TRUE(shows("conversation.error"));
    ASSERT_TRUE(find("conversation.proposal-sent"));
    click("conversation.error");
    EXPECT_EQ(menu->error(), std::nullopt);
    timers.advance(2500);
    settle();
    EXPECT_FALSE(menu->proposalSent());
    EXPECT_EQ(find("conversation.proposal-sent"), nullptr);

    click("conversation.menu");
    click("panel." + QString::number(int(ConversationMenuRow::removeFriend)));
    click("conversation.confirm");
    settle();
    EXPECT_EQ(menu->calls.back(), "removeFriend");
    EXPECT_EQ(backs, 1);
    menu->notify();
    settle();
    EXPECT_EQ(backs, 1) << "closing goes back once";
}

TEST_F(ConversationScreenTest, TheRealMenuMutesAndRemovesTheFriendOnTheBackendThenTheScreenGoesBack) {
    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(storage->storeCachedProfile(
        Profile{.userId = EntityID<UserKind>(alice.userId), .displayName = "Alice"}, 1)));
    Preferences preferences(std::make_shared<SettingsFile>(root() / "defaults.json"));
    int mutesChanged = 0;
    auto real = std::make_unique<ConversationMenuModel>(
        conversationId,
        std::make_shared<ConversationMenuWork>(std::make_shared<Contacts>(context(), conversations), reads,
                                               preferences, [&] { ++mutesChanged; }));
    ConversationMenuModel* menu = real.get();
    show(newModel(), std::move(real), ConversationMenuPanel::forScreen);
    using Row = ConversationMenuRow;
    ASSERT_TRUE(eventually([&] {
        settle();
        return menu->rows() == std::vector<Row>{Row::mute, Row::proposePartner, Row::removeFriend};
    }));

    click("conversation.menu");
    ASSERT_TRUE(shows("conversation.menu.panel"));
    EXPECT_EQ(accessibility::value(find("conversation.menu.mute")), localized("common_off"));
    click("conversation.menu.mute");
    EXPECT_EQ(preferences.stringList(PushRegistration::mutedKey, {}),
              std::vector<std::string>{conversationId});
    EXPECT_EQ(mutesChanged, 1);
    ASSERT_TRUE(eventually([&] {
        settle();
        QWidget* mute = find("conversation.menu.mute");
        return mute && accessibility::value(mute) == localized("common_on");
    })) << "the open menu follows the model";

    click("conversation.menu.remove-friend");
    EXPECT_EQ(find("conversation.menu.panel"), nullptr) << "the panel closes before the question";
    click("conversation.confirm");
    ASSERT_TRUE(eventually([&] {
        settle();
        return backs == 1;
    }));
    EXPECT_TRUE(server.sendAs(alice, "GET", "api/v1/relationships")
                    .as<api::RelationshipListDTO>()
                    .relationships.empty())
        << "removed by the relationship's id";
}

} // namespace
} // namespace orvi::testing
