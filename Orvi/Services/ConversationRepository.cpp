#include "Orvi/Services/ConversationRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/MappedList.h"

namespace orvi {

ConversationRepository::ConversationRepository(ReadContext context, std::function<void()> commentsChanged)
    : context_(std::move(context)), commentsChanged_(std::move(commentsChanged)) {}

ConversationRepository::Watch ConversationRepository::watchConversations() {
    auto [stream, sink] = Watch::make(1);
    {
        const std::lock_guard guard(watchersLock_);
        std::erase_if(watchers_, [](const auto& each) { return !each.isOpen(); });
        watchers_.push_back(sink);
    }
    firstLists_.start(sendFirstList(context_.storage, sink));
    return std::move(stream);
}

QCoro::Task<> ConversationRepository::firstListsSent() {
    co_await firstLists_.idle();
}

QCoro::Task<> ConversationRepository::sendFirstList(Storage& storage, Watch::Sink sink) {
    auto list = co_await cachedList(storage);
    sink.yield(std::move(list));
}

QCoro::Task<std::vector<Conversation>> ConversationRepository::cachedList(Storage& storage) {
    auto rows = co_await storage.cachedConversationRows();
    if (!rows) {
        co_return std::vector<Conversation>();
    }
    co_return mappedList<Conversation>(*rows, &Storage::CachedConversationRow::conversation);
}

QCoro::Task<std::vector<Conversation>> ConversationRepository::cachedConversations() const {
    co_return co_await cachedList(context_.storage);
}

std::vector<ConversationRepository::Watch::Sink> ConversationRepository::openWatchers() {
    const std::lock_guard guard(watchersLock_);
    std::erase_if(watchers_, [](const auto& each) { return !each.isOpen(); });
    return watchers_;
}

QCoro::Task<void> ConversationRepository::notifyWatchers() {
    const auto watchers = openWatchers();
    if (watchers.empty()) {
        co_return;
    }
    // A failed read tells the watchers nothing: an empty list would say every conversation left, and
    // an open canvas would stop sending into its own.
    auto rows = co_await context_.storage.cachedConversationRows();
    if (!rows) {
        co_return;
    }
    const auto list = mappedList<Conversation>(*rows, &Storage::CachedConversationRow::conversation);
    for (const auto& watcher : watchers) {
        watcher.yield(list);
    }
}

void ConversationRepository::reset() {
    {
        const std::lock_guard guard(liveLock_);
        live_ = {};
    }
    for (const auto& watcher : openWatchers()) {
        watcher.yield({});
    }
}

ConversationRepository::LiveNotes ConversationRepository::liveNotes() const {
    const std::lock_guard guard(liveLock_);
    return live_;
}

QCoro::Task<NoteResult<std::vector<Conversation>>> ConversationRepository::refresh() {
    const uint64_t start = context_.generation();
    const int64_t startTime = context_.now();
    Endpoint endpoint = Endpoint::conversations();
    auto answer = co_await backendRequest<api::ConversationListDTO>(context_.api, std::move(endpoint),
                                                                    context_.cancellation);
    if (!answer) {
        if (domainError(answer.error()) != DomainError::offline()) {
            co_return std::unexpected(answer.error());
        }
        auto cached = co_await cachedConversations();
        if (cached.empty()) {
            co_return std::unexpected(answer.error());
        }
        co_return cached;
    }
    if (!context_.sameSession(start)) {
        co_return std::unexpected(NoteFailure(CancellationError{}));
    }
    const auto& bodies = answer->conversations;

    LiveNotes live;
    for (const auto& body : bodies) {
        live.try_emplace(body.conversationId, api::liveNotes(body));
    }
    {
        const std::lock_guard guard(liveLock_);
        live_ = std::move(live);
    }
    auto conversations = mappedList<Conversation>(bodies, api::conversation);

    const int64_t writtenAt = context_.now();
    std::vector<Storage::CachedConversationRow> rows;
    rows.reserve(conversations.size());
    for (const auto& conversation : conversations) {
        rows.push_back({conversation, writtenAt});
    }
    // The cache is read in the same write, so that a conversation cached while the list was on its
    // way is judged by when it was cached.
    auto written = co_await context_.storage.mergeCachedConversations(
        std::move(rows), [startTime](Storage::CachedConversationRow row) {
            // A direct conversation cached after this request began came from elsewhere meanwhile.
            if (row.conversation.type == ConversationType::direct && row.cachedAt < startTime) {
                return std::optional<Storage::CachedConversationRow>();
            }
            if (row.conversation.type == ConversationType::group) {
                row.conversation.inaccessible = true;
            }
            return std::optional(std::move(row));
        });
    checkCacheWrite(written);
    // Checked again: a sign-out's wipe may have landed while the conversations were written.
    if (commentsChanged_ && context_.sameSession(start)) {
        co_await storeCommentSummaries(bodies);
    }
    co_await notifyWatchers();
    co_return conversations;
}

QCoro::Task<void> ConversationRepository::storeCommentSummaries(std::vector<api::ConversationDTO> answer) {
    std::vector<CommentSummary> summaries;
    std::vector<std::string> without;
    for (const auto& body : answer) {
        if (!body.latestNote) {
            continue;
        }
        if (body.latestNote->comments) {
            summaries.push_back(
                api::commentSummary(EntityID<NoteKind>(body.latestNote->noteId), *body.latestNote->comments));
        } else {
            without.push_back(body.latestNote->noteId);
        }
    }
    // The summaries are a convenience; the threads themselves stay right without them.
    (void)co_await context_.storage.storeCommentSummaries(std::move(summaries), std::move(without));
    commentsChanged_();
}

QCoro::Task<NoteResult<void>>
ConversationRepository::deleteConversation(EntityID<ConversationKind> conversationId) {
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    Endpoint endpoint = Endpoint::removeFromHome(conversationId);
    auto deleted = co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
    if (!deleted) {
        co_return deleted;
    }
    co_await forgetConversation(std::move(conversationId));
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<Streak>>
ConversationRepository::repairStreak(EntityID<ConversationKind> conversationId) {
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    Endpoint endpoint = Endpoint::repairStreak(conversationId);
    auto answer = co_await backendRequest<api::StreakRepairDTO>(context_.api, std::move(endpoint),
                                                                context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto streak = api::streak(answer->streak);
    if (!streak) {
        co_return noteFailed(DomainError::malformed());
    }
    auto stored = co_await context_.storage.updateCachedStreak(std::move(conversationId), *streak);
    checkCacheWrite(stored);
    co_await notifyWatchers();
    co_return std::move(*streak);
}

QCoro::Task<NoteResult<std::optional<int64_t>>> ConversationRepository::repairsLeft() {
    Endpoint endpoint = Endpoint::streakRepairs();
    auto answer = co_await backendRequest<api::StreakRepairsDTO>(context_.api, std::move(endpoint),
                                                                 context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return answer->repairsLeft;
}

QCoro::Task<void> ConversationRepository::forgetConversation(EntityID<ConversationKind> conversationId) {
    auto removed = co_await context_.storage.removeCachedConversation(std::move(conversationId));
    checkCacheWrite(removed);
    co_await notifyWatchers();
}

QCoro::Task<void> ConversationRepository::markInaccessible(EntityID<ConversationKind> conversationId) {
    auto marked = co_await context_.storage.markConversationInaccessible(std::move(conversationId));
    checkCacheWrite(marked);
    co_await notifyWatchers();
}

} // namespace orvi
