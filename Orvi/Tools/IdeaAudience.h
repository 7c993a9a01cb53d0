#pragma once

#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Relationship.h"
#include "OrviCore/Ideas/DrawingIdeas.h"

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Whose ideas a note is drawn with: a group's for a group, a partner's for the other person when
// they are the user's partner, else a friend's.
IdeaAudience ideaAudience(const std::optional<Conversation>& conversation,
                          const std::optional<std::string>& peer, const std::string& me,
                          const std::optional<std::vector<Relationship>>& relationships);

} // namespace orvi
