#include "Orvi/Settings/SettingsWork.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Media/MediaRepository.h"

#include <QThreadPool>

namespace orvi {

SettingsWork::SettingsWork(ProfileRepository profiles, MediaRepository& media, FileStore files,
                           std::string deviceModel)
    : profiles_(std::move(profiles)), media_(media), files_(std::move(files)), photos_(files_, media.cache()),
      staging_(files_.disposableRoot() / "uploads"), deviceModel_(std::move(deviceModel)) {}

QCoro::Task<std::optional<Profile>> SettingsWork::cachedProfile() {
    auto cached = co_await profiles_.context().storage.cachedProfile();
    if (!cached) {
        co_return std::nullopt;
    }
    co_return std::optional<Profile>(*cached);
}

QCoro::Task<NoteResult<Profile>> SettingsWork::fetchProfile() {
    co_return co_await profiles_.refresh();
}

QCoro::Task<NoteResult<std::vector<DeviceSummary>>> SettingsWork::fetchDevices() {
    co_return co_await profiles_.devices();
}

QCoro::Task<NoteResult<void>> SettingsWork::nameDevice(std::string name) {
    co_return co_await profiles_.renameDevice(std::move(name));
}

QCoro::Task<NoteResult<Profile>> SettingsWork::rename(std::string name) {
    api::UpdateProfileRequestDTO change{.displayName = std::move(name)};
    co_return co_await profiles_.updateProfile(std::move(change));
}

QCoro::Task<NoteResult<Profile>> SettingsWork::removeAvatar() {
    api::UpdateProfileRequestDTO change{.removeAvatar = true};
    co_return co_await profiles_.updateProfile(std::move(change));
}

QCoro::Task<NoteResult<AvatarFraming>> SettingsWork::stagePhoto(QByteArray bytes) {
    auto storing = [photos = photos_, bytes = std::move(bytes)] {
        return photos.store(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()));
    };
    auto stored = co_await runOn(*QThreadPool::globalInstance(), std::move(storing));
    if (!stored) {
        co_return noteFailed(stored.error());
    }
    co_return AvatarFraming{*stored, photos_.fileURL(stored->photoID)};
}

void SettingsWork::discardPhoto(const CanvasPhoto& photo) {
    (void)photos_.remove(photo.photoID);
}

QCoro::Task<NoteResult<Profile>> SettingsWork::uploadAvatar(AvatarFraming framing, PhotoCrop crop) {
    // A copy is framed, so that the staged photo outlives a failed attempt.
    auto framingCopy = [photos = photos_, staged = framing.photo, crop = std::move(crop)]()
        -> std::expected<CanvasPhoto, DomainError> {
        auto copied = photos.copy(staged);
        if (!copied) {
            return copied;
        }
        auto reframed = photos.reframe(*copied, crop);
        if (!reframed) {
            (void)photos.remove(copied->photoID);
        }
        return reframed;
    };
    auto reframed = co_await runOn(*QThreadPool::globalInstance(), std::move(framingCopy));
    if (!reframed) {
        co_return noteFailed(reframed.error());
    }
    const std::string reframedID = reframed->photoID;
    const auto name = photos_.existingFileName(reframedID);
    auto bytes = files_.read(name.value_or(""), FileStore::Area::photos);
    if (!bytes) {
        (void)photos_.remove(reframedID);
        co_return noteFailed(DomainError::storage());
    }
    auto uploaded =
        co_await media_.upload(std::move(*bytes), reframed->widthPx, reframed->heightPx, staging_, false);
    if (!uploaded) {
        (void)photos_.remove(reframedID);
        co_return std::unexpected(uploaded.error());
    }
    api::UpdateProfileRequestDTO change{.avatarMediaId = std::move(*uploaded)};
    auto updated = co_await profiles_.updateProfile(std::move(change));
    (void)photos_.remove(reframedID);
    if (updated) {
        (void)photos_.remove(framing.photo.photoID);
    }
    co_return updated;
}

QCoro::Task<std::optional<std::filesystem::path>> SettingsWork::avatarFile(std::string mediaId, bool download) {
    if (auto cached = media_.cache().verifiedFile(mediaId)) {
        co_return cached;
    }
    if (!download) {
        co_return std::nullopt;
    }
    auto fetched = co_await media_.localFile(std::move(mediaId));
    if (!fetched) {
        co_return std::nullopt;
    }
    co_return std::optional<std::filesystem::path>(*fetched);
}

} // namespace orvi
