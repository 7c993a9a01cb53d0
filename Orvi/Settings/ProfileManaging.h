#pragma once

#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Profile.h"
#include "Orvi/Settings/AvatarFraming.h"
#include "OrviCore/Canvas/PhotoCrop.h"

#include <QByteArray>
#include <QCoroTask>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Everything the settings model asks of the profile, the devices and the profile picture. Every
// operation is called from, and resumes on, the main thread.
class ProfileManaging {
  public:
    virtual ~ProfileManaging() = default;

    // None when nothing is cached or the store fails.
    virtual QCoro::Task<std::optional<Profile>> cachedProfile() = 0;
    virtual QCoro::Task<NoteResult<Profile>> fetchProfile() = 0;
    // The devices in use, in the server's order.
    virtual QCoro::Task<NoteResult<std::vector<DeviceSummary>>> fetchDevices() = 0;
    virtual QCoro::Task<NoteResult<void>> nameDevice(std::string name) = 0;
    // The name this device enrolls under.
    virtual std::string deviceModel() const = 0;
    virtual QCoro::Task<NoteResult<Profile>> rename(std::string name) = 0;
    // The picked bytes as a photo waiting for framing.
    virtual QCoro::Task<NoteResult<AvatarFraming>> stagePhoto(QByteArray bytes) = 0;
    virtual void discardPhoto(const CanvasPhoto& photo) = 0;
    // Frames, uploads and sets the picture. The staged photo stays until this succeeds, so a failed
    // attempt can be tried again; after a success no photo file of the picture is left.
    virtual QCoro::Task<NoteResult<Profile>> uploadAvatar(AvatarFraming framing, PhotoCrop crop) = 0;
    virtual QCoro::Task<NoteResult<Profile>> removeAvatar() = 0;
    // The verified local file of the picture; downloads only when allowed. None on any failure.
    virtual QCoro::Task<std::optional<std::filesystem::path>> avatarFile(std::string mediaId,
                                                                         bool download) = 0;
};

} // namespace orvi
