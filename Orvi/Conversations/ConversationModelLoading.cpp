#include "Orvi/Conversations/ConversationModel.h"

#include "Orvi/Services/ServiceRefusal.h"

#include <algorithm>

namespace orvi {

bool ConversationModel::isStale() const {
    const auto last = reads_->lastRead(conversationID_);
    return !last || reads_->continuousNow() - *last >= freshness;
}

QCoro::Task<> ConversationModel::load() {
    auto conversation = co_await reads_->conversation(conversationID_);
    assign(conversation_, std::move(conversation));
    auto me = co_await reads_->me();
    assign(me_, std::move(me));
    EntityID<ConversationKind> conversationId = conversationID_;
    auto cached = co_await reads_->cachedNotes(std::move(conversationId));
    // A cache with neither the conversation nor its notes may have let it go as it closed to this
    // person, which drops both: the server says, however fresh the cache.
    const bool mayHaveClosed = !conversation_ && cached && cached->empty();
    if (cached) {
        setNotes(std::move(*cached));
        assign(loading_, false);
    }
    co_await refreshLocalState();
    // Someone drawing live now is news of an earlier read, and live drawing ends any moment: the
    // server is asked again however fresh the cache, so that a drawing that ended shows no Join.
    if (cached && !mayHaveClosed && !isStale() && drawingNow_.empty()) {
        co_return;
    }
    co_await refreshNotes(!cached);
}

QCoro::Task<> ConversationModel::reload() {
    const auto last = reads_->lastRead(conversationID_);
    if (last && reads_->continuousNow() - *last < quickReload) {
        co_await reloadFromCache();
        co_return;
    }
    assign(reloading_, true);
    co_await refreshNotes(false);
    assign(reloading_, false);
}

QCoro::Task<> ConversationModel::watchOutbox(CancellationToken cancel) {
    auto changes = reads_->outboxChanges();
    const auto stop = cancel.onCancel([&changes] { changes.close(); });
    while (const auto changed = co_await changes.next()) {
        EntityID<ConversationKind> conversationId = conversationID_;
        auto cached = co_await reads_->cachedNotes(std::move(conversationId));
        if (cached) {
            setNotes(std::move(*cached));
        }
        co_await refreshLocalState();
    }
}

QCoro::Task<> ConversationModel::watchComments(CancellationToken cancel) {
    // Subscribed before the first read, so that a change in between is not lost.
    auto changes = reads_->commentChanges();
    const auto stop = cancel.onCancel([&changes] { changes.close(); });
    while (true) {
        auto counts = co_await reads_->commentCounts();
        assign(commentCounts_, std::move(counts));
        const auto changed = co_await changes.next();
        if (!changed) {
            co_return;
        }
    }
}

QCoro::Task<> ConversationModel::watchConversation(CancellationToken cancel) {
    auto lists = reads_->conversationChanges();
    const auto stop = cancel.onCancel([&lists] { lists.close(); });
    const auto entryIn = [this](const std::vector<Conversation>& list) {
        const auto found = std::ranges::find(list, conversationID_, &Conversation::conversationId);
        return found == list.end() ? std::nullopt : std::optional(*found);
    };
    // The first list is the cache the load reads too; what follows is news.
    auto first = co_await lists.next();
    if (!first) {
        co_return;
    }
    std::optional<Conversation> seen = entryIn(*first);
    while (auto list = co_await lists.next()) {
        std::optional<Conversation> entry = entryIn(*list);
        if (!me_) {
            auto me = co_await reads_->me();
            assign(me_, std::move(me));
        }
        if (entry == seen) {
            co_await refreshLocalState();
            continue;
        }
        seen = entry;
        // Named: g++ 12 destroys a temporary argument of a coroutine call twice.
        std::optional<LatestNote> latest = entry ? entry->latestNote : std::nullopt;
        if (entry) {
            assign(conversation_, std::move(*entry));
        } else if (conversation_) {
            // The list no longer holds it: the conversation was closed to this person (a friend
            // removed them), as their home shows.
            markClosed();
        }
        co_await followStore(std::move(latest));
    }
}

QCoro::Task<> ConversationModel::followStore(std::optional<LatestNote> latest) {
    EntityID<ConversationKind> conversationId = conversationID_;
    auto cached = co_await reads_->cachedNotes(std::move(conversationId));
    const auto holdsLatest = [&latest](const std::vector<Note>& notes) {
        if (!latest) {
            return notes.empty();
        }
        return std::ranges::any_of(notes, [&latest](const Note& note) {
            return note.noteId == latest->noteId && note.currentRevisionId == latest->revisionId.rawValue;
        });
    };
    if (!cached || !holdsLatest(*cached)) {
        co_await refreshNotes(false);
        co_return;
    }
    setNotes(std::move(*cached));
    co_await refreshLocalState();
}

void ConversationModel::markClosed() {
    if (conversation_ && conversation_->inaccessible) {
        return;
    }
    // Nothing more is drawn in it; without a cached record, the route's title still names it.
    Conversation closed = conversation_.value_or(Conversation{.conversationId = conversationID_});
    closed.inaccessible = true;
    assign(conversation_, std::move(closed));
}

QCoro::Task<> ConversationModel::refreshNotes(bool reportFailure) {
    EntityID<ConversationKind> conversationId = conversationID_;
    auto fresh = co_await reads_->refreshNotes(std::move(conversationId));
    if (fresh) {
        reads_->recordRead(conversationID_);
        setNotes(std::move(*fresh));
        assign(loadFailed_, false);
    } else if (refusedWith(fresh.error(), {403, 404})) {
        // The server no longer lets this person read it, also when the cache had already let it go.
        markClosed();
    } else if (reportFailure && notes_.empty()) {
        assign(loadFailed_, true);
    }
    assign(loading_, false);
    co_await refreshLocalState();
}

QCoro::Task<> ConversationModel::reloadFromCache() {
    EntityID<ConversationKind> conversationId = conversationID_;
    auto cached = co_await reads_->cachedNotes(std::move(conversationId));
    if (cached) {
        setNotes(std::move(*cached));
    }
    co_await refreshLocalState();
}

QCoro::Task<> ConversationModel::retrySending(EntityID<NoteKind> noteId) {
    const auto rows = pending_;
    for (const PendingRevisionRecord& row : rows) {
        if (row.noteId != noteId || row.state != PendingState::blocked) {
            continue;
        }
        std::string pendingId = row.pendingId;
        (void)co_await reads_->retryPending(std::move(pendingId));
        if (!reads_->requestDrain()) {
            // The rows stay in the outbox: a drain that the model's going waits for loses nothing.
            tasks_.start(reads_->sendPending());
        }
    }
    co_await reloadFromCache();
}

} // namespace orvi
