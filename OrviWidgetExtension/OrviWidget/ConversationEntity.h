#pragma once

#include "OrviCore/Widget/WidgetProjection.h"

#include <optional>
#include <string>

namespace orvi {

// The conversation a widget is set to show, as the person picked it from the projection.
struct ConversationEntity {
    // The picker's title of the entity type and of the configuration parameter.
    static constexpr char typeNameKey[] = "widget_config_title";

    std::string id;
    std::string title;
    WidgetProjection::Conversation::Kind kind = WidgetProjection::Conversation::Kind::friend_;

    static ConversationEntity from(const WidgetProjection::Conversation& conversation);
    // "widget_kind_partner", "widget_kind_friend" or "widget_kind_group".
    std::string subtitleKey() const;

    friend bool operator==(const ConversationEntity&, const ConversationEntity&) = default;
};

} // namespace orvi
