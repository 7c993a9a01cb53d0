#pragma once

#include "Orvi/Accounts/Identity/IdentitySettings.h"
#include "Orvi/Accounts/Identity/IdentityUser.h"
#include "OrviCore/Json/Json.h"

#include <optional>
#include <string>

namespace orvi::testing {

// Where a provider keeps its signed-in user for as long as the test runs.
class MemoryUserStore : public IdentityUserStore {
  public:
    std::optional<Stored> load() override { return stored; }
    bool save(const Stored& value) override {
        stored = value;
        return true;
    }
    void clear() override { stored.reset(); }
    std::optional<Stored> stored;
};

// The identity service emulator that CTest's fixture started for this run (its address is in the
// fixture's state folder), with what a test does that a person would: read the mails it "sent" and
// open their links, or disable an account from the console. Every test uses addresses of its own, so
// tests share one emulator and run in parallel.
class IdentityEmulator {
  public:
    static constexpr char projectId[] = "demo-orvi";

    // None when the fixture did not run.
    static std::optional<IdentityEmulator> running();

    const IdentitySettings& settings() const { return settings_; }
    // A fresh address nobody has used.
    static std::string uniqueEmail(const std::string& local = "person");

    // The newest out-of-band code mailed to `email` for the request type ("VERIFY_EMAIL").
    std::optional<std::string> mailedCode(const std::string& email, const std::string& requestType) const;
    // Opens the verification link of the newest verification mail to `email`.
    bool openVerificationLink(const std::string& email) const;
    bool disableAccount(const std::string& uid) const;
    // An identity token a Google or Apple picker could hand over: unsigned, which the emulator accepts.
    static std::string claimToken(const std::string& email, const std::string& subject);

  private:
    explicit IdentityEmulator(IdentitySettings settings) : settings_(std::move(settings)) {}
    std::optional<json::Value> request(const std::string& method, const std::string& path,
                                       const std::optional<json::Value>& body, bool console) const;

    IdentitySettings settings_;
};

} // namespace orvi::testing
