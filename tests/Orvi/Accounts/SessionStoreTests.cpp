#include "Orvi/Accounts/SessionStore.h"
#include "tests/Orvi/Accounts/AccountUsers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace orvi {
namespace {

namespace fs = std::filesystem;
using Snapshot = SessionStore::Snapshot;

using accountUsers::ada;
using accountUsers::bea;
const Enrollment adaHere{"uid-ada", ada, "device-1"};

SessionState enrolledAs(const std::string& user) {
    return SessionState::Enrolled{EntityID<AccountKind>(user)};
}

class SessionStoreTest : public ::testing::Test {
  protected:
    FileStore files(FileSystem fileSystem = FileSystem::standard()) const {
        const fs::path base = temporary.path().toStdString();
        return FileStore(base / "data", base / "cache", std::move(fileSystem));
    }
    fs::path sessionFile() const { return files().directory(FileStore::Area::account) / "session.json"; }
    void writeFile(const std::string& text) const {
        fs::create_directories(sessionFile().parent_path());
        std::ofstream(sessionFile()) << text;
    }
    std::string fileText() const {
        std::ifstream in(sessionFile());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every state `store` delivers to one watcher, once the queued deliveries have run.
    std::vector<SessionState>& watch(SessionStore& store) {
        auto& states = heard.emplace_back();
        store.stateUpdates(&context, [&states](const SessionState& state) { states.push_back(state); }, {});
        return states;
    }
    static void deliver() { QCoreApplication::processEvents(); }

    QTemporaryDir temporary;
    QObject context;
    std::deque<std::vector<SessionState>> heard;
};

TEST_F(SessionStoreTest, TheFileDecidesTheFirstStateAndABadFileIsTheEmptySnapshot) {
    const std::string enrolled = R"({"enrollment":{"providerUID":"uid-ada","userID":")" + ada +
                                 R"(","deviceID":"device-1"},"needsReauthentication":false})";
    std::string upper = enrolled;
    upper.replace(upper.find(ada), ada.size(), QString::fromStdString(ada).toUpper().toStdString());
    const struct {
        std::optional<std::string> file;
        SessionState state;
    } cases[] = {
        {std::nullopt, SessionState::SignedOut{}},
        {enrolled, enrolledAs(ada)},
        {upper, SessionState::SignedOut{}},
        {R"({"enrollment":{"providerUID":"uid-ada","userID":")" + ada + R"(","deviceID":"d"},"needsReauthentication":true})",
         SessionState::SignedOut{}},
        {R"({"enrollment":{"providerUID":"uid-ada","userID":")" + ada + R"("}})", SessionState::SignedOut{}},
        {"not json", SessionState::SignedOut{}},
    };
    for (const auto& example : cases) {
        fs::remove(sessionFile());
        if (example.file) {
            writeFile(*example.file);
        }
        SessionStore store(files());
        const auto& states = watch(store);
        deliver();
        EXPECT_EQ(states, std::vector{example.state}) << example.file.value_or("no file");
    }
}

TEST_F(SessionStoreTest, DecodingTakesNullAsAbsentAndNeedsTheReauthenticationFlag) {
    EXPECT_EQ(SessionStore::decode(R"({"installationID":null,"enrollment":null,"needsReauthentication":false})"),
              Snapshot{});
    EXPECT_EQ(SessionStore::decode(R"({"installationID":"i"})"), std::nullopt);
    EXPECT_EQ(SessionStore::decode(R"({"installationID":7,"needsReauthentication":false})"), std::nullopt);
    const Snapshot full{"device-1", adaHere, true};
    EXPECT_EQ(SessionStore::decode(SessionStore::encode(full)), full);
    EXPECT_EQ(SessionStore::encode(Snapshot{}), R"({"needsReauthentication":false})");
}

