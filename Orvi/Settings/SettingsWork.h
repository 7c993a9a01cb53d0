#pragma once

#include "Orvi/Media/PhotoStore.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Settings/ProfileManaging.h"
#include "Orvi/Store/FileStore.h"

#include <filesystem>
#include <string>

namespace orvi {

class MediaRepository;

// The settings model's work over the profile repository, the media repository and the photo
// store: the picture is staged and framed as a photo, uploaded as a media object that the profile
// then names, and every photo file of it removed once the profile has it. The media repository
// outlives it. Main thread; the image work runs on the global thread pool.
class SettingsWork final : public ProfileManaging {
  public:
    SettingsWork(ProfileRepository profiles, MediaRepository& media, FileStore files,
                 std::string deviceModel);
    SettingsWork(const SettingsWork&) = delete;
    SettingsWork& operator=(const SettingsWork&) = delete;

    // Where the upload stages its bytes: "uploads" in the file store's disposable root.
    const std::filesystem::path& staging() const { return staging_; }

    QCoro::Task<std::optional<Profile>> cachedProfile() override;
    QCoro::Task<NoteResult<Profile>> fetchProfile() override;
    QCoro::Task<NoteResult<std::vector<DeviceSummary>>> fetchDevices() override;
    QCoro::Task<NoteResult<void>> nameDevice(std::string name) override;
    std::string deviceModel() const override { return deviceModel_; }
    QCoro::Task<NoteResult<Profile>> rename(std::string name) override;
    QCoro::Task<NoteResult<AvatarFraming>> stagePhoto(QByteArray bytes) override;
    void discardPhoto(const CanvasPhoto& photo) override;
    QCoro::Task<NoteResult<Profile>> uploadAvatar(AvatarFraming framing, PhotoCrop crop) override;
    QCoro::Task<NoteResult<Profile>> removeAvatar() override;
    QCoro::Task<std::optional<std::filesystem::path>> avatarFile(std::string mediaId, bool download) override;

  private:
    ProfileRepository profiles_;
    MediaRepository& media_;
    FileStore files_;
    PhotoStore photos_;
    std::filesystem::path staging_;
    std::string deviceModel_;
};

} // namespace orvi
