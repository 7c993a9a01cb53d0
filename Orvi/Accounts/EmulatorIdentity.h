#pragma once

#include <string>
#include <string_view>

namespace orvi {

// The test identity a person signs in as at the identity emulator with Google or Apple: it follows
// from `seed` (the person's data folder) and the provider alone, so each person on one machine is an
// account of their own and the same one at every sign-in.
struct EmulatorIdentity {
    std::string subject; // the provider's user id
    std::string email;
    std::string givenName;
    std::string familyName;

    // The test identity of `seed` at `provider` ("google.com", "apple.com").
    static EmulatorIdentity of(std::string_view seed, std::string_view provider);
    // An unsigned identity token of the identity, which the emulator accepts; with a nonce's digest
    // when one is given.
    std::string token(std::string_view provider, std::string_view nonceDigest = {}) const;
};

} // namespace orvi
