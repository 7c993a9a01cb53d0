#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Home/HomeReading.h"
#include "Orvi/Services/GroupRepository.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Services/SocialRepository.h"
#include "Orvi/Store/Preferences.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

class ConversationRepository;
class NoteRepository;
class Outbox;

// The home screen's data from the services that own it. The layout lives in the preferences as the
// JSON of its choices beside the grid version it was made for; a layout of another version is
// regridded and saved once. The outbox's rows are read once per change of the outbox, however many
// notes ask. Its callers may outlive the services it reads: their owner ends it, which waits for the
// calls in flight, before releasing them; later calls answer empty or cancelled. Main thread.
class HomeReads final : public HomeReading {
  public:
    static constexpr char layoutKey[] = "home.layout";
    static constexpr char gridKey[] = "home.layout.grid";
    static constexpr int64_t gridVersion = 2;

    HomeReads(ConversationRepository& conversations, SocialRepository social, NoteRepository& notes,
              Outbox& outbox, Preferences preferences, std::optional<ProfileRepository> profiles,
              GroupRepository groups);

    // Refuses further calls and waits, running the event loop, until those in flight have ended.
    void end();

    QCoro::Task<std::vector<Conversation>> cachedConversations() override;
    BoundedStream<std::vector<Conversation>> watchConversations() override;
    QCoro::Task<NoteResult<std::vector<Conversation>>> refreshConversations() override;
    LiveNotes liveNotes() override;
    QCoro::Task<NoteResult<std::vector<Note>>>
    cachedNotes(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<std::optional<std::string>> cachedPartnerId() override;
    QCoro::Task<std::optional<std::string>> refreshPartnerId() override;
    QCoro::Task<NoteResult<RequestAttention>> requestAttention() override;
    QCoro::Task<std::optional<std::string>> selfUserId() override;
    QCoro::Task<std::map<std::string, CommentSummary>> commentSummaries() override;
    QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() override;
    BoundedStream<Change> commentChanges() override;
    BoundedStream<Change> outboxChanges() override;
    QCoro::Task<std::map<std::string, std::filesystem::path>>
    pendingPictures(std::vector<std::string> noteIds) override;
    QCoro::Task<std::optional<std::filesystem::path>> previewPicture(LatestNote latest) override;
    HomeLayoutChoices layoutChoices() override;
    void saveLayout(const HomeLayoutChoices& choices) override;
    QCoro::Task<NoteResult<void>> deleteConversation(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<NoteResult<void>> repairStreak(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<void> forgetConversation(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<NoteResult<std::optional<int64_t>>> repairsLeft() override;

  private:
    // A waiting note's picture as verified, and which file it was then: its inode, size and time of
    // change.
    struct VerifiedPicture {
        std::filesystem::path file;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNanos = 0;
        bool sameFile(const VerifiedPicture& other) const {
            return inode == other.inode && size == other.size && modifiedNanos == other.modifiedNanos;
        }
    };
    // The file as it stands; none when it is gone or not a plain file.
    static std::optional<VerifiedPicture> standing(const std::filesystem::path& file);
    // The notes with an entry that is queued or being sent, as read at the outbox's `changeCount`,
    // and the pictures of theirs found so far.
    struct WaitingNotes {
        uint64_t changeCount = 0;
        std::set<std::string> notes;
        std::map<std::string, VerifiedPicture> pictures;
    };

    // Whether an incoming request of the list at `endpoint` waits; fails as the request did.
    QCoro::Task<NoteResult<bool>> incomingWaiting(Endpoint endpoint);
    // Brings `waiting_` up to the outbox's rows; false when they cannot be read.
    QCoro::Task<bool> readWaitingNotes();
    // The verified picture of a note that waits.
    std::optional<std::filesystem::path> waitingPicture(const std::string& noteId);

    ConversationRepository& conversations_;
    SocialRepository social_;
    NoteRepository& notes_;
    Outbox& outbox_;
    Preferences preferences_;
    std::optional<ProfileRepository> profiles_;
    GroupRepository groups_;
    std::optional<WaitingNotes> waiting_;
    TaskScope tasks_;
};

// The first partner among the relationships in their order; friends never count.
std::optional<std::string> partnerOf(const std::vector<Relationship>& relationships);

} // namespace orvi
