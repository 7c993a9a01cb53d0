#pragma once

#include <filesystem>

namespace orvi {

// Whether this user may open the cameras: refused only when the system has video device nodes and
// none of them can be opened for reading and writing. There is no prompt to show here.
namespace CameraPermission {

bool refused(const std::filesystem::path& devices = "/dev");

} // namespace CameraPermission

} // namespace orvi
