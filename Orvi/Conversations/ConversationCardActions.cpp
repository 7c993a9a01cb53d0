#include "Orvi/Conversations/ConversationCardActions.h"

#include "Orvi/Domain/CanonicalUUID.h"

namespace orvi::conversationCardActions {

Tap tap(const State& state) {
    if (state.deleting) {
        return Tap::nothing;
    }
    if (state.choosing) {
        return Tap::toggleChoice;
    }
    // Only a failed send is retried; a note whose revisions are on their way opens like any other.
    if (!state.inaccessible && state.failed) {
        return Tap::retrySending;
    }
    return Tap::open;
}

std::optional<Route> openRoute(const std::string& noteId, bool inaccessible) {
    const std::optional<std::string> id = canonicalUUIDString(noteId);
    if (!id) {
        return std::nullopt;
    }
    if (inaccessible) {
        return Route(Route::NoteHistory{EntityID<NoteKind>(*id), std::nullopt});
    }
    return Route(Route::Note{EntityID<NoteKind>(*id)});
}

std::optional<Route> commentsRoute(const std::string& noteId, const State& state) {
    const std::optional<std::string> id = canonicalUUIDString(noteId);
    if (!id || state.inaccessible || state.choosing) {
        return std::nullopt;
    }
    return Route(Route::NoteComments{EntityID<NoteKind>(*id)});
}

std::optional<Route> historyRoute(const std::string& noteId, const std::optional<std::string>& revision) {
    const std::optional<std::string> id = canonicalUUIDString(noteId);
    if (!id) {
        return std::nullopt;
    }
    std::optional<EntityID<RevisionKind>> at;
    if (revision) {
        if (const std::optional<std::string> canonical = canonicalUUIDString(*revision)) {
            at = EntityID<RevisionKind>(*canonical);
        }
    }
    return Route(Route::NoteHistory{EntityID<NoteKind>(*id), at});
}

std::optional<Route> joinRoute(const std::string& noteId) {
    const std::optional<std::string> id = canonicalUUIDString(noteId);
    if (!id) {
        return std::nullopt;
    }
    return Route(Route::Note{EntityID<NoteKind>(*id)});
}

DraftTap draftTap(bool posting, bool inaccessible, bool failed) {
    if (posting || inaccessible) {
        return DraftTap::nothing;
    }
    return failed ? DraftTap::retryPost : DraftTap::openCanvas;
}

GridColumn column(size_t index, bool postingShown) {
    return (index + (postingShown ? 1 : 0)) % 2 == 0 ? GridColumn::left : GridColumn::right;
}

} // namespace orvi::conversationCardActions
