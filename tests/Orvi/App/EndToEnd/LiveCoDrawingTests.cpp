#include "Orvi/API/AppEnvironment.h"
#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/EnrollmentService.h"
#include "Orvi/Accounts/EnrollmentTransport.h"
#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Accounts/LocalDataReset.h"
#include "Orvi/Accounts/SessionAuthorizer.h"
#include "Orvi/Accounts/SignOut.h"
#include "Orvi/Accounts/VerificationEmailSender.h"
#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Domain/Route.h"
#include "Orvi/Live/LinksCanvasSession.h"
#include "Orvi/Live/LiveInviteCenter.h"
#include "Orvi/Live/LiveInviteJoinModel.h"
#include "Orvi/Live/LiveInviteJoinWork.h"
#include "Orvi/Live/LiveInviteRepository.h"
#include "Orvi/Live/LiveNoteHold.h"
#include "Orvi/Live/LiveNoteService.h"
#include "Orvi/Live/LiveStack.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Notes/NoteContributions.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/LoopbackMessaging.h"
#include "Orvi/Services/PushEvent.h"
#include "Orvi/Services/PushRouter.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Store/SettingsFile.h"
#include "Orvi/Store/Storage.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"
#include "OrviPlatform/Push/PushChannel.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"
#include "tests/Orvi/Live/LiveTesting.h"
#include "tests/Support/IdentityEmulator.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestKeyring.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Two people drawing one note together, each on a device of their own as the app puts it together:
// signed in at the identity emulator and enrolled with a key in a keyring item of its own, a store,
// folders, notes, outbox and comments of its own, the app's live stack over the development backend
// and real webrtcbin links on 127.0.0.1, and a canvas drawn by the app's surface. The second person
// comes in through the first one's invitation, pushed by the backend's relay; a second device of
// theirs joins the drawing later, cold.
namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::MemoryUserStore;
using testing::TestDevServer;

// Long enough for a loaded machine to bring up links; every wait ends as soon as its event comes.
constexpr int coDrawingPatience = 30000;
constexpr char coDrawingPassword[] = "correct horse battery";

template <class Task> auto awaited(Task&& task) {
    return QCoro::waitFor(std::forward<Task>(task));
}

int64_t coDrawingWallClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A PNG of one colour with a transparent corner, for a picture sticker whose bytes must travel.
std::vector<uint8_t> stickerPicture() {
    constexpr int side = 48;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool corner = x < 12 && y < 12;
            rgba.insert(rgba.end(), {uint8_t(0x30), uint8_t(0x90), uint8_t(0xD0), uint8_t(corner ? 0 : 255)});
        }
    }
    return PNGEncoder::encode(rgba, side, side).value_or(std::vector<uint8_t>{});
}

const std::string& authorOf(const Mark& mark) {
    static const std::string none;
    if (const auto* stroke = mark.ink()) {
        return stroke->authorUserID;
    }
    if (const auto* sticker = mark.image()) {
        return sticker->authorUserID;
    }
    if (const auto* fill = mark.fill()) {
        return fill->authorUserID;
    }
    if (const auto* edit = mark.restyle()) {
        return edit->authorUserID;
    }
    return none;
}

std::set<std::string> markIDs(const std::vector<Mark>& marks) {
    std::set<std::string> ids;
    for (const Mark& mark : marks) {
        ids.insert(mark.id());
    }
    return ids;
}

