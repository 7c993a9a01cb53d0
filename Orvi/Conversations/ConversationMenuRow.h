#pragma once

namespace orvi {

// The rows a conversation's menu offers, in the order they are listed.
enum class ConversationMenuRow {
    mute,
    proposePartner,
    proposalSent,
    viewMembers,
    removeFriend,
    removePartner,
    leaveGroup
};

} // namespace orvi
