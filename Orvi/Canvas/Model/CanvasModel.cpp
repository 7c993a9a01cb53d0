#include "Orvi/Canvas/Model/CanvasModel.h"

#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Domain/WallClock.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <QThread>

namespace orvi {

namespace {

// A canvas with nothing to read first is ready at once: no draft store, and either a scratch canvas
// or a note canvas that cannot load the note's contributions.
bool loadedAtStart(const CanvasTarget& target, const CanvasModel::Services& services) {
    if (services.drafts) {
        return false;
    }
    return target.isScratch() || (target.note() && !services.contributions);
}

// Only a new note of a conversation has a live note made for it.
CanvasModel::Services forTarget(const CanvasTarget& target, CanvasModel::Services services) {
    if (!target.conversation()) {
        services.freshNote = nullptr;
    }
    return services;
}

} // namespace

CanvasModel::CanvasModel(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                         Services services, QObject* parent)
    : ObservableObject(parent), author_(std::move(author)), target_(std::move(target)),
      start_(std::move(start)), services_(forTarget(target_, std::move(services))),
      draft_(freshDraft(CanvasBackground::blank())), loaded_(loadedAtStart(target_, services_)) {
    // The fill tool follows the marks and the tool itself, whichever part changed them.
    connect(this, &ObservableObject::changed, this, [this] { fills_.warmWalls(); });
}

CanvasModel::~CanvasModel() {
    endWork();
}

void CanvasModel::endWork() {
    // What ends now changes a model that is going: whoever followed it may be going with it.
    disconnect(this, &ObservableObject::changed, nullptr, nullptr);
    // The room's and the store's subscriptions end first, also when no screen stopped following:
    // each holds the session or a watch of the store.
    live_.cancelFollowing();
    comments_.stopCommentWatch();
    opening_.stopRevisionWatch();
    // A part's last steps may start work in a part that has ended already: they end again until
    // nothing of any of them runs.
    do {
        tasks_.end();
        erasing_.endWork();
        fills_.endWork();
        images_.endWork();
        comments_.endWork();
        live_.endWork();
        sharing_.endWork();
        starts_.endWork();
        opening_.endWork();
    } while (!tasks_.isIdle() || erasing_.working() || fills_.working() || images_.working() ||
             comments_.working() || live_.working() || sharing_.working() || starts_.working() ||
             opening_.working());
}

int64_t CanvasModel::wallClock() const {
    if (services_.now) {
        return services_.now();
    }
    return wallClockMillis();
}

std::function<QCoro::Task<>(std::chrono::milliseconds)> CanvasModel::steadySleep() const {
    CanvasServices::Sleep sleep = services_.sleep;
    if (!sleep) {
        sleep = cancellableSleep;
    }
    return [sleep = std::move(sleep), token = tasks_.token()](std::chrono::milliseconds duration) {
        return sleep(duration, token);
    };
}

DrawingDraft CanvasModel::freshDraft(CanvasBackground background) {
    return DrawingDraft(std::move(background), {}, {}, {}, std::nullopt, std::nullopt, {}, {});
}

void CanvasModel::setDraft(DrawingDraft draft) {
    Q_ASSERT(thread() == QThread::currentThread());
    assign(draft_, std::move(draft));
    draftDidChange();
}

void CanvasModel::draftDidChange() {
    // The held sticker takes its place in the order when it is first held and keeps it.
    std::vector<Mark> marks = draft_.pending();
    if (hand_.activeSticker()) {
        marks.push_back(Mark::image(*hand_.activeSticker()));
    }
    // Observing only ever adds ordinals, so the order changed exactly when it grew.
    auto known = markOrder_.ordinals.size();
    markOrder_.observe(marks);
    if (markOrder_.ordinals.size() != known) {
        notifyChanged();
    }
}

void CanvasModel::countRevision() {
    ++revision_;
    notifyChanged();
}

bool CanvasModel::commitDraft(DrawingDraft draft) {
    if (draft == draft_) {
        return false;
    }
    replaceDraft(std::move(draft));
    // The user's edit reaches the live room's peers.
    sharing_.stampDraftWithLiveRoom();
    sharing_.syncSharedMarks();
    return true;
}

void CanvasModel::replaceDraft(DrawingDraft draft) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (draft != draft_) {
        setDraft(std::move(draft));
        countRevision();
    }
}

