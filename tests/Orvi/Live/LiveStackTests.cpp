#include "Orvi/Live/LiveStack.h"

#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Live/UnavailableSignaling.h"
#include "Orvi/Store/FileStore.h"
#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/OrviLive/Support/FakeTransport.h"
#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/Support/PeerFrames.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <filesystem>

namespace orvi {
namespace {

using testing::StillPaths;

using testing::collect;
using testing::run;
using Event = LiveLinks::UsageEvent;

TEST(UnavailableSignaling, RequestsFailAsOfflineAndARoomClosesAsExpiredAtOnce) {
    UnavailableSignaling signaling;
    const LiveSignalingError offline{LiveSignalingError::Offline{}};
    EXPECT_EQ(run(signaling.createSession("c", std::nullopt)).error(), offline);
    EXPECT_EQ(run(signaling.sync("s", 0)).error(), offline);
    EXPECT_EQ(run(signaling.iceConfiguration("s")).error(), offline);
    EXPECT_FALSE(signaling.sendInRoom("s", "d", SignalType::offer, "v=0"));
    auto room = collect(signaling.roomEvents("s"));
    ASSERT_TRUE(room->end());
    EXPECT_THAT(room->values, ::testing::ElementsAre(RoomEvent{RoomEvent::Closed{4410}}));
}

struct RecordingUsage : UsageStatistics {
    void increment(std::string_view key, int64_t amount) override { counted.emplace_back(key, amount); }
    void record(UsageHistogram, int64_t) override {}
    void gauge(std::string_view, int64_t) override {}
    std::vector<std::pair<std::string, int64_t>> counted;
};

TEST(LiveUsage, EachEventOfTheLinksIsOneCounterChange) {
    const std::vector<std::pair<Event, std::pair<std::string, int64_t>>> cases = {
        {{Event::Path{false}}, {"live_link_direct", 1}},   {{Event::Path{true}}, {"live_link_turn", 1}},
        {{Event::ConnectedFor{42}}, {"live_seconds", 42}}, {{Event::SessionStarted{}}, {"live_sessions", 1}},
        {{Event::PeerProved{}}, {"live_peers", 1}},        {{Event::Failed{}}, {"live_link_failed", 1}},
    };
    for (const auto& [event, change] : cases) {
        RecordingUsage usage;
        recordLiveUsage(usage, event);
        EXPECT_THAT(usage.counted, ::testing::ElementsAre(change));
    }
}

std::vector<uint8_t> pngPicture() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// A proven peer on a fake transport sends its pictures under names of its choosing into the real
// engine of a stack: only a valid picture name is stored, in the stickers' folder and nowhere else.
TEST(LiveStackPictures, APeersPictureIsKeptOnlyUnderAValidPictureName) {
    QTemporaryDir folder;
    const FileStore files(folder.filePath("durable").toStdString(), folder.filePath("cache").toStdString());
    ASSERT_TRUE(files.prepareRoots());
    LiveStack::Inputs inputs;
    inputs.me = {.deviceId = "device-a", .userId = "user-a"};
    inputs.key = std::make_shared<DeviceIdentityKey>(std::make_shared<InMemoryKeyStore>());
    inputs.transports = std::make_shared<FakeTransportFactory>();
    inputs.files = &files;
    inputs.network = std::make_unique<StillPaths>();
    // Filled on the executor; it outlives the stack, whose end stops that executor.
    std::vector<std::shared_ptr<Job>> receiving;
    const auto stack = LiveStack::make(std::move(inputs));
    const LinksAccess access = LiveStack::access(stack);

    const std::vector<uint8_t> picture = pngPicture();
    const std::vector<std::string> names{"../x", "a/b", "..", "peer-picture-1"};
    access.post([&, executor = access.executor](LiveLinks& links) {
        LiveLinksTesting::openSession(
            links, LiveSession{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"},
            "room");
        LiveLinksTesting::addLink(links,
                                  {.userId = "user-b", .deviceId = "device-b", .identityPublicKey = ""},
                                  std::make_shared<FakeTransport>(), true, LiveProtocol::version);
        uint64_t sequence = 0;
        for (const auto& name : names) {
            for (const auto& chunk : StickerCodec::chunks(name, picture)) {
                auto payload = *StickerCodec::encode(chunk, {}).payloadAs<LiveWire::StickerImageChunk>();
                receiving.push_back(Job::start(
                    executor,
                    links.receiveFrame(peerFrame("b", std::move(payload), LiveProtocol::version, ++sequence),
                                       LiveLinksTesting::link(links, "device-b"))));
            }
        }
    });
    StoredCanvasPictures pictures(files);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QCoro::waitFor(pictures.pngData("peer-picture-1")).has_value(); }, 10000));
    // The hostile names came first: by now they were refused. The roots' own tags aside, nothing else
    // was written.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path().toStdString())) {
        if (entry.is_regular_file() && entry.path().filename() != "CACHEDIR.TAG") {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1U) << ::testing::PrintToString(kept);
    EXPECT_EQ(kept.front().parent_path(), files.directory(FileStore::Area::stickers));
}

} // namespace
} // namespace orvi
