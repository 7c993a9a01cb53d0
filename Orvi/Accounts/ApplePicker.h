#pragma once

#include "Orvi/Accounts/PersonName.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <variant>

namespace orvi {

// How one Sign in with Apple ended: Apple's identity token with the raw nonce whose digest went into
// the request, the person dismissing it, or anything else.
struct ApplePick {
    struct Token {
        std::string idToken;
        std::string rawNonce;
        std::optional<PersonName> fullName;
        std::optional<std::string> authorizationCode;
        friend bool operator==(const Token&, const Token&) = default;
    };
    struct Cancelled {
        friend bool operator==(Cancelled, Cancelled) = default;
    };
    struct Failed {
        friend bool operator==(Failed, Failed) = default;
    };
    std::variant<Token, Cancelled, Failed> value;
    friend bool operator==(const ApplePick&, const ApplePick&) = default;
};

// Sign in with Apple; never fails otherwise than with the `Failed` outcome. Main thread.
class ApplePicker {
  public:
    virtual ~ApplePicker() = default;
    virtual QCoro::Task<ApplePick> pick() = 0;
    // Ends a pick under way as cancelled; a pick that answers at once has nothing to end.
    virtual void cancel() {}
};

// The Apple picker of the fixture modes: "cancel" and "fail" end so, any other outcome is the fixture
// token of that address.
class FixtureApplePicker : public ApplePicker {
  public:
    explicit FixtureApplePicker(std::string outcome) : outcome_(std::move(outcome)) {}
    QCoro::Task<ApplePick> pick() override;

  private:
    std::string outcome_;
};

// Sign in with Apple at the identity emulator, as `EmulatorGooglePicker` is Google's: the test identity
// of `seed`, with its name at every pick, as on a first authorisation, and no authorisation code.
class EmulatorApplePicker : public ApplePicker {
  public:
    explicit EmulatorApplePicker(std::string seed) : seed_(std::move(seed)) {}
    QCoro::Task<ApplePick> pick() override;

  private:
    std::string seed_;
};

} // namespace orvi
