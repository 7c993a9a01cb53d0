#pragma once

#include "Orvi/Canvas/Ports/NewNotePoster.h"
#include "Orvi/Conversations/ConversationReading.h"
#include "Orvi/Conversations/DeleteConfirmationTexts.h"
#include "Orvi/Conversations/InProgress.h"
#include "Orvi/Conversations/LoadedEarlierPictures.h"
#include "Orvi/Conversations/NoteCard.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvi {

class NewNotePosting;
template <class T> class SharedLoad;

// The state behind one conversation's screen: its notes as last read, what this computer knows of them
// (revisions waiting in the outbox, pictures, drafts being drawn, who drew them, earlier pictures),
// the live notes someone else is drawing now, and the user's choice of notes to delete; from these,
// the ordered cards the list shows. Operations never fail to the screen: they record their outcome
// in its fields. A value assigned again unchanged announces nothing; `changed` also follows the
// poster's new-note attempts. Owned by its screen, which holds the operations it starts until they
// end; the model holds those it starts itself. Main thread.
class ConversationModel : public ObservableObject {
    Q_OBJECT
  public:
    using ConversationID = EntityID<ConversationKind>;

    // The user's choice split by who made the notes, each in the order of the notes.
    struct ChosenNotes {
        std::vector<std::string> own;
        std::vector<std::string> others;
        friend bool operator==(const ChosenNotes&, const ChosenNotes&) = default;
    };

    // A server read younger than this makes opening the screen read only the cache.
    static constexpr std::chrono::seconds freshness{300};
    // A pull younger than this after a server read re-reads only the cache.
    static constexpr std::chrono::seconds quickReload{10};
    static constexpr size_t earlierLimit = 11;
    // Picture and contributor loads of one refresh running at once.
    static constexpr size_t loadWindowWidth = 3;

    // The poster may be absent; it outlives the model or is released before it.
    ConversationModel(ConversationID conversationID, std::optional<std::string> initialTitle,
                      std::shared_ptr<ConversationReading> reads, std::shared_ptr<NewNotePosting> poster);
    ~ConversationModel() override;

    // Ends the work the model started itself, and makes the operations still running skip the loads
    // they have left; its screen calls it as it goes, while it is whole.
    void endWork() { tasks_.end(); }

    const ConversationID& conversationID() const { return conversationID_; }
    const std::optional<std::string>& initialTitle() const { return initialTitle_; }
    ConversationReading& reads() const { return *reads_; }
    // The poster of new notes, while it lives.
    std::shared_ptr<NewNotePosting> poster() const { return poster_.lock(); }

    const std::vector<Note>& notes() const { return notes_; }
    const std::vector<NoteCard>& cards() const { return cards_; }
    const std::map<std::string, int64_t>& commentCounts() const { return commentCounts_; }
    // Neither the cached notes nor a server read has come in yet.
    bool loading() const { return loading_; }
    // A pull-to-refresh is reading from the server.
    bool reloading() const { return reloading_; }
    // A first load found nothing to show and the server read failed.
    bool loadFailed() const { return loadFailed_; }
    const std::optional<Conversation>& conversation() const { return conversation_; }
    const std::optional<std::string>& me() const { return me_; }
    // Live notes of the conversation started by someone else.
    const std::vector<LiveNote>& drawingNow() const { return drawingNow_; }
    // The saved draft of a new note of the conversation.
    const std::optional<InProgress>& newNote() const { return newNote_; }
    const std::vector<PendingRevisionRecord>& pending() const { return pending_; }
    const std::map<std::string, std::filesystem::path>& pictures() const { return pictures_; }
    const std::map<std::string, InProgress>& inProgress() const { return inProgress_; }
    const std::map<std::string, std::vector<std::string>>& contributors() const { return contributors_; }
    const std::map<std::string, LoadedEarlierPictures>& earlier() const { return earlier_; }
    int64_t pictureGeneration() const { return pictureGeneration_; }
    const std::set<std::string>& selection() const { return selection_; }
    const std::set<std::string>& deletingIds() const { return deletingIds_; }
    // Deletes and removes that failed in the latest delete run.
    int64_t deleteFailures() const { return deleteFailures_; }
    // The user has read the banners of these failures.
    void clearLoadFailed() { assign(loadFailed_, false); }
    void clearDeleteFailures() { assign(deleteFailures_, int64_t{0}); }

    // The group's name, the other member's name in a direct conversation, else the route's title.
    std::optional<std::string> title() const;
    // Who started the live note, or "someone".
    QString drawerName(const LiveNote& live) const;
    bool showsEmptyNotes() const;
    // Whether the outbox holds a revision of the note, in any state.
    bool hasPending(const std::string& noteId) const;
    bool newNoteIsPosting() const;
    std::optional<NewNoteFailure> newNoteFailure() const;
    // The saved draft of the conversation's new note is kept under this key.
    std::string newNoteDraftKey() const;

