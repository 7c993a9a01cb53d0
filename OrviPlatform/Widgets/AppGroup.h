#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvi {

// The folder that the app, the widget host and the widget extension share: the app group's
// container under the user's data folder ($XDG_DATA_HOME/orvi/<group>), and the widget's folder in it.
// Nothing here creates or checks a folder.
namespace AppGroup {

inline constexpr std::string_view identifier = "group.app.orvi";
inline constexpr std::string_view widgetFolderName = "Widget";

// None when the user's data folder is unknown.
std::optional<std::filesystem::path> containerURL(std::string_view group = identifier);
// The container's "Widget" folder; none without a container.
std::optional<std::filesystem::path> widgetFolder();

} // namespace AppGroup

} // namespace orvi
