#pragma once

#include "Orvi/Accounts/AccountFailure.h"
#include "Orvi/Accounts/SignOutParts.h"
#include "Orvi/Accounts/SignOutSession.h"
#include "Orvi/Store/FileStore.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <chrono>
#include <functional>
#include <memory>

namespace orvi {

// Ends the account's presence here: stops pushes and sending, marks on disk that a sign-out is
// under way, erases the account's local data, signs out of the identity provider and forgets the
// session. The marker lets a sign-out cut short finish at the next start. Main thread.
class SignOut : public ObservableObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::seconds standardPushWait{3};
    static constexpr std::string_view markerName = "signing-out";

    SignOut(std::shared_ptr<SignOutSession> session, std::shared_ptr<SignOutParts> parts, FileStore files,
            std::chrono::milliseconds pushWait = standardPushWait);

    bool running() const { return running_; }
    // What it clears; the settings screen asks it for unsent drawings before offering a sign-out.
    SignOutParts& parts() const { return *parts_; }
    // Returns at once while a sign-out or deletion runs.
    QCoro::Task<void> run();
    // The confirmation first, then the backend's deletion; either failing changes nothing here.
    QCoro::Task<std::expected<void, AccountFailure>>
    deleteAccount(std::function<QCoro::Task<std::expected<void, AccountFailure>>()> confirm);

    static bool markerPresent(const FileStore& files);
    static void writeMarker(const FileStore& files);

    // At start, before anything reads the session: a sign-out that was cut short leaves it forgotten.
    static void forgetInterrupted(SignOutSession& session, const FileStore& files);
    // Then, once sign-out exists: the rest of its clean-up, the marker removed only once the local
    // data is gone.
    QCoro::Task<void> finishInterrupted();

  private:
    QCoro::Task<void> teardown();
    QCoro::Task<void> clearPushTokenWithinWait();

    std::shared_ptr<SignOutSession> session_;
    std::shared_ptr<SignOutParts> parts_;
    FileStore files_;
    std::chrono::milliseconds pushWait_;
    bool running_ = false;
    // The push token's clearing, given up once its wait has passed.
    TaskScope pushClears_;
};

} // namespace orvi
