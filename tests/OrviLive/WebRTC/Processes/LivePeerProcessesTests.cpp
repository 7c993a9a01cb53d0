#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "Orvi/Store/SQLite/SQLiteStatement.h"
#include "tests/OrviLive/WebRTC/LoopbackOnly.h"
#include "tests/Support/TestDevServer.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

using namespace orvi;
using orvi::testing::TestDevServer;

namespace {

// One peer process (tests/Support/LivePeerProbe.cpp) and every line it printed.
class PeerProcess {
  public:
    PeerProcess(TestDevServer& server, const QStringList& timing) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine()) {
                lines_.push_back(process_.readLine().trimmed().toStdString());
            }
        });
        const auto& settings = server.server().settings();
        process_.start(ORVI_LIVE_PEER, QStringList{"api=" + QString::fromStdString(server.server().apiBase()),
                                                   "host=" + QString::fromStdString(settings.inviteHost)} +
                                           timing);
    }
    ~PeerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            resume();
            process_.closeWriteChannel();
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished();
            }
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    void command(const std::string& line) { process_.write(QByteArray::fromStdString(line + "\n")); }
    // Ends its input, after which it ends by itself, with the server still answering; whether it
    // ended in time and with status 0. A crash or a sanitizer's report at its exit is a failure.
    bool endsCleanly() {
        process_.closeWriteChannel();
        const bool ended = QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, 30000);
        return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
    void resume() { signal(SIGCONT); }

    // The line that starts with `prefix` from line `from` on, waited for up to `seconds`; its index.
    std::optional<size_t> await(const std::string& prefix, size_t from = 0, int seconds = 30) {
        std::optional<size_t> found;
        (void)QTest::qWaitFor([&] { return (found = find(prefix, from)).has_value(); }, seconds * 1000);
        return found;
    }
    std::optional<size_t> find(const std::string& prefix, size_t from = 0) const {
        for (size_t at = from; at < lines_.size(); ++at) {
            if (lines_[at].starts_with(prefix)) {
                return at;
            }
        }
        return std::nullopt;
    }
    const std::string& line(size_t at) const { return lines_.at(at); }
    size_t size() const { return lines_.size(); }
    std::string output() const {
        std::string text;
        for (const auto& line : lines_) {
            text += line + "\n";
        }
        return text;
    }

    TestDevServer::Device device;

  private:
    QProcess process_;
    std::vector<std::string> lines_;
};

std::string shortId(const std::string& deviceId) {
    return deviceId.substr(0, 8);
}

// Two peer processes of two friends on one note, over a development server in this process.
class LivePeerProcesses : public ::testing::Test {
  protected:
    TestDevServer server;
    std::unique_ptr<PeerProcess> alice;
    std::unique_ptr<PeerProcess> bob;
    std::string conversationId;
    std::string noteId;

    // Starts both, enrols each with the key it made and lets them open the note: alice in a session of
    // her own, bob in hers.
    void start(const QStringList& timing) {
        alice = std::make_unique<PeerProcess>(server, timing);
        bob = std::make_unique<PeerProcess>(server, timing);
        for (auto [peer, name] : {std::pair{alice.get(), "alice"}, std::pair{bob.get(), "bob"}}) {
            const auto key = peer->await("key ", 0, 60);
            ASSERT_TRUE(key) << peer->output();
            peer->device = server.enroll(name, std::nullopt, peer->line(*key).substr(4));
        }
        conversationId = server.befriend(alice->device, bob->device);
        const api::CreateNoteRequestDTO note{
            .backgroundMediaId = std::nullopt, .backgroundColor = std::nullopt, .live = false};
        noteId = server
                     .sendAs(alice->device, "POST", "api/v1/conversations/" + conversationId + "/notes",
                             *api::encode(note))
                     .as<api::NoteDTO>(201)
                     .noteId;
        for (PeerProcess* peer : {alice.get(), bob.get()}) {
            peer->command("device " + peer->device.token + " " + peer->device.userId + " " +
                          peer->device.deviceId);
        }
        alice->command("join " + conversationId + " " + noteId);
        const auto session = alice->await("session ");
        ASSERT_TRUE(session) << alice->output();
        ASSERT_TRUE(alice->await("log room open")) << alice->output();
        bob->command("join " + conversationId + " " + noteId + " " + alice->line(*session).substr(8));
    }

