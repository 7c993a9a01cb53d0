#include "OrviCore/Widget/WidgetDisplay.h"

namespace orvi {

WidgetDisplay WidgetDisplay::of(const std::optional<std::string>& conversationId,
                                const std::optional<WidgetProjection>& projection,
                                const std::filesystem::path& folder) {
    using Problem = WidgetProjection::Conversation::Problem;
    if (!conversationId || !projection) {
        return Unconfigured{};
    }
    const auto conversation = projection->conversation(*conversationId);
    if (!conversation || conversation->problem == Problem::gone) {
        return Gone{};
    }
    if (!conversation->updatedAt) {
        return SettingUp{conversation->problem};
    }
    // A projection made in memory may hold any name; only a plain one is joined to the folder.
    if (conversation->shown && conversation->picture && isPlainFileName(*conversation->picture)) {
        return Picture{*conversationId, conversation->shown->noteId,
                       folder / WidgetProjection::picturesFolder / *conversation->picture,
                       conversation->pictureVersion};
    }
    return Empty{conversation->title};
}

} // namespace orvi
