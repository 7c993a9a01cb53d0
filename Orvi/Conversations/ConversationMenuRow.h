#pragma once

#include "OrviCore/Support/RawValues.h"

#include <array>
#include <string_view>

namespace orvi {

// The rows a conversation's menu offers, in the order they are listed. Each is known by its own
// name as text.
enum class ConversationMenuRow {
    mute,
    proposePartner,
    proposalSent,
    viewMembers,
    removeFriend,
    removePartner,
    leaveGroup
};

template <> struct RawValues<ConversationMenuRow> {
    static constexpr std::array<std::string_view, 7> values{"mute",        "proposePartner", "proposalSent",
                                                            "viewMembers", "removeFriend",   "removePartner",
                                                            "leaveGroup"};
};

// The rows that end a relationship or a membership.
constexpr bool isDestructive(ConversationMenuRow row) {
    return row == ConversationMenuRow::removeFriend || row == ConversationMenuRow::removePartner ||
           row == ConversationMenuRow::leaveGroup;
}

} // namespace orvi
