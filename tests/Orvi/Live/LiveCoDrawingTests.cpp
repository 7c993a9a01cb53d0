#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Canvas/DraftComposite.h"
#include "Orvi/Live/LinksCanvasSession.h"
#include "Orvi/Live/LiveInviteCenter.h"
#include "Orvi/Live/LiveInviteJoinModel.h"
#include "Orvi/Live/LiveInviteRepository.h"
#include "Orvi/Live/LiveNoteService.h"
#include "Orvi/Live/LiveStack.h"
#include "Orvi/Services/LoopbackMessaging.h"
#include "Orvi/Services/PushEvent.h"
#include "Orvi/Store/FileStore.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"
#include "OrviPlatform/Push/PushChannel.h"
#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Two people, each on a device of their own with the app's live stack over the development backend,
// its own key, folders, links and push channel, drawing on one note over real webrtcbin links on
// 127.0.0.1. The second comes in through the first one's invitation, pushed by the backend's relay.
namespace orvi {
namespace {

using testing::StillPaths;

using testing::collect;
using testing::TestDevServer;

constexpr int patience = 30000;

std::string publicKeyOf(DeviceIdentityKey& key) {
    const auto der = key.publicKeyDER();
    EXPECT_TRUE(der.has_value());
    const auto bytes = der.value_or(IdentityKeySource::Bytes{});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
        .toBase64()
        .toStdString();
}

// One operation a device drew, kept so that its own picture can be told beside what the others see.
using Drawn = std::variant<LiveStrokeOperation, LiveStickerOperation>;

// One person's device: enrolled with the very key its links sign with; its pushes reach its invite
// centre as the push router hands them on.
struct Side {
    QTemporaryDir folder;
    FileStore files{folder.filePath("durable").toStdString(), folder.filePath("cache").toStdString()};
    std::shared_ptr<DeviceIdentityKey> key =
        std::make_shared<DeviceIdentityKey>(std::make_shared<InMemoryKeyStore>());
    TestDevServer::Device device;
    std::shared_ptr<APIClient> api;
    std::shared_ptr<LiveInviteSignaling> invites;
    std::shared_ptr<LiveStack> stack;
    std::shared_ptr<LiveInviteCenter> centre;
    std::unique_ptr<LinksCanvasSession> canvas;
    std::shared_ptr<testing::Collected<SessionCanvas>> seen;
    std::unique_ptr<PushChannel> pushes;
    std::vector<Drawn> drawn;

    Side(TestDevServer& server, const std::string& name)
        : device(server.enroll(name, name, publicKeyOf(*key))), api(server.client(device)),
          invites(std::make_shared<LiveInviteRepository>(*api)) {
        EXPECT_TRUE(files.prepareRoots());
        LiveStack::Inputs inputs;
        inputs.me = {.deviceId = device.deviceId, .userId = device.userId};
        inputs.api = api;
        inputs.key = key;
        inputs.invites = invites;
        inputs.transports = std::make_shared<WebRTCTransports>(true);
        inputs.files = &files;
        inputs.network = std::make_unique<StillPaths>();
        // Drawing for a moment is enough to ask the other person in.
        inputs.timing.inviteAfterDrawing = 200;
        stack = LiveStack::make(std::move(inputs));
        const LinksAccess access = LiveStack::access(stack);
        // The system shows the pushes' alerts: the centre raises none of its own.
        centre = LiveInviteCenter::make(
            {}, [access] { return access; }, LiveInviteCenter::systemClock());
        canvas = std::make_unique<LinksCanvasSession>(access.links, access.executor, nullptr, nullptr);
        seen = collect(canvas->canvasUpdates());
        listen(server, "dev-" + name);
    }
    ~Side() {
        pushes.reset();
        canvas.reset();
        centre.reset();
        stack.reset();
        QCoreApplication::processEvents();
    }