// One device as the app assembles it, signed up (or in) at the emulator and enrolled at the server.
class Device {
  public:
    Device(TestDevServer& server, const IdentityEmulator& emulator, const std::string& keyItem,
           const std::string& email, const std::string& name, bool signUp)
        : files_(base() / "durable", base() / "disposable") {
        EXPECT_TRUE(files_.prepareRoots());
        auto opened = Storage::open(base() / "Store" / "Orvi.sqlite", OrviModel::versions());
        EXPECT_TRUE(opened);
        storage_ = std::move(*opened);
        const QUrl apiBase(QString::fromStdString(server.server().apiBase()));
        session_ = std::make_shared<SessionStore>(files_);
        provider_ = std::make_shared<FirebaseAccountProvider>(
            emulator.settings(), std::make_shared<MemoryUserStore>(),
            std::make_shared<VerificationEmailSender>(apiBase));
        if (signUp) {
            EXPECT_TRUE(awaited(provider_->createAccount(email, coDrawingPassword, name)));
            EXPECT_TRUE(emulator.openVerificationLink(email));
        } else {
            EXPECT_TRUE(awaited(provider_->signIn(email, coDrawingPassword)));
        }
        key_ = std::make_shared<DeviceIdentityKey>(
            std::make_shared<KeychainKeyStore>(KeychainKeyStore::productionService, keyItem));
        auto environment =
            AppEnvironment::make(AppEnvironmentID::local, apiBase, server.server().settings().inviteHost);
        EXPECT_TRUE(environment);
        api_ = std::make_shared<APIClient>(*environment,
                                           std::make_shared<SessionAuthorizer>(provider_, session_));
        EnrollmentService enrollment(provider_, std::make_shared<APIEnrollmentTransport>(api_), key_,
                                     session_, std::make_shared<StoredDataReset>(storage_, files_),
                                     "Linux x86_64");
        EXPECT_TRUE(awaited(enrollment.enroll(true)));
        const auto enrolled = session_->snapshot().enrollment;
        EXPECT_TRUE(enrolled);
        if (enrolled) {
            me_ = {.subject = enrolled->providerUID,
                   .token = awaited(provider_->idToken(false, {})).value_or(""),
                   .userId = enrolled->userID,
                   .deviceId = enrolled->deviceID};
        }

        transfers_ = TestDevServer::storageOf(server.server().authorityFile(), folder_.filePath("transfers"));
        media_ = std::make_unique<MediaRepository>(context(), *transfers_, MediaCache(files_));
        comments_ = std::make_shared<NoteCommentStore>(context(), [] {});
        notes_ = std::make_shared<NoteRepository>(context(), *media_, files_, comments_.get());
        publisher_ = std::make_unique<RevisionPublisher>(context(), *media_, files_, *notes_);
        outbox_ = std::make_unique<Outbox>(*storage_, *notes_, *publisher_, Outbox::Clock{}, comments_.get());
        drafts_ = std::make_shared<StoredCanvasDrafts>(*storage_, files_);
        pictures_ = std::make_shared<StoredCanvasPictures>(files_);
        poster_ = std::make_shared<NewNotePosting>(
            *notes_, *outbox_, *publisher_, *drafts_, pictures_.get(),
            Preferences(std::make_shared<SettingsFile>(base() / "defaults.json")), nullptr);
        contributions_ =
            std::make_shared<NoteContributions>(*notes_, *outbox_, *publisher_, pictures_.get(), nullptr);
        conversations_ = std::make_shared<ConversationRepository>(context());
        invites_ = std::make_shared<LiveInviteRepository>(*api_, MainThreadScope(tasks_));
        liveNotes_ = std::make_shared<LiveNoteService>(*api_);

        // The stack as the container builds it, with only loopback candidates and a still network.
        LiveStack::Inputs inputs;
        inputs.me = {.deviceId = me_.deviceId, .userId = me_.userId};
        inputs.api = api_;
        inputs.key = key_;
        inputs.invites = invites_;
        inputs.transports = std::make_shared<WebRTCTransports>(true);
        inputs.notes = notes_;
        inputs.files = &files_;
        inputs.network = std::make_unique<testing::StillPaths>();
        // Drawing for a moment is enough to ask the other person in.
        inputs.timing.inviteAfterDrawing = 200;
        stack_ = LiveStack::make(std::move(inputs));
        const LinksAccess access = LiveStack::access(stack_);
        // The system shows the pushes' alerts: the centre raises none of its own.
        centre_ = LiveInviteCenter::make(
            {}, [access] { return access; }, LiveInviteCenter::systemClock());
    }

    ~Device() {
        closeCanvas();
        // The session ends while this thread still runs its event loop, as the container ends it:
        // closing the links' peer connections may need this thread.
        std::function<Task<bool>(LiveLinks&)> end = [](LiveLinks& links) -> Task<bool> {
            links.endSession();
            co_return true;
        };
        awaited(LiveStack::access(stack_).run(std::move(end)));
        pushes_.reset();
        centre_.reset();
        // Gone with its pipelines before the store and the folders, and before the program ends.
        LiveStack::release(std::move(stack_));
        // Picture and store work left on the shared pool ends, with its continuations, before the
        // store and the folders go.
        do {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        } while (QThreadPool::globalInstance()->activeThreadCount() > 0);
    }

    const TestDevServer::Device& me() const { return me_; }
    CanvasModel& model() const { return *model_; }
    NoteRepository& notes() const { return *notes_; }
    Outbox& outbox() const { return *outbox_; }
    Storage& storage() const { return *storage_; }
    const std::shared_ptr<LiveInviteCenter>& centre() const { return centre_; }
    // What the join screen answers an invitation with.
    std::shared_ptr<LiveInviteJoinWork> joinWork() const {
        return std::make_shared<LiveInviteJoinWork>(LiveStack::access(stack_), invites_, centre_);
    }

    // Reads the conversation list, where the canvas finds the participants' names.
    void refreshConversations() { EXPECT_TRUE(awaited(conversations_->refresh())); }

