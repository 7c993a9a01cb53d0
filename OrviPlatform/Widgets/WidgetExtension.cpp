#include "OrviPlatform/Widgets/WidgetExtension.h"

#include <array>

namespace orvi::widgets {

namespace {

constexpr std::array<std::string_view, 3> familyNames{"small", "medium", "large"};

} // namespace

std::string_view familyName(Family family) {
    return familyNames[static_cast<size_t>(family)];
}

std::optional<Family> familyNamed(std::string_view name) {
    for (Family family : allFamilies) {
        if (familyName(family) == name) {
            return family;
        }
    }
    return std::nullopt;
}

QSize familySize(Family family) {
    switch (family) {
    case Family::small:
        return {170, 170};
    case Family::medium:
        return {364, 170};
    case Family::large:
        return {364, 382};
    }
    return {};
}

} // namespace orvi::widgets
