#include "Orvi/Services/PushRegistration.h"

#include "tests/Orvi/Services/ServicesTesting.h"

#include "Orvi/Store/SQLite/SQLiteConnection.h"

namespace orvi {
namespace {

// A messaging client that answers "dev-" and the device token's hex, or fails as told.
struct FakeTokens : PushTokenProviding {
    bool fails = false;
    int asked = 0;
    int registered = 0;
    QCoro::Task<std::expected<std::string, QString>> messagingToken(QByteArray deviceToken) override {
        ++asked;
        if (fails) {
            co_return std::unexpected(QStringLiteral("no client"));
        }
        co_return "dev-" + deviceToken.toHex().toStdString();
    }
    void tokenRegistered(std::shared_ptr<APIClient>) override { ++registered; }
};

// The registration of Alice's device against the development backend, over a platform that notes
// what it is asked and a generation the test moves.
struct PushRegistrationTest : testing::ServicesTest {
    std::shared_ptr<FakeTokens> tokens = std::make_shared<FakeTokens>();
    Preferences preferences{
        std::make_shared<SettingsFile>(folder.filePath("preferences.json").toStdString())};
    int permissionQuestions = 0;
    int remoteRegistrations = 0;
    bool grant = true;
    int64_t session = 1;

    std::unique_ptr<PushRegistration> make(bool askPermission = true, bool withAPI = true) {
        std::shared_ptr<APIClient> client =
            withAPI ? std::shared_ptr<APIClient>(server.client(alice)) : nullptr;
        PushRegistration::Platform platform{[this]() -> QCoro::Task<bool> {
                                                ++permissionQuestions;
                                                co_return grant;
                                            },
                                            [this] { ++remoteRegistrations; }};
        return std::make_unique<PushRegistration>(std::move(client), tokens, preferences, askPermission,
                                                  std::move(platform), [this] { return session; });
    }
    // The token and platform the server stores for Alice's device, and her muted conversations.
    std::pair<std::optional<std::string>, std::optional<std::string>> stored() {
        auto db = SQLiteConnection::open(server.dataFolder() / "orvi-devserver.sqlite",
                                         SQLiteConnection::Access::readOnly);
        EXPECT_TRUE(db);
        auto rows =
            db->query("SELECT push_token, push_platform FROM devices WHERE device_id = ?", alice.deviceId);
        EXPECT_TRUE(rows && rows->next().value_or(false));
        return {rows->row().text(0), rows->row().text(1)};
    }
    std::vector<std::string> muted() {
        auto db = SQLiteConnection::open(server.dataFolder() / "orvi-devserver.sqlite",
                                         SQLiteConnection::Access::readOnly);
        auto rows = db->query("SELECT conversation_id FROM muted_conversations WHERE device_id = ? "
                              "ORDER BY conversation_id",
                              alice.deviceId);
        std::vector<std::string> ids;
        while (rows && rows->next().value_or(false)) {
            ids.push_back(rows->row().text(0).value_or(""));
        }
        return ids;
    }
    void clearStoredToken() {
        ASSERT_EQ(server.sendAs(alice, "PUT", "api/v1/devices/me/fcm-token", R"({"fcmToken":null})").status,
                  204);
    }
};

TEST_F(PushRegistrationTest, PermissionIsAskedOnceAndRemoteRegistrationFollowsEvenWhenRefused) {
    grant = false;
    auto registration = make();
    await(registration->requestPermission());
    await(registration->requestPermission());
    EXPECT_EQ(permissionQuestions, 1);
    EXPECT_EQ(remoteRegistrations, 1);

    auto withoutAPI = make(true, false);
    await(withoutAPI->requestPermission());
    EXPECT_EQ(permissionQuestions, 2);
    EXPECT_EQ(remoteRegistrations, 1) << "nothing to register without a backend";

    auto fixture = make(false);
    await(fixture->requestPermission());
    EXPECT_EQ(permissionQuestions, 2) << "a fixture run with notifications off never asks";
    EXPECT_EQ(remoteRegistrations, 1);
}

TEST_F(PushRegistrationTest, ADeviceTokenBecomesTheStoredMessagingTokenFollowedByTheMutedList) {
    const std::string other = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    ASSERT_TRUE(preferences.set(PushRegistration::mutedKey, std::vector<std::string>{conversationId, other}));
    auto registration = make();

    await(registration->registerMessagingToken("early"));
    EXPECT_EQ(stored().first, std::nullopt) << "a messaging token before the device token is ignored";

    await(registration->receiveDeviceToken(QByteArray::fromHex("00ff")));
    EXPECT_EQ(stored(),
              std::pair(std::optional<std::string>("dev-00ff"), std::optional<std::string>("APPLE")));
    EXPECT_EQ(registration->registeredToken(), "dev-00ff");
    EXPECT_EQ(tokens->registered, 1) << "the channel the relay refused so far is told";
    std::vector<std::string> expected{conversationId, other};
    std::ranges::sort(expected);
    EXPECT_EQ(muted(), expected);

    ASSERT_TRUE(preferences.set(PushRegistration::mutedKey, std::vector<std::string>{}));
    await(registration->uploadMutedConversations());
    EXPECT_TRUE(muted().empty()) << "an empty list is sent too";
}

TEST_F(PushRegistrationTest, AFailedMessagingTokenRegistersNothingSoAMuteChangeUploadsNothing) {
    tokens->fails = true;
    ASSERT_TRUE(preferences.set(PushRegistration::mutedKey, std::vector<std::string>{conversationId}));
    auto registration = make();
    await(registration->receiveDeviceToken(QByteArray("\x01", 1)));
    EXPECT_EQ(registration->registeredToken(), std::nullopt);
    EXPECT_EQ(tokens->registered, 0);
    await(registration->uploadMutedConversations());
    EXPECT_TRUE(muted().empty());
}

TEST_F(PushRegistrationTest, ANewSessionGenerationRegistersTheLastTokenAgainWithoutAsking) {
    auto registration = make();
    await(registration->requestPermission());
    await(registration->receiveDeviceToken(QByteArray("\x07", 1)));
    clearStoredToken(); // as sign-out does
    await(registration->requestPermission());
    EXPECT_EQ(stored().first, std::nullopt) << "the same session registers nothing again";

    ++session;
    ASSERT_TRUE(preferences.set(PushRegistration::mutedKey, std::vector<std::string>{conversationId}));
    await(registration->requestPermission());
    EXPECT_EQ(permissionQuestions, 1);
    EXPECT_EQ(remoteRegistrations, 1);
    EXPECT_EQ(stored().first, "dev-07");
    EXPECT_EQ(muted(), std::vector<std::string>{conversationId});
    EXPECT_EQ(tokens->asked, 1) << "the last messaging token is sent as it was";
}

} // namespace
} // namespace orvi
