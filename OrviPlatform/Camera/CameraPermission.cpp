#include "OrviPlatform/Camera/CameraPermission.h"

#include <unistd.h>

namespace orvi {

bool CameraPermission::refused(const std::filesystem::path& devices) {
    std::error_code failure;
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator(devices, failure)) {
        if (!entry.path().filename().string().starts_with("video")) {
            continue;
        }
        any = true;
        if (::access(entry.path().c_str(), R_OK | W_OK) == 0) {
            return false;
        }
    }
    return any;
}

} // namespace orvi
