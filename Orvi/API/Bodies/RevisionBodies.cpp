#include "Orvi/API/Bodies/RevisionBodies.h"

#include <algorithm>

namespace orvi::api {

std::optional<std::vector<std::string>>
AppendRevisionRequestDTO::contributorsOf(const std::vector<std::string_view>& authors) {
    std::vector<std::string> contributors;
    for (const auto author : authors) {
        if (!author.empty() && std::ranges::find(contributors, author) == contributors.end()) {
            contributors.emplace_back(author);
        }
    }
    if (contributors.empty()) {
        return std::nullopt;
    }
    return contributors;
}

} // namespace orvi::api
