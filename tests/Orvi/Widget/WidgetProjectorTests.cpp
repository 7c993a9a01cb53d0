#include "Orvi/Widget/WidgetProjector.h"
#include "tests/Orvi/Widget/FakeWidgetSources.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace orvi::testing {
namespace {

namespace fs = std::filesystem;
using Entry = WidgetProjection::Conversation;

const std::string me = "user-me";
const std::string partner = "user-partner";
const std::string friendId = "user-friend";

// The canonical identifier numbered `n`.
std::string uuid(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

Conversation direct(const std::string& id, const std::string& peer, std::string name = "") {
    return Conversation{.conversationId = EntityID<ConversationKind>(id),
                        .type = ConversationType::direct,
                        .members = {{EntityID<UserKind>(me), "Me"}, {EntityID<UserKind>(peer), "Peer"}},
                        .name = std::move(name)};
}

Note note(const std::string& id, const std::string& creator, int64_t updatedAt,
          std::optional<std::string> revision) {
    return Note{.noteId = EntityID<NoteKind>(id),
                .creatorUserId = creator,
                .currentRevisionId = std::move(revision),
                .updatedAt = updatedAt};
}

class WidgetProjectorTest : public ::testing::Test {
  protected:
    fs::path root() const { return fs::path(dir.path().toStdString()); }
    fs::path pictures() const { return folder / WidgetProjection::picturesFolder; }

    // Runs the passes asked for until the projector rests; the projection then stored for `me`.
    std::optional<WidgetProjection> settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !projector->isRunning(); }, 5000));
        return WidgetProjection::read(folder, me);
    }
    std::optional<WidgetProjection> pass() {
        projector->schedule();
        return settle();
    }
    std::optional<Entry> entry(const std::string& id) {
        const auto projection = WidgetProjection::read(folder, me);
        return projection ? projection->conversation(id) : std::nullopt;
    }
    std::vector<std::string> pictureFiles() const {
        std::vector<std::string> names;
        std::error_code missing;
        for (fs::directory_iterator each(pictures(), missing), end; !missing && each != end; ++each) {
            names.push_back(each->path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    QTemporaryDir dir;
    fs::path folder = root() / "group" / "Widget";
    std::shared_ptr<FakeWidgetSources> sources = std::make_shared<FakeWidgetSources>(root() / "composites");
    std::optional<std::string> account = me;
    int reloads = 0;
    int64_t clock = 1000;
    std::shared_ptr<WidgetProjector> projector = std::make_shared<WidgetProjector>(
        folder, [this] { return account; }, sources, [this] { ++reloads; }, [this] { return clock; });
};

// A conversation whose notes, drawers, previously shown note and recorded changes decide what shows.
struct ShownCase {
    const char* name;
    std::vector<Note> notes;
    std::map<std::string, std::set<std::string>> drawers;
    std::optional<ShownNote> before;
    std::vector<WidgetChange> changes;
    std::optional<ShownNote> expected;
};

TEST_F(WidgetProjectorTest, ChoosesTheNoteAsCollaborationAndChangesSay) {
    const std::string a = uuid(11), b = uuid(12), c = uuid(13);
    const std::vector<ShownCase> cases{
        {"the account's new note replaces its own shown note",
         {note(a, me, 10, uuid(1)), note(b, me, 5, uuid(2))},
         {},
         ShownNote{b, true},
         {{a, true, true, false}},
         ShownNote{a, true}},
        {"adding to an own note keeps a note someone else drew on",
         {note(a, me, 10, uuid(1)), note(b, friendId, 5, uuid(2))},
         {},
         ShownNote{b, false},
         {{a, false, true, false}},
         ShownNote{b, false}},
        {"adding to a note someone else drew on moves there",
         {note(a, me, 5, uuid(1)), note(b, friendId, 10, uuid(2))},
         {{a, {me, friendId}}},
         ShownNote{b, false},
         {{a, false, true, true}},
         ShownNote{a, false}},
        {"the partner's change moves there",
         {note(a, partner, 5, uuid(1)), note(b, partner, 10, uuid(2))},
         {},
         ShownNote{b, false},
         {{a, false, false, false}},
         ShownNote{a, false}},
        {"own notes are never shown beside a collaborative one",
         {note(a, me, 20, uuid(1)), note(b, friendId, 10, uuid(2))},
         {},
         std::nullopt,
         {{a, true, true, false}},
         ShownNote{b, false}},
        {"a newer drawing by someone else, though no change was heard of it, is shown",
         {note(a, friendId, 5, uuid(1)), note(b, friendId, 10, uuid(2)), note(c, me, 20, uuid(3))},
         {},
         ShownNote{a, false},
         {},
         ShownNote{b, false}},
        {"a shown note that is no candidate gives way to the latest",
         {note(a, friendId, 5, uuid(1)), note(b, friendId, 10, uuid(2)), note(c, friendId, 30, std::nullopt)},
         {},
         ShownNote{c, false},
         {},
         ShownNote{b, false}},
        {"on equal update times the earlier note wins",
         {note(a, friendId, 10, uuid(1)), note(b, friendId, 10, uuid(2))},
         {},
         std::nullopt,
         {},
         ShownNote{a, false}},
        {"the recorded collaborative flag is not believed",
         {note(a, me, 10, uuid(1)), note(b, me, 5, uuid(2))},
         {},
         ShownNote{b, true},
         {{a, false, true, true}},
         ShownNote{b, true}},
        {"a conversation without drawings shows nothing",
         {note(a, friendId, 10, std::nullopt)},
         {},
         ShownNote{a, false},
         {},
         std::nullopt},
    };
    const std::string id = uuid(100);
    sources->list = {direct(id, friendId)};
    for (const ShownCase& each : cases) {
        SCOPED_TRACE(each.name);
        sources->notesOf[id] = each.notes;
        sources->drawers = each.drawers;
        Entry previous{.id = id, .title = "Peer", .shown = each.before};
        ASSERT_TRUE((WidgetProjection{me, {previous}, "key"}.write(folder)));
        for (const WidgetChange& change : each.changes) {
            projector->record(change, id);
        }
        const auto projection = pass();
        ASSERT_TRUE(projection);
        EXPECT_EQ(projection->conversation(id)->shown, each.expected);
    }
}

TEST_F(WidgetProjectorTest, NamesSortsAndKindsConversations) {
    Conversation group{.conversationId = EntityID<ConversationKind>(uuid(1)),
                       .type = ConversationType::group,
                       .members = {{EntityID<UserKind>(me), "Me"}, {EntityID<UserKind>(partner), "Pat"}},
                       .name = "Crew"};
    Conversation blank = direct(uuid(2), friendId, " \t ");
    Conversation nameless{
        .conversationId = EntityID<ConversationKind>(uuid(3)), .type = ConversationType::group, .name = "  "};
    sources->partner = partner;
    sources->list = {
        direct(uuid(4), friendId, "anna"), group, blank, nameless, direct(uuid(5), partner, "Zoe"),
        direct(uuid(6), friendId, "Bob")};
    const auto projection = pass();
    ASSERT_TRUE(projection);
    std::vector<std::pair<std::string, Entry::Kind>> shown;
    for (const Entry& each : projection->conversations) {
        shown.emplace_back(each.title, each.kind);
    }
    using K = Entry::Kind;
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, Entry::Kind>>{{"Zoe", K::partner},
                                                                       {"anna", K::friend_},
                                                                       {"Bob", K::friend_},
                                                                       {"Crew", K::group},
                                                                       {"Me, Peer", K::friend_},
                                                                       {"Unnamed conversation", K::group}}));
    EXPECT_EQ(projection->accountId, me);
    ASSERT_TRUE(projection->linkKey);
    EXPECT_EQ(projection->linkKey->size(), 64u);
    EXPECT_EQ(reloads, 1);

    // Without a known partner every direct conversation is a friend's; the key is carried forward.
    sources->partner.reset();
    const auto again = pass();
    EXPECT_EQ(again->linkKey, projection->linkKey);
    EXPECT_EQ(again->conversation(uuid(5))->kind, K::friend_);
}

