#pragma once

#include "Orvi/Canvas/Ports/CommentStore.h"
#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/DomainError.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Services/ReadContext.h"
#include "OrviCore/Drawing/NoteComment.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What one send pass of the queued comments came to.
enum class CommentSendOutcome { nothingQueued, settled, retryLater, unauthorized };
// What one posted batch came to.
enum class CommentBatchResult { posted, keepQueued, unauthorized, blocked };

// The comment threads of notes, kept in step with the backend: a thread is fetched page by page
// into the local store, the comments waiting there are posted in batches and settled by the
// server's answer, and watchers hear of every change. Main thread, like the API client it asks.
class NoteCommentStore : public CommentStore {
  public:
    static constexpr size_t batchSize = 100;
    static constexpr int mostPages = 4;

    // `scheduleSend` asks for a drain that will post what a composer stored; the context outlives
    // the store.
    NoteCommentStore(ReadContext context, std::function<void()> scheduleSend);

    BoundedStream<Change> changes() override;
    void notifyWatchers() override;
    void scheduleSend() const override;
    int64_t now() const override { return context_.now(); }

    QCoro::Task<std::vector<NoteComment>> commentThread(EntityID<NoteKind> noteId) override;
    QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() override;
    QCoro::Task<void> markCommentsRead(EntityID<NoteKind> noteId, int64_t at) override;
    QCoro::Task<CommentFiling> storeComment(NoteComment comment, bool queued, int64_t receivedAt) override;
    QCoro::Task<void> requeueBlocked() override;
    QCoro::Task<bool> storeLiveComment(NoteComment comment, int64_t receivedAt) override;
    QCoro::Task<int64_t> queueLiveComments(EntityID<NoteKind> noteId) override;
    QCoro::Task<void> deleteLiveComments(EntityID<NoteKind> noteId) override;
    QCoro::Task<std::vector<NoteComment>> ownLiveComments(EntityID<NoteKind> noteId,
                                                          std::string deviceId) override;
    QCoro::Task<void> fetchThread(EntityID<ConversationKind> conversationId,
                                  EntityID<NoteKind> noteId) override;

    // Per note, the larger of the server's count and the rows held here; a failed read counts none.
    QCoro::Task<std::map<std::string, int64_t>> commentCounts();
    QCoro::Task<IdSet> capturedCommentIDs(EntityID<NoteKind> noteId) override;

    // Reads the newest pages of the thread into the local store; once the whole thread was read,
    // saved comments the server no longer lists are dropped.
    QCoro::Task<NoteResult<void>> refreshThread(EntityID<ConversationKind> conversationId,
                                                EntityID<NoteKind> noteId);
    // Posts every comment waiting to go, note by note and room by room; never fails.
    QCoro::Task<CommentSendOutcome> sendQueued();
    QCoro::Task<CommentBatchResult> postBatch(EntityID<ConversationKind> conversationId,
                                              EntityID<NoteKind> noteId, std::optional<std::string> roomId,
                                              std::vector<NoteComment> comments);
    QCoro::Task<CommentBatchResult> settleFailure(DomainError error, EntityID<NoteKind> noteId,
                                                  std::vector<std::string> commentIds);
    // What a failure of a batch means for it: blocked ones are refused for good.
    static CommentBatchResult settlement(const DomainError& error);

  private:
    ReadContext context_;
    std::function<void()> scheduleSend_;
    std::vector<BoundedStream<Change>::Sink> watchers_;
};

} // namespace orvi