    // Waits until each has proven the other, from line `from` of each on.
    void bothProven(std::pair<size_t, size_t> from = {0, 0}) {
        ASSERT_TRUE(alice->await("proven " + bob->device.deviceId, from.first)) << alice->output();
        ASSERT_TRUE(bob->await("proven " + alice->device.deviceId, from.second)) << bob->output();
    }

    // A stroke of each reaches the other's canvas.
    void drawTogether(const std::string& suffix) {
        alice->command("stroke a-" + suffix);
        bob->command("stroke b-" + suffix);
        EXPECT_TRUE(bob->await("stroke a-" + suffix + " from " + alice->device.deviceId)) << bob->output();
        EXPECT_TRUE(alice->await("stroke b-" + suffix + " from " + bob->device.deviceId)) << alice->output();
    }

    // Every description and candidate the server carried between them names 127.0.0.1 alone.
    void expectOnlyLoopbackSignals() {
        auto database = SQLiteConnection::open(server.dataFolder() / "orvi-devserver.sqlite",
                                               SQLiteConnection::Access::readOnly);
        ASSERT_TRUE(database);
        auto rows = database->query("SELECT payload FROM live_signals");
        ASSERT_TRUE(rows);
        size_t count = 0;
        while (rows->next().value_or(false)) {
            expectLoopbackOnly(rows->row().text(0).value_or(""));
            ++count;
        }
        EXPECT_GT(count, 0u);
    }

    // The peer whose device id comes first: it restarts and rebuilds a link itself, the other asks it to.
    std::pair<PeerProcess*, PeerProcess*> firstAndSecond() {
        return alice->device.deviceId < bob->device.deviceId ? std::pair{alice.get(), bob.get()}
                                                             : std::pair{bob.get(), alice.get()};
    }
};

// Three friends in a group, each a peer process, opening one note of the group as the canvas does.
class ThreeLivePeerProcesses : public ::testing::Test {
  protected:
    TestDevServer server;
    std::vector<std::unique_ptr<PeerProcess>> peers;
    std::string groupId;
    std::string noteId;

    // Starts the three and enrols each; the first makes the group with the other two in it, and a
    // note there.
    void start() {
        const std::vector<std::string> names{"ann", "ben", "cat"};
        for (const auto& name : names) {
            peers.push_back(std::make_unique<PeerProcess>(server, QStringList{}));
            const auto key = peers.back()->await("key ", 0, 60);
            ASSERT_TRUE(key) << peers.back()->output();
            peers.back()->device = server.enroll(name, std::nullopt, peers.back()->line(*key).substr(4));
        }
        const auto& owner = peers[0]->device;
        groupId = server
                      .sendAs(owner, "POST", "api/v1/conversations",
                              *api::encode(api::CreateGroupRequestDTO{"three"}))
                      .as<api::GroupDTO>(201)
                      .conversationId;
        for (size_t other = 1; other < peers.size(); ++other) {
            server.befriend(owner, peers[other]->device);
            const auto added =
                server.sendAs(owner, "POST", "api/v1/conversations/" + groupId + "/members",
                              *api::encode(api::UserReferenceRequestDTO{peers[other]->device.userId}));
            ASSERT_LT(added.status, 300) << added.body;
        }
        const api::CreateNoteRequestDTO note{
            .backgroundMediaId = std::nullopt, .backgroundColor = std::nullopt, .live = true};
        noteId =
            server.sendAs(owner, "POST", "api/v1/conversations/" + groupId + "/notes", *api::encode(note))
                .as<api::NoteDTO>(201)
                .noteId;
        for (const auto& peer : peers) {
            peer->command("device " + peer->device.token + " " + peer->device.userId + " " +
                          peer->device.deviceId);
        }
    }

    void open(PeerProcess& peer) { peer.command("open " + groupId + " " + noteId); }

    // Waits until `peer` has proven every other one.
    void provesTheOthers(PeerProcess& peer) {
        const auto proven = [&] {
            const auto last = lastLine(peer, "proven ");
            return std::ranges::all_of(peers, [&](const auto& other) {
                return other.get() == &peer || last.find(other->device.deviceId) != std::string::npos;
            });
        };
        EXPECT_TRUE(QTest::qWaitFor(proven, 60000)) << peer.output();
    }

    static std::string lastLine(const PeerProcess& peer, const std::string& prefix) {
        std::string last;
        for (size_t at = 0; at < peer.size(); ++at) {
            if (peer.line(at).starts_with(prefix)) {
                last = peer.line(at);
            }
        }
        return last;
    }
};

