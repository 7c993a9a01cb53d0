#include "Orvi/Accounts/VerificationEmailSender.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Support/ScriptedServer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::ScriptedServer;

// One request to a fresh scripted backend that gives `reply`.
struct Sent {
    explicit Sent(ScriptedServer::Reply reply) {
        server.enqueue(std::move(reply));
        VerificationEmailSender sender(server.url("/"));
        std::optional<std::expected<bool, APIError>> answer;
        TaskScope tasks;
        tasks.start([](VerificationEmailSender& sender, auto& answer) -> QCoro::Task<void> {
            std::string token = "id-token";
            answer = co_await sender.send(std::move(token));
        }(sender, answer));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        result = answer.value_or(std::unexpected(APIError::unknown()));
    }
    ScriptedServer server;
    std::expected<bool, APIError> result;
};

TEST(VerificationEmailSender, TheAnswerSaysWhetherAMailWentOut) {
    const QByteArray notConfigured = R"({"error":{"code":"EMAIL_NOT_CONFIGURED","message":"no mail"}})";
    const QByteArray otherCode = R"({"error":{"code":"EMAIL_ALREADY_VERIFIED","message":"done"}})";
    const QByteArray oversized = notConfigured + QByteArray(4097 - notConfigured.size(), ' ');
    const struct {
        const char* what;
        ScriptedServer::Reply reply;
        std::expected<bool, APIError> expected;
    } cases[] = {
        {"204", ScriptedServer::answer(204), true},
        {"200 is not the promised answer", ScriptedServer::answer(200, "{}"),
         std::unexpected(APIError::service(200))},
        {"503 without mail", ScriptedServer::answer(503, notConfigured), false},
        {"503 of another kind", ScriptedServer::answer(503, otherCode),
         std::unexpected(APIError::service(503, "EMAIL_ALREADY_VERIFIED"))},
        {"503 without a code", ScriptedServer::answer(503), std::unexpected(APIError::service(503))},
        {"an error body over 4096 bytes is not read", ScriptedServer::answer(503, oversized),
         std::unexpected(APIError::service(503))},
        {"a redirect is not followed",
         ScriptedServer::answer(307, {}, {{"Location", "https://elsewhere.test/mail"}}),
         std::unexpected(APIError::service(307))},
    };
    for (const auto& example : cases) {
        Sent sent(example.reply);
        EXPECT_EQ(sent.result, example.expected) << example.what;
        ASSERT_EQ(sent.server.requests().size(), 1) << example.what;
    }
}

TEST(VerificationEmailSender, TheTokenGoesOnlyToTheEndpointAsABearer) {
    Sent sent(ScriptedServer::answer(204));
    ASSERT_EQ(sent.server.requests().size(), 1);
    const QByteArray request = sent.server.requests().front();
    EXPECT_TRUE(request.startsWith("POST /api/v1/accounts/firebase/verification-email HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("\r\nAuthorization: Bearer id-token\r\n"));
    EXPECT_FALSE(request.contains("Cookie"));
    EXPECT_TRUE(request.endsWith("\r\n\r\n{}"));
}

// A sender that goes while its request is on its way ends that request's wait as cancelled: its
// network manager deletes the reply unfinished, and a wait for the reply's end alone never ended.
TEST(VerificationEmailSender, ASenderThatGoesEndsTheWaitOfItsRequest) {
    ScriptedServer server;
    server.enqueue({ScriptedServer::stall()});
    auto sender = std::make_unique<VerificationEmailSender>(server.url("/"));
    std::optional<std::expected<bool, APIError>> answer;
    TaskScope tasks;
    tasks.start([](VerificationEmailSender& sender, auto& answer) -> QCoro::Task<void> {
        std::string token = "id-token";
        answer = co_await sender.send(std::move(token));
    }(*sender, answer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 10000));
    sender.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(*answer, std::unexpected(APIError::cancelled()));
}

} // namespace
} // namespace orvi
