#include "Orvi/Accounts/GoogleSignInPicker.h"

#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QJsonArray>

namespace orvi {

OAuthSettings GoogleSignInPicker::defaults() {
    return {.authorizationEndpoint = QUrl("https://accounts.google.com/o/oauth2/v2/auth"),
            .tokenEndpoint = QUrl("https://oauth2.googleapis.com/token"),
            .scopes = {"openid", "email", "profile"}};
}

QSet<QString> GoogleSignInPicker::urlSchemes(const QJsonObject& info) {
    QSet<QString> schemes;
    for (const QJsonValue& type : info.value("CFBundleURLTypes").toArray()) {
        for (const QJsonValue& scheme : type.toObject().value("CFBundleURLSchemes").toArray()) {
            if (scheme.isString()) {
                schemes.insert(scheme.toString());
            }
        }
    }
    return schemes;
}

std::optional<OAuthSettings> GoogleSignInPicker::settings(const ResourceBundle& bundle) {
    const auto configuration = bundle.object(configurationFile);
    if (!configuration) {
        return std::nullopt;
    }
    const QJsonValue reversedClientID = configuration->value("REVERSED_CLIENT_ID");
    if (!reversedClientID.isString() ||
        !urlSchemes(bundle.information()).contains(reversedClientID.toString())) {
        return std::nullopt;
    }
    return OAuthSettings::read(*configuration, defaults());
}

GoogleSignInPicker::GoogleSignInPicker(OAuthSettings settings)
    : settings_(std::move(settings)), flow_(std::make_unique<OAuthFlow>()) {}

GoogleSignInPicker::~GoogleSignInPicker() = default;

QCoro::Task<GooglePick> GoogleSignInPicker::pick() {
    OAuthRequest request{.settings = settings_};
    const OAuthOutcome outcome = co_await flow_->authorize(std::move(request));
    if (std::holds_alternative<OAuthOutcome::Cancelled>(outcome.value)) {
        co_return GooglePick{GooglePick::Cancelled{}};
    }
    const auto* granted = std::get_if<OAuthOutcome::Granted>(&outcome.value);
    const QString idToken = granted ? granted->tokens.value("id_token").toString() : QString();
    if (idToken.isEmpty()) {
        co_return GooglePick{GooglePick::Failed{}};
    }
    co_return GooglePick{GooglePick::Tokens{idToken.toStdString(),
                                            granted->tokens.value("access_token").toString().toStdString()}};
}

void GoogleSignInPicker::cancel() {
    flow_->cancel();
}

} // namespace orvi
