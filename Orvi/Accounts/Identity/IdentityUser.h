#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// What the account provider keeps of its signed-in user across launches (the file "identity-user.json"
// of the account area). Tokens are not part of it: the refresh token lives in the Secret Service and
// the identity token only in memory.
struct IdentityUser {
    std::string uid;
    std::optional<std::string> email;
    bool emailVerified = false;
    std::optional<std::string> displayName;
    // The sign-in providers linked to the account ("password", "google.com", "apple.com").
    std::vector<std::string> providers;

    std::string encode() const;
    // None for anything but a complete user: a damaged file reads as nobody signed in.
    static std::optional<IdentityUser> decode(std::string_view text);

    friend bool operator==(const IdentityUser&, const IdentityUser&) = default;
};

// Where the provider keeps its user and refresh token.
class IdentityUserStore {
  public:
    struct Stored {
        IdentityUser user;
        std::string refreshToken;
    };
    virtual ~IdentityUserStore() = default;

    // The signed-in user and its refresh token, or none (also when either part is missing or damaged).
    virtual std::optional<Stored> load() = 0;
    // Whether both parts were kept.
    virtual bool save(const Stored& stored) = 0;
    virtual void clear() = 0;
};

} // namespace orvi
