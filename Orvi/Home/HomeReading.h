#pragma once

#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"
#include "OrviCore/Drawing/NoteComment.h"
#include "OrviCore/Home/HomeLayout.h"

#include <QCoroTask>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Whether an incoming request waits for the user's answer, by kind.
struct RequestAttention {
    bool partner = false;
    bool friends = false;
    friend bool operator==(const RequestAttention&, const RequestAttention&) = default;
};

// The home model's one way to its data and to its server actions. Reads answer a failed local read
// or optional server read with an empty value, so the screen shows what it has; only the actions the
// user started and the request check report failures. Main thread.
class HomeReading {
  public:
    using LiveNotes = std::map<std::string, std::vector<LiveNote>>;

    virtual ~HomeReading() = default;

    virtual QCoro::Task<std::vector<Conversation>> cachedConversations() = 0;
    // The cached list at once, then after every change; only the newest while the reader is busy.
    virtual BoundedStream<std::vector<Conversation>> watchConversations() = 0;
    virtual QCoro::Task<NoteResult<std::vector<Conversation>>> refreshConversations() = 0;
    virtual LiveNotes liveNotes() = 0;
    // Newest first.
    virtual QCoro::Task<NoteResult<std::vector<Note>>>
    cachedNotes(EntityID<ConversationKind> conversationId) = 0;

    virtual QCoro::Task<std::optional<std::string>> cachedPartnerId() = 0;
    virtual QCoro::Task<std::optional<std::string>> refreshPartnerId() = 0;
    virtual QCoro::Task<NoteResult<RequestAttention>> requestAttention() = 0;
    virtual QCoro::Task<std::optional<std::string>> selfUserId() = 0;

    virtual QCoro::Task<std::map<std::string, CommentSummary>> commentSummaries() = 0;
    virtual QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() = 0;
    // Ends at once without a comment store.
    virtual BoundedStream<Change> commentChanges() = 0;
    virtual BoundedStream<Change> outboxChanges() = 0;

    // The local pictures of the notes' drawings that wait in the outbox, by note id; notes without
    // one are left out. One call for a whole pass, so the outbox's rows are looked up once.
    virtual QCoro::Task<std::map<std::string, std::filesystem::path>>
    pendingPictures(std::vector<std::string> noteIds) = 0;
    // The revision's composite picture, fetched when it is missing.
    virtual QCoro::Task<std::optional<std::filesystem::path>> previewPicture(LatestNote latest) = 0;

    virtual HomeLayoutChoices layoutChoices() = 0;
    virtual void saveLayout(const HomeLayoutChoices& choices) = 0;

    // Refuse an identifier that is not canonical with `malformed`, sending nothing.
    virtual QCoro::Task<NoteResult<void>> deleteConversation(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<NoteResult<void>> repairStreak(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<void> forgetConversation(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<NoteResult<std::optional<int64_t>>> repairsLeft() = 0;
};

} // namespace orvi
