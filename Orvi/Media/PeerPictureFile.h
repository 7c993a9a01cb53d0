#pragma once

#include "Orvi/Domain/EntityID.h"

#include <QCoroTask>

#include <filesystem>
#include <optional>
#include <string>

namespace orvi {

class MediaRepository;
class ProfileRepository;

// A person's picture file for their avatar: from the cached profile, or the server's when none is
// cached, then the verified media file, or its download. A user id that is not canonical reads nothing.
QCoro::Task<std::optional<std::filesystem::path>>
peerPictureFile(EntityID<UserKind> userId, ProfileRepository profiles, MediaRepository& media);

} // namespace orvi
