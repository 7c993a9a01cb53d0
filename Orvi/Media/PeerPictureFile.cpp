#include "Orvi/Media/PeerPictureFile.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Services/ProfileRepository.h"

namespace orvi {

QCoro::Task<std::optional<std::filesystem::path>>
peerPictureFile(EntityID<UserKind> userId, ProfileRepository profiles, MediaRepository& media) {
    const std::optional<std::string> id = canonicalUUIDString(userId);
    if (!id) {
        co_return std::nullopt;
    }
    EntityID<UserKind> cachedId(*id);
    auto cached = co_await profiles.context().storage.cachedPeerProfile(std::move(cachedId));
    std::optional<PeerProfile> profile = cached ? std::move(*cached) : std::nullopt;
    if (!profile) {
        // Only a person this computer has no row for is asked of the server.
        EntityID<UserKind> fetchedId(*id);
        auto fetched = co_await profiles.peerProfile(std::move(fetchedId));
        if (!fetched) {
            co_return std::nullopt;
        }
        profile = std::move(*fetched);
    }
    if (!profile->avatarMediaId) {
        co_return std::nullopt;
    }
    if (std::optional<std::filesystem::path> verified = media.cache().verifiedFile(*profile->avatarMediaId)) {
        co_return verified;
    }
    std::string mediaId = *profile->avatarMediaId;
    auto downloaded = co_await media.localFile(std::move(mediaId));
    co_return downloaded ? std::optional(std::move(*downloaded)) : std::nullopt;
}

} // namespace orvi
