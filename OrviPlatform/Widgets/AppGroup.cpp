#include "OrviPlatform/Widgets/AppGroup.h"

#include <QStandardPaths>
#include <QString>

namespace orvi::AppGroup {

std::optional<std::filesystem::path> containerURL(std::string_view group) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || group.empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(data.toStdString()) / "orvi" / std::string(group);
}

std::optional<std::filesystem::path> widgetFolder() {
    std::optional<std::filesystem::path> container = containerURL();
    if (!container) {
        return std::nullopt;
    }
    return *container / std::string(widgetFolderName);
}

} // namespace orvi::AppGroup
