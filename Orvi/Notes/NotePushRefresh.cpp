#include "Orvi/Notes/NotePushRefresh.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ConversationRepository.h"

namespace orvi {

QCoro::Task<void> refreshAfterNotePush(NoteRepository& notes, ConversationRepository* conversations,
                                       PushEvent::NoteChange change,
                                       EntityID<ConversationKind> conversationId, EntityID<NoteKind> noteId) {
    const std::optional<std::string> conversation = canonicalUUIDString(conversationId);
    const std::optional<std::string> note = canonicalUUIDString(noteId);
    const bool deleted = change == PushEvent::NoteChange::deleted;
    if (note && deleted) {
        EntityID<NoteKind> forgotten(*note);
        co_await notes.forgetNote(std::move(forgotten), false);
    }
    if (conversation) {
        EntityID<ConversationKind> refreshed(*conversation);
        (void)co_await notes.refreshNotes(std::move(refreshed));
    }
    if (note && !deleted) {
        EntityID<NoteKind> fetched(*note);
        co_await notes.prefetch(std::move(fetched));
    }
    if (conversations) {
        (void)co_await conversations->refresh();
    }
}

} // namespace orvi
