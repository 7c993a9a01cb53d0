#pragma once

#include "Orvi/Accounts/ApplePicker.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/OAuth/OAuthFlow.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

class ResourceBundle;

// Sign in with Apple in the system browser: Apple posts its identity token and an authorisation code
// back to the app, for a request that carries the SHA-256 of a nonce kept here. The code is never
// traded: the account provider needs it unused to revoke the authorisation, and trading it takes a
// secret signed with the developer's own key, which no installed app may hold. One pick at a time.
// Main thread.
class AppleIDPicker : public ApplePicker {
  public:
    // The Sign in with Apple settings among the app's resources.
    static constexpr char configurationFile[] = "SignInWithApple.json";
    static constexpr int nonceLength = 32;
    static constexpr std::string_view nonceAlphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-._";

    // Apple's authorisation endpoint and the scopes full name and e-mail.
    static OAuthSettings defaults();
    // The client of the bundle's configuration file ("CLIENT_ID", and "AUTH_URI" over the default); none
    // without a usable client ID.
    static std::optional<OAuthSettings> settings(const ResourceBundle& bundle);
    // `length` characters, each the alphabet's character at a secure random byte modulo its 65; none
    // when the system's random source fails.
    static std::optional<std::string> randomNonce(int length);
    // What the request carries of the nonce: its UTF-8 bytes' SHA-256 as 64 lower-case hex digits.
    static std::string hashedNonce(std::string_view nonce);

    explicit AppleIDPicker(OAuthSettings settings);
    ~AppleIDPicker() override;

    QCoro::Task<ApplePick> pick() override;
    void cancel() override;

  private:
    // The outcome of the pick under way, which then ends.
    ApplePick finish(const OAuthOutcome& outcome);

    OAuthSettings settings_;
    std::unique_ptr<OAuthFlow> flow_;
    // The raw nonce of the pick under way; set exactly while one is.
    std::optional<std::string> nonce_;
    // Starts nothing: lets a pick that outlives the picker see that it is gone.
    TaskScope tasks_;
};

} // namespace orvi
