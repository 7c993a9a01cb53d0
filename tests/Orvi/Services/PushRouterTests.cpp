#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/PushRouter.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTest>

namespace orvi {
namespace {

const std::string conversation = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
const std::string note = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";
const std::string invitation = "7d3f1b9e-2c4a-4e6f-8a0b-1c3e5f7a9b2d";

// A work that writes down each call in order, with its arguments.
struct RecordingWork : PushWork {
    std::vector<std::string> calls;
    bool drawingNow = false;
    std::vector<std::string> muted;

    bool drawing() const override { return drawingNow; }
    QCoro::Task<void> refreshConversations() override {
        calls.push_back("conversations");
        co_return;
    }
    QCoro::Task<void> noteChanged(PushEvent::NoteChange change, EntityID<ConversationKind>,
                                  EntityID<NoteKind> noteId) override {
        calls.push_back("note " + std::string(rawValue(change)) + " " + noteId.rawValue);
        co_return;
    }
    QCoro::Task<void> nudge(std::string sessionId, std::string device) override {
        calls.push_back("nudge " + sessionId + " " + device);
        co_return;
    }
    void receiveInvite(const PendingLiveInvite& invite, bool shownBySystem) override {
        calls.push_back("receive " + invite.inviteId + (shownBySystem ? " shown" : " hidden"));
    }
    void cancelInvite(const EntityID<LiveInviteKind>& inviteId) override {
        calls.push_back("cancel " + inviteId.rawValue);
    }
    void dismissInvite(const EntityID<LiveInviteKind>& inviteId) override {
        calls.push_back("dismiss " + inviteId.rawValue);
    }
    void answerAvailable(const EntityID<LiveInviteKind>& inviteId) override {
        calls.push_back("answer " + inviteId.rawValue);
    }
    QCoro::Task<void> refreshRelationships() override {
        calls.push_back("relationships");
        co_return;
    }
    QCoro::Task<void> accessRevoked(EntityID<ConversationKind> conversationId) override {
        calls.push_back("revoked " + conversationId.rawValue);
        co_return;
    }
    QCoro::Task<void> refreshProfile(EntityID<UserKind> userId) override {
        calls.push_back("profile " + userId.rawValue);
        co_return;
    }
    QCoro::Task<void> refreshComments(EntityID<ConversationKind>, EntityID<NoteKind> noteId) override {
        calls.push_back("comments " + noteId.rawValue);
        co_return;
    }
    bool isMuted(const EntityID<ConversationKind>& conversationId) const override {
        return std::ranges::find(muted, conversationId) != muted.end();
    }
};

QJsonObject payload(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

template <class T> T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

struct PushRouterTest : ::testing::Test {
    std::shared_ptr<RecordingWork> work = std::make_shared<RecordingWork>();
    bool enrolled = true;
    PushRouter router{work, [this] { return enrolled; }};

    bool handle(const std::string& json, bool shownBySystem = true) {
        std::optional<PushEvent> event = PushEvent::from(payload(json));
        EXPECT_TRUE(event) << json;
        return wait(router.handle(std::move(*event), shownBySystem));
    }
    PushPresentation present(const std::string& json) { return wait(router.presentation(payload(json))); }
};

const std::string newNote = R"({"eventType":"NEW_NOTE","conversationId":")" + conversation +
                            R"(","noteId":")" + note + R"(","revisionId":"r1"})";
const std::string invite = R"({"eventType":"LIVE_INVITE","inviteId":")" + invitation +
                           R"(","conversationId":")" + conversation + R"(","noteId":")" + note +
                           R"(","expiresAt":1700000000000})";

TEST_F(PushRouterTest, EachKindDoesItsWorkPresentsAndOpensAsItsRowSays) {
    struct Case {
        std::string json;
        std::vector<std::string> work;
        bool presented;
        bool opens;
    };
    const std::string c = R"(,"conversationId":")" + conversation + R"(")";
    const std::vector<Case> cases{
        {newNote, {"note NEW_NOTE " + note}, false, true},
        {R"({"eventType":"SILENT_SIGNAL_NUDGE","sessionId":"s","fromDeviceId":"d"})",
         {"nudge s d"},
         false,
         false},
        {invite, {"receive " + invitation + " shown"}, true, true},
        {R"({"eventType":"LIVE_INVITE_CANCEL","inviteId":"i2"})", {"cancel i2"}, false, false},
        {R"({"eventType":"LIVE_ANSWER_AVAILABLE","inviteId":"i3"})", {"answer i3"}, false, false},
        {R"({"eventType":"LIVE_NOTE_STARTED","noteId":")" + note + "\"" + c + "}",
         {"conversations"},
         false,
         false},
        {R"({"eventType":"INVITATION_ACCEPTED","peerUserId":"u1")" + c + "}",
         {"relationships", "conversations"},
         true,
         true},
        {R"({"eventType":"PARTNER_PROPOSED","requestId":"p1"})",
         {"relationships", "conversations"},
         true,
         true},
        {R"({"eventType":"GROUP_CHANGED")" + c + "}", {"conversations"}, true, true},
        {R"({"eventType":"GROUP_ACCESS_REVOKED")" + c + "}", {"revoked " + conversation}, true, false},
        {R"({"eventType":"RELATIONSHIP_REMOVED","peerUserId":"u2"})",
         {"relationships", "conversations"},
         false,
         false},
        {R"({"eventType":"PROFILE_CHANGED","userId":"NOT-CANONICAL"})",
         {"profile NOT-CANONICAL"},
         false,
         false},
        {R"({"eventType":"REPLY_REMINDER","endsAt":"2026-12-17T10:00:00Z")" + c + "}",
         {"conversations"},
         true,
         true},
        {R"({"eventType":"COMMENT_CREATED","noteId":")" + note + R"(","commentId":"k1")" + c + "}",
         {"comments " + note},
         false,
         true},
    };
    for (const Case& row : cases) {
        work->calls.clear();
        const PushPresentation shown = present(row.json);
        EXPECT_EQ(work->calls, row.work) << row.json;
        EXPECT_EQ(shown, row.presented ? PushRouter::shown : PushPresentation()) << row.json;
        const std::optional<Route> route = router.tapRoute(payload(row.json));
        EXPECT_EQ(route.has_value(), row.opens) << row.json;
    }
}

