#pragma once

#include "Orvi/Accounts/GooglePicker.h"
#include "OrviPlatform/OAuth/OAuthFlow.h"

#include <QSet>

#include <memory>
#include <optional>

namespace orvi {

class ResourceBundle;

// Google sign-in in the system browser: the chosen account's ID and access tokens, for a code that
// comes back to the app and is traded at Google's token endpoint. Main thread.
class GoogleSignInPicker : public GooglePicker {
  public:
    // The Google service configuration file among the app's resources.
    static constexpr char configurationFile[] = "GoogleService-Info.json";

    // Google's endpoints for installed apps and the scopes of a plain sign-in.
    static OAuthSettings defaults();
    // The client of the bundle's configuration file ("CLIENT_ID" and "REVERSED_CLIENT_ID", and over the
    // defaults "CLIENT_SECRET", "AUTH_URI" and "TOKEN_URI"), when the client ID is not empty and the
    // reversed client ID is one of the URL schemes the app registers; none otherwise, and then the app
    // offers no Google sign-in.
    static std::optional<OAuthSettings> settings(const ResourceBundle& bundle);
    // The URL schemes the app registers: every text in the "CFBundleURLSchemes" array of every object
    // in the "CFBundleURLTypes" array of its "Info.json".
    static QSet<QString> urlSchemes(const QJsonObject& info);

    explicit GoogleSignInPicker(OAuthSettings settings);
    ~GoogleSignInPicker() override;

    QCoro::Task<GooglePick> pick() override;
    void cancel() override;

  private:
    OAuthSettings settings_;
    std::unique_ptr<OAuthFlow> flow_;
};

} // namespace orvi
