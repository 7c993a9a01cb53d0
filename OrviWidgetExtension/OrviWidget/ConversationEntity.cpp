#include "OrviWidgetExtension/OrviWidget/ConversationEntity.h"

namespace orvi {

ConversationEntity ConversationEntity::from(const WidgetProjection::Conversation& conversation) {
    return {conversation.id, conversation.title, conversation.kind};
}

std::string ConversationEntity::subtitleKey() const {
    return "widget_kind_" + std::string(rawValue(kind));
}

} // namespace orvi
