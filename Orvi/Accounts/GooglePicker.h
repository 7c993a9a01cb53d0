#pragma once

#include <QCoroTask>

#include <string>
#include <variant>

namespace orvi {

// How one Google sign-in ended: the chosen account's tokens, the person closing it, or anything else.
struct GooglePick {
    struct Tokens {
        std::string idToken;
        std::string accessToken;
        friend bool operator==(const Tokens&, const Tokens&) = default;
    };
    struct Cancelled {
        friend bool operator==(Cancelled, Cancelled) = default;
    };
    struct Failed {
        friend bool operator==(Failed, Failed) = default;
    };
    std::variant<Tokens, Cancelled, Failed> value;
    friend bool operator==(const GooglePick&, const GooglePick&) = default;
};

// Google sign-in; never fails otherwise than with the `Failed` outcome. Main thread.
class GooglePicker {
  public:
    virtual ~GooglePicker() = default;
    virtual QCoro::Task<GooglePick> pick() = 0;
    // Ends a pick under way as cancelled; a pick that answers at once has nothing to end.
    virtual void cancel() {}
};

// The Google picker of the fixture modes: "cancel" and "fail" end so, any other outcome is the fixture
// token of that address.
class FixtureGooglePicker : public GooglePicker {
  public:
    explicit FixtureGooglePicker(std::string outcome) : outcome_(std::move(outcome)) {}
    QCoro::Task<GooglePick> pick() override;

  private:
    std::string outcome_;
};

// Google sign-in where the identity service is its emulator (the LOCAL environment), which reaches
// no provider and takes an unsigned identity token as the provider's word: the person signs in as
// the test identity of `seed` (their data folder), the same at every pick. Main thread.
class EmulatorGooglePicker : public GooglePicker {
  public:
    explicit EmulatorGooglePicker(std::string seed) : seed_(std::move(seed)) {}
    QCoro::Task<GooglePick> pick() override;

  private:
    std::string seed_;
};

} // namespace orvi
