#include "Orvi/API/Bodies/CommentBodies.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <iostream>

#include <unistd.h>

using namespace orvi;
using namespace orvi::testing;
namespace fs = std::filesystem;

namespace {

// Only catches a probe that hangs. Each wait also ends as soon as the probe does, so a healthy run
// never waits for it; on a loaded machine a probe may take many seconds of wall time for the second
// or two of work its start and a revision's rendering need.
constexpr int hangMillis = 300000;

// Where the probe process is ended: just before one of its own steps, or while the backend holds
// one of its requests (after the rules named first have let their requests through).
struct KillPoint {
    const char* name;
    const char* stopBefore = nullptr;
    std::vector<std::string> faults = {};
    int pictures = 1;
    size_t revisions = 1;
};

// Test listings, and so the test names CTest discovers, show a case by its name, not by its bytes.
void PrintTo(const KillPoint& value, std::ostream* out) {
    *out << value.name;
}

std::string hold(const std::string& method, const std::string& path, const char* phase = "BEFORE") {
    return R"({"method":")" + method + R"(","path":")" + path + R"(","phase":")" + phase +
           R"(","action":"HOLD"})";
}

std::string letThrough(const std::string& method, const std::string& path) {
    return R"({"method":")" + method + R"(","path":")" + path +
           R"(","action":"DELAY","delayMilliseconds":0})";
}

// The sending services in a process of their own, over a store and file areas the test seeds.
class OutboxProbeTest : public NotesTest {
  protected:
    fs::path probeFolder(const std::string& name) { return root() / ("probe-" + name); }

    // The note cached as the app would hold it, its draft holding the marks to send (strokes and
    // pictures in the stickers area) and a live comment that the send will capture.
    std::vector<Mark> seed(const fs::path& folder, const Note& note, int pictures) {
        const FileStore probeFiles(folder / "durable", folder / "disposable");
        std::vector<Mark> marks{stroke("s1"), stroke("s2", 0.6f)};
        for (int i = 0; i < pictures; ++i) {
            const auto id = "p" + std::to_string(i);
            EXPECT_TRUE(
                probeFiles.write(solidPNG(8, 8), "picture-" + id + ".png", FileStore::Area::stickers));
            marks.push_back(Mark::image(*Sticker::make(id, alice.userId, alice.deviceId, "picture-" + id,
                                                       {0.5f, 0.5f, {}, {}}, 0.1f, 0, 1, std::nullopt,
                                                       std::nullopt, std::nullopt)));
        }
        auto opened = Storage::open(folder / "Store" / "Orvi.sqlite", OrviModel::versions());
        EXPECT_TRUE(opened);
        auto& store = **opened;
        EXPECT_TRUE(await(store.storeNote(note, wallMillis())));
        const DrawingDraft draft(CanvasBackground::colour(0xFFFFFFFF), {}, marks, {}, std::nullopt,
                                 std::nullopt, {}, {});
        EXPECT_TRUE(await(store.saveDraft({note.noteId, *DraftEnvelope::encode(draft), wallMillis()})));
        EXPECT_TRUE(await(store.composeComment({.noteId = note.noteId,
                                                .commentId = "said-while-drawing",
                                                .authorUserId = alice.userId,
                                                .authorDeviceId = alice.deviceId,
                                                .body = "look",
                                                .clientCreatedAt = wallMillis(),
                                                .state = CommentState::live},
                                               true, wallMillis())));
        return marks;
    }

    QStringList probeArguments(const fs::path& folder, const Note& note) {
        auto& devServer = server.server();
        return {QString::fromStdString("api=" + devServer.apiBase()),
                QString::fromStdString("host=" + devServer.settings().inviteHost),
                QString::fromStdString("ca=" + devServer.authorityFile().string()),
                QString::fromStdString("token=" + alice.token),
                QString::fromStdString("user=" + alice.userId),
                QString::fromStdString("device=" + alice.deviceId),
                QString::fromStdString("folder=" + folder.string()),
                QString::fromStdString("note=" + note.noteId.rawValue)};
    }

