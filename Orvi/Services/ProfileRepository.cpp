#include "Orvi/Services/ProfileRepository.h"

#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Notes/BackendRequest.h"

namespace orvi {

QCoro::Task<NoteResult<Profile>> ProfileRepository::refresh() const {
    const uint64_t start = context_.generation();
    Endpoint endpoint = Endpoint::profile();
    auto answer = co_await backendRequest<api::ProfileDTO>(context_.api, std::move(endpoint));
    if (!answer) {
        if (domainError(answer.error()) != DomainError::offline()) {
            co_return std::unexpected(answer.error());
        }
        auto cached = co_await context_.storage.cachedProfile();
        if (cached && *cached) {
            co_return **cached;
        }
        co_return noteFailed(DomainError::offline());
    }
    auto profile = api::profile(*answer);
    const int64_t cachedAt = context_.now();
    if (context_.sameSession(start)) {
        auto stored = co_await context_.storage.storeCachedProfile(profile, cachedAt);
        checkCacheWrite(stored);
    }
    co_return profile;
}

QCoro::Task<NoteResult<Profile>> ProfileRepository::updateProfile(api::UpdateProfileRequestDTO change) const {
    const uint64_t start = context_.generation();
    auto endpoint = Endpoint::updateProfile(change);
    if (!endpoint) {
        co_return noteFailed(DomainError::malformed());
    }
    auto cached = co_await context_.storage.cachedProfile();
    std::optional<Profile> current;
    if (cached && *cached) {
        current = std::move(**cached);
    } else {
        auto fetched = co_await refresh();
        if (!fetched) {
            co_return std::unexpected(fetched.error());
        }
        current = std::move(*fetched);
    }
    auto built = std::move(*endpoint);
    auto answer = co_await backendRequest<api::UserProfileDTO>(context_.api, std::move(built));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    Profile profile = *current;
    profile.displayName = answer->displayName;
    profile.avatarMediaId = answer->avatarMediaId;
    profile.avatarVersion = answer->avatarVersion;
    const int64_t cachedAt = context_.now();
    if (context_.sameSession(start)) {
        auto stored = co_await context_.storage.storeCachedProfile(profile, cachedAt);
        checkCacheWrite(stored);
    }
    co_return profile;
}

QCoro::Task<NoteResult<PeerProfile>> ProfileRepository::peerProfile(std::string userId) const {
    if (!canonicalUUIDString(userId)) {
        co_return noteFailed(DomainError::malformed());
    }
    const uint64_t start = context_.generation();
    Endpoint endpoint = Endpoint::userProfile(userId);
    auto answer = co_await backendRequest<api::UserProfileDTO>(context_.api, std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto profile = api::peerProfile(*answer);
    const int64_t cachedAt = context_.now();
    if (context_.sameSession(start)) {
        auto stored = co_await context_.storage.storeCachedPeerProfile(profile, cachedAt);
        checkCacheWrite(stored);
    }
    co_return profile;
}

QCoro::Task<NoteResult<std::vector<DeviceSummary>>> ProfileRepository::devices() const {
    Endpoint endpoint = Endpoint::devices();
    auto answer = co_await backendRequest<api::DeviceListDTO>(context_.api, std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return api::devicesInUse(*answer);
}

QCoro::Task<NoteResult<void>> ProfileRepository::renameDevice(std::string name) const {
    auto endpoint = Endpoint::renameDevice(name);
    if (!endpoint) {
        co_return noteFailed(DomainError::malformed());
    }
    auto built = std::move(*endpoint);
    co_return co_await backendCall(context_.api, std::move(built));
}

QCoro::Task<NoteResult<void>> ProfileRepository::reportRevisionFormat() const {
    Endpoint endpoint = Endpoint::announceRevisionFormat();
    co_return co_await backendCall(context_.api, std::move(endpoint));
}

} // namespace orvi