    // The relay's channel for this device, its live pushes handed on as the push router does.
    void listen(TestDevServer& server, const std::string& token) {
        const auto registered = server.sendAs(me_, "PUT", "api/v1/devices/me/fcm-token",
                                              R"({"fcmToken":")" + token + R"(","pushPlatform":"APPLE"})");
        ASSERT_EQ(registered.status, 204) << registered.body;
        QUrl relay(QString::fromStdString(server.server().apiBase()) + "api/v1/push/channel");
        relay.setScheme("ws");
        QNetworkRequest request(relay);
        request.setRawHeader(LoopbackMessaging::tokenHeader, QByteArray::fromStdString(token));
        request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + me_.token));
        request.setRawHeader("X-Device-Id", QByteArray::fromStdString(me_.deviceId));
        pushes_ = std::make_unique<PushChannel>(request);
        QObject::connect(pushes_.get(), &PushChannel::received,
                         [this](const QString& id, const QJsonObject& info) {
                             route(info);
                             pushes_->acknowledge(id);
                         });
        pushes_->start();
    }

    // The canvas screen's model and surface, following the note's room as a shown screen does;
    // without `live`, a canvas of a run whose links never reach the others.
    void openCanvas(CanvasTarget target, std::optional<NewNoteStart> start, bool live = true) {
        const LinksAccess access = LiveStack::access(stack_);
        CanvasModel::Services services;
        services.drafts = drafts_;
        services.poster = poster_;
        services.contributions = contributions_;
        services.pictureStore = pictures_;
        services.comments = comments_;
        if (live) {
            services.live =
                std::make_shared<LinksCanvasSession>(access, pictures_, [conversations = conversations_] {
                    return conversations->cachedConversations();
                });
        }
        if (const auto* conversation = target.conversation()) {
            services.freshNote = LiveNoteHold::make(liveNotes_, *conversation, cancellableSleep);
        }
        model_ = std::make_unique<CanvasModel>(CanvasAuthor{me_.userId, me_.deviceId}, std::move(target),
                                               std::move(start), std::move(services));
        awaited(model_->opening().open());
        model_->live().followLive();
        view_ = std::make_unique<DrawingCanvasUIView>(model_.get());
        view_->resize(300, 400);
        view_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    void closeCanvas() {
        if (model_) {
            model_->live().stopLive();
        }
        view_.reset();
        model_.reset();
        QCoreApplication::processEvents();
    }

    // What a failed wait tells of the canvas.
    std::string state() const {
        return "(loaded " + std::to_string(model_->document().loaded()) + ", open failed " +
               std::to_string(model_->opening().openFailed()) + ", live note " +
               model_->live().liveNoteID().value_or("none").rawValue + ", following " +
               std::to_string(model_->live().followingLive()) + ", participants " +
               std::to_string(model_->live().participants().size()) + ", remote " +
               std::to_string(model_->live().remoteMarksToShow().items().size()) + ", in progress " +
               std::to_string(model_->live().remote().inProgress().size()) + ")";
    }
    // Whether the canvas has joined its note's live room.
    bool inRoom() const {
        const auto& live = model_->setup().services().live;
        return model_->live().liveNoteID() && live && live->roomID();
    }
    size_t provenPeers() const {
        const LinksAccess access = LiveStack::access(stack_);
        std::function<Task<size_t>(LiveLinks&)> count = [](LiveLinks& links) -> Task<size_t> {
            co_return links.currentDiagnostics().provenPeers.size();
        };
        return awaited(access.run(std::move(count)));
    }

    // What the canvas shows, finished: every mark's id, and whether each of their pictures is decoded.
    std::set<std::string> shownIDs() const { return markIDs(model_->hand().displayMarks()); }
    bool picturesDecoded() const {
        for (const Mark& mark : model_->hand().displayMarks()) {
            const Sticker* sticker = mark.image();
            if (sticker && sticker->hasImage() && !model_->images().pictures().contains(sticker->imageID)) {
                return false;
            }
        }
        return model_->live().remote().inProgress().empty();
    }
    bool shows(const std::set<std::string>& ids) const { return shownIDs() == ids && picturesDecoded(); }

    // The canvas as the surface composes it, in its raw rows; kept as a PNG under `name`.
    std::vector<uint8_t> picture(const std::string& name) const {
        view_->update();
        (void)view_->grab();
        const PixelSurface* frame = view_->frame();
        if (!frame) {
            return {};
        }
        const QString folder = QDir::current().filePath("live-co-drawing");
        QDir().mkpath(folder);
        frame->writePNG(QDir(folder).filePath(QString::fromStdString(name + ".png")).toStdString());
        const auto bytes = frame->bytes();
        return {bytes.begin(), bytes.end()};
    }

    // A stroke of the pen through the corners, a point every 16 ms, eight points a side.
    void drawPath(const std::vector<std::pair<float, float>>& corners) {
        model_->tools().selectTool(DrawingTool::pen);
        model_->handleInput(
            {CanvasInputEvent::begin({corners.front().first, corners.front().second, std::nullopt, 0})});
        int64_t time = 0;
        for (size_t corner = 1; corner < corners.size(); ++corner) {
            const auto [fromX, fromY] = corners[corner - 1];
            const auto [toX, toY] = corners[corner];
            constexpr int steps = 8;
            for (int step = 1; step <= steps; ++step) {
                const float t = static_cast<float>(step) / steps;
                time += 16;
                model_->handleInput({CanvasInputEvent::extend(
                    {{fromX + (toX - fromX) * t, fromY + (toY - fromY) * t, std::nullopt, time}})});
            }
        }
        model_->handleInput({CanvasInputEvent::end()});
    }
    // The newest of the user's own marks.
    std::optional<Mark> lastOwn() const {
        std::optional<Mark> last;
        for (const Mark& mark : model_->document().draft().pending()) {
            if (authorOf(mark) == me_.userId) {
                last = mark;
            }
        }
        return last;
    }
    std::string lastOwnMark() const {
        const auto last = lastOwn();
        return last ? last->id() : std::string();
    }

  private:
    std::filesystem::path base() const { return folder_.path().toStdString(); }
    ReadContext context() {
        return {*api_, *storage_, [] { return uint64_t(1); }, [] { return coDrawingWallClock(); }};
    }
    void route(const QJsonObject& userInfo) {
        const std::optional<PushEvent> event = PushEvent::from(userInfo);
        if (!event) {
            return;
        }
        if (const auto* note = event->as<PushEvent::Note>()) {
            // As the app's push work does first: the conversation's notes, into the store.
            tasks_.start(notes_->refreshNotes(note->conversationId));
        } else if (const auto* invite = event->as<PushEvent::LiveInvite>()) {
            centre_->receive(invite->invite, true, LiveRules::nowMillis());
        } else if (const auto* answer = event->as<PushEvent::LiveAnswer>()) {
            centre_->answerAvailable(answer->inviteId);
        } else if (const auto* cancel = event->as<PushEvent::LiveInviteCancel>()) {
            centre_->forget(cancel->inviteId);
        }
    }

    QTemporaryDir folder_;
    FileStore files_;
    std::shared_ptr<Storage> storage_;
    std::shared_ptr<SessionStore> session_;
    std::shared_ptr<FirebaseAccountProvider> provider_;
    std::shared_ptr<DeviceIdentityKey> key_;
    std::shared_ptr<APIClient> api_;
    TestDevServer::Device me_;
    std::unique_ptr<StorageTransport> transfers_;
    std::unique_ptr<MediaRepository> media_;
    std::shared_ptr<NoteCommentStore> comments_;
    std::shared_ptr<NoteRepository> notes_;
    std::unique_ptr<RevisionPublisher> publisher_;
    std::unique_ptr<Outbox> outbox_;
    std::shared_ptr<StoredCanvasDrafts> drafts_;
    std::shared_ptr<StoredCanvasPictures> pictures_;
    std::shared_ptr<NewNotePosting> poster_;
    std::shared_ptr<NoteContributions> contributions_;
    std::shared_ptr<ConversationRepository> conversations_;
    std::shared_ptr<LiveInviteRepository> invites_;
    std::shared_ptr<LiveNoteService> liveNotes_;
    std::shared_ptr<LiveStack> stack_;
    std::shared_ptr<LiveInviteCenter> centre_;
    std::unique_ptr<PushChannel> pushes_;
    std::unique_ptr<CanvasModel> model_;
    std::unique_ptr<DrawingCanvasUIView> view_;
    // The invitation requests and the pushes' refreshes.
    TaskScope tasks_;
};