TEST_F(SessionStoreTest, OnlyChangesOfMeaningAreBroadcastAndOnlyChangesAreWritten) {
    SessionStore store(files());
    const auto& first = watch(store);
    store.mutate([](SessionStore::Change& change) { change.setInstallationID("install-1"); }).value();
    EXPECT_EQ(SessionStore::decode(fileText())->installationID, "install-1");
    fs::remove(sessionFile());
    store.mutate([](SessionStore::Change& change) { change.setInstallationID("install-1"); }).value();
    EXPECT_FALSE(fs::exists(sessionFile())) << "an equal snapshot is not written again";

    store.mutate([](SessionStore::Change& change) { change.enroll(adaHere); }).value();
    const auto& second = watch(store);
    const uint64_t older = store.generation() - 1;
    store.mutate([&](SessionStore::Change& change) { change.requireReauthentication(older); }).value();
    EXPECT_FALSE(store.snapshot().needsReauthentication) << "an older generation marks nothing";
    deliver();
    EXPECT_EQ(first, (std::vector<SessionState>{SessionState::SignedOut{}, enrolledAs(ada)}));
    EXPECT_EQ(second, std::vector{enrolledAs(ada)});
    EXPECT_EQ(store.snapshot().installationID, "device-1");
}

TEST_F(SessionStoreTest, TheGenerationMovesWithTheIdentity) {
    SessionStore store(files());
    const auto step = [&](const std::function<void(SessionStore::Change&)>& change) {
        const uint64_t before = store.generation();
        store.mutate(change).value();
        return store.generation() - before;
    };
    EXPECT_EQ(step([](SessionStore::Change& change) { change.setInstallationID("i"); }), 0u);
    EXPECT_EQ(step([](SessionStore::Change& change) { change.enroll(adaHere); }), 1u);
    EXPECT_EQ(step([](SessionStore::Change& change) { change.enroll({"uid-ada", ada, "device-2"}); }), 0u);
    EXPECT_EQ(step([](SessionStore::Change& change) { change.enroll({"uid-ada", bea, "device-2"}); }), 1u);

    const auto& states = watch(store);
    const uint64_t current = store.generation();
    store.mutate([&](SessionStore::Change& change) { change.requireReauthentication(current); }).value();
    EXPECT_TRUE(store.snapshot().needsReauthentication);
    EXPECT_TRUE(store.hasEnrollment());
    EXPECT_EQ(step([](SessionStore::Change& change) { change.enroll({"uid-ada", bea, "device-2"}); }), 0u);
    EXPECT_FALSE(store.snapshot().needsReauthentication);

    EXPECT_EQ(step([](SessionStore::Change& change) { change.clear(); }), 1u);
    EXPECT_EQ(fileText(), R"({"needsReauthentication":false})");
    fs::remove(sessionFile());
    const uint64_t beforeForget = store.generation();
    store.forget().value();
    EXPECT_EQ(store.generation(), beforeForget + 1) << "forgetting an empty session still moves on";
    EXPECT_FALSE(fs::exists(sessionFile()));
    store.advanceGeneration();
    EXPECT_EQ(store.generation(), beforeForget + 2);
    deliver();
    EXPECT_EQ(states, (std::vector<SessionState>{enrolledAs(bea), SessionState::SignedOut{}, enrolledAs(bea),
                                                 SessionState::SignedOut{}}));
}

TEST_F(SessionStoreTest, AFailedWriteKeepsTheSnapshotTheFileAndTheGeneration) {
    SessionStore ready(files());
    ready.mutate([](SessionStore::Change& change) { change.enroll(adaHere); }).value();
    const std::string before = fileText();

    SessionStore store(files({[](std::string_view, const fs::path&, const fs::path&)
                                  -> std::expected<void, std::error_code> {
        return std::unexpected(std::make_error_code(std::errc::io_error));
    }}));
    const auto& states = watch(store);
    const uint64_t generation = store.generation();
    const auto failed = store.forget();
    ASSERT_FALSE(failed);
    EXPECT_EQ(store.generation(), generation);
    EXPECT_EQ(store.snapshot().enrollment, adaHere);
    EXPECT_EQ(fileText(), before);
    deliver();
    EXPECT_EQ(states, std::vector{enrolledAs(ada)});
}

TEST_F(SessionStoreTest, AWatcherWhoseContextIsGoneHearsNothingMore) {
    SessionStore store(files());
    std::vector<SessionState> heardByGone;
    {
        QObject gone;
        store.stateUpdates(&gone, [&](const SessionState& state) { heardByGone.push_back(state); }, {});
    }
    store.mutate([](SessionStore::Change& change) { change.enroll(adaHere); }).value();
    deliver();
    EXPECT_TRUE(heardByGone.empty());
}

} // namespace
} // namespace orvi