    // The relay's channel for this device, its pushes routed as the router does the live ones.
    void listen(TestDevServer& server, const std::string& token) {
        const auto registered = server.sendAs(device, "PUT", "api/v1/devices/me/fcm-token",
                                              R"({"fcmToken":")" + token + R"(","pushPlatform":"APPLE"})");
        ASSERT_EQ(registered.status, 204) << registered.body;
        QUrl relay(QString::fromStdString(server.server().apiBase()) + "api/v1/push/channel");
        relay.setScheme("ws");
        QNetworkRequest request(relay);
        request.setRawHeader(LoopbackMessaging::tokenHeader, QByteArray::fromStdString(token));
        pushes = std::make_unique<PushChannel>(request);
        QObject::connect(pushes.get(), &PushChannel::received,
                         [this](const QString& id, const QJsonObject& info) {
                             route(info);
                             pushes->acknowledge(id);
                         });
        pushes->start();
    }
    void route(const QJsonObject& userInfo) {
        const std::optional<PushEvent> event = PushEvent::from(userInfo);
        if (!event) {
            return;
        }
        if (const auto* invite = event->as<PushEvent::LiveInvite>()) {
            centre->receive(invite->invite, true, LiveRules::nowMillis());
        } else if (const auto* answer = event->as<PushEvent::LiveAnswer>()) {
            centre->answerAvailable(answer->inviteId);
        } else if (const auto* cancel = event->as<PushEvent::LiveInviteCancel>()) {
            centre->forget(cancel->inviteId);
        }
    }

    size_t provenPeers() const {
        const LinksAccess access = LiveStack::access(stack);
        std::function<Task<size_t>(LiveLinks&)> count = [](LiveLinks& links) -> Task<size_t> {
            co_return links.currentDiagnostics().provenPeers.size();
        };
        return QCoro::waitFor(access.run(std::move(count)));
    }

    void draw(LiveStrokeOperation operation) {
        canvas->send(operation);
        drawn.emplace_back(std::move(operation));
    }
    void place(const Sticker& sticker) {
        canvas->placeSticker(sticker);
        drawn.emplace_back(LiveStickerOperation(LivePlacement{.stickerId = sticker.stickerID,
                                                              .imageId = sticker.imageID,
                                                              .center = sticker.center,
                                                              .width = sticker.width,
                                                              .rotationDegrees = sticker.rotationDegrees,
                                                              .aspectRatio = sticker.aspectRatio,
                                                              .text = sticker.text}));
    }

