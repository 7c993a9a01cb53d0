#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Ports/LiveCanvasSession.h"
#include "Orvi/Domain/Note.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Live/SharedList.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CanvasComments;
class CanvasDocument;
class CanvasImages;
class CanvasOpening;
class CanvasSetup;
class CanvasSharing;

// Live drawing with peers, the receiving side: while the screen shows, the canvas follows the room
// of its note (the opened one, or the fresh note once it is live): its peers, their marks, their
// posts and their idea rolls.
class CanvasLive : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        CanvasImages& images;
        CanvasSharing& sharing;
        CanvasComments& comments;
        CanvasOpening& opening;
    };

    explicit CanvasLive(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    // The last idea roll heard from a live peer; `serial` is new for every roll, so a repeat is a
    // change too.
    struct HeardIdeaRoll {
        IdeaAudience audience;
        int64_t index;
        int64_t serial;
        friend bool operator==(const HeardIdeaRoll&, const HeardIdeaRoll&) = default;
    };

    // Starts the comment watch and, once, the room's subscriptions; joins the note's room.
    void followLive();
    // Follows again after a stop, once the canvas is open.
    void resumeLive();
    void joinLiveNote(const Note& note);
    // Stops following and leaves the room, telling it whether the draft keeps unsaved work.
    void stopLive();
    // Ends the room's subscriptions with the canvas.
    void cancelFollowing();
    bool followingLive() const { return !liveTasks_.empty(); }
    const std::optional<EntityID<NoteKind>>& liveNoteID() const { return liveNoteID_; }
    // The other devices in the room.
    const std::vector<PeerIdentity>& participants() const { return participants_; }
    // The display names of the people of the live room, by user id, for the comments' authors.
    const std::map<std::string, std::string>& participantNames() const { return participantNames_; }
    const IdSet& committedElsewhereIDs() const { return committedElsewhereIDs_; }
    void peersChanged(std::vector<PeerIdentity> peers);
    // Another device posted the note: the marks it took are sealed here and its person's name shows.
    void roomCommitted(const RoomCommit& commit);
    // A peer's roll as the room carries it; an unknown audience or a negative index is ignored.
    void ideaRollHeard(const IncomingIdeaRoll& roll);
    const std::optional<HeardIdeaRoll>& heardIdeaRoll() const { return heardIdeaRoll_; }
    void hearIdeaRoll(IdeaAudience audience, int64_t index);
    // Who just posted the note in the live session; for 3 seconds.
    const std::optional<std::string>& postedBy() const { return postedBy_; }
    void setPostedBy(std::optional<std::string> name) { assign(postedBy_, std::move(name)); }
    // Tells a live session which marks the opened note holds already.
    void acknowledgeNoteMarks(const std::vector<Mark>& marks);
    QCoro::Task<> loadParticipantNames(std::shared_ptr<LiveCanvasSession> live,
                                       EntityID<ConversationKind> conversationId);

    // The live peers' marks, as the room last sent them.
    const SessionCanvas& remote() const { return remote_; }
    int64_t remoteRevision() const { return remoteRevision_; }
    int64_t remoteFrame() const { return remoteFrame_; }
    // The peers' marks to show changed without a new canvas from the room.
    void countRemoteRevision();
    // Every canvas counts a frame; one whose finished marks changed counts a remote revision too.
    void applyRemote(SessionCanvas canvas);
    // Ids the canvas holds by another road than the peers' canvas: queued contributions and marks
    // another device's room commit took into the note.
    IdSet knownMarkIDs() const;
    // The peers' marks the user's post takes in, from peers that handed over and from those present;
    // neither known nor erased here.
    std::vector<Mark> remoteMarksForDraft() const;
    std::vector<Mark> remoteMarksInProgress() const;
    // The peers' marks the surface draws: all of them until some peer handed its work over. Worked
    // out again only when the peers' finished marks, the known ids or the erased ones change.
    SharedList<Mark> remoteMarksToShow() const;
    // The draft to post: the user's marks with the peers', in the order the canvas first saw them.
    DrawingDraft adoptRoomCommit() const;

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork() { tasks_.end(); }
    bool working() const { return !tasks_.isIdle(); }

  private:
    QCoro::Task<> clearPostedBy(std::string name);
    QCoro::Task<> loadRemotePictures();

    Uses uses_;
    SessionCanvas remote_;
    // Every peer's finished marks as one list, and the pictures their stickers carry, kept in step
    // with `remote_`.
    SharedList<Mark> remoteCompleted_;
    IdSet remotePictureIDs_;
    // The last selection of the peers' marks to draw while some peer had handed over, with its inputs.
    struct ShownRemote {
        int64_t remoteRevision = 0;
        IdSet known;
        IdSet dismissed;
        SharedList<Mark> marks;
    };
    mutable std::optional<ShownRemote> shownRemote_;
    int64_t remoteRevision_ = 0;
    int64_t remoteFrame_ = 0;
    // The room's streams, followed on the main thread: a job cancelled there resumes no more.
    std::vector<std::shared_ptr<Job>> liveTasks_;
    std::optional<EntityID<NoteKind>> liveNoteID_;
    std::vector<PeerIdentity> participants_;
    IdSet committedElsewhereIDs_;
    std::map<std::string, std::string> participantNames_;
    std::optional<HeardIdeaRoll> heardIdeaRoll_;
    std::optional<std::string> postedBy_;
    TaskScope tasks_;
};

} // namespace orvi