// Ada and Bo on one development server, friends in a conversation both have read, Bo's pushes heard.
struct Friends {
    explicit Friends(const IdentityEmulator& emulator)
        : server(emulator.settings().emulatorHost),
          ada(server, emulator, "device-identity-ada", IdentityEmulator::uniqueEmail("ada"), "Ada", true),
          bo(server, emulator, "device-identity-bo", boEmail, "Bo", true),
          conversation(server.befriend(ada.me(), bo.me())) {
        ada.refreshConversations();
        bo.refreshConversations();
        bo.listen(server, "dev-bo");
    }
    // Ada starts a note on white paper, which the server soon holds live, and draws a line; a
    // moment later her links ask Bo in. The note's id, or none if any of that did not come.
    std::string adaDrawsANewNoteLive() {
        ada.openCanvas(CanvasTarget::conversation(EntityID<ConversationKind>(conversation)),
                       NewNoteStart::Paper{0xFFFFFFFF});
        if (!QTest::qWaitFor([&] { return ada.inRoom(); }, coDrawingPatience)) {
            return {};
        }
        const std::string note = ada.model().live().liveNoteID().value_or("");
        ada.drawPath({{0.1F, 0.15F}, {0.45F, 0.2F}});
        const bool invited =
            QTest::qWaitFor([&] { return !bo.centre()->inbox().pending().empty(); }, coDrawingPatience);
        return invited ? note : std::string();
    }
    testing::TestKeyring keyring;
    const std::string boEmail = IdentityEmulator::uniqueEmail("bo");
    TestDevServer server;
    Device ada;
    Device bo;
    const std::string conversation;
};