void CanvasModel::count(std::string_view key) const {
    if (usage_) {
        usage_->statistics().increment(key, 1);
    }
}

void CanvasModel::undoOrRedo(DrawingDraft (DrawingDraft::*operation)() const, std::string_view key) {
    Q_ASSERT(thread() == QThread::currentThread());
    // A held shape goes into the draft for the step and comes back into the hand when it is still there.
    std::optional<std::string> heldShape;
    if (hand_.activeSticker() && hand_.activeSticker()->shape) {
        heldShape = hand_.activeSticker()->stickerID;
    }
    text_.finishWriting();
    commitDraft((draft_.*operation)());
    count(key);
    scheduleDraftSave();
    if (heldShape) {
        hand_.reopenSticker(*heldShape);
    }
}

void CanvasModel::undo() {
    undoOrRedo(&DrawingDraft::undo, UsageCounter::undo);
}

void CanvasModel::redo() {
    undoOrRedo(&DrawingDraft::redo, UsageCounter::redo);
}

void CanvasModel::clear() {
    Q_ASSERT(thread() == QThread::currentThread());
    text_.finishWriting();
    commitDraft(draft_.clearPending());
    count(UsageCounter::clear);
    scheduleDraftSave();
}

bool CanvasModel::canPost() const {
    Q_ASSERT(thread() == QThread::currentThread());
    bool canSend = (target_.conversation() || target_.peer()) ? services_.poster != nullptr
                   : target_.note()                           ? services_.contributions != nullptr
                                                              : false;
    if (!canSend || !loaded_ || starts_.choosingStart() || posts_.posting() || ink_.drawingLine()) {
        return false;
    }
    if (!draft_.hasUnsavedWork() && !posts_.photoNotYetPosted() && !hand_.activeSticker() &&
        live_.remoteMarksForDraft().empty() && live_.remoteMarksInProgress().empty()) {
        return false;
    }
    return !target_.note() || opening_.note().has_value();
}

void CanvasModel::scheduleDraftSave() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!services_.drafts || !loaded_ || posts_.left()) {
        return;
    }
    unwritten_.emplace_back(draft_, draftKey());
    // One writer takes the drafts in turn, the oldest first; one is started when none runs.
    if (tasks_.isIdle()) {
        tasks_.start(writeDrafts());
    }
    notifyChanged();
}

// Every draft scheduled is written, even once the canvas ends its work: its going waits for them.
QCoro::Task<> CanvasModel::writeDrafts() {
    const auto drafts = services_.drafts;
    while (!unwritten_.empty()) {
        auto [draft, key] = std::move(unwritten_.front());
        unwritten_.pop_front();
        auto saved = co_await drafts->save(std::move(draft), std::move(key));
        if (saved) {
            assign(saveError_, std::nullopt);
        } else {
            assign(saveError_, saved.error());
        }
    }
}

WheelItem CanvasModel::currentWheelItem() const {
    if (images_.imageTool()) {
        return images_.stickerTool() ? WheelItem(WheelItem::Sticker{}) : WheelItem(WheelItem::Image{});
    }
    if (shapes_.shapeTool()) {
        return WheelItem::Shape{};
    }
    if (text_.textToolActive()) {
        return WheelItem::Write{};
    }
    if (tools_.brushPreset()) {
        return WheelItem::Preset{*tools_.brushPreset()};
    }
    return WheelItem::Brush{tools_.tool()};
}

} // namespace orvi
