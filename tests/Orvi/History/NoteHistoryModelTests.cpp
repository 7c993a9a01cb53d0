#include "Orvi/History/NoteHistoryModel.h"
#include "tests/Orvi/History/FakeHistory.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

using namespace orvi;
using namespace orvi::testing;

namespace {

class NoteHistoryModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    std::shared_ptr<NoteHistoryModel> model = NoteHistoryModel::make("note", history);

    void TearDown() override {
        // A call left gated ends: the work waiting on it holds the model, which holds the history.
        for (const auto& [call, gate] : history->gates) {
            gate->open();
        }
        settle();
    }
    void load() { QCoro::waitFor(model->load()); }
    std::vector<std::string> ids() const {
        std::vector<std::string> result;
        for (const auto& entry : model->entries()) {
            result.push_back(entry.id());
        }
        return result;
    }
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(NoteHistoryModelTest, LoadingShowsTheStoredHistoryNewestFirstAndFailsOnlyWithNothingToShow) {
    struct Case {
        const char* name;
        std::vector<Revision> stored;
        NoteResult<std::vector<Revision>> server;
        std::vector<std::string> shown;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases{
        {"stored, server failing",
         {revision("a", 1), revision("b", 2)},
         noteFailed(DomainError::service(500)),
         {"b", "a"},
         std::nullopt},
        {"nothing, server failing", {}, noteFailed(DomainError::offline()), {}, "history_load_failed"},
        {"server out of order",
         {revision("a", 1)},
         std::vector{revision("c", 3), revision("a", 1), revision("b", 2)},
         {"c", "b", "a"},
         std::nullopt},
        {"server empty", {revision("a", 1)}, std::vector<Revision>{}, {}, std::nullopt},
    };
    for (const auto& each : cases) {
        history = std::make_shared<FakeHistory>();
        history->stored = each.stored;
        history->server = each.server;
        model = NoteHistoryModel::make("note", history);
        EXPECT_TRUE(model->loading()) << each.name;
        load();
        EXPECT_EQ(ids(), each.shown) << each.name;
        EXPECT_FALSE(model->loading()) << each.name;
        EXPECT_EQ(model->error(), each.error) << each.name;
    }
}

TEST_F(NoteHistoryModelTest, EntriesKnowTheirAuthorAndWhetherTheyWereDrawnTogether) {
    history->names = {{"ann", "Ann"}, {"me", "Me Myself"}};
    history->server = std::vector{
        revision("solo-room-1", 1, "ann", "room-1"),
        revision("solo-room-2", 2, "ann", "room-1"),
        revision("shared-1", 3, "me", "room-2", "live-x"),
        revision("shared-2", 4, "ann", "room-2"),
        revision("session-1", 5, "bob", std::nullopt, "live-x"),
        revision("plain", 6, "bob"),
    };
    load();
    std::map<std::string, RevisionEntry> byId;
    for (const auto& entry : model->entries()) {
        byId[entry.id()] = entry;
    }
    // The room decides over the session: shared-1's session also holds bob, but its room is room-2.
    for (const auto& [id, together] : std::vector<std::pair<std::string, bool>>{{"solo-room-1", false},
                                                                                {"solo-room-2", false},
                                                                                {"shared-1", true},
                                                                                {"shared-2", true},
                                                                                {"session-1", false},
                                                                                {"plain", false}}) {
        EXPECT_EQ(byId[id].drawnTogether, together) << id;
    }
    EXPECT_TRUE(byId["shared-1"].isMine);
    EXPECT_EQ(byId["shared-1"].authorName, std::nullopt);
    EXPECT_EQ(byId["shared-2"].authorName, "Ann");
    EXPECT_EQ(byId["plain"].authorName, std::nullopt) << "a name that cannot be found";
    EXPECT_EQ(std::ranges::count(history->asked, "name:me"), 0) << "never asked for the signed-in person";
    EXPECT_EQ(std::ranges::count(history->asked, "name:ann"), 1);
    EXPECT_TRUE(model->hasSeveralAuthors());
}

TEST_F(NoteHistoryModelTest, TheIndexOfARevisionFallsBackToTheOldest) {
    EXPECT_EQ(model->index("a"), 0) << "empty";
    history->server = std::vector{revision("a", 1), revision("b", 2), revision("c", 3)};
    load();
    EXPECT_EQ(model->index("b"), 1);
    EXPECT_EQ(model->index(std::nullopt), 2);
    EXPECT_EQ(model->index("gone"), 2);
}

TEST_F(NoteHistoryModelTest, APrefetchLooksAroundTheIndexAndAFailedPictureIsNotAskedAgain) {
    history->server = std::vector{revision("a", 1), revision("b", 2), revision("c", 3)};
    history->pictures["c"] = std::filesystem::path("/pictures/c.webp");
    history->people["c"] = {{"me", "Me"}};
    load();
    history->asked.clear();
    QCoro::waitFor(model->prefetch(0));
    EXPECT_EQ(history->asked,
              (std::vector<std::string>{"picture:c", "participants:c", "picture:b", "participants:b"}));
    EXPECT_EQ(model->entries()[0].picture, std::filesystem::path("/pictures/c.webp"));
    EXPECT_TRUE(model->entries()[1].pictureMissing);
    EXPECT_EQ(model->entries()[0].participants, history->people["c"]);

    history->asked.clear();
    QCoro::waitFor(model->prefetch(1));
    EXPECT_EQ(history->asked, (std::vector<std::string>{"picture:a", "participants:a"}));

    // A rebuilt list keeps what was found and what was not.
    load();
    EXPECT_TRUE(model->entries()[2].pictureMissing) << "kept from the entry before";
    EXPECT_EQ(model->entries()[0].picture, std::filesystem::path("/pictures/c.webp"));
}

TEST_F(NoteHistoryModelTest, ACancelledPictureRequestMarksNothing) {
    history->server = std::vector{revision("a", 1)};
    history->pictures["a"] = std::unexpected(NoteFailure(CancellationError{}));
    load();
    QCoro::waitFor(model->prefetch(0));
    EXPECT_FALSE(model->entries()[0].pictureMissing);
    EXPECT_EQ(model->entries()[0].picture, std::nullopt);
    history->pictures["a"] = std::filesystem::path("/pictures/a.webp");
    QCoro::waitFor(model->prefetch(0));
    EXPECT_EQ(model->entries()[0].picture, std::filesystem::path("/pictures/a.webp"));
}

TEST_F(NoteHistoryModelTest, OnlyTheNewestRevisionDrawnAloneByTheSignedInPersonMayBeRemoved) {
    struct Case {
        const char* name;
        std::vector<Revision> revisions;
        std::optional<std::vector<HistoryParticipant>> people; // of the newest; none: not loaded
        std::optional<std::string> creator;
        bool removable;
    };
    const std::vector<HistoryParticipant> alone{{"me", "Me"}};
    const std::vector<HistoryParticipant> withAnn{{"me", "Me"}, {"ann", "Ann"}};
    const std::vector<Case> cases{
        {"mine, alone", {revision("a", 1, "ann"), revision("b", 2)}, alone, "ann", true},
        {"contributors not loaded", {revision("a", 1, "ann"), revision("b", 2)}, std::nullopt, "ann", false},
        {"drawn with ann", {revision("a", 1, "ann"), revision("b", 2)}, withAnn, "ann", false},
        {"ann's", {revision("a", 1), revision("b", 2, "ann")}, alone, "me", false},
        {"only one, someone else's note", {revision("a", 1)}, alone, "ann", false},
        {"only one, my note", {revision("a", 1)}, alone, "me", true},
    };
    for (const auto& each : cases) {
        history = std::make_shared<FakeHistory>();
        history->server = each.revisions;
        history->creator = each.creator;
        model = NoteHistoryModel::make("note", history);
        load();
        if (each.people) {
            history->people[model->entries().front().id()] = *each.people;
            QCoro::waitFor(model->prefetch(0));
        }
        EXPECT_EQ(model->canRemoveLatest(), each.removable) << each.name;
    }
}

TEST_F(NoteHistoryModelTest, RemovingDropsTheNewestThenRefreshesOrDeletesTheOnlyOne) {
    history->server = std::vector{revision("a", 1), revision("b", 2)};
    history->people["b"] = {{"me", "Me"}};
    load();
    QCoro::waitFor(model->prefetch(0));
    const auto refresh = history->gated("refresh");
    auto removal = model->removeLatest();
    EXPECT_EQ(ids(), std::vector<std::string>{"a"}) << "dropped at once";
    EXPECT_FALSE(model->removing());
    history->server = std::vector{revision("a", 1), revision("z", 3, "ann")};
    refresh->open();
    QCoro::waitFor(std::move(removal));
    EXPECT_EQ(ids(), (std::vector<std::string>{"z", "a"}));

    // A failure is shown and the list still refreshed.
    history->gates.clear();
    history->server = std::vector{revision("a", 1), revision("b", 2)};
    load();
    QCoro::waitFor(model->prefetch(0));
    history->deleted = noteFailed(DomainError::service(500));
    history->asked.clear();
    QCoro::waitFor(model->removeLatest());
    EXPECT_EQ(model->removeError(), "history_remove_failed");
    EXPECT_FALSE(model->removing());
    EXPECT_EQ(history->asked.back(), "refresh");
    model->clearRemoveError();
    EXPECT_EQ(model->removeError(), std::nullopt);

    // The only revision: the note goes and nothing is refreshed.
    history->deleted = {};
    history->server = std::vector{revision("a", 1)};
    load();
    history->people["a"] = {{"me", "Me"}};
    QCoro::waitFor(model->prefetch(0));
    history->asked.clear();
    QCoro::waitFor(model->removeLatest());
    EXPECT_TRUE(model->noteDeleted());
    EXPECT_EQ(history->asked, std::vector<std::string>{"deleteNote"});
}

TEST_F(NoteHistoryModelTest, TheDateLineIsIcusDateAndTimeAroundAMiddleDot) {
    EXPECT_EQ(NoteHistoryModel::dateText(0, "en_US", "UTC"), "Jan 1, 1970 · 12:00\u202FAM");
    EXPECT_EQ(NoteHistoryModel::dateText(0, "de_DE", "Europe/Berlin"), "1. Jan. 1970 · 01:00");
}

TEST_F(NoteHistoryModelTest, OnlyTheLastStartedReplayIsShownAndAnEndedOneChangesNothingLater) {
    struct Case {
        const char* name;
        std::vector<std::string> starts;  // gated, in order
        std::vector<std::string> answers; // opened in this order
        bool endBeforeAnswers;
        std::optional<std::string> shown; // the payload's play id
        bool failed;
    };
    const std::vector<Case> cases{
        {"second wins though the first answers last", {"a", "b"}, {"b", "a"}, false, "play-b", false},
        {"ended while loading", {"a"}, {"a"}, true, std::nullopt, false},
        {"a failure", {"broken"}, {"broken"}, false, std::nullopt, true},
    };
    for (const auto& each : cases) {
        history = std::make_shared<FakeHistory>();
        model = NoteHistoryModel::make("note", history);
        for (const auto& id : each.starts) {
            history->gated("replay:" + id);
            model->startReplay(id);
        }
        EXPECT_TRUE(model->replayLoading()) << each.name;
        if (each.endBeforeAnswers) {
            model->endReplay();
        }
        for (const auto& id : each.answers) {
            history->gates["replay:" + id]->open();
            settle();
        }
        EXPECT_EQ(model->replay() ? std::optional(model->replay()->playID) : std::nullopt, each.shown)
            << each.name;
        EXPECT_EQ(model->replayFailed(), each.failed) << each.name;
        EXPECT_FALSE(model->replayLoading()) << each.name;
        EXPECT_EQ(model->replayRevision().has_value(), !each.endBeforeAnswers) << each.name;
    }
    // A retry after the failure loads again.
    history->gated("replay:broken");
    model->startReplay("broken");
    EXPECT_FALSE(model->replayFailed());
    EXPECT_TRUE(model->replayLoading());
    model->endReplay();
}

TEST_F(NoteHistoryModelTest, OneGifAtATimeWithItsProgressAndItsFailure) {
    model->beginGifExport();
    EXPECT_TRUE(model->choosingGif());
    model->chooseGifKind(GifKind::revisions);
    EXPECT_FALSE(model->choosingGif());
    EXPECT_EQ(model->gifKindChosen(), GifKind::revisions);

    const auto gate = history->gated("gif");
    auto making = model->makeGif(GifKind::revisions, GifDestination::save);
    EXPECT_EQ(model->gifKindChosen(), std::nullopt);
    EXPECT_EQ(model->makingGif(), GifKind::revisions);
    QCoro::waitFor(model->makeGif(GifKind::replay, GifDestination::share)); // ignored
    EXPECT_EQ(model->makingGif(), GifKind::revisions);
    EXPECT_EQ(model->gifDestination(), GifDestination::save);
    history->progress(0.25f);
    settle();
    EXPECT_EQ(model->gifProgress(), 0.25f);
    const auto staleReport = history->progress;
    gate->open();
    QCoro::waitFor(std::move(making));
    EXPECT_EQ(model->gifReady(), history->gif.value());
    EXPECT_EQ(model->makingGif(), std::nullopt);

    // A report landing after its export ended, or once the next one began, is dropped.
    history->gif = noteFailed(DomainError::offline());
    history->gated("gif");
    staleReport(0.9f);
    auto failing = model->makeGif(GifKind::replay, GifDestination::share);
    settle();
    EXPECT_EQ(model->gifProgress(), 0.0f);
    history->gates["gif"]->open();
    QCoro::waitFor(std::move(failing));
    EXPECT_EQ(model->gifFailed(), GifKind::replay);
    EXPECT_EQ(model->gifDestination(), GifDestination::share);
    model->beginGifExport();
    EXPECT_EQ(model->gifFailed(), std::nullopt);
}

TEST_F(NoteHistoryModelTest, AGifStartedOnTheModelEndsBeforeTheModelGoesAndLateReportsFindNothing) {
    const auto gate = history->gated("gif");
    model->start(model->makeGif(GifKind::replay, GifDestination::save));
    const auto progress = history->progress;
    // Opened while the model's going waits for the export.
    QTimer::singleShot(0, gate.get(), [gate] { gate->open(); });
    model.reset();
    EXPECT_TRUE(gate->isOpen());
    progress(0.5f);
    settle();
}

} // namespace
