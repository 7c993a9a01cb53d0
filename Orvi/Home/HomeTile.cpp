#include "Orvi/Home/HomeTile.h"

#include "OrviPlatform/Resources/Localization.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace orvi {

namespace {

const ConversationMember* member(const Conversation& conversation, const std::string& userId) {
    const auto found = std::ranges::find(conversation.members, userId, &ConversationMember::userId);
    return found == conversation.members.end() ? nullptr : &*found;
}

std::optional<LatestNote> latestOf(const Conversation& conversation, const HomeTileSources& sources) {
    const auto local = sources.localLatest.find(conversation.conversationId.rawValue);
    if (local == sources.localLatest.end()) {
        return conversation.latestNote;
    }
    // On equal times the server's own record wins.
    if (!conversation.latestNote || local->second.updatedAt > conversation.latestNote->updatedAt) {
        return local->second;
    }
    return conversation.latestNote;
}

std::optional<std::string> drawingNameOf(const Conversation& conversation, const HomeTileSources& sources) {
    const auto live = sources.drawing.find(conversation.conversationId.rawValue);
    if (live == sources.drawing.end()) {
        return std::nullopt;
    }
    for (const auto& note : live->second) {
        // Someone who has left is skipped, not shown.
        if (const auto* starter = member(conversation, note.startedByUserId)) {
            return starter->displayName;
        }
    }
    return std::nullopt;
}

std::optional<CommentHint> commentHintOf(const HomeTile& tile, const HomeTileSources& sources) {
    if (!sources.selfUserId || (!tile.pending && !tile.latest)) {
        return std::nullopt;
    }
    const auto& shownNote = tile.pending ? tile.pending->noteId : tile.latest->noteId.rawValue;
    const int64_t shownAt = tile.pending ? tile.pending->updatedAt : tile.latest->updatedAt;
    const auto summary = sources.commentSummaries.find(shownNote);
    if (summary == sources.commentSummaries.end()) {
        return std::nullopt;
    }
    const auto& latest = summary->second;
    const auto readAt = sources.commentReadAt.find(shownNote);
    const int64_t readUntil = readAt == sources.commentReadAt.end() ? 0 : readAt->second;
    if (latest.latestAuthorUserId == *sources.selfUserId || shownAt >= latest.latestCreatedAt ||
        latest.latestCreatedAt <= readUntil) {
        return std::nullopt;
    }
    CommentHint hint{.authorName = std::nullopt, .preview = latest.latestPreview};
    if (tile.conversation.type == ConversationType::group) {
        if (const auto* author = member(tile.conversation, latest.latestAuthorUserId)) {
            hint.authorName = author->displayName;
        }
    }
    return hint;
}

HomeTile tileOf(const Conversation& conversation, const HomeTileSources& sources) {
    HomeTile tile{.conversation = conversation, .latest = latestOf(conversation, sources)};
    if (const auto waiting = sources.pending.find(conversation.conversationId.rawValue);
        waiting != sources.pending.end() &&
        (!tile.latest || waiting->second.updatedAt >= tile.latest->updatedAt)) {
        tile.pending = waiting->second;
    }
    tile.isPartner = sources.partner && conversation.type == ConversationType::direct &&
                     !conversation.inaccessible && member(conversation, *sources.partner) != nullptr;
    if (tile.pending) {
        tile.picture = tile.pending->picture;
    } else if (tile.latest) {
        if (const auto preview = sources.previews.find(previewKey(*tile.latest));
            preview != sources.previews.end()) {
            tile.picture = preview->second;
        }
    }
    tile.title = displayTitle(conversation, sources.selfUserId);
    tile.drawingName = drawingNameOf(conversation, sources);
    tile.commentHint = commentHintOf(tile, sources);
    return tile;
}

int64_t activity(const HomeTile& tile) {
    const int64_t drawn = tile.pending ? tile.pending->updatedAt : tile.latest ? tile.latest->updatedAt : 0;
    return std::max(tile.conversation.updatedAt, drawn);
}

bool isBlankName(const std::string& name) {
    return name.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

std::vector<HomeTile> homeTiles(const std::vector<Conversation>& conversations,
                                const HomeTileSources& sources) {
    std::vector<HomeTile> tiles;
    tiles.reserve(conversations.size());
    for (const auto& conversation : conversations) {
        tiles.push_back(tileOf(conversation, sources));
    }
    std::ranges::stable_sort(tiles, [](const HomeTile& a, const HomeTile& b) {
        if (a.isPartner != b.isPartner) {
            return a.isPartner;
        }
        const int64_t activeA = activity(a);
        const int64_t activeB = activity(b);
        if (activeA != activeB) {
            return activeA > activeB;
        }
        return a.id() < b.id();
    });
    return tiles;
}

std::string previewKey(const LatestNote& latest) {
    return latest.noteId.rawValue + ":" + latest.revisionId.rawValue;
}

const char* removeTitleKey(const Conversation& conversation) {
    if (conversation.inaccessible) {
        return "home_remove_from_home";
    }
    return conversation.type == ConversationType::group ? "home_leave_group" : "home_delete_chat";
}

std::string displayTitle(const Conversation& conversation, const std::optional<std::string>& selfUserId) {
    if (conversation.name && !isBlankName(*conversation.name)) {
        return *conversation.name;
    }
    // The server lists the user among the members; a person is shown the others.
    const auto other = [&](const ConversationMember& member) { return member.userId != selfUserId; };
    const bool othersOnly = selfUserId && std::ranges::any_of(conversation.members, other);
    std::vector<std::string_view> names;
    for (const auto& each : conversation.members) {
        if (!othersOnly || other(each)) {
            names.push_back(each.displayName);
        }
    }
    if (names.empty() || (names.size() == 1 && names.front().empty())) {
        return localized("conversation_unnamed").toStdString();
    }
    if (names.size() == 1) {
        return std::string(names.front());
    }
    // Among others, no name's direction marks may reorder the rest.
    std::string joined;
    for (const auto name : names) {
        const auto text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        joined += (joined.empty() ? "" : ", ") + isolatedName(text).toStdString();
    }
    return joined;
}

std::optional<LatestNote> newestPostedNote(const std::vector<Note>& notes) {
    const Note* newest = nullptr;
    for (const auto& note : notes) {
        if (note.currentRevisionId && (!newest || note.updatedAt > newest->updatedAt)) {
            newest = &note;
        }
    }
    if (!newest) {
        return std::nullopt;
    }
    return LatestNote{newest->noteId, EntityID<RevisionKind>(*newest->currentRevisionId), newest->updatedAt};
}

} // namespace orvi
