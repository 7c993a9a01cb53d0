#include "Orvi/Services/ProfileRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"

namespace orvi {

std::function<StoreTask<void>(const Profile&, int64_t)> ProfileRepository::storeProfile() const {
    return [&storage = context_.storage](const Profile& profile, int64_t cachedAt) {
        return storage.storeCachedProfile(profile, cachedAt);
    };
}

QCoro::Task<NoteResult<Profile>> ProfileRepository::refresh() const {
    Endpoint endpoint = Endpoint::profile();
    auto map = [](const api::ProfileDTO& answer) { return api::profile(answer); };
    auto store = storeProfile();
    auto profile =
        co_await context_.cachedRead<api::ProfileDTO>(std::move(endpoint), std::move(map), std::move(store));
    if (profile || domainError(profile.error()) != DomainError::offline()) {
        co_return profile;
    }
    auto cached = co_await context_.storage.cachedProfile();
    if (cached && *cached) {
        co_return **cached;
    }
    co_return noteFailed(DomainError::offline());
}

QCoro::Task<NoteResult<Profile>> ProfileRepository::updateProfile(api::UpdateProfileRequestDTO change) const {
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
    auto merge = [current = std::move(*current)](const api::UserProfileDTO& answer) {
        Profile profile = current;
        profile.displayName = answer.displayName;
        profile.avatarMediaId = answer.avatarMediaId;
        profile.avatarVersion = answer.avatarVersion;
        return profile;
    };
    auto store = storeProfile();
    co_return co_await context_.cachedRead<api::UserProfileDTO>(std::move(built), std::move(merge),
                                                                std::move(store));
}

QCoro::Task<NoteResult<PeerProfile>> ProfileRepository::peerProfile(EntityID<UserKind> userId) const {
    if (!canonicalUUIDString(userId)) {
        co_return noteFailed(DomainError::malformed());
    }
    Endpoint endpoint = Endpoint::userProfile(userId);
    auto map = [](const api::UserProfileDTO& answer) { return api::peerProfile(answer); };
    auto store = [&storage = context_.storage](const PeerProfile& profile, int64_t cachedAt) {
        return storage.storeCachedPeerProfile(profile, cachedAt);
    };
    co_return co_await context_.cachedRead<api::UserProfileDTO>(std::move(endpoint), std::move(map),
                                                                std::move(store));
}

QCoro::Task<NoteResult<std::vector<DeviceSummary>>> ProfileRepository::devices() const {
    Endpoint endpoint = Endpoint::devices();
    auto answer =
        co_await backendRequest<api::DeviceListDTO>(context_.api, std::move(endpoint), context_.cancellation);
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
    co_return co_await backendCall(context_.api, std::move(built), context_.cancellation);
}

QCoro::Task<NoteResult<void>> ProfileRepository::reportRevisionFormat() const {
    Endpoint endpoint = Endpoint::announceRevisionFormat();
    co_return co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
}

} // namespace orvi
