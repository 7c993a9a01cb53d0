#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Canvas/DraftComposite.h"
#include "OrviCore/Models/UsageKeys.h"

#include <QThread>

namespace orvi {

namespace {

// Waits for the work of a handle that may be missing or already done.
QCoro::Task<> ended(std::shared_ptr<TaskHandle> handle) {
    if (handle) {
        co_await handle->finished();
    }
}

} // namespace

bool CanvasModel::photoNotYetPosted() const {
    const auto* photo = draft_.background.photo();
    return photo && !photo->isPaper && (!note_ || note_->currentSequence == 0);
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> CanvasModel::post() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!canPost() || target_.note() || !services_.poster) {
        co_return std::nullopt;
    }
    QPointer<CanvasModel> self = this;
    co_await ended(fillTask_);
    if (!self) {
        co_return std::nullopt;
    }
    auto posted = draft_;
    if (!posted.hasUnsavedWork() && !photoNotYetPosted()) {
        co_return std::nullopt;
    }
    if (usage_) {
        usage_->notePosted(true);
    }
    assign(posting_, true);
    assign(postFailure_, std::nullopt);
    scheduleDraftSave();
    co_await ended(writes_);
    if (!self) {
        co_return std::nullopt;
    }
    assign(left_, true);
    auto poster = services_.poster;
    auto result = co_await poster->post(posted, target_);
    if (!self) {
        co_return result;
    }
    assign(posting_, false);
    if (!result) {
        assign(left_, false);
        assign(postFailure_, poster->failedAttempt(draftKey()));
    }
    co_return result;
}

QCoro::Task<> CanvasModel::leaveKeepingDraft() {
    Q_ASSERT(thread() == QThread::currentThread());
    QPointer<CanvasModel> self = this;
    co_await ended(fillTask_);
    if (!self) {
        co_return;
    }
    scheduleDraftSave();
    assign(left_, true);
    co_await ended(writes_);
    auto drafts = services_.drafts;
    if (!self || !drafts) {
        co_return;
    }
    auto marks = draft_.visibleMarks();
    auto png = renderDraftComposite(draft_.background, marks, {}, nullptr);
    if (!png) {
        co_return;
    }
    auto bytes = std::string(png->begin(), png->end());
    auto key = draftKey();
    auto written = co_await drafts->saveComposite(std::move(bytes), std::move(key));
    if (self && !written) {
        assign(saveError_, written.error());
    }
}

QCoro::Task<> CanvasModel::discardAndLeave() {
    Q_ASSERT(thread() == QThread::currentThread());
    count(UsageCounter::notesAbandoned);
    if (fillTask_) {
        fillTask_->cancel();
    }
    assign(left_, true);
    setDraft(DrawingDraft(CanvasBackground::blank(), draft_.committed, {}, {}, std::nullopt, std::nullopt, {},
                          {}));
    countRevision();
    QPointer<CanvasModel> self = this;
    co_await ended(writes_);
    auto drafts = services_.drafts;
    if (!self || !drafts) {
        co_return;
    }
    auto key = draftKey();
    auto removed = co_await drafts->remove(std::move(key));
    if (self && !removed) {
        assign(saveError_, removed.error());
    }
}

} // namespace orvi