TEST(LiveCoDrawing, TwoPeopleAndALateDeviceDrawOneNoteAlikeOverWebRTCAndItsPostHoldsEachMarkOnceByItsDrawer) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    Friends friends(*emulator);
    ASSERT_TRUE(friends.keyring.ready());
    auto& [keyring, boEmail, server, ada, bo, conversation] = friends;
    ASSERT_FALSE(ada.me().userId.empty());
    ASSERT_FALSE(bo.me().userId.empty());
    ASSERT_FALSE(conversation.empty());

    const std::string note = friends.adaDrawsANewNoteLive();
    ASSERT_FALSE(note.empty()) << ada.state();
    const std::string adaLine = ada.lastOwnMark();
    ASSERT_FALSE(adaLine.empty());
    const PendingLiveInvite invite = bo.centre()->inbox().pending().front();
    EXPECT_EQ(invite.noteId, note);
    EXPECT_EQ(invite.fromUserId, ada.me().userId);

    // Bo opens the invitation on the join screen's model, and then the note it names.
    LiveInviteJoinModel join(EntityID<LiveInviteKind>(invite.inviteId), bo.joinWork());
    awaited(join.start());
    const auto* ready = join.state().as<LiveInviteJoinModel::State::Ready>();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->note, note);
    EXPECT_TRUE(bo.centre()->inbox().pending().empty());
    bo.openCanvas(CanvasTarget::note(EntityID<NoteKind>(ready->note)), std::nullopt);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ada.provenPeers() == 1 && bo.provenPeers() == 1; }, coDrawingPatience));

    // Turn by turn, each mark settled on both, pictures decoded, before the pictures are compared.
    std::set<std::string> expected{adaLine};
    int turn = 0;
    const auto settled = [&](const std::vector<const Device*>& devices) -> ::testing::AssertionResult {
        if (QTest::qWaitFor(
                [&] {
                    return std::ranges::all_of(devices,
                                               [&](const Device* device) { return device->shows(expected); });
                },
                coDrawingPatience)) {
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected);
        for (const Device* device : devices) {
            failure << "; shown " << ::testing::PrintToString(device->shownIDs()) << " " << device->state()
                    << (device->picturesDecoded() ? "" : " (not all decoded or some in progress)");
        }
        return failure;
    };
    const auto alike = [&](const std::string& step) {
        ++turn;
        const std::string name = std::to_string(turn) + "-" + step;
        const std::vector<uint8_t> seen = ada.picture(name + "-ada");
        EXPECT_FALSE(seen.empty()) << step;
        EXPECT_TRUE(seen == bo.picture(name + "-bo")) << "the canvases differ after " << step;
    };
    ASSERT_TRUE(settled({&ada, &bo})) << "Bo came in and got Ada's line";
    alike("newcomer");

    bo.drawPath({{0.55F, 0.15F}, {0.9F, 0.2F}});
    const std::string boLine = bo.lastOwnMark();
    expected.insert(boLine);
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("stroke");

    // A picture sticker: its bytes go with it to Bo, who stores and draws them.
    ada.model().images().chooseImageTool(false);
    awaited(ada.model().images().importPicture(stickerPicture()));
    ASSERT_TRUE(ada.model().hand().activeSticker());
    const std::string sticker = ada.model().hand().activeSticker()->stickerID;
    ada.model().hand().commitHeld();
    ada.model().hand().dropHeld();
    // Out of the picture tool, which outlines the pictures it could pick up again.
    ada.model().images().leavePictureTool();
    expected.insert(sticker);
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("sticker");

    // Bo draws a box and fills it.
    bo.drawPath({{0.1F, 0.7F}, {0.4F, 0.7F}, {0.4F, 0.9F}, {0.1F, 0.9F}, {0.1F, 0.7F}});
    const std::string box = bo.lastOwnMark();
    expected.insert(box);
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("box");
    bo.model().tools().chooseInk(0xFFFFB040);
    bo.model().tools().selectTool(DrawingTool::fill);
    bo.model().fills().fill({0.25F, 0.8F, std::nullopt, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bo.model().fills().filling(); }, coDrawingPatience));
    const std::string fill = bo.lastOwnMark();
    ASSERT_TRUE(bo.lastOwn()->fill()) << "the tap filled the box";
    expected.insert(fill);
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("fill");

    // Ada restyles her line: the recoloured stroke reaches Bo.
    ada.model().tools().chooseInk(0xFF20A040);
    ada.model().tools().selectTool(DrawingTool::fill);
    const auto adaColourOnBo = [&] {
        for (const Mark& mark : bo.model().hand().displayMarks()) {
            if (mark.id() == adaLine && mark.ink()) {
                return mark.ink()->colorARGB;
            }
        }
        return uint32_t(0);
    };
    const uint32_t before = adaColourOnBo();
    ada.model().fills().fill({0.275F, 0.175F, std::nullopt, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ada.model().fills().filling(); }, coDrawingPatience));
    ASSERT_TRUE(QTest::qWaitFor([&] { return adaColourOnBo() != before; }, coDrawingPatience));
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("restyle");

    // Bo writes a word, and then takes it back.
    bo.model().text().chooseWriteTool();
    bo.model().text().startTextBox({0.5F, 0.6F, std::nullopt, 0});
    bo.model().text().setWritingText("hello");
    bo.model().text().finishWriting();
    bo.model().hand().dropHeld();
    bo.model().text().leaveTextTool();
    const std::string text = bo.lastOwnMark();
    ASSERT_TRUE(bo.lastOwn()->image()) << "the words became a sticker";
    expected.insert(text);
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("text");
    bo.model().undo();
    expected.erase(text);
    ASSERT_TRUE(settled({&ada, &bo}));
    alike("undo");

    // A live comment of Ada's reaches Bo's thread under the note.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ada.model().comments().canComment(); }, coDrawingPatience));
    ada.model().comments().setCommentDraft("look at this");
    ada.model().comments().sendComment();
    const auto boHasComment = [&] {
        const auto thread = awaited(bo.storage().commentThread(EntityID<NoteKind>(note)))
                                .value_or(std::vector<NoteComment>{});
        return std::ranges::any_of(thread, [&](const NoteComment& comment) {
            return comment.body == "look at this" && comment.authorUserId == ada.me().userId;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(boHasComment, coDrawingPatience));

    // Bo's second device opens the note cold, after all of this was drawn, and gets all of it.
    Device second(server, *emulator, "device-identity-bo-2", boEmail, "Bo", false);
    ASSERT_EQ(second.me().userId, bo.me().userId);
    ASSERT_NE(second.me().deviceId, bo.me().deviceId);
    second.refreshConversations();
    second.openCanvas(CanvasTarget::note(EntityID<NoteKind>(note)), std::nullopt);
    ASSERT_TRUE(settled({&ada, &bo, &second})) << "the late device got the whole drawing";
    const std::string coldJoin = std::to_string(++turn) + "-cold-join";
    EXPECT_TRUE(second.picture(coldJoin + "-second") == ada.picture(coldJoin + "-ada"))
        << "the late device draws what the others do";

    // Ada posts: the others seal the note, show her name and keep no unsaved work.
    const auto posted = awaited(ada.model().posts().post());
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->rawValue, conversation);
    for (Device* other : {&bo, &second}) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return other->model().comments().postedLiveNote(); }, coDrawingPatience));
        EXPECT_EQ(other->model().live().postedBy(), "Ada");
        EXPECT_FALSE(other->model().document().draft().hasUnsavedWork());
    }
    const std::string afterPost = std::to_string(++turn) + "-posted";
    EXPECT_TRUE(bo.picture(afterPost + "-bo") == second.picture(afterPost + "-second"));

    // The server's revision holds every mark once, credited to whoever drew it.
    ASSERT_NE(awaited(ada.outbox().drain()), SendOutcome::retry);
    const auto content = awaited(bo.notes().content(EntityID<NoteKind>(note), std::nullopt));
    ASSERT_TRUE(content);
    std::multiset<std::string> onServer;
    std::map<std::string, std::string> drawers;
    for (const Mark& mark : content->drawing.marks) {
        onServer.insert(mark.id());
        drawers[mark.id()] = authorOf(mark);
    }
    EXPECT_EQ(std::set<std::string>(onServer.begin(), onServer.end()), expected);
    EXPECT_EQ(onServer.size(), expected.size()) << "no mark twice";
    const std::map<std::string, std::string> credited{{adaLine, ada.me().userId},
                                                      {sticker, ada.me().userId},
                                                      {boLine, bo.me().userId},
                                                      {box, bo.me().userId},
                                                      {fill, bo.me().userId}};
    EXPECT_EQ(drawers, credited);

    // The live comment went to the note's thread with the drawing, under its author.
    const auto thread = server.sendAs(
        bo.me(), "GET", "api/v1/conversations/" + conversation + "/notes/" + note + "/comments");
    const auto page = api::decode<api::CommentPageDTO>(thread.body);
    ASSERT_TRUE(page) << thread.body;
    EXPECT_TRUE(std::ranges::any_of(page->comments, [&](const api::CommentDTO& comment) {
        return comment.body == "look at this" && comment.authorUserId == ada.me().userId;
    })) << thread.body;
}