TEST_F(WidgetProjectorTest, AnInaccessibleConversationIsGoneWithoutReadingNotes) {
    Conversation lost = direct(uuid(1), friendId, "Lost");
    lost.inaccessible = true;
    lost.streak = Streak(Streak::Active{3, 5000, true});
    sources->list = {lost};
    sources->notesOf[uuid(1)] = {note(uuid(2), friendId, 1, uuid(3))};
    const auto gone = pass()->conversation(uuid(1));
    EXPECT_EQ(gone->problem, Entry::Problem::gone);
    EXPECT_FALSE(gone->shown);
    EXPECT_EQ(gone->streak, lost.streak);
    EXPECT_EQ(gone->updatedAt, clock);
    EXPECT_EQ(sources->pictureReads, 0);
}

TEST_F(WidgetProjectorTest, CopiesReusesAndPrunesPictures) {
    const std::string id = uuid(1);
    sources->list = {direct(id, friendId)};
    sources->notesOf[id] = {note(uuid(2), friendId, 10, uuid(3))};
    std::ofstream(root() / "stale") << "x";
    fs::create_directories(pictures());
    std::ofstream(pictures() / ("." + id + "-" + uuid(3) + ".partial")) << "left over";
    std::ofstream(pictures() / "someone-else") << "old";

    const std::string first = id + "-" + uuid(3);
    auto shown = pass()->conversation(id);
    EXPECT_EQ(shown->picture, first);
    EXPECT_EQ(shown->pictureVersion, 1000);
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{first});
    // The projection names friends and holds the link key, the copies are their drawings: the
    // person's alone, whatever the process's defaults.
    for (const auto& [made, mode] : std::vector<std::pair<fs::path, fs::perms>>{
             {folder, fs::perms::owner_all},
             {folder / WidgetProjection::fileName, fs::perms::owner_read | fs::perms::owner_write},
             {pictures(), fs::perms::owner_all},
             {pictures() / first, fs::perms::owner_read | fs::perms::owner_write}}) {
        EXPECT_EQ(fs::status(made).permissions(), mode) << made;
    }

    // The same picture name with its file in place is not copied again.
    clock = 2000;
    shown = pass()->conversation(id);
    EXPECT_EQ(shown->pictureVersion, 1000);
    EXPECT_EQ(sources->pictureReads, 1);

    // A vanished file is copied anew.
    fs::remove(pictures() / first);
    clock = 3000;
    EXPECT_EQ(pass()->conversation(id)->pictureVersion, 3000);

    // A new revision of the shown note gets a name of its own; the old file goes after the write.
    sources->notesOf[id] = {note(uuid(2), friendId, 20, uuid(4))};
    clock = 4000;
    shown = pass()->conversation(id);
    EXPECT_EQ(shown->picture, id + "-" + uuid(4));
    EXPECT_EQ(shown->pictureVersion, 4000);
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{id + "-" + uuid(4)});
}

