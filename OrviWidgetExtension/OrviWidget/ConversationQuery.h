#pragma once

#include "OrviWidgetExtension/OrviWidget/ConversationEntity.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The conversations a widget may be set to, from the projection the app last wrote (whoever it was
// written for). Without a folder or a readable projection there are none. Stores nothing.
class ConversationQuery {
  public:
    using Folder = std::function<std::optional<std::filesystem::path>()>;

    explicit ConversationQuery(Folder folder);

    // The entities of these identifiers in their order, gone ones included; unknown ones skipped.
    std::vector<ConversationEntity> entities(const std::vector<std::string>& ids) const;
    // Every conversation that is not gone, in the projection's order.
    std::vector<ConversationEntity> suggestedEntities() const;
    // The partner's conversation, else the first; gone or not.
    std::optional<ConversationEntity> defaultResult() const;

  private:
    std::optional<WidgetProjection> projection() const;

    Folder folder_;
};

} // namespace orvi