// What one person draws stays with the note it was drawn on, and an open note keeps up with it: Bo
// joins Ada's note live and keeps it open while Ada posts it and then draws on it from a run whose
// links never reach Bo; Bo's canvas shows that revision too. Then Bo starts a note of his own while
// his links still keep the first note's room, where Ada has drawn on without sending: his new note
// starts empty, with nothing to send and no session of the other note.
TEST(LiveCoDrawing, AnOpenNoteFollowsEveryLaterRevisionAndANewNoteTakesNothingOfAnother) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    Friends friends(*emulator);
    ASSERT_TRUE(friends.keyring.ready());
    auto& [keyring, boEmail, server, ada, bo, conversation] = friends;
    ASSERT_FALSE(conversation.empty());

    const std::string note = friends.adaDrawsANewNoteLive();
    ASSERT_FALSE(note.empty()) << ada.state();
    LiveInviteJoinModel join(EntityID<LiveInviteKind>(bo.centre()->inbox().pending().front().inviteId),
                             bo.joinWork());
    awaited(join.start());
    ASSERT_TRUE(join.state().as<LiveInviteJoinModel::State::Ready>());
    bo.openCanvas(CanvasTarget::note(EntityID<NoteKind>(note)), std::nullopt);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ada.provenPeers() == 1 && bo.provenPeers() == 1; }, coDrawingPatience));
    std::set<std::string> expected{ada.lastOwnMark()};
    ASSERT_TRUE(QTest::qWaitFor([&] { return bo.shows(expected); }, coDrawingPatience)) << bo.state();

    // Revision 1, posted from the room.
    ASSERT_TRUE(awaited(ada.model().posts().post()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bo.model().comments().postedLiveNote(); }, coDrawingPatience));
    ASSERT_NE(awaited(ada.outbox().drain()), SendOutcome::retry);
    ada.closeCanvas();
    // Revision 2, from a run of Ada's that does not draw live: only the server's push tells Bo.
    ada.openCanvas(CanvasTarget::note(EntityID<NoteKind>(note)), std::nullopt, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ada.model().document().loaded(); }, coDrawingPatience));
    ada.drawPath({{0.1F, 0.5F}, {0.45F, 0.55F}});
    expected.insert(ada.lastOwnMark());
    ASSERT_TRUE(awaited(ada.model().posts().post()));
    ASSERT_NE(awaited(ada.outbox().drain()), SendOutcome::retry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bo.shows(expected); }, coDrawingPatience))
        << "Bo's open canvas shows " << ::testing::PrintToString(bo.shownIDs()) << " " << bo.state();
    ada.closeCanvas();

    // Ada draws on in the note's room, live, and sends nothing; Bo leaves the note with his links
    // still in touch with hers.
    ada.openCanvas(CanvasTarget::note(EntityID<NoteKind>(note)), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ada.provenPeers() == 1 && ada.inRoom(); }, coDrawingPatience));
    ada.drawPath({{0.5F, 0.8F}, {0.9F, 0.85F}});
    const std::string unsent = ada.lastOwnMark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bo.shownIDs().contains(unsent); }, coDrawingPatience))
        << bo.state();
    bo.closeCanvas();

    // Bo's new note, still choosing its start, as a photo note stays: it joins no live note, and
    // nothing of the other note's room comes onto it. Two round trips through the links' executor
    // deliver whatever the links had sent the canvas on its first subscription.
    bo.openCanvas(CanvasTarget::conversation(EntityID<ConversationKind>(conversation)), std::nullopt);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bo.model().document().loaded() && bo.model().live().followingLive(); },
                        coDrawingPatience));
    ASSERT_EQ(bo.provenPeers(), 1u) << "Bo's links still keep the first note's room";
    (void)bo.provenPeers();
    EXPECT_TRUE(bo.shownIDs().empty()) << ::testing::PrintToString(bo.shownIDs());
    EXPECT_FALSE(bo.model().posts().canPost()) << "nothing drawn, nothing to send";
    EXPECT_EQ(bo.model().setup().services().live->sessionID(), std::nullopt)
        << "the first note's session is not this note's";
}

