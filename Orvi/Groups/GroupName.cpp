#include "Orvi/Groups/GroupName.h"

#include "OrviCore/Drawing/CommentLimits.h"

#include <QString>

namespace orvi::GroupName {

std::string trimmed(const std::string& name) {
    return QString::fromStdString(name).trimmed().toStdString();
}

bool tooLong(const std::string& name) {
    return CommentLimits::graphemes(trimmed(name)) > maxLength;
}

bool usable(const std::string& name) {
    const std::string shown = trimmed(name);
    return !shown.empty() && CommentLimits::graphemes(shown) <= maxLength;
}

} // namespace orvi::GroupName
