#pragma once

#include "OrviWidgetExtension/OrviWidget/OrviEntry.h"
#include "OrviWidgetExtension/OrviWidget/SelectConversation.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace orvi {

// Builds the widget's entries from the projection the app last wrote, read anew for every request,
// with no account check; plans further entries at the moments the streak pill changes. Stores
// nothing, so requests may run on any thread at once.
class OrviTimeline {
  public:
    using Folder = std::function<std::optional<std::filesystem::path>()>;

    // At most this many entries, the first included.
    static constexpr size_t maxEntries = 4;

    explicit OrviTimeline(Folder folder);

    // Setting up, without a link or a streak; reads nothing.
    static OrviEntry placeholder(int64_t now);
    OrviEntry entry(const SelectConversation& configuration, int64_t now) const;
    // The entry at `now`, then one at each coming change of its streak's stage; never reloaded.
    std::vector<OrviEntry> timeline(const SelectConversation& configuration, int64_t now) const;

  private:
    Folder folder_;
};

} // namespace orvi