TEST_F(WidgetProjectorTest, APictureThatCannotBeHadKeepsThePreviousOne) {
    const std::string id = uuid(1);
    sources->list = {direct(id, friendId)};
    sources->notesOf[id] = {note(uuid(2), friendId, 10, uuid(3))};
    const auto before = pass()->conversation(id);

    // A newer note whose picture is offline: the widget keeps showing what it showed.
    sources->notesOf[id].push_back(note(uuid(5), friendId, 20, uuid(6)));
    sources->missingPictures = {uuid(6)};
    clock = 2000;
    projector->record({uuid(5), true, false, false}, id);
    const auto offline = pass()->conversation(id);
    EXPECT_EQ(offline->problem, Entry::Problem::offline);
    EXPECT_EQ(offline->shown, before->shown);
    EXPECT_EQ(offline->picture, before->picture);
    EXPECT_EQ(offline->pictureVersion, before->pictureVersion);
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{*before->picture});

    // A copy that fails (a folder stands where the partial file goes): unavailable, the previous
    // entry kept.
    sources->missingPictures.clear();
    fs::create_directories(pictures() / ("." + id + "-" + uuid(6) + ".partial") / "in the way");
    projector->record({uuid(5), true, false, false}, id);
    const auto unwritable = pass()->conversation(id);
    EXPECT_EQ(unwritable->problem, Entry::Problem::unavailable);
    EXPECT_EQ(unwritable->shown, before->shown);
    EXPECT_EQ(unwritable->picture, before->picture);
}

