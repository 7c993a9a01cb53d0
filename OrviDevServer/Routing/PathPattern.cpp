#include "OrviDevServer/Routing/PathPattern.h"

#include <span>

namespace orvi::devserver {

namespace {

bool matchFrom(std::span<const std::string> pattern, std::span<const std::string> path) {
    if (pattern.empty()) {
        return path.empty();
    }
    if (pattern.front() == "**") {
        for (size_t skipped = 0; skipped <= path.size(); ++skipped) {
            if (matchFrom(pattern.subspan(1), path.subspan(skipped))) {
                return true;
            }
        }
        return false;
    }
    if (path.empty() || (pattern.front() != "*" && pattern.front() != path.front())) {
        return false;
    }
    return matchFrom(pattern.subspan(1), path.subspan(1));
}

} // namespace

PathPattern PathPattern::parse(std::string_view text) {
    PathPattern pattern;
    pattern.text_ = std::string(text);
    while (!text.empty() && text.front() == '/') {
        text.remove_prefix(1);
    }
    while (!text.empty()) {
        const auto slash = text.find('/');
        pattern.segments_.emplace_back(text.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        text.remove_prefix(slash + 1);
    }
    return pattern;
}

bool PathPattern::matches(const std::vector<std::string>& path) const {
    return matchFrom(segments_, path);
}

} // namespace orvi::devserver
