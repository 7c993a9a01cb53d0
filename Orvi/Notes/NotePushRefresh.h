#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/PushEvent.h"

#include <QCoroTask>

namespace orvi {

class ConversationRepository;
class NoteRepository;

// What a push about a note does to the stores, each read once: a deleted note forgotten, the
// conversation's notes read and written through, a note that came or changed fetched ahead, then the
// conversation list refreshed (when there is one). Whoever shows them (home, an open conversation)
// follows the stores from there and asks the server nothing of its own. Identifiers from the payload
// reach the note store only in canonical form; the list refreshes either way. Failures are ignored:
// a push reports none. Main thread; both services outlive the call.
QCoro::Task<void> refreshAfterNotePush(NoteRepository& notes, ConversationRepository* conversations,
                                       PushEvent::NoteChange change,
                                       EntityID<ConversationKind> conversationId, EntityID<NoteKind> noteId);

} // namespace orvi