TEST_F(WidgetProjectorTest, IdentifiersThatCouldLeaveThePicturesFolderGetNoPicture) {
    const std::string good = uuid(1);
    sources->list = {direct("../../escape", friendId, "Escape"), direct(good, friendId, "Fine"),
                     direct(uuid(7), friendId, "Slash")};
    sources->notesOf["../../escape"] = {note(uuid(2), friendId, 10, uuid(3))};
    sources->notesOf[good] = {note(uuid(4), friendId, 10, uuid(5))};
    sources->notesOf[uuid(7)] = {note(uuid(8), friendId, 10, "../x/y")};
    const auto projection = pass();
    ASSERT_TRUE(projection);
    for (const std::string& id : {std::string("../../escape"), uuid(7)}) {
        const auto refused = projection->conversation(id);
        EXPECT_EQ(refused->problem, Entry::Problem::unavailable) << id;
        EXPECT_FALSE(refused->picture) << id;
    }
    EXPECT_EQ(projection->conversation(good)->picture, good + "-" + uuid(5));
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{good + "-" + uuid(5)});
    EXPECT_FALSE(fs::exists(root() / "group" / ("escape-" + uuid(3))));
}

TEST_F(WidgetProjectorTest, ChangesDuringAPassMakeExactlyOneMore) {
    const std::string id = uuid(1);
    sources->list = {direct(id, friendId)};
    for (int n = 0; n < 10; ++n) {
        sources->notesOf[id].push_back(note(uuid(20 + n), friendId, 100 - n, uuid(40 + n)));
    }
    sources->gate = std::make_shared<Latch>();
    projector->schedule();
    ASSERT_TRUE(QTest::qWaitFor([this] { return sources->passes == 1; }, 5000));
    // The last of the ten, in recording order, is the one the widget follows.
    for (int n = 9; n >= 0; --n) {
        projector->record({uuid(20 + n), false, false, false}, id);
    }
    projector->record({uuid(99), false, false, false}, "not-listed");
    sources->gate->open();
    const auto projection = settle();
    EXPECT_EQ(sources->passes, 2);
    EXPECT_EQ(projection->conversation(id)->shown->noteId, uuid(20));
    EXPECT_EQ(reloads, 2);
}

TEST_F(WidgetProjectorTest, ClosingDuringAPassLeavesNothingAndReopeningWritesAgain) {
    const std::string id = uuid(1);
    sources->list = {direct(id, friendId)};
    sources->notesOf[id] = {note(uuid(2), friendId, 10, uuid(3))};
    ASSERT_TRUE(pass());
    EXPECT_TRUE(projector->linkKey());

    sources->gate = std::make_shared<Latch>();
    projector->schedule();
    ASSERT_TRUE(QTest::qWaitFor([this] { return sources->passes == 2; }, 5000));
    projector->close();
    EXPECT_EQ(projector->closedFor(), me);
    EXPECT_FALSE(projector->linkKey());
    EXPECT_EQ(reloads, 2);
    // Changes recorded while closed are dropped.
    projector->record({uuid(2), false, false, false}, id);
    sources->gate->open();
    EXPECT_FALSE(settle());
    EXPECT_FALSE(fs::exists(folder / WidgetProjection::fileName));
    EXPECT_FALSE(fs::exists(pictures()));
    EXPECT_EQ(reloads, 2);

    // Reopened while a cancelled pass still runs, the projector still writes.
    sources->gate = std::make_shared<Latch>();
    projector->reopen();
    ASSERT_TRUE(QTest::qWaitFor([this] { return sources->passes == 3; }, 5000));
    projector->close();
    projector->reopen();
    sources->gate->open();
    EXPECT_TRUE(settle());
    EXPECT_TRUE(projector->linkKey());
}

