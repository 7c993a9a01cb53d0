#pragma once

#include <filesystem>
#include <optional>

namespace orvi {

// A saved drawing draft with unsaved work, shown in progress; its composite picture when the draft
// store wrote one.
struct InProgress {
    std::optional<std::filesystem::path> picture{};

    friend bool operator==(const InProgress&, const InProgress&) = default;
};

} // namespace orvi