// Heartbeats in fractions of a second, so that a loss is noticed at once.
const QStringList quickHeartbeats{"heartbeat=250/1500"};

} // namespace

// Each then ends with its links up, as the app quits in the middle of a session: the pipelines and
// their threads end before the process does.
TEST_F(LivePeerProcesses, TwoPeersProveEachOtherDrawTogetherAndEndCleanly) {
    start({});
    bothProven();
    drawTogether("1");
    expectOnlyLoopbackSignals();
    for (PeerProcess* peer : {alice.get(), bob.get()}) {
        EXPECT_TRUE(peer->endsCleanly()) << peer->output();
    }
}

// A stopped process keeps its connection up: only the heartbeat notices. The restart by
// renegotiation does not bring it back, the next loss rebuilds the link, and once the process goes
// on both prove each other again over the new link.
TEST_F(LivePeerProcesses, AStoppedPeerIsRestartedThenRebuiltAndProvenAgainWhenItGoesOn) {
    start(quickHeartbeats);
    bothProven();
    const auto [watcher, stopped] = firstAndSecond();
    const std::string peer = shortId(stopped->device.deviceId);

    stopped->signal(SIGSTOP);
    const auto lost = watcher->await("log no heartbeat from " + peer);
    ASSERT_TRUE(lost) << watcher->output();
    const auto restarted = watcher->await("log restarting ICE to " + peer, *lost);
    ASSERT_TRUE(restarted) << watcher->output();
    const auto rebuilt = watcher->await("log rebuilding the link to " + peer, *restarted);
    ASSERT_TRUE(rebuilt) << watcher->output();

    const std::pair from{alice->size(), bob->size()};
    stopped->resume();
    bothProven(from);
    drawTogether("2");
    expectOnlyLoopbackSignals();
}

// A killed peer never answers: every rebuild's channel stays shut until the last is refused, and
// with nobody proven left the session ends as lost. One rebuild keeps that short, and every link,
// the first one included, keeps the engine's own time to open its channel: a shortened window also
// cut short the first link on a loaded machine.
TEST_F(LivePeerProcesses, AKilledPeerIsRebuiltUntilTheRebuildsRunOutAndTheSessionEndsAsLost) {
    start(QStringList{quickHeartbeats} << "rebuilds=1");
    bothProven();
    const auto [watcher, killed] = firstAndSecond();
    const std::string peer = shortId(killed->device.deviceId);

    killed->signal(SIGKILL);
    const auto rebuilt = watcher->await("log rebuilding the link to " + peer);
    ASSERT_TRUE(rebuilt) << watcher->output();
    const auto refused = watcher->await("log could not rebuild the link to " + peer, *rebuilt, 60);
    ASSERT_TRUE(refused) << watcher->output();
    EXPECT_TRUE(watcher->await("failure connectionLost", *rebuilt)) << watcher->output();
}

// The starter opens the live note alone and draws, which sends a cold invitation to one of the
// others; both open the note themselves instead, while the invitation waits. The starter's device id
// comes first, so its invitation's offer is the one that would stand were the two offers to cross.
// Every one links with both others at once (no link waits out its channel's time) and each one's
// line reaches the other two.
TEST_F(ThreeLivePeerProcesses, EveryPeerLinksAtOnceWithEveryOtherWhileAnInvitationWaits) {
    start();
    std::ranges::sort(peers, {}, [](const auto& peer) { return peer->device.deviceId; });
    PeerProcess& starter = *peers[0];
    open(starter);
    ASSERT_TRUE(starter.await("log room open")) << starter.output();
    starter.command("stroke alone");
    ASSERT_TRUE(starter.await("log invited ")) << starter.output();
    open(*peers[1]);
    open(*peers[2]);
    for (const auto& peer : peers) {
        provesTheOthers(*peer);
    }
    for (const auto& peer : peers) {
        EXPECT_EQ(peer->output().find(" never opened"), std::string::npos) << peer->output();
        peer->command("stroke line-" + shortId(peer->device.deviceId));
    }
    for (const auto& peer : peers) {
        for (const auto& other : peers) {
            if (other != peer) {
                EXPECT_TRUE(peer->await("stroke line-" + shortId(other->device.deviceId) + " from " +
                                        other->device.deviceId))
                    << peer->output();
            }
        }
    }
}