    // The finished marks this device shows: what the others drew as it received them, and its own.
    std::vector<Mark> shownMarks() const {
        SessionCanvas shown = seen->values.empty() ? SessionCanvas() : seen->values.back();
        const PeerIdentity me{device.userId, device.deviceId};
        for (const Drawn& operation : drawn) {
            std::visit(
                [&](const auto& drawnOperation) { shown = shown.applying(drawnOperation, me, std::nullopt); },
                operation);
        }
        return shown.completedMarks();
    }
    std::vector<uint8_t> picture() const {
        const std::vector<Mark> marks = shownMarks();
        return renderDraftComposite(CanvasBackground::blank(), marks, {}, nullptr)
            .value_or(std::vector<uint8_t>{});
    }
};

std::vector<std::string> idsOf(const std::vector<Mark>& marks) {
    std::vector<std::string> ids;
    for (const Mark& mark : marks) {
        ids.push_back(mark.id());
    }
    std::ranges::sort(ids);
    return ids;
}

LiveStrokeOperation::Begin begin(const std::string& strokeId, uint32_t colour, float y) {
    return {.strokeId = strokeId,
            .colorARGB = colour,
            .width = 0.02F,
            .points = {{0.2F, y, 0.5F, 0}, {0.5F, y + 0.1F, 0.5F, 16}}};
}

TEST(LiveCoDrawing, AnInvitedPersonJoinsThroughThePushAndBothCanvasesEndAlikeTurnByTurn) {
    TestDevServer server;
    Side ada(server, "ada");
    Side bo(server, "bo");
    const std::string conversation = server.befriend(ada.device, bo.device);
    LiveNoteService notes(*ada.api);
    const auto note = QCoro::waitFor(notes.start(conversation, 0xFFFFFFFFu));
    ASSERT_TRUE(note);

    // Ada draws alone; a moment later her links ask Bo in, and the relay pushes the invitation.
    ada.canvas->join(conversation, note->noteId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ada.canvas->roomID().has_value(); }, patience));
    ada.canvas->send(begin("warm-up", 0xFF000000, 0.1F));
    ada.canvas->send(LiveStrokeOperation::Cancel{"warm-up"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bo.centre->inbox().pending().empty(); }, patience));
    const PendingLiveInvite invite = bo.centre->inbox().pending().front();
    EXPECT_EQ(invite.noteId, note->noteId);
    EXPECT_EQ(invite.fromUserId, ada.device.userId);

    // Bo opens it, as the join screen does, and then the note it names.
    LiveInviteJoinModel join(invite.inviteId, std::make_shared<LiveInviteJoinWork>(
                                                  LiveStack::access(bo.stack), bo.invites, bo.centre));
    QCoro::waitFor(join.start());
    const auto* ready = join.state().as<LiveInviteJoinModel::State::Ready>();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->note, note->noteId);
    EXPECT_TRUE(bo.centre->inbox().pending().empty());
    bo.canvas->join(ready->conversation, ready->note);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ada.provenPeers() == 1 && bo.provenPeers() == 1; }, patience));

    // Turn by turn, each mark settled on both before the next.
    const auto settled = [&](const std::vector<std::string>& ids) {
        return QTest::qWaitFor(
            [&] { return idsOf(ada.shownMarks()) == ids && idsOf(bo.shownMarks()) == ids; }, patience);
    };
    ada.draw(begin("ada-1", 0xFF203040, 0.3F));
    ada.draw(LiveStrokeOperation::Points{"ada-1", {{0.7F, 0.5F, 0.5F, 32}}});
    ada.draw(LiveStrokeOperation::End{"ada-1"});
    ASSERT_TRUE(settled({"ada-1"}));
    EXPECT_EQ(ada.picture(), bo.picture());

    bo.draw(begin("bo-1", 0xFFE04020, 0.6F));
    bo.draw(LiveStrokeOperation::End{"bo-1"});
    ASSERT_TRUE(settled({"ada-1", "bo-1"}));
    EXPECT_EQ(ada.picture(), bo.picture());

    const auto text = Sticker::make(
        "bo-text", bo.device.userId, bo.device.deviceId, "", {0.5F, 0.8F}, 0.4F, 12, 3,
        WrittenText("hello", RevisionWire::TextFont::classic, 0xFF102030, {}), std::nullopt, std::nullopt);
    ASSERT_TRUE(text);
    bo.place(*text);
    ASSERT_TRUE(settled({"ada-1", "bo-1", "bo-text"}));
    EXPECT_EQ(ada.picture(), bo.picture());

    // Undone: the stroke goes from both.
    ada.draw(LiveStrokeOperation::Cancel{"ada-1"});
    ASSERT_TRUE(settled({"bo-1", "bo-text"}));
    const std::vector<uint8_t> last = ada.picture();
    EXPECT_EQ(last, bo.picture());
    EXPECT_FALSE(last.empty());
    const auto received = bo.seen->values.back().completed();
    EXPECT_TRUE(received.empty()) << "Ada's only stroke was taken back";
    ASSERT_FALSE(ada.seen->values.empty());
    ASSERT_EQ(ada.seen->values.back().completed().size(), 1U);
    EXPECT_EQ(ada.seen->values.back().completed().front().authorUserID, bo.device.userId);
}

} // namespace
} // namespace orvi
