#include "tests/Support/TestDevServer.h"

#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviCore/Json/Json.h"
#include "OrviDevServer/Control/ControlBodies.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>

namespace orvi::testing {

namespace {

std::string base64Url(const std::string& text) {
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A session that stays signed in as one device.
class DeviceAuthorizer : public RequestAuthorizer {
  public:
    explicit DeviceAuthorizer(RequestGrant grant) : grant_(std::move(grant)) {}
    QCoro::Task<std::expected<RequestGrant, APIError>>
    authorization(std::optional<std::string>, ContinuousClock::time_point, CancellationToken) override {
        // A copy: the task's return would otherwise take the member itself.
        RequestGrant grant = grant_;
        co_return grant;
    }
    int64_t generation() const override { return grant_.generation; }
    void deviceRejected(int64_t) override {}

  private:
    RequestGrant grant_;
};

} // namespace

std::unique_ptr<APIClient> TestDevServer::client(const Device& device) const {
    return clientOf(server_->apiBase(), server_->settings().inviteHost, device);
}

std::unique_ptr<TestRoomSocket> TestDevServer::enterRoom(const Device& device,
                                                         const std::string& sessionId) const {
    auto request = QCoro::waitFor(
        client(device)->socketRequest(Endpoint::liveSessionSocket(sessionId), std::nullopt, {}));
    EXPECT_TRUE(request);
    auto room = std::make_unique<TestRoomSocket>();
    EXPECT_TRUE(request && room->open(request->request));
    return room;
}

std::unique_ptr<APIClient> TestDevServer::clientOf(const std::string& apiBase, const std::string& inviteHost,
                                                   const Device& device) {
    auto environment =
        AppEnvironment::make(AppEnvironmentID::local, QUrl(QString::fromStdString(apiBase)), inviteHost);
    return std::make_unique<APIClient>(
        *environment, std::make_shared<DeviceAuthorizer>(RequestGrant{device.token, device.deviceId, 1}));
}

std::unique_ptr<StorageTransport> TestDevServer::storage() const {
    return storageOf(server_->authorityFile(), folder_.filePath("transfers"));
}

std::unique_ptr<StorageTransport> TestDevServer::storageOf(const std::filesystem::path& authorityFile,
                                                           const QString& transfersFolder) {
    auto configuration = StorageTransport::transferConfiguration();
    configuration.authorities =
        QSslCertificate::fromPath(QString::fromStdString(authorityFile.string()), QSsl::Pem);
    return std::make_unique<StorageTransport>(transfersFolder, configuration);
}

std::string TestDevServer::befriend(const Device& inviter, const Device& invitee) {
    const auto link =
        json::parse(sendAs(inviter, "POST", "api/v1/invitations", R"({"relationshipType":"FRIEND"})").body);
    const auto token = link ? link->value("token", "") : "";
    const auto accepted = json::parse(
        sendAs(invitee, "POST", "api/v1/invitations/accept", R"({"token":")" + token + R"("})").body);
    EXPECT_TRUE(accepted && accepted->contains("conversationId"));
    return accepted ? accepted->value("conversationId", "") : "";
}

std::optional<std::string> TestDevServer::Answer::code() const {
    const auto document = json::parse(body);
    if (!document || !document->is_object() || !document->contains("error")) {
        return std::nullopt;
    }
    return (*document)["error"].value("code", "");
}

TestDevServer::TestDevServer(std::optional<std::string> identityEmulator,
                             const std::function<void(devserver::ServerSettings&)>& adjust) {
    dataFolder_ = folder_.path().toStdString();
    devserver::ServerSettings settings{.port = 0,
                                       .storagePort = 0,
                                       .dataFolder = dataFolder_,
                                       .projectId = projectId,
                                       .identityEmulator = std::move(identityEmulator),
                                       .controlToken = "test-control-token"};
    if (adjust) {
        adjust(settings);
    }
    auto started = devserver::DevServer::start(std::move(settings));
    if (!started) {
        ADD_FAILURE() << started.error();
        std::abort();
    }
    server_ = std::move(*started);
}

std::string TestDevServer::identityToken(const std::string& subject, const TokenShape& shape) {
    const int64_t now = nowSeconds();
    json::Value payload{
        {"iss", "https://securetoken.google.com/" + shape.project},
        {"aud", shape.project},
        {"auth_time", now - shape.issuedAgo},
        {"user_id", subject},
        {"sub", subject},
        {"iat", now - shape.issuedAgo},
        {"exp", now + shape.expiresIn},
        {"email", subject + "@example.com"},
        {"email_verified", shape.emailVerified},
        {"firebase",
         {{"identities", {{"email", {subject + "@example.com"}}}}, {"sign_in_provider", shape.provider}}}};
    if (shape.name) {
        payload["name"] = *shape.name;
    }
    const json::Value header{{"alg", shape.algorithm}, {"typ", "JWT"}};
    return base64Url(json::dump(header).value()) + "." + base64Url(json::dump(payload).value()) + ".";
}

std::string TestDevServer::identityPublicKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    const auto encoded = QByteArray(reinterpret_cast<const char*>(der), length).toBase64().toStdString();
    OPENSSL_free(der);
    EVP_PKEY_free(key);
    return encoded;
}

QByteArray TestDevServer::png(int width, int height, qsizetype size) {
    const std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0x80);
    const auto encoded = PNGEncoder::encodeRGB(grey, width, height).value_or(std::vector<uint8_t>{});
    EXPECT_FALSE(encoded.empty());
    const QByteArray bytes(reinterpret_cast<const char*>(encoded.data()),
                           static_cast<qsizetype>(encoded.size()));
    // Readers stop at the end chunk, so what follows it leaves the picture as it was.
    return bytes + QByteArray(std::max<qsizetype>(size - bytes.size(), 0), 'p');
}