    // Loading: the cached conversation, user and notes, then the server's notes when they are stale
    // or the cache could not be read.
    QCoro::Task<> load();
    // Pull-to-refresh: the server's notes, or only the cache just after a server read.
    QCoro::Task<> reload();
    // Each follows its stream until it ends or `cancel` is cancelled.
    QCoro::Task<> watchOutbox(CancellationToken cancel);
    QCoro::Task<> watchComments(CancellationToken cancel);
    // Notes that arrive while the screen is open: each change of this conversation in the list
    // (a push's refresh, home's) takes the notes from the store when it holds the list's latest
    // note (a push read them into it just before), else from the server; and any change of the
    // list the live notes and the local state.
    QCoro::Task<> watchConversation(CancellationToken cancel);

    QCoro::Task<> refreshNotes(bool reportFailure);
    QCoro::Task<> reloadFromCache();
    // Puts the note's blocked revisions back in the queue and asks for a send.
    QCoro::Task<> retrySending(EntityID<NoteKind> noteId);
    // Recomputes everything derived from this computer's data and loads the cards' pictures; returns
    // once they are loaded or a newer refresh took over.
    QCoro::Task<> refreshLocalState();

    // Choosing: a note being deleted cannot be chosen.
    void toggleChoice(const std::string& noteId);
    void clearSelection();
    ChosenNotes chosenNoteIDs() const;
    static DeleteConfirmationTexts deleteConfirmationTexts(const std::vector<std::string>& own,
                                                           const std::vector<std::string>& others);
    // Deletes the user's own chosen notes for everyone and removes the others for the user, one at a
    // time.
    QCoro::Task<> deleteChosen();

    // The pictures of the note's revisions before its current one, newest first; loaded once per
    // current revision, one load shared by all who ask meanwhile.
    QCoro::Task<std::vector<EarlierPicture>> earlierPictures(EntityID<NoteKind> noteId);

  private:
    using EarlierKey = std::pair<std::string, std::optional<std::string>>;

    void rebuildCards();
    // Every change of the notes: a chosen note that left them is no longer chosen.
    void setNotes(std::vector<Note> notes);
    bool holdsNote(const std::string& noteId) const;
    const Note* findNote(const std::string& noteId) const;
    void forgetPicture(const std::filesystem::path& file) const;
    QCoro::Task<> loadPictures(std::vector<Note> notes, std::map<std::string, bool> posting,
                               int64_t generation);
    QCoro::Task<> loadContributors(std::vector<Note> notes, int64_t generation);
    QCoro::Task<std::vector<std::string>> contributorNames(std::vector<std::string> ids);
    static QCoro::Task<> prefetchNotes(std::shared_ptr<ConversationReading> reads, std::vector<Note> notes,
                                       CancellationToken stopped);
    QCoro::Task<std::map<std::string, InProgress>> readDrafts();
    bool isStale() const;
    // The conversation is closed to this person: it stays on screen as it was, marked inaccessible.
    void markClosed();
    // The stored notes when they hold `latest` (none when the conversation has no note), else the
    // server's.
    QCoro::Task<> followStore(std::optional<LatestNote> latest);

    const ConversationID conversationID_;
    const std::optional<std::string> initialTitle_;
    const std::shared_ptr<ConversationReading> reads_;
    const std::weak_ptr<NewNotePosting> poster_;
    std::vector<Note> notes_;
    std::vector<NoteCard> cards_;
    std::map<std::string, int64_t> commentCounts_;
    bool loading_ = true;
    bool reloading_ = false;
    bool loadFailed_ = false;
    std::optional<Conversation> conversation_;
    std::optional<std::string> me_;
    std::vector<LiveNote> drawingNow_;
    std::optional<InProgress> newNote_;
    std::vector<PendingRevisionRecord> pending_;
    std::map<std::string, std::filesystem::path> pictures_;
    std::map<std::string, InProgress> inProgress_;
    std::map<std::string, std::vector<std::string>> contributors_;
    std::map<std::string, LoadedEarlierPictures> earlier_;
    std::map<EarlierKey, std::shared_ptr<SharedLoad<std::vector<EarlierPicture>>>> earlierLoads_;
    int64_t pictureGeneration_ = 0;
    std::set<std::string> selection_;
    std::set<std::string> deletingIds_;
    int64_t deleteFailures_ = 0;
    TaskScope tasks_;
};

} // namespace orvi
