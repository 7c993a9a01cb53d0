#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Home/HomeReading.h"

#include <QCoroTask>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvi::testing {

// A home's data held in memory, for pictures and benches of the screen: every read answers at once
// with a copy of its field, and every action succeeds without doing anything.
class FakeHomeReading final : public HomeReading {
  public:
    std::vector<Conversation> conversations;
    std::map<std::string, std::vector<Note>> notes;               // by conversation id
    std::map<std::string, std::filesystem::path> pictures;        // by revision id
    std::map<std::string, std::filesystem::path> waitingPictures; // by note id
    LiveNotes live;
    std::optional<std::string> partnerId;
    RequestAttention attention;
    std::optional<std::string> self = std::string("me");
    std::map<std::string, CommentSummary> summaries;
    HomeLayoutChoices layout;
    std::optional<int64_t> repairs = 2;

    QCoro::Task<std::vector<Conversation>> cachedConversations() override {
        co_return std::vector(conversations);
    }
    BoundedStream<std::vector<Conversation>> watchConversations() override {
        auto [stream, sink] = BoundedStream<std::vector<Conversation>>::make(1);
        sink.yield(conversations);
        sink.finish();
        return std::move(stream);
    }
    QCoro::Task<NoteResult<std::vector<Conversation>>> refreshConversations() override {
        co_return std::vector(conversations);
    }
    LiveNotes liveNotes() override { return live; }
    QCoro::Task<NoteResult<std::vector<Note>>>
    cachedNotes(EntityID<ConversationKind> conversationId) override {
        const auto found = notes.find(conversationId);
        co_return found == notes.end() ? std::vector<Note>() : std::vector(found->second);
    }
    QCoro::Task<std::optional<std::string>> cachedPartnerId() override { co_return std::optional(partnerId); }
    QCoro::Task<std::optional<std::string>> refreshPartnerId() override {
        co_return std::optional(partnerId);
    }
    QCoro::Task<NoteResult<RequestAttention>> requestAttention() override {
        co_return RequestAttention(attention);
    }
    QCoro::Task<std::optional<std::string>> selfUserId() override { co_return std::optional(self); }
    QCoro::Task<std::map<std::string, CommentSummary>> commentSummaries() override {
        co_return std::map(summaries);
    }
    QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() override {
        co_return std::map<std::string, int64_t>();
    }
    BoundedStream<Change> commentChanges() override { return ended(); }
    BoundedStream<Change> outboxChanges() override { return ended(); }
    QCoro::Task<std::map<std::string, std::filesystem::path>>
    pendingPictures(std::vector<std::string> noteIds) override {
        std::map<std::string, std::filesystem::path> waiting;
        for (const auto& noteId : noteIds) {
            if (auto picture = found(waitingPictures, noteId)) {
                waiting.emplace(noteId, std::move(*picture));
            }
        }
        co_return waiting;
    }
    QCoro::Task<std::optional<std::filesystem::path>> previewPicture(LatestNote latest) override {
        co_return found(pictures, latest.revisionId);
    }
    HomeLayoutChoices layoutChoices() override { return layout; }
    void saveLayout(const HomeLayoutChoices& choices) override { layout = choices; }
    QCoro::Task<NoteResult<void>> deleteConversation(EntityID<ConversationKind>) override {
        co_return NoteResult<void>();
    }
    QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind>) override {
        co_return NoteResult<void>();
    }
    QCoro::Task<NoteResult<void>> repairStreak(EntityID<ConversationKind>) override {
        co_return NoteResult<void>();
    }
    QCoro::Task<void> forgetConversation(EntityID<ConversationKind>) override { co_return; }
    QCoro::Task<NoteResult<std::optional<int64_t>>> repairsLeft() override {
        co_return std::optional(repairs);
    }

  private:
    static BoundedStream<Change> ended() {
        auto [stream, sink] = BoundedStream<Change>::make(1);
        sink.finish();
        return std::move(stream);
    }
    static std::optional<std::filesystem::path>
    found(const std::map<std::string, std::filesystem::path>& files, const std::string& key) {
        const auto file = files.find(key);
        return file == files.end() ? std::nullopt : std::optional(file->second);
    }
};

} // namespace orvi::testing
