#pragma once

#include "OrviWidgetExtension/OrviWidget/ConversationEntity.h"

#include <optional>

namespace orvi {

// The widget's configuration: the one conversation it shows, none until one is chosen.
struct SelectConversation {
    static constexpr char titleKey[] = "widget_config_title";
    static constexpr char parameterName[] = "conversation";

    std::optional<ConversationEntity> conversation;
};

} // namespace orvi
