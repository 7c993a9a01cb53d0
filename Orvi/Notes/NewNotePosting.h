#pragma once

#include "Orvi/Canvas/Ports/CanvasDrafts.h"
#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Canvas/Ports/NewNotePoster.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduling.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "Orvi/Store/Preferences.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvi {

// Turns a finished drawing into a new note: a conversation made sure of (a direct one opened for a
// person), the note created on the server (its photo uploaded first) and the marks queued as its
// first pending revision, which the outbox sends later. The note's id is kept under the draft key
// from the moment the server made it until the revision is queued, so that a post cut short (the
// app ended in between) reuses that note rather than making a second one. Attempts under way or
// failed are kept by draft key and observed. Main thread; what it is given outlives it.
class NewNotePosting : public ObservableObject, public NewNotePoster {
    Q_OBJECT
  public:
    struct Post {
        std::optional<NewNoteFailure> failure; // none while posting
        friend bool operator==(const Post&, const Post&) = default;
    };
    using Refresh = std::function<void()>;

    static constexpr std::chrono::milliseconds previewWait{350};

    // The scheduler and the conversation refresh are optional.
    NewNotePosting(NoteRepository& notes, Outbox& outbox, RevisionPublisher& publisher, CanvasDrafts& drafts,
                   CanvasPictures* pictures, Preferences preferences, OutboxScheduling* scheduler,
                   Refresh refreshConversations = {});

    // A fresh note (a live note made for the canvas) becomes the new note: nothing is created.
    QCoro::Task<std::optional<EntityID<ConversationKind>>>
    post(DrawingDraft draft, CanvasTarget target, std::optional<EntityID<NoteKind>> freshNote) override;
    std::optional<NewNoteFailure> failedAttempt(const std::string& draftKey) const override;
    void keepPost(QCoro::Task<> post) override { posts_.start(std::move(post)); }
    // Ends the posts, then their previews: for an owner that releases what they use while a post,
    // which may hold this poster, still runs.
    void end() {
        posts_.end();
        previews_.end();
    }
    // Posts the saved draft of a failed attempt again.
    QCoro::Task<void> retry(CanvasTarget target);
    void dismissFailure(const CanvasTarget& target);

    const std::map<std::string, Post>& attempts() const { return attempts_; }

  private:
    struct Conversation {
        EntityID<ConversationKind> id;
        std::optional<EntityID<UserKind>> createdWithPeer; // the peer, when this attempt made it
    };

    // The post's steps in order; a failure after the conversation was opened rolls that back.
    QCoro::Task<std::expected<std::string, NewNoteFailure>> run(DrawingDraft draft, CanvasTarget target,
                                                                std::string key,
                                                                std::optional<EntityID<NoteKind>> freshNote);
    // The draft's pending marks not yet sealed, which the first revision sends.
    static std::vector<Mark> marksToSend(const DrawingDraft& draft);
    // The first revision's parts made ahead, when the note will be a new one on plain paper.
    std::shared_ptr<RevisionPublisher::PartsAhead>
    startParts(const DrawingDraft& draft, const CanvasTarget& target,
               const std::optional<EntityID<NoteKind>>& freshNote, const std::vector<Mark>& marks) const;
    // Kept under the key until the post has queued it, so that a failed post can be tried again.
    QCoro::Task<void> saveDraft(const DrawingDraft& draft, const std::string& key);
    // The target's conversation, a direct one opened for a person.
    QCoro::Task<std::expected<Conversation, NewNoteFailure>> conversationOf(const CanvasTarget& target);
    // The note handed in, the one a cut-short post of the key made, or a new one.
    QCoro::Task<std::expected<Note, NewNoteFailure>>
    obtainNote(const DrawingDraft& draft, const Conversation& conversation, const std::string& key,
               const std::optional<EntityID<NoteKind>>& freshNote);
    // The marks as the note's first pending revision; a note made for this post goes when they
    // cannot be queued.
    QCoro::Task<std::expected<void, NewNoteFailure>>
    queueMarks(const DrawingDraft& draft, const Note& note, const std::string& key,
               const std::vector<Mark>& marks, const std::optional<EntityID<NoteKind>>& freshNote);
    // Hands the parts made ahead (made now for a fresh note that holds no drawing) to the publish of
    // the note's first revision; none when the note holds a drawing already.
    std::shared_ptr<RevisionPublisher::PartsAhead>
    handOverParts(std::shared_ptr<RevisionPublisher::PartsAhead> parts, const DrawingDraft& draft,
                  const Note& note, const std::vector<Mark>& marks,
                  const std::optional<EntityID<NoteKind>>& freshNote);
    // The note's preview until its revision is on the server, waited for a short while only.
    QCoro::Task<void> storePreview(std::shared_ptr<RevisionPublisher::PartsAhead> parts,
                                   const DrawingDraft& draft, const Note& note,
                                   const std::vector<Mark>& marks);
    // The background photo and the draft, no longer needed; the list refreshed for a new conversation.
    QCoro::Task<void> clearAway(const DrawingDraft& draft, const std::string& key,
                                const Conversation& conversation);
    QCoro::Task<void> rollBack(const Conversation& conversation);
    std::optional<std::string> createdNote(const std::string& key) const;
    void rememberCreatedNote(const std::string& key, const std::string& noteId) const;
    void setAttempt(const std::string& key, std::optional<Post> post);

    NoteRepository& notes_;
    Outbox& outbox_;
    RevisionPublisher& publisher_;
    CanvasDrafts& drafts_;
    CanvasPictures* pictures_;
    Preferences preferences_;
    OutboxScheduling* scheduler_;
    Refresh refreshConversations_;
    std::map<std::string, Post> attempts_;
    // Previews, which may outlive the post that made them.
    TaskScope previews_;
    // Posts that outlive the screens that began them; they start previews.
    TaskScope posts_;
};

} // namespace orvi
