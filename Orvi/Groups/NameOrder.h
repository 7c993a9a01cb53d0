#pragma once

#include <QString>

#include <string>

namespace orvi {

// What the group screens order people's names by: the name without regard to case.
inline QString nameOrderKey(const std::string& name) {
    return QString::fromStdString(name).toLower();
}

} // namespace orvi
