#include "Orvi/Canvas/Model/CanvasDocument.h"

#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasSharing.h"

namespace orvi {

namespace {

// A canvas with nothing to read first is ready at once: no draft store, and either a scratch canvas
// or a note canvas that cannot load the note's contributions.
bool loadedAtStart(const CanvasSetup& setup) {
    if (setup.services().drafts) {
        return false;
    }
    return setup.target().isScratch() || (setup.target().note() && !setup.services().contributions);
}

} // namespace

CanvasDocument::CanvasDocument(Uses uses)
    : CanvasPart(uses.changes), uses_(uses), draft_(freshDraft(CanvasBackground::blank())),
      loaded_(loadedAtStart(uses.setup)) {}

DrawingDraft CanvasDocument::freshDraft(CanvasBackground background) {
    return DrawingDraft(std::move(background), {}, {}, {}, std::nullopt, std::nullopt, {}, {});
}

void CanvasDocument::setDraft(DrawingDraft draft) {
    Q_ASSERT(onCanvasThread());
    assign(draft_, std::move(draft));
    draftDidChange();
}

void CanvasDocument::draftDidChange() {
    // The held sticker takes its place in the order when it is first held and keeps it.
    std::vector<Mark> marks = draft_.pending();
    if (uses_.hand.activeSticker()) {
        marks.push_back(Mark::image(*uses_.hand.activeSticker()));
    }
    // Observing only ever adds ordinals, so the order changed exactly when it grew.
    auto known = markOrder_.ordinals.size();
    markOrder_.observe(marks);
    if (markOrder_.ordinals.size() != known) {
        notifyChanged();
    }
}

void CanvasDocument::countRevision() {
    ++revision_;
    notifyChanged();
}

bool CanvasDocument::commitDraft(DrawingDraft draft) {
    if (draft == draft_) {
        return false;
    }
    replaceDraft(std::move(draft));
    // The user's edit reaches the live room's peers.
    uses_.sharing.stampDraftWithLiveRoom();
    uses_.sharing.syncSharedMarks();
    return true;
}

void CanvasDocument::replaceDraft(DrawingDraft draft) {
    Q_ASSERT(onCanvasThread());
    if (draft != draft_) {
        setDraft(std::move(draft));
        countRevision();
    }
}

void CanvasDocument::scheduleDraftSave() {
    Q_ASSERT(onCanvasThread());
    if (!uses_.setup.services().drafts || !loaded_ || left_) {
        return;
    }
    unwritten_.emplace_back(draft_, uses_.setup.draftKey());
    // One writer takes the drafts in turn, the oldest first; one is started when none runs.
    if (writes_.isIdle()) {
        writes_.start(writeDrafts());
    }
    notifyChanged();
}

// Every draft scheduled is written, even once the canvas ends its work: its going waits for them.
QCoro::Task<> CanvasDocument::writeDrafts() {
    const auto drafts = uses_.setup.services().drafts;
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

} // namespace orvi
