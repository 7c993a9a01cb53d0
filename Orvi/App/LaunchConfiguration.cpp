#include "Orvi/App/LaunchConfiguration.h"

#include "OrviCore/Drawing/CaseNames.h"

#include <array>

namespace orvi {

const LaunchConfiguration& LaunchConfiguration::current() {
    static const LaunchConfiguration configuration;
    return configuration;
}

std::string_view rawValue(LaunchConfiguration::Mode mode) {
    switch (mode) {
    case LaunchConfiguration::Mode::standard:
        return "standard";
    case LaunchConfiguration::Mode::uiTest:
        return "ui-test";
    case LaunchConfiguration::Mode::designGallery:
        return "design-gallery";
    }
    return {};
}

std::optional<LaunchConfiguration::Mode> launchModeFromRaw(std::string_view raw) {
    static constexpr std::array modes{LaunchConfiguration::Mode::standard, LaunchConfiguration::Mode::uiTest,
                                      LaunchConfiguration::Mode::designGallery};
    return caseNamed(modes, raw, [](LaunchConfiguration::Mode mode) { return rawValue(mode); });
}

} // namespace orvi
