#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/History/HistoryPageDots.h"
#include "Orvi/History/HistoryRevisionCard.h"
#include "Orvi/History/HistoryTitleBar.h"
#include "Orvi/History/NoteHistoryScreen.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Share/ShareSheet.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/History/FakeHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

struct Handoff {
    bool picture;
    bool committed;
    double progress;
};

// The screen in a phone-sized window over a fake history, its closures recorded.
class NoteHistoryScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    ManualFrameClock clock;
    QTemporaryDir pictures;
    std::shared_ptr<FolderPhotoLibrary> library =
        std::make_shared<FolderPhotoLibrary>(pictures.path().toStdString());
    int backs = 0;
    int edits = 0;
    std::vector<Handoff> handoffs;
    std::unique_ptr<QWidget> window;
    NoteHistoryScreen* screen = nullptr;

    ~NoteHistoryScreenTest() override { UIEnvironment::shared().setReduceMotion(false); }

    void open(std::vector<Revision> revisions, std::optional<std::string> initial = std::nullopt) {
        history->server = std::move(revisions);
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        NoteHistoryScreen::Actions actions{
            .back = [this] { ++backs; },
            .edit = [this] { ++edits; },
            .handoff =
                [this](std::optional<QImage> picture, bool committed, QRectF, double progress) {
                    handoffs.push_back({picture.has_value(), committed, progress});
                }};
        screen = new NoteHistoryScreen(NoteHistoryModel::make("note", history), std::move(initial),
                                       std::move(actions), nullptr, library, clock, window.get());
        screen->resize(window->size());
        window->show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
    template <class T = QWidget> T* find(const QString& identifier) const {
        return window->findChild<T*>(identifier);
    }
    bool shown(const QString& identifier) const {
        const auto* widget = find(identifier);
        return widget && widget->isVisibleTo(window.get());
    }
    void press(const QString& identifier) {
        auto* button = find<QAbstractButton>(identifier);
        ASSERT_TRUE(button) << identifier.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    std::vector<Revision> several(int count, const std::string& author = "me") {
        std::vector<Revision> revisions;
        for (int i = 1; i <= count; ++i) {
            revisions.push_back(revision("r" + std::to_string(i), i, author));
        }
        return revisions;
    }
};

TEST_F(NoteHistoryScreenTest, WithoutEntriesTheTitleBarHasOnlyBackAndThePlaceholderSaysWhy) {
    history->gated("refresh");
    open({});
    history->server = noteFailed(DomainError::offline());
    EXPECT_TRUE(shown("history.loading"));
    auto* spinner = static_cast<OrviSpinner*>(find("history.loading"));
    EXPECT_TRUE(spinner->turning());
    EXPECT_FALSE(shown("history.carousel"));
    EXPECT_FALSE(shown("history.gif"));
    EXPECT_FALSE(shown("history.remove"));
    EXPECT_EQ(find("history.title")->accessibleName(), localized("history_title"));
    history->gates["refresh"]->open();
    settle();
    EXPECT_FALSE(shown("history.loading"));
    EXPECT_FALSE(spinner->turning()) << "a hidden spinner stands still";
    ASSERT_TRUE(shown("history.empty"));
    EXPECT_EQ(find<QLabel>("history.empty")->text(), localized("history_load_failed"));
    press("history.back");
    EXPECT_EQ(backs, 1);
}

TEST_F(NoteHistoryScreenTest, TheInitialRevisionIsFocusedAndTheDotsFollowTheFocus) {
    open(several(10), "r6"); // entries are newest first: r6 is index 4
    EXPECT_EQ(screen->focused(), "r6");
    EXPECT_EQ(screen->focusedIndex(), 4);
    EXPECT_FALSE(shown("history.edit-helper"));
    EXPECT_FALSE(shown("history.remove")) << "only while the newest card is focused";
    for (const auto& [focused, from, to] :
         std::vector<std::tuple<std::string, int, int>>{{"r6", 2, 7}, {"r1", 5, 10}, {"r10", 0, 5}}) {
        screen->setFocused(focused);
        const auto* dots = window->findChild<HistoryPageDots*>();
        EXPECT_EQ(dots->from(), from) << focused;
        EXPECT_EQ(dots->to(), to) << focused;
    }
    EXPECT_TRUE(shown("history.edit-helper"));
    EXPECT_TRUE(accessibility::perform(find("history.edit-helper"), localized("history_edit")));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(handoffs.empty()) << "the hint hands no picture over";

    auto* older = find("history.revision.0");
    ASSERT_TRUE(older);
    EXPECT_EQ(accessibility::value(older), localized("newest"));
    EXPECT_TRUE(accessibility::perform(older, localized("history_older")));
    EXPECT_EQ(screen->focused(), "r9");
}

TEST_F(NoteHistoryScreenTest, TheGifButtonShowsItsProgressAndTheDialogsOfferWhatTheHistoryHas) {
    open(several(1));
    press("history.gif");
    EXPECT_TRUE(find("history.gif.replay"));
    EXPECT_FALSE(find("history.gif.versions")) << "one entry has no versions to flip through";
    press("history.gif.replay");
    ASSERT_TRUE(find("history.gif.share"));
    const auto gate = history->gated("gif");
    press("history.gif.share");
    history->progress(0.425f);
    settle();
    EXPECT_EQ(find("history.gif")->accessibleName(), localizedFormat("history_gif_making", {"42"}));
    EXPECT_FALSE(find("history.gif")->isEnabled());
    gate->open();
    settle();
    EXPECT_EQ(find("history.gif")->accessibleName(), localized("history_gif"));

    // Shared: the sheet copies the file to the clipboard, and closing it clears the GIF.
    ASSERT_TRUE(find("share.copy"));
    press("share.copy");
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/orvi-replay.gif")});
    settle();
    EXPECT_EQ(screen->model()->gifReady(), std::nullopt);
    EXPECT_EQ(screen->model()->gifDestination(), std::nullopt);
}

TEST_F(NoteHistoryScreenTest, AGifForSavingGoesIntoThePicturesFolderAndSaysSo) {
    QTemporaryDir made;
    const QString gif = made.filePath("orvi-replay.gif");
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a");
    file.close();
    history->gif = std::filesystem::path(gif.toStdString());
    open(several(2));
    press("history.gif");
    ASSERT_TRUE(find("history.gif.versions"));
    press("history.gif.versions");
    press("history.gif.save");
    settle();
    EXPECT_FALSE(find("share.sheet")) << "a GIF to save never opens the share sheet";
    const QStringList saved = QDir(pictures.path()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.front().startsWith("Orvi ") && saved.front().endsWith(".gif"));
    EXPECT_EQ(screen->model()->gifSave(), GifSaveOutcome::saved);
    press("history.gif.saved.close");
    EXPECT_EQ(screen->model()->gifSave(), std::nullopt);
}

TEST_F(NoteHistoryScreenTest, RemovingAsksFirstWithTheWordsForOneOrSeveralVersions) {
    for (const int count : {1, 2}) {
        history = std::make_shared<FakeHistory>();
        history->people["r" + std::to_string(count)] = {{"me", "Me"}};
        open(several(count));
        EXPECT_EQ(shown("history.remove"), count == 1) << "the oldest is focused first";
        screen->setFocused("r" + std::to_string(count));
        ASSERT_TRUE(shown("history.remove")) << count;
        press("history.remove");
        const auto* alert = window->findChild<Alert*>();
        ASSERT_TRUE(alert);
        const QString title = localized(count == 1 ? "history_remove_drawing_title" : "history_remove_title");
        EXPECT_FALSE(alert->findChildren<QLabel*>().isEmpty());
        EXPECT_TRUE(std::ranges::any_of(alert->findChildren<QLabel*>(), [&](const QLabel* label) {
            return label->text() == title;
        })) << count;
        press("history.remove.confirm");
        if (count == 1) {
            EXPECT_EQ(backs, 1) << "the note is gone";
        } else {
            const auto removed = std::ranges::find(history->asked, "deleteRevision:r2");
            ASSERT_NE(removed, history->asked.end());
            EXPECT_NE(std::find(removed, history->asked.end(), "refresh"), history->asked.end());
        }
    }
}

TEST_F(NoteHistoryScreenTest, OnlyADownwardPullOfTheNewestCardOpensTheEditorFrom96Points) {
    open(several(3));
    screen->setFocused("r3");
    screen->pullChanged({40, 10});
    EXPECT_EQ(screen->pull(), 0);
    screen->pullChanged({10, 40});
    EXPECT_EQ(screen->pull(), 40);
    screen->pullChanged({10, 95.9});
    screen->pullEnded({10, 95.9});
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(screen->acceptedEdit());
    ASSERT_FALSE(handoffs.empty());
    EXPECT_FALSE(handoffs.back().picture) << "without a picture the hand-off is cancelled";

    screen->pullChanged({0, 96});
    screen->pullEnded({0, 96});
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(screen->acceptedEdit());
    screen->pullChanged({0, 200});
    screen->pullEnded({0, 200});
    EXPECT_EQ(edits, 1) << "later pulls are ignored";

    // Another card focused: no pull at all.
    open(several(3));
    screen->setFocused("r1");
    screen->pullChanged({0, 150});
    EXPECT_EQ(screen->pull(), 0);
}

TEST_F(NoteHistoryScreenTest, WithReduceMotionTheEntranceJumpsAndACancelledPullResetsAtOnce) {
    UIEnvironment::shared().setReduceMotion(true);
    history->gated("refresh");
    open(several(2));
    EXPECT_TRUE(shown("history.loading"));
    EXPECT_FALSE(static_cast<OrviSpinner*>(find("history.loading"))->turning());
    history->gates["refresh"]->open();
    settle();
    EXPECT_EQ(screen->entrance(), 1);
    screen->pullChanged({0, 50});
    screen->pullEnded({0, 50});
    EXPECT_EQ(screen->pull(), 0);
    EXPECT_FALSE(screen->returning());
}

TEST_F(NoteHistoryScreenTest, CardsShrinkAndFadeWithTheCarouselAsItIsDragged) {
    UIEnvironment::shared().setReduceMotion(true); // no entrance scale, no settling animation
    open(several(3));
    screen->setFocused("r3");
    auto* carousel = find("history.carousel");
    auto* newest = static_cast<HistoryRevisionCard*>(find("history.revision.0"));
    auto* older = static_cast<HistoryRevisionCard*>(find("history.revision.1"));
    const double atRest = newest->cardRect().width();
    EXPECT_NEAR(older->cardRect().width(), atRest * 0.86, 1) << "a page away";
    // Half a page (302 points and 8 between) to the left: both cards are half a page off centre.
    const QPoint from = carousel->rect().center();
    QTest::mousePress(carousel, Qt::LeftButton, {}, from);
    QTest::mouseMove(carousel, from - QPoint(155, 0));
    EXPECT_NEAR(newest->cardRect().width(), atRest * 0.93, 1);
    EXPECT_NEAR(older->cardRect().width(), atRest * 0.93, 1);
    QTest::mouseRelease(carousel, Qt::LeftButton, {}, from - QPoint(155, 0));
    settle();
    EXPECT_EQ(screen->focused(), "r2");
    EXPECT_NEAR(older->cardRect().width(), atRest, 1);
    EXPECT_NEAR(newest->cardRect().width(), atRest * 0.86, 1);
}

TEST_F(NoteHistoryScreenTest, TheWheelTheKeysAndTheDotsMoveOneVersionAsADragDoes) {
    UIEnvironment::shared().setReduceMotion(true); // the carousel jumps
    open(several(4), "r4");
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(QApplication::focusWidget(), find("history.carousel")) << "the keys reach it without a click";
    // A wheel turned over what the pages show reaches the carousel beneath, as Qt passes on what they leave.
    const auto wheel = [&](int notches) {
        QWidget* turned = find("history.carousel");
        const QPointF at = turned->rect().center();
        QWheelEvent event(at, turned->mapToGlobal(at), {}, QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(turned, &event);
    };
    const auto key = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto dot = [&](int index) {
        auto* dots = window->findChild<HistoryPageDots*>();
        // Four dots of 9 points, the focused one 12, 12 apart, centred.
        const double total = 3 * 9 + 12 + 3 * 12;
        double x = (dots->width() - total) / 2;
        for (int i = 0; i < index; ++i) {
            x += (i == screen->focusedIndex() ? 12 : 9) + 12;
        }
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(static_cast<int>(x + 4), dots->height() / 2));
        settle();
    };
    struct Step {
        std::string what;
        std::function<void()> move;
        std::string focused;
    };
    for (const Step& step : std::vector<Step>{{"wheel down", [&] { wheel(1); }, "r3"},
                                              {"wheel up", [&] { wheel(-1); }, "r4"},
                                              {"Right", [&] { key(Qt::Key_Right); }, "r3"},
                                              {"Page Down", [&] { key(Qt::Key_PageDown); }, "r2"},
                                              {"Page Up", [&] { key(Qt::Key_PageUp); }, "r3"},
                                              {"Left", [&] { key(Qt::Key_Left); }, "r4"},
                                              {"End, to the oldest", [&] { key(Qt::Key_End); }, "r1"},
                                              {"Home, to the newest", [&] { key(Qt::Key_Home); }, "r4"},
                                              {"the oldest dot", [&] { dot(3); }, "r1"},
                                              {"the second dot", [&] { dot(1); }, "r3"}}) {
        step.move();
        EXPECT_EQ(screen->focused(), step.focused) << step.what;
    }
    QApplication::setActiveWindow(nullptr);
}

TEST_F(NoteHistoryScreenTest, OnlyTheCardsNearTheScreenAreMade) {
    UIEnvironment::shared().setReduceMotion(true); // the carousel jumps
    open(several(10), "r10");
    const auto made = [&](int index) { return find(QString("history.revision.%1").arg(index)) != nullptr; };
    // Pages are 302 points wide with 8 between, on a screen 390 wide: made within a page of the view,
    // let go more than two pages from it.
    EXPECT_EQ((std::vector<bool>{made(0), made(1), made(2), made(5), made(9)}),
              (std::vector<bool>{true, true, true, false, false}));
    screen->setFocused("r1");
    EXPECT_EQ((std::vector<bool>{made(0), made(4), made(7), made(8), made(9)}),
              (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(NoteHistoryScreenTest, PlayingShowsTheReplayUntilTheFocusMovesAndEveryButtonWaitsWhileOneLoads) {
    open(several(3));
    const auto gate = history->gated("replay:r2");
    press("history.play.1");
    EXPECT_EQ(screen->focused(), "r2");
    EXPECT_TRUE(screen->model()->replayLoading());
    for (const auto* id : {"history.play.0", "history.play.1", "history.play.2"}) {
        EXPECT_FALSE(find<QAbstractButton>(id)->isEnabled()) << id;
    }
    gate->open();
    settle();
    auto* card = static_cast<HistoryRevisionCard*>(find("history.revision.1"));
    ASSERT_TRUE(card->replayCard());
    EXPECT_EQ(card->replayCard()->replay().playID, "play-r2");
    screen->setFocused("r3");
    EXPECT_EQ(screen->model()->replayRevision(), std::nullopt);
    settle();
    EXPECT_FALSE(card->replayCard());
}

TEST_F(NoteHistoryScreenTest, ACardNamesItsDateAndAuthorAndAllSevenPeopleWhoDrewIt) {
    std::vector<HistoryParticipant> seven;
    for (int i = 1; i <= 7; ++i) {
        seven.push_back({EntityID<UserKind>("u" + std::to_string(i)), "Person " + std::to_string(i)});
    }
    history->people["r2"] = seven;
    history->names["ann"] = "Ann";
    open({revision("r1", 1, "ann"), revision("r2", 2, "ann")});
    auto* newest = find("history.revision.0");
    const QString date = QString::fromStdString(NoteHistoryModel::dateText(
        2000, QLocale().name().toStdString(), QTimeZone::systemTimeZoneId().toStdString()));
    EXPECT_EQ(newest->accessibleName(),
              localizedFormat("history_revision_from_by", {date, isolatedName("Ann")}));
    auto* row = newest->findChild<QWidget*>("history.participants");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChildren<ContactAvatar*>().size(), 4);
    // Each avatar wears a white ring on its edge: the first one's left edge is white.
    const ContactAvatar* first = row->findChildren<ContactAvatar*>().front();
    const QColor ring = row->grab().toImage().pixelColor(first->mapTo(row, QPoint(0, first->height() / 2)));
    EXPECT_GT(std::min({ring.red(), ring.green(), ring.blue()}), 200) << ring.name().toStdString();
    QStringList names;
    for (const auto& person : seven) {
        names << isolatedName(QString::fromStdString(person.displayName));
    }
    EXPECT_EQ(row->accessibleName(), localizedFormat("history_drawn_by", {names.join(", ")}));
}

// The history of a note read from the store comes before the screen shows: its buttons still stand
// at the bar's trailing end, not over its Back button.
TEST(HistoryTitleBar, ButtonsGivenBeforeTheBarShowsStandAtItsEnd) {
    QWidget window;
    window.resize(390, 100);
    auto* bar = new HistoryTitleBar([] {}, [] {}, [] {}, &window);
    bar->resize(390, bar->height());
    bar->present({.title = "Note", .gifButton = true, .removeButton = true});
    window.show();
    const auto* back = bar->findChild<QWidget*>("history.back");
    const auto* gif = bar->findChild<QWidget*>("history.gif");
    const auto* remove = bar->findChild<QWidget*>("history.remove");
    EXPECT_EQ(remove->geometry().right(), 390 - 8 - 1);
    EXPECT_EQ(gif->geometry().right(), remove->x() - 1);
    EXPECT_FALSE(gif->geometry().intersects(back->geometry()));
}

} // namespace
