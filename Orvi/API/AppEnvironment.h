#pragma once

#include "OrviCore/Support/RawValues.h"

#include <QUrl>

#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace orvi {

class ResourceBundle;

enum class AppEnvironmentID { local, staging, production };

template <> struct RawValues<AppEnvironmentID> {
    static constexpr std::array<std::string_view, 3> values = {"LOCAL", "STAGING", "PRODUCTION"};
};

// Which backend the build talks to: the base of every API request and the host of invitation links.
struct AppEnvironment {
    struct UnknownEnvironment {
        std::string value; // as read; empty when the key is missing or not a string
        friend bool operator==(const UnknownEnvironment&, const UnknownEnvironment&) = default;
    };
    struct NotConfigured {
        AppEnvironmentID id;
        friend bool operator==(NotConfigured, NotConfigured) = default;
    };
    struct InvalidBaseURL {
        friend bool operator==(InvalidBaseURL, InvalidBaseURL) = default;
    };
    struct CleartextOutsideLocal {
        friend bool operator==(CleartextOutsideLocal, CleartextOutsideLocal) = default;
    };
    using ConfigurationError =
        std::variant<UnknownEnvironment, NotConfigured, InvalidBaseURL, CleartextOutsideLocal>;
    using Result = std::expected<AppEnvironment, ConfigurationError>;

    AppEnvironmentID id = AppEnvironmentID::local;
    QUrl apiBaseURL; // ends with "/"
    std::string inviteHost;

    friend bool operator==(const AppEnvironment&, const AppEnvironment&) = default;

    // The environment the bundle's "Info.json" names under "OrviAppEnvironment"; for the local one,
    // "OrviLocalAPIBaseURL" may name where its development server listens.
    static Result load(const ResourceBundle& bundle);
    // The preset of one environment; production has no addresses in this build.
    static Result make(AppEnvironmentID id);
    // Checks the base address: scheme, host, a trailing "/", no query or fragment, and plain http
    // only for the local environment. The scheme counts as written, "HTTPS" being none of the two.
    static Result make(AppEnvironmentID id, const QString& apiBaseURL, std::string inviteHost);
    // An address already parsed, whose scheme the parsing wrote in lower case.
    static Result make(AppEnvironmentID id, const QUrl& apiBaseURL, std::string inviteHost) {
        return make(id, apiBaseURL.toString(QUrl::FullyEncoded), std::move(inviteHost));
    }

    // The hosts, in lower case, whose links count as invitation links of `inviteHost`.
    static std::set<std::string> trustedInviteHosts(std::string_view inviteHost);
};

} // namespace orvi
