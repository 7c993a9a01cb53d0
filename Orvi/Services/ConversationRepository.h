#pragma once

#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Services/ReadContext.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvi {

// The signed-in user's conversation list: fetched from the backend, merged into the cached list,
// and handed to its watchers always as the store holds it, never as the raw answer. Keeps the live
// drawings the server last reported per conversation. One instance, shared; its operations may
// start on any thread, and its two tables are each under a lock held only to copy or replace them.
class ConversationRepository {
  public:
    using Watch = BoundedStream<std::vector<Conversation>>;
    using LiveNotes = std::map<std::string, std::vector<LiveNote>>;

    // `commentsChanged`, where there is a comment store, is told after the comment summaries that
    // came with a list were stored.
    explicit ConversationRepository(ReadContext context, std::function<void()> commentsChanged = {});

    // The cached list first, then every list after a change; a slow watcher sees only the newest.
    // Main thread.
    Watch watchConversations();
    // Most recently updated first; empty when the store cannot be read.
    QCoro::Task<std::vector<Conversation>> cachedConversations() const;
    // The server's list in its order. Offline, the cached list when there is one.
    QCoro::Task<NoteResult<std::vector<Conversation>>> refresh();
    // Deletes the conversation for the user only.
    QCoro::Task<NoteResult<void>> deleteConversation(EntityID<ConversationKind> conversationId);
    QCoro::Task<NoteResult<Streak>> repairStreak(EntityID<ConversationKind> conversationId);
    // The user's count of streak repairs left; none when the server gives no count.
    QCoro::Task<NoteResult<std::optional<int64_t>>> repairsLeft();
    // Local changes; they never fail, and the watchers are told either way.
    QCoro::Task<void> forgetConversation(EntityID<ConversationKind> conversationId);
    QCoro::Task<void> markInaccessible(EntityID<ConversationKind> conversationId);
    // At sign-out: no live drawings, and an empty list to every watcher, who stay.
    void reset();
    LiveNotes liveNotes() const;
    QCoro::Task<void> notifyWatchers();
    // Resumes once the first lists of the watches asked for so far have been sent: they read the
    // store, so its owner awaits this before the store goes. Main thread.
    QCoro::Task<> firstListsSent();

  private:
    static QCoro::Task<std::vector<Conversation>> cachedList(Storage& storage);
    static QCoro::Task<> sendFirstList(Storage& storage, Watch::Sink sink);
    std::vector<Watch::Sink> openWatchers();
    QCoro::Task<void> storeCommentSummaries(std::vector<api::ConversationDTO> answer);

    ReadContext context_;
    std::function<void()> commentsChanged_;
    mutable std::mutex liveLock_;
    LiveNotes live_;
    std::mutex watchersLock_;
    std::vector<Watch::Sink> watchers_;
    TaskScope firstLists_;
};

} // namespace orvi
