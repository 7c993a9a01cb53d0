#pragma once

#include <string>

namespace orvi {

// The fixture settings the fixture accounts, the fixture pickers and the UI tests share.
struct FixtureAccounts {
    static constexpr char verifiedEmail[] = "verified@fixture.example";
    static constexpr char unverifiedEmail[] = "unverified@fixture.example";
    static constexpr char password[] = "fixture-password";
    static constexpr char googleEmail[] = "google@fixture.example";
    static constexpr char appleEmail[] = "apple@fixture.example";
    static constexpr char googlePrefix[] = "fixture-google:";
    static constexpr char applePrefix[] = "fixture-apple:";
    static constexpr char tokenPrefix[] = "fixture-token.";
    static constexpr char appleNonce[] = "fixture-nonce";
    static constexpr char appleCode[] = "fixture-code";
    static constexpr char googleAccessToken[] = "fixture-access-token";
    // Google's consumer mail domain: its addresses may take over a password account.
    static constexpr char googleConsumerDomain[] = "gmail.com";
};

} // namespace orvi
