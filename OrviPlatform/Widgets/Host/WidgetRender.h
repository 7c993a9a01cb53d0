#pragma once

#include "OrviPlatform/Widgets/WidgetModule.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvi {

// The host's offscreen rendering of a widget's timeline: each entry as a placed tile in a PNG
// ("entry-0.png", …, at twice the points) and "timeline.json" with every entry's date, link,
// background and labels.
namespace WidgetRender {

struct Request {
    std::filesystem::path folder;
    widgets::Family family = widgets::Family::small;
    int64_t now = 0;
    // The conversation the widget is set to, as the extension's query knows it; none unconfigured.
    std::optional<std::string> entityId;
};

std::expected<void, QString> run(const WidgetModule& module, const Request& request);

} // namespace WidgetRender

} // namespace orvi
