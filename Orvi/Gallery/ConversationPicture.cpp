#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/ConversationReading.h"
#include "Orvi/Conversations/ConversationScreen.h"
#include "Orvi/Gallery/GalleryScreens.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Orvi/Conversations/ScriptedMenu.h"

#include <algorithm>

namespace orvi::gallery {

namespace {

const EntityID<UserKind> meId("7c9e6679-7425-40de-944b-e07fc1f90b01");
const EntityID<UserKind> miraId("7c9e6679-7425-40de-944b-e07fc1f90b02");
const std::string chatId = "7c9e6679-7425-40de-944b-e07fc1f90b03";

// A stream that is over at once: nothing in memory changes.
template <typename Value> BoundedStream<Value> ended() {
    auto [stream, sink] = BoundedStream<Value>::make(1);
    sink.finish();
    return std::move(stream);
}

// A conversation with Mira held in memory: its notes and their pictures answer at once; nothing
// waits to be sent and nothing is drafted.
class FixtureConversation final : public ConversationReading {
  public:
    std::vector<Note> notes;                               // newest first
    std::map<std::string, std::filesystem::path> pictures; // by note id
    std::map<std::string, int64_t> comments;

    QCoro::Task<std::optional<Conversation>> conversation(ConversationID) override {
        co_return std::optional<Conversation>(
            Conversation{.conversationId = EntityID<ConversationKind>(chatId),
                         .members = {{meId, "Me", GroupRole::member}, {miraId, "Mira", GroupRole::member}}});
    }
    QCoro::Task<std::optional<std::string>> me() override {
        co_return std::optional<std::string>(meId.rawValue);
    }
    std::optional<Instant> lastRead(const ConversationID&) const override { return read_; }
    void recordRead(const ConversationID&) override { read_ = continuousNow(); }
    Instant continuousNow() const override { return ContinuousClock::now(); }
    BoundedStream<Change> outboxChanges() override { return ended<Change>(); }
    BoundedStream<Change> commentChanges() override { return ended<Change>(); }
    BoundedStream<std::vector<Conversation>> conversationChanges() override {
        return ended<std::vector<Conversation>>();
    }
    QCoro::Task<NoteResult<std::vector<Note>>> cachedNotes(EntityID<ConversationKind>) override {
        co_return std::vector<Note>(notes);
    }
    QCoro::Task<NoteResult<std::vector<Note>>> refreshNotes(EntityID<ConversationKind>) override {
        co_return std::vector<Note>(notes);
    }
    std::vector<LiveNote> liveNotes(const EntityID<ConversationKind>&) override { return {}; }
    QCoro::Task<std::vector<PendingRevisionRecord>> pendingRevisions() override {
        co_return std::vector<PendingRevisionRecord>();
    }
    QCoro::Task<NoteResult<void>> retryPending(std::string) override { co_return NoteResult<void>(); }
    void startOutliving(QCoro::Task<> work) override { outliving_.start(std::move(work)); }
    bool requestDrain() override { return true; }
    QCoro::Task<SendOutcome> sendPending() override { co_return SendOutcome::nothingToDo; }
    QCoro::Task<std::map<std::string, int64_t>> commentCounts() override {
        co_return std::map<std::string, int64_t>(comments);
    }
    QCoro::Task<std::optional<std::filesystem::path>> picture(Note note, bool) override {
        const auto found = pictures.find(note.noteId.rawValue);
        co_return found == pictures.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<std::vector<EarlierPicture>> earlierPictures(Note, size_t) override {
        co_return std::vector<EarlierPicture>();
    }
    QCoro::Task<std::map<std::string, DrawingDraft>> drafts(std::vector<std::string>) override {
        co_return std::map<std::string, DrawingDraft>();
    }
    std::optional<std::filesystem::path> draftPicture(const std::string&) const override {
        return std::nullopt;
    }
    QCoro::Task<std::vector<std::string>> contributorIDs(Note note) override {
        co_return std::vector<std::string>{note.creatorUserId};
    }
    QCoro::Task<void> prefetch(EntityID<NoteKind>) override { co_return; }
    QCoro::Task<std::optional<Profile>> ownProfile() override {
        co_return std::optional<Profile>(Profile{.userId = meId, .displayName = "Me"});
    }
    QCoro::Task<std::optional<PeerProfile>> peerProfile(EntityID<UserKind> userId) override {
        co_return std::optional<PeerProfile>(
            PeerProfile{.userId = userId, .displayName = userId == miraId ? "Mira" : "Someone"});
    }
    QCoro::Task<NoteResult<void>> deleteNote(EntityID<NoteKind>) override { co_return NoteResult<void>(); }
    QCoro::Task<NoteResult<void>> removeNote(EntityID<NoteKind>) override { co_return NoteResult<void>(); }

  private:
    std::optional<Instant> read_;
    TaskScope outliving_;
};

} // namespace

// Five notes with Mira, by both of them, one with comments.
Fixture conversationWithCards(const QDir& folder) {
    auto reads = std::make_shared<FixtureConversation>();
    const uint32_t papers[] = {0xFFF4EFE3, 0xFFFFF4C2, 0xFFDDEBFF, 0xFFFFE1E8, 0xFFF4EFE3};
    const uint32_t inks[] = {0xFF1B1B1F, 0xFFD81B60, 0xFF1565C0, 0xFF6A1B9A, 0xFF2E7D32};
    for (int index = 0; index < 5; ++index) {
        const std::string id = "7c9e6679-7425-40de-944b-e07fc1f90c0" + std::to_string(index);
        const int64_t age = int64_t(index * index + 1) * 47 * 60'000;
        reads->notes.push_back(Note{.noteId = EntityID<NoteKind>(id),
                                    .conversationId = EntityID<ConversationKind>(chatId),
                                    .creatorUserId = index % 2 ? miraId : meId,
                                    .currentRevisionId = "r" + std::to_string(index),
                                    .currentSequence = 1,
                                    .createdAt = now - age,
                                    .updatedAt = now - age});
        reads->pictures[id] =
            savedNotePicture(folder, QString::fromStdString("conversation-" + std::to_string(index)),
                             papers[index], inks[index], index);
    }
    reads->comments[reads->notes[1].noteId.rawValue] = 3;
    auto menu = std::make_unique<ScriptedMenu>();
    menu->id = EntityID<ConversationKind>(chatId);
    menu->name = "Mira";
    auto screen = std::make_unique<ConversationScreen>(
        std::make_unique<ConversationModel>(EntityID<ConversationKind>(chatId), "Mira", reads, nullptr),
        ConversationScreen::Actions{[](const Route&) {}, [] {}}, std::move(menu),
        ConversationScreen::MenuPanel{}, [] { return now; });
    const ConversationModel& model = screen->model();
    return {std::move(screen), [&model] {
                return !model.loading() && !model.cards().empty() &&
                       std::ranges::all_of(model.cards(),
                                           [](const auto& card) { return card.picture.has_value(); });
            }};
}

} // namespace orvi::gallery
