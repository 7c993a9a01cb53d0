#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/Accounts/GooglePicker.h"

namespace orvi {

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

} // namespace orvi
