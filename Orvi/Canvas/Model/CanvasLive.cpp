#include "Orvi/Canvas/Model/CanvasLive.h"

#include "Orvi/Canvas/Model/CanvasComments.h"
#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasOpening.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "OrviCore/Support/RawValues.h"
#include "OrviPlatform/Resources/Localization.h"
#include <algorithm>

namespace orvi {

namespace {

// How long the name of whoever posted the note stays.
constexpr std::chrono::milliseconds postedByShows{3000};

// Hands every element of a room stream to the live part until the job is cancelled, which the
// part does before it goes; the session (the second parameter) stays while its stream is followed.
template <class T, class Handle>
Task<void> relayToModel(AsyncStream<T> stream, std::shared_ptr<LiveCanvasSession>, CanvasLive& live,
                        Handle handle) {
    while (auto value = co_await stream.next()) {
        handle(live, std::move(*value));
    }
}

template <class T, class Handle>
std::shared_ptr<Job> follow(AsyncStream<T> stream, const std::shared_ptr<LiveCanvasSession>& session,
                            CanvasLive& live, Handle handle) {
    return Job::start(MainThreadExecutor::shared(),
                      relayToModel(std::move(stream), session, live, std::move(handle)));
}

// Whether both canvases hold the very same lists of finished marks. An operation on a canvas copies
// only the lists it changes and shares the others, so a frame that only grows a stroke in progress
// keeps every device's list as it was: comparing their addresses settles it without reading a mark.
bool holdsTheSameFinishedLists(const SessionCanvas& a, const SessionCanvas& b) {
    return std::ranges::equal(a.byPeer(), b.byPeer(), [](const auto& x, const auto& y) {
        return x.first == y.first && &x.second.strokes.completedMarks() == &y.second.strokes.completedMarks();
    });
}

// The pictures the stickers among `marks` carry.
IdSet pictureIDs(const std::vector<Mark>& marks) {
    IdSet ids;
    for (const auto& mark : marks) {
        const Sticker* sticker = mark.image();
        if (sticker && sticker->hasImage() && !sticker->imageID.empty()) {
            ids.insert(sticker->imageID);
        }
    }
    return ids;
}

} // namespace

void CanvasLive::followLive() {
    Q_ASSERT(onCanvasThread());
    uses_.comments.startCommentWatch();
    uses_.opening.startRevisionWatch();
    const auto live = uses_.setup.services().live;
    if (!live || !liveTasks_.empty()) {
        return;
    }
    liveTasks_ = {
        follow(live->canvasUpdates(), live, *this,
               [](CanvasLive& part, SessionCanvas canvas) { part.applyRemote(std::move(canvas)); }),
        follow(
            live->peerUpdates(), live, *this,
            [](CanvasLive& part, std::vector<PeerIdentity> peers) { part.peersChanged(std::move(peers)); }),
        follow(live->roomCommits(), live, *this,
               [](CanvasLive& part, const RoomCommit& commit) { part.roomCommitted(commit); }),
        follow(live->ideaRolls(), live, *this,
               [](CanvasLive& part, const IncomingIdeaRoll& roll) { part.ideaRollHeard(roll); }),
    };
    notifyChanged();
    const auto& hold = uses_.setup.services().freshNote;
    if (hold) {
        // The hold outlives the canvas, and may tell of its note after the canvas has gone.
        hold->setOnLive([this, alive = tasks_.alive()](const Note& note) {
            if (alive) {
                joinLiveNote(note);
            }
        });
    }
    if (uses_.opening.note()) {
        joinLiveNote(*uses_.opening.note());
    } else if (auto held = hold ? hold->heldNote() : std::nullopt) {
        joinLiveNote(*held);
    }
}

void CanvasLive::cancelFollowing() {
    for (const auto& task : liveTasks_) {
        task->cancel();
    }
}

void CanvasLive::resumeLive() {
    if (!uses_.document.loaded() || (!liveTasks_.empty() && uses_.comments.watching())) {
        return;
    }
    followLive();
}

void CanvasLive::joinLiveNote(const Note& note) {
    const auto live = uses_.setup.services().live;
    if (!live || note.noteId.rawValue.empty()) {
        return;
    }
    const auto& store = uses_.setup.services().comments;
    // A fresh drawing's earlier live note is gone with its room, and so are its live comments.
    if (liveNoteID_ && *liveNoteID_ != note.noteId && !uses_.opening.note() && store) {
        tasks_.start(CanvasComments::dropLiveComments(store, *liveNoteID_));
    }
    assign(liveNoteID_, note.noteId);
    if (store) {
        uses_.comments.reloadThread();
    }
    live->join(note.conversationId, note.noteId);
    tasks_.start(loadParticipantNames(live, note.conversationId));
}

QCoro::Task<> CanvasLive::loadParticipantNames(std::shared_ptr<LiveCanvasSession> live,
                                               EntityID<ConversationKind> conversationId) {
    auto names = co_await live->participantNames(std::move(conversationId));
    assign(participantNames_, std::move(names));
}

void CanvasLive::stopLive() {
    Q_ASSERT(onCanvasThread());
    uses_.sharing.stopHeldShare();
    for (const auto& task : std::exchange(liveTasks_, {})) {
        task->cancel();
    }
    notifyChanged();
    uses_.comments.releaseLiveComments();
    uses_.comments.stopCommentWatch();
    uses_.opening.stopRevisionWatch();
    const auto& hold = uses_.setup.services().freshNote;
    if (hold) {
        hold->setOnLive({});
    }
    // A fresh live note nobody joined and nobody posted keeps none of its live comments.
    if (liveNoteID_ && !uses_.comments.postedLiveNote() && participants_.empty() &&
        uses_.setup.services().comments) {
        tasks_.start(CanvasComments::dropLiveComments(uses_.setup.services().comments, *liveNoteID_));
    }
    if (uses_.setup.services().live && liveNoteID_) {
        uses_.setup.services().live->leave(*liveNoteID_, uses_.document.draft().hasUnsavedWork());
        assign(liveNoteID_, std::nullopt);
    }
    // The canvas closes; a post or a leave ended the hold already, telling whether it posted.
    if (hold && !uses_.document.left()) {
        hold->end(false);
    }
}

void CanvasLive::acknowledgeNoteMarks(const std::vector<Mark>& marks) {
    const auto& live = uses_.setup.services().live;
    if (!live) {
        return;
    }
    IdSet ids;
    for (const auto& mark : marks) {
        ids.insert(mark.id());
    }
    live->acknowledge(ids);
    live->forgetDeparted();
}

void CanvasLive::peersChanged(std::vector<PeerIdentity> peers) {
    const bool newcomer = std::ranges::any_of(peers, [this](const PeerIdentity& peer) {
        return std::ranges::find(participants_, peer) == participants_.end();
    });
    assign(participants_, std::move(peers));
    if (!newcomer || !uses_.setup.services().live || !liveNoteID_) {
        return;
    }
    uses_.sharing.shareWithNewcomer();
}

void CanvasLive::applyRemote(SessionCanvas canvas) {
    Q_ASSERT(onCanvasThread());
    const bool sameLists = holdsTheSameFinishedLists(remote_, canvas);
    remote_ = std::move(canvas);
    ++remoteFrame_;
    notifyChanged();
    if (!sameLists) {
        SharedList<Mark> after(remote_.completedMarks());
        if (after != remoteCompleted_) {
            uses_.document.observeOrder(after.items());
            remoteCompleted_ = std::move(after);
            remotePictureIDs_ = pictureIDs(remoteCompleted_.items());
            ++remoteRevision_;
            notifyChanged();
        }
    }
    // Only a picture not decoded yet gives the loader work.
    if (std::ranges::any_of(remotePictureIDs_, [this](const std::string& id) {
            return !uses_.images.pictures().contains(id);
        })) {
        tasks_.start(loadRemotePictures());
    }
}

QCoro::Task<> CanvasLive::loadRemotePictures() {
    auto store = uses_.setup.services().pictureStore;
    if (!store) {
        co_return;
    }
    // One after another: a picture counts a remote revision as it comes.
    for (const auto& id : uses_.images.picturesToLoad(remotePictureIDs_)) {
        co_await uses_.images.loadBitmap(store, id);
        if (uses_.images.pictures().contains(id)) {
            countRemoteRevision();
        }
    }
}

void CanvasLive::roomCommitted(const RoomCommit& commit) {
    IdSet local;
    for (const auto& mark : uses_.document.draft().pending()) {
        if (commit.markIds.contains(mark.id())) {
            local.insert(mark.id());
        }
    }
    const IdSet committed(commit.markIds.begin(), commit.markIds.end());
    uses_.document.replaceDraft(uses_.document.draft().seal(committed));
    auto elsewhere = committedElsewhereIDs_;
    elsewhere.insert(committed.begin(), committed.end());
    assign(committedElsewhereIDs_, std::move(elsewhere));
    uses_.sharing.forgetShared(local);
    uses_.document.scheduleDraftSave();
    const auto named = participantNames_.find(commit.by.userId);
    auto name = named != participantNames_.end() && !named->second.empty()
                    ? named->second
                    : localized(QStringLiteral("common_someone")).toStdString();
    assign(postedBy_, name);
    uses_.comments.liveNotePosted();
    tasks_.start(clearPostedBy(std::move(name)));
}

QCoro::Task<> CanvasLive::clearPostedBy(std::string name) {
    auto sleep = uses_.setup.steadySleep();
    co_await sleep(postedByShows);
    // A later commit of another person keeps its own name for its own time; a canvas that ends its
    // work keeps the name it shows.
    if (postedBy_ == name && !tasks_.token().isCancelled()) {
        assign(postedBy_, std::nullopt);
    }
}

void CanvasLive::ideaRollHeard(const IncomingIdeaRoll& roll) {
    const auto audience = fromRawValue<IdeaAudience>(roll.audience);
    if (!audience || roll.index < 0) {
        return;
    }
    hearIdeaRoll(*audience, roll.index);
}

void CanvasLive::hearIdeaRoll(IdeaAudience audience, int64_t index) {
    const int64_t serial = heardIdeaRoll_ ? heardIdeaRoll_->serial + 1 : 1;
    assign(heardIdeaRoll_, HeardIdeaRoll{audience, index, serial});
}

namespace {

// The peers' marks the canvas holds by no other road and the user did not erase, in their order.
std::vector<Mark> unknownAndKept(std::vector<Mark> marks, const IdSet& known, const IdSet& dismissed) {
    std::erase_if(
        marks, [&](const Mark& mark) { return known.contains(mark.id()) || dismissed.contains(mark.id()); });
    return marks;
}

} // namespace

IdSet CanvasLive::knownMarkIDs() const {
    IdSet known = committedElsewhereIDs_;
    for (const auto& contribution : uses_.opening.queued()) {
        for (const auto& mark : contribution.marks) {
            known.insert(mark.id());
        }
    }
    return known;
}

std::vector<Mark> CanvasLive::remoteMarksForDraft() const {
    auto marks = remote_.handedOverMarks();
    if (marks.empty()) {
        return marks;
    }
    return unknownAndKept(std::move(marks), knownMarkIDs(), uses_.document.draft().dismissed());
}

std::vector<Mark> CanvasLive::remoteMarksInProgress() const {
    auto marks = remote_.presentMarks();
    if (marks.empty()) {
        return marks;
    }
    return unknownAndKept(std::move(marks), knownMarkIDs(), uses_.document.draft().dismissed());
}

SharedList<Mark> CanvasLive::remoteMarksToShow() const {
    // Until a peer hands its work over, nothing of the peers' can be known or erased here.
    const bool handedOver = std::ranges::any_of(remote_.byPeer(), [](const auto& entry) {
        return entry.second.handedOver && !entry.second.strokes.completedMarks().empty();
    });
    if (!handedOver) {
        return remoteCompleted_;
    }
    auto known = knownMarkIDs();
    if (!shownRemote_ || shownRemote_->remoteRevision != remoteRevision_ || shownRemote_->known != known ||
        shownRemote_->dismissed != uses_.document.draft().dismissed()) {
        auto marks = unknownAndKept(remoteCompleted_.items(), known, uses_.document.draft().dismissed());
        shownRemote_ = ShownRemote{remoteRevision_, std::move(known), uses_.document.draft().dismissed(),
                                   std::move(marks)};
    }
    return shownRemote_->marks;
}

DrawingDraft CanvasLive::adoptRoomCommit() const {
    auto peers = remoteMarksForDraft();
    auto present = remoteMarksInProgress();
    peers.insert(peers.end(), std::make_move_iterator(present.begin()),
                 std::make_move_iterator(present.end()));
    if (peers.empty()) {
        return uses_.document.draft();
    }
    const auto& live = uses_.setup.services().live;
    auto posting = uses_.document.draft().posting(
        peers, {live ? live->sessionID() : std::nullopt, live ? live->roomID() : std::nullopt});
    return DrawingDraft(posting.background, posting.committed,
                        uses_.document.markOrder().sorted(posting.pending()), {}, posting.liveSessionID,
                        posting.roomID, {}, {});
}

void CanvasLive::countRemoteRevision() {
    ++remoteRevision_;
    notifyChanged();
}

} // namespace orvi
