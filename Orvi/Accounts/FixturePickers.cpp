#include "Orvi/Accounts/AppleIDPicker.h"
#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/EmulatorIdentity.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/Accounts/GooglePicker.h"
#include "OrviCore/Json/Json.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace orvi {

// The pickers that answer without a browser: the fixture modes' and the identity emulator's.

QCoro::Task<GooglePick> FixtureGooglePicker::pick() {
    if (outcome_ == "cancel") {
        co_return GooglePick{GooglePick::Cancelled{}};
    }
    if (outcome_ == "fail") {
        co_return GooglePick{GooglePick::Failed{}};
    }
    co_return GooglePick{
        GooglePick::Tokens{FixtureAccounts::googlePrefix + outcome_, FixtureAccounts::googleAccessToken}};
}

QCoro::Task<ApplePick> FixtureApplePicker::pick() {
    if (outcome_ == "cancel") {
        co_return ApplePick{ApplePick::Cancelled{}};
    }
    if (outcome_ == "fail") {
        co_return ApplePick{ApplePick::Failed{}};
    }
    co_return ApplePick{
        ApplePick::Token{.idToken = FixtureAccounts::applePrefix + outcome_,
                         .rawNonce = FixtureAccounts::appleNonce,
                         .fullName = PersonName{.givenName = "Apple", .familyName = "Fixture"},
                         .authorizationCode = FixtureAccounts::appleCode}};
}

namespace {

std::string base64URL(const std::string& text) {
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

} // namespace

EmulatorIdentity EmulatorIdentity::of(std::string_view seed, std::string_view provider) {
    QByteArray material(seed.data(), qsizetype(seed.size()));
    material += '\n';
    material += QByteArray(provider.data(), qsizetype(provider.size()));
    const std::string digest =
        QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex().toStdString();
    const bool apple = provider == "apple.com";
    const std::string tag = digest.substr(0, 8);
    return {.subject = digest.substr(0, 32),
            .email = (apple ? "apple-" : "google-") + tag + "@example.com",
            .givenName = apple ? "Apple" : "Google",
            .familyName = "Tester " + digest.substr(8, 4)};
}

std::string EmulatorIdentity::token(std::string_view provider, std::string_view nonceDigest) const {
    json::Value claims = {
        {"sub", subject},
        {"email", email},
        {"email_verified", true},
        {"name", givenName + " " + familyName},
        {"given_name", givenName},
        {"family_name", familyName},
        {"iss", provider == "apple.com" ? "https://appleid.apple.com" : "https://accounts.google.com"}};
    if (!nonceDigest.empty()) {
        claims["nonce"] = std::string(nonceDigest);
    }
    const json::Value header = {{"alg", "none"}, {"typ", "JWT"}};
    return base64URL(json::dump(header).value()) + "." + base64URL(json::dump(claims).value()) + ".";
}

QCoro::Task<GooglePick> EmulatorGooglePicker::pick() {
    const EmulatorIdentity identity = EmulatorIdentity::of(seed_, "google.com");
    co_return GooglePick{GooglePick::Tokens{identity.token("google.com"), {}}};
}

QCoro::Task<ApplePick> EmulatorApplePicker::pick() {
    const std::optional<std::string> nonce = AppleIDPicker::randomNonce(AppleIDPicker::nonceLength);
    if (!nonce) {
        co_return ApplePick{ApplePick::Failed{}};
    }
    const EmulatorIdentity identity = EmulatorIdentity::of(seed_, "apple.com");
    co_return ApplePick{ApplePick::Token{
        .idToken = identity.token("apple.com", AppleIDPicker::hashedNonce(*nonce)),
        .rawNonce = *nonce,
        .fullName = PersonName{.givenName = identity.givenName, .familyName = identity.familyName},
        .authorizationCode = std::nullopt}};
}

} // namespace orvi