TestDevServer::Answer TestDevServer::send(const std::string& method, const std::string& path,
                                          const std::optional<std::string>& body,
                                          const std::map<std::string, std::string>& headers) {
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QString::fromStdString(server_->apiBase() + path.substr(path.starts_with('/') ? 1 : 0))));
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    }
    for (const auto& [name, value] : headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    QNetworkReply* reply = network.sendCustomRequest(request, QByteArray::fromStdString(method),
                                                     body ? QByteArray::fromStdString(*body) : QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer{.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  .body = reply->readAll().toStdString(),
                  // Qt numbers the failures of the connection itself below 100.
                  .cut = reply->error() > QNetworkReply::NoError && reply->error() < 100};
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        answer.headers[name.toLower().toStdString()] = value.toStdString();
    }
    // Qt may report the status of an answer cut short rather than the closed connection.
    if (const auto length = answer.headers.find("content-length"); length != answer.headers.end()) {
        answer.cut = answer.cut || answer.body.size() < std::stoull(length->second);
    }
    delete reply;
    return answer;
}

std::string TestDevServer::exchangeRaw(const std::string& bytes) {
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected,
                     [&] { socket.write(bytes.data(), static_cast<qint64>(bytes.size())); });
    // A server that never closes fails the test rather than hanging it.
    QTimer::singleShot(10'000, &loop, [&] {
        ADD_FAILURE() << "the server kept the connection open";
        loop.quit();
    });
    socket.connectToHost(QHostAddress::LocalHost, server_->port());
    loop.exec();
    received += socket.readAll();
    return received.toStdString();
}

TestDevServer::Answer TestDevServer::sendAs(const Device& device, const std::string& method,
                                            const std::string& path, const std::optional<std::string>& body) {
    return send(method, path, body,
                {{"Authorization", "Bearer " + device.token}, {"X-Device-Id", device.deviceId}});
}

TestDevServer::Answer TestDevServer::control(const std::string& method, const std::string& path,
                                             const std::optional<std::string>& body) {
    return send(method, "control/" + path, body, {{"X-Orvi-Control", "test-control-token"}});
}

std::string TestDevServer::addFault(const std::string& rule) {
    const Answer answer = control("POST", "faults", rule);
    EXPECT_EQ(answer.status, 201) << answer.body;
    return api::decode<devserver::FaultRuleDTO>(answer.body).value_or(devserver::FaultRuleDTO{}).id;
}

TestDevServer::Device TestDevServer::enroll(const std::string& subject,
                                            const std::optional<std::string>& displayName,
                                            const std::optional<std::string>& identityKey) {
    Device device{.subject = subject,
                  .token = identityToken(subject),
                  .deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()};
    json::Value body{{"installationId", device.deviceId},
                     {"identityPublicKey", identityKey ? *identityKey : identityPublicKey()},
                     {"deviceName", "Test device"},
                     {"maxRevisionFormatVersion", 8}};
    if (displayName) {
        body["displayName"] = *displayName;
    }
    const auto answer = send("POST", "api/v1/accounts/firebase/devices", json::dump(body).value(),
                             {{"Authorization", "Bearer " + device.token}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    const auto document = json::parse(answer.body);
    if (document && document->is_object()) {
        device.userId = document->value("userId", "");
    }
    return device;
}

} // namespace orvi::testing
