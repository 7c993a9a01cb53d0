#pragma once

#include "Orvi/Accounts/SignOut.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <QTemporaryDir>

#include <memory>

namespace orvi::testing {

// A session that is always there to forget.
class FakeSignOutSession : public SignOutSession {
  public:
    bool hasEnrollment() const override { return false; }
    void advanceGeneration() override {}
    std::expected<void, StorageError> forget() override { return {}; }
};

// Sign-out parts whose unsent drawings the test sets; the wipe can be gated to hold a sign-out.
class FakeSignOutParts : public SignOutParts, public Gates {
  public:
    bool unsent = false;
    QCoro::Task<bool> hasUnsentDrawings() override { co_return bool(unsent); }
    QCoro::Task<void> clearPushToken(CancellationToken) override { co_return; }
    QCoro::Task<void> suspendSending() override { co_return; }
    void resumeSending() override {}
    QCoro::Task<bool> clearLocalData() override {
        co_await pass("clear");
        co_return true;
    }
    QCoro::Task<std::expected<void, APIError>> deleteAccountOnServer() override { co_return std::expected<void, APIError>{}; }
    QCoro::Task<void> signOutProvider() override { co_return; }
};

struct FakeSignOut {
    QTemporaryDir folder;
    std::shared_ptr<FakeSignOutParts> parts = std::make_shared<FakeSignOutParts>();
    std::shared_ptr<SignOut> signOut = std::make_shared<SignOut>(
        std::make_shared<FakeSignOutSession>(), parts,
        FileStore(folder.path().toStdString() + "/data", folder.path().toStdString() + "/cache"));
};

} // namespace orvi::testing