// Every line of the push log, debug ones included, while it lives.
class PushLines {
  public:
    PushLines() : previous_(qInstallMessageHandler(handler)) {
        lines().clear();
        QLoggingCategory::setFilterRules("app.orvi.push.debug=true");
    }
    ~PushLines() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }

  private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category != nullptr && std::string_view(context.category) == "app.orvi.push") {
            lines().push_back(message.toStdString());
        }
    }
    QtMessageHandler previous_;
};

TEST_F(PushRouterTest, APushIsHandledOncePerKeyAndOnlyWhileEnrolled) {
    enrolled = false;
    EXPECT_FALSE(handle(newNote));
    EXPECT_TRUE(router.seen().empty()) << "nothing is remembered before enrolment";
    EXPECT_EQ(router.tapRoute(payload(newNote)), std::nullopt);

    enrolled = true;
    EXPECT_TRUE(handle(newNote));
    {
        const PushLines log;
        EXPECT_EQ(present(newNote), PushPresentation()) << "delivered, then presented in front: work once";
        EXPECT_EQ(PushLines::lines(), std::vector<std::string>{"Push in front: note, fresh false"});
    }
    EXPECT_EQ(work->calls.size(), 1u);

    // Keys that may come again for good reasons never repeat.
    const std::string group = R"({"eventType":"GROUP_CHANGED","conversationId":")" + conversation + "\"}";
    EXPECT_TRUE(handle(group));
    EXPECT_TRUE(handle(group));
}

TEST_F(PushRouterTest, TheOldestKeyIsForgottenAfterTheNewestHundredAndTwentyEight) {
    const auto comment = [](int n) {
        return R"({"eventType":"COMMENT_CREATED","conversationId":"c","noteId":"n","commentId":"k)" +
               std::to_string(n) + "\"}";
    };
    for (int n = 0; n < 128; ++n) {
        ASSERT_TRUE(handle(comment(n)));
    }
    EXPECT_FALSE(handle(comment(0)));
    EXPECT_TRUE(handle(comment(128))) << "the 129th key pushes out only the oldest";
    EXPECT_EQ(router.seen().size(), PushRouter::rememberedKeys);
    EXPECT_FALSE(handle(comment(1)));
    EXPECT_TRUE(handle(comment(0)));
}

TEST_F(PushRouterTest, MutedConversationsAndDrawingHidePushesInFrontButTheWorkStillRuns) {
    work->muted = {conversation};
    EXPECT_EQ(
        present(R"({"eventType":"REPLY_REMINDER","endsAt":"e","conversationId":")" + conversation + "\"}"),
        PushPresentation());
    EXPECT_EQ(work->calls, std::vector<std::string>{"conversations"});

    work->calls.clear();
    work->drawingNow = true;
    EXPECT_EQ(present(invite), PushPresentation());
    EXPECT_EQ(work->calls, std::vector<std::string>{"receive " + invitation + " hidden"})
        << "kept pending while drawing";
    EXPECT_EQ(present(invite), PushPresentation()) << "a repeat presents nothing";
}

TEST_F(PushRouterTest, ATapOnALiveInviteTakesItOutOfTheCentreAndAnUnreadablePayloadOpensNothing) {
    const std::optional<Route> route = router.tapRoute(payload(invite));
    ASSERT_TRUE(route);
    EXPECT_TRUE(route->as<Route::LiveInvite>());
    EXPECT_EQ(work->calls, std::vector<std::string>{"dismiss " + invitation});
    EXPECT_TRUE(router.seen().empty()) << "a tap never handles the event";

    EXPECT_EQ(router.tapRoute(payload(R"({"eventType":"UNKNOWN"})")), std::nullopt);
    EXPECT_EQ(present(R"({"aps":{"alert":"hi"}})"), PushPresentation());
}

} // namespace
} // namespace orvi
