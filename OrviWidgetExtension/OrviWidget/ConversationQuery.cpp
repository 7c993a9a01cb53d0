#include "OrviWidgetExtension/OrviWidget/ConversationQuery.h"

#include <algorithm>

namespace orvi {

ConversationQuery::ConversationQuery(Folder folder) : folder_(std::move(folder)) {}

std::optional<WidgetProjection> ConversationQuery::projection() const {
    const std::optional<std::filesystem::path> folder = folder_();
    return folder ? WidgetProjection::read(*folder, std::nullopt) : std::nullopt;
}

std::vector<ConversationEntity> ConversationQuery::entities(const std::vector<std::string>& ids) const {
    std::vector<ConversationEntity> found;
    if (const std::optional<WidgetProjection> read = projection()) {
        for (const std::string& id : ids) {
            if (const auto conversation = read->conversation(id)) {
                found.push_back(ConversationEntity::from(*conversation));
            }
        }
    }
    return found;
}

std::vector<ConversationEntity> ConversationQuery::suggestedEntities() const {
    std::vector<ConversationEntity> suggested;
    if (const std::optional<WidgetProjection> read = projection()) {
        for (const WidgetProjection::Conversation& conversation : read->conversations) {
            if (conversation.problem != WidgetProjection::Conversation::Problem::gone) {
                suggested.push_back(ConversationEntity::from(conversation));
            }
        }
    }
    return suggested;
}

std::optional<ConversationEntity> ConversationQuery::defaultResult() const {
    const std::optional<WidgetProjection> read = projection();
    const auto suggested = read ? read->suggested() : std::nullopt;
    return suggested ? std::optional(ConversationEntity::from(*suggested)) : std::nullopt;
}

} // namespace orvi