// The app of a person on the local backend, as they meet what arrives from a friend: a note sent
// while their conversation is open shows in it, a note the friend draws live shows in it and on
// home with a way to join it, and after signing out and in again the conversation and home read as
// after a fresh start. A canvas for someone without a conversation yet is left by its close.
TEST(LiveCoDrawing, TheAppFollowsWhatArrivesAndReadsASecondSessionAsAFreshStart) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    testing::LocalBackend backend(*emulator);
    ASSERT_TRUE(backend.keyring.ready());
    TestDevServer& server = backend.server;
    const std::string adaEmail = IdentityEmulator::uniqueEmail("ada-app");
    testing::Launch app(backend.bundle);
    testing::signUp(app, *emulator, adaEmail);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    AppContainer& container = *app.container;
    const auto enrolled = container.session()->snapshot().enrollment;
    ASSERT_TRUE(enrolled);
    const TestDevServer::Device ada{.subject = enrolled->providerUID,
                                    .token =
                                        awaited(container.accountProvider()->idToken(false, {})).value_or(""),
                                    .userId = enrolled->userID,
                                    .deviceId = enrolled->deviceID};
    Device bo(server, *emulator, "device-identity-bo", IdentityEmulator::uniqueEmail("bo-app"), "Bo", true);
    const std::string conversation = server.befriend(ada, bo.me());
    ASSERT_FALSE(conversation.empty());
    bo.refreshConversations();
    ASSERT_TRUE(awaited(container.conversationList()->refresh()));
    const auto pushed = [&](PushEvent event) {
        (void)awaited(container.pushRouter().handle(std::move(event), true));
    };

    // Bo sends a note while Ada's conversation is open: its push brings it into the open screen.
    container.coordinator().open(Route::Conversation{EntityID<ConversationKind>(conversation), std::nullopt});
    ASSERT_TRUE(app.shows("conversation.empty"));
    bo.openCanvas(CanvasTarget::conversation(EntityID<ConversationKind>(conversation)),
                  NewNoteStart::Paper{0xFFFFFFFF});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bo.model().document().loaded(); }, coDrawingPatience));
    bo.drawPath({{0.2F, 0.3F}, {0.6F, 0.35F}});
    ASSERT_TRUE(awaited(bo.model().posts().post()));
    ASSERT_NE(awaited(bo.outbox().drain()), SendOutcome::retry);
    bo.closeCanvas();
    const auto sent = awaited(bo.notes().refreshNotes(EntityID<ConversationKind>(conversation)));
    ASSERT_TRUE(sent && sent->size() == 1);
    const std::string note = sent->front().noteId;
    const std::string card = "conversation.note." + note;
    pushed(PushEvent::Note{.change = PushEvent::NoteChange::created,
                           .conversationId = EntityID<ConversationKind>(conversation),
                           .noteId = EntityID<NoteKind>(note)});
    EXPECT_TRUE(app.shows(card.c_str())) << "the open conversation shows the note that arrived";

    // Bo draws live: the news of it shows Ada who draws, in the open conversation and on home, and
    // its Join opens the live note's canvas.
    bo.openCanvas(CanvasTarget::conversation(EntityID<ConversationKind>(conversation)),
                  NewNoteStart::Paper{0xFFFFFFFF});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bo.inRoom(); }, coDrawingPatience)) << bo.state();
    const std::string live = bo.model().live().liveNoteID().value_or("");
    pushed(PushEvent::LiveNoteStarted{EntityID<ConversationKind>(conversation), EntityID<NoteKind>(live)});
    ASSERT_TRUE(app.shows("conversation.live.join"));
    app.press("conversation.live.join");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& path = container.coordinator().path();
            return !path.empty() && path.back() == Route(Route::Note{EntityID<NoteKind>(live)});
        },
        testing::patience));
    container.coordinator().setPath({});
    const std::string tile = "home.tile." + conversation;
    const QString drawing = localizedFormat("home_drawing_now", {isolatedName("Bo")});
    const auto tileLabel = [&] {
        QWidget* shown = app.visible(tile.c_str());
        return shown ? shown->accessibleName() : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileLabel().contains(drawing); }, testing::patience))
        << tileLabel().toStdString();
    bo.closeCanvas();

    // Signed out and in again without quitting: the server's note is in the conversation, and home
    // names the friend alone.
    awaited(container.signOut()->run());
    ASSERT_TRUE(app.shows("root.onboarding"));
    ASSERT_TRUE(awaited(container.accountEntry()->signIn(adaEmail, "a-long-password")));
    ASSERT_TRUE(app.shows("root.home"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tileLabel().startsWith("Bo") && !tileLabel().contains("Ada"); },
                                testing::patience))
        << tileLabel().toStdString();
    container.coordinator().open(Route::Conversation{EntityID<ConversationKind>(conversation), std::nullopt});
    EXPECT_TRUE(app.shows(card.c_str())) << "the conversation reads the server's notes again";

    // A canvas for a person without a conversation, as a new partner's Continue opens it, closes.
    container.coordinator().setPath({Route::PeerDraft{EntityID<UserKind>(newLowerCaseUUID())}});
    ASSERT_TRUE(app.shows("new-note.close"));
    app.press("new-note.close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return container.coordinator().path().empty(); }, testing::patience));
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
