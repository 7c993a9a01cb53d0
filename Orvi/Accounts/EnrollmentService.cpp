#include "Orvi/Accounts/EnrollmentService.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Json/Base64.h"

namespace orvi {

namespace {

std::unexpected<AccountFailure> reauthentication() {
    return std::unexpected(AccountFailure(reauthenticationRequired()));
}

bool isConflict(const APIError& error) {
    const auto* service = std::get_if<APIError::Service>(&error.value);
    return service != nullptr && service->code == "INSTALLATION_CONFLICT";
}

} // namespace

EnrollmentService::EnrollmentService(std::shared_ptr<AccountProvider> provider,
                                     std::shared_ptr<EnrollmentTransport> transport,
                                     std::shared_ptr<IdentityKeySource> identityKey,
                                     std::shared_ptr<SessionStore> session,
                                     std::shared_ptr<LocalDataReset> localData,
                                     std::optional<std::string> deviceName)
    : provider_(std::move(provider)), transport_(std::move(transport)), identityKey_(std::move(identityKey)),
      session_(std::move(session)), localData_(std::move(localData)), deviceName_(std::move(deviceName)) {}

QCoro::Task<AccountResult<void>> EnrollmentService::enroll(bool forceRefresh) {
    const TaskScope::Hold held = calls_.hold();
    if (!held) {
        co_return std::unexpected(AccountFailure(CancellationError{}));
    }
    const uint64_t generation = session_->generation();
    const std::optional<std::string> uid = co_await provider_->currentUID();
    if (!uid) {
        co_return reauthentication();
    }
    AccountResult<std::string> idToken = co_await provider_->idToken(forceRefresh, calls_.token());
    if (!idToken) {
        co_return std::unexpected(idToken.error());
    }
    const SessionStore::Snapshot before = session_->snapshot();
    const std::optional<std::string> previousUser =
        before.enrollment ? std::optional(before.enrollment->userID) : std::nullopt;
    const auto publicKey = identityKey_->publicKeyDER();
    if (!publicKey) {
        co_return std::unexpected(AccountFailure(DomainError::unknown()));
    }
    const std::string encodedKey = base64::encode(*publicKey);
    const std::optional<std::string> displayName = co_await provider_->displayName();

    std::string installationID;
    if (before.installationID) {
        installationID = *before.installationID;
    } else {
        auto made = freshInstallationID();
        if (!made) {
            co_return std::unexpected(AccountFailure(made.error()));
        }
        installationID = *made;
    }
    api::EnrollmentRequestDTO first = request(installationID, encodedKey, displayName);
    std::string token = *idToken;
    auto answer = co_await transport_->sendEnrollment(std::move(first), std::move(token));
    if (!answer && isConflict(answer.error())) {
        auto made = freshInstallationID();
        if (!made) {
            co_return std::unexpected(AccountFailure(made.error()));
        }
        api::EnrollmentRequestDTO second = request(*made, encodedKey, displayName);
        std::string again = *idToken;
        answer = co_await transport_->sendEnrollment(std::move(second), std::move(again));
    }
    if (!answer) {
        co_return std::unexpected(AccountFailure(answer.error()));
    }

    // The person may have signed out or switched accounts while the request was under way.
    const std::optional<std::string> uidAfter = co_await provider_->currentUID();
    if (uidAfter != uid || session_->generation() != generation) {
        co_return reauthentication();
    }
    if (!previousUser || *previousUser != answer->userId) {
        if (auto wiped = co_await localData_->wipeLocalData(); !wiped) {
            co_return std::unexpected(AccountFailure(wiped.error()));
        }
    }
    // Recorded only while the session is still the one this enrollment began in: a sign-out during
    // the wipe must not come back as enrolled.
    bool current = true;
    const Enrollment enrollment{*uid, answer->userId, answer->deviceId};
    auto recorded = session_->mutate([&](SessionStore::Change& change) {
        current = change.generation() == generation;
        if (current) {
            change.enroll(enrollment);
        }
    });
    if (!recorded) {
        co_return std::unexpected(AccountFailure(recorded.error()));
    }
    if (!current) {
        co_return reauthentication();
    }
    co_return {};
}

QCoro::Task<bool> EnrollmentService::isEnrolled() {
    const SessionStore::Snapshot snapshot = session_->snapshot();
    co_return snapshot.enrollment.has_value() && !snapshot.needsReauthentication;
}

QCoro::Task<bool> EnrollmentService::needsReauthentication() {
    co_return session_->snapshot().needsReauthentication;
}

std::expected<std::string, StorageError> EnrollmentService::freshInstallationID() {
    std::string id = newLowerCaseUUID();
    auto stored = session_->mutate([&](SessionStore::Change& change) { change.setInstallationID(id); });
    if (!stored) {
        return std::unexpected(stored.error());
    }
    return id;
}

api::EnrollmentRequestDTO EnrollmentService::request(const std::string& installationID,
                                                     const std::string& publicKey,
                                                     const std::optional<std::string>& displayName) const {
    api::EnrollmentRequestDTO body;
    body.installationId = installationID;
    body.identityPublicKey = publicKey;
    body.deviceName = deviceName_;
    body.displayName = displayName;
    return body;
}

} // namespace orvi
