#include "Orvi/Accounts/AppleIDPicker.h"

#include "OrviCore/Support/SecureRandom.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <array>
#include <system_error>
#include <utility>

namespace orvi {

namespace {

// The name Apple hands over, on the first authorisation only: the answer's "user" object.
PersonName fullName(const OAuthFields& answer) {
    const auto user = answer.find("user");
    if (user == answer.end()) {
        return {};
    }
    const QJsonObject name = QJsonDocument::fromJson(user->second.toUtf8()).object().value("name").toObject();
    return {.givenName = name.value("firstName").toString().toStdString(),
            .familyName = name.value("lastName").toString().toStdString()};
}

std::optional<std::string> field(const OAuthFields& answer, const char* name) {
    const auto found = answer.find(name);
    if (found == answer.end() || found->second.isEmpty()) {
        return std::nullopt;
    }
    return found->second.toStdString();
}

} // namespace

OAuthSettings AppleIDPicker::defaults() {
    return {.authorizationEndpoint = QUrl("https://appleid.apple.com/auth/authorize"),
            .scopes = {"name", "email"}};
}

std::optional<OAuthSettings> AppleIDPicker::settings(const ResourceBundle& bundle) {
    const auto configuration = bundle.object(configurationFile);
    if (!configuration) {
        return std::nullopt;
    }
    auto settings = OAuthSettings::read(*configuration, defaults());
    if (settings) {
        // The answer carries the identity token; the code stays unused (see the class).
        settings->tokenEndpoint = QUrl();
        settings->clientSecret.clear();
    }
    return settings;
}

std::optional<std::string> AppleIDPicker::randomNonce(int length) {
    std::string nonce;
    std::array<std::byte, 64> bytes;
    while (int(nonce.size()) < length) {
        try {
            SecureRandom::fill(bytes);
        } catch (const std::system_error&) {
            return std::nullopt;
        }
        for (std::byte byte : bytes) {
            if (int(nonce.size()) == length) {
                break;
            }
            nonce += nonceAlphabet[std::to_integer<size_t>(byte) % nonceAlphabet.size()];
        }
    }
    return nonce;
}

std::string AppleIDPicker::hashedNonce(std::string_view nonce) {
    return QCryptographicHash::hash(QByteArrayView(nonce.data(), qsizetype(nonce.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

AppleIDPicker::AppleIDPicker(OAuthSettings settings)
    : settings_(std::move(settings)), flow_(std::make_unique<OAuthFlow>()) {}

AppleIDPicker::~AppleIDPicker() = default;

QCoro::Task<ApplePick> AppleIDPicker::pick() {
    if (nonce_) {
        co_return ApplePick{ApplePick::Failed{}};
    }
    nonce_ = randomNonce(nonceLength);
    if (!nonce_) {
        co_return ApplePick{ApplePick::Failed{}};
    }
    OAuthRequest request{.settings = settings_,
                         .responseType = "code id_token",
                         .answer = LoopbackRedirectListener::Answer::formPost,
                         .parameters = {{"response_mode", "form_post"},
                                        {"nonce", QString::fromStdString(hashedNonce(*nonce_))}}};
    const TaskScope::Alive alive = tasks_.alive();
    const OAuthOutcome outcome = co_await flow_->authorize(std::move(request));
    if (!alive) {
        co_return ApplePick{ApplePick::Cancelled{}};
    }
    co_return finish(outcome);
}

ApplePick AppleIDPicker::finish(const OAuthOutcome& outcome) {
    const std::optional<std::string> nonce = std::exchange(nonce_, std::nullopt);
    if (std::holds_alternative<OAuthOutcome::Cancelled>(outcome.value)) {
        return {ApplePick::Cancelled{}};
    }
    const auto* granted = std::get_if<OAuthOutcome::Granted>(&outcome.value);
    const auto idToken = granted ? field(granted->answer, "id_token") : std::nullopt;
    if (!idToken || !nonce) {
        return {ApplePick::Failed{}};
    }
    return {ApplePick::Token{.idToken = *idToken,
                             .rawNonce = *nonce,
                             .fullName = fullName(granted->answer),
                             .authorizationCode = field(granted->answer, "code")}};
}

void AppleIDPicker::cancel() {
    flow_->cancel();
}

} // namespace orvi
