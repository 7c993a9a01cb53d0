#pragma once

#include "OrviPlatform/Photos/PhotoLibrary.h"

#include <QCoroTask>

#include <filesystem>

namespace orvi {

// Puts a finished GIF into the photo library with add-only access; false when access is not given
// or the library refuses the file. Never fails otherwise.
QCoro::Task<bool> saveGifToPhotos(std::filesystem::path file, PhotoLibrary& library);

} // namespace orvi
