#include "Orvi/Conversations/PeerAvatarLoader.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Services/ProfileRepository.h"

#include <QWidget>

namespace orvi {

namespace {

// The loader a widget carries, as a child object found by its name.
constexpr char holderName[] = "orvi.peerAvatarLoader";

class Holder : public QObject {
  public:
    Holder(std::shared_ptr<PeerAvatarLoader> loader, QObject* parent) : QObject(parent), loader(std::move(loader)) {
        setObjectName(holderName);
    }
    std::shared_ptr<PeerAvatarLoader> loader;
};

} // namespace

QCoro::Task<std::optional<std::filesystem::path>> PeerAvatarLoader::pictureFile(std::string userId,
                                                                              ProfileRepository profiles,
                                                                              MediaRepository& media) {
    const std::optional<std::string> id = canonicalUUIDString(userId);
    if (!id) {
        co_return std::nullopt;
    }
    std::string cachedId = *id;
    auto cached = co_await profiles.context().storage.cachedPeerProfile(std::move(cachedId));
    std::optional<PeerProfile> profile = cached ? std::move(*cached) : std::nullopt;
    if (!profile) {
        // Only a person the phone has no row for is asked of the server.
        std::string fetchedId = *id;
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

void PeerAvatarLoader::install(QWidget* widget, std::shared_ptr<PeerAvatarLoader> loader) {
    delete widget->findChild<QObject*>(holderName, Qt::FindDirectChildrenOnly);
    new Holder(std::move(loader), widget);
}

std::shared_ptr<PeerAvatarLoader> PeerAvatarLoader::of(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* holder = dynamic_cast<Holder*>(at->findChild<QObject*>(holderName, Qt::FindDirectChildrenOnly))) {
            return holder->loader;
        }
    }
    return nullptr;
}

} // namespace orvi