TEST_F(WidgetProjectorTest, AProjectorThatGoesDuringAPassWritesNothing) {
    const std::string id = uuid(1);
    sources->list = {direct(id, friendId)};
    sources->notesOf[id] = {note(uuid(2), friendId, 10, uuid(3))};
    sources->gate = std::make_shared<Latch>();
    projector->schedule();
    ASSERT_TRUE(QTest::qWaitFor([this] { return sources->passes == 1; }, 5000));
    // The pass reads on while the projector's going waits for it.
    QTimer::singleShot(0, [gate = sources->gate] { gate->open(); });
    projector.reset();
    EXPECT_FALSE(fs::exists(folder / WidgetProjection::fileName));
    EXPECT_EQ(reloads, 0);
}

TEST_F(WidgetProjectorTest, APassForAnotherAccountWritesNothing) {
    sources->list = {direct(uuid(1), friendId)};
    sources->gate = std::make_shared<Latch>();
    projector->schedule();
    ASSERT_TRUE(QTest::qWaitFor([this] { return sources->passes == 1; }, 5000));
    account = "someone-else";
    sources->gate->open();
    settle();
    EXPECT_FALSE(fs::exists(folder / WidgetProjection::fileName));
    EXPECT_EQ(reloads, 0);

    // Without an account no pass starts its work.
    account.reset();
    sources->gate.reset();
    pass();
    EXPECT_EQ(sources->passes, 1);
    EXPECT_FALSE(projector->linkKey());
}

TEST_F(WidgetProjectorTest, AnotherAccountsProjectionIsIgnoredAndItsPicturesPruned) {
    const std::string id = uuid(1);
    Entry theirs{
        .id = id, .title = "Theirs", .shown = ShownNote{uuid(9), false}, .picture = id + "-" + uuid(8)};
    ASSERT_TRUE((WidgetProjection{"previous-account", {theirs}, "old-key"}.write(folder)));
    fs::create_directories(pictures());
    std::ofstream(pictures() / *theirs.picture) << "theirs";
    sources->list = {direct(id, friendId)};
    const auto projection = pass();
    ASSERT_TRUE(projection);
    EXPECT_NE(projection->linkKey, "old-key");
    EXPECT_FALSE(projection->conversation(id)->shown);
    EXPECT_TRUE(pictureFiles().empty());
}

TEST_F(WidgetProjectorTest, AProjectionThatCannotBeWrittenIsNeitherPrunedNorReloaded) {
    sources->list = {direct(uuid(1), friendId)};
    fs::create_directories(folder / WidgetProjection::fileName / "blocker");
    fs::create_directories(pictures());
    std::ofstream(pictures() / "unnamed") << "stays";
    pass();
    EXPECT_EQ(pictureFiles(), std::vector<std::string>{"unnamed"});
    EXPECT_EQ(reloads, 0);
}

TEST(WidgetProjectorWithoutFolder, NeverWritesAndStillReloadsOnClose) {
    auto sources = std::make_shared<FakeWidgetSources>(fs::temp_directory_path() / "orvi-widget-unused");
    int reloads = 0;
    auto projector = std::make_shared<WidgetProjector>(
        std::nullopt, [] { return std::optional<std::string>(me); }, sources, [&reloads] { ++reloads; },
        [] { return int64_t(1); });
    projector->record({uuid(1), true, true, false}, uuid(2));
    EXPECT_FALSE(projector->isRunning());
    QTest::qWait(20);
    EXPECT_EQ(sources->passes, 0);
    projector->close();
    EXPECT_EQ(projector->closedFor(), me);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(projector->linkKey());
}

} // namespace
} // namespace orvi::testing
