#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Domain/WallClock.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <QPointer>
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

// Ends early, on the next turn of the event loop, once `canvas` has gone: the canvas's delayed work
// gives up then rather than sleep on after it, even past the end of the program.
QCoro::Task<> timerSleep(std::chrono::milliseconds duration, QPointer<const QObject> canvas) {
    if (!canvas) {
        co_return;
    }
    CancellationToken gone;
    const QMetaObject::Connection closing =
        QObject::connect(canvas, &QObject::destroyed, [gone] { gone.cancel(); });
    co_await cancellableSleep(duration, gone);
    QObject::disconnect(closing);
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
    // The fill tool follows the model's changes only while every part lives.
    disconnect(this, &ObservableObject::changed, this, nullptr);
    // The room's and the store's subscriptions end with the canvas, also when no screen stopped
    // following: each holds the session or a watch of the store.
    live_.cancelFollowing();
    comments_.stopCommentWatch();
    opening_.stopRevisionWatch();
    sharing_.endWork();
}

int64_t CanvasModel::wallClock() const {
    if (services_.now) {
        return services_.now();
    }
    return wallClockMillis();
}

std::function<QCoro::Task<>(std::chrono::milliseconds)> CanvasModel::steadySleep() const {
    if (services_.sleep) {
        return services_.sleep;
    }
    return [canvas = QPointer<const QObject>(this)](std::chrono::milliseconds duration) {
        return timerSleep(duration, canvas);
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
    auto previous = writes_;
    auto draft = draft_;
    auto key = draftKey();
    auto handle = TaskHandle::start([&](const std::shared_ptr<const TaskHandle>&) {
        return writeDraft(std::move(previous), services_.drafts, std::move(draft), std::move(key), this);
    });
    assign(writes_, std::move(handle));
}

QCoro::Task<> CanvasModel::writeDraft(std::shared_ptr<TaskHandle> previous,
                                      std::shared_ptr<CanvasDrafts> drafts, DrawingDraft draft,
                                      std::string key, QPointer<CanvasModel> model) {
    if (previous) {
        co_await previous->finished();
    }
    auto saved = co_await drafts->save(std::move(draft), std::move(key));
    if (!model) {
        co_return;
    }
    if (saved) {
        model->assign(model->saveError_, std::nullopt);
    } else {
        model->assign(model->saveError_, saved.error());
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
