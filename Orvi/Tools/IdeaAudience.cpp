#include "Orvi/Tools/IdeaAudience.h"

#include <algorithm>

namespace orvi {

IdeaAudience ideaAudience(const std::optional<Conversation>& conversation,
                          const std::optional<std::string>& peer, const std::string& me,
                          const std::optional<std::vector<Relationship>>& relationships) {
    if (conversation && conversation->type == ConversationType::group) {
        return IdeaAudience::group;
    }
    std::optional<std::string> other = peer;
    if (!other && conversation) {
        const auto member = std::ranges::find_if(
            conversation->members, [&](const ConversationMember& each) { return each.userId != me; });
        if (member != conversation->members.end()) {
            other = member->userId;
        }
    }
    if (!other || !relationships) {
        return IdeaAudience::friend_;
    }
    const bool partner = std::ranges::any_of(*relationships, [&](const Relationship& relationship) {
        return relationship.peerUserId == *other && relationship.type == RelationshipType::partner;
    });
    return partner ? IdeaAudience::partner : IdeaAudience::friend_;
}

} // namespace orvi
