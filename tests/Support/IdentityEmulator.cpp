#include "tests/Support/IdentityEmulator.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace orvi::testing {

namespace {

// Long enough for a loaded machine; an emulator that stops answering fails the test instead of
// hanging it.
constexpr std::chrono::milliseconds requestPatience = std::chrono::seconds(30);

// The fixture's state folder of this run, as tests/Support/identity-emulator --each-run names it: the
// run named in the environment, or the CTest that started this program.
QString stateFolder() {
    const char* named = std::getenv("ORVI_IDENTITY_EMULATOR_RUN");
    const std::string run =
        named != nullptr && *named != '\0' ? std::string(named) : "ctest-" + std::to_string(getppid());
    return QStringLiteral(ORVI_IDENTITY_EMULATOR_RUNS "/") + QString::fromStdString(run);
}

} // namespace

std::optional<IdentityEmulator> IdentityEmulator::running() {
    QFile file(stateFolder() + "/address");
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const std::string address = file.readAll().trimmed().toStdString();
    return IdentityEmulator(
        IdentitySettings{.apiKey = "test-api-key", .projectId = projectId, .emulatorHost = address});
}

std::string IdentityEmulator::uniqueEmail(const std::string& local) {
    return local + "." + QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString() + "@example.com";
}

std::optional<json::Value> IdentityEmulator::request(const std::string& method, const std::string& path,
                                                     const std::optional<json::Value>& body,
                                                     bool console) const {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString("http://" + *settings_.emulatorHost + path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(int(requestPatience.count()));
    // The emulator takes "owner" as the console's credentials.
    if (console) {
        request.setRawHeader("Authorization", "Bearer owner");
    }
    QNetworkReply* reply = method == "GET"
                               ? network.get(request)
                               : network.post(request, QByteArray::fromStdString(json::dump(*body).value()));
    QCoro::waitFor(qCoro(reply).waitForFinished());
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        return std::nullopt;
    }
    const QByteArray bytes = reply->readAll();
    auto document = json::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return document ? std::optional(*document) : std::nullopt;
}

std::optional<std::string> IdentityEmulator::mailedCode(const std::string& email,
                                                        const std::string& requestType) const {
    auto codes =
        request("GET", std::string("/emulator/v1/projects/") + projectId + "/oobCodes", std::nullopt, false);
    if (!codes || !(*codes)["oobCodes"].is_array()) {
        return std::nullopt;
    }
    std::optional<std::string> newest;
    for (const json::Value& code : (*codes)["oobCodes"]) {
        if (code.value("email", "") == email && code.value("requestType", "") == requestType) {
            newest = code.value("oobCode", "");
        }
    }
    return newest;
}

bool IdentityEmulator::openVerificationLink(const std::string& email) const {
    const std::optional<std::string> code = mailedCode(email, "VERIFY_EMAIL");
    return code &&
           request("POST", "/identitytoolkit.googleapis.com/v1/accounts:update?key=" + settings_.apiKey,
                   json::Value{{"oobCode", *code}}, false);
}

bool IdentityEmulator::disableAccount(const std::string& uid) const {
    return request("POST",
                   std::string("/identitytoolkit.googleapis.com/v1/projects/") + projectId +
                       "/accounts:update",
                   json::Value{{"localId", uid}, {"disableUser", true}}, true)
        .has_value();
}

std::string IdentityEmulator::claimToken(const std::string& email, const std::string& subject) {
    const auto part = [](const json::Value& value) {
        return QByteArray::fromStdString(json::dump(value).value())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            .toStdString();
    };
    return part({{"alg", "none"}, {"typ", "JWT"}}) + "." +
           part({{"sub", subject}, {"email", email}, {"email_verified", true}, {"iss", "emulated"}}) + ".";
}

} // namespace orvi::testing
