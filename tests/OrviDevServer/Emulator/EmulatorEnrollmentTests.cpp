#include "OrviCore/Json/Json.h"
#include "OrviDevServer/Identity/IdentityClaims.h"
#include "tests/Support/IdentityEmulator.h"
#include "tests/Support/TestDevServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include <chrono>

namespace orvi::devserver {
namespace {

using testing::IdentityEmulator;
using testing::TestDevServer;

// One call of the emulator's REST interface, as the app's account provider makes it.
json::Value call(const IdentityEmulator& emulator, std::string_view method, const json::Value& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(emulator.settings().toolkit(method));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(json::dump(body).value()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const auto bytes = reply->readAll().toStdString();
    delete reply;
    return json::parse(bytes).value_or(json::Value::object());
}

std::string signIn(const IdentityEmulator& emulator, const std::string& email) {
    return call(emulator, "accounts:signInWithPassword",
                {{"email", email}, {"password", "a-long-password"}, {"returnSecureToken", true}})
        .value("idToken", "");
}

int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string enrollment() {
    return R"({"installationId":"6f1d8a52-0d0e-4c55-9a3c-2b58e9f1b7a4","identityPublicKey":")" +
           TestDevServer::identityPublicKey() + R"(","maxRevisionFormatVersion":8})";
}

// The token shape the tests mint is the emulator's own, and a person who signs up there enrols once
// their address is verified, by the mail the server has the emulator send.
TEST(EmulatorEnrollment, ASignUpAtTheEmulatorEnrolsOnceVerified) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    const auto email = IdentityEmulator::uniqueEmail();
    const auto signedUp =
        call(*emulator, "accounts:signUp",
             {{"email", email}, {"password", "a-long-password"}, {"returnSecureToken", true}});
    const std::string token = signedUp.value("idToken", "");
    ASSERT_FALSE(token.empty()) << signedUp.dump();

    const auto claims = IdentityClaims::verify(token, IdentityEmulator::projectId, nowSeconds());
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->subject, signedUp.value("localId", ""));
    EXPECT_EQ(claims->email, email);
    EXPECT_TRUE(claims->awaitsVerification());
    EXPECT_FALSE(IdentityClaims::verify(token, "demo-other", nowSeconds()));

    TestDevServer server(emulator->settings().emulatorHost);
    const auto enrol = [&](const std::string& idToken) {
        return server.send("POST", "api/v1/accounts/firebase/devices", enrollment(),
                           {{"Authorization", "Bearer " + idToken}});
    };
    EXPECT_EQ(enrol(token).code(), "EMAIL_NOT_VERIFIED");
    const auto mailed = server.send("POST", "api/v1/accounts/firebase/verification-email", "{}",
                                    {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(mailed.status, 204) << mailed.body;
    ASSERT_TRUE(emulator->mailedCode(email, "VERIFY_EMAIL"));
    ASSERT_TRUE(emulator->openVerificationLink(email));

    const auto verified = signIn(*emulator, email);
    ASSERT_FALSE(verified.empty());
    const auto enrolled = enrol(verified);
    EXPECT_EQ(enrolled.status, 200) << enrolled.body;
}

} // namespace
} // namespace orvi::devserver