    // Runs until the process ends, serving the backend meanwhile; its exit code, or -1 when killed.
    int finish(QProcess& process) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, hangMillis));
        std::cout << process.readAllStandardOutput().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void start(QProcess& process, QStringList arguments, const char* stopBefore = nullptr) {
        auto environment = QProcessEnvironment::systemEnvironment();
        if (stopBefore) {
            environment.insert("ORVI_PROBE_STOP", stopBefore);
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(ORVI_OUTBOX_PROBE, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    std::vector<std::string> markIds(const std::vector<Mark>& marks) {
        std::vector<std::string> ids;
        for (const auto& mark : marks) {
            ids.push_back(mark.id());
        }
        return ids;
    }
    size_t serverComments(const Note& note) {
        return server
            .sendAs(alice, "GET",
                    "api/v1/conversations/" + conversationId.rawValue + "/notes/" + note.noteId.rawValue +
                        "/comments")
            .as<api::CommentPageDTO>()
            .comments.size();
    }
    std::vector<std::string> serverMarkIds(const Note& note) {
        auto content = await(notes->content(note.noteId, std::nullopt));
        EXPECT_TRUE(content);
        return markIds(content ? content->drawing.marks : std::vector<Mark>{});
    }
};

class OutboxKillTest : public OutboxProbeTest, public ::testing::WithParamInterface<KillPoint> {};

} // namespace

TEST_P(OutboxKillTest, AProbeKilledMidSendAndStartedAgainSendsEveryMarkExactlyOnce) {
    const auto& point = GetParam();
    const auto note = newNote();
    const auto folder = probeFolder(std::to_string(std::hash<std::string>{}(point.name)));
    const auto marks = seed(folder, note, point.pictures);

    std::string heldRule;
    for (const auto& fault : point.faults) {
        heldRule = server.addFault(fault);
    }
    QProcess first;
    start(first, probeArguments(folder, note), point.stopBefore);
    if (!point.faults.empty()) {
        // The probe reaching the held request, or ending without it (a failure shown at once). Each
        // look at the rule is a request the server in this process serves on the thread that serves
        // the probe too, so it looks a few times a second rather than at every turn of the loop.
        QElapsedTimer sinceLook;
        sinceLook.start();
        bool reached = false;
        const bool settled = QTest::qWaitFor(
            [&] {
                if (sinceLook.hasExpired(200)) {
                    reached = hits(heldRule) >= 1;
                    sinceLook.restart();
                }
                return reached || first.state() == QProcess::NotRunning;
            },
            hangMillis);
        ASSERT_TRUE(settled && (reached || hits(heldRule) >= 1))
            << point.name << ": the probe " << (settled ? "ended" : "hung")
            << " before the held request; its output:\n"
            << first.readAllStandardOutput().toStdString();
        first.kill();
    }
    EXPECT_EQ(finish(first), -1) << point.name;
    // Held requests go on once released, as a request already on the wire would.
    clearFaults();
    QTest::qWait(100);
    const auto revisionsAtKill = serverRevisions(note.noteId);

    QProcess again;
    start(again, probeArguments(folder, note));
    EXPECT_EQ(finish(again), 0) << point.name;

    auto opened = Storage::open(folder / "Store" / "Orvi.sqlite", OrviModel::versions());
    ASSERT_TRUE(opened);
    auto& store = **opened;
    const auto rowsLeft = await(store.pendingRevisions()).value().size();
    std::cout << "[kill] " << point.name << ": server revisions at the kill " << revisionsAtKill
              << ", after the restart " << serverRevisions(note.noteId) << ", rows left " << rowsLeft
              << std::endl;
    EXPECT_EQ(rowsLeft, 0u);
    EXPECT_EQ(serverRevisions(note.noteId), point.revisions);
    EXPECT_EQ(serverMarkIds(note), markIds(marks));
    EXPECT_EQ(serverComments(note), 1u);
    std::vector<CommentState> saved{CommentState::saved};
    EXPECT_EQ(await(store.comments(note.noteId, std::move(saved))).value().size(), 1u);
    const auto draft = await(store.draft(note.noteId)).value();
    EXPECT_TRUE(!draft || DraftEnvelope::decode(draft->payload)->pending().empty());
    const auto staged = folder / "disposable" / "uploads";
    EXPECT_TRUE(!fs::exists(staged) || fs::is_empty(staged));
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, OutboxKillTest,
    ::testing::Values(KillPoint{.name = "before the enqueue", .stopBefore = "enqueue"},
                      KillPoint{.name = "queued, before the drain", .stopBefore = "drain"},
                      KillPoint{.name = "reading the note", .faults = {hold("GET", "/api/v1/notes/*")}},
                      KillPoint{.name = "authorising the uploads",
                                .faults = {hold("POST", "/api/v1/notes/*/revisions/uploads")}},
                      KillPoint{.name = "uploading a part", .faults = {hold("PUT", "/objects/**")}},
                      KillPoint{.name = "appending", .faults = {hold("POST", "/api/v1/notes/*/revisions")}},
                      KillPoint{.name = "the append committed, its answer on the way",
                                .faults = {hold("POST", "/api/v1/notes/*/revisions", "AFTER")}},
                      KillPoint{.name = "between two batches",
                                .faults = {letThrough("POST", "/api/v1/notes/*/revisions/uploads"),
                                           hold("POST", "/api/v1/notes/*/revisions/uploads")},
                                .pictures = 33,
                                .revisions = 2}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            }
        }
        return name;
    });

TEST_F(OutboxProbeTest, AFullDiskRefusesTheEnqueueLosesNothingAndAllGoesOnceThereIsSpace) {
    const auto note = newNote();
    const auto seedFolder = probeFolder("disk-seed");
    const auto marks = seed(seedFolder, note, 1);
    const auto mounted = probeFolder("disk");
    fs::create_directories(mounted);
    // A small file system of the probe's own. Without root it lives in a mount namespace of the
    // probe's own; root mounts and unmounts it itself, since a chroot refuses new namespaces.
    const bool root = geteuid() == 0;
    const QString script =
        root ? R"(mount -t tmpfs -o size=4m tmpfs "$1" || exit 1
cp -a "$2"/. "$1"/ && target="$1" && shift 2 && "$@"
status=$?; umount "$target"; exit $status)"
             : R"(mount -t tmpfs -o size=4m tmpfs "$1" && cp -a "$2"/. "$1"/ && shift 2 && exec "$@")";
    QStringList shell{"-c",
                      script,
                      "disk",
                      QString::fromStdString(mounted.string()),
                      QString::fromStdString(seedFolder.string()),
                      ORVI_OUTBOX_PROBE};
    shell << probeArguments(mounted, note) << "mode=full-disk";
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (root) {
        probe.start("sh", shell);
    } else {
        probe.start("unshare", QStringList{"-rm", "sh"} + shell);
    }
    ASSERT_TRUE(probe.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, hangMillis));
    const auto output = probe.readAllStandardOutput().toStdString();
    std::cout << output;
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_NE(output.find("enqueue on a full disk failed"), std::string::npos);
    EXPECT_NE(output.find("after the refused enqueue: rows 0, draft marks 3"), std::string::npos);
    EXPECT_NE(output.find("after the space came back: rows 0, draft marks 0"), std::string::npos);
    EXPECT_EQ(serverRevisions(note.noteId), 1u);
    EXPECT_EQ(serverMarkIds(note), markIds(marks));
}
