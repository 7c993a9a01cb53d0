#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "OrviCore/Support/RawValues.h"
#include "OrviPlatform/Resources/Localization.h"

#include <QThread>

#include <algorithm>

namespace orvi {

namespace {

// How long the name of whoever posted the note stays.
constexpr std::chrono::milliseconds postedByShows{3000};

// Hands every element of a room stream to the model while the model exists; the session (the
// second parameter) stays while its stream is followed.
template <class T, class Handle>
Task<void> relayToModel(AsyncStream<T> stream, std::shared_ptr<LiveCanvasSession>,
                        QPointer<CanvasModel> model, Handle handle) {
    while (auto value = co_await stream.next()) {
        if (model) {
            handle(*model, std::move(*value));
        }
    }
}

template <class T, class Handle>
std::shared_ptr<Job> follow(AsyncStream<T> stream, const std::shared_ptr<LiveCanvasSession>& session,
                            QPointer<CanvasModel> model, Handle handle) {
    return Job::start(MainThreadExecutor::shared(),
                      relayToModel(std::move(stream), session, std::move(model), std::move(handle)));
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

void CanvasModel::followLive() {
    Q_ASSERT(thread() == QThread::currentThread());
    comments_.startCommentWatch();
    startRevisionWatch();
    const auto live = services_.live;
    if (!live || !liveTasks_.empty()) {
        return;
    }
    QPointer<CanvasModel> self = this;
    liveTasks_ = {
        follow(live->canvasUpdates(), live, self,
               [](CanvasModel& model, SessionCanvas canvas) { model.applyRemote(std::move(canvas)); }),
        follow(live->peerUpdates(), live, self,
               [](CanvasModel& model, std::vector<PeerIdentity> peers) {
                   model.peersChanged(std::move(peers));
               }),
        follow(live->roomCommits(), live, self,
               [](CanvasModel& model, const RoomCommit& commit) { model.roomCommitted(commit); }),
        follow(live->ideaRolls(), live, self,
               [](CanvasModel& model, const IncomingIdeaRoll& roll) { model.ideaRollHeard(roll); }),
    };
    notifyChanged();
    const auto& hold = services_.freshNote;
    if (hold) {
        hold->setOnLive([self](const Note& note) {
            if (self) {
                self->joinLiveNote(note);
            }
        });
    }
    if (note_) {
        joinLiveNote(*note_);
    } else if (auto held = hold ? hold->heldNote() : std::nullopt) {
        joinLiveNote(*held);
    }
}

void CanvasModel::resumeLive() {
    if (!loaded_ || (!liveTasks_.empty() && comments_.watching())) {
        return;
    }
    followLive();
}

void CanvasModel::joinLiveNote(const Note& note) {
    const auto live = services_.live;
    if (!live || note.noteId.empty()) {
        return;
    }
    const auto& store = services_.comments;
    // A fresh drawing's earlier live note is gone with its room, and so are its live comments.
    if (liveNoteID_ && *liveNoteID_ != note.noteId && !note_ && store) {
        TaskHandle::start([&](const auto&) { return CanvasComments::dropLiveComments(store, *liveNoteID_); });
    }
    assign(liveNoteID_, note.noteId);
    if (store) {
        TaskHandle::start([this](const auto&) { return comments_.reloadCommentThread(); });
    }
    live->join(note.conversationId, note.noteId);
    TaskHandle::start([&](const auto&) { return loadParticipantNames(this, live, note.conversationId); });
}

QCoro::Task<> CanvasModel::loadParticipantNames(QPointer<CanvasModel> model,
                                                std::shared_ptr<LiveCanvasSession> live,
                                                std::string conversationId) {
    auto names = co_await live->participantNames(std::move(conversationId));
    if (model) {
        model->assign(model->participantNames_, std::move(names));
    }
}

void CanvasModel::stopLive() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (inHandShare_) {
        std::exchange(inHandShare_, nullptr)->cancel();
    }
    for (const auto& task : std::exchange(liveTasks_, {})) {
        task->cancel();
    }
    notifyChanged();
    comments_.releaseLiveComments();
    comments_.stopCommentWatch();
    stopRevisionWatch();
    const auto& hold = services_.freshNote;
    if (hold) {
        hold->setOnLive({});
    }
    // A fresh live note nobody joined and nobody posted keeps none of its live comments.
    if (liveNoteID_ && !comments_.postedLiveNote() && participants_.empty() && services_.comments) {
        TaskHandle::start(
            [&](const auto&) { return CanvasComments::dropLiveComments(services_.comments, *liveNoteID_); });
    }
    if (services_.live && liveNoteID_) {
        services_.live->leave(*liveNoteID_, draft_.hasUnsavedWork());
        assign(liveNoteID_, std::nullopt);
    }
    // The canvas closes; a post or a leave ended the hold already, telling whether it posted.
    if (hold && !left_) {
        hold->end(false);
    }
}

void CanvasModel::acknowledgeNoteMarks(const std::vector<Mark>& marks) {
    const auto& live = services_.live;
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

void CanvasModel::peersChanged(std::vector<PeerIdentity> peers) {
    const bool newcomer = std::ranges::any_of(peers, [this](const PeerIdentity& peer) {
        return std::ranges::find(participants_, peer) == participants_.end();
    });
    assign(participants_, std::move(peers));
    if (!newcomer || !services_.live || !liveNoteID_) {
        return;
    }
    // A newcomer gets the whole unposted drawing: pictures and text first, restyles last.
    strokeStartMissed_ = strokeStartMissed_ || liveBatcher_.isOpen();
    const auto marks = marksToShare();
    for (auto kind : {EditKind::sticker, EditKind::fill, EditKind::stroke, EditKind::style}) {
        for (const auto& mark : marks) {
            if (mark.kind() == kind) {
                shareMark(mark);
            }
        }
    }
}

void CanvasModel::applyRemote(SessionCanvas canvas) {
    Q_ASSERT(thread() == QThread::currentThread());
    const bool sameLists = holdsTheSameFinishedLists(remote_, canvas);
    remote_ = std::move(canvas);
    ++remoteFrame_;
    notifyChanged();
    if (!sameLists) {
        SharedList<Mark> after(remote_.completedMarks());
        if (after != remoteCompleted_) {
            markOrder_.observe(after.items());
            remoteCompleted_ = std::move(after);
            remotePictureIDs_ = pictureIDs(remoteCompleted_.items());
            ++remoteRevision_;
            notifyChanged();
        }
    }
    // Only a picture not decoded yet gives the loader work.
    if (std::ranges::any_of(remotePictureIDs_,
                            [this](const std::string& id) { return !pictures_.contains(id); })) {
        TaskHandle::start(
            [this](const std::shared_ptr<const TaskHandle>&) { return loadRemotePictures(this); });
    }
}

QCoro::Task<> CanvasModel::loadRemotePictures(QPointer<CanvasModel> model) {
    if (!model) {
        co_return;
    }
    auto store = model->services_.pictureStore;
    if (!store) {
        co_return;
    }
    // One after another: a picture counts a remote revision as it comes.
    for (const auto& id : model->picturesToLoad(model->remotePictureIDs_)) {
        co_await loadBitmap(model, store, id);
        if (!model) {
            co_return;
        }
        if (model->pictures_.contains(id)) {
            ++model->remoteRevision_;
            model->notifyChanged();
        }
    }
}

void CanvasModel::roomCommitted(const RoomCommit& commit) {
    IdSet local;
    for (const auto& mark : draft_.pending()) {
        if (commit.markIds.contains(mark.id())) {
            local.insert(mark.id());
        }
    }
    const IdSet committed(commit.markIds.begin(), commit.markIds.end());
    replaceDraft(draft_.seal(committed));
    auto elsewhere = committedElsewhereIDs_;
    elsewhere.insert(committed.begin(), committed.end());
    assign(committedElsewhereIDs_, std::move(elsewhere));
    for (const auto& id : local) {
        sharedMarks_.erase(id);
    }
    scheduleDraftSave();
    const auto named = participantNames_.find(commit.by.userId);
    auto name = named != participantNames_.end() && !named->second.empty()
                    ? named->second
                    : localized(QStringLiteral("common_someone")).toStdString();
    assign(postedBy_, name);
    comments_.liveNotePosted();
    TaskHandle::start([&](const auto&) { return clearPostedBy(this, std::move(name)); });
}

QCoro::Task<> CanvasModel::clearPostedBy(QPointer<CanvasModel> model, std::string name) {
    auto sleep = model->steadySleep();
    co_await sleep(postedByShows);
    // A later commit of another person keeps its own name for its own time.
    if (model && model->postedBy_ == name) {
        model->assign(model->postedBy_, std::nullopt);
    }
}

void CanvasModel::ideaRollHeard(const IncomingIdeaRoll& roll) {
    const auto audience = fromRawValue<IdeaAudience>(roll.audience);
    if (!audience || roll.index < 0) {
        return;
    }
    hearIdeaRoll(*audience, roll.index);
}

void CanvasModel::hearIdeaRoll(IdeaAudience audience, int64_t index) {
    const int64_t serial = heardIdeaRoll_ ? heardIdeaRoll_->serial + 1 : 1;
    assign(heardIdeaRoll_, HeardIdeaRoll{audience, index, serial});
}

} // namespace orvi
