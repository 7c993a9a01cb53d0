#include "Orvi/Accounts/SignOut.h"

#include "Orvi/Accounts/IdentityLog.h"
#include "Orvi/Concurrency/Latch.h"

#include <QLoggingCategory>
#include <QTimer>

namespace orvi {

namespace {

QCoro::Task<void> clearThenOpen(std::shared_ptr<SignOutParts> parts, CancellationToken cancellation,
                                std::shared_ptr<Latch> done) {
    co_await parts->clearPushToken(std::move(cancellation));
    done->open();
}

} // namespace

SignOut::SignOut(std::shared_ptr<SignOutSession> session, std::shared_ptr<SignOutParts> parts,
                 FileStore files, std::chrono::milliseconds pushWait)
    : session_(std::move(session)), parts_(std::move(parts)), files_(std::move(files)), pushWait_(pushWait) {}

QCoro::Task<void> SignOut::run() {
    if (running_) {
        co_return;
    }
    assign(running_, true);
    if (session_->hasEnrollment()) {
        co_await clearPushTokenWithinWait();
    }
    co_await teardown();
    assign(running_, false);
}

QCoro::Task<std::expected<void, AccountFailure>>
SignOut::deleteAccount(std::function<QCoro::Task<std::expected<void, AccountFailure>>()> confirm) {
    if (running_) {
        co_return std::expected<void, AccountFailure>{};
    }
    assign(running_, true);
    const auto confirmed = co_await confirm();
    if (!confirmed) {
        assign(running_, false);
        co_return std::unexpected(confirmed.error());
    }
    const auto deleted = co_await parts_->deleteAccountOnServer();
    if (!deleted) {
        assign(running_, false);
        co_return std::unexpected(AccountFailure(deleted.error()));
    }
    co_await teardown();
    assign(running_, false);
    co_return std::expected<void, AccountFailure>{};
}

QCoro::Task<void> SignOut::teardown() {
    session_->advanceGeneration();
    co_await parts_->suspendSending();
    writeMarker(files_);
    const bool wiped = co_await parts_->clearLocalData();
    co_await parts_->signOutProvider();
    if (!session_->forget()) {
        qCCritical(identityLog, "Sign-out could not forget the session");
    } else if (wiped) {
        // Kept after a failed wipe, so that the next start wipes again.
        (void)files_.remove(markerName, FileStore::Area::account);
    }
    parts_->resumeSending();
}

QCoro::Task<void> SignOut::clearPushTokenWithinWait() {
    auto done = std::make_shared<Latch>();
    QTimer::singleShot(pushWait_, done.get(), [done] { done->open(); });
    pushClears_.start(clearThenOpen(parts_, pushClears_.token(), done));
    co_await done->wait();
    // A request still under way is given up; one that ended is not affected.
    pushClears_.cancelAll();
}

bool SignOut::markerPresent(const FileStore& files) {
    return files.read(markerName, FileStore::Area::account).has_value();
}

void SignOut::writeMarker(const FileStore& files) {
    (void)files.write("1", markerName, FileStore::Area::account);
}

void SignOut::forgetInterrupted(SignOutSession& session, const FileStore& files) {
    if (markerPresent(files)) {
        session.advanceGeneration();
        (void)session.forget();
    }
}

QCoro::Task<void> SignOut::finishInterrupted() {
    if (!markerPresent(files_)) {
        co_return;
    }
    const bool wiped = co_await parts_->clearLocalData();
    co_await parts_->signOutProvider();
    if (wiped) {
        (void)files_.remove(markerName, FileStore::Area::account);
    }
}

} // namespace orvi
